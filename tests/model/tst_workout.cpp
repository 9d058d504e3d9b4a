/*
 * Tests workout, body-measure and other-activity sessions against a test diary database. The
 * session helper builds each session, which the tests write with Insert or Update and check in one
 * of two ways: by reading raw columns back through scalar, or by loading a fresh session with
 * Load. Catalogue wires exercises and programs to each other and fills programs, so that choosing
 * a program, the WorkoutExercisePrograms link table and searching by program can be exercised.
 * Error paths are checked by catching the thrown exception type and comparing its message.
 */
#include "ClasshieOther.h"
#include "DbMisc.h"
#include "Exercises.h"
#include "SearchParams.h"
#include "TestDiary.h"

#include <QTest>

namespace {
// Builds a session of type T on db with number nr; the day digit of the main fields comes from nr
// % 10, so numbers 1 and 11 would get the same day.
template <typename T> std::unique_ptr<T> session(TDatabase* db, int nr)
{
    auto s = std::make_unique<T>();
    s->SetDatabase(db);
    s->SetSessionNr(nr);
    s->SetMain(QStringLiteral("2023-03-0%1").arg(nr % 10), QStringLiteral("Gymmet"), QString(), QString());
    return s;
}

// Returns the first field of the first row, or a null QVariant when the query yields no row, so
// tests can read one stored column without going through a session's own loading.
QVariant scalar(TDatabase* db, const QString& sql)
{
    TQuery q(db);
    q.SQL() << sql;
    q.Open();
    return q.Eof() ? QVariant() : q.Fields(0);
}

// Fills 19 rows: rows 0 to 14 have no name and rows 15 to 18 are named "Extra 1" to "Extra 4";
// sets cycle 1 to 4 with reps i + 5 and weight i + 10 plus ".5". Example: i = 2 gives "3x7" and
// "12.5", and i = 16 gives "Extra 2", "1x21" and "26.5".
TWorkoutRows fullRows()
{
    TWorkoutRows rows;
    for (int i = 0; i < 19; ++i)
        rows[size_t(i)] = TWorkoutRow{i < 15 ? QString() : QStringLiteral("Extra %1").arg(i - 14),
                                      QStringLiteral("%1x%2").arg(i % 4 + 1).arg(i + 5), QStringLiteral("%1.5").arg(i + 10)};
    return rows;
}

// Programs with n exercises each, over a catalogue of 15 exercises.
struct Catalogue {
    TExercises exercises;
    TExercisePrograms programs;
    // Each list gets the other before any exercise is added; program() below refers to these 15
    // exercises by ids "1" to "15".
    explicit Catalogue(TDatabase* db)
    {
        exercises.SetDatabase(db);
        programs.SetDatabase(db);
        exercises.SetPrograms(&programs);
        programs.SetExercises(&exercises);
        for (int i = 1; i <= 15; ++i)
            exercises.Add(QStringLiteral("Övning %1").arg(i));
    }
    // Adds a program whose first n slots hold exercise ids "1" to "n" and whose later slots stay
    // empty, then returns the new program id; n must not exceed the size of TProgramExerciseIds.
    qint32 program(int n)
    {
        const qint32 id = programs.Add(QStringLiteral("Program %1").arg(n), QString());
        TProgramExerciseIds ids;
        for (int i = 0; i < n; ++i)
            ids[size_t(i)] = QString::number(i + 1);
        programs.SetProgramExercises(id, ids);
        return id;
    }
};
} // namespace

class TstWorkout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row holds the typed reps and weight and what WoRep1 and WoEx1 should hold afterwards;
    // an empty storedWeight means WoEx1 must be null, as for a weight of zero. Weights keep one
    // decimal, so "12.25" is expected back as 12.3.
    void repsAndWeights_data()
    {
        QTest::addColumn<QString>("reps");
        QTest::addColumn<QString>("weight");
        QTest::addColumn<QString>("storedReps");
        QTest::addColumn<QString>("storedWeight");
        QTest::newRow("blanks go") << " 3 x 10 " << "60" << "3x10" << "60.0";
        QTest::newRow("x alone is nothing") << "x" << "0" << "" << "";
        QTest::newRow("missing sets") << "x10" << "0.0" << "1x10" << "";
        QTest::newRow("missing reps") << "3x" << "12.25" << "3x1" << "12.3";
    }
    void repsAndWeights()
    {
        QFETCH(QString, reps);
        QFETCH(QString, weight);
        QFETCH(QString, storedReps);
        QFETCH(QString, storedWeight);
        TestDiary diary;
        auto w = session<TWorkout>(diary.Db(), 1);
        TWorkoutRows rows;
        rows[0] = TWorkoutRow{QString(), reps, weight};
        w->SetRows(rows);
        w->Insert();
        // WoRep1 is trimmed before the comparison, so padding in the stored text does not count,
        // and for "x" nothing but blanks may be stored.
        QCOMPARE(scalar(diary.Db(), "select WoRep1 from Workout").toString().trimmed(), storedReps);
        const QVariant stored = scalar(diary.Db(), "select WoEx1 from Workout");
        if (storedWeight.isEmpty())
            QVERIFY(stored.isNull());
        else
            QCOMPARE(stored.toDouble(), storedWeight.toDouble());
    }

    void everyRowSurvivesTheRoundTrip()
    {
        TestDiary diary;
        auto w = session<TWorkout>(diary.Db(), 1);
        w->SetRows(fullRows());
        w->SetKindComment(QStringLiteral("Tungt"));
        w->Insert();
        QVERIFY(scalar(diary.Db(), "select WoEx16 from Workout").isNull());
        QCOMPARE(scalar(diary.Db(), "select WoRep22 from Workout").toString(), QStringLiteral(" "));
        // With no program list set and no program chosen, Insert writes no link row.
        QCOMPARE(scalar(diary.Db(), "select count(*) from WorkoutExercisePrograms").toInt(), 0);

        auto back = session<TWorkout>(diary.Db(), 1);
        back->Load();
        TWorkoutRows expected = fullRows();
        for (int i = 0; i < 15; ++i)
            expected[size_t(i)].Name.clear();
        // Load must give back all 19 rows, including the four named extra rows, as well as the
        // kind comment.
        QCOMPARE(back->GetRows(), expected);
        QCOMPARE(back->GetKindComment(), QStringLiteral("Tungt"));
    }

    void choosingAProgram()
    {
        TestDiary diary;
        Catalogue c(diary.Db());
        const qint32 eight = c.program(8);
        auto w = session<TWorkout>(diary.Db(), 1);
        // The program list must be set before SetProgram; programChoiceErrors shows the error
        // raised without it.
        w->SetExercisePrograms(&c.programs);
        w->SetRows(fullRows());
        w->Insert(); // no program yet: no link row
        QCOMPARE(scalar(diary.Db(), "select count(*) from WorkoutExercisePrograms").toInt(), 0);

        // Program eight has 8 exercises, so rows 0 to 7 keep their values, rows 8 to 14 are
        // cleared, and the named rows from 15 on are left alone.
        w->SetProgram(QString::number(eight));
        const TWorkoutRows rows = w->GetRows();
        QCOMPARE(rows[7], fullRows()[7]);
        for (int i = 8; i < 15; ++i)
            QCOMPARE(rows[size_t(i)], (TWorkoutRow{QString(), QString(), QString()}));
        QCOMPARE(rows[15], fullRows()[15]); // extra exercises stay
        w->Update();
        QCOMPARE(scalar(diary.Db(), "select ExProgId from WorkoutExercisePrograms").toInt(), eight);

        // Choosing program three clears rows 3 to 7 as well, so later only rows 0 to 2 keep their
        // weights.
        const qint32 three = c.program(3);
        w->SetProgram(QString::number(three));
        w->Update(); // the link is replaced, not added
        QCOMPARE(scalar(diary.Db(), "select count(*) from WorkoutExercisePrograms").toInt(), 1);
        QCOMPARE(scalar(diary.Db(), "select ExProgId from WorkoutExercisePrograms").toInt(), three);

        // Session 2 has no program, so a search for program three must find session 1 alone.
        auto other = session<TWorkout>(diary.Db(), 2);
        other->SetExercisePrograms(&c.programs);
        other->Insert();
        TSearchParams criteria;
        criteria.ProgramId = QString::number(three);
        QList<int> found;
        TWorkout probe;
        probe.SetDatabase(diary.Db());
        probe.SetExercisePrograms(&c.programs);
        std::vector<std::unique_ptr<TActivity>> keep;
        // Search hands each found activity to this callback as a unique_ptr; keep holds them so
        // that hit stays valid.
        probe.SetOnFound([&](std::unique_ptr<TActivity> a) { keep.push_back(std::move(a)); });
        probe.Search(criteria, found);
        QCOMPARE(found, QList<int>({1}));
        auto* hit = static_cast<TWorkout*>(keep.front().get());
        QCOMPARE(hit->GetProgramId(), QString::number(three));
        // Row 2 kept its weight from fullRows (2 + 10 plus ".5"), while row 3 had "13.5" until
        // program three cleared it.
        QCOMPARE(hit->GetRows()[2].Weight, QStringLiteral("12.5"));
        QCOMPARE(hit->GetRows()[3].Weight, QString()); // beyond the program's exercises

        // A "!" criterion is refused with EDbMiscError instead of returning workouts that have no
        // program.
        criteria.ProgramId = QStringLiteral("!");
        try {
            probe.Search(criteria, found);
            QFAIL("searched for workouts without a program");
        } catch (const EDbMiscError& e) {
            QCOMPARE(e.Message(), QStringLiteral("Varken null eller tom kan sökas. Kolumn: exprogid"));
        }
    }

    void programChoiceErrors()
    {
        TestDiary diary;
        TWorkout w;
        // A blank choice is accepted without a program list and is kept exactly as given, blanks
        // included.
        w.SetProgram(QStringLiteral("  ")); // nothing chosen is always fine
        QCOMPARE(w.GetProgramId(), QStringLiteral("  "));
        try {
            w.SetProgram(QStringLiteral("1"));
            QFAIL("chose a program without the program list");
        } catch (const EActivityError& e) {
            QCOMPARE(e.Message(), QStringLiteral("Classhie 07"));
        }
        // The diary is created first because Catalogue needs its database; with the list in place,
        // an id the list lacks raises a different error.
        Catalogue c(diary.Db());
        w.SetExercisePrograms(&c.programs);
        try {
            w.SetProgram(QStringLiteral("42"));
            QFAIL("chose an unknown program");
        } catch (const EActivityError& e) {
            QCOMPARE(e.Message(), QStringLiteral("Classhie 06"));
        }
    }

    // The ratio is given with two decimals, for example 81 / 96 = 0.84375 gives "0.84"; a hip
    // value that is too small, a missing waist or a waist that is not a number gives an empty
    // string.
    void waistHipRatio_data()
    {
        QTest::addColumn<QString>("waist");
        QTest::addColumn<QString>("hip");
        QTest::addColumn<QString>("ratio");
        QTest::newRow("usual") << "80" << "100" << "0.80";
        QTest::newRow("two decimals") << "81" << "96" << "0.84";
        QTest::newRow("hip too small") << "80" << "0.05" << "";
        QTest::newRow("missing waist") << "" << "100" << "";
        QTest::newRow("not a number") << "åtti" << "100" << "";
    }
    void waistHipRatio()
    {
        QFETCH(QString, waist);
        QFETCH(QString, hip);
        QFETCH(QString, ratio);
        QCOMPARE(TCardioMeasure::WaistHipRatio(waist, hip), ratio);
    }

    void measurementsAndOtherSessionsRoundTrip()
    {
        TestDiary diary;
        auto m = session<TCardioMeasure>(diary.Db(), 1);
        m->SetMeasure(QStringLiteral("48.25"));
        // The arguments run neck, shoulder, calf, thigh, hip, waist, arm, biceps, chest, which
        // differs from the getter order below; each girth comes back with one decimal, and 48.25
        // comes back as "48.3".
        m->SetGirths("38", "120", "39", "58", "100", "82.5", "29", "33", "104");
        m->Insert();
        auto back = session<TCardioMeasure>(diary.Db(), 1);
        back->Load();
        const QStringList got = {back->GetMeasure(), back->GetNeck(),  back->GetShoulder(), back->GetChest(),
                                 back->GetBiceps(),  back->GetArm(),   back->GetWaist(),    back->GetHip(),
                                 back->GetThigh(),   back->GetCalf()};
        QCOMPARE(got, QStringList({"48.3", "38.0", "120.0", "104.0", "33.0", "29.0", "82.5", "100.0", "58.0", "39.0"}));
        // The second girth is not a number, so SetGirths throws EConvertError.
        QVERIFY_THROWS_EXCEPTION(EConvertError, back->SetGirths("38", "x", "", "", "", "", "", "", ""));
        QCOMPARE(back->GetNeck(), QStringLiteral("38.0"));

        auto o = session<TOther>(diary.Db(), 2);
        o->SetOtherActivity(QStringLiteral("Bergsklättring"));
        o->Insert();
        auto otherBack = session<TOther>(diary.Db(), 2);
        otherBack->Load();
        QCOMPARE(otherBack->GetOtherActivity(), QStringLiteral("Bergsklättring"));
        // Clearing the activity and updating stores a single blank, not null.
        otherBack->SetOtherActivity(QString());
        otherBack->Update();
        QCOMPARE(scalar(diary.Db(), "select OtherActivity from Other").toString(), QStringLiteral(" "));
        otherBack->Delete();
        QCOMPARE(scalar(diary.Db(), "select count(*) from Other").toInt(), 0);
    }
};

// Runs without a GUI application, since only model classes are tested.
QTEST_GUILESS_MAIN(TstWorkout)
#include "tst_workout.moc"
