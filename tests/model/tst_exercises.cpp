/*
 * Qt Test suite for the exercise and exercise-program lists, run against a throwaway diary
 * database. Each test builds a Lists fixture, which binds both lists to one diary and links them
 * so each list can ask the other about use. Data-driven slots pair a _data table with a checking
 * slot that reads its columns through QFETCH. The tests change the lists in memory with Add,
 * Rename and Delete. They then Save exercises before programs and reload both, to check what
 * reached the tables and what a fresh Load reads back.
 */
#include "Exercises.h"
#include "TestDiary.h"
#include "TestQueries.h"

#include <QTest>

namespace {
// Fills slots from index 0 in the given order and leaves the rest default-constructed, so
// positions({"1", "", "2"}) leaves slot 1 empty and puts "2" in slot 2.
TProgramExerciseIds positions(std::initializer_list<const char*> filled)
{
    TProgramExerciseIds ids;
    size_t i = 0;
    for (const char* text : filled)
        ids[i++] = QString::fromLatin1(text);
    return ids;
}

// Writes a WorkoutExercisePrograms row with plain SQL, outside both lists, so the program counts
// as used by a workout without any workout model being involved.
void addWorkoutUsing(TDatabase* db, int session, int program)
{
    TQuery q(db);
    q.SQL() << QStringLiteral("insert into WorkoutExercisePrograms (WoNr, ExProgId) values (:wo, :prog)");
    q.SetParamInteger(QStringLiteral("wo"), session);
    q.SetParamInteger(QStringLiteral("prog"), program);
    q.ExecSQL();
}

// A diary with both lists bound and wired to each other, as the application object wires them.
struct Lists {
    TestDiary diary;
    TExercises exercises;
    TExercisePrograms programs;
    // Both lists get the same database before they are linked. An unlinked TExercises raises
    // "Exercises 05" from ProgramUseCount, as namesAndIds shows.
    Lists()
    {
        exercises.SetDatabase(diary.Db());
        programs.SetDatabase(diary.Db());
        exercises.SetPrograms(&programs);
        programs.SetExercises(&exercises);
    }
    // Re-reads both lists from the database, which drops unsaved in-memory changes (see the Load
    // near the end of usedExercisesAndProgramsCannotBeDeleted).
    void reload()
    {
        exercises.Load();
        programs.Load();
    }
};

} // namespace

// Needed so QTest::addColumn and QFETCH can carry TProgramExerciseIds values through the data
// table.
Q_DECLARE_METATYPE(TProgramExerciseIds)

class TstExercises : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Expected cleaning rules: ampersands are removed, a result that is blank or empty becomes
    // "X", a CR LF pair or a tab becomes one space, outer blanks stay, and length is cut to 60
    // characters.
    void cleanName_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cleaned");
        QTest::newRow("accelerator marks go") << "Bänk&press" << "Bänkpress";
        QTest::newRow("blanks only") << "   " << "X";
        QTest::newRow("only an ampersand") << "&" << "X";
        QTest::newRow("line break pair is one space") << "Knä\r\nböj" << "Knä böj";
        QTest::newRow("tab") << "a\tb" << "a b";
        QTest::newRow("outer blanks kept") << " Rodd " << " Rodd ";
        QTest::newRow("cut to 60") << QString(70, QLatin1Char('y')) << QString(60, QLatin1Char('y'));
        // The diary counts characters, not UTF-16 units: a character outside the basic plane is
        // one character, kept whole as the 60th and never halved.
        const QString clef = QStringLiteral("\U0001D11E");
        // 59 letters plus the clef make 60 characters (61 UTF-16 units), so nothing is cut.
        QTest::newRow("pair as the last character") << QString(59, QLatin1Char('y')) + clef
                                                    << QString(59, QLatin1Char('y')) + clef;
        // 61 characters: the cut falls after the 60th letter and drops the whole clef.
        QTest::newRow("pair past the cut") << QString(60, QLatin1Char('y')) + clef << QString(60, QLatin1Char('y'));
        // 58 letters, clef, "zz" make 61 characters; the clef stays as the 59th, one "z" is the
        // 60th and the other is cut.
        QTest::newRow("pair before the cut") << QString(58, QLatin1Char('y')) + clef + QStringLiteral("zz")
                                            << QString(58, QLatin1Char('y')) + clef + QStringLiteral("z");
    }
    void cleanName()
    {
        QFETCH(QString, text);
        QFETCH(QString, cleaned);
        QCOMPARE(TExercises::CleanName(text), cleaned);
    }

    // Ids start at 1: "Bänkpress" gets 1, "vikt" gets 2 and "Knäböj" gets 3. Deleting 3 and adding
    // "Knäböj" again gives 4, not a reused 3. Renaming an item to its own name raises nothing.
    void namesAndIds()
    {
        Lists l;
        const qint32 press = l.exercises.Add(QStringLiteral("Bänkpress"));
        QCOMPARE(press, 1);
        QCOMPARE(ErrorOf<EExercises>([&] { l.exercises.Add(QStringLiteral("Bänkpress")); }), QStringLiteral("Exercises 03"));
        QCOMPARE(ErrorOf<EExercises>([&] { l.exercises.Add(QStringLiteral("Vikt")); }), QStringLiteral("Exercises 06"));
        QVERIFY(l.exercises.Add(QStringLiteral("vikt")) > 0); // the check is case-sensitive
        l.exercises.Rename(press, QStringLiteral("Bänkpress"));
        const qint32 squat = l.exercises.Add(QStringLiteral("Knäböj"));
        l.exercises.Delete(squat);
        // the name of a deleted item is free again, and the deleted id still counts for the next one
        QCOMPARE(l.exercises.Add(QStringLiteral("Knäböj")), squat + 1);
        QCOMPARE(l.exercises.IdOfName(QStringLiteral("Knäböj")), squat);
        QCOMPARE(l.exercises.IdOfName(QString()), -1);
        QCOMPARE(ErrorOf<EExercises>([&] { l.exercises.IdOfName(QStringLiteral("Rodd")); }), QStringLiteral("Exercises 04"));
        QCOMPARE(ErrorOf<EExercises>([&] { l.exercises.GetName(99); }), QStringLiteral("Exercises 01"));
        QVERIFY(l.exercises.Exists(squat));
        QVERIFY(!l.exercises.Exists(99));
        TIntegerList ids;
        QStringList names;
        // GetActive leaves out the deleted item 3, so the third active entry (index 2) is the
        // re-added id 4.
        l.exercises.GetActive(ids, names);
        QCOMPARE(names, QStringList({"Bänkpress", "vikt", "Knäböj"}));
        QCOMPARE(ids.Items(2), squat + 1);
        // A list with no database and no linked programs, used only to show the "Exercises 05"
        // refusal.
        TExercises alone;
        QCOMPARE(ErrorOf<EExercises>([&] { alone.ProgramUseCount(1); }), QStringLiteral("Exercises 05"));
    }

    // A program's positions must be a gap-free run from the first slot, and a slot holding only
    // spaces counts as empty. Each filled slot must name an existing, undeleted exercise.
    void programPositions_data()
    {
        QTest::addColumn<TProgramExerciseIds>("ids");
        QTest::addColumn<QString>("error");
        QTest::newRow("prefix of existing exercises") << positions({"1", "2"}) << QString();
        QTest::newRow("gap before a filled position") << positions({"1", "", "2"}) << "ExerciseProgram 02";
        QTest::newRow("blank counts as empty") << positions({"1", "  ", "2"}) << "ExerciseProgram 02";
        QTest::newRow("deleted exercise") << positions({"1", "3"}) << "ExerciseProgram 03";
        QTest::newRow("unknown exercise") << positions({"9"}) << "ExerciseProgram 03";
    }
    void programPositions()
    {
        QFETCH(TProgramExerciseIds, ids);
        QFETCH(QString, error);
        // Fixture: A is 1, B is 2, and C is 3 but deleted, so "3" in a row hits the
        // deleted-exercise refusal.
        Lists l;
        l.exercises.Add(QStringLiteral("A"));
        l.exercises.Add(QStringLiteral("B"));
        l.exercises.Delete(l.exercises.Add(QStringLiteral("C")));
        // Program names are cleaned like exercise names ("Pass &1" becomes "Pass 1"), and comments
        // are cut to 250 characters.
        const qint32 program = l.programs.Add(QStringLiteral("Pass &1"), QString(300, QLatin1Char('k')));
        QCOMPARE(l.programs.GetName(program), QStringLiteral("Pass 1"));
        QCOMPARE(l.programs.GetComment(program).size(), 250);
        QCOMPARE(ErrorOf<EExerciseProgram>([&] { l.programs.SetProgramExercises(program, ids); }), error);
        // A refused set stores nothing, so the program keeps its default, empty positions.
        QCOMPARE(l.programs.GetProgramExercises(program), error.isEmpty() ? ids : TProgramExerciseIds());
        // Text that is not a number fails in conversion with EConvertError, not with an
        // EExerciseProgram message.
        QVERIFY_THROWS_EXCEPTION(EConvertError, l.programs.SetProgramExercises(program, positions({"ett"})));
    }

    void usedExercisesAndProgramsCannotBeDeleted()
    {
        Lists l;
        const qint32 a = l.exercises.Add(QStringLiteral("A"));
        const qint32 b = l.exercises.Add(QStringLiteral("B"));
        const qint32 program = l.programs.Add(QStringLiteral("P"), QString());
        // Slot 0 holds exercise 2 and slot 1 holds exercise 1, so PositionOf(program, a) returns
        // the zero-based slot 1.
        l.programs.SetProgramExercises(program, positions({"2", "1"}));
        QCOMPARE(l.programs.PositionOf(program, a), 1);
        QCOMPARE(l.programs.ExerciseCount(program), 2);
        QCOMPARE(l.exercises.ProgramUseCount(a), 1);
        QCOMPARE(ErrorOf<EExercises>([&] { l.exercises.Delete(a); }), QStringLiteral("Exercises 02"));
        // Both lists are saved before the workout row is inserted with raw SQL.
        l.exercises.Save();
        l.programs.Save();

        addWorkoutUsing(l.diary.Db(), 1, program);
        QCOMPARE(l.programs.WorkoutCount(program), 1);
        QCOMPARE(ErrorOf<EExerciseProgram>([&] { l.programs.Delete(program); }), QStringLiteral("ExerciseProgram 04"));
        // Unchanged positions are not reported even though a workout uses the program. Reordering
        // them is reported, and Load restores the stored {"2", "1"}.
        QVERIFY(!l.programs.ExercisesChangedAndUsed(program));
        l.programs.SetProgramExercises(program, positions({"1", "2"}));
        QVERIFY(l.programs.ExercisesChangedAndUsed(program)); // the workout's rows would change meaning
        l.programs.Load();
        QVERIFY(!l.programs.ExercisesChangedAndUsed(program));
        QCOMPARE(l.programs.GetProgramExercises(program), positions({"2", "1"}));
        // b exists only to give the list an exercise with id 2.
        Q_UNUSED(b);
    }

    void deferredDeletionAndReload()
    {
        Lists l;
        const qint32 a = l.exercises.Add(QStringLiteral("Rodd"));
        const qint32 b = l.exercises.Add(QStringLiteral("Armhävning"));
        const qint32 program = l.programs.Add(QStringLiteral("Morgon"), QStringLiteral("Lugnt"));
        l.programs.SetProgramExercises(program, positions({"2"}));
        const qint32 spare = l.programs.Add(QStringLiteral("Extra"), QString());
        l.exercises.Save();
        l.programs.Save();

        l.exercises.Rename(b, QStringLiteral("Armhävningar"));
        // Delete only marks the items; the table still holds both exercise rows until Save.
        l.exercises.Delete(a);
        l.programs.Delete(spare);
        QCOMPARE(RowCount(l.diary.Db(), QStringLiteral("Exercises")), 2); // deletion waits for the save
        QVERIFY(l.exercises.IsDeleted(a));
        l.exercises.Save();
        l.programs.Save();
        // After Save, the deleted exercise is gone from the list as well.
        QCOMPARE(ErrorOf<EExercises>([&] { l.exercises.GetName(a); }), QStringLiteral("Exercises 01"));

        l.reload();
        QStringList names;
        l.exercises.GetNames(names);
        QCOMPARE(names, QStringList({"Armhävningar"}));
        TIntegerList ids;
        l.programs.GetAllIds(ids);
        QCOMPARE(ids.Count(), 1);
        QCOMPARE(l.programs.GetComment(program), QStringLiteral("Lugnt"));
        QCOMPARE(l.programs.GetProgramExercises(program), positions({"2"}));
        // Programs read back by Load carry the isStored state.
        QCOMPARE(l.programs.Items().front().State, isStored);
        QCOMPARE(RowCount(l.diary.Db(), QStringLiteral("ExercisePrograms")), 1);
    }

    void longNamesAreStoredAsCut()
    {
        Lists l;
        const QString clef = QStringLiteral("\U0001D11E");
        // The name is 61 characters and the comment 251, each with the clef just inside the limit.
        const QString name = QString(59, QLatin1Char('y')) + clef + QStringLiteral("q");
        const QString comment = QString(249, QLatin1Char('c')) + clef + QStringLiteral("q");
        const qint32 id = l.exercises.Add(name);
        const qint32 program = l.programs.Add(name, comment);
        l.exercises.Save();
        l.programs.Save();
        l.reload();
        // The columns hold 60 and 250 characters, the last of them a pair.
        QCOMPARE(l.exercises.GetName(id), QString(59, QLatin1Char('y')) + clef);
        QCOMPARE(l.programs.GetName(program), QString(59, QLatin1Char('y')) + clef);
        QCOMPARE(l.programs.GetComment(program), QString(249, QLatin1Char('c')) + clef);
    }

    // Items are added out of order, so the reload must sort them: "Axelpress" before "Situps", and
    // "Bas" before "Kväll".
    void loadSortsByName()
    {
        Lists l;
        l.exercises.Add(QStringLiteral("Situps"));
        l.exercises.Add(QStringLiteral("Axelpress"));
        l.programs.Add(QStringLiteral("Kväll"), QString());
        l.programs.Add(QStringLiteral("Bas"), QString());
        l.exercises.Save();
        l.programs.Save();
        l.reload();
        QStringList names;
        l.exercises.GetNames(names);
        QCOMPARE(names, QStringList({"Axelpress", "Situps"}));
        QCOMPARE(l.programs.Items().front().Name, QStringLiteral("Bas"));
    }
};

QTEST_GUILESS_MAIN(TstExercises)
#include "tst_exercises.moc"
