// Session search and save on generated diaries of 10,000 and 100,000 sessions. Each search is set
// against the floor: the same rows read forward-only through QtSql with nothing built from them.
//
//   bench_sessions [FOLDER [N...]]
//
// Diaries are kept in FOLDER (default: a temporary folder) as bench-N.gdb and reused by later runs.

#include "ActFactory.h"
#include "BenchSearch.h"
#include "Activities.h"
#include "ActivityName.h"
#include "ClasshieTimeDist.h"
#include "Database.h"
#include "DiaryGenerator.h"
#include "Pulses.h"
#include "SearchParams.h"
#include "SessionFloor.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{

QTextStream out(stdout);

// Reads the VmRSS line of /proc/self/status and returns its number in kB; 0 if the file cannot be
// opened or has no such line. For "VmRSS:    123456 kB", mid(6) leaves "    123456 kB", trimming
// and splitting on spaces gives "123456", so the result is 123456.
long RssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

void RunSize(const QString& folder, int n)
{
    const QString path = BenchDiary(folder, n, out);

    TDatabase db;
    db.SetDatabaseName(path);
    db.Params() << QStringLiteral("USER_NAME=SYSDBA");
    db.Open();
    TBenchSearch bench(db);
    TActivityNames& names = bench.names;
    TActivities& list = bench.list;
    const QStringList& searched = bench.searched;
    const auto tableOf = [&](const QString& code) { return bench.TableOf(code); };

    // Warm the engine's page cache so neither side pays for the first read from disk.
    FloorOfKind(db, QStringLiteral("RUN"), QStringLiteral("Running"), true, QString());

    // All kinds, whole period.
    QList<int> found;
    // Memory is sampled around the timed searches; found then holds the last of the three results,
    // whose growth is divided per session below.
    const long rssBefore = RssKb();
    const double search = Best(3, [&] { list.Search(searched, TSearchParams(), {}, found); });
    const long rssAfter = RssKb();
    qint64 floorRows = 0;
    const double floor = Best(3, [&] {
        // Reset on each of the three passes, so floorRows ends as the row count of one pass, not
        // the sum of all three.
        floorRows = 0;
        for (const QString& name : searched) {
            const QString code = names.CodeOfName(name);
            floorRows += FloorOfKind(db, code, tableOf(code), HasLaps(code), QString());
        }
    });
    out << QStringLiteral("search all kinds: %1 ms, %2 sessions; floor %3 ms (%4 rows); ratio %5\n")
               .arg(search, 0, 'f', 1)
               .arg(found.size())
               .arg(floor, 0, 'f', 1)
               .arg(floorRows)
               .arg(search / floor, 0, 'f', 2);
    out << QStringLiteral("  memory held by the result: about %1 bytes per session\n")
               .arg(found.isEmpty() ? 0 : (rssAfter - rssBefore) * 1024 / found.size());
    // Emptying the list keeps the held result from weighing on the searches that follow.
    list.Clear();
    if (qEnvironmentVariableIsSet("KV_BENCH_DETAIL")) {
        // Where the time goes, kind by kind: the search of one kind against its floor.
        for (const QString& name : searched) {
            const QString code = names.CodeOfName(name);
            // found is overwritten by each one-kind search, so the printed count is that kind's
            // sessions alone.
            const double s = Best(3, [&] { list.Search({name}, TSearchParams(), {}, found); });
            const double f = Best(3, [&] { FloorOfKind(db, code, tableOf(code), HasLaps(code), QString()); });
            out << QStringLiteral("  %1: %2 ms against %3 ms (%4 sessions)\n")
                       .arg(code)
                       .arg(s, 0, 'f', 1)
                       .arg(f, 0, 'f', 1)
                       .arg(found.size());
        }
        list.Clear();
    }

    // One kind with a place condition.
    TSearchParams byPlace;
    byPlace.Place = QStringLiteral("Ursvik");
    // Search takes kind names, not codes, so the running code is turned into its name here.
    const QString running = names.NameOfCode(QStringLiteral("RUN"));
    const double placeSearch = Best(5, [&] { list.Search({running}, byPlace, {}, found); });
    const double placeFloor = Best(5, [&] {
        // floorRows is overwritten with the rows of this place-filtered read, which adds the
        // condition to the floor query of the running table.
        floorRows = FloorOfKind(db, QStringLiteral("RUN"), QStringLiteral("Running"), true,
                                QStringLiteral("and SessionPlace containing 'Ursvik'"));
    });
    out << QStringLiteral("search %1 at Ursvik: %2 ms, %3 sessions; floor %4 ms (%5 rows); ratio %6\n")
               .arg(running)
               .arg(placeSearch, 0, 'f', 1)
               .arg(found.size())
               .arg(placeFloor, 0, 'f', 1)
               .arg(floorRows)
               .arg(placeSearch / placeFloor, 0, 'f', 2);
    list.Clear();

    // One new running session with laps and zone values, saved as the new page does.
    std::vector<double> saves;
    std::vector<double> news;
    // Ten timed rounds; after sorting, index 5 gives the median (the upper of the middle two) and
    // back() the slowest.
    for (int i = 0; i < 10; ++i) {
        QElapsedTimer t;
        t.start();
        // Only the numbering of the new session is timed here; the timer restarts before the
        // fields are filled, so the save figure covers filling and saving.
        const int nr = list.NewActivity(running);
        news.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        // The cast relies on NewActivity for the running kind returning a time-and-distance
        // session.
        auto* s = static_cast<TTimeDistanceActivity*>(list.FindSession(nr));
        s->SetMain(QStringLiteral("2026-01-10"), QStringLiteral("Ursvik"), QStringLiteral("Bench"), QStringLiteral("75.5"));
        s->SetPulse(QStringLiteral("48"), QStringLiteral("145"), QStringLiteral("172"));
        s->SetDuration(QStringLiteral("45.30"));
        s->SetDistance(QStringLiteral("10"));
        s->SetCourseNr(QString());
        QStringList times = {QStringLiteral("4.30"), QStringLiteral("9.05"), QStringLiteral("13.40")};
        QStringList distances = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
        s->SetLaps(&times, &distances);
        QList<int> ids = {1, 2};
        QList<int> values = {40, 60};
        s->SetZoneValues(&ids, &values);
        list.Save(nr);
        saves.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(saves.begin(), saves.end());
    std::sort(news.begin(), news.end());
    out << QStringLiteral("new session number: median %1 ms; save one new session: median %2 ms, slowest %3 ms "
                          "(10 saves)\n")
               .arg(news[news.size() / 2], 0, 'f', 2)
               .arg(saves[saves.size() / 2], 0, 'f', 2)
               .arg(saves.back(), 0, 'f', 2);
    // Leave the diary as generated, so later runs measure the same rows.
    {
        // The generated diary's sessions are numbered up to n, so anything above n came from the
        // save loop; lap, pulse and course rows go first, then the running row, then the session
        // row itself. Only Running is cleared among the kind tables because only running sessions
        // were saved.
        QSqlQuery q(db.Handle());
        for (const char* t : {"TrainingSessionLaps", "TrainingSessionPulse", "TrainingSessionCourse"})
            q.exec(QStringLiteral("delete from %1 where SessionNr > %2").arg(QLatin1String(t)).arg(n));
        q.exec(QStringLiteral("delete from Running where Nr > %1").arg(n));
        q.exec(QStringLiteral("delete from TrainingSession where SessionNr > %1").arg(n));
    }
    out.flush();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The default folder lives only as long as temp, which deletes it when main returns, so
    // diaries are kept across runs only when a FOLDER is given.
    QTemporaryDir temp;
    return RunSizes(args, temp.path(), out, RunSize);
}
