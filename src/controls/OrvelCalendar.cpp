/*
 * Draws one month as a block and marks the days on which any given date fell, in any year. Dates
 * arrive as texts through SetDays and ReadDates or as QDate values through SetDates. Each change
 * of dates or month runs updateMonth, which rebuilds the month's sorted unique dates, their texts
 * and their sorted unique day numbers, then repaints. paintEvent draws the title and 35 cells from
 * those lists and m_clicked; mousePressEvent maps the point to a cell with DayAt, stores it and
 * emits HeaderClicked or DayClicked.
 */
#include "OrvelCalendar.h"

#include "OrvelUtilTimeDate.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFrame>
#include <algorithm>

const QStringList TOrvelCalendar::MonthNames = {
    QStringLiteral("Januari"), QStringLiteral("Februari"), QStringLiteral("Mars"),     QStringLiteral("April"),
    QStringLiteral("Maj"),     QStringLiteral("Juni"),     QStringLiteral("Juli"),     QStringLiteral("Augusti"),
    QStringLiteral("September"), QStringLiteral("Oktober"), QStringLiteral("November"), QStringLiteral("December")};

int TOrvelCalendar::MonthDayCount(int month)
{
    // February counts 29 so that a 29 February in a leap year has a cell; a month outside 1 to 12
    // counts 0 days.
    static constexpr int Counts[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month >= 1 && month <= 12 ? Counts[month - 1] : 0;
}

TOrvelCalendar::TOrvelCalendar(QWidget* parent) : QWidget(parent)
{
    // The header and the marked days both start in the palette's button colour until SetColors
    // runs.
    m_headerColor = palette().color(QPalette::Button);
    m_selectedColor = m_headerColor;
    resize(140, 120);
}

void TOrvelCalendar::SetDays(const QStringList* list)
{
    if (!list)
        throw EOrvelCalendar(QStringLiteral("Nil list in SetDays"));
    SetDates(ReadDates(*list));
}

QList<QDate> TOrvelCalendar::ReadDates(const QStringList& list)
{
    QList<QDate> dates;
    dates.reserve(list.size());
    for (const QString& text : list) {
        QDate date;
        // The first unreadable text throws, and the dates read before it go with the local list.
        if (!TOrvelUtilTimeDate::TryStrToDate(text, date))
            throw EOrvelCalendar(QStringLiteral("%1 is not a valid date").arg(text));
        dates << date;
    }
    return dates;
}

void TOrvelCalendar::SetDates(const QList<QDate>& dates)
{
    // Every month's dates are kept; updateMonth picks out the current month's each time.
    m_dates = dates;
    updateMonth();
}

void TOrvelCalendar::ClearDays()
{
    m_dates.clear();
    updateMonth();
}

void TOrvelCalendar::SetMonth(int month)
{
    if (month < 1 || month > 12)
        throw EOrvelCalendar(QStringLiteral("%1 is not a valid month").arg(month));
    // Only the month changes, so switching months re-marks from the same stored dates.
    m_month = month;
    updateMonth();
}

void TOrvelCalendar::updateMonth()
{
    m_days.clear();
    m_currentDates.clear();
    // Each month sorts and names only its own dates: a year's result has few per block.
    m_monthDates.clear();
    for (const QDate& date : std::as_const(m_dates))
        if (date.month() == m_month)
            m_monthDates << date;
    // Sorting and dropping equal dates keeps each date once; m_monthDates and m_currentDates are
    // filled in one loop, so they share indices.
    std::sort(m_monthDates.begin(), m_monthDates.end());
    m_monthDates.erase(std::unique(m_monthDates.begin(), m_monthDates.end()), m_monthDates.end());
    m_currentDates.reserve(m_monthDates.size());
    for (const QDate& date : std::as_const(m_monthDates)) {
        m_days << date.day();
        m_currentDates << TOrvelUtilTimeDate::DateToStr(date);
    }
    // Dates from several years repeat a day, and year order leaves days unsorted: 2020-03-05,
    // 2020-03-09 and 2021-03-05 give 5, 9, 5, which becomes 5, 9 for the binary search.
    std::sort(m_days.begin(), m_days.end());
    m_days.erase(std::unique(m_days.begin(), m_days.end()), m_days.end());
    update();
}

bool TOrvelCalendar::IsDaySelected(int day) const
{
    return std::binary_search(m_days.cbegin(), m_days.cend(), day);
}

void TOrvelCalendar::GetCurrentDates(QStringList* list) const
{
    if (!list)
        throw EOrvelCalendar(QStringLiteral("Nil list in GetCurrentDates"));
    *list = m_currentDates;
}

void TOrvelCalendar::GetCurrentDates2(int day, QStringList* list) const
{
    if (!list)
        throw EOrvelCalendar(QStringLiteral("Nil list in GetCurrentDates2"));
    // Walks every date of the month, so day 5 from two years yields two texts.
    list->clear();
    for (qsizetype i = 0; i < m_monthDates.size(); ++i)
        if (m_monthDates[i].day() == day)
            *list << m_currentDates[i];
}

void TOrvelCalendar::ClearClicked()
{
    // Nothing clicked means nothing to repaint.
    if (m_clicked == -1)
        return;
    m_clicked = -1;
    update();
}

int TOrvelCalendar::DayAt(int x, int y) const
{
    // Any point above TitleHeight within the width hits the title; beyond the width it hits
    // nothing.
    if (y < TitleHeight)
        return x >= 0 && x < width() ? 0 : -1;
    // Seven columns: a point right of the seventh hits no day (it would count into the next row).
    if (x < 0 || x >= 7 * CellSize)
        return -1;
    // For x 45 and y 65, the row is (65 - 20) / 20 = 2 and the column is 45 / 20 = 2, giving day 2
    // * 7 + 2 + 1 = 17; day 30 in February gives -1.
    const int day = ((y - TitleHeight) / CellSize) * 7 + x / CellSize + 1;
    return day > MonthDayCount(m_month) ? -1 : day;
}

void TOrvelCalendar::SetColors(const QColor& text, const QColor& header, const QColor& nonSelected,
                               const QColor& selected, const QColor& clicked)
{
    m_textColor = text;
    m_headerColor = header;
    m_nonSelectedColor = nonSelected;
    m_selectedColor = selected;
    m_clickedColor = clicked;
    update();
}

namespace {
// The text colour kept where it reads on back; on a marked day's pale colour under a dark palette
// (light text) the text turns black, and white on a dark mark under a light one.
QColor TextOn(const QColor& text, const QColor& back)
{
    // Light text on a light cell turns black, and dark text on a dark cell turns white.
    if (back.lightnessF() > 0.6 && text.lightnessF() > 0.6)
        return Qt::black;
    if (back.lightnessF() < 0.4 && text.lightnessF() < 0.4)
        return Qt::white;
    return text;
}
} // namespace

void TOrvelCalendar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect title(0, 0, width(), TitleHeight);
    const QColor titleBack = m_clicked == 0 ? m_clickedColor : m_headerColor;
    p.fillRect(title, titleBack);
    p.setPen(TextOn(m_textColor, titleBack));
    p.drawText(title.adjusted(0, 3, 0, 0), Qt::AlignHCenter | Qt::AlignTop, MonthLabel());
    const int days = MonthDayCount(m_month);
    // Five rows of seven are always drawn, so the block keeps its size; cells past the month's
    // last day stay blank in the non-selected colour.
    for (int n = 1; n <= 35; ++n) {
        const QRect cell((n - 1) % 7 * CellSize, TitleHeight + (n - 1) / 7 * CellSize, CellSize, CellSize);
        if (n > days) {
            p.fillRect(cell, m_nonSelectedColor);
            continue;
        }
        // A clicked colour wins over a marked one, and a marked one over the plain background.
        const QColor back = m_clicked == n ? m_clickedColor : IsDaySelected(n) ? m_selectedColor : m_nonSelectedColor;
        p.fillRect(cell, back);
        p.setPen(TextOn(m_textColor, back));
        p.drawText(cell.adjusted(0, 3, 0, 0), Qt::AlignHCenter | Qt::AlignTop, QString::number(n));
    }
    // Etched edges round the title band and the whole block.
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.frameShape = QFrame::Box;
    frame.state |= QStyle::State_Sunken;
    frame.lineWidth = 1;
    frame.midLineWidth = 0;
    for (const QRect& r : {title, rect()}) {
        frame.rect = r;
        style()->drawControl(QStyle::CE_ShapedFrame, &frame, &p, this);
    }
}

void TOrvelCalendar::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // Every press replaces m_clicked, so a press outside the days stores -1 and removes the
    // highlight.
    m_clicked = DayAt(at.x(), at.y());
    if (m_clicked == 0)
        Q_EMIT HeaderClicked(this);
    else if (m_clicked > 0)
        Q_EMIT DayClicked(this, m_clicked);
    QWidget::mousePressEvent(event);
    update();
}
