// The real program started on generated diaries of 10,000 and 100,000 sessions: launch to the
// main window shown, to the diary open (a usable window), and to the whole diary listed through
// the search page, with the program's peak memory. Each figure is printed beside the floor: a
// process of its own that opens the diary and reads the session rows (without the comment)
// forward-only, nothing built from them.
//
//   bench_start [FOLDER [N...]]
//
// Diaries are kept in FOLDER (default /tmp/kvistra-bench) as bench-N.gdb, made when missing with
// the same seed as the other benchmarks; each size has a home of its own there (start-N) with the
// program's settings and a copy of the diary, made at the first run and kept.

#include "Database.h"
#include "DefReg.h"
#include "DiaryFile.h"
#include "DiaryGenerator.h"
#include "RegistryKeys.h"
#include "RegistryStore.h"
#include "SessionFloor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>
#include <algorithm>
#include "ProcessStatus.h"

#include <ctime>

namespace
{
QTextStream out(stdout);
const int Runs = 3;

qint64 Now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

qint64 PeakKb()
{
    return ProcessStatusKb("VmHWM");
}

// The lines "name value" of a trace file.
QHash<QString, qint64> ReadTrace(const QString& file)
{
    QHash<QString, qint64> values;
    QFile in(file);
    if (in.open(QIODevice::ReadOnly | QIODevice::Text))
        for (const QByteArray& line : in.readAll().split('\n')) {
            const QList<QByteArray> parts = line.trimmed().split(' ');
            if (parts.size() == 2)
                values.insert(QString::fromLatin1(parts[0]), parts[1].toLongLong());
        }
    return values;
}

struct Home {
    QString root;
    QString path(const QString& below) const { return root + QLatin1Char('/') + below; }
    QString diaryFolder() const { return path(QStringLiteral("data/Dagbok/")); }
    QString diary() const { return diaryFolder() + QStringLiteral("Vitrak1.gdb"); }

    void prepare(QProcess& process) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), root);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_CONFIG_DIRS"), path(QStringLiteral("xdg")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("run")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("KVISTRA_START_TRACE"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(path(QStringLiteral("work")));
    }
};

// The settings of an installed program whose diary 1 is a copy of source; made once.
Home MakeHome(const QString& folder, int n, const QString& source)
{
    Home home{folder + QStringLiteral("/start-%1").arg(n)};
    if (QFileInfo::exists(home.diary())) {
        MakeDiaryWriteThrough(home.diary()); // homes made before this were not
        return home;
    }
    for (const char* below : {"config", "data/Dagbok", "cache", "xdg", "run", "work"})
        QDir().mkpath(home.path(QString::fromLatin1(below)));
    QFile::setPermissions(home.path(QStringLiteral("run")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!QFile::copy(source, home.diary()))
        throw Exception(QStringLiteral("cannot copy ") + source);
    QFile::setPermissions(home.diary(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Generated diaries skip forced writes to be made quickly; a user's diary writes through at
    // every commit, and the start is timed on that.
    MakeDiaryWriteThrough(home.diary());
    RegistryStore::OverrideFiles(home.path(QStringLiteral("config/Orvel/Vitrak.ini")),
                                 home.path(QStringLiteral("config/Orvel/VitrakMachine.ini")));
    {
        TDefRegistry machine(TRegistryRoot::HKEY_LOCAL_MACHINE);
        machine.OpenKey(RegKeys::Base, true);
        machine.WriteString(RegKeys::DiaryVersion, RegKeys::RequiredDiaryVersion);
        machine.WriteBool(RegKeys::ShowHelpAtStartup, false);
        machine.OpenKey(RegKeys::DatabaseKey, true);
        machine.WriteString(RegKeys::Location, home.diaryFolder());
    }
    RegistryStore::OverrideFiles({}, {});
    return home;
}

struct Run {
    double shown = 0, open = 0, listed = 0; // ms from launch
    qint64 peakKb = 0;
    qint64 rows = 0;
    qint64 failedLoads = 0; // library loads the engine asked for that failed
};

// One start of the program up to its own end after listing.
Run StartProgram(const Home& home)
{
    const QString trace = home.path(QStringLiteral("trace.txt"));
    QFile::remove(trace);
    QProcess program;
    home.prepare(program);
    QProcessEnvironment env = program.processEnvironment();
    env.insert(QStringLiteral("KVISTRA_START_TRACE"), trace);
    program.setProcessEnvironment(env);
    const qint64 launch = Now();
    program.start(QStringLiteral(KVISTRA_VITRAK), {});
    if (!program.waitForFinished(600000) || program.exitCode() != 0)
        throw Exception(QStringLiteral("the program did not end as asked (exit %1): %2")
                            .arg(program.exitCode())
                            .arg(QString::fromUtf8(program.readAllStandardError().right(2000))));
    const auto t = ReadTrace(trace);
    if (!t.contains(QStringLiteral("listed")))
        throw Exception(QStringLiteral("the program wrote no trace"));
    const auto ms = [&](const char* key) { return (t.value(QString::fromLatin1(key)) - launch) / 1e6; };
    return {ms("shown"), ms("open"), ms("listed"), t.value(QStringLiteral("peak_kb")), t.value(QStringLiteral("rows")),
            t.value(QStringLiteral("failed_loads"))};
}

// The floor process: from launch to the session rows read.
Run StartFloor(const Home& home)
{
    QProcess floor;
    home.prepare(floor);
    const qint64 launch = Now();
    floor.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--floor"), home.diary()});
    if (!floor.waitForFinished(600000) || floor.exitCode() != 0)
        throw Exception(QStringLiteral("the floor failed: ") + QString::fromUtf8(floor.readAllStandardError()));
    QHash<QString, qint64> t;
    for (const QByteArray& line : floor.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() == 2)
            t.insert(QString::fromLatin1(parts[0]), parts[1].toLongLong());
    }
    Run r;
    r.listed = (t.value(QStringLiteral("read")) - launch) / 1e6;
    r.peakKb = t.value(QStringLiteral("peak_kb"));
    r.rows = t.value(QStringLiteral("rows"));
    return r;
}

int FloorMain(const QString& diary)
{
    TDatabase db;
    db.SetDatabaseName(diary);
    db.Params() << QStringLiteral("USER_NAME=SYSDBA");
    db.Open();
    const QString columns = QString(CommonColumns).remove(QStringLiteral(", SessionComment"));
    const qint64 rows = Drain(db, QStringLiteral("select %1 from TrainingSession ts").arg(columns));
    const qint64 read = Now();
    QTextStream(stdout) << "read " << read << "\nrows " << rows << "\npeak_kb " << PeakKb() << "\n";
    return 0;
}

void RunSize(const QString& folder, int n)
{
    const QString source = BenchDiary(folder, n, out);
    const Home home = MakeHome(folder, n, source);
    // The first start may rewrite the copy and fills the system's caches; it is not counted.
    StartProgram(home);
    StartFloor(home);
    Run best{1e300, 1e300, 1e300, 0, 0};
    Run floor{0, 0, 1e300, 0, 0};
    for (int i = 0; i < Runs; ++i) {
        const Run r = StartProgram(home);
        best.shown = std::min(best.shown, r.shown);
        best.open = std::min(best.open, r.open);
        best.listed = std::min(best.listed, r.listed);
        best.peakKb = std::max(best.peakKb, r.peakKb);
        best.rows = r.rows;
        best.failedLoads = std::max(best.failedLoads, r.failedLoads);
        const Run f = StartFloor(home);
        floor.listed = std::min(floor.listed, f.listed);
        floor.peakKb = std::max(floor.peakKb, f.peakKb);
        floor.rows = f.rows;
    }
    const auto line = [&](const char* what, double ms) {
        out << QStringLiteral("%1 %2 ms   floor %3 ms   %4 x floor\n")
                   .arg(QString::fromLatin1(what), -28)
                   .arg(ms, 8, 'f', 0)
                   .arg(floor.listed, 6, 'f', 0)
                   .arg(ms / floor.listed, 5, 'f', 2);
    };
    out << QStringLiteral("best of %1 starts; floor: own process, attach, %2 session rows read forward-only\n")
               .arg(Runs)
               .arg(floor.rows);
    line("launch -> window shown", best.shown);
    line("launch -> diary open", best.open);
    line(qPrintable(QStringLiteral("launch -> listed (%1 rows)").arg(best.rows)), best.listed);
    out << QStringLiteral("%1 %2 MB   floor %3 MB   %4 x floor\n")
               .arg(QStringLiteral("peak memory (VmHWM)"), -28)
               .arg(best.peakKb / 1024.0, 8, 'f', 0)
               .arg(floor.peakKb / 1024.0, 6, 'f', 0)
               .arg(double(best.peakKb) / double(floor.peakKb), 5, 'f', 2);
    out << QStringLiteral("failed library loads per start: %1\n").arg(best.failedLoads);
    out.flush();
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--floor")) {
        try {
            return FloorMain(args[2]);
        } catch (const Exception& e) {
            QTextStream(stderr) << e.Message() << "\n";
            return 1;
        }
    }
    return RunSizes(args, QStringLiteral("/tmp/kvistra-bench"), out, RunSize);
}
