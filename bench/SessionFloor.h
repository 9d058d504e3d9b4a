#pragma once

// The engine floor of a session search: the same rows read forward-only through QtSql with
// nothing built from them. Shared by the benchmarks so they print the same floor.

#include "Database.h"
#include "DiaryGenerator.h"
#include "ProcessStatus.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTextStream>
#include <algorithm>
#include <functional>

// Milliseconds the work took, and the best of several runs of it.
inline double Timed(const std::function<void()>& op)
{
    QElapsedTimer t;
    t.start();
    op();
    return t.nsecsElapsed() / 1e6;
}

// The peak resident memory of the process so far, in MB.
inline double PeakMb()
{
    return ProcessStatusKb("VmHWM") / 1024.0;
}

inline double Best(int runs, const std::function<void()>& op)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i)
        best = std::min(best, Timed(op));
    return best;
}

// Reads every value of every row of the statement; the count of rows.
inline qint64 Drain(TDatabase& db, const QString& sql)
{
    QSqlQuery q(db.Handle());
    q.setForwardOnly(true);
    if (!q.exec(sql))
        throw Exception(QStringLiteral("floor query failed: ") + sql);
    const int columns = q.record().count();
    qint64 rows = 0;
    while (q.next()) {
        for (int i = 0; i < columns; ++i)
            q.value(i);
        ++rows;
    }
    return rows;
}

inline const QString CommonColumns = QStringLiteral(
    "ts.SessionNr, SessionDate, SessionActivity, SessionPlace, SessionWeight, SessionRestPulse, "
    "SessionAvgPulse, "
    "SessionMaxPulse, SessionCalorie, SessionWeather, SessionTemperature, SessionWindDir, SessionWind, "
    "SessionSleepQuality, SessionSleepDuration, SessionComment");

// The column of a kind table that holds the session number.
inline QString KeyOfTable(const QString& table)
{
    if (table == QLatin1String("Golf"))
        return QStringLiteral("GolfNr");
    if (table == QLatin1String("Workout"))
        return QStringLiteral("WoNr");
    if (table == QLatin1String("Other"))
        return QStringLiteral("OtherNr");
    return QStringLiteral("Nr");
}

// The floor of one kind: its session rows and, for kinds with laps, the laps of its sessions.
inline qint64 FloorOfKind(TDatabase& db, const QString& code, const QString& table, bool laps,
                          const QString& extraWhere)
{
    qint64 rows = 0;
    const QString key = KeyOfTable(table);
    if (table.isEmpty())
        rows += Drain(db, QStringLiteral("select %1 from TrainingSession ts where SessionActivity = '%2' %3 "
                                         "order by SessionDate, ts.SessionNr")
                              .arg(CommonColumns, code, extraWhere));
    else
        rows += Drain(
            db, QStringLiteral("select %1, k.* from TrainingSession ts, %2 k where ts.SessionNr = k.%4 %3 "
                               "order by SessionDate, ts.SessionNr")
                    .arg(CommonColumns, table, extraWhere, key));
    if (laps)
        rows += Drain(
            db, QStringLiteral("select l.SessionNr, l.LapDistance, l.LapTime from TrainingSessionLaps l, "
                               "TrainingSession ts, %1 k where l.SessionNr = k.Nr and ts.SessionNr = k.Nr %2 "
                               "order by l.SessionNr, l.LapNr")
                    .arg(table, extraWhere));
    return rows;
}

inline bool HasLaps(const QString& code)
{
    static const QStringList codes = {"RUN", "BIK", "SKI", "SWI", "INL"};
    return codes.contains(code);
}

// The generated diary of n sessions kept in folder as bench-N.gdb, made when missing with the seed
// every benchmark uses, so all of them read the same diary; its path.
inline QString BenchDiary(const QString& folder, int n, QTextStream& out)
{
    const QString path = folder + QStringLiteral("/bench-%1.gdb").arg(n);
    out << "== " << n << " sessions (" << path << ")\n";
    if (!QFileInfo::exists(path)) {
        TGenDiaryOptions options;
        options.Sessions = n;
        options.Seed = 1;
        QElapsedTimer t;
        t.start();
        const TGenDiaryResult r = GenerateDiaryFile(path, options);
        out << QStringLiteral("generate: %1 ms (%2 laps, %3 zone values, %4 course links)\n")
                   .arg(t.elapsed())
                   .arg(r.Laps)
                   .arg(r.Zones)
                   .arg(r.CourseLinks);
    } else {
        out << "generate: reusing the diary\n";
    }
    out.flush();
    return path;
}

// The sizes of the command line (default 10,000 and 100,000) run one after the other in the
// folder of its first argument; 1 when one of them fails.
inline int RunSizes(const QStringList& args, const QString& defaultFolder, QTextStream& out,
                    const std::function<void(const QString& folder, int n)>& run)
{
    const QString folder = args.size() > 1 ? args[1] : defaultFolder;
    QDir().mkpath(folder);
    QList<int> sizes;
    for (int i = 2; i < args.size(); ++i)
        sizes << args[i].toInt();
    if (sizes.isEmpty())
        sizes = {10000, 100000};
    try {
        for (int n : sizes)
            run(folder, n);
    } catch (const Exception& e) {
        out << "failed: " << e.Message() << "\n";
        return 1;
    }
    return 0;
}
