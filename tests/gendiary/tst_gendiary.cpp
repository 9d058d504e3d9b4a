/*
 * Checks the diary generator by running GenerateDiary on fresh test diaries and inspecting both
 * its TGenDiaryResult and the rows it wrote. Determinism is tested by hashing every generated
 * table in key order, so two diaries match only if all their rows do. The rules test runs SQL
 * counts that must come out zero, one for each rule the diary must keep. The last test calls the
 * generator twice on the same diary to show that the second run appends sessions and reuses what
 * the first run created.
 */
#include "DiaryGenerator.h"
#include "TestDiary.h"

#include <QCryptographicHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace
{

// Every row of the tables a generated diary fills, in key order, hashed.
QByteArray Fingerprint(TDatabase* db)
{
    // Each entry is a table name followed by its ordering clause, because the query below just
    // appends it to "select * from ". A fixed row order is what makes the hash stable.
    const char* const tables[] = {
        "TrainingSession order by SessionNr", "TrainingSessionLaps order by SessionNr, LapNr",
        "TrainingSessionCourse order by SessionNr", "TrainingSessionPulse order by SessionNr, PulseNr",
        "CourseDescription order by CourseNr", "CourseDescriptionLaps order by CourseNr, CourseLapNr",
        "Running order by Nr", "Tennis order by Nr", "Soccer order by Nr", "Trekking order by Nr"};
    // Every value is read as text and followed by '|', so splitting a row differently, for example
    // 'ab','c' against 'a','bc', changes the hash.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const char* t : tables) {
        QSqlQuery q(db->Handle());
        q.exec(QStringLiteral("select * from ") + QLatin1String(t));
        while (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                hash.addData(QByteArray(q.value(i).toString().toUtf8() + '|'));
    }
    return hash.result();
}

// Returns the first column of the first row as an int, for count and year queries that yield a
// single value.
int Scalar(TDatabase* db, const QString& sql)
{
    QSqlQuery q(db->Handle());
    q.exec(sql);
    q.next();
    return q.value(0).toInt();
}

} // namespace

class TstGenDiary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Diary a is built with the default batch size and diary b with batches of 33. With 400
    // sessions that is 12 full batches and one of 4, so a match shows the batch boundaries leave
    // no trace.
    void sameSeedSameDiaryWhateverTheBatches()
    {
        TestDiary a;
        TestDiary b;
        TGenDiaryOptions options;
        options.Sessions = 400;
        options.Seed = 7;
        GenerateDiary(a.Db(), options);
        options.BatchSize = 33;
        GenerateDiary(b.Db(), options);
        QCOMPARE(Fingerprint(a.Db()), Fingerprint(b.Db()));

        TestDiary c;
        // BatchSize is still 33 here, so the seed is the only thing that differs from b.
        options.Seed = 8;
        GenerateDiary(c.Db(), options);
        QVERIFY(Fingerprint(a.Db()) != Fingerprint(c.Db()));
    }

    void diaryKeepsTheRulesTheProgramChecks()
    {
        TestDiary diary;
        TDatabase* db = diary.Db();
        TGenDiaryOptions options;
        options.Sessions = 1500;
        // The default seed and batch size are used; 1500 sessions is enough to span the 13 years
        // checked at the end.
        const TGenDiaryResult r = GenerateDiary(db, options);
        QCOMPARE(r.Sessions, 1500);
        QCOMPARE(r.FirstSessionNr, 1);
        QCOMPARE(Scalar(db, "select count(*) from TrainingSession"), 1500);
        QCOMPARE(r.PerKind.size(), 22);
        QVERIFY(r.Laps > 0 && r.Zones > 0 && r.CourseLinks > 0);

        // Every kind row belongs to a session of that kind.
        QCOMPARE(Scalar(db, "select count(*) from Running r left join TrainingSession s on s.SessionNr = r.Nr "
                            "where s.SessionActivity is distinct from 'RUN'"),
                 0);
        // The check above finds no Running row without a RUN session. These two counts must also
        // be equal, so RUN sessions and Running rows pair up.
        QCOMPARE(Scalar(db, "select count(*) from TrainingSession where SessionActivity = 'RUN'"),
                 Scalar(db, "select count(*) from Running"));
        // Lap markers increase within each session, in distance and (where given) in time.
        QCOMPARE(Scalar(db, "select count(*) from TrainingSessionLaps a join TrainingSessionLaps b "
                            "on a.SessionNr = b.SessionNr and b.LapNr = a.LapNr + 1 "
                            "where b.LapDistance <= a.LapDistance or b.LapTime <= a.LapTime"),
                 0);
        // No session holds more than 20 lap markers.
        QCOMPARE(Scalar(db, "select count(*) from TrainingSessionLaps where LapNr > 20"), 0);
        // A bound session takes place, distance and lap markers from its course.
        QCOMPARE(Scalar(db, "select count(*) from TrainingSessionCourse tc "
                            "join TrainingSession ts on ts.SessionNr = tc.SessionNr "
                            "join CourseDescription c on c.CourseNr = tc.CourseNr "
                            "left join Running r on r.Nr = ts.SessionNr "
                            "where ts.SessionPlace <> c.CoursePlace or ts.SessionActivity <> c.CourseActivity "
                            "or r.Distance <> c.CourseDistance"),
                 0);
        // The left join yields a null course distance when a bound session has a lap with no
        // matching course lap number. "is distinct from" counts that case as well as a plain
        // mismatch.
        QCOMPARE(Scalar(db, "select count(*) from TrainingSessionLaps l join TrainingSessionCourse tc "
                            "on tc.SessionNr = l.SessionNr left join CourseDescriptionLaps cl "
                            "on cl.CourseNr = tc.CourseNr and cl.CourseLapNr = l.LapNr "
                            "where cl.CourseDistance is distinct from l.LapDistance"),
                 0);
        // Zone values only on time-and-distance sessions, of known zones, at most 100 in all.
        QCOMPARE(Scalar(db, "select count(*) from TrainingSessionPulse p join TrainingSession s "
                            "on s.SessionNr = p.SessionNr where s.SessionActivity not in "
                            "('RUN', 'BIK', 'SKI', 'SWI', 'INL')"),
                 0);
        // A zone id with no row in Pulse leaves z.PulseId null and is counted.
        QCOMPARE(Scalar(db, "select count(*) from TrainingSessionPulse p left join Pulse z on z.PulseId = p.PulseId "
                            "where z.PulseId is null"),
                 0);
        // Sessions whose zone values add up to more than 100 are counted, and there must be none.
        QCOMPARE(Scalar(db, "select count(*) from (select SessionNr from TrainingSessionPulse group by SessionNr "
                            "having sum(PulseValue) > 100)"),
                 0);
        // Every round has its 18 holes; every workout's program exists and fills its first positions.
        QCOMPARE(Scalar(db, "select count(*) from GolfHole"), 18 * Scalar(db, "select count(*) from Golf"));
        QCOMPARE(Scalar(db, "select count(*) from WorkoutExercisePrograms w left join ExercisePrograms p "
                            "on p.ExProgId = w.ExProgId where p.ExProgId is null"),
                 0);
        QVERIFY(Scalar(db, "select count(*) from WorkoutExercisePrograms") > 0);
        QCOMPARE(Scalar(db, "select count(*) from ExercisePrograms where Exercise1 is null"), 0);
        QCOMPARE(Scalar(db, "select count(*) from Workout w join WorkoutExercisePrograms l on l.WoNr = w.WoNr "
                            "join ExercisePrograms p on p.ExProgId = l.ExProgId "
                            "where p.Exercise7 is null and w.WoEx7 is not null"),
                 0);
        // The dates must span at least 13 calendar years.
        QVERIFY(Scalar(db, "select extract(year from max(SessionDate)) - extract(year from min(SessionDate)) "
                           "from TrainingSession") >= 13);
    }

    // Running the generator twice with 50 sessions each time shows what the second run adds and
    // what it leaves alone.
    void secondRunAppendsAndReusesCoursesAndZones()
    {
        TestDiary diary;
        TGenDiaryOptions options;
        options.Sessions = 50;
        const TGenDiaryResult first = GenerateDiary(diary.Db(), options);
        const TGenDiaryResult second = GenerateDiary(diary.Db(), options);
        // Session numbers continue after the first run's 50, so the second run starts at 51.
        QCOMPARE(second.FirstSessionNr, 51);
        // The second run creates no courses, so the course count stays at what the first run
        // reported. The zone count stays at 5.
        QCOMPARE(second.Courses, 0);
        QCOMPARE(Scalar(diary.Db(), "select count(*) from CourseDescription"), first.Courses);
        QCOMPARE(Scalar(diary.Db(), "select count(*) from Pulse"), 5);
        QCOMPARE(Scalar(diary.Db(), "select count(*) from TrainingSession"), 100);
    }
};

QTEST_GUILESS_MAIN(TstGenDiary)
#include "tst_gendiary.moc"
