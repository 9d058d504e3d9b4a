// The chart data of the listed sessions: cells read once into numbers by their column's type, the
// gaps filled along the dates, the points of every fixed report, and loads that fail or find
// nothing.

#include "ActivityColumns.h"
#include "ActivityRowTexts.h"
#include "Classhie.h"
#include "ClasshieOther.h"
#include "ClasshieTimeDist.h"
#include "Graphs.h"
#include "GridActivityColumns.h"
#include "Reports.h"

#include <QDate>
#include <QTest>
#include <cmath>
#include <map>
#include <memory>

namespace
{
using TCells = std::map<int, QString>;

// A row of the all-columns list with the given cells filled.
QStringList row(const TCells& cells)
{
    // Starts with ActivityColumnCount empty texts, so a cell's index is its column id and every
    // cell not given stays blank.
    QStringList texts(ActivityColumnCount);
    for (const auto& [id, text] : cells)
        texts[id] = text;
    return texts;
}

// Every column id in order, matching the layout that row builds.
QList<int> allIds()
{
    QList<int> ids;
    for (int id = 0; id < ActivityColumnCount; ++id)
        ids << id;
    return ids;
}

// A date as its Julian day number, the form ReadCell gives for a date cell.
double day(const char* date)
{
    return double(QDate::fromString(QString::fromLatin1(date), Qt::ISODate).toJulianDay());
}

// A date as UTC midnight in milliseconds since the epoch, the form ChartValue gives a date for the
// chart axis.
double msecs(const char* date)
{
    return double(
        QDate::fromString(QString::fromLatin1(date), Qt::ISODate).startOfDay(Qt::UTC).toMSecsSinceEpoch());
}

// Two blanks (NaN) count as equal; other values must agree within 1e-6.
bool same(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || std::abs(a - b) < 1e-6;
}
} // namespace

class TstGraphs : public QObject
{
    Q_OBJECT

    TActivityColumns m_columns;
    // The grid columns and the graphs share m_columns, which initTestCase wires up once for all
    // the tests.
    TGridActivityColumns m_grid;
    TGraphs m_graphs;

    // Each call replaces what m_graphs held before, as emptyResult and failedLoad rely on.
    void load(const QList<TCells>& rows)
    {
        QList<QStringList> texts;
        for (const TCells& cells : rows)
            texts << row(cells);
        const TGraphTextTable table(allIds(), texts);
        m_graphs.Load(&table);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The grid is given the shared columns and builds its columns before the graphs are
        // pointed at the same list.
        m_grid.SetColumns(&m_columns);
        m_grid.BuildColumns();
        m_graphs.SetColumns(&m_columns);
    }

    void readCell_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("value");
        // A blank cell reads as valid and gives NaN, which is how the other tests tell a missing
        // value from a zero.
        const double blank = std::nan("");
        QTest::newRow("distance") << int(ctDistance) << "10.25" << true << 10.25;
        QTest::newRow("count with blanks around") << int(ctCount) << " 142 " << true << 142.0;
        QTest::newRow("negative temperature") << int(ctTemperature) << "-4.5" << true << -4.5;
        QTest::newRow("blank number") << int(ctWeight) << "" << true << blank;
        QTest::newRow("spaces only") << int(ctSpeed) << "   " << true << blank;
        QTest::newRow("letters in a number") << int(ctDistance) << "10 km" << false << 0.0;
        QTest::newRow("exponent") << int(ctCount) << "1e3" << false << 0.0;
        QTest::newRow("decimal comma") << int(ctWeight) << "72,5" << false << 0.0;
        QTest::newRow("not a number") << int(ctCount) << "nan" << false << 0.0;
        // Times are minutes and seconds: 75.30 is 75 × 60 + 30 = 4530 s, 5.07 is 307 s, and
        // 1500.00 is 90000 s with no day limit.
        QTest::newRow("duration") << int(ctDuration) << "75.30" << true << 4530.0;
        QTest::newRow("km time") << int(ctKmTime) << "5.07" << true << 307.0;
        QTest::newRow("duration of 25 hours") << int(ctDuration) << "1500.00" << true << 90000.0;
        // Seconds must stay below 60, so .70 is refused.
        QTest::newRow("seconds past 59") << int(ctDuration) << "45.70" << false << 0.0;
        QTest::newRow("negative time") << int(ctKmTime) << "-5.00" << false << 0.0;
        QTest::newRow("blank time") << int(ctDuration) << "" << true << blank;
        // A date must be a real ISO day and reads as its Julian day number.
        QTest::newRow("date") << int(ctDate) << "2024-02-29" << true << day("2024-02-29");
        QTest::newRow("no such day") << int(ctDate) << "2023-02-29" << false << 0.0;
        QTest::newRow("date in another order") << int(ctDate) << "29.02.2024" << false << 0.0;
        QTest::newRow("blank date") << int(ctDate) << "" << true << blank;
        QTest::newRow("text column") << int(ctText) << "Löpning" << false << 0.0;
    }
    void readCell()
    {
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(double, value);
        // The output starts as an odd value, so a valid read must really write it.
        double read = -12345;
        QCOMPARE(TGraphs::ReadCell(type, text, read), valid);
        if (valid)
            QVERIFY2(same(read, value), qPrintable(QString::number(read)));
    }

    void chartValue_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("stored");
        QTest::addColumn<double>("chart");
        // Seconds become hours: 4530 / 3600 ≈ 1.26, and 90000 s is 25 hours, not wrapped to 1.
        QTest::newRow("duration in hours") << int(ctDuration) << 4530.0 << 4530.0 / 3600;
        QTest::newRow("25 hours are not wrapped") << int(ctDuration) << 90000.0 << 25.0;
        QTest::newRow("km time of 30 hours") << int(ctKmTime) << 108000.0 << 30.0;
        // A date's Julian day becomes UTC milliseconds for the time axis.
        QTest::newRow("date") << int(ctDate) << day("2024-01-02") << msecs("2024-01-02");
        QTest::newRow("number") << int(ctWeight) << 72.5 << 72.5;
    }
    void chartValue()
    {
        QFETCH(int, type);
        QFETCH(double, stored);
        QFETCH(double, chart);
        QVERIFY(same(TGraphs::ChartValue(type, stored), chart));
    }

    // A text column has no chart value, so asking for one throws.
    void chartValueOfText() { QVERIFY_THROWS_EXCEPTION(EGraphs, TGraphs::ChartValue(ctText, 1)); }

    // Column, dates and cells of one column in list order; the interpolated view in date order.
    void interpolation_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QStringList>("dates");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QList<double>>("expected");
        const double blank = std::nan("");
        // 10 to 16 over three steps adds 2 a day.
        QTest::newRow("two distances between")
            << int(ciDistance) << QStringList{"2024-01-01", "2024-01-02", "2024-01-03", "2024-01-04"}
            << QStringList{"10", "", "", "16"} << QList<double>{10, 12, 14, 16};
        QTest::newRow("duration half way")
            << int(ciDuration) << QStringList{"2024-01-01", "2024-01-02", "2024-01-03"}
            << QStringList{"30.00", "", "31.00"} << QList<double>{1800, 1830, 1860};
        // The view is sorted by date: 70 on 01-01 and 80 on 01-05 give 75 for 01-03.
        QTest::newRow("dates out of order are sorted")
            << int(ciWeight) << QStringList{"2024-01-05", "2024-01-01", "2024-01-03"}
            << QStringList{"80", "70", ""} << QList<double>{70, 75, 80};
        // A blank on the same date as a value takes the earlier value, since no time lies between
        // them.
        QTest::newRow("same date keeps the earlier value")
            << int(ciCalorie) << QStringList{"2024-03-01", "2024-03-01", "2024-03-01"}
            << QStringList{"400", "", "600"} << QList<double>{400, 400, 600};
        // Only gaps between two values are filled; blanks before the first value and after the
        // last stay NaN.
        QTest::newRow("leading and trailing gaps stay blank")
            << int(ciSpeed) << QStringList{"2024-01-01", "2024-01-02", "2024-01-03", "2024-01-04", "2024-01-05"}
            << QStringList{"", "10", "", "12", ""} << QList<double>{blank, 10, 11, 12, blank};
        // Filled numbers are rounded to hundredths: 10 + 1/3 gives 10.33.
        QTest::newRow("hundredths of a number")
            << int(ciDistance) << QStringList{"2024-01-01", "2024-01-02", "2024-01-03", "2024-01-04"}
            << QStringList{"10", "", "", "11"} << QList<double>{10, 10.33, 10.67, 11};
        // Filled times are rounded to tenths of a second: 300 + 1/3 gives 300.3.
        QTest::newRow("tenths of a second")
            << int(ciKmTime) << QStringList{"2024-01-01", "2024-01-02", "2024-01-03", "2024-01-04"}
            << QStringList{"5.00", "", "", "5.01"} << QList<double>{300, 300.3, 300.7, 301};
        // 1440.00 is 86400 s and 1500.00 is 90000 s, and the midpoint 88200 is not wrapped at a
        // day.
        QTest::newRow("a gap past 24 hours")
            << int(ciDuration) << QStringList{"2024-01-01", "2024-01-02", "2024-01-03"}
            << QStringList{"1440.00", "", "1500.00"} << QList<double>{86400, 88200, 90000};
    }
    void interpolation()
    {
        QFETCH(int, column);
        QFETCH(QStringList, dates);
        QFETCH(QStringList, cells);
        QFETCH(QList<double>, expected);
        QList<TCells> rows;
        for (int i = 0; i < dates.size(); ++i)
            rows << TCells{{ciDate, dates[i]}, {column, cells[i]}};
        load(rows);
        // Every dated row stays a row of the view; none is dropped or merged.
        QCOMPARE(m_graphs.RowCount(), int(expected.size()));
        for (int r = 0; r < expected.size(); ++r)
            QVERIFY2(same(m_graphs.Value(true, column, r), expected[r]),
                     qPrintable(QStringLiteral("row %1: %2").arg(r).arg(m_graphs.Value(true, column, r))));
        // The plain view keeps the list order and its blanks.
        for (int r = 0; r < cells.size(); ++r) {
            double v = 0;
            // Each plain value must equal the cell read by its column's type, blanks included.
            QVERIFY(TGraphs::ReadCell(m_columns.GetByIndex(column).ColType, cells[r], v));
            QVERIFY(same(m_graphs.Value(false, column, r), v));
        }
    }

    void chartableColumns()
    {
        // Two sessions. Calories appear on only one, and the texts and the comment are not
        // numbers.
        load({TCells{{ciDate, "2024-01-01"}, {ciActivity, "Löpning"}, {ciPlace, "Hemma"}, {ciDistance, "10"},
                     {ciScore, "30"}, {ciCalorie, "500"}, {ciComment, "lätt"}},
              TCells{{ciDate, "2024-01-02"}, {ciActivity, "Löpning"}, {ciPlace, "Skogen"}, {ciDistance, "12"},
                     {ciScore, "32"}, {ciComment, "tungt"}}});
        QStringList titles;
        QStringList units;
        m_graphs.GetChartTitles(&titles);
        m_graphs.GetChartUnits(&units);
        // Texts never; one calorie value is not enough; the score has no unit.
        QCOMPARE(titles, (QStringList{"Datum", "Distans (km)", "Poäng"}));
        QCOMPARE(units, (QStringList{"Datum", "km"}));
        QCOMPARE(m_graphs.ChartColumns(), (QList<int>{ciDate, ciDistance, ciScore}));
        // The titles and units need a list to fill, so a null pointer throws.
        QVERIFY_THROWS_EXCEPTION(EGraphs, m_graphs.GetChartTitles(nullptr));
        QVERIFY_THROWS_EXCEPTION(EGraphs, m_graphs.GetChartUnits(nullptr));
    }

    // Each fixed report's series on four sessions: a run with laps, a bike ride without, a weigh-in
    // and a workout with pulse; the points each series gets from the plain view, and its first.
    void fixedReports_data()
    {
        QTest::addColumn<int>("report");
        QTest::addColumn<QList<int>>("pointCounts");
        QTest::addColumn<QPointF>("firstPoint");
        QTest::newRow("weight / date") << 0 << QList<int>{2} << QPointF(msecs("2024-05-01"), 80.5);
        QTest::newRow("distance / date") << 1 << QList<int>{2} << QPointF(msecs("2024-05-01"), 10);
        QTest::newRow("time / date") << 2 << QList<int>{3} << QPointF(msecs("2024-05-01"), 0.75);
        QTest::newRow("times / date") << 3 << QList<int>{3, 1, 1, 0, 0} << QPointF(msecs("2024-05-01"), 0.75);
        QTest::newRow("calories / date") << 4 << QList<int>{3} << QPointF(msecs("2024-05-01"), 700);
        QTest::newRow("calories / distance") << 5 << QList<int>{2} << QPointF(10, 700);
        QTest::newRow("calories / time") << 6 << QList<int>{3} << QPointF(0.75, 700);
        QTest::newRow("pulse / date") << 7 << QList<int>{1, 2, 2} << QPointF(msecs("2024-05-04"), 48);
        QTest::newRow("km time / date") << 8 << QList<int>{2} << QPointF(msecs("2024-05-01"), 270 / 3600.0);
        QTest::newRow("speed / date") << 9 << QList<int>{2} << QPointF(msecs("2024-05-01"), 13.33);
        QTest::newRow("km time / distance") << 10 << QList<int>{2} << QPointF(10, 270 / 3600.0);
        QTest::newRow("speed / distance") << 11 << QList<int>{2} << QPointF(10, 13.33);
    }
    void fixedReports()
    {
        QFETCH(int, report);
        QFETCH(QList<int>, pointCounts);
        QFETCH(QPointF, firstPoint);
        // Session 1 has laps, weight, calories and max and average pulse. Session 2 has no laps,
        // session 3 has only weight and rest pulse, and session 4 has time, calories and pulse but
        // no distance.
        load({TCells{{ciDate, "2024-05-01"}, {ciDistance, "10"}, {ciDuration, "45.00"}, {ciKmTime, "4.30"},
                     {ciSpeed, "13.33"}, {ciLapTime1, "22.00"}, {ciLapTime1 + 1, "45.00"}, {ciWeight, "80.5"},
                     {ciCalorie, "700"}, {ciMaxPulse, "190"}, {ciAveragePulse, "150"}},
              TCells{{ciDate, "2024-05-03"}, {ciDistance, "40"}, {ciDuration, "90.00"}, {ciKmTime, "2.15"},
                     {ciSpeed, "26.67"}, {ciCalorie, "900"}},
              TCells{{ciDate, "2024-05-04"}, {ciWeight, "80.1"}, {ciRestPulse, "48"}},
              TCells{{ciDate, "2024-05-05"}, {ciDuration, "60.00"}, {ciCalorie, "400"}, {ciMaxPulse, "170"},
                     {ciAveragePulse, "120"}}});
        const TReports reports;
        const TReport r = reports.GetReport(report);
        // The number of Y series must match the number of point counts the row lists.
        QCOMPARE(reports.YCount(report), int(pointCounts.size()));
        for (int i = 0; i < reports.YCount(report); ++i) {
            // Points are taken from the plain view, one Y column at a time, against the report's X
            // column.
            const QList<QPointF> points = m_graphs.Points(false, r.XColumn, r.YColumns[size_t(i)]);
            QCOMPARE(int(points.size()), pointCounts[i]);
            if (i == 0) {
                QVERIFY(same(points.first().x(), firstPoint.x()));
                QVERIFY2(same(points.first().y(), firstPoint.y()), qPrintable(QString::number(points.first().y())));
            }
        }
    }

    void reportTable()
    {
        const TReports reports;
        // There are twelve fixed reports, indexed 0 to 11; index 12 raises the message checked
        // below.
        QCOMPARE(reports.Count(), 12);
        QCOMPARE(reports.GetReport(0).Title, QStringLiteral("Vikt (kg) / Datum"));
        QCOMPARE(reports.GetReport(11).Title, QStringLiteral("Hastighet (km/tim) / Distans"));
        // The Y columns of one report share their unit.
        TActivityColumns& columns = m_columns;
        for (int i = 0; i < reports.Count(); ++i) {
            const TReport r = reports.GetReport(i);
            for (int y = 1; y < reports.YCount(i); ++y)
                QCOMPARE(columns.GetByIndex(r.YColumns[size_t(y)]).UnitText,
                         columns.GetByIndex(r.YColumns[0]).UnitText);
        }
        try {
            reports.GetReport(12);
            QFAIL("an index past the reports was taken");
        } catch (const EReport& e) {
            QCOMPARE(e.Message(), QStringLiteral("Reports 02: Ogiltigt index: 12"));
        }
        // A separate object is cleared, so the report table used above is left as it was.
        TReports changing;
        QVERIFY_THROWS_EXCEPTION(EReport, changing.ClearReport(-1));
        QVERIFY_THROWS_EXCEPTION(EReport, changing.YCount(12));
        changing.ClearReport(3);
        // A cleared report has no Y columns and an X column of -1.
        QCOMPARE(changing.YCount(3), 0);
        QCOMPARE(changing.GetReport(3).XColumn, -1);
    }

    // The all-columns list of an empty result holds one row without a date.
    void emptyResult()
    {
        load({TCells{{ciDate, "2024-01-01"}, {ciDistance, "5"}}, TCells{{ciDate, "2024-01-02"}, {ciDistance, "6"}}});
        // One row with no cells stands for an empty result and must leave no rows at all.
        load({TCells{}});
        QCOMPARE(m_graphs.RowCount(), 0);
        // The titles start non-empty, so the check proves GetChartTitles clears the list.
        QStringList titles{"old"};
        m_graphs.GetChartTitles(&titles);
        QVERIFY(titles.isEmpty());
        QVERIFY(m_graphs.Points(true, ciDate, ciDistance).isEmpty());
    }

    // A damaged cell fails the load and leaves the data of the last good one whole.
    void failedLoad()
    {
        load({TCells{{ciDate, "2024-01-01"}, {ciDistance, "5"}, {ciWeight, "70"}},
              TCells{{ciDate, "2024-01-03"}, {ciDistance, "7"}, {ciWeight, "72"}}});
        try {
            // The third row's distance is not a number, so the load fails only after two good rows
            // have been read.
            load({TCells{{ciDate, "2024-02-01"}, {ciDistance, "9"}, {ciCalorie, "300"}},
                  TCells{{ciDate, "2024-02-02"}, {ciDistance, "9"}, {ciCalorie, "310"}},
                  TCells{{ciDate, "2024-02-03"}, {ciDistance, "tio"}}});
            QFAIL("a damaged distance was read");
        } catch (const EGraphs& e) {
            QCOMPARE(e.Message(), QStringLiteral("Graphs 05"));
        }
        // The two rows, titles and points are those of the earlier load; the calorie column of the
        // failed load never appears.
        QCOMPARE(m_graphs.RowCount(), 2);
        QStringList titles;
        m_graphs.GetChartTitles(&titles);
        QCOMPARE(titles, (QStringList{"Datum", "Distans (km)", "Vikt (kg)"}));
        const QList<QPointF> points = m_graphs.Points(false, ciDate, ciDistance);
        QCOMPARE(points.size(), 2);
        QCOMPARE(points.last(), QPointF(msecs("2024-01-03"), 7));
        QVERIFY(m_graphs.Points(false, ciDate, ciCalorie).isEmpty());
    }

    void loadWithoutTableOrColumns()
    {
        // Load refuses a null table and also refuses graphs that have no columns set.
        QVERIFY_THROWS_EXCEPTION(EGraphs, m_graphs.Load(nullptr));
        TGraphs bare;
        const TGraphTextTable table(allIds(), {});
        QVERIFY_THROWS_EXCEPTION(EGraphs, bare.Load(&table));
    }

    // The sessions of a result are read from their stored values, not from their row texts;
    // each chartable value must read as the cell the result list shows.
    void sessionValuesAsTheirCells_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("values");
        // kind 0 running: date, weight, duration, distance, lap times, lap distances
        QTest::newRow("running with laps")
            << 0 << QStringList{"2024-03-01", "71.5", "75.30", "12.5", "20.05|41.10|62.00", "4|8|10.4"};
        QTest::newRow("running, km time past a day")
            << 0 << QStringList{"2024-03-02", "", "3000.00", "0.01", "", ""};
        QTest::newRow("speed at a rounding half") << 0 << QStringList{"2024-03-03", "", "48.00", "10.05", "", ""};
        QTest::newRow("running without a distance") << 0 << QStringList{"2024-03-04", "70", "30.00", "", "", ""};
        // kind 1 tennis: date, weight, duration
        QTest::newRow("tennis") << 1 << QStringList{"2024-03-05", "72.25", "95.45"};
        // kind 2 workout: date, weights of the first rows
        QTest::newRow("workout") << 2 << QStringList{"2024-03-06", "40", "", "62.5"};
        // kind 3 body measure: date, condition value
        QTest::newRow("body measure") << 3 << QStringList{"2024-03-07", "48.5"};
        QTest::newRow("trekking") << 4 << QStringList{"2024-03-08", "18.3"};
    }
    void sessionValuesAsTheirCells()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, values);
        // Each kind is filled through its own setters, so the typed values come from the session,
        // not from texts.
        std::unique_ptr<TActivity> session;
        switch (kind) {
        case 0: {
            auto running = std::make_unique<TRunning>();
            running->SetDuration(values[2]);
            running->SetDistance(values[3]);
            const QStringList times = values[4].isEmpty() ? QStringList() : values[4].split('|');
            const QStringList distances = values[5].isEmpty() ? QStringList() : values[5].split('|');
            running->SetLaps(&times, &distances);
            session = std::move(running);
            break;
        }
        case 1: {
            auto tennis = std::make_unique<TTennis>();
            tennis->SetDuration(values[2]);
            session = std::move(tennis);
            break;
        }
        case 2: {
            auto workout = std::make_unique<TWorkout>();
            TWorkoutRows rows;
            for (int i = 1; i < values.size(); ++i)
                rows[size_t(i - 1)].Weight = values[i].isEmpty() ? QStringLiteral("-1") : values[i];
            workout->SetRows(rows);
            session = std::move(workout);
            break;
        }
        case 3: {
            auto measure = std::make_unique<TCardioMeasure>();
            measure->SetMeasure(values[1]);
            session = std::move(measure);
            break;
        }
        default: {
            auto trekking = std::make_unique<TTrekking>();
            trekking->SetDistance(values[1]);
            session = std::move(trekking);
            break;
        }
        }
        // Only running and tennis take the weight through SetMain.
        session->SetMain(values[0], QString(), QString(), kind == 0 || kind == 1 ? values[1] : QString());
        session->SetSessionNr(7);

        TActivityRowTexts texts;
        texts.Prepare(nullptr, nullptr);
        // A one-session table, session number 7, whose values are read from the session object.
        const TSessionTable sessions({7}, [&](int) -> const TActivity* { return session.get(); }, {}, &texts);
        // A text table built from the row texts of the same session, as the result list shows
        // them.
        const TGraphTextTable cells(allIds(), {texts.Texts(*session)});
        std::vector<int> ids;
        std::vector<int> types;
        // Only the non-text columns are compared, because text columns have no number to read.
        for (const TActivityColumn& c : m_columns.Columns())
            if (c.ColType != ctText) {
                ids.push_back(c.ColumnId);
                types.push_back(c.ColType);
            }
        // Both outputs start as -1, so every column must be written by Values.
        std::vector<double> typed(ids.size(), -1);
        std::vector<double> read(ids.size(), -1);
        QVERIFY(sessions.Values(0, ids.data(), types.data(), int(ids.size()), typed.data()));
        QVERIFY(cells.Values(0, ids.data(), types.data(), int(ids.size()), read.data()));
        int given = 0;
        for (size_t k = 0; k < ids.size(); ++k) {
            // Exactly equal: the typed reading may not round differently from the text.
            const bool equal = (std::isnan(typed[k]) && std::isnan(read[k])) || typed[k] == read[k];
            QVERIFY2(equal, qPrintable(QStringLiteral("column %1: %2, the cell reads %3")
                                           .arg(ids[k])
                                           .arg(typed[k], 0, 'g', 17)
                                           .arg(read[k], 0, 'g', 17)));
            given += std::isnan(read[k]) ? 0 : 1;
        }
        // At least two columns must give a value, so a row that is blank everywhere cannot pass.
        QVERIFY(given >= 2);
    }

    // A km time over a tiny distance is charted in total hours, past a day.
    void longTimes()
    {
        // 1500.00 is 90000 s, which is 25 hours; the duration 3000.00 is 180000 s, which is 50
        // hours.
        load({TCells{{ciDate, "2024-01-01"}, {ciKmTime, "1500.00"}, {ciDuration, "3000.00"}},
              TCells{{ciDate, "2024-01-02"}, {ciKmTime, "5.00"}, {ciDuration, "45.00"}}});
        const QList<QPointF> km = m_graphs.Points(false, ciDate, ciKmTime);
        QCOMPARE(km.size(), 2);
        QCOMPARE(km.first().y(), 25.0);
        // With the duration as X, the first point is (50, 25) in hours on both axes.
        const QList<QPointF> calories = m_graphs.Points(false, ciDuration, ciKmTime);
        QCOMPARE(calories.first(), QPointF(50.0, 25.0));
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TstGraphs)
#include "tst_graphs.moc"
