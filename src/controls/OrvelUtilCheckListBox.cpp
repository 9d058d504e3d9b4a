/*
 * Counts and lists the checked items of a list widget; in a box tagged 1, the first item stands
 * for all the others.
 */
#include "OrvelUtilCheckListBox.h"

#include "LumoUtilsErrors.h"
#include "OrvelUtilMisc.h"

#include <QListWidget>

int TOrvelUtilCheckListBox::CheckedCount(const QListWidget* box)
{
    if (!box)
        throw ECheckListBox(QStringLiteral("ListBox = nil"));
    int n = 0;
    for (int i = 0; i < box->count(); ++i)
        n += box->item(i)->checkState() == Qt::Checked ? 1 : 0;
    return n;
}

void TOrvelUtilCheckListBox::GetCheckedItems(const QListWidget* box, QStringList* list)
{
    if (!list || !box)
        throw ECheckListBox(QStringLiteral("Parameter nil"));
    list->clear();
    const bool hasAllEntry = TOrvelUtilMisc::Tag(box) == 1;
    // Boxes All (checked), A and B (checked) list A and B, and the all-entry is never listed
    // itself.
    const bool all = hasAllEntry && box->count() > 0 && box->item(0)->checkState() == Qt::Checked;
    for (int i = hasAllEntry ? 1 : 0; i < box->count(); ++i) {
        if (all || box->item(i)->checkState() == Qt::Checked)
            list->append(box->item(i)->text());
    }
}
