// The generated diary (10,000 and 100,000 sessions) backed up into one file and restored from it,
// printed beside the floor: every row of every table of the diary read forward-only with nothing
// built from them, which is what the engine's backup must read at least.
//
//   bench_backup [FOLDER [N...]]
//
// Diaries are kept in FOLDER (default /tmp/kvistra-bench) as bench-N.gdb, shared with the other
// benchmarks; the run works on a copy.

#include "BenchHome.h"
#include "SessionFloor.h"
#include "VitrakApp.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <ctime>

namespace
{
QTextStream out(stdout);

qint64 Floor(TDatabase& db)
{
    qint64 rows = 0;
    for (const QString& table : DiaryTables(&db))
        rows += Drain(db, QStringLiteral("select * from \"%1\"").arg(table));
    return rows;
}

void RunSize(const QString& folder, int n)
{
    const QString source = BenchDiary(folder, n, out);
    QTemporaryDir home;
    PrepareProgramHome(home.path(), source);
    // The automatic backup before the restore goes into the run's own home.
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
    TVitrakApp* app = CreateVitrakApp();
    app->OpenDiary();
    qint64 floorRows = 0;
    const double floor = Best(2, [&] { floorRows = Floor(*app->Database()); });
    out << QStringLiteral("floor (%1 rows, every table read whole): %2 ms; diary %3 MB\n")
               .arg(floorRows)
               .arg(floor, 0, 'f', 1)
               .arg(QFileInfo(app->UserFullPath()).size() / 1048576.0, 0, 'f', 1);
    const QString file = home.filePath(QStringLiteral("dagbok.kvbak"));
    const auto report = [&](const QString& name, double ms, double cpu) {
        out << QStringLiteral("%1: %2 ms (processor %3 ms); %4 x floor; peak memory %5 MB\n")
                   .arg(name)
                   .arg(ms, 0, 'f', 0)
                   .arg(cpu, 0, 'f', 0)
                   .arg(ms / floor, 0, 'f', 2)
                   .arg(PeakMb(), 0, 'f', 0);
        out.flush();
    };
    // The engine's work runs inside this process, so the processor time counts it too.
    std::clock_t cpuStart = std::clock();
    double ms = Timed([&] { app->BackupDiary(file); });
    report(QStringLiteral("backup (%1 MB file)").arg(QFileInfo(file).size() / 1048576.0, 0, 'f', 1), ms,
           double(std::clock() - cpuStart) * 1000.0 / CLOCKS_PER_SEC);
    cpuStart = std::clock();
    qint64 sessions = 0;
    ms = Timed([&] { sessions = app->RestoreDiary(file); });
    report(QStringLiteral("restore of %1 sessions (with the automatic backup before it)").arg(sessions), ms,
           double(std::clock() - cpuStart) * 1000.0 / CLOCKS_PER_SEC);
    DestroyVitrakApp();
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    return RunSizes(application.arguments(), QStringLiteral("/tmp/kvistra-bench"), out, RunSize);
}
