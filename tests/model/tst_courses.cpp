/*
 * Tests courses on two levels. Some tests check lap markers and course data on a single
 * TTimeDistTempCourse. Others save, search, list, delete and change courses through TCourses,
 * which World wires to a diary, the activity names, a session list and the shared factory. seedRun
 * writes course-bound running sessions straight into the tables, so the tests can check how a
 * saved course change reaches the places and laps of those sessions, and that a failure part way
 * through rolls the whole save back. errorOf turns an exception of a chosen type into its message,
 * or into a marker text.
 */
#include "ActFactory.h"
#include "ActivityName.h"
#include "Activities.h"
#include "ClasshieTimeDist.h"
#include "Courses.h"
#include "TestDiary.h"

#include <QTest>

namespace {
template <typename E> QString errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const E& e) {
        return e.Message().isEmpty() ? QStringLiteral("<no text>") : e.Message();
    }
    return QStringLiteral("<none>");
}

void exec(TDatabase* db, const QString& sql)
{
    TQuery q(db);
    q.SQL() << sql;
    q.ExecSQL();
}

// Collects the first column of every row as trimmed text, in the order the query returns them.
QStringList column(TDatabase* db, const QString& sql)
{
    TQuery q(db);
    q.SQL() << sql;
    QStringList values;
    for (q.Open(); !q.Eof(); q.Next())
        values << q.Fields(0).toString().trimmed();
    return values;
}

// A run bound to a course, written directly as a stored diary holds it.
void seedRun(TDatabase* db, int nr, int course, const QString& place, const QList<QPair<QString, QString>>& laps)
{
    // The day of the month is nr padded to two digits. Weather, wind and sleep quality are -1 and
    // the comment is one blank, the same way an empty session is stored.
    exec(db, QStringLiteral("insert into TrainingSession (SessionNr, SessionDate, SessionActivity, SessionPlace, "
                            "SessionWeather, SessionWindDir, SessionSleepQuality, SessionComment) "
                            "values (%1, '2024-05-%2', 'RUN', '%3', -1, -1, -1, ' ')")
                 .arg(nr)
                 .arg(nr, 2, 10, QLatin1Char('0'))
                 .arg(place));
    exec(db, QStringLiteral("insert into Running (Nr, Duration, Distance, Comment) values (%1, 30, 6, ' ')").arg(nr));
    // Laps are numbered from 1 in list order. Distance and time are spliced in unquoted, so they
    // must be numeric text.
    for (int i = 0; i < laps.size(); ++i)
        exec(db, QStringLiteral("insert into TrainingSessionLaps (SessionNr, LapNr, LapDistance, LapTime) "
                                "values (%1, %2, %3, %4)")
                     .arg(nr)
                     .arg(i + 1)
                     .arg(laps[i].first, laps[i].second));
    // This link row ties the session to the course. DeleteCourse and CheckCourseLaps look at it
    // when deciding what a change would touch.
    exec(db, QStringLiteral("insert into TrainingSessionCourse (SessionNr, CourseNr) values (%1, %2)").arg(nr).arg(course));
}

QStringList lapsOf(TDatabase* db, int nr)
{
    TQuery q(db);
    // Each lap reads as LapNr:distance/time, and a lap with no time ends in "/", as in "1:1/".
    q.SQL() << QStringLiteral("select LapNr, LapDistance, LapTime from TrainingSessionLaps where SessionNr = :n order by LapNr");
    q.SetParamInteger(QStringLiteral("n"), nr);
    QStringList laps;
    for (q.Open(); !q.Eof(); q.Next())
        laps << q.FieldAsString(QStringLiteral("LapNr")) + QLatin1Char(':') + q.FieldAsString(QStringLiteral("LapDistance")) +
                    QLatin1Char('/') + q.FieldAsString(QStringLiteral("LapTime"));
    return laps;
}

// The collection wired as the application object wires it.
struct World {
    TestDiary diary;
    TActivityNames names;
    TActivities activities;
    TCourses courses;
    World()
    {
        names.SetDatabase(diary.Db());
        names.Connect();
        names.Load();
        TActivityFactory& factory = TActivityFactory::GetFactory();
        // GetFactory returns one shared factory, so registrations left by an earlier test are
        // cleared. Each kind whose code maps to an activity class is then registered under its
        // name.
        factory.UnregisterAll();
        QStringList kinds;
        names.GetNames(&kinds);
        for (const QString& kind : kinds)
            if (TActivityClass cls = ActivityClassOfCode(names.CodeOfName(kind)))
                factory.Register(kind, cls);
        activities.SetDatabase(diary.Db());
        activities.SetNames(&names);
        activities.SetFactory(&factory);
        courses.SetDatabase(diary.Db());
        courses.SetNames(&names);
        courses.SetFactory(&factory);
        // The courses get the session list so that saving a course can drop stale loaded sessions;
        // aChangedCourseReachesItsSessions checks this.
        courses.SetActivities(&activities);
    }
    // Creates a Löpning course of difficulty 2, sets its markers, saves it and returns its number.
    int course(const QString& place, double distance, const QStringList& laps)
    {
        const int nr = courses.NewCourse();
        courses.SetCourseData(nr, QStringLiteral("Löpning"), 2, distance, place);
        courses.SetCourseLaps(nr, &laps);
        courses.SaveCourse(nr);
        return nr;
    }
};
} // namespace

class TstCourses : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void markers_data()
    {
        QTest::addColumn<QStringList>("laps");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("cls");
        QTest::newRow("increasing within the length") << QStringList{"2", "4", "6"} << "<none>" << "";
        // Since 6.002 is refused and 6.0005 accepted on a 6 km course, the tolerance lies between
        // those two overshoots.
        QTest::newRow("just past the length") << QStringList{"2", "4", "6.002"} << "CourseCl 20" << "dist";
        QTest::newRow("within the tolerance") << QStringList{"2", "4", "6.0005"} << "<none>" << "";
        // Markers must strictly increase. A blank marker gets its own message, and a zero marker
        // counts as an order error with 18.
        QTest::newRow("equal markers") << QStringList{"2", "2"} << "CourseCl 04" << "order";
        QTest::newRow("blank marker") << QStringList{"2", " "} << "CourseCl 02" << "missing";
        QTest::newRow("zero marker") << QStringList{"0"} << "CourseCl 18" << "order";
    }
    void markers()
    {
        QFETCH(QStringList, laps);
        QFETCH(QString, error);
        QFETCH(QString, cls);
        // The course starts with one marker at 3 km, so a refused list can be seen by that old
        // marker still being there.
        TTimeDistTempCourse c;
        c.SetCourseNr(1);
        c.SetData(QStringLiteral("RUN"), QStringLiteral("Ursvik"), 1, 6);
        const QStringList before{"3"};
        c.SetLaps(&before);
        // The message is taken first. The subclass checks repeat the same refused call, which
        // again leaves the markers unchanged.
        QString raised = errorOf<ECourseLaps>([&] { c.SetLaps(&laps); });
        QCOMPARE(raised, error);
        if (cls == QLatin1String("dist"))
            QVERIFY_THROWS_EXCEPTION(ECourseLapsDist, c.SetLaps(&laps));
        if (cls == QLatin1String("order"))
            QVERIFY_THROWS_EXCEPTION(ECourseLapsOrder, c.SetLaps(&laps));
        if (cls == QLatin1String("missing"))
            QVERIFY_THROWS_EXCEPTION(ECourseLapsMissing, c.SetLaps(&laps));
        QStringList now;
        c.GetLaps(&now);
        QCOMPARE(now, error == QLatin1String("<none>") ? laps : before); // refused markers leave the old ones
    }

    void dataChecks_data()
    {
        QTest::addColumn<int>("difficulty");
        QTest::addColumn<QString>("place");
        QTest::addColumn<double>("distance");
        QTest::addColumn<QString>("error");
        // A 0.005 km course is too short, an all-blank place is refused, and difficulty 5 is out
        // of range.
        QTest::newRow("too short") << 1 << "Ursvik" << 0.005 << "CourseCl 12";
        QTest::newRow("blank place") << 1 << "  " << 5.0 << "CourseCl 04";
        QTest::newRow("difficulty 5") << 5 << "Ursvik" << 5.0 << "CourseCl 02";
    }
    void dataChecks()
    {
        QFETCH(int, difficulty);
        QFETCH(QString, place);
        QFETCH(double, distance);
        QFETCH(QString, error);
        TTimeDistTempCourse c;
        try {
            c.SetData(QStringLiteral("RUN"), place, difficulty, distance);
            QFAIL("accepted");
        } catch (const ECourse& e) {
            QCOMPARE(e.Message(), error);
            // the plain course error, not the subclasses the course window asks about
            QVERIFY(!dynamic_cast<const ECourseDist*>(&e) && !dynamic_cast<const ECoursePlace*>(&e));
        }
    }

    void storedCoursesKeepTheirKindAndCheckDifficultyAsANumber()
    {
        World w;
        const int nr = w.course(QStringLiteral("Ursvik"), 6, {});
        TTimeDistTempCourse* c = w.courses.FindCourse(nr);
        // Once the course is saved, changing its kind from RUN to BIK is refused with CourseCl 16.
        QCOMPARE(errorOf<ECourse>([&] { c->SetData(QStringLiteral("BIK"), QStringLiteral("Ursvik"), 1, 6); }),
                 QStringLiteral("CourseCl 16"));
        // Difficulty 10 is written around the checks. Load accepts it, but Validate on the stored
        // course reports 14, and loading a number that does not exist reports 01.
        exec(w.diary.Db(), QStringLiteral("update CourseDescription set CourseDifficulty = 10"));
        TTimeDistTempCourse loaded;
        loaded.SetDatabase(w.diary.Db());
        loaded.Load(nr);
        loaded.SetStored(true);
        QCOMPARE(errorOf<ECourse>([&] { loaded.Validate(); }), QStringLiteral("CourseCl 14"));
        QCOMPARE(errorOf<ECourse>([&] { loaded.Load(99); }), QStringLiteral("CourseCl 01"));
    }

    void searchListsAndSkipsDamagedCourses()
    {
        World w;
        const int a = w.course(QStringLiteral("Ursvik"), 6, {"2", "4"});
        const QStringList description{"Kuperad", "  stig  "};
        w.courses.SetCourseDescription(a, &description);
        const int b = w.course(QStringLiteral("Hellasgården"), 10, {});
        const int c = w.course(QStringLiteral("Ursvik östra"), 3.5, {"1"});
        // Course a is saved again so that its two-line description reaches the diary.
        w.courses.SaveCourse(a);
        // a course edited outside the program: its marker lies beyond its length
        exec(w.diary.Db(), QStringLiteral("update CourseDescriptionLaps set CourseDistance = 9 where CourseNr = %1").arg(c));

        QList<TCourseItem> items;
        // The difficulty filter is a list of texts. The place text Hellas matches only course b.
        w.courses.SearchCourses({QStringLiteral("Löpning")}, QStringLiteral("Hellas"), items, {"0", "1", "2"}, QString(), QString());
        QCOMPARE(items.size(), 1);
        QCOMPARE(items[0].CourseNr, b);
        QCOMPARE(w.courses.SkippedCourses().size(), 0);
        // "Ursvik" matches both a and c, but neither has difficulty 3.
        w.courses.SearchCourses({QStringLiteral("Löpning")}, QStringLiteral("Ursvik"), items, {"3"}, QString(), QString());
        QCOMPARE(items.size(), 0); // no course of that difficulty

        w.courses.SearchCourses({QStringLiteral("Löpning")}, QString(), items, {"2"}, QStringLiteral("8"), QString());
        QCOMPARE(items.size(), 1); // b is longer than 8 km, c is damaged
        QCOMPARE(items[0].CourseNr, a);
        QCOMPARE(items[0].KindName, QStringLiteral("Löpning"));
        // The distance comes back with two decimals, and the description lines are trimmed and
        // joined by newlines.
        QCOMPARE(items[0].Distance, QStringLiteral("6.00"));
        QCOMPARE(items[0].Description, QStringLiteral("Kuperad\nstig"));
        // Count holds only the courses kept by the last search. Each skipped entry starts with the
        // course number and a colon.
        QCOMPARE(w.courses.Count(), 1);
        QCOMPARE(w.courses.SkippedCourses().size(), 1);
        QVERIFY(w.courses.SkippedCourses().first().startsWith(QString::number(c) + QLatin1Char(':')));

        QStringList texts;
        TIntegerList numbers;
        // The first text shows course b as kind - place - distance (km). Asking for numbers
        // without a text list raises ECourses.
        w.courses.ListCourses(nullptr, QString(), &texts, &numbers, QString(), QString());
        QCOMPARE(texts.first(), QStringLiteral("Löpning - Hellasgården - 10.00 (km)"));
        QCOMPARE(numbers.Items(0), b);
        QVERIFY_THROWS_EXCEPTION(ECourses, w.courses.ListCourses(nullptr, QString(), nullptr, &numbers, QString(), QString()));
    }

    void aUsedCourseCannotBeDeleted()
    {
        World w;
        const int nr = w.course(QStringLiteral("Ursvik"), 6, {"3"});
        seedRun(w.diary.Db(), 1, nr, QStringLiteral("Ursvik"), {{"3", "15"}});
        // While a session links to the course, DeleteCourse raises ECourseUsed and the course's
        // one marker row stays.
        QVERIFY_THROWS_EXCEPTION(ECourseUsed, w.courses.DeleteCourse(nr));
        QCOMPARE(w.courses.UsageCount(nr), 1);
        QCOMPARE(column(w.diary.Db(), QStringLiteral("select count(*) from CourseDescriptionLaps")), QStringList({"1"}));
        exec(w.diary.Db(), QStringLiteral("delete from TrainingSessionCourse"));
        // With the link removed, the course and its marker rows both go.
        w.courses.DeleteCourse(nr);
        QCOMPARE(w.courses.Count(), 0);
        TQuery q(w.diary.Db());
        q.SQL() << QStringLiteral("select count(*) from CourseDescriptionLaps");
        q.Open();
        QCOMPARE(q.Fields(0).toInt(), 0);
    }

    void lapChangesOfAUsedCourse_data()
    {
        QTest::addColumn<QStringList>("laps");
        QTest::addColumn<int>("outcome"); // 0 passes, 1 data loss, 2 data differs
        // The course has markers 1, 2 and 3, and the run has one lap at 1. Fewer markers lose
        // data, and four markers with one moved differ. Inserting a marker between, or moving one
        // while keeping the count, passes.
        QTest::newRow("fewer markers") << QStringList{"1", "2"} << 1;
        QTest::newRow("a marker added between") << QStringList{"1", "1.5", "2", "3"} << 0;
        QTest::newRow("a marker moved") << QStringList{"1", "2.5", "3", "4"} << 2;
        QTest::newRow("same count, moved") << QStringList{"1", "2.5", "3"} << 0;
    }
    void lapChangesOfAUsedCourse()
    {
        QFETCH(QStringList, laps);
        QFETCH(int, outcome);
        World w;
        const int nr = w.course(QStringLiteral("Ursvik"), 6, {"1", "2", "3"});
        seedRun(w.diary.Db(), 1, nr, QStringLiteral("Ursvik"), {{"1", "5"}});
        if (outcome == 1)
            QVERIFY_THROWS_EXCEPTION(ECourseDataLoss, w.courses.CheckCourseLaps(nr, laps));
        else if (outcome == 2)
            QVERIFY_THROWS_EXCEPTION(ECourseDataDiff, w.courses.CheckCourseLaps(nr, laps));
        else
            w.courses.CheckCourseLaps(nr, laps);
    }

    void aChangedCourseReachesItsSessions()
    {
        World w;
        const int nr = w.course(QStringLiteral("Ursvik"), 6, {"2", "4"});
        seedRun(w.diary.Db(), 1, nr, QStringLiteral("Ursvik"), {{"2", "10.15"}, {"4", "20.3"}});
        seedRun(w.diary.Db(), 2, nr, QStringLiteral("Ursvik gamla"), {{"2", "11"}, {"4", "22"}});
        // One session is loaded so the save can be seen to drop the stale object.
        w.activities.NewActivity(QStringLiteral("Löpning"));
        QCOMPARE(w.activities.Count(), 1);

        // same number of markers: places and lap distances follow
        w.courses.SetCourseData(nr, QStringLiteral("Löpning"), 2, 6, QStringLiteral("Ursviks motionsspår"));
        const QStringList moved{"2.5", "4"};
        w.courses.SetCourseLaps(nr, &moved);
        // With two sessions bound to the course, the save returns a number above zero.
        QVERIFY(w.courses.SaveCourse(nr) > 0);
        QCOMPARE(w.activities.Count(), 0); // the session list held stale objects
        // Both runs now carry the course's new place, so only one distinct place remains.
        QCOMPARE(column(w.diary.Db(), QStringLiteral("select distinct SessionPlace from TrainingSession")).size(), 1);
        // With the same number of markers, lap distances follow the moved marker while lap times
        // stay.
        QCOMPARE(lapsOf(w.diary.Db(), 1), QStringList({"1:2.5/10.15", "2:4/20.3"}));

        // a marker added: the laps are renumbered and keep their times where the distance matches
        const QStringList more{"1", "2.5", "4"};
        w.courses.SetCourseLaps(nr, &more);
        QVERIFY(w.courses.SaveCourse(nr) > 0);
        // The new first marker gives lap 1 with no time. The earlier laps move to 2 and 3 with
        // their times, since their distances match.
        QCOMPARE(lapsOf(w.diary.Db(), 2), QStringList({"1:1/", "2:2.5/11", "3:4/22"}));
    }

    void aFailingPropagationUndoesTheWholeSave()
    {
        World w;
        const int nr = w.course(QStringLiteral("Ursvik"), 6, {"2", "4"});
        seedRun(w.diary.Db(), 1, nr, QStringLiteral("Ursvik"), {{"2", "10"}, {"4", "20"}});
        // a stray renumbered lap left in the diary makes the renumbering collide
        exec(w.diary.Db(), QStringLiteral("insert into TrainingSessionLaps (SessionNr, LapNr, LapDistance, LapTime) values (1, 101, 9, 1)"));
        w.courses.SetCourseData(nr, QStringLiteral("Löpning"), 3, 6, QStringLiteral("Nytt namn"));
        const QStringList more{"1", "2", "4"};
        w.courses.SetCourseLaps(nr, &more);
        // The stray lap 101 makes the renumbering collide, and the whole save throws.
        QVERIFY_THROWS_EXCEPTION(Exception, w.courses.SaveCourse(nr));
        // The course keeps its old place and two markers, and the session's laps, the stray one
        // included, are exactly as before.
        QCOMPARE(column(w.diary.Db(), QStringLiteral("select CoursePlace from CourseDescription where CoursePlace = 'Ursvik'")).size(), 1);
        QCOMPARE(column(w.diary.Db(), QStringLiteral("select CourseLapNr from CourseDescriptionLaps")).size(), 2);
        QCOMPARE(lapsOf(w.diary.Db(), 1), QStringList({"1:2/10", "2:4/20", "101:9/1"}));
    }
};

// Runs the course tests without a GUI. The moc include is needed because the test class is defined
// in this source file.
QTEST_GUILESS_MAIN(TstCourses)
#include "tst_courses.moc"
