// Import of 1,000 generated one-hour files (FIT with a record a second, GPX and TCX with one every
// five seconds) into generated diaries of 10,000 and 100,000 sessions: reading and previewing,
// marking duplicates against the diary, and storing each file as one unit, committed about once a
// second. Set against the floor: the files' bytes read from disk, and the same session, kind and
// lap rows inserted by plain prepared statements in one transaction. Then the read of one one-hour
// FIT file against one pass of its check sum over the bytes.
//
//   bench_import [FOLDER [N...]]

#include "ActivityName.h"
#include "Database.h"
#include "DiaryFile.h"
#include "FitReader.h"
#include "Pulses.h"
#include "SessionFloor.h"
#include "TrackGenerator.h"
#include "TrackImport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

namespace
{
QTextStream out(stdout);
// Number of generated files; main writes them once and every diary size reuses them.
constexpr int Files = 1000;

// Writes Files tracks into folder and returns their paths, throwing on any failed write. By i %
// 10, 8 gives GPX, 9 gives TCX and the rest FIT, so 800 FIT, 100 GPX and 100 TCX files. When i % 3
// == 0 the track is a 30 km ride; the others are 11 km runs. Starts are a day apart, shifted 0 to
// 6 hours by i % 7.
QStringList WriteFiles(const QString& folder)
{
    QStringList paths;
    for (int i = 0; i < Files; ++i) {
        TGenTrack g;
        g.Start = 1700000000 + qint64(i) * 86400 + 3600 * (i % 7);
        g.Sport = i % 3 == 0 ? QStringLiteral("cycling") : QStringLiteral("running");
        g.Metres = i % 3 == 0 ? 30000 : 11000;
        // Even files get four 900 s laps, each a quarter of the distance; for i = 8, a run, each
        // lap is 2750 m.
        if (i % 2 == 0)
            g.Laps = {{900, g.Metres / 4}, {900, g.Metres / 4}, {900, g.Metres / 4}, {900, g.Metres / 4}};
        QString name;
        QByteArray bytes;
        if (i % 10 == 8) {
            // GPX and TCX take a point every 5 s; the FIT files keep the step TGenTrack starts
            // with.
            g.Step = 5;
            name = QStringLiteral("pass%1.gpx").arg(i, 4, 10, QLatin1Char('0'));
            bytes = MakeGpx(g);
        } else if (i % 10 == 9) {
            g.Step = 5;
            name = QStringLiteral("pass%1.tcx").arg(i, 4, 10, QLatin1Char('0'));
            bytes = MakeTcx(g);
        } else {
            name = QStringLiteral("pass%1.fit").arg(i, 4, 10, QLatin1Char('0'));
            bytes = MakeFit(g);
        }
        QFile f(folder + QLatin1Char('/') + name);
        // A short write counts as a failure, as does a failed open.
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            throw Exception(QStringLiteral("could not write ") + f.fileName());
        paths << f.fileName();
    }
    return paths;
}

// Replaces to with a fresh copy of from, so each run starts from the kept diary and leaves it
// untouched, and returns to for SetDatabaseName.
QString CopyDiary(const QString& from, const QString& to)
{
    QFile::remove(to);
    if (!QFile::copy(from, to))
        throw Exception(QStringLiteral("could not copy the diary to ") + to);
    QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    MakeDiaryWriteThrough(to);
    return to;
}

// The rows the import writes, by plain prepared statements: what storing cannot go below.
double InsertFloor(TDatabase& db, const QList<TFilePlan>& plans)
{
    // Numbers continue from the largest SessionNr; on an empty table the null maximum reads as 0,
    // so the first number is 1.
    QSqlQuery max(db.Handle());
    max.exec(QStringLiteral("select max(SessionNr) from TrainingSession"));
    max.next();
    int nr = max.value(0).toInt() + 1;
    max.finish();
    // Only the inserts and their commit are timed, not the lookup above.
    return Timed([&] {
        QSqlQuery session(db.Handle()), kind(db.Handle()), lap(db.Handle());
        session.prepare(QStringLiteral(
            "insert into TrainingSession values (?, ?, ?, '', null, null, ?, ?, ?, -1, null, -1, null, -1, null, ?)"));
        // All sessions go in one transaction, which puts the floor below the import's commits
        // about once a second.
        db.StartTransaction();
        for (const TFilePlan& plan : plans) {
            for (const TPlannedSession& s : plan.Sessions) {
                session.addBindValue(nr);
                session.addBindValue(QDate::fromString(s.Date, Qt::ISODate));
                session.addBindValue(s.Code);
                session.addBindValue(s.AvgPulse.toInt());
                session.addBindValue(s.MaxPulse.toInt());
                session.addBindValue(s.Calories.isEmpty() ? QVariant() : QVariant(s.Calories.toInt()));
                session.addBindValue(QStringLiteral("Importerad"));
                session.exec();
                // Any code other than BIK goes to Running.
                const QString table = s.Code == QLatin1String("BIK") ? QStringLiteral("Biking") : QStringLiteral("Running");
                // Prepared again for each session because the table name changes with the code.
                kind.prepare(QStringLiteral("insert into %1 values (?, ?, ?, '')").arg(table));
                kind.addBindValue(nr);
                kind.addBindValue(s.Duration.toDouble());
                kind.addBindValue(s.Distance.toDouble());
                kind.exec();
                lap.prepare(QStringLiteral("insert into TrainingSessionLaps values (?, ?, ?, ?)"));
                // Laps are numbered from 1; LapDistances is read at each index of LapTimes, so
                // both lists must be the same length.
                for (qsizetype i = 0; i < s.LapTimes.size(); ++i) {
                    lap.addBindValue(nr);
                    lap.addBindValue(int(i + 1));
                    lap.addBindValue(s.LapDistances.at(i).toDouble());
                    lap.addBindValue(s.LapTimes.at(i).toDouble());
                    lap.exec();
                }
                ++nr;
            }
        }
        db.Commit();
    });
}

// Opens a copy of the kept diary and times reading the files into plans, marking duplicates and
// storing, then times both floors. The store floor inserts the same plans into a second fresh
// copy, so it starts from the same diary as the store did.
void RunSize(const QString& folder, int n, const QStringList& paths, const QString& work)
{
    const QString kept = BenchDiary(folder, n, out);
    TDatabase db;
    db.SetDatabaseName(CopyDiary(kept, work + QStringLiteral("/import.gdb")));
    db.Params() << QStringLiteral("USER_NAME=SYSDBA");
    db.Open();
    TActivityNames names;
    names.SetDatabase(&db);
    names.Connect();
    TPulses pulses;
    pulses.SetDatabase(&db);
    pulses.Load();
    TPlanSettings settings;
    settings.Now = QDateTime::currentSecsSinceEpoch();
    settings.Zones = TTrackImporter::ZonesOf(pulses);
    const TTrackImporter importer(&db, &names, &pulses);

    QList<TFilePlan> plans;
    const double read = Timed([&] { plans = PlanFiles(paths, settings); });
    const double marks = Timed([&] { importer.MarkDuplicates(plans); });
    int stored = 0;
    const double store = Timed([&] {
        importer.StoreAll(plans);
        // Stored sessions are counted inside the timed part, from each plan's StoredNrs.
        for (const TFilePlan& plan : std::as_const(plans))
            stored += int(plan.StoredNrs.size());
    });
    qint64 bytes = 0;
    // The read floor runs after PlanFiles has already read the same files.
    const double readFloor = Timed([&] {
        for (const QString& p : paths) {
            QFile f(p);
            f.open(QIODevice::ReadOnly);
            bytes += f.readAll().size();
        }
    });
    TDatabase floorDb;
    floorDb.SetDatabaseName(CopyDiary(kept, work + QStringLiteral("/floor.gdb")));
    floorDb.Params() << QStringLiteral("USER_NAME=SYSDBA");
    floorDb.Open();
    const double storeFloor = InsertFloor(floorDb, plans);
    // The total leaves out both floors; the last line sets it against their sum.
    const double total = read + marks + store;
    out << QStringLiteral("read and preview %1 files: %2 ms; floor (bytes read, %3 MB) %4 ms; ratio %5\n")
               .arg(paths.size())
               .arg(read, 0, 'f', 1)
               .arg(bytes / 1e6, 0, 'f', 1)
               .arg(readFloor, 0, 'f', 1)
               .arg(read / readFloor, 0, 'f', 2);
    out << QStringLiteral("duplicates against the diary: %1 ms\n").arg(marks, 0, 'f', 1);
    out << QStringLiteral("store %1 sessions: %2 ms; floor (plain inserts) %3 ms; ratio %4\n")
               .arg(stored)
               .arg(store, 0, 'f', 1)
               .arg(storeFloor, 0, 'f', 1)
               .arg(store / storeFloor, 0, 'f', 2);
    // With read 2000 ms, marks 100 ms and store 5000 ms the total is 7100 ms, under the 10000 ms
    // goal.
    out << QStringLiteral("all: %1 ms (goal under 10000 ms); floor %2 ms; ratio %3; peak memory %4 MB\n")
               .arg(total, 0, 'f', 1)
               .arg(readFloor + storeFloor, 0, 'f', 1)
               .arg(total / (readFloor + storeFloor), 0, 'f', 2)
               .arg(PeakMb(), 0, 'f', 0);
    out.flush();
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Holds the generated files and both diary copies of every size until main returns.
    QTemporaryDir work;
    // When no FOLDER is given, RunSizes uses this temporary folder, so diaries kept there last
    // only for this run.
    QTemporaryDir defaultFolder;
    out << "writing " << Files << " one-hour files...\n";
    out.flush();
    const QStringList paths = WriteFiles(work.path());

    const QByteArray fit = MakeFit(TGenTrack());
    // Times one read of a default track's FIT bytes against one check sum pass over the same
    // bytes, each the best of 20.
    const double one = Best(20, [&] { ReadFit(fit); });
    const double crc = Best(20, [&] { FitCrc(0, fit.constData(), fit.size()); });
    out << QStringLiteral("read one one-hour FIT file (%1 kB, 3601 records): %2 ms (goal under 5 ms); floor "
                          "(check sum over the bytes) %3 ms; ratio %4\n")
               .arg(fit.size() / 1024)
               .arg(one, 0, 'f', 3)
               .arg(crc, 0, 'f', 3)
               .arg(one / crc, 0, 'f', 2);
    out.flush();
    // Each size reuses the same files and work folder through the captured paths.
    return RunSizes(app.arguments(), defaultFolder.path(), out,
                    [&](const QString& folder, int n) { RunSize(folder, n, paths, work.path()); });
}
