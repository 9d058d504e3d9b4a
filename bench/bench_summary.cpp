// The yearly summary of every kind over the whole year on generated diaries of 10,000 and 100,000
// sessions, printed beside its floor: each kind's dates and summed column read in date order with
// nothing built from them.
//
//   bench_summary [FOLDER [N...]]
//
// Diaries are kept in FOLDER (default /tmp/kvistra-bench) as bench-N.gdb, shared with the other
// benchmarks.

#include "ActFactory.h"
#include "ActivityName.h"
#include "BenchHome.h"
#include "SessionFloor.h"
#include "Summaries.h"
#include "VitrakApp.h"

#include <QCoreApplication>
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
    out << QStringLiteral("summary of %1 kinds, %2 kind-years: %3 ms; %4 x floor\n")
               .arg(results.size())
               .arg(years)
               .arg(summary, 0, 'f', 1)
               .arg(summary / floor, 0, 'f', 2);
    out.flush();
    app->CloseDiary();
    DestroyVitrakApp();
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    return RunSizes(application.arguments(), QStringLiteral("/tmp/kvistra-bench"), out, RunSize);
}
