// The yearly summary of every kind over the whole year on generated diaries of 10,000 and 100,000
// sessions, printed beside its floor: each kind's dates and summed column read in date order with
// nothing built from them; the summary again in each unit. Then, for a result list of every
// session, the frequency in every grouping (totals and averages, over all years and per year) and
// the calendar's twelve months filled with the sessions of the last ten years, each printed beside
// the search floor of the same run (the rows a search of every session reads, with nothing built
// from them), as both start from a result list that search made.
//
//   bench_summary [FOLDER [N...]]
//
// Diaries are kept in FOLDER (default /tmp/kvistra-bench) as bench-N.gdb, shared with the other
// benchmarks.

#include "ActFactory.h"
#include "ActivityName.h"
#include "BenchHome.h"
#include "SessionFloor.h"
#include "Frequencies.h"
#include "OrvelCalendar.h"
#include "Summaries.h"
#include "VitrakApp.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

namespace
{
QTextStream out(stdout);

// The statement each kind sums by under the default units (distance, hours), without the summary.
QString FloorStatement(const QString& code, const QString& table)
{
    const TActivityClass cls = ActivityClassOfCode(code);
    const TActivityFamily family = cls && cls->Create ? cls->Create()->Family() : TActivityFamily::Simple;
    QString column;
    switch (family) {
    case TActivityFamily::TimeDistance:
    case TActivityFamily::Distance:
        column = QStringLiteral("Distance");
        break;
    case TActivityFamily::Time:
    case TActivityFamily::Game:
        column = QStringLiteral("Duration");
        break;
    default:
        return QStringLiteral("select SessionDate from TrainingSession where SessionActivity = '%1' order by SessionDate")
            .arg(code);
    }
    return QStringLiteral("select SessionDate, %1 from TrainingSession, %2 where SessionNr = %3 and %1 is not null "
                          "order by SessionDate")
        .arg(column, table, KeyOfTable(table));
}

// One timed line: what was timed, its milliseconds and their ratio to the floor named.
void Timing(const QString& what, double ms, double floor, const QString& floorName)
{
    out << QStringLiteral("%1: %2 ms; %3 x %4\n").arg(what).arg(ms, 0, 'f', 1).arg(ms / floor, 0, 'f', 3).arg(floorName);
}

void RunSize(const QString& folder, int n)
{
    const QString source = BenchDiary(folder, n, out);
    QTemporaryDir home;
    PrepareProgramHome(home.path(), source);
    TVitrakApp* app = CreateVitrakApp();
    app->OpenDiary();
    TSummaries summaries;
    summaries.SetDatabase(app->Database());
    summaries.SetNames(app->ActivityNames());
    summaries.SetFactory(&TActivityFactory::GetFactory());
    QStringList codes;
    app->GetActivityCodes(&codes);
    summaries.SetSelectedKinds(&codes);
    TVitrakSettingsRec settings = app->GetSettings();
    settings.SummaryTDT = 0;
    settings.SummaryTime = 0;
    settings.SummaryGame = 0;
    settings.SummaryDist = 0;

    const double floor = Best(3, [&] {
        for (const auto& kind : GeneratedKinds())
            Drain(*app->Database(), FloorStatement(kind.first, kind.second));
    });
    QStringList totals;
    TSummaryResults results;
    const double summary =
        Best(3, [&] { summaries.Compute(1, 1, settings, &totals, &results, 31, 12); });
    int years = 0;
    for (const QList<TSummary>* list : std::as_const(results))
        years += int(list->size());
    out << QStringLiteral("floor (dates and summed column of every kind): %1 ms\n").arg(floor, 0, 'f', 1);
    Timing(QStringLiteral("summary of %1 kinds, %2 kind-years").arg(results.size()).arg(years), summary, floor,
           QStringLiteral("floor"));
    out.flush();

    // The summary in each unit: distance, hours, minutes, sessions (kinds with fewer units take
    // their last one).
    static const char* const unitNames[] = {"distance", "hours", "minutes", "sessions"};
    for (int unit = 0; unit < 4; ++unit) {
        TVitrakSettingsRec units = settings;
        units.SummaryTDT = quint8(unit);
        units.SummaryTime = quint8(std::min(unit == 0 ? 0 : unit - 1, 2));
        units.SummaryGame = units.SummaryTime;
        units.SummaryDist = quint8(std::min(unit, 1));
        const double ms = Best(3, [&] { summaries.Compute(1, 1, units, &totals, &results, 31, 12); });
        Timing(QStringLiteral("summary in %1").arg(QLatin1String(unitNames[unit])), ms, floor, QStringLiteral("floor"));
    }
    out.flush();

    qint64 searchRows = 0;
    const double searchFloor = Best(3, [&] {
        searchRows = 0;
        for (const auto& [code, table] : GeneratedKinds())
            searchRows += FloorOfKind(*app->Database(), code, table, HasLaps(code), QString());
    });
    out << QStringLiteral("search floor (every session, %1 rows): %2 ms\n").arg(searchRows).arg(searchFloor, 0, 'f', 1);
    // The result list's dates, as the windows are handed them.
    QStringList dates;
    {
        TQuery q(app->Database());
        q.SQL() << QStringLiteral("select SessionDate from TrainingSession order by SessionDate");
        for (q.Open(); !q.Eof(); q.Next())
            dates << q.Fields(0).toDate().toString(Qt::ISODate);
    }
    QList<TFrequencyItem> items;
    const double read = Best(3, [&] { items = TFrequency::ItemsOfDates(dates); });
    const QString searchFloorName = QStringLiteral("search floor");
    Timing(QStringLiteral("frequency, %1 dates read").arg(items.size()), read, searchFloor, searchFloorName);
    double slowest = 0;
    for (int kind = 0; kind < TFrequency::KindCount; ++kind) {
        const std::unique_ptr<TFrequency> frequency = TFrequency::CreateForKind(kind);
        for (const bool separateYears : {false, true}) {
            if (separateYears && kind == TFrequency::fkYear)
                continue;
            for (const bool sum : {true, false}) {
                const double ms = Best(3, [&] { frequency->Calculate(items, separateYears, sum); });
                slowest = std::max(slowest, ms);
                out << QStringLiteral("frequency by %1%2, %3: %4 ms\n")
                           .arg(frequency->KindName(),
                                separateYears ? QStringLiteral(" per year") : QString(),
                                sum ? QStringLiteral("totals") : QStringLiteral("averages"))
                           .arg(ms, 0, 'f', 1);
            }
        }
    }
    Timing(QStringLiteral("frequency, slowest grouping"), slowest, searchFloor, searchFloorName);

    const QString lastDate = dates.isEmpty() ? QString() : dates.last();
    const QString tenYearsBack = QStringLiteral("%1-01-01").arg(QDate::fromString(lastDate, Qt::ISODate).year() - 9);
    QStringList tenYears;
    for (const QString& date : std::as_const(dates))
        if (date >= tenYearsBack)
            tenYears << date;
    std::vector<std::unique_ptr<TOrvelCalendar>> blocks;
    for (int m = 1; m <= 12; ++m) {
        blocks.push_back(std::make_unique<TOrvelCalendar>());
        blocks.back()->SetMonth(m);
    }
    const double calendar = Best(3, [&] {
        const QList<QDate> read = TOrvelCalendar::ReadDates(tenYears);
        for (const auto& block : blocks)
            block->SetDates(read);
    });
    Timing(QStringLiteral("calendar, twelve months of %1 dates from %2").arg(tenYears.size()).arg(tenYearsBack),
           calendar, searchFloor, searchFloorName);
    out.flush();
    blocks.clear();
    app->CloseDiary();
    DestroyVitrakApp();
}
} // namespace

int main(int argc, char* argv[])
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv); // the calendar's months are widgets
    return RunSizes(application.arguments(), QStringLiteral("/tmp/kvistra-bench"), out, RunSize);
}
