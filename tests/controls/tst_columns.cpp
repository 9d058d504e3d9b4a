/*
 * Tests the activity column catalogue, the adapter that lays chosen columns onto a grid, named
 * column presets, exercise column assignments and the per-activity row texts. FakeGrid records
 * every heading, width, sort kind, alignment and reset the adapter writes, so a test can read them
 * back as plain lists. The shared m_columns catalogue is bound to m_grid once in initTestCase, and
 * later tests reuse both, so a test that attaches a local FakeGrid detaches it before returning.
 * setOf and idsOf convert between id lists and the column id set that presets store. Database
 * tests each open their own TestDiary and read back through a second object.
 */
#include "ActivityColumns.h"
#include "ActivityRowTexts.h"
#include "ClasshieOther.h"
#include "ClasshieTimeDist.h"
#include "ColumnGrid.h"
#include "ColumnSettings.h"
#include "ExerciseColumnSettings.h"
#include "Exercises.h"
#include "GridActivityColumns.h"
#include "IntegerList.h"
#include "TestDiary.h"
#include "TestQueries.h"
#include "VitrakExceptions.h"

#include <QTest>

namespace
{
// A grid that only remembers what the catalogue wrote into it.
class FakeGrid : public TColumnGrid
{
public:
    int ColCount() const override { return m_count; }
    // Resizes all four lists together so the index-based setters below stay in range; new entries
    // get default values (empty text, 0).
    void SetColCount(int count) override
    {
        m_count = count;
        headings.resize(count);
        widths.resize(count);
        sortKinds.resize(count);
        alignments.resize(count);
    }
    // value() returns an empty string for a column that was never sized, so reading past the count
    // gives "" instead of failing.
    QString Heading(int col) const override { return headings.value(col); }
    // operator[] needs col below the last SetColCount, so the adapter must size the grid before
    // writing headings.
    void SetHeading(int col, const QString& text) override { headings[col] = text; }
    int ColWidth(int col) const override { return widths.value(col); }
    void SetColWidth(int col, int width) override { widths[col] = width; }
    void SetColSortKind(int col, int kind) override { sortKinds[col] = kind; }
    void SetColAlignment(int col, int alignment) override { alignments[col] = alignment; }
    // Only counts calls, so a test can check that applying a preset resets sort state exactly
    // once.
    void ResetSortDirections() override { ++resets; }

    QStringList headings;
    QList<int> widths;
    QList<int> sortKinds;
    QList<int> alignments;
    int resets = 0;

private:
    int m_count = 0;
};

// Sets one bit per id; a repeated id sets the same bit again, so duplicates collapse.
TColumnIdSet setOf(std::initializer_list<int> ids)
{
    TColumnIdSet set;
    for (int id : ids)
        set.set(size_t(id));
    return set;
}

// Walks ids upward from 0, so the result is ascending whatever order the ids were set in; tests
// compare against ascending lists for that reason.
QList<int> idsOf(const TColumnIdSet& set)
{
    QList<int> ids;
    for (int id = 0; id < ActivityColumnCount; ++id)
        if (set.test(size_t(id)))
            ids << id;
    return ids;
}
} // namespace

class TstColumns : public QObject
{
    Q_OBJECT

    TActivityColumns m_columns;
    // Bound to m_columns and built in initTestCase; tests that give it a grid must clear it again
    // because the grid object is local to that test.
    TGridActivityColumns m_grid;

private Q_SLOTS:
    // Binds the catalogue before building, so the grid columns are built from m_columns; runs once
    // before all other slots.
    void initTestCase()
    {
        m_grid.SetColumns(&m_columns);
        m_grid.BuildColumns();
    }

    // One row per sampled column id with the fields it must have; sortKind and alignment are
    // compared as plain integers. Columns with no unit, such as the activity kind and comment,
    // expect empty unit and format texts.
    void catalogueColumns_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("sortKind");
        QTest::addColumn<int>("alignment");
        QTest::newRow("date") << 0 << "Date"
                              << "Datum"
                              << "Datum"
                              << "yyyy-mm-dd" << 2 << 1;
        QTest::newRow("kind") << 1 << "Activity"
                              << "Aktivitet"
                              << ""
                              << "" << 0 << 1;
        // Distance takes the format of its column type, while weight further down keeps a format
        // of its own ("##0.00" against the exercise columns' "##0.0").
        QTest::newRow("distance gets its type's format") << 3 << "Distance"
                                                         << "Distans"
                                                         << "km"
                                                         << "#####0.00" << 1 << 0;
        QTest::newRow("duration in the long time format") << 4 << "Duration"
                                                          << "Tid"
                                                          << "min"
                                                          << "h:nn:ss" << 1 << 0;
        QTest::newRow("second lap time") << 8 << "LapTime2"
                                         << "Mellantid 2"
                                         << "min"
                                         << "h:nn:ss" << 1 << 0;
        QTest::newRow("fourth lap km time") << 14 << "KmLapTime4"
                                            << "Kilometertid 4"
                                            << "min/km"
                                            << "nn:ss" << 1 << 0;
        QTest::newRow("temperature") << 19 << "Temp"
                                     << "Temperatur"
                                     << "º"
                                     << "#0.0" << 1 << 0;
        QTest::newRow("performance is text") << 20 << "Performance"
                                             << "Prestation"
                                             << ""
                                             << "" << 0 << 1;
        QTest::newRow("exercise 20") << 42 << "Exercise20"
                                     << "Övning20"
                                     << "kg"
                                     << "##0.0" << 1 << 0;
        QTest::newRow("weight keeps its own format") << 43 << "Weight"
                                                     << "Vikt"
                                                     << "kg"
                                                     << "##0.00" << 1 << 0;
        QTest::newRow("new handicap") << 49 << "NewHCP"
                                      << "Nytt HCP"
                                      << "HCP"
                                      << "#0.0" << 1 << 0;
        QTest::newRow("calories count") << 51 << "Calorie"
                                        << "Förbränning"
                                        << "kcal"
                                        << "###0" << 1 << 0;
        QTest::newRow("comment") << 55 << "Comment"
                                 << "Kommentar"
                                 << ""
                                 << "" << 0 << 1;
        // The session number column has an empty caption but a unit text, and it is the one
        // sampled row expected to be hidden.
        QTest::newRow("session number") << 56 << "Id"
                                        << ""
                                        << "Id"
                                        << "" << 1 << 0;
    }
    // Besides the fields, checks the total count and that Index equals the id passed to GetById,
    // so lookups by id and the stored index agree.
    void catalogueColumns()
    {
        QFETCH(int, id);
        QCOMPARE(m_columns.Count(), ActivityColumnCount);
        const TActivityColumn& c = m_columns.GetById(id);
        QCOMPARE(c.Index, id);
        QTEST(c.Name, "name");
        QTEST(c.Caption, "caption");
        QTEST(c.UnitText, "unit");
        QTEST(c.Format, "format");
        QTEST(c.SortKind, "sortKind");
        QTEST(c.Alignment, "alignment");
        QCOMPARE(c.Visible, id != ciId);
    }

    // Each row builds one column that clashes with the catalogue in exactly one way; "error" is
    // the full message text expected. Titles use the form heading, carriage return, then the unit
    // in parentheses.
    void inconsistentColumnsAreRefused_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("columnId");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("error");
        QTest::newRow("index taken") << 3 << 60 << "X\r (km)" << int(ctDistance) << "ActivityColumns 03";
        QTest::newRow("negative index") << -2 << 60 << "X" << int(ctText) << "ActivityColumns 04";
        QTest::newRow("no name") << 60 << 60 << "" << int(ctText) << "ActivityColumns 11";
        // A distance column titled in metres is refused because distance columns use km; the
        // message names both units.
        QTest::newRow("distance in other unit")
            << 60 << 60 << "Längd\r (m)" << int(ctDistance) << "ActivityColumns 10. km != m";
        QTest::newRow("id taken") << 60 << 5 << "Y" << int(ctText) << "ActivityColumns 12";
    }
    // ResetColumn supplies defaults first, so only index, column id, title and type differ between
    // rows.
    void inconsistentColumnsAreRefused()
    {
        QFETCH(int, index);
        QFETCH(int, columnId);
        QFETCH(QString, title);
        QFETCH(int, type);
        TActivityColumn c;
        TActivityColumns::ResetColumn(c);
        c.Index = index;
        c.ColumnId = columnId;
        c.Title = title;
        c.ColType = type;
        const int before = m_columns.Count();
        // ErrorOf yields the message of the caught exception; the unchanged count afterwards shows
        // that Add checks before inserting, which also keeps the shared catalogue intact for later
        // tests.
        QTEST(ErrorOf<EActivityColumns>([&] { m_columns.Add(c); }), "error");
        QCOMPARE(m_columns.Count(), before);
    }

    // A preset of three ids yields exactly three grid columns in ascending id order; the session
    // number heading is empty, matching its caption.
    void onlyTheAlwaysShownColumnsGiveThreeGridColumns()
    {
        FakeGrid grid;
        m_grid.SetGrid(&grid);
        m_grid.ApplyPreset(setOf({ciDate, ciActivity, ciId}));
        QCOMPARE(grid.ColCount(), 3);
        QCOMPARE(grid.headings, (QStringList{"Datum", "Aktivitet", ""}));
        QCOMPARE(grid.sortKinds, (QList<int>{2, 0, 1}));
        QCOMPARE(m_grid.GridColumnIds(), (QList<int>{ciDate, ciActivity, ciId}));
        QCOMPARE(grid.resets, 1);
        // Detaches the local grid so later tests using m_grid never write into it after it is
        // destroyed.
        m_grid.SetGrid(nullptr);
    }

    void widthsAreReadByColumnNotByHeading()
    {
        // An exercise named like another exercise column's generic title must not take that
        // column's width.
        TExercises exercises;
        // The exercise name equals the generic title of the second exercise column, which is what
        // makes the two headings below identical.
        const int named = exercises.Add(QStringLiteral("Övning2"));
        TExerciseColumnSettings assignments;
        assignments.SetExercises(&exercises);
        // One entry per exercise column, -1 meaning unassigned; only the first column gets the
        // named exercise.
        QList<int> ids(ExerciseColumnCount, -1);
        ids[0] = named;
        assignments.SetAssignments(&ids);
        TActivityColumns columns;
        TGridActivityColumns grid;
        grid.SetColumns(&columns);
        grid.SetExercises(&exercises);
        grid.SetExerciseSettings(&assignments);
        grid.BuildColumns();
        // Replaces the first exercise column's title with its exercise name; the second column
        // keeps its generic title, so both now read the same.
        grid.ApplyExerciseNames();
        FakeGrid view;
        grid.SetGrid(&view);
        grid.ApplyPreset(setOf({ciDate, ciActivity, ciExercise1, ciExercise1 + 1, ciId}));
        QCOMPARE(view.headings[2], QStringLiteral("Övning2\r (kg)"));
        QCOMPARE(view.headings[3], QStringLiteral("Övning2\r (kg)"));
        view.widths[2] = 44;
        view.widths[3] = 88;
        // Widths 44 and 88 sit at grid positions 2 and 3, which map through the grid's column ids
        // to ciExercise1 and ciExercise1 + 1; a heading lookup would give both columns the same
        // width.
        grid.ReadWidths();
        QCOMPARE(columns.GetById(ciExercise1).Width, 44);
        QCOMPARE(columns.GetById(ciExercise1 + 1).Width, 88);
        // An unassigned column keeps its generic title with the unit appended.
        QCOMPARE(columns.GetById(ciExercise1 + 2).Title, QStringLiteral("Övning3\r (kg)"));
        // The registry name stays generic even when the column is titled by an exercise.
        QCOMPARE(grid.RegistryName(ciExercise1), QStringLiteral("Exercise1"));
    }

    // WriteTitles ignores the active preset: the target grid gets one column per catalogue entry,
    // indexed by column id, hidden columns included.
    void writeTitlesGivesEveryColumn()
    {
        FakeGrid hidden;
        m_grid.WriteTitles(&hidden);
        QCOMPARE(hidden.ColCount(), ActivityColumnCount);
        QCOMPARE(hidden.headings[ciSpeed], QStringLiteral("Hastighet\r (km/tim)"));
        QCOMPARE(hidden.headings[ciId], QString());
    }

    // Rows trace the cleaning rules: the ampersand is dropped, tabs and line breaks become single
    // blanks, a name of blanks only becomes "X", and names are cut to 30 characters.
    void presetNamesAreCleaned_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("ampersand and tab") << "&Löpning\tvinter"
                                           << "Löpning vinter";
        QTest::newRow("blanks") << "   "
                                << "X";
        QTest::newRow("line breaks") << "a\r\nb"
                                     << "a b";
        QTest::newRow("40 characters") << QString(40, QLatin1Char('k')) << QString(30, QLatin1Char('k'));
        // A character outside the basic plane (two units) counts as one and is never halved.
        QTest::newRow("pair as the last character") << QString(29, QLatin1Char('k')) + QStringLiteral("\U0001F3C3")
                                                    << QString(29, QLatin1Char('k')) + QStringLiteral("\U0001F3C3");
        // 30 letters plus the pair make 31 characters, so the whole pair is dropped rather than
        // one half of it.
        QTest::newRow("pair past the cut") << QString(30, QLatin1Char('k')) + QStringLiteral("\U0001F3C3")
                                           << QString(30, QLatin1Char('k'));
        // 28 letters, the pair and two letters make 31 characters, so only the final "y" is cut.
        QTest::newRow("pair within") << QString(28, QLatin1Char('k')) + QStringLiteral("\U0001F3C3xy")
                                     << QString(28, QLatin1Char('k')) + QStringLiteral("\U0001F3C3x");
    }
    // Adds with an empty set; reading it back shows ciId added, so every stored preset carries the
    // session number column.
    void presetNamesAreCleaned()
    {
        QFETCH(QString, typed);
        TColumnSettings presets;
        presets.Add(1, typed, {});
        QString name;
        TColumnIdSet set;
        presets.Get(1, name, set);
        QTEST(name, "stored");
        QVERIFY(set.test(ciId));
    }

    // Trace: with 1, 2 and 3 live and 2 current, deleting 2 makes 1 current; deleting 1 leaves
    // only 3; deleting 3 leaves no current preset (-1).
    void deletingChoosesTheNearestLivePreset()
    {
        TColumnSettings presets;
        presets.Add(1, QStringLiteral("A"), {});
        presets.Add(2, QStringLiteral("B"), {});
        presets.Add(3, QStringLiteral("C"), {});
        presets.SetCurrent(2);
        presets.Delete(2);
        QCOMPARE(presets.CurrentId(), 1);
        presets.Delete(1);
        QCOMPARE(presets.CurrentId(), 3);
        presets.Delete(3);
        QCOMPARE(presets.CurrentId(), -1);
        QCOMPARE(presets.LiveCount(), 0);
        // Deleted presets give their ids back.
        QCOMPARE(presets.NextId(), 1);
        // Deleting an id already deleted is refused, and id 0 cannot be added.
        QCOMPARE(ErrorOf<EColumnSettings>([&] { presets.Delete(3); }), QStringLiteral("ColumnSettings 09"));
        QCOMPARE(ErrorOf<EColumnSettings>([&] { presets.Add(0, QStringLiteral("D"), {}); }),
                 QStringLiteral("ColumnSettings 05"));
    }

    void presetsAreStoredAndReadBack()
    {
        TestDiary diary;
        TColumnSettings presets;
        presets.SetDatabase(diary.Db());
        presets.Add(1, QStringLiteral("Löpning"), setOf({ciDate, ciActivity, ciDistance, ciKmTime}));
        presets.Add(2, QStringLiteral("Borttagen"), setOf({ciDate}));
        presets.Add(3, QStringLiteral("Golf"), setOf({ciDate, ciActivity, ciHCP}));
        presets.Delete(2);
        presets.Save();
        // Two name rows because preset 2 was deleted before saving; the settings rows are 5 (four
        // ids plus session number) and 4 (three plus session number).
        QCOMPARE(RowCount(diary.Db(), QStringLiteral("ColumnSettingNames")), 2);
        // Every preset has its session number row.
        QCOMPARE(RowCount(diary.Db(), QStringLiteral("ColumnSettings")), 5 + 4);

        TColumnSettings loaded;
        loaded.SetDatabase(diary.Db());
        loaded.Load();
        TIntegerList ids;
        loaded.ListIds(&ids);
        QCOMPARE(ids.Count(), 2);
        // Ordered by name, the last one current.
        QCOMPARE(ids.Items(0), 3);
        // "Löpning" (id 1) sorts after "Golf" (id 3), so it becomes current, and id 3 is listed
        // first.
        QCOMPARE(loaded.CurrentId(), 1);
        QString name;
        TColumnIdSet set;
        loaded.Get(1, name, set);
        QCOMPARE(name, QStringLiteral("Löpning"));
        QCOMPARE(idsOf(set), (QList<int>{ciDate, ciActivity, ciDistance, ciKmTime, ciId}));
    }

    // Entries are indexed by exercise column and hold exercise ids, -1 for none; the two exercises
    // added in the test are expected to get ids 1 and 2. One id used twice, an unknown id and a
    // list of the wrong length are each refused with their own message.
    void exerciseAssignmentsAreChecked_data()
    {
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<QString>("error");
        QList<int> fine(ExerciseColumnCount, -1);
        fine[3] = 1;
        fine[7] = 2;
        QList<int> twice = fine;
        twice[9] = 1;
        QList<int> unknown = fine;
        unknown[0] = 99;
        QTest::newRow("two exercises") << fine << "";
        QTest::newRow("one exercise twice") << twice << "ExerciseColumnSettings 09";
        QTest::newRow("unknown exercise") << unknown << "ExerciseColumnSettings 07";
        QTest::newRow("nineteen entries") << QList<int>(19, -1) << "ExerciseColumnSettings 04";
    }
    void exerciseAssignmentsAreChecked()
    {
        QFETCH(QList<int>, ids);
        TExercises exercises;
        exercises.Add(QStringLiteral("Bänkpress"));
        exercises.Add(QStringLiteral("Knäböj"));
        TExerciseColumnSettings settings;
        settings.SetExercises(&exercises);
        QTEST(ErrorOf<EExerciseColumnSettings>([&] { settings.SetAssignments(&ids); }), "error");
        QList<int> after;
        settings.GetAssignments(&after);
        // Only the accepted list reads back equal; after a refusal the stored assignments differ
        // from the rejected list.
        QCOMPARE(after == ids, QTest::currentDataTag() == QLatin1String("two exercises"));
    }

    void aRemovedExerciseFallsBackOnLoad()
    {
        TestDiary diary;
        TExercises exercises;
        exercises.SetDatabase(diary.Db());
        const int bench = exercises.Add(QStringLiteral("Bänkpress"));
        const int squat = exercises.Add(QStringLiteral("Knäböj"));
        exercises.Save();
        TExerciseColumnSettings settings;
        settings.SetDatabase(diary.Db());
        settings.SetExercises(&exercises);
        QList<int> ids(ExerciseColumnCount, -1);
        ids[0] = bench;
        ids[5] = squat;
        settings.SetAssignments(&ids);
        settings.Save();
        // Two rows for the two assigned columns; the -1 entries are not written.
        QCOMPARE(RowCount(diary.Db(), QStringLiteral("ExerciseColumns")), 2);
        // Saving again rewrites, never adds.
        settings.Save();
        QCOMPARE(RowCount(diary.Db(), QStringLiteral("ExerciseColumns")), 2);

        // After the squat exercise is removed and settings are reloaded, its column falls back to
        // -1 while bench stays. Assignment is one-based here: Assignment(6) reads the entry set
        // through ids[5].
        exercises.Delete(squat);
        exercises.Save();
        settings.Load();
        QCOMPARE(settings.Assignment(1), bench);
        QCOMPARE(settings.Assignment(6), -1);
    }

    void timeAndDistanceRowTexts()
    {
        TRunning run;
        run.SetSessionNr(17);
        run.SetMain(QStringLiteral("2026-03-01"), QStringLiteral("Täby"), QStringLiteral("Lugnt"),
                    QStringLiteral("72.5"));
        run.SetDuration(QStringLiteral("45.30"));
        run.SetDistance(QStringLiteral("10"));
        QStringList times = {QStringLiteral("4.30"), QStringLiteral("9.30")};
        QStringList distances = {QStringLiteral("1"), QStringLiteral("2")};
        run.SetLaps(&times, &distances);
        TActivityRowTexts texts;
        // Prepared without exercise settings or programs; the row still has one text per catalogue
        // column, indexed by column id.
        texts.Prepare(nullptr, nullptr);
        const QStringList row = texts.Texts(run);
        QCOMPARE(row.size(), ActivityColumnCount);
        QCOMPARE(row[ciDate], QStringLiteral("2026-03-01"));
        QCOMPARE(row[ciDistance], QStringLiteral("10"));
        QCOMPARE(row[ciDuration], QStringLiteral("45.30"));
        // Derived values are compared with the run's own getters, so this test fixes where they
        // appear, not how they are computed.
        QCOMPARE(row[ciKmTime], run.GetKmTime());
        QCOMPARE(row[ciSpeed], run.GetSpeed());
        QVERIFY(!row[ciSpeed].isEmpty());
        QCOMPARE(row[ciLapTime1], QStringLiteral("4.30"));
        QCOMPARE(row[ciLapTime1 + 1], QStringLiteral("9.30"));
        // Only two laps were given, so laps three and four are empty.
        QCOMPARE(row[ciLapTime1 + 2], QString());
        QCOMPARE(row[ciLapTime1 + 3], QString());
        // The run's lap getters count from 0: column ciKmLapTime1 + 1 shows LapKmTime(1),
        // ciLapAverage1 shows LapSpeed(0).
        QCOMPARE(row[ciKmLapTime1 + 1], run.LapKmTime(1));
        QCOMPARE(row[ciLapAverage1], run.LapSpeed(0));
        QCOMPARE(row[ciLapAverage1 + 2], QString());
        // Weight is the fourth argument of SetMain.
        QCOMPARE(row[ciWeight], QStringLiteral("72.5"));
        QCOMPARE(row[ciPerformance], QString());
        QCOMPARE(row[ciId], QStringLiteral("17"));
    }

    // A rating of -1 gives an empty text; 0 and 4 give the lowest and highest feeling texts.
    void gameRowShowsTheFeelingText_data()
    {
        QTest::addColumn<int>("rating");
        QTest::addColumn<QString>("text");
        QTest::newRow("not given") << -1 << "";
        QTest::newRow("very bad") << 0 << "Mycket dåligt";
        QTest::newRow("very good") << 4 << "Mycket bra";
    }
    void gameRowShowsTheFeelingText()
    {
        QFETCH(int, rating);
        TFloorball game;
        game.SetGame(rating, QStringLiteral("IFK - AIK"));
        game.SetDuration(QStringLiteral("60"));
        TActivityRowTexts texts;
        texts.Prepare(nullptr, nullptr);
        const QStringList row = texts.Texts(game);
        QTEST(row[ciPerformance], "text");
        QCOMPARE(row[ciGame], QStringLiteral("IFK - AIK"));
        // A game has no distance, so that column is empty.
        QCOMPARE(row[ciDistance], QString());
    }

    // The program lists bench, squat, bench in rows 0 to 2. An assigned column shows the weight of
    // the program row holding its exercise, taking the later row when it appears twice: bench
    // gives row 2 ("65"), squat row 1 ("80"), and rodd, not in the program, gives nothing.
    void workoutExerciseColumns()
    {
        TExercises exercises;
        const int bench = exercises.Add(QStringLiteral("Bänkpress"));
        const int squat = exercises.Add(QStringLiteral("Knäböj"));
        const int row = exercises.Add(QStringLiteral("Rodd"));
        TExercisePrograms programs;
        programs.SetExercises(&exercises);
        // Programs and exercises are linked both ways before any program is added.
        exercises.SetPrograms(&programs);
        const int program = programs.Add(QStringLiteral("Bas"), QString());
        TProgramExerciseIds ids;
        ids[0] = QString::number(bench);
        ids[1] = QString::number(squat);
        ids[2] = QString::number(bench);
        programs.SetProgramExercises(program, ids);
        TExerciseColumnSettings assignments;
        assignments.SetExercises(&exercises);
        QList<int> columns(ExerciseColumnCount, -1);
        columns[0] = bench; // stands twice in the program: the later row
        columns[1] = squat;
        columns[2] = row; // not in the program
        assignments.SetAssignments(&columns);

        TWorkout workout;
        workout.SetExercisePrograms(&programs);
        TWorkoutRows rows;
        rows[0].Weight = QStringLiteral("60");
        rows[1].Weight = QStringLiteral("80");
        rows[2].Weight = QStringLiteral("65");
        rows[3].Weight = QStringLiteral("12.5");
        workout.SetRows(rows);
        workout.SetProgram(QString::number(program));

        TActivityRowTexts texts;
        // Prepare takes the assignments and programs so Texts can map exercise columns to workout
        // rows.
        texts.Prepare(&assignments, &programs);
        QStringList cells = texts.Texts(workout);
        QCOMPARE(cells[ciExerciseProgram], QStringLiteral("Bas"));
        QCOMPARE(cells[ciExercise1], workout.GetRows()[2].Weight);
        QCOMPARE(cells[ciExercise1 + 1], workout.GetRows()[1].Weight);
        QCOMPARE(cells[ciExercise1 + 2], QString());
        // An unassigned column below 16 shows the row at its position.
        QCOMPARE(cells[ciExercise1 + 3], workout.GetRows()[3].Weight);
        // The column at position 16 gets no positional fallback, unlike the unassigned column at
        // position 3.
        QCOMPARE(cells[ciExercise1 + 16], QString());

        // Without a program an assigned column shows nothing.
        workout.SetRows(rows);
        // Texts reads the workout anew on each call; Prepare need not be repeated after the rows
        // change.
        cells = texts.Texts(workout);
        QCOMPARE(cells[ciExerciseProgram], QString());
        QCOMPARE(cells[ciExercise1], QString());
        QCOMPARE(cells[ciExercise1 + 3], workout.GetRows()[3].Weight);
    }
};

QTEST_GUILESS_MAIN(TstColumns)
#include "tst_columns.moc"
