#pragma once

// How the listed sessions spread over time: counts by year, month of the year, week number, day
// of the month or weekday, as totals or as averages per period, over all years or one column per
// calendar year, with the month or week that had the most sessions. Only dates count. A chart
// draws the series this computes and nothing more.

#include "VitrakExceptions.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>


struct TFrequencyItem {
    int Year = 0;
    int Month = 0;
    int Day = 0;
};

class TFrequency
{
public:
    enum TKind { fkYear, fkMonth, fkWeekNr, fkDay, fkWeekDay };
    static constexpr int KindCount = 5;

    // A new calculation of the kind 0..4; "Frequencies 07" for any other.
    static std::unique_ptr<TFrequency> CreateForKind(int kindIndex);
    // Session dates ("yyyy-mm-dd", blank ones left out) read once and put in date order, as
    // Calculate takes them; ECalendarError for a text that is no date.
    static QList<TFrequencyItem> ItemsOfDates(const QStringList& dates);
    virtual ~TFrequency() = default;

    virtual TKind Kind() const = 0;
    QString KindName() const;

    // Items in date order ("Frequencies 01" to "03" otherwise). Fills the table and the series:
    // one series, or with separateYears (every kind but the year) one per calendar year from the
    // first to the last item's; averages when sum is false.
    void Calculate(const QList<TFrequencyItem>& items, bool separateYears, bool sum);

    // Point i of a series is bucket FirstBucket() + i at x = i + 1; buckets without sessions are 0.
    const std::vector<QList<QPointF>>& Series() const { return m_series; }
    double Value(int bucket, int column = 0) const;
    int FirstBucket() const { return m_firstBucket; }
    int LastBucket() const { return m_lastBucket; }
    bool SeparateYears() const { return m_separateYears; }

    // The month ("2004-03") or week ("2004-07") with the most sessions, the later one of a tie;
    // empty for the other kinds and before a calculation.
    QString MaxPeriodText() const;
    QString MaxCountText() const;
    int MaxCount() const { return m_maxCount; }
    QString FirstDateText() const;
    QString LastDateText() const;
    int FirstYear() const { return m_firstYear; }
    int LastYear() const { return m_lastYear; }

    // January weeks above 51 are week 1; a December week 1 is week 53.
    static int AdjustWeek(int month, int week);

protected:
    // The bucket of one item.
    virtual int BucketOf(const TFrequencyItem& item) const = 0;
    // How many periods of the analysed range hold the bucket: the divisor of averages.
    virtual int PeriodCount(int bucket) const = 0;
    // The full range, narrowed where the dates cannot fill it.
    virtual void SetBuckets() = 0;
    virtual bool HasMaximum() const { return false; }
    // The period key of an item for the maximum: its month or its unadjusted week.
    virtual int PeriodOf(const TFrequencyItem& item) const { return item.Month; }

    int m_firstYear = -1, m_firstMonth = -1, m_firstDay = -1;
    int m_lastYear = -1, m_lastMonth = -1, m_lastDay = -1;
    int m_firstBucket = 0, m_lastBucket = -1;
    int m_maxYear = -1, m_maxPeriod = -1, m_maxCount = 0;

private:
    void setRange(const QList<TFrequencyItem>& items);
    static void checkOrder(const QList<TFrequencyItem>& items);
    void findMaximum(const QList<TFrequencyItem>& items);

    bool m_separateYears = false;
    int m_columns = 1;
    std::vector<double> m_values; // (bucket - first) * columns + column
    std::vector<QList<QPointF>> m_series;
};
