#pragma once

class QListWidget;

#include <QStringList>

// Operations on check-list boxes (list widgets with checkable items). A box whose tag is 1 has
// an all-entry first: checking it stands for every item.
class TOrvelUtilCheckListBox
{
public:
    TOrvelUtilCheckListBox() = delete;

    static int CheckedCount(const QListWidget* box);
    static void GetCheckedItems(const QListWidget* box, QStringList* list);
};
