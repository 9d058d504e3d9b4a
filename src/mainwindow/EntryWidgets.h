#pragma once

#include <QString>

class QBoxLayout;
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
// A kind panel's comment: the caption "Ko&mmentar" and the memo under it, taking the room left.
QPlainTextEdit* AddKindComment(QBoxLayout* layout, QWidget* parent, const QString& name);
// Caption in column col, the control right of it, on row row of layout.
QLabel* AddRow(QGridLayout* layout, int row, int col, const QString& caption, QWidget* control);

// A time the user must correct: shows "Skriv tid som positivt decimaltal", sends the focus back
// to edit and ends the handler silently. Until edit holds a valid time, leaving other edits does
// not check them, so two wrong fields never send the focus to and fro.
[[noreturn]] void RefuseTime(QWidget* edit);
// True while another edit than this one waits for its correction.
bool AnotherEditRefused(const QWidget* edit);
// The edit's value passed; it no longer waits.
void Accepted(const QWidget* edit);

// A stored value the model keeps as "-1" until it is given shows as an empty field.
QString Given(const QString& text);

} // namespace EntryWidgets
