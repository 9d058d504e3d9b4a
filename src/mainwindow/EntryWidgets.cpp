/*
 * Builders that give each entry control its object name, limits and caption buddy, plus one shared
 * slot that remembers which edit holds a refused time. RefuseTime fills that slot and aborts the
 * handler that called it. AnotherEditRefused lets the exit handlers of other edits skip their
 * checks while the slot is filled, and Accepted empties it once the refused edit passes. The slot
 * is a QPointer, so a destroyed edit reads as none.
 */
#include "EntryWidgets.h"
#include "CDialog.h"
#include "Exception.h"
#include "NumericalEdit.h"
#include "OrvelUtilString.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

namespace EntryWidgets
{

QString ControlName(const QString& prefix, const QString& page, const QString& field)
{
    // Plain concatenation with no separator: ControlName("numedt", "New", "TDTDist") gives
    // "numedtNewTDTDist".
    return prefix + page + field;
}

TNumericalEdit* NumEdit(QWidget* parent, const QString& name, const QString& minValue,
                        const QString& maxValue, int decimals)
{
    auto* edit = new TNumericalEdit(parent);
    edit->setObjectName(name);
    edit->SetNumDecimals(decimals);
    edit->SetMaxValue(maxValue);
    // Negative values are allowed only when minValue starts with '-', as "-15" does; a minimum of
    // "0" keeps the field non-negative.
    edit->SetNegValues(minValue.startsWith(QLatin1Char('-')));
    edit->SetMinValue(minValue);
    // The edit starts empty rather than at its minimum.
    edit->SetValue(QString());
    edit->setAlignment(Qt::AlignRight);
    edit->setMaximumWidth(70);
    return edit;
}

QLineEdit* TextEdit(QWidget* parent, const QString& name, int maxLength)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    return edit;
}

namespace
{
// Cuts a memo back to its length whatever way the text came in (typing, paste, drop).
void LimitMemo(QPlainTextEdit* memo, int maxLength)
{
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, maxLength] {
        const QString text = memo->toPlainText();
        if (text.size() <= maxLength)
            return;
        QTextCursor cursor = memo->textCursor();
        const QString kept = TOrvelUtilString::LeftChars(text, maxLength);
        const int position = std::min(cursor.position(), int(kept.size()));
        // setPlainText raises textChanged again, but the kept text is then within maxLength, so
        // that second call returns at once. setPlainText also moves the cursor, which is why the
        // earlier position, clamped to the kept length, is put back. Example: with maxLength 250,
        // a paste that makes 260 characters with the cursor at 255 leaves 250 characters and the
        // cursor at 250.
        memo->setPlainText(kept);
        cursor = memo->textCursor();
        cursor.setPosition(position);
        memo->setTextCursor(cursor);
    });
}
} // namespace

QPlainTextEdit* Memo(QWidget* parent, const QString& name, int maxLength)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    memo->setTabChangesFocus(true);
    LimitMemo(memo, maxLength);
    return memo;
}

QPlainTextEdit* AddKindComment(QBoxLayout* layout, QWidget* parent, const QString& name)
{
    QPlainTextEdit* memo = Memo(parent, name, 250);
    auto* label = new QLabel(QStringLiteral("Ko&mmentar"), parent);
    label->setBuddy(memo);
    layout->addWidget(label);
    layout->addWidget(memo, 1);
    return memo;
}

QLabel* AddRow(QGridLayout* layout, int row, int col, const QString& caption, QWidget* control)
{
    auto* label = new QLabel(caption, layout->parentWidget());
    // The caption is named "lbl" followed by the control's name, so the control must be named
    // before AddRow is called.
    label->setObjectName(QStringLiteral("lbl") + control->objectName());
    label->setBuddy(control);
    layout->addWidget(label, row, col);
    layout->addWidget(control, row, col + 1);
    return label;
}

namespace
{
QPointer<QWidget>& RefusedEdit()
{
    // One slot for the whole program, shared by both pages; the QPointer turns null when its
    // widget is destroyed.
    static QPointer<QWidget> edit;
    return edit;
}
} // namespace

void RefuseTime(QWidget* edit)
{
    RefusedEdit() = edit;
    ShowMsg(QStringLiteral("Skriv tid som positivt decimaltal"), mkError, mbOk);
    // EAbort unwinds the exit handler that called this, so nothing after the call in that handler
    // runs.
    edit->setFocus();
    throw EAbort();
}

bool AnotherEditRefused(const QWidget* edit)
{
    const QWidget* refused = RefusedEdit().data();
    // A refused edit that is hidden or disabled no longer holds the others back.
    return refused && refused != edit && refused->isVisible() && refused->isEnabled();
}

void Accepted(const QWidget* edit)
{
    if (RefusedEdit().data() == edit)
        RefusedEdit() = nullptr;
}

QString Given(const QString& text)
{
    const QString t = text.trimmed();
    // The text is compared after trimming, so " -1 " also turns empty, while "-1.0" stays as it
    // is.
    return t == QLatin1String("-1") ? QString() : t;
}

} // namespace EntryWidgets
