#include "DatePicker.h"

#include <QCalendarWidget>
#include <QKeyEvent>

namespace {
// The value that stands for "no date"; it is shown as an empty edit.
const QDate EmptyDate(1900, 1, 1);
} // namespace

TDatePicker::TDatePicker(QWidget* parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setMinimumDate(EmptyDate);
    setSpecialValueText(QStringLiteral(" "));
    calendarWidget()->setFirstDayOfWeek(Qt::Monday);
    Clear();
}

bool TDatePicker::IsEmpty() const
{
    return date() == EmptyDate;
}

void TDatePicker::Clear()
{
    setDate(EmptyDate);
}

QString TDatePicker::Text() const
{
    return IsEmpty() ? QString() : date().toString(QStringLiteral("yyyy-MM-dd"));
}

void TDatePicker::SetText(const QString& text)
{
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
    SetDateValue(d);
}

void TDatePicker::SetDateValue(const QDate& d)
{
    if (d.isValid() && d > EmptyDate)
        setDate(d);
    else
        Clear();
}

void TDatePicker::focusOutEvent(QFocusEvent* event)
{
    QDateEdit::focusOutEvent(event);
    Q_EMIT Exited();
}

void TDatePicker::mousePressEvent(QMouseEvent* event)
{
    // An empty edit opens its calendar on today rather than on the stand-in value.
    if (IsEmpty())
        calendarWidget()->setSelectedDate(QDate::currentDate());
    QDateEdit::mousePressEvent(event);
}

void TDatePicker::keyPressEvent(QKeyEvent* event)
{
    // Delete and Backspace on an empty or fully selected edit give "no date".
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && event->modifiers() == Qt::NoModifier) {
        Clear();
        return;
    }
    QDateEdit::keyPressEvent(event);
}
