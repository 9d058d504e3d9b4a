#include "DatePicker.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace {
// The value that stands for "no date"; it is shown as an empty edit.
const QDate EmptyDate(1900, 1, 1);

const QChar Separator = QLatin1Char('-');
constexpr int DateDigits = 8; // yyyymmdd

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

QString digitsOf(const QString& text)
{
    QString digits;
    for (const QChar c : text)
        if (isAsciiDigit(c))
            digits.append(c);
    return digits;
}

int digitsBefore(const QString& text, int pos)
{
    int n = 0;
    for (int i = 0; i < pos && i < text.size(); ++i)
        n += isAsciiDigit(text.at(i)) ? 1 : 0;
    return n;
}

// "2025" + "01" + "0" as "2025-01-0"; a separator the user typed after the year or the month
// stays at the end.
QString formatted(const QString& digits, bool trailingSeparator)
{
    QString text;
    for (int i = 0; i < digits.size(); ++i) {
        if (i == 4 || i == 6)
            text.append(Separator);
        text.append(digits.at(i));
    }
    if (trailingSeparator && (digits.size() == 4 || digits.size() == 6))
        text.append(Separator);
    return text;
}

// The caret position just after the n-th digit, past a separator that follows it at the end.
int caretAfterDigits(const QString& text, int n)
{
    if (n <= 0)
        return 0;
    int seen = 0;
    for (int i = 0; i < text.size(); ++i)
        if (isAsciiDigit(text.at(i)) && ++seen == n)
            return i + 1 == text.size() - 1 && text.at(i + 1) == Separator ? i + 2 : i + 1;
    return int(text.size());
}

// Whether some date after the empty mark and not after the latest date begins with these digits.
bool canBecomeDate(const QString& digits, const QDate& latest)
{
    const int n = int(digits.size());
    if (n == 0)
        return true;
    if (n > DateDigits)
        return false;
    const auto number = [&](int from, int count) { return digits.mid(from, count).toInt(); };
    int yearLow = EmptyDate.year();
    int yearHigh = latest.year();
    if (n < 4) {
        int scale = 1;
        for (int i = n; i < 4; ++i)
            scale *= 10;
        const int low = number(0, n) * scale;
        return low + scale - 1 >= yearLow && low <= yearHigh;
    }
    const int year = number(0, 4);
    if (year < yearLow || year > yearHigh)
        return false;
    int monthLow = 1, monthHigh = 12;
    if (n == 5) {
        monthLow = std::max(1, number(4, 1) * 10);
        monthHigh = std::min(12, number(4, 1) * 10 + 9);
    } else if (n >= 6) {
        monthLow = monthHigh = number(4, 2);
    }
    for (int month = monthLow; month <= monthHigh; ++month) {
        int dayLow = 1, dayHigh = 31;
        if (n == 7) {
            dayLow = std::max(1, number(6, 1) * 10);
            dayHigh = number(6, 1) * 10 + 9;
        } else if (n == 8) {
            dayLow = dayHigh = number(6, 2);
        }
        for (int day = dayLow; day <= dayHigh; ++day) {
            const QDate d(year, month, day);
            if (d.isValid() && d > EmptyDate && d <= latest)
                return true;
        }
    }
    return false;
}
} // namespace

TDatePicker::TDatePicker(QWidget* parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setMinimumDate(EmptyDate);
    setSpecialValueText(QStringLiteral(" "));
    // Swedish month and day names and weeks from Monday, whatever the desktop's language.
    const QLocale swedish(QLocale::Swedish, QLocale::Sweden);
    setLocale(swedish);
    calendarWidget()->setLocale(swedish);
    calendarWidget()->setFirstDayOfWeek(Qt::Monday);
    calendarWidget()->installEventFilter(this);
    // A date chosen in the calendar replaces whatever was being typed.
    connect(this, &QDateEdit::dateChanged, this, [this] { m_typing = false; });
    Clear();
}

bool TDatePicker::IsEmpty() const
{
    return date() == EmptyDate;
}

void TDatePicker::Clear()
{
    m_typing = false;
    showDate(EmptyDate);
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
    if (d.isValid() && d > EmptyDate) {
        m_typing = false;
        showDate(d);
    } else {
        Clear();
    }
}

void TDatePicker::FinishTyping()
{
    if (!m_typing)
        return;
    m_typing = false;
    const QString digits = digitsOf(lineEdit()->text());
    const QDate typed = QDate::fromString(digits, QStringLiteral("yyyyMMdd"));
    if (digits.isEmpty())
        showDate(EmptyDate);
    else if (digits.size() == DateDigits && typed.isValid() && typed > EmptyDate && typed <= maximumDate())
        showDate(typed);
    else
        showDate(date());
}

void TDatePicker::showDate(const QDate& d)
{
    // The date edit writes the text for the value even when the value stays, but keeps only a
    // part of a whole chosen text.
    QLineEdit* edit = lineEdit();
    const bool whole = edit->hasSelectedText() && edit->selectedText() == edit->text();
    setDate(d);
    if (whole)
        edit->selectAll();
}

void TDatePicker::showTyped(const QString& text, int caret)
{
    const QString digits = digitsOf(text);
    const QDate typed = QDate::fromString(digits, QStringLiteral("yyyyMMdd"));
    if (digits.isEmpty() ||
        (digits.size() == DateDigits && typed.isValid() && typed > EmptyDate && typed <= maximumDate())) {
        m_typing = false;
        showDate(digits.isEmpty() ? EmptyDate : typed);
        if (!digits.isEmpty())
            lineEdit()->setCursorPosition(caret);
        return;
    }
    m_typing = true;
    // The date edit would read the part of a date as no date at all, so it does not see it.
    const QSignalBlocker blocker(lineEdit());
    lineEdit()->setText(text);
    lineEdit()->setCursorPosition(caret);
}

bool TDatePicker::typeKey(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (modifiers != Qt::NoModifier)
        return false;
    const int key = event->key();
    const QString typed = event->text();
    const bool erase = key == Qt::Key_Backspace || key == Qt::Key_Delete;
    if (!erase && (typed.size() != 1 || !typed.at(0).isPrint()))
        return false;

    QLineEdit* edit = lineEdit();
    // An empty edit shows a stand-in text; typing starts from nothing.
    const bool blank = !m_typing && IsEmpty();
    QString text = blank ? QString() : edit->text();
    int caret = blank ? 0 : edit->cursorPosition();
    const bool selected = !blank && edit->hasSelectedText();
    if (selected) {
        const int start = edit->selectionStart();
        text.remove(start, edit->selectedText().size());
        caret = start;
    }

    if (erase) {
        if (!selected) {
            const bool back = key == Qt::Key_Backspace;
            int at = back ? caret - 1 : caret;
            if (at < 0 || at >= text.size())
                return true;
            int count = 1;
            // A separator between digits comes back by itself, so the digit beside it goes too.
            if (text.at(at) == Separator &&
                digitsBefore(text, int(text.size())) > digitsBefore(text, at + 1)) {
                if (back && at > 0)
                    --at;
                count = 2;
            }
            text.remove(at, count);
            caret = at;
        }
        const int before = digitsBefore(text, caret);
        const QString shown = formatted(digitsOf(text), text.endsWith(Separator));
        showTyped(shown, caretAfterDigits(shown, before));
        return true;
    }

    const QChar c = typed.at(0);
    if (c == Separator) {
        // Separators are put in by themselves; one typed where it stands is stepped over.
        if (selected)
            return true;
        const int n = digitsBefore(text, caret);
        if (caret == text.size() && (n == 4 || n == 6) && !text.endsWith(Separator))
            showTyped(text + Separator, caret + 1);
        else if (caret < text.size() && text.at(caret) == Separator)
            showTyped(text, caret + 1);
        return true;
    }
    if (!isAsciiDigit(c))
        return true; // a date has nothing else in it

    QString digits = digitsOf(text);
    int n = digitsBefore(text, caret);
    if (digits.size() < DateDigits) {
        digits.insert(n, c);
    } else if (n < DateDigits) {
        // A whole date is typed over, digit by digit.
        digits[n] = c;
    } else {
        return true;
    }
    if (!canBecomeDate(digits, maximumDate()))
        return true;
    ++n;
    const QString shown = formatted(digits, false);
    showTyped(shown, caretAfterDigits(shown, n));
    return true;
}

void TDatePicker::focusInEvent(QFocusEvent* event)
{
    const bool hadFocus = m_hadFocus;
    m_hadFocus = true;
    QDateEdit::focusInEvent(event);
    // Coming in with the keyboard the whole date is chosen, so typing replaces it; a click
    // leaves the caret where it was put, and a window coming back keeps what was chosen.
    switch (event->reason()) {
    case Qt::MouseFocusReason:
    case Qt::PopupFocusReason:
        break;
    case Qt::ActiveWindowFocusReason:
        if (!hadFocus)
            lineEdit()->selectAll();
        break;
    default:
        lineEdit()->selectAll();
        break;
    }
}

void TDatePicker::focusOutEvent(QFocusEvent* event)
{
    FinishTyping();
    QDateEdit::focusOutEvent(event);
    Q_EMIT Exited();
}

bool TDatePicker::focusNextPrevChild(bool next)
{
    // Tab leaves the edit, as in every other edit, instead of walking through year, month and day.
    FinishTyping();
    return QWidget::focusNextPrevChild(next);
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
    if (typeKey(event)) {
        event->accept();
        return;
    }
    if (m_typing) {
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
            // Only the caret moves; the date edit would step a section of the part typed.
            QCoreApplication::sendEvent(lineEdit(), event);
            return;
        case Qt::Key_Escape:
            m_typing = false;
            showDate(date());
            event->accept();
            return;
        default:
            FinishTyping();
            break;
        }
    }
    QDateEdit::keyPressEvent(event);
}
