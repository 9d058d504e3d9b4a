/*
 * Positions lap-time edits and labels by their index in a row and sets the edits' number range.
 * The clipboard helpers decide whether cut, copy or paste applies to a control, then call the slot
 * of that name on it.
 */
#include "VitrakCommon.h"
#include "NumericalEdit.h"

#include "OrvelUtilMisc.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>

void TVitrakCommon::SetLapTimeEditProperties(TNumericalEdit* edit, int width, int index)
{
    if (!edit)
        throw EVitrakError(QStringLiteral("Control nil in SetLapTimeEditProperties"));
    edit->setVisible(false);
    edit->SetNumDecimals(2);
    edit->SetNegValues(false);
    edit->SetMinValue(QStringLiteral("0.01"));
    edit->SetMaxValue(QStringLiteral("999"));
    // Slots are width + 2 apart: width 50 and index 3 give x = 3 * 52 + 4 = 160, while y and
    // height stay as they were.
    edit->setGeometry(index * (width + 2) + 4, edit->y(), width, edit->height());
    // A control made at run time must not show its name as its text.
    edit->SetValue(QString());
}

void TVitrakCommon::SetLapTimeLabelProperties(QLabel* label, int width, const QString& caption, int index)
{
    if (!label)
        throw EVitrakError(QStringLiteral("Control nil in SetLapTimeLabelProperties"));
    label->setVisible(false);
    // Labels sit 18 further right than edits of the same index and keep their own size rather than
    // taking width.
    label->setGeometry(index * (width + 2) + 22, 2, label->width(), label->height());
    label->setText(caption);
}

bool TVitrakCommon::HasTextSelection(QWidget* control)
{
    if (auto* edit = qobject_cast<QTextEdit*>(control))
        return edit->textCursor().hasSelection();
    if (auto* edit = qobject_cast<QPlainTextEdit*>(control))
        return edit->textCursor().hasSelection();
    return TOrvelUtilMisc::SelectionLength(control) > 0;
}

bool TVitrakCommon::ClipboardHasText()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data && data->hasText() && !data->text().isEmpty();
}

void TVitrakCommon::RunClipboardCommand(QWidget* control, int tag)
{
    const char* slot = nullptr;
    // Cut and copy need a selection, and paste needs non-empty clipboard text; any other tag does
    // nothing.
    if ((tag == 1 || tag == 2) && HasTextSelection(control))
        slot = tag == 1 ? "cut" : "copy";
    else if (tag == 3 && ClipboardHasText())
        slot = "paste";
    if (!slot)
        return;
    // The text of an editable combo box lives in its line edit.
    if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit())
        control = combo->lineEdit();
    QMetaObject::invokeMethod(control, slot);
}
