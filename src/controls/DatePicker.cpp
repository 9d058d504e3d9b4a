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
    calendarWidget()->installEventFilter(this);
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

bool TDatePicker::eventFilter(QObject* watched, QEvent* event)
{
    // The edit hands its own value to the calendar just before the calendar shows, so an empty
    // edit would open on the stand-in year 1900. It opens on today instead; the signals stay
    // blocked so that merely opening the calendar does not put today into the edit.
    if (watched == calendarWidget() && event->type() == QEvent::Show && IsEmpty()) {
        QCalendarWidget* calendar = calendarWidget();
        const QSignalBlocker blocker(calendar);
        calendar->setSelectedDate(QDate::currentDate());
        calendar->setCurrentPage(QDate::currentDate().year(), QDate::currentDate().month());
    }
    return QDateEdit::eventFilter(watched, event);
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
