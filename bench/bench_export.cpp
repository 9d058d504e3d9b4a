// The whole generated diary listed (10,000 and 100,000 sessions) and exported as delimited text and
// as HTML, printed beside the floor: the stored rows and columns the export needs beyond what the
// search listed (comments, kind-table details, zone values, golf holes, laps) read forward-only
// with nothing built from them.
//
//   bench_export [FOLDER [N...]]
//
// Diaries are kept in FOLDER (default /tmp/kvistra-bench) as bench-N.gdb, shared with the other
// benchmarks; the run works on a copy.

#include "BenchHome.h"
#include "SessionFloor.h"
#include "VitrakApp.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <ctime>

namespace
{
QTextStream out(stdout);

// What the export reads after the search, as plain statements over the whole diary.
qint64 Floor(TDatabase& db)
{
    QStringList workout;
    for (int n = 1; n <= 15; ++n)
        workout << QStringLiteral("WoRep%1").arg(n);
    for (int k = 1; k <= 4; ++k)
        workout << QStringLiteral("WoXText%1, WoXEx%1, WoXRep%1").arg(k);
    qint64 rows = 0;
    rows += Drain(db, QStringLiteral("select SessionNr, SessionComment from TrainingSession"));
    for (const char* table : {"Tennis", "Skating", "Spinning", "Aerobics", "Dance", "Cardio", "Floorball", "Soccer",
                              "IceHockey", "Trekking", "Canoeing", "Running", "Biking", "Skiing", "Swimming", "Inlines"})
        rows += Drain(db, QStringLiteral("select Nr, Comment from %1").arg(QString::fromLatin1(table)));
    rows += Drain(db, QStringLiteral("select OtherNr, OtherComment from Other"));
    rows += Drain(db, QStringLiteral("select Nr, Neck, Shoulder, Calf, Thigh, Hip, Waist, Arm, Biceps, Chest, Comment "
                                     "from CardioMeasure"));
    rows += Drain(db, QStringLiteral("select GolfNr, GolfPutt, GolfBunker, GolfCR, GolfSlope, GolfCalculate, "
                                     "GolfComment from Golf"));
    rows += Drain(db, QStringLiteral("select GolfNr, GolfHoleNr, GolfHolePar, GolfHoleDistance, GolfHoleHCP, "
                                     "GolfHoleStroke, GolfHoleScore, GolfHolePutt from GolfHole"));
    rows += Drain(db, QStringLiteral("select WoNr, %1, WoComment from Workout").arg(workout.join(QStringLiteral(", "))));
    rows += Drain(db, QStringLiteral("select SessionNr, PulseId, PulseValue from TrainingSessionPulse "
                                     "order by SessionNr, PulseNr"));
    rows += Drain(db, QStringLiteral("select SessionNr, LapDistance, LapTime from TrainingSessionLaps "
                                     "order by SessionNr, LapNr"));
    return rows;
}

void RunSize(const QString& folder, int n)
{
    const QString source = BenchDiary(folder, n, out);
    QTemporaryDir home;
    PrepareProgramHome(home.path(), source);
    TVitrakApp* app = CreateVitrakApp();
    app->OpenDiary();
    QStringList kinds;
    app->GetActivityNames(&kinds);
    QList<int> found;
    const double search = Timed([&] { app->SearchActivities(kinds, TSearchParams(), found); });
    const double before = PeakMb();
    out << QStringLiteral("%1 sessions listed in %2 ms; peak memory %3 MB\n")
               .arg(found.size())
               .arg(search, 0, 'f', 0)
               .arg(before, 0, 'f', 0);
    qint64 floorRows = 0;
    const std::clock_t cpuStart = std::clock();
    const double floor = Best(2, [&] { floorRows = Floor(*app->Database()); });
    out << QStringLiteral("floor (%1 rows the export reads beyond the search): %2 ms (processor %3 ms a run)\n")
               .arg(floorRows)
               .arg(floor, 0, 'f', 1)
               .arg(double(std::clock() - cpuStart) * 500.0 / CLOCKS_PER_SEC, 0, 'f', 0);
    const QString title = QStringLiteral("Exporterat ifrån Kvistra 2.3.0");
    const auto run = [&](const QString& name, bool html) {
        const QString file = home.filePath(name);
        TVitrakApp::TExportChoice choice;
        choice.Html = html;
        int steps = 0;
        // The machine is shared: the processor time of the run beside its wall time.
        const std::clock_t cpuStart = std::clock();
        const double ms = Timed([&] { app->ExportActivities(title, file, choice, [&steps] { ++steps; }); });
        const double cpu = double(std::clock() - cpuStart) * 1000.0 / CLOCKS_PER_SEC;
        out << QStringLiteral("%1: %2 ms (processor %7 ms); %3 x floor; %4 MB written; %5 steps; peak memory %6 MB\n")
                   .arg(name)
                   .arg(ms, 0, 'f', 0)
                   .arg(ms / floor, 0, 'f', 2)
                   .arg(QFileInfo(file).size() / 1048576.0, 0, 'f', 1)
                   .arg(steps)
                   .arg(PeakMb(), 0, 'f', 0)
                   .arg(cpu, 0, 'f', 0);
        out.flush();
        QFile::remove(file);
    };
    // The first export also reads the laps of the listed sessions, which stay read for later ones.
    run(QStringLiteral("text (first, laps read)"), false);
    run(QStringLiteral("html"), true);
    run(QStringLiteral("text"), false);
    DestroyVitrakApp();
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    return RunSizes(application.arguments(), QStringLiteral("/tmp/kvistra-bench"), out, RunSize);
}
