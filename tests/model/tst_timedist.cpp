/*
 * Tests the time-and-distance activities (running, biking, skiing, swimming and inlines) against a
 * TestDiary database. The tests cover insert, load, update and delete round trips, how a course
 * overrides place, distance and lap distances, setter validation, search with laps read in one
 * batch, course statistics and records, propagation of course changes into stored sessions, and
 * yearly summaries. The helpers write course and session rows directly and read single columns
 * back as text, so expectations are plain strings. Each test gets a fresh diary, and activity
 * objects receive their database, and a TPulses where zones matter, through setters before they
 * touch the tables.
 */
#include "ClasshieTimeDist.h"
#include "Database.h"
#include "Pulses.h"
#include "SearchParams.h"
#include "TestDiary.h"
#include "VitrakExceptions.h"

#include <QTest>
#include <functional>
#include <memory>

namespace
{

// Runs one statement without a result. It seeds rows or adds schema objects such as a refusing
// trigger.
void Exec(TDatabase* db, const QString& sql)
{
    TQuery q(db);
    q.SQL() << sql;
    q.ExecSQL();
}

// Reads only the column aliased r, so each query casts its values to varchar and names that column
// r.
QStringList Rows(TDatabase* db, const QString& sql)
{
    TQuery q(db);
    q.SQL() << sql;
    q.Open();
    QStringList rows;
    for (; !q.Eof(); q.Next())
        rows << q.FieldAsString(QStringLiteral("r"));
    return rows;
}

// A count query always returns one row, so first() has a value even for an empty table.
int Count(TDatabase* db, const QString& table)
{
    return Rows(db, QStringLiteral("select cast(count(*) as varchar(20)) as r from ") + table).first().toInt();
}

// Any code other than the four listed falls through to TInlines, which is how the "INL" row is
// served.
std::unique_ptr<TTimeDistanceActivity> Make(const QString& code)
{
    if (code == QLatin1String("RUN"))
        return std::make_unique<TRunning>();
    if (code == QLatin1String("BIK"))
        return std::make_unique<TBiking>();
    if (code == QLatin1String("SKI"))
        return std::make_unique<TSkiing>();
    if (code == QLatin1String("SWI"))
        return std::make_unique<TSwimming>();
    return std::make_unique<TInlines>();
}

// Catches the common Exception base, so errors from activities, courses and pulses all show up as
// their message codes. A normal return yields "none".
QString Raised(const std::function<void()>& op)
{
    try {
        op();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("none");
}

// Splits on '|', keeping empty parts. L("") is one empty string, and "2|4.25|" ends in an empty
// entry, which stands for a blank lap field.
QStringList L(const char* text)
{
    return QString::fromUtf8(text).split(QLatin1Char('|'));
}

// A course row and its lap markers, written as the course windows would store them.
void AddCourse(TDatabase* db, int nr, const QString& code, const QString& place, const QString& distance,
               const QStringList& laps = {})
{
    // The distance and the lap markers go into the SQL unquoted, so they must be numeric literals.
    // Markers are numbered from 1 in list order.
    Exec(db, QStringLiteral("insert into CourseDescription values (%1, '%2', '%3', %4, 1)")
                 .arg(nr)
                 .arg(code, place, distance));
    for (int i = 0; i < laps.size(); ++i)
        Exec(db, QStringLiteral("insert into CourseDescriptionLaps values (%1, %2, %3)").arg(nr).arg(i + 1).arg(laps[i]));
}

// A stored running session bound to a course, with its laps as "distance:time" pairs.
void AddRun(TDatabase* db, int nr, const QString& date, const QString& place, const QString& duration,
            const QString& distance, int course, const QStringList& laps = {})
{
    // Duration and distance are also unquoted, so passing "null" stores an SQL null, which the
    // statistics tests rely on.
    Exec(db, QStringLiteral("insert into TrainingSession values (%1, '%2', 'RUN', '%3', null, null, null, null, "
                            "null, -1, null, -1, null, -1, null, ' ')")
                 .arg(nr)
                 .arg(date, place));
    Exec(db, QStringLiteral("insert into Running values (%1, %2, %3, ' ')").arg(nr).arg(duration, distance));
    // A course of 0 or below writes no link row, which gives a session that is not on any course.
    if (course > 0)
        Exec(db, QStringLiteral("insert into TrainingSessionCourse values (%1, %2)").arg(nr).arg(course));
    // Each entry "distance:time" gives p[0] as the distance and p[1] as the time of lap i + 1.
    for (int i = 0; i < laps.size(); ++i) {
        const QStringList p = laps[i].split(QLatin1Char(':'));
        Exec(db, QStringLiteral("insert into TrainingSessionLaps values (%1, %2, %3, %4)")
                     .arg(nr)
                     .arg(i + 1)
                     .arg(p[0], p[1]));
    }
}

QStringList LapRows(TDatabase* db, int nr)
{
    // Formats each lap as "nr:distance:time" with two decimals, and shows a null distance or time
    // as '-'.
    return Rows(db, QStringLiteral("select LapNr || ':' || coalesce(cast(cast(LapDistance as numeric(9,2)) as varchar(20)), '-') || ':' || "
                                   "coalesce(cast(cast(LapTime as numeric(9,2)) as varchar(20)), '-') as r from TrainingSessionLaps "
                                   "where SessionNr = %1 order by LapNr")
                        .arg(nr));
}

} // namespace

class TstTimeDist : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTripOfEveryKind_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("table");
        QTest::newRow("running") << "RUN" << "Running";
        QTest::newRow("biking") << "BIK" << "Biking";
        QTest::newRow("skiing") << "SKI" << "Skiing";
        QTest::newRow("swimming") << "SWI" << "Swimming";
        QTest::newRow("inlines") << "INL" << "Inlines";
    }
    void roundTripOfEveryKind()
    {
        QFETCH(QString, code);
        QFETCH(QString, table);
        TestDiary diary;
        TDatabase* db = diary.Db();
        AddCourse(db, 4, code, QStringLiteral("Ursvik"), QStringLiteral("6.5"), L("2|4.25"));
        TPulses pulses;
        pulses.SetDatabase(db);
        const qint32 z1 = pulses.Add(120, 140);
        const qint32 z2 = pulses.Add(140, 160);
        const qint32 z3 = pulses.Add(160, 180);
        pulses.Save();

        auto s = Make(code);
        s->SetDatabase(db);
        s->SetPulses(&pulses);
        s->SetSessionNr(7);
        // The typed place, "fel plats", is meant to be overridden by course 4 on load.
        s->SetMain(QStringLiteral("2024-05-01"), QStringLiteral("fel plats"), QStringLiteral("Bra"), QString());
        s->SetDuration(QStringLiteral("30.15"));
        s->SetDistance(QStringLiteral("9"));
        s->SetKindComment(QStringLiteral("Nya skor"));
        QStringList times = L("10.00|20.30|");
        QStringList distances = L("2|4.25|");
        s->SetLaps(&times, &distances);
        s->SetCourseNr(QStringLiteral("4"));
        // Id 99 is not a zone in pulses. GetZoneCount returning 3 shows it was dropped when the
        // values were set.
        QList<int> ids = {z1, z2, 99, z3};
        QList<int> values = {30, 50, 10, 70};
        s->SetZoneValues(&ids, &values);
        QCOMPARE(s->GetZoneCount(), 3); // the unknown zone is dropped
        pulses.Delete(z2);               // and a zone deleted before the save is skipped
        // The second SetLaps replaces the lists. Distances "|" means two blank lap distances,
        // which the course's markers 2 and 4.25 fill on load.
        times = L("10.00|20.30");
        distances = L("|");
        s->SetLaps(&times, &distances);
        s->Insert();
        QCOMPARE(s->GetCode(), code);
        QCOMPARE(Count(db, table), 1);

        auto loaded = Make(code);
        loaded->SetDatabase(db);
        loaded->SetPulses(&pulses);
        loaded->SetSessionNr(7);
        loaded->Load();
        // The course decided place, distance and lap distances; the lap times stay the session's.
        QCOMPARE(loaded->GetPlace(), QStringLiteral("Ursvik"));
        // The distance comes from course 4 (6.5, shown with two decimals), not from the typed 9.
        QCOMPARE(loaded->GetDistance(), QStringLiteral("6.50"));
        QCOMPARE(loaded->GetDuration(), QStringLiteral("30.15"));
        QCOMPARE(loaded->GetKindComment(), QStringLiteral("Nya skor"));
        QCOMPARE(loaded->GetCourseNr(), QStringLiteral("4"));
        QStringList lt;
        QStringList ld;
        QCOMPARE(loaded->GetLaps(&lt, &ld), 2);
        QCOMPARE(lt, L("10.00|20.30"));
        QCOMPARE(ld, L("2.00|4.25"));
        QList<int> gotIds;
        QList<int> gotValues;
        loaded->GetZoneValues(gotIds, gotValues);
        QCOMPARE(gotIds, QList<int>({z1, z3}));
        QCOMPARE(gotValues, QList<int>({30, 70}));
        // Numbers keep the positions, so they skip where a zone was left out.
        QCOMPARE(Rows(db, "select cast(PulseNr as varchar(5)) as r from TrainingSessionPulse order by PulseNr"),
                 L("1|3"));

        // Without a course the typed values stand; fewer laps replace the old ones.
        loaded->SetCourseNr(QString());
        loaded->SetMain(loaded->GetDate(), QStringLiteral("Hemma"), loaded->GetComment(), loaded->GetWeight());
        loaded->SetDistance(QStringLiteral("8"));
        loaded->SetDuration(QStringLiteral("45.00"));
        times = L("12.00");
        distances = L("3");
        loaded->SetLaps(&times, &distances);
        loaded->Update();
        QCOMPARE(Count(db, "TrainingSessionCourse"), 0);
        QCOMPARE(LapRows(db, 7), L("1:3.00:12.00"));

        auto again = Make(code);
        again->SetDatabase(db);
        again->SetSessionNr(7);
        again->Load();
        QCOMPARE(again->GetCourseNr(), QString());
        QCOMPARE(again->GetPlace(), QStringLiteral("Hemma"));
        QCOMPARE(again->GetDistance(), QStringLiteral("8.00"));
        // 8 km in 45 min is 10.666 km/h, shown as "10.67". The km time is 45/8 = 5.625 min = 5 min
        // 37.5 s, shown as "5.38".
        QCOMPARE(again->GetSpeed(), QStringLiteral("10.67"));
        QCOMPARE(again->GetKmTime(), QStringLiteral("5.38"));

        // Delete clears the session from the common tables and from the table for its kind.
        again->Delete();
        for (const char* t : {"TrainingSession", "TrainingSessionLaps", "TrainingSessionCourse", "TrainingSessionPulse"})
            QCOMPARE(Count(db, QLatin1String(t)), 0);
        QCOMPARE(Count(db, table), 0);
    }

    // Course 1 has three markers but the session has only two lap times, so Insert refuses with
    // "Classhie 14". Nothing is written, the state stays 0, and the typed place is kept.
    void courseWithMoreLapsThanTimesRefusesTheSave()
    {
        TestDiary diary;
        TDatabase* db = diary.Db();
        AddCourse(db, 1, "RUN", "Ursvik", "3", L("1|2|2.5"));
        TRunning r;
        r.SetDatabase(db);
        r.SetSessionNr(1);
        r.SetMain("2024-05-01", "Hemma", "", "");
        r.SetDuration("20.00");
        r.SetDistance("5");
        QStringList times = L("5.00|10.00");
        QStringList distances = L("1|2");
        r.SetLaps(&times, &distances);
        r.SetCourseNr("1");
        QCOMPARE(Raised([&] { r.Insert(); }), QStringLiteral("Classhie 14"));
        QCOMPARE(r.GetState(), quint8(0));
        QCOMPARE(r.GetPlace(), QStringLiteral("Hemma")); // the typed values are kept for a new try
        for (const char* t : {"TrainingSession", "Running", "TrainingSessionLaps", "TrainingSessionCourse"})
            QCOMPARE(Count(db, QLatin1String(t)), 0);

        // Course 2 does not exist, so Insert fails with the course error "CourseCl 01" and still
        // writes no session.
        r.SetCourseNr("2");
        QCOMPARE(Raised([&] { r.Insert(); }), QStringLiteral("CourseCl 01"));
        QCOMPARE(Count(db, "TrainingSession"), 0);
    }

    // A stored session has two lap times on a course that has no markers. Updating it is refused
    // with "Classhie 14" rather than dropping the times, and both the lap rows and the course link
    // stay.
    void aCourseWithoutMarkersNeverDropsLapTimes()
    {
        TestDiary diary;
        TDatabase* db = diary.Db();
        // The course had two markers when session 1 was run on it; then they were removed.
        AddCourse(db, 1, "RUN", "Ursvik", "3");
        AddRun(db, 1, "2024-05-01", "Ursvik", "15.00", "3", 1, L("1.00:5.00|2.00:10.00"));

        TRunning stored;
        stored.SetDatabase(db);
        stored.SetSessionNr(1);
        stored.Load();
        stored.SetKindComment(QStringLiteral("ändrad"));
        QCOMPARE(Raised([&] { stored.Update(); }), QStringLiteral("Classhie 14"));
        QCOMPARE(LapRows(db, 1), L("1:1.00:5.00|2:2.00:10.00"));
        QCOMPARE(Count(db, "TrainingSessionCourse"), 1);
        QStringList times, distances;
        QCOMPARE(stored.GetLaps(&times, &distances), 2); // the object keeps them too
        QCOMPARE(times, L("5.00|10.00"));

        // A new session with times on that course is refused as well.
        TRunning r;
        r.SetDatabase(db);
        r.SetSessionNr(2);
        r.SetMain("2024-05-02", "Hemma", "", "");
        r.SetDuration("16.00");
        r.SetDistance("3");
        // One lap time against a course with no markers is refused the same way as the stored
        // session was.
        times = L("6.00|");
        distances = L("1|");
        r.SetLaps(&times, &distances);
        r.SetCourseNr("1");
        QCOMPARE(Raised([&] { r.Insert(); }), QStringLiteral("Classhie 14"));
        QCOMPARE(Count(db, "TrainingSession"), 1);

        // Without times there is nothing to lose, and the save goes through.
        times = L("|");
        r.SetLaps(&times, &distances);
        QCOMPARE(Raised([&] { r.Insert(); }), QStringLiteral("none"));
        QCOMPARE(LapRows(db, 2), QStringList());
        QCOMPARE(Count(db, "TrainingSessionCourse"), 2);
    }

    // "0" and "0.00" both store an empty distance, and other distances keep their typed precision.
    // A course number must be a whole number; "1.5" throws EConvertError and leaves "12" in place.
    void setters()
    {
        TRunning r;
        const QStringList none = L("");
        r.SetDistance("0");
        QCOMPARE(r.GetDistance(), QString());
        r.SetDistance("0.00");
        QCOMPARE(r.GetDistance(), QString());
        r.SetDistance("12.345");
        QCOMPARE(r.GetDistance(), QStringLiteral("12.345")); // no rounding
        r.SetCourseNr("12");
        QCOMPARE(r.GetCourseNr(), QStringLiteral("12"));
        QVERIFY_THROWS_EXCEPTION(EConvertError, r.SetCourseNr("1.5"));
        QCOMPARE(r.GetCourseNr(), QStringLiteral("12"));

        // A refused lap list leaves the laps as they were.
        r.SetDuration("50.00");
        r.SetDistance("10");
        QStringList times = L("10.00|20.00");
        QStringList distances = L("2|4");
        r.SetLaps(&times, &distances);
        QStringList longTimes = L("10.00|60.00");
        // A lap time of 60.00 exceeds the 50.00 duration. This is refused with "Classhie 09", an
        // EActivityLapsDur, and the earlier laps remain.
        QCOMPARE(Raised([&] { r.SetLaps(&longTimes, &distances); }), QStringLiteral("Classhie 09"));
        QVERIFY_THROWS_EXCEPTION(EActivityLapsDur, r.SetLaps(&longTimes, &distances));
        QStringList lt;
        QStringList ld;
        r.GetLaps(&lt, &ld);
        QCOMPARE(lt, times);
        // GetLaps needs both target lists: a null times list gives "Classhie 11", a null distances
        // list gives "Classhie 12".
        QCOMPARE(Raised([&] { r.GetLaps(nullptr, &ld); }), QStringLiteral("Classhie 11"));
        QCOMPARE(Raised([&] { r.GetLaps(&lt, nullptr); }), QStringLiteral("Classhie 12"));

        // Each segment here covers 2 km in 10 min, which is 12.00 km/h and 5.00 min/km. Indices 2
        // and -1 give empty strings.
        QCOMPARE(r.LapSpeed(1), QStringLiteral("12.00"));
        QCOMPARE(r.LapKmTime(1), QStringLiteral("5.00"));
        QCOMPARE(r.LapSpeed(2), QString());
        QCOMPARE(r.LapKmTime(-1), QString());
    }

    // Tennis stores no zone rows, so its zone values leave the zone unused. Skiing stores them,
    // and after that the zone cannot be deleted ("Pulse 03").
    void zoneValuesOnlyForTimeAndDistance()
    {
        TestDiary diary;
        TPulses pulses;
        pulses.SetDatabase(diary.Db());
        const qint32 id = pulses.Add(100, 150);
        pulses.Save();
        TTennis tennis;
        tennis.SetDatabase(diary.Db());
        tennis.SetPulses(&pulses);
        tennis.SetSessionNr(1);
        tennis.SetMain("2024-01-01", "", "", "");
        QList<int> ids = {id};
        QList<int> values = {60};
        tennis.SetZoneValues(&ids, &values);
        tennis.Insert();
        QCOMPARE(Count(diary.Db(), "TrainingSessionPulse"), 0);
        QVERIFY(!pulses.IsUsed(id));

        TSkiing ski;
        ski.SetDatabase(diary.Db());
        ski.SetPulses(&pulses);
        ski.SetSessionNr(2);
        ski.SetMain("2024-01-02", "", "", "");
        // An empty course number is accepted and means the session is not on a course.
        ski.SetCourseNr("");
        ski.SetZoneValues(&ids, &values);
        ski.Insert();
        QVERIFY(pulses.IsUsed(id));
        QCOMPARE(Raised([&] { pulses.Delete(id); }), QStringLiteral("Pulse 03"));
    }

    // Searches with course 1 and a duration of at most 15.00. Sessions 1 (15.00) and 2 (14.00)
    // match. Session 4 (16.00) is too slow, and session 5 is biking, so the running template skips
    // it. The matches come back as 2, 1, in the order of their dates.
    void searchByCourseReadsLapsInOnePass()
    {
        TestDiary diary;
        TDatabase* db = diary.Db();
        AddCourse(db, 1, "RUN", "Ursvik", "3", L("1|2"));
        AddRun(db, 1, "2024-03-01", "Ursvik", "15.00", "3", 1, L("1:5.00|2:10.10"));
        AddRun(db, 2, "2024-01-01", "Ursvik", "14.00", "3", 1, L("1:4.50|2:9.40"));
        AddRun(db, 3, "2024-02-01", "Hemma", "30.00", "6", 0, L("3:15.00"));
        AddRun(db, 4, "2024-02-02", "Ursvik", "16.00", "3", 1);
        Exec(db, "insert into TrainingSession values (5, '2024-01-05', 'BIK', 'Ursvik', null, null, null, null, null, "
                 "-1, null, -1, null, -1, null, ' ')");
        Exec(db, "insert into Biking values (5, 30, 10, ' ')");
        Exec(db, "insert into TrainingSessionCourse values (5, 1)");

        TRunning templ;
        templ.SetDatabase(db);
        std::vector<std::unique_ptr<TActivity>> found;
        templ.SetOnFound([&](std::unique_ptr<TActivity> a) { found.push_back(std::move(a)); });
        TSearchParams criteria;
        criteria.CourseNr = "1";
        criteria.TDTDurationTo = "15.00";
        QList<int> nrs;
        templ.Search(criteria, nrs);
        QCOMPARE(nrs, QList<int>({2, 1}));
        QList<TTimeDistanceActivity*> list;
        for (auto& a : found)
            list << static_cast<TTimeDistanceActivity*>(a.get());
        // Found sessions arrive through the OnFound callback without laps, and one ReadLapsOf call
        // fills the laps of all of them.
        TTimeDistanceActivity::ReadLapsOf(db, list);
        auto* first = list[0];
        QCOMPARE(first->GetDistance(), QStringLiteral("3.00"));
        QStringList lt;
        QStringList ld;
        QCOMPARE(first->GetLaps(&lt, &ld), 2);
        // List item 0 is session 2, so these are its times, and the distances come from the course
        // markers.
        QCOMPARE(lt, L("4.50|9.40"));
        QCOMPARE(ld, L("1.00|2.00"));

        found.clear();
        nrs.clear();
        criteria = TSearchParams();
        // "Hem" matches part of the place "Hemma", and only session 3 is at least 4 km.
        criteria.Place = "Hem";
        criteria.TDTDistanceFrom = "4";
        templ.Search(criteria, nrs);
        QCOMPARE(nrs, QList<int>({3}));
        criteria = TSearchParams();
        // A duration bound that is not a time yields no results instead of an exception.
        criteria.TDTDurationFrom = "!";
        nrs.clear();
        templ.Search(criteria, nrs);
        QCOMPARE(nrs, QList<int>());
    }

    // Dense results are read by number range, sparse ones by lists of numbers; either way each
    // found session gets its own laps and nothing of the sessions between them.
    // Sessions all on a course may be read through the course links; the laps stored last first
    // still come in the order of their numbers.
    void lapsOfFoundSessions_data()
    {
        QTest::addColumn<QList<int>>("nrs");
        QTest::addColumn<bool>("onCourses");
        QTest::newRow("dense") << QList<int>({3, 4, 6}) << false;
        QTest::newRow("sparse") << QList<int>({3, 60, 200}) << false;
        QTest::newRow("dense, on courses") << QList<int>({3, 4, 6}) << true;
        QTest::newRow("sparse, on courses") << QList<int>({3, 60, 200}) << true;
    }
    void lapsOfFoundSessions()
    {
        QFETCH(QList<int>, nrs);
        QFETCH(bool, onCourses);
        TestDiary diary;
        TDatabase* db = diary.Db();
        // Session 5 lies outside the found numbers and has laps of its own. None of them may reach
        // the found sessions, whether reading goes by number range, by number lists or through the
        // course links.
        const int course = onCourses ? 1 : 0;
        if (onCourses)
            AddCourse(db, 1, "RUN", "Ursvik", "4");
        AddRun(db, 5, "2024-01-01", "", "20.00", "4", course, L("1:5.00|2:10.00"));
        for (int nr : nrs)
            AddRun(db, nr, "2024-01-02", "", "20.00", "4", course,
                   nr == nrs[1] ? QStringList() : QStringLiteral("1:4.00|2:8.30|3:13.%1").arg(nr % 60, 2, 10, QLatin1Char('0')).split(QLatin1Char('|')));
        // The laps of nrs[2] are written again from lap 3 down to lap 1, so reading must order
        // them by lap number.
        Exec(db, QStringLiteral("delete from TrainingSessionLaps where SessionNr = %1").arg(nrs[2]));
        // Each text supplies LapNr, distance and time after the session number.
        for (const char* lap : {"3, 3, 13.%1", "2, 2, 8.30", "1, 1, 4.00"})
            Exec(db, QStringLiteral("insert into TrainingSessionLaps values (%1, %2)")
                         .arg(nrs[2])
                         .arg(QString::fromLatin1(lap).arg(nrs[2] % 60, 2, 10, QLatin1Char('0'))));
        std::vector<std::unique_ptr<TRunning>> found;
        QList<TTimeDistanceActivity*> list;
        for (int nr : nrs) {
            found.push_back(std::make_unique<TRunning>());
            found.back()->SetSessionNr(nr);
            found.back()->SetDatabase(db);
            list << found.back().get();
        }
        TTimeDistanceActivity::ReadLapsOf(db, list, onCourses);
        for (size_t i = 0; i < found.size(); ++i) {
            QStringList lt;
            QStringList ld;
            found[i]->GetLaps(&lt, &ld);
            const int nr = nrs[int(i)];
            if (i == 1) {
                QCOMPARE(lt, QStringList());
                continue;
            }
            QCOMPARE(lt, QStringLiteral("4.00|8.30|13.%1").arg(nr % 60, 2, 10, QLatin1Char('0')).split(QLatin1Char('|')));
            QCOMPARE(ld, L("1.00|2.00|3.00"));
        }
    }

    // Session 3 has no time, session 5 is after the cut-off date, and session 6 is not on the
    // course, so the figures come from sessions 1, 2 and 4 only.
    void courseStatistics()
    {
        TestDiary diary;
        TDatabase* db = diary.Db();
        AddCourse(db, 1, "RUN", "Ursvik", "3");
        AddRun(db, 1, "2024-01-01", "Ursvik", "10.01", "3", 1);
        AddRun(db, 2, "2024-01-05", "Ursvik", "105.20", "3", 1);
        AddRun(db, 3, "2024-01-10", "Ursvik", "null", "3", 1);
        AddRun(db, 4, "2024-01-12", "Ursvik", "9.59", "3", 1);
        AddRun(db, 5, "2024-02-01", "Ursvik", "5.00", "3", 1); // after the date asked for
        AddRun(db, 6, "2024-01-20", "Ursvik", "8.00", "3", 0); // not on the course

        TRunning r;
        r.SetDatabase(db);
        TCourseStats s;
        r.GetCourseStats("1", "2024-01-31", s);
        QCOMPARE(s.BestTime, QStringLiteral("9.59"));
        QCOMPARE(s.BestDate, QStringLiteral("2024-01-12"));
        QCOMPARE(s.WorstTime, QStringLiteral("105.20"));
        QCOMPARE(s.WorstDate, QStringLiteral("2024-01-05"));
        // 7520 s div 3 = 2506 s, which is 41 min 46 s.
        QCOMPARE(s.AverageTime, QStringLiteral("41.46")); // (599 + 6320 + 601) div 3 s
        const QStringList dates = {s.LastDate[0], s.LastDate[1], s.LastDate[2], s.LastDate[3]};
        const QStringList times = {s.LastTime[0], s.LastTime[1], s.LastTime[2], s.LastTime[3]};
        // Up to four latest runs are listed, newest first. With only three runs, the fourth slot
        // stays empty.
        QCOMPARE(dates, L("2024-01-12|2024-01-05|2024-01-01|"));
        QCOMPARE(times, L("9.59|105.20|10.01|"));

        // The count runs from the latest course run on or before the given date: Jan 12 to Jan 31
        // is 19 days, and the same day is 0. No run by that date, or an empty course number, gives
        // -1.
        QCOMPARE(r.DaysSinceCourse("1", "2024-01-31"), 19);
        QCOMPARE(r.DaysSinceCourse("1", "2024-01-12"), 0);
        QCOMPARE(r.DaysSinceCourse("1", "2023-12-31"), -1);
        QCOMPARE(r.DaysSinceCourse("", "2024-12-31"), -1);
    }

    // Session 2's stored "10.75" has 75 seconds and is not a valid time. The statistics skip it
    // without raising: (720 + 660) div 2 = 690 s, shown as "11.30". It also drops out of the
    // latest runs.
    void courseStatisticsSkipAStoredTimeThatIsNoTime()
    {
        TestDiary diary;
        TDatabase* db = diary.Db();
        AddCourse(db, 1, "RUN", "Ursvik", "3");
        AddRun(db, 1, "2024-01-01", "Ursvik", "12.00", "3", 1);
        AddRun(db, 2, "2024-01-05", "Ursvik", "10.75", "3", 1); // 75 seconds: the setters refuse it
        AddRun(db, 3, "2024-01-10", "Ursvik", "11.00", "3", 1);

        TRunning r;
        r.SetDatabase(db);
        TCourseStats s;
        QCOMPARE(Raised([&] { r.GetCourseStats("1", "2024-01-31", s); }), QStringLiteral("none"));
        QCOMPARE(s.BestTime, QStringLiteral("11.00"));
        QCOMPARE(s.WorstTime, QStringLiteral("12.00"));
        QCOMPARE(s.AverageTime, QStringLiteral("11.30"));
        const QStringList dates = {s.LastDate[0], s.LastDate[1], s.LastDate[2]};
        QCOMPARE(dates, L("2024-01-10|2024-01-01|"));
    }

    // Ursvik has two timed runs, because the null duration is not counted. Its record is 14.30: 3
    // km in 14.5 min is 12.41 km/h, and 870 s / 3 = 290 s = 4.50 min/km. With a minimum count of
    // 2, only Ursvik remains.
    void courseRecordsNeedTheMinimumCount()
    {
        TestDiary diary;
        TDatabase* db = diary.Db();
        AddCourse(db, 1, "RUN", "Ursvik", "3");
        AddCourse(db, 2, "RUN", "Lidingö", "10");
        AddRun(db, 1, "2024-01-01", "Ursvik", "15.00", "3", 1);
        AddRun(db, 2, "2024-01-05", "Ursvik", "14.30", "3", 1);
        AddRun(db, 3, "2024-01-10", "Ursvik", "null", "3", 1);
        AddRun(db, 4, "2024-01-12", "Lidingö", "50.00", "10", 2);
        TRunning r;
        r.SetDatabase(db);
        QList<TTDRecordItem> list;
        r.CourseRecords(list, 1);
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0].Date, QStringLiteral("2024-01-05"));
        QCOMPARE(list[0].Duration, QStringLiteral("14.30"));
        QCOMPARE(list[0].Distance, QStringLiteral("3.00"));
        QCOMPARE(list[0].Speed, QStringLiteral("12.41"));
        QCOMPARE(list[0].KmTime, QStringLiteral("4.50"));
        QCOMPARE(list[0].Count, QStringLiteral("2"));
        QCOMPARE(list[1].Place, QStringLiteral("Lidingö"));
        list.clear();
        r.CourseRecords(list, 2);
        QCOMPARE(list.size(), 1);
        QCOMPARE(list[0].Place, QStringLiteral("Ursvik"));
    }

    // The sessions on course 1 get the new place and the 3.5 km distance, and their lap distances
    // become 1.2 and 2.4 while their lap times stay. Session 3, on course 2, is untouched. A
    // course with no sessions returns 0.
    void propagateSameLaps()
    {
        TestDiary diary;
        TDatabase* db = diary.Db();
        AddRun(db, 1, "2024-01-01", "Ursvik", "15.00", "3", 1, L("1:5.00|2:10.00"));
        AddRun(db, 2, "2024-01-02", "Gamla", "16.00", "null", 1, L("1:5.10|2:10.20"));
        AddRun(db, 3, "2024-01-03", "Ursvik", "17.00", "3", 2, L("1:5.20|2:10.30"));
        TRunning r;
        r.SetDatabase(db);
        QVERIFY(r.PropagateCourseSameLaps(1, "Ursvik norra", L("1.2|2.4"), "3.5") > 0);
        QCOMPARE(Rows(db, "select SessionPlace as r from TrainingSession order by SessionNr"),
                 L("Ursvik norra|Ursvik norra|Ursvik"));
        // A session stored without a distance gets the course's too.
        QCOMPARE(Rows(db, "select cast(cast(Distance as numeric(9,2)) as varchar(20)) as r from Running order by Nr"), L("3.50|3.50|3.00"));
        QCOMPARE(LapRows(db, 2), L("1:1.20:5.10|2:2.40:10.20"));
        QCOMPARE(LapRows(db, 3), L("1:1.00:5.20|2:2.00:10.30"));
        QCOMPARE(r.PropagateCourseSameLaps(9, "X", L("1"), "1"), 0);
    }

    // The time of a marker kept at 1.00 km stays at 5.00. The dropped 2.00 marker loses its 10.00,
    // and the new markers get no time. Session 2, on course 2, keeps its laps.
    void propagateNewLapsKeepsTimesOfKeptMarkers()
    {
        TestDiary diary;
        TDatabase* db = diary.Db();
        AddRun(db, 1, "2024-01-01", "Ursvik", "15.00", "3", 1, L("1:5.00|2:10.00"));
        AddRun(db, 2, "2024-01-02", "Ursvik", "15.00", "3", 2, L("1:5.20|2:10.30"));
        TRunning r;
        r.SetDatabase(db);
        QVERIFY(r.PropagateCourseNewLaps(1, "Ursvik", L("0.5|1|2.5"), "3") > 0);
        QCOMPARE(LapRows(db, 1), L("1:0.50:-|2:1.00:5.00|3:2.50:-"));
        QCOMPARE(LapRows(db, 2), L("1:1.00:5.20|2:2.00:10.30"));
        // The check expects no lap row numbered above 100 to remain after the rewrite.
        QCOMPARE(Rows(db, "select cast(count(*) as varchar(5)) as r from TrainingSessionLaps where LapNr > 100"), L("0"));
    }

    // A trigger refuses lap 3 after place, distance and the first laps have been rewritten. The
    // propagation must undo all of it and leave no transaction open.
    void propagationRollsBackWhole()
    {
        TestDiary diary;
        TDatabase* db = diary.Db();
        AddRun(db, 1, "2024-01-01", "Ursvik", "15.00", "3", 1, L("1:5.00|2:10.00"));
        // The third new marker cannot be written, after place, distance and laps have changed.
        Exec(db, "create exception kv_refused 'refused'");
        Exec(db, "create trigger kv_no_lap3 for TrainingSessionLaps before insert as begin "
                 "if (new.LapNr = 3) then exception kv_refused; end");
        TRunning r;
        r.SetDatabase(db);
        QVERIFY_THROWS_EXCEPTION(EIBInterBaseError, r.PropagateCourseNewLaps(1, "Ny", L("1|2|2.5"), "4"));
        QVERIFY(!db->InTransaction());
        QCOMPARE(Rows(db, "select SessionPlace as r from TrainingSession"), L("Ursvik"));
        QCOMPARE(Rows(db, "select cast(cast(Distance as numeric(9,2)) as varchar(20)) as r from Running"), L("3.00"));
        QCOMPARE(LapRows(db, 1), L("1:1.00:5.00|2:2.00:10.00"));

        // Inside the caller's transaction the caller decides.
        db->StartTransaction();
        QVERIFY(r.PropagateCourseSameLaps(1, "Ny", L("1.5|2.5"), "4") > 0);
        QVERIFY(db->InTransaction());
        db->Rollback();
        QCOMPARE(Rows(db, "select SessionPlace as r from TrainingSession"), L("Ursvik"));

        // A bad marker text changes nothing.
        QVERIFY_THROWS_EXCEPTION(EConvertError, r.PropagateCourseSameLaps(1, "Ny", L("1,5"), "4"));
        QCOMPARE(Rows(db, "select SessionPlace as r from TrainingSession"), L("Ursvik"));
    }

    // The two runs total 13.5 km, or 90 minutes, in two sessions. Hours are shown as
    // hours.minutes, so 90 minutes is "1.30".
    void summaryUnits_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("total");
        QTest::newRow("distance") << 0 << "13.50";
        QTest::newRow("hours") << 1 << "1.30";
        QTest::newRow("minutes") << 2 << "90";
        QTest::newRow("count") << 3 << "2";
    }
    void summaryUnits()
    {
        QFETCH(int, unit);
        QFETCH(QString, total);
        TestDiary diary;
        AddRun(diary.Db(), 1, "2024-01-01", "", "60.00", "10", 0);
        AddRun(diary.Db(), 2, "2024-06-01", "", "30.00", "3.5", 0);
        TRunning r;
        r.SetDatabase(diary.Db());
        TVitrakSettingsRec settings;
        settings.SummaryTDT = quint8(unit);
        QList<TSummary> years;
        QString sum;
        r.YearlySummary(1, 1, 12, 31, settings, &years, sum);
        QCOMPARE(sum, total);
    }

    // Durations are summed in seconds before rounding. 10.30 + 11.00 and three times 7.10 both
    // give 21 min 30 s. The hours unit rounds the half minute up to "0.22", 59.29 + 0.30 = 59 min
    // 59 s gives "1.00", and 21 min 29 s gives "0.21". The minutes unit rounds halves to even, so
    // 21.5 becomes 22 and 22.5 (10.15 + 12.15) also becomes 22.
    void timeTotalsDoNotDependOnHowTheyAreMadeUp_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<QStringList>("durations");
        QTest::addColumn<QString>("total");
        // 21 min 30 s is a half minute whichever sessions it is made of: it rounds up in hours
        // and to the even minute in minutes.
        QTest::newRow("hours, one session") << 1 << L("21.30") << "0.22";
        QTest::newRow("hours, two sessions") << 1 << L("10.30|11.00") << "0.22";
        QTest::newRow("hours, three sessions") << 1 << L("7.10|7.10|7.10") << "0.22";
        QTest::newRow("hours, carried into the hour") << 1 << L("59.29|0.30") << "1.00";
        QTest::newRow("hours, below a half minute") << 1 << L("10.29|11.00") << "0.21";
        QTest::newRow("minutes, one session") << 2 << L("21.30") << "22";
        QTest::newRow("minutes, two sessions") << 2 << L("10.30|11.00") << "22";
        QTest::newRow("minutes, half to even") << 2 << L("10.15|12.15") << "22";
    }
    void timeTotalsDoNotDependOnHowTheyAreMadeUp()
    {
        QFETCH(int, unit);
        QFETCH(QStringList, durations);
        QFETCH(QString, total);
        TestDiary diary;
        // Each duration becomes its own running session on a separate January day, all in the same
        // year.
        for (int i = 0; i < durations.size(); ++i)
            AddRun(diary.Db(), i + 1, QStringLiteral("2024-01-%1").arg(i + 1, 2, 10, QLatin1Char('0')), "",
                   durations[i], "3", 0);
        TRunning r;
        r.SetDatabase(diary.Db());
        TVitrakSettingsRec settings;
        settings.SummaryTDT = quint8(unit);
        QList<TSummary> years;
        QString sum;
        r.YearlySummary(1, 1, 12, 31, settings, &years, sum);
        QCOMPARE(sum, total);
        QCOMPARE(years.size(), 1);
        // All sessions fall in one year, so that year's value must equal the overall total.
        QCOMPARE(years.first().Value, total);
    }
};

QTEST_GUILESS_MAIN(TstTimeDist)
#include "tst_timedist.moc"
