#pragma once

#include <QString>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;
class TNumericalEdit;

// Small builders for the entry pages, so every field of both pages is made the same way: one name
// per control, the page's word ("New" or "Edit") in it, and the caption as the field's buddy.
namespace EntryWidgets
{

// "numedt" + page + field, e.g. ControlName("numedt", "New", "TDTDist").
QString ControlName(const QString& prefix, const QString& page, const QString& field);

// A numeric edit with its limits; positive limits leave no room for a minus sign.
TNumericalEdit* NumEdit(QWidget* parent, const QString& name, const QString& minValue,
                        const QString& maxValue, int decimals);
// A one-line text edit of at most maxLength characters.
QLineEdit* TextEdit(QWidget* parent, const QString& name, int maxLength);
// A memo of at most maxLength characters; Tab moves on instead of typing a tab.
QPlainTextEdit* Memo(QWidget* parent, const QString& name, int maxLength);
// Caption in column col, the control right of it, on row row of layout.
QLabel* AddRow(QGridLayout* layout, int row, int col, const QString& caption, QWidget* control);

// A stored value the model keeps as "-1" until it is given shows as an empty field.
QString Given(const QString& text);

} // namespace EntryWidgets
