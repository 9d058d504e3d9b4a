/*
 * Tests how TPersonalRecords turns a diary into course records and strength records. A Fixture
 * builds the diary through the application object and wires a TPersonalRecords to that object's
 * database, names, factory, exercises and programs. Each test sets the four minimums, calls
 * Compute and compares the results flattened to text lines. The static helpers RepsQualify and
 * BestOf are tested directly. Other tests cover refused settings, missing parts, a statement count
 * that stays fixed as the diary grows, and the application's own computation with its observer
 * announcements.
 */
#include "ActFactory.h"
#include "ClasshieOther.h"
#include "DiaryGenerator.h"
#include "PersonalRecords.h"
#include "StatementCount.h"
#include "TestAppDiary.h"

#include <QTest>

namespace
{
// Kind names, used both to create activities and to match the names that Compute reports through
// its progress callback.
const QString Run = QStringLiteral("Löpning");
const QString Bike = QStringLiteral("Cykling");
const QString Strength = QStringLiteral("Styrketräning");

// Flattens each course record into one text line, so a whole result list, including its order,
// compares in one QCOMPARE. Date, speed and km time are left out because tied sessions may give
// either date; courseRecords checks those fields separately.
QStringList CourseLines(const QList<TTDRecordItem>& items)
{
    QStringList lines;
    for (const TTDRecordItem& i : items)
        lines << QStringList{i.ActivityName, i.Place, i.Distance, i.Duration, i.Count}.join(QLatin1Char('|'));
    return lines;
}

// Flattens each workout record into exercise, date, program, weight, repetitions and count, in
// that order, matching the expected rows in strengthRecords_data.
QStringList WorkoutLines(const QList<TWRecordItem>& items)
{
    QStringList lines;
    for (const TWRecordItem& i : items)
        lines << QStringList{i.Exercise, i.Date, i.Program, i.Weight, i.Reps, i.Count}.join(QLatin1Char('|'));
    return lines;
}

// A diary through the application object, with a computation of its own over the object's kinds,
// exercises and programs, so a test can choose the minimums.
class Fixture : public TestAppDiary
{
public:
    // Gives the records every part Compute needs; missingParts shows that leaving out names,
    // factory, exercises or programs makes Compute throw.
    Fixture()
    {
        records.SetDatabase(app->Database());
        records.SetNames(app->ActivityNames());
        records.SetFactory(&TActivityFactory::GetFactory());
        records.SetExercises(&app->Exercises());
        records.SetExercisePrograms(&app->ExercisePrograms());
    }

    // num is the fewest sessions a course needs for a record, sets and reps are the minimums
    // passed to the repetitions check, and wnum is the fewest qualifying workouts an exercise
    // needs. SetSettings throws on a negative value, as settingsRefused shows.
    void Minimums(int num, int sets, int reps, int wnum)
    {
        TVitrakSettingsRec rec;
        rec.RecordNum = num;
        rec.RecordSets = sets;
        rec.RecordReps = reps;
        rec.RecordWNum = wnum;
        records.SetSettings(rec);
    }

    // A stored workout (of the program when programId is not empty) whose row at position holds
    // exactly the weight and the repetitions text given, as a damaged or older diary may hold them.
    int AddWorkout(const QString& date, const QString& programId, int position, const QVariant& weight,
                   const QString& reps)
    {
        const int nr = app->NewActivity(Strength);
        auto* workout = dynamic_cast<TWorkout*>(app->GetActivity(nr));
        workout->SetMain(date, QStringLiteral("Gym"), QString(), QString());
        TWorkoutRows rows;
        // Every row starts empty, so only the row overwritten below carries a lift.
        rows.fill(TWorkoutRow{QString(), QString(), QString()});
        workout->SetRows(rows);
        workout->SetProgram(programId);
        app->SaveActivity(nr);
        TQuery q(Db());
        // The position is formatted into the column names, so it selects which row's weight and
        // repetitions are overwritten. Writing straight to the table stores values the activity
        // object itself would not be given.
        q.SQL() << QStringLiteral("update Workout set WoEx%1 = :w, WoRep%1 = :r where WoNr = :nr").arg(position);
        // A null QVariant stores SQL NULL, which stands for a workout with no weight.
        if (weight.isNull())
            q.SetParamNull(QStringLiteral("w"));
        else
            q.SetParamFloat(QStringLiteral("w"), weight.toDouble());
        q.SetParamString(QStringLiteral("r"), reps);
        q.SetParamInteger(QStringLiteral("nr"), nr);
        q.ExecSQL();
        return nr;
    }

    // Each exercise id is stored as text at its index, so the first exercise in the list fills
    // workout row 1. For example, squats are row 1 in "Ben" and row 2 in "Helkropp".
    qint32 AddProgram(const QString& name, const QList<qint32>& exercises)
    {
        const qint32 id = app->AddExerciseProgram(name, QString());
        TProgramExerciseIds ids;
        for (qsizetype i = 0; i < exercises.size(); ++i)
            ids[size_t(i)] = QString::number(exercises[i]);
        app->SetProgramExercises(id, ids);
        app->SaveExercisePrograms();
        return id;
    }

    // Squats in two programs at different positions, with an equal heaviest weight in both and a
    // heavier lift of too few sets; fixed exercises with ties, a missing weight, a weight of 0 and
    // a repetitions text that is no pair of whole numbers.
    void AddStrength()
    {
        const qint32 squat = app->AddExercise(QStringLiteral("Knäböj"));
        const qint32 bench = app->AddExercise(QStringLiteral("Bänkpress"));
        app->SaveExercises();
        const QString legs = QString::number(AddProgram(QStringLiteral("Ben"), {squat, bench}));
        const QString whole = QString::number(AddProgram(QStringLiteral("Helkropp"), {bench, squat}));
        // Squats have four distinct dates, so the count is 4 with no minimums. With three sets, 90
        // kg at 2x5 drops out, and the 80 kg lifts on 2024-01-10 and 2024-02-01 tie; the later one
        // wins with a count of 3.
        AddWorkout(QStringLiteral("2024-01-10"), legs, 1, 80, QStringLiteral("3x10"));
        // The same lift entered twice is one qualifying workout.
        AddWorkout(QStringLiteral("2024-01-10"), legs, 1, 80, QStringLiteral("3x10"));
        AddWorkout(QStringLiteral("2024-02-01"), whole, 2, 80, QStringLiteral("3x8"));
        AddWorkout(QStringLiteral("2023-12-01"), legs, 1, 70, QStringLiteral("3x10"));
        AddWorkout(QStringLiteral("2024-03-01"), legs, 1, 90, QStringLiteral("2x5"));
        // Rows without a program appear under fixed exercise names (Bröst1 for row 1 and so on),
        // as the expected data show.
        AddWorkout(QStringLiteral("2024-01-01"), QString(), 1, 60, QStringLiteral("3x10"));
        AddWorkout(QStringLiteral("2024-03-01"), QString(), 1, 60, QStringLiteral("3x10"));
        // The weightless 3x12 lift still counts toward Bröst1's qualifying total, but it is never
        // chosen over a weighted one.
        AddWorkout(QStringLiteral("2024-05-01"), QString(), 1, QVariant(), QStringLiteral("3x12"));
        AddWorkout(QStringLiteral("2024-04-01"), QString(), 1, 100, QStringLiteral("3x10-12"));
        // A weight of 0 is still a record, shown as 0.0.
        AddWorkout(QStringLiteral("2024-02-01"), QString(), 2, 0, QStringLiteral("3x10"));
        AddWorkout(QStringLiteral("2024-02-02"), QString(), 3, 50, QStringLiteral("2x10"));
    }

    // Outputs of Compute, passed by reference; emptyDiary shows that earlier contents are cleared
    // rather than kept.
    TPersonalRecords records;
    QList<TTDRecordItem> courses;
    QList<TWRecordItem> workouts;
};
} // namespace

class TstPersonalRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void courseRecords_data()
    {
        QTest::addColumn<int>("recordNum");
        QTest::addColumn<QStringList>("expected");
        const QStringList both{QStringLiteral("Löpning|Slingan|5.00|25.00|3"), QStringLiteral("Löpning|Backen|3.00|20.00|1"),
                               QStringLiteral("Cykling|Runt sjön|20.00|40.00|1")};
        // "Slingan" has three sessions, and "Backen" and "Runt sjön" have one each, so a minimum
        // of 3 keeps only the first course and 4 keeps none.
        QTest::newRow("0 lists every course") << 0 << both;
        QTest::newRow("1 lists every course") << 1 << both;
        QTest::newRow("3 keeps the course of three") << 3 << QStringList{both.first()};
        QTest::newRow("4 is more than any course has") << 4 << QStringList();
    }

    void courseRecords()
    {
        QFETCH(int, recordNum);
        QFETCH(QStringList, expected);
        Fixture f;
        const int loop = f.AddCourse(Run, QStringLiteral("Slingan"), 5);
        const int hill = f.AddCourse(Run, QStringLiteral("Backen"), 3);
        const int lake = f.AddCourse(Bike, QStringLiteral("Runt sjön"), 20);
        f.AddSession(Run, QStringLiteral("2024-01-01"), QStringLiteral("30.00"), QStringLiteral("5"), QString::number(loop),
                     {}, QStringLiteral("Slingan"));
        f.AddSession(Run, QStringLiteral("2024-01-02"), QStringLiteral("25.00"), QStringLiteral("5"), QString::number(loop),
                     {}, QStringLiteral("Slingan"));
        f.AddSession(Run, QStringLiteral("2024-01-03"), QStringLiteral("25.00"), QStringLiteral("5"), QString::number(loop),
                     {}, QStringLiteral("Slingan"));
        f.AddSession(Run, QStringLiteral("2024-01-04"), QStringLiteral("20.00"), QStringLiteral("3"), QString::number(hill),
                     {}, QStringLiteral("Backen"));
        f.AddSession(Bike, QStringLiteral("2024-01-05"), QStringLiteral("40.00"), QStringLiteral("20"), QString::number(lake),
                     {}, QStringLiteral("Runt sjön"));
        // Sessions without a course have no record.
        f.AddSession(Run, QStringLiteral("2024-01-06"), QStringLiteral("10.00"), QStringLiteral("5"));
        // The workout minimum is 1, and the diary holds no strength sessions, so the workout list
        // must come out empty.
        f.Minimums(recordNum, 0, 0, 1);
        f.records.Compute(f.courses, f.workouts);
        QCOMPARE(CourseLines(f.courses), expected);
        QVERIFY(f.workouts.isEmpty());
        if (!expected.isEmpty()) {
            // Of two sessions with the same shortest time, either may be the record, none other.
            const TTDRecordItem& loopRecord = f.courses.first();
            QVERIFY2(loopRecord.Date == QLatin1String("2024-01-02") || loopRecord.Date == QLatin1String("2024-01-03"),
                     qPrintable(loopRecord.Date));
            // Traced from the tied sessions of 5 km in 25.00 minutes: 5 / (25/60) gives 12.00
            // km/h, and 25 / 5 gives 5.00 minutes per km.
            QCOMPARE(loopRecord.Speed, QStringLiteral("12.00"));
            QCOMPARE(loopRecord.KmTime, QStringLiteral("5.00"));
        }
    }

    void strengthRecords_data()
    {
        QTest::addColumn<int>("sets");
        QTest::addColumn<int>("reps");
        QTest::addColumn<int>("wnum");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("no minimums: every text counts")
            << 0 << 0 << 1
            << QStringList{"Knäböj|2024-03-01|Ben|90.0|2x5|4", "Bröst1|2024-04-01||100.0|3x10-12|4",
                           "Bröst2|2024-02-01||0.0|3x10|1", "Bröst3|2024-02-02||50.0|2x10|1"};
        // 2x5 fails three sets, so 90 kg drops out. The 80 kg tie between "Ben" and "Helkropp"
        // goes to the later date, and the count of 3 spans both programs.
        QTest::newRow("three sets: later of equal weights, count over both programs")
            << 3 << 0 << 1
            << QStringList{"Knäböj|2024-02-01|Helkropp|80.0|3x8|3", "Bröst1|2024-03-01||60.0|3x10|3",
                           "Bröst2|2024-02-01||0.0|3x10|1"};
        // 3x8 now fails ten repetitions, so the earlier 80 kg "Ben" lift wins with only two
        // qualifying dates.
        QTest::newRow("three sets of ten")
            << 3 << 10 << 1
            << QStringList{"Knäböj|2024-01-10|Ben|80.0|3x10|2", "Bröst1|2024-03-01||60.0|3x10|3",
                           "Bröst2|2024-02-01||0.0|3x10|1"};
        // Only Bröst1 reaches three qualifying workouts; squats have two here and Bröst2 has one.
        QTest::newRow("three qualifying workouts needed")
            << 3 << 10 << 3 << QStringList{"Bröst1|2024-03-01||60.0|3x10|3"};
    }

    void strengthRecords()
    {
        QFETCH(int, sets);
        QFETCH(int, reps);
        QFETCH(int, wnum);
        QFETCH(QStringList, expected);
        Fixture f;
        f.AddStrength();
        f.Minimums(1, sets, reps, wnum);
        f.records.Compute(f.courses, f.workouts);
        QCOMPARE(WorkoutLines(f.workouts), expected);
    }

    // A repetitions text such as "3x10-12" is no record, and the others are still computed: the
    // course records of the kinds after the workouts too.
    void damagedRepetitionsKeepTheRest()
    {
        Fixture f;
        f.AddStrength();
        const int lake = f.AddCourse(Bike, QStringLiteral("Runt sjön"), 20);
        f.AddSession(Bike, QStringLiteral("2024-01-05"), QStringLiteral("40.00"), QStringLiteral("20"), QString::number(lake));
        // Row 4 with "ax3" fails the repetitions check, so it gives no record, yet the expected
        // lists match the three-sets row of strengthRecords_data.
        f.AddWorkout(QStringLiteral("2024-06-01"), QString(), 4, 120, QStringLiteral("ax3"));
        f.Minimums(1, 3, 8, 1);
        QStringList progress;
        // The callback receives each kind name as Compute reaches it; the cycling kind comes after
        // the strength kind, so its presence shows the computation went on after the damaged text.
        f.records.Compute(f.courses, f.workouts, [&progress](const QString& kind) { progress << kind; });
        QCOMPARE(WorkoutLines(f.workouts),
                 (QStringList{"Knäböj|2024-02-01|Helkropp|80.0|3x8|3", "Bröst1|2024-03-01||60.0|3x10|3",
                              "Bröst2|2024-02-01||0.0|3x10|1"}));
        QCOMPARE(CourseLines(f.courses), QStringList{QStringLiteral("Cykling|Runt sjön|20.00|40.00|1")});
        // Only the kinds that have records are announced, in the order of the kind list.
        QCOMPARE(progress.mid(0, 3), (QStringList{Run, QStringLiteral("Längdåkning"), Strength}));
        QVERIFY(progress.contains(Bike));
        QVERIFY(!progress.contains(QStringLiteral("Golf")));
    }

    void emptyDiary()
    {
        Fixture f;
        // Placeholder items show that Compute replaces its outputs rather than appending to them.
        f.courses << TTDRecordItem{};
        f.workouts << TWRecordItem{};
        f.records.Compute(f.courses, f.workouts);
        QVERIFY(f.courses.isEmpty());
        QVERIFY(f.workouts.isEmpty());
        // Even with no sessions, Compute fills one kind name for each kind the application knows.
        QCOMPARE(f.records.KindNames().size(), f.app->ActivityKindCount());
    }

    void repsQualify_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("sets");
        QTest::addColumn<int>("reps");
        QTest::addColumn<bool>("qualifies");
        QTest::newRow("3x10") << "3x10" << 3 << 8 << true;
        // Blanks around the numbers and an upper-case X are accepted, and each minimum is
        // inclusive, as the next row shows.
        QTest::newRow("blanks and a capital X") << " 4 X 8 " << 3 << 0 << true;
        QTest::newRow("4 X 12 at its limits") << "4 X 12" << 4 << 12 << true;
        QTest::newRow("too few sets") << "2x10" << 3 << 0 << false;
        QTest::newRow("too few repetitions") << "3x10" << 3 << 11 << false;
        QTest::newRow("lone x") << "x" << 3 << 0 << false;
        QTest::newRow("no x") << "10" << 3 << 0 << false;
        QTest::newRow("empty") << "" << 3 << 0 << false;
        // Once any minimum is positive, the text must parse as two whole numbers; "x10" has no
        // sets and "3x10-12" has no whole repetitions count.
        QTest::newRow("no sets") << "x10" << 0 << 1 << false;
        QTest::newRow("range of repetitions") << "3x10-12" << 3 << 0 << false;
        QTest::newRow("letters for sets") << "ax3" << 0 << 1 << false;
        // With both minimums zero, no parsing is needed, so any text qualifies, even an empty one.
        QTest::newRow("no minimums take anything") << "ax3" << 0 << 0 << true;
        QTest::newRow("no minimums take empty") << "" << 0 << 0 << true;
    }

    void repsQualify()
    {
        QFETCH(QString, text);
        QFETCH(int, sets);
        QFETCH(int, reps);
        QFETCH(bool, qualifies);
        QCOMPARE(TWorkout::RepsQualify(text, sets, reps), qualifies);
    }

    void bestOfProgramCandidates()
    {
        // One without a weight is chosen only while none with a weight is.
        const QList<TWRecordItem> list{{"2024-01-01", "", "P", "E", "", "3x10", ""},
                                       {"2024-02-01", "", "P", "E", "20.0", "3x10", ""},
                                       {"2024-03-01", "", "P", "E", "", "3x10", ""}};
        TWRecordItem best;
        QVERIFY(TPersonalRecords::BestOf(list, best));
        QCOMPARE(best.Date, QStringLiteral("2024-02-01"));
        QCOMPARE(best.Count, QStringLiteral("3"));
        // A single item without a weight is still chosen, because no weighted one competes.
        QVERIFY(TPersonalRecords::BestOf(list.mid(0, 1), best));
        QCOMPARE(best.Date, QStringLiteral("2024-01-01"));
        // An empty list gives no record.
        QVERIFY(!TPersonalRecords::BestOf({}, best));
    }

    void settingsRefused_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("message");
        QTest::newRow("RecordNum") << 0 << "Personal Records 05";
        QTest::newRow("RecordSets") << 1 << "Personal Records 06";
        QTest::newRow("RecordReps") << 2 << "Personal Records 07";
        QTest::newRow("RecordWNum") << 3 << "Personal Records 08";
    }

    void settingsRefused()
    {
        QFETCH(int, field);
        QFETCH(QString, message);
        TPersonalRecords records;
        TVitrakSettingsRec rec;
        rec.RecordNum = 2;
        rec.RecordSets = 3;
        rec.RecordReps = 4;
        rec.RecordWNum = 5;
        records.SetSettings(rec);
        // Pointers to the four members let each data row set a different field to -1 through one
        // index.
        qint32* fields[4] = {&rec.RecordNum, &rec.RecordSets, &rec.RecordReps, &rec.RecordWNum};
        *fields[field] = -1;
        try {
            records.SetSettings(rec);
            QFAIL("a negative minimum was taken");
        } catch (const EPersonalRecordsError& e) {
            QCOMPARE(e.Message(), message);
        }
        // A refused setting leaves all four minimums as they were before the call.
        QCOMPARE((QList<int>{records.RecordNum(), records.RecordSets(), records.RecordReps(), records.RecordWNum()}),
                 (QList<int>{2, 3, 4, 5}));
    }

    void missingParts()
    {
        TestSettings settings;
        TActivityNames names;
        TExercises exercises;
        TExercisePrograms programs;
        QList<TTDRecordItem> courses;
        QList<TWRecordItem> workouts;
        // Each pass leaves out exactly one part, and each part gives its own numbered message, 01
        // to 04.
        for (int missing = 1; missing <= 4; ++missing) {
            TPersonalRecords records;
            if (missing != 1)
                records.SetNames(&names);
            if (missing != 2)
                records.SetFactory(&TActivityFactory::GetFactory());
            if (missing != 3)
                records.SetExercises(&exercises);
            if (missing != 4)
                records.SetExercisePrograms(&programs);
            try {
                records.Compute(courses, workouts);
                QFAIL("computed without its parts");
            } catch (const EPersonalRecordsError& e) {
                QCOMPARE(e.Message(), QStringLiteral("Personal Records 0%1").arg(missing));
            }
        }
    }

    // However many sessions the diary holds, the records run the same statements: none per
    // session, course or workout.
    void statementsDoNotGrowWithTheDiary()
    {
        Fixture f;
        f.AddStrength();
        TGenDiaryOptions options;
        options.Sessions = 300;
        GenerateDiary(f.Db(), options);
        // Counts only the statements run during one Compute, as the difference between two
        // readings of the global counter.
        const auto statements = [&f] {
            const qint64 before = StatementsRun();
            f.records.Compute(f.courses, f.workouts);
            return StatementsRun() - before;
        };
        const qint64 few = statements();
        QVERIFY(!f.courses.isEmpty());
        QVERIFY(!f.workouts.isEmpty());
        options.Sessions = 1500;
        options.Seed = 2;
        // Five times as many sessions, with a different seed, must still run exactly the same
        // number of statements.
        GenerateDiary(f.Db(), options);
        QCOMPARE(statements(), few);
        // Checks that the counter really moves, so an equal count of zero cannot pass the test.
        QVERIFY(few > 0);
    }

    // The application object computes with the stored settings and announces each kind.
    void applicationComputes()
    {
        Fixture f;
        f.AddStrength();
        TVitrakSettingsRec rec = f.app->GetSettings();
        // With three sets required, the squat record must match the three-sets row of
        // strengthRecords_data, which shows that the stored setting was used.
        rec.RecordSets = 3;
        f.app->SetSettings(rec);
        QStringList announced;
        TSubjectObserver observer;
        observer.Enabled = true;
        observer.OnChange = [&announced](const TObservation& o) {
            announced << QString::number(o.Code) + QLatin1Char(':') + o.Text;
        };
        // The observer captures announced by reference, so it is detached before the test checks
        // the list.
        f.app->Attach(&observer);
        f.app->ComputePersonalRecords(f.courses, f.workouts);
        f.app->Detach(&observer);
        QCOMPARE(WorkoutLines(f.workouts).first(), QStringLiteral("Knäböj|2024-02-01|Helkropp|80.0|3x8|3"));
        QVERIFY(announced.contains(QStringLiteral("1:Styrketräning")));
        // A final announcement with code 0 and empty text ends the run, after the code 1
        // announcements that carry kind names.
        QCOMPARE(announced.last(), QStringLiteral("0:"));
    }
};

// Runs the tests without a GUI application; the moc include supplies the meta-object code for the
// Q_OBJECT class declared in this file.
QTEST_GUILESS_MAIN(TstPersonalRecords)
#include "tst_personalrecords.moc"
