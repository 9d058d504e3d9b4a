/*
 * Counts dated items into buckets of one kind (year, month, week, day of month or weekday) and
 * builds chart series from the counts. CreateForKind picks the subclass, and ItemsOfDates gives
 * the sorted input. Calculate runs a fixed order: check the order, take the range from the first
 * and last item, let the subclass narrow its buckets, then fill a table with one row per bucket
 * and one column per year. Averages divide each row by the subclass's PeriodCount. Only the month
 * and week kinds also look for the longest run of items in one period.
 */
#include "Frequencies.h"

#include "OrvelUtilTimeDate.h"

#include <QDate>
#include <algorithm>
#include <tuple>

namespace {
using TD = TOrvelUtilTimeDate;

// WeekNo's number, not adjusted, serves as the period key for the maximum; passed through
// AdjustWeek it becomes the week bucket.
int WeekOf(const TFrequencyItem& item)
{
    return TD::WeekNo(item.Year, item.Month, item.Day);
}

int WeekdayOf(const TFrequencyItem& item)
{
    return TD::DayOfWeekMonday(QDate(item.Year, item.Month, item.Day));
}

// PeriodCount of 1 makes an average equal the count, since each year bucket holds one year.
class TYearFrequency final : public TFrequency
{
public:
    TKind Kind() const override { return fkYear; }

protected:
    int BucketOf(const TFrequencyItem& item) const override { return item.Year; }
    int PeriodCount(int) const override { return 1; }
    void SetBuckets() override
    {
        m_firstBucket = m_firstYear;
        m_lastBucket = m_lastYear;
    }
};

class TMonthFrequency final : public TFrequency
{
public:
    TKind Kind() const override { return fkMonth; }

protected:
    int BucketOf(const TFrequencyItem& item) const override { return item.Month; }
    int PeriodCount(int month) const override
    {
        // From 2003-05 to 2005-02 the range spans three years. March lies before May and after
        // February, so it gives 3 - 1 - 1 = 1, as only 2004 holds a whole March. May gives 3 - 0 -
        // 1 = 2.
        return m_lastYear - m_firstYear + 1 - (month < m_firstMonth ? 1 : 0) - (month > m_lastMonth ? 1 : 0);
    }
    void SetBuckets() override
    {
        // Only inside one year can the items leave months unreached at both ends; across years
        // every month has a bucket.
        const bool oneYear = m_firstYear == m_lastYear;
        m_firstBucket = oneYear ? m_firstMonth : 1;
        m_lastBucket = oneYear ? m_lastMonth : 12;
    }
    bool HasMaximum() const override { return true; }
};

class TWeekNrFrequency final : public TFrequency
{
public:
    TKind Kind() const override { return fkWeekNr; }

protected:
    int BucketOf(const TFrequencyItem& item) const override { return AdjustWeek(item.Month, WeekOf(item)); }
    int PeriodCount(int week) const override
    {
        // The plain week of the year (week 1 holds 1 January, weeks begin on Sunday).
        const int first = TD::WeekNoSunday(m_firstYear, m_firstMonth, m_firstDay);
        const int last = TD::WeekNoSunday(m_lastYear, m_lastMonth, m_lastDay);
        // The same subtraction as for months, with the Sunday week numbers of the first and last
        // item as the edges.
        return m_lastYear - m_firstYear + 1 - (week < first ? 1 : 0) - (week > last ? 1 : 0);
    }
    void SetBuckets() override
    {
        m_firstBucket = 1;
        m_lastBucket = 53;
        // Narrowed only within one year, to the adjusted weeks of the first and last item.
        if (m_firstYear == m_lastYear) {
            m_firstBucket = AdjustWeek(m_firstMonth, TD::WeekNo(m_firstYear, m_firstMonth, m_firstDay));
            m_lastBucket = AdjustWeek(m_lastMonth, TD::WeekNo(m_lastYear, m_lastMonth, m_lastDay));
        }
    }
    bool HasMaximum() const override { return true; }
    int PeriodOf(const TFrequencyItem& item) const override { return WeekOf(item); }
};

class TDayFrequency final : public TFrequency
{
public:
    TKind Kind() const override { return fkDay; }

protected:
    int BucketOf(const TFrequencyItem& item) const override { return item.Day; }
    // Counts the months the range touches, less a first month whose first day comes after the
    // bucket's day and a last month that ends before it. From 2004-01-20 to 2004-03-10 three
    // months are touched: day 25 gives 3 - 0 - 1 = 2 and day 5 gives 3 - 1 - 0 = 2.
    int PeriodCount(int day) const override
    {
        // Every month counts as having all 31 days.
        return 12 * (m_lastYear - m_firstYear) + m_lastMonth - m_firstMonth + 1 - (day < m_firstDay ? 1 : 0) -
               (day > m_lastDay ? 1 : 0);
    }
    void SetBuckets() override
    {
        const bool oneMonth = m_firstYear == m_lastYear && m_firstMonth == m_lastMonth;
        m_firstBucket = oneMonth ? m_firstDay : 1;
        m_lastBucket = oneMonth ? m_lastDay : 31;
    }
};

class TWeekDayFrequency final : public TFrequency
{
public:
    TKind Kind() const override { return fkWeekDay; }

protected:
    int BucketOf(const TFrequencyItem& item) const override { return WeekdayOf(item); }
    int PeriodCount(int) const override { return 1; }
    void SetBuckets() override
    {
        const TFrequencyItem first{m_firstYear, m_firstMonth, m_firstDay};
        const TFrequencyItem last{m_lastYear, m_lastMonth, m_lastDay};
        // Narrowed only when both ends share year, month and week number; otherwise all seven
        // weekday buckets are kept.
        const bool oneWeek = m_firstYear == m_lastYear && m_firstMonth == m_lastMonth && WeekOf(first) == WeekOf(last);
        m_firstBucket = oneWeek ? WeekdayOf(first) : 1;
        m_lastBucket = oneWeek ? WeekdayOf(last) : 7;
    }
};

// Zero-padded to two digits: 3 becomes "03".
QString Two(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}
} // namespace

// The index follows the order of TKind, so 0 is the year kind and 4 the weekday kind.
std::unique_ptr<TFrequency> TFrequency::CreateForKind(int kindIndex)
{
    switch (kindIndex) {
    case fkYear:
        return std::make_unique<TYearFrequency>();
    case fkMonth:
        return std::make_unique<TMonthFrequency>();
    case fkWeekNr:
        return std::make_unique<TWeekNrFrequency>();
    case fkDay:
        return std::make_unique<TDayFrequency>();
    case fkWeekDay:
        return std::make_unique<TWeekDayFrequency>();
    default:
        throw EFrequency(QStringLiteral("Frequencies 07"));
    }
}

QList<TFrequencyItem> TFrequency::ItemsOfDates(const QStringList& dates)
{
    QList<TFrequencyItem> items;
    items.reserve(dates.size());
    for (const QString& text : dates) {
        if (text.trimmed().isEmpty())
            continue;
        const QDate date = TD::StrToDate(text);
        items << TFrequencyItem{date.year(), date.month(), date.day()};
    }
    // Sorted by year, month, then day, so the result passes Calculate's order check; equal dates
    // stay side by side.
    std::sort(items.begin(), items.end(), [](const TFrequencyItem& a, const TFrequencyItem& b) {
        return std::tie(a.Year, a.Month, a.Day) < std::tie(b.Year, b.Month, b.Day);
    });
    return items;
}

QString TFrequency::KindName() const
{
    // Indexed by Kind(), so the order must match TKind; read as UTF-8 because of the non-ASCII
    // letters.
    static const char* const Names[KindCount] = {"År", "Månad", "Vecka", "Dag", "Veckodag"};
    return QString::fromUtf8(Names[Kind()]);
}

int TFrequency::AdjustWeek(int month, int week)
{
    // A 1 January that WeekNo places in week 52 or 53 becomes week 1, and a 31 December in week 1
    // becomes 53, so a date's week bucket stays in its own calendar year.
    if (month == 1 && week > 51)
        return 1;
    if (month == 12 && week == 1)
        return 53;
    return week;
}

void TFrequency::setRange(const QList<TFrequencyItem>& items)
{
    if (items.isEmpty())
        return;
    m_firstYear = items.first().Year;
    m_firstMonth = items.first().Month;
    m_firstDay = items.first().Day;
    m_lastYear = items.last().Year;
    m_lastMonth = items.last().Month;
    m_lastDay = items.last().Day;
}

void TFrequency::checkOrder(const QList<TFrequencyItem>& items)
{
    // Equal neighbours pass; only a step back throws, tested from year down to day.
    for (qsizetype i = 1; i < items.size(); ++i) {
        const TFrequencyItem& a = items[i - 1];
        const TFrequencyItem& b = items[i];
        if (b.Year < a.Year)
            throw EFrequency(QStringLiteral("Frequencies 01"));
        if (b.Year == a.Year && b.Month < a.Month)
            throw EFrequency(QStringLiteral("Frequencies 02"));
        if (b.Year == a.Year && b.Month == a.Month && b.Day < a.Day)
            throw EFrequency(QStringLiteral("Frequencies 03"));
    }
}

void TFrequency::Calculate(const QList<TFrequencyItem>& items, bool separateYears, bool sum)
{
    // Cleared first, so an empty list leaves no table or series from an earlier call.
    m_series.clear();
    m_values.clear();
    if (items.isEmpty())
        return;
    checkOrder(items);
    setRange(items);
    SetBuckets();
    // Sized from the dates: a list over any number of years has its table.
    m_separateYears = separateYears && Kind() != fkYear;
    m_columns = m_separateYears ? m_lastYear - m_firstYear + 1 : 1;
    const int buckets = m_lastBucket - m_firstBucket + 1;
    // The max with 0 keeps a negative bucket count from sizing the table; the later loops over
    // buckets then do nothing.
    const int rows = std::max(buckets, 0);
    m_values.assign(size_t(rows) * size_t(m_columns), 0.0);
    for (const TFrequencyItem& item : items) {
        const int bucket = BucketOf(item);
        // An item whose bucket lies outside the narrowed range is not counted.
        if (bucket < m_firstBucket || bucket > m_lastBucket)
            continue;
        const int column = m_separateYears ? item.Year - m_firstYear : 0;
        // Row-major: with buckets 1..12 and three year columns, bucket 5 in column 2 lands at (5 -
        // 1) * 3 + 2 = 14.
        m_values[size_t(bucket - m_firstBucket) * size_t(m_columns) + size_t(column)] += 1.0;
    }
    if (!sum)
        for (int b = m_firstBucket; b <= m_lastBucket; ++b) {
            // At least 1, so a bucket no period holds keeps its count instead of dividing by zero.
            const double periods = std::max(PeriodCount(b), 1);
            for (int c = 0; c < m_columns; ++c)
                m_values[size_t(b - m_firstBucket) * size_t(m_columns) + size_t(c)] /= periods;
        }
    // One series per column; x runs from 1 for the first bucket, whatever its number.
    m_series.assign(size_t(m_columns), {});
    for (int b = m_firstBucket; b <= m_lastBucket; ++b)
        for (int c = 0; c < m_columns; ++c)
            m_series[size_t(c)] << QPointF(b - m_firstBucket + 1, Value(b, c));
    if (HasMaximum())
        findMaximum(items);
}

double TFrequency::Value(int bucket, int column) const
{
    if (bucket < m_firstBucket || bucket > m_lastBucket || column < 0 || column >= m_columns || m_values.empty())
        return 0;
    return m_values[size_t(bucket - m_firstBucket) * size_t(m_columns) + size_t(column)];
}

void TFrequency::findMaximum(const QList<TFrequencyItem>& items)
{
    // Runs of consecutive items of one calendar year and one month (or unadjusted week); the
    // last days of December in week 1 are a run of their own.
    qsizetype start = 0;
    // The step with i equal to the size closes the last run. Runs depend on the sorted order:
    // 2004-03-01, 2004-03-05, 2004-04-02 give a March run of 2 and an April run of 1.
    for (qsizetype i = 1; i <= items.size(); ++i) {
        if (i < items.size() && items[i].Year == items[start].Year && PeriodOf(items[i]) == PeriodOf(items[start]))
            continue;
        const int count = int(i - start);
        // Because of >=, a later run of equal length replaces an earlier one.
        if (count >= m_maxCount) {
            m_maxCount = count;
            m_maxYear = items[start].Year;
            m_maxPeriod = PeriodOf(items[start]);
        }
        start = i;
    }
}

QString TFrequency::MaxPeriodText() const
{
    // Empty unless Calculate found a run for a kind with a maximum.
    if (!HasMaximum() || m_maxYear <= 0 || m_maxPeriod <= 0 || m_maxCount <= 0)
        return QString();
    return QString::number(m_maxYear) + QLatin1Char('-') + Two(m_maxPeriod);
}

QString TFrequency::MaxCountText() const
{
    return m_maxCount > 0 ? QString::number(m_maxCount) : QString();
}

QString TFrequency::FirstDateText() const
{
    // The year stays -1 until a calculation with items has set the range.
    return m_firstYear > 0 ? QString::number(m_firstYear) + QLatin1Char('-') + Two(m_firstMonth) + QLatin1Char('-') +
                                 Two(m_firstDay)
                           : QString();
}

QString TFrequency::LastDateText() const
{
    return m_firstYear > 0 ? QString::number(m_lastYear) + QLatin1Char('-') + Two(m_lastMonth) + QLatin1Char('-') +
                                 Two(m_lastDay)
                           : QString();
}
