/*
 * Builds a fixed table of twelve chart reports, each with a title, one X column and up to ten Y
 * columns, and hands out copies by index. The constructor first resets every slot, then fills them
 * through set. Every public accessor checks the index first and throws EReport for one outside the
 * table.
 */
#include "Reports.h"

#include "ActivityColumns.h"

namespace
{
void checkIndex(int index, int code)
{
    // Accepts 0 to ReportCount - 1. The code is padded to two digits, so code 1 reads "Reports
    // 01".
    if (index < 0 || index >= TReports::ReportCount)
        throw EReport(QStringLiteral("Reports %1: Ogiltigt index: %2").arg(code, 2, 10, QLatin1Char('0')).arg(index));
}
} // namespace

TReports::TReports()
{
    // Every slot is reset before filling, so any slot not filled by set stays a report with no X
    // column and every Y column at -1.
    for (int i = 0; i < ReportCount; ++i)
        ClearReport(i);
    set(0, "Vikt (kg) / Datum", ciDate, {ciWeight});
    set(1, "Distans (km) / Datum", ciDate, {ciDistance});
    set(2, "Tid (min) / Datum", ciDate, {ciDuration});
    set(3, "Tider (min) / Datum", ciDate, {ciDuration, ciLapTime1, ciLapTime1 + 1, ciLapTime1 + 2, ciLapTime1 + 3});
    set(4, "Förbränning (kcal) / Datum", ciDate, {ciCalorie});
    set(5, "Förbränning (kcal) / Distans", ciDistance, {ciCalorie});
    set(6, "Förbränning (kcal) / Tid", ciDuration, {ciCalorie});
    set(7, "Pulsmätning (puls) / Datum", ciDate, {ciRestPulse, ciMaxPulse, ciAveragePulse});
    set(8, "Kilometertid (min/km) / Datum", ciDate, {ciKmTime});
    set(9, "Hastighet (km/tim) / Datum", ciDate, {ciSpeed});
    set(10, "Kilometertid (min/km) / Distans", ciDistance, {ciKmTime});
    set(11, "Hastighet (km/tim) / Distans", ciDistance, {ciSpeed});
}

void TReports::set(int index, const char* title, int x, std::initializer_list<int> ys)
{
    // Y columns are written from position 0 in the given order. The later positions keep the -1
    // from the cleared report, which YCount relies on.
    TReport& r = m_reports[size_t(index)];
    r.Title = QString::fromUtf8(title);
    r.XColumn = x;
    size_t i = 0;
    for (int y : ys)
        r.YColumns[i++] = y;
}

void TReports::ClearReport(int index)
{
    checkIndex(index, 1);
    m_reports[size_t(index)] = TReport();
}

TReport TReports::GetReport(int index) const
{
    checkIndex(index, 2);
    return m_reports[size_t(index)];
}

int TReports::YCount(int index) const
{
    checkIndex(index, 2);
    int n = 0;
    // Counts up to the first -1. For example, report 7 holds three columns and then -1, which
    // gives 3.
    for (int y : m_reports[size_t(index)].YColumns) {
        if (y == -1)
            break;
        ++n;
    }
    return n;
}
