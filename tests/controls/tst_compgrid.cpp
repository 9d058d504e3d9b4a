/*
 * Tests TComplexGrid: sorting on up to three keys of number, text or date kind, rows keyed to a
 * provider whose texts are read on every access, find and find-next, heading clicks with drawn
 * sort arrows, row and column insert and delete with their range errors, and in-place editing. It
 * also covers the helper functions for grids, check list boxes and tagged controls, including the
 * message each gives for a missing argument. Fill builds a grid with one heading row and no fixed
 * column, Column reads a column's data rows, OneKey builds a single-key sort and MessageOf turns
 * an expected exception into its message. Several tests show the widget, click its header or grab
 * its pixels, so they need a display.
 */
#include "CDialog.h"
#include "CompGrid.h"
#include "CompGridModel.h"
#include "LumoUtilsErrors.h"
#include "OrvelUtilCheckListBox.h"
#include "OrvelUtilGrid.h"
#include "OrvelUtilMisc.h"
#include "LumoEdit.h"

#include <QDir>
#include <QGroupBox>
#include <QScrollArea>
#include <QTextEdit>
#include <QHeaderView>
#include <QListWidget>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

namespace {

// A grid with one heading row, no fixed column and the given data rows.
void Fill(TComplexGrid& grid, const QStringList& headings, const QList<QStringList>& rows)
{
    // Fixed columns go to zero before sizing, so every column holds data and can be sorted and
    // searched.
    grid.SetFixedCols(0);
    grid.SetColCount(int(headings.size()));
    // One extra row for the headings at row 0; data rows start at 1.
    grid.SetRowCount(int(rows.size()) + 1);
    grid.SetRows(0, headings);
    for (int r = 0; r < rows.size(); ++r)
        grid.SetRows(r + 1, rows[r]);
}

// Starts at FixedRows, so heading rows are left out of the result.
QStringList Column(const TComplexGrid& grid, int col)
{
    QStringList out;
    for (int r = grid.FixedRows(); r < grid.RowCount(); ++r)
        out.append(grid.Cells(col, r));
    return out;
}

// Only the first key is set; the second and third keep the defaults of TSortSpec.
TSortSpec OneKey(int col, int kind, bool descending, bool matchCase = false)
{
    TSortSpec s;
    s.Col1 = col;
    s.Kind1 = quint8(kind);
    s.Descending1 = descending;
    s.MatchCase1 = matchCase;
    return s;
}

// Catches only E; any other exception propagates and fails the test. A fixed text is returned when
// nothing is thrown, so a comparison shows the miss plainly.
template <class E, class F> QString MessageOf(F f)
{
    try {
        f();
    } catch (const E& e) {
        return e.Message();
    }
    return QStringLiteral("<no exception>");
}

} // namespace

class TestCompGrid : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sortByKind_data();
    void sortByKind();
    void keyedRows();
    void sortThreeKeysStable();
    void dateSortIsAStrictOrder();
    void sortErrorsStillRunAfterSorted();
    void headingClicksSortAndReverse();
    void arrowIsDrawn();
    void rowAndColumnOperations();
    void rowAndColumnErrors_data();
    void rowAndColumnErrors();
    void find_data();
    void find();
    void findNextAndWrapping();
    void findNextWholeRowSelection();
    void gridUtilities();
    void gridUtilitiesRefuseMissingGrid();
    void copyGrid();
    void checkListBox();
    void controlsByTagAndValidateEdits();
    void editingOption();
    void handlerFailureIsShownNotThrown();
};

void TestCompGrid::sortByKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("expected");
    // Numbers are read from the start of the text: "3.5 km" sorts as 3.5, and "abc", having no
    // number, sorts after every number ascending and before them descending.
    const QStringList numbers{"10", "9", "abc", "-2", "3.5 km"};
    QTest::newRow("number ascending") << int(skNumber) << false << false << numbers
                                      << QStringList{"-2", "3.5 km", "9", "10", "abc"};
    QTest::newRow("number descending") << int(skNumber) << true << false << numbers
                                       << QStringList{"abc", "10", "9", "3.5 km", "-2"};
    // A sign and leading blanks are skipped when reading the number, so all four read as 5; ties
    // go by the remaining text (none, none, "a", "b"), and "5" stays before "+5" as in the input.
    QTest::newRow("equal numbers by following text")
        << int(skNumber) << false << false << QStringList{"5 b", "5", " 5 a", "+5"}
        << QStringList{"5", "+5", " 5 a", "5 b"};
    // Only a-z fold to A-Z, so "a" and "A" compare equal and keep their input order, while "Å" is
    // not folded and sorts after "c".
    QTest::newRow("text folds a-z only, stable")
        << int(skText) << false << false << QStringList{"b", "Å", "a", "A", "c"}
        << QStringList{"a", "A", "b", "c", "Å"};
    // With match case every upper-case letter sorts before every lower-case one.
    QTest::newRow("text match case") << int(skText) << false << true << QStringList{"b", "a", "B", "A"}
                                     << QStringList{"A", "B", "a", "b"};
    QTest::newRow("text descending") << int(skText) << true << false << QStringList{"b", "c", "a"}
                                     << QStringList{"c", "b", "a"};
    // A date written with one-digit month and day is still read as a date and sorts by its value.
    QTest::newRow("dates")
        << int(skDate) << false << false << QStringList{"2021-03-01", "2020-12-31", "2021-3-2", "2019-07-15"}
        << QStringList{"2019-07-15", "2020-12-31", "2021-03-01", "2021-3-2"};
    // The empty text and "x" are not dates and sort as text around the dates.
    QTest::newRow("dates with non-dates compare as text")
        << int(skDate) << false << false << QStringList{"x", "2021-03-01", "", "2020-12-31"}
        << QStringList{"", "2020-12-31", "2021-03-01", "x"};
}

void TestCompGrid::sortByKind()
{
    QFETCH(int, kind);
    QFETCH(bool, descending);
    QFETCH(bool, matchCase);
    QFETCH(QStringList, cells);
    QFETCH(QStringList, expected);
    TComplexGrid grid;
    QList<QStringList> rows;
    // The second column records each row's original index, so the check below can prove whole rows
    // moved together.
    for (int i = 0; i < cells.size(); ++i)
        rows.append({cells[i], QString::number(i)});
    Fill(grid, {"Värde", "Ordning"}, rows);
    grid.Sort(OneKey(0, kind, descending, matchCase));
    QCOMPARE(Column(grid, 0), expected);
    // Whole rows move together.
    for (int r = 1; r < grid.RowCount(); ++r)
        QCOMPARE(grid.Cells(0, r), cells[grid.Cells(1, r).toInt()]);
    QCOMPARE(grid.LastSort().Col1, 0);

    // Rows keyed to a provider sort the same, and their keys travel with them.
    TComplexGrid keyed;
    Fill(keyed, {"Värde", "Ordning"}, {});
    keyed.SetRowCount(int(cells.size()) + 1);
    keyed.Model().SetCellProvider(
        [&cells](int col, int key) { return col == 0 ? cells[key - 1] : QString::number(key - 1); });
    for (int i = 0; i < cells.size(); ++i)
        keyed.Model().SetRowKey(i + 1, i + 1);
    keyed.Sort(OneKey(0, kind, descending, matchCase));
    QCOMPARE(Column(keyed, 0), expected);
    // Keyed rows end in the same order as stored rows, ties included.
    QCOMPARE(Column(keyed, 1), Column(grid, 1));
    for (int r = 1; r < keyed.RowCount(); ++r)
        QCOMPARE(keyed.Model().RowKey(r), keyed.Cells(1, r).toInt() + 1);
}

void TestCompGrid::keyedRows()
{
    // Texts come from the provider at every look, so a changed session shows without a refill.
    QStringList places{"Ed", "Skalle", "Torget"};
    TComplexGrid grid;
    Fill(grid, {"Ort", "Nr"}, {});
    grid.SetRowCount(4);
    grid.Model().SetCellProvider(
        [&places](int col, int key) { return col == 0 ? places[key - 1] : QString::number(key); });
    for (int r = 1; r <= 3; ++r)
        grid.Model().SetRowKey(r, r);
    QCOMPARE(grid.Rows(2), (QStringList{"Skalle", "2"}));
    places[1] = QStringLiteral("Åre");
    QCOMPARE(grid.Cells(0, 2), QStringLiteral("Åre"));

    QSignalSpy found(&grid, &TComplexGrid::FindSuccess);
    grid.Find(QStringLiteral("torg"), false, false, false, false);
    QCOMPARE(found.count(), 1);
    // The signal's second argument is the row: "torg" folds onto "Torget" in row 3.
    QCOMPARE(found.at(0).at(1).toInt(), 3);

    // Removing a row removes its key; the rows below keep theirs.
    grid.DeleteRow(1);
    QCOMPARE(Column(grid, 1), (QStringList{"2", "3"}));
    // Texts set on a keyed row replace the provider's for that row only.
    grid.SetRows(1, {"Hand", "x"});
    // Key 0 marks a stored row; the other rows keep their keys and provider texts.
    QCOMPARE(grid.Model().RowKey(1), 0);
    QCOMPARE(Column(grid, 0), (QStringList{"Hand", "Torget"}));
    // A grown grid's new rows are stored rows until keyed.
    grid.SetRowCount(4);
    QCOMPARE(grid.Model().RowKey(3), 0);
    QCOMPARE(grid.Cells(0, 3), QString());
    // ClearRows empties every data row, the keyed one included.
    grid.ClearRows();
    QCOMPARE(Column(grid, 0), (QStringList{"", "", ""}));
}

void TestCompGrid::sortThreeKeysStable()
{
    TComplexGrid grid;
    Fill(grid, {"Aktivitet", "Distans\r (km)", "Datum", "Id"},
         {{"Löpning", "10", "2021-05-02", "1"},
          {"cykling", "40", "2021-05-01", "2"},
          {"Löpning", "5", "2021-05-03", "3"},
          {"Löpning", "10", "2021-04-30", "4"},
          {"Cykling", "40", "2021-05-01", "5"},
          {"Löpning", "10", "2021-05-02", "6"}});
    TSortSpec sortSpec;
    sortSpec.Col1 = 0;
    sortSpec.Kind1 = skText;
    sortSpec.Col2 = 1;
    sortSpec.Kind2 = skNumber;
    sortSpec.Descending2 = 1;
    sortSpec.Col3 = 2;
    sortSpec.Kind3 = skDate;
    // Text key first (the two cycling rows fold equal), distance descending second, date third:
    // cycling rows 2 and 5, then running at 10 km ordered by date (4, then 1 and 6), then running
    // at 5 km (3).
    grid.Sort(sortSpec);
    // Rows equal on all three keys (2 and 5 fold equal; 1 and 6) keep their order.
    QCOMPARE(Column(grid, 3), (QStringList{"2", "5", "4", "1", "6", "3"}));
}

void TestCompGrid::dateSortIsAStrictOrder()
{
    // With dates and non-dates mixed, any starting order must give the same result; a comparator
    // that is not a strict order would make the outcome depend on where the rows started.
    QStringList cells{"2021-01-05", "", "abc", "2020-1-5", "Abc", "1999-12-31", "2021-13-01", " ", "2020-01-04"};
    QStringList reference;
    for (int round = 0; round < 20; ++round) {
        QStringList shuffled = cells;
        // Fisher–Yates shuffle, so each round starts from a fresh random order.
        for (qsizetype i = shuffled.size() - 1; i > 0; --i)
            shuffled.swapItemsAt(i, QRandomGenerator::global()->bounded(int(i + 1)));
        TComplexGrid grid;
        QList<QStringList> rows;
        for (const QString& c : shuffled)
            rows.append({c});
        Fill(grid, {"Datum"}, rows);
        // Match case keeps "abc" and "Abc" distinct; if they compared equal, a stable sort would
        // keep whatever order the shuffle gave them and the rounds would differ.
        grid.Sort(OneKey(0, skDate, false, true));
        if (round == 0)
            reference = Column(grid, 0);
        QCOMPARE(Column(grid, 0), reference);
    }
    // Only the first six are fixed here: the empty and blank texts, then the valid dates
    // ascending. The remaining three need only be the same in every round.
    QCOMPARE(reference.mid(0, 6), (QStringList{"", " ", "1999-12-31", "2020-01-04", "2020-1-5", "2021-01-05"}));
}

void TestCompGrid::sortErrorsStillRunAfterSorted()
{
    TComplexGrid grid;
    Fill(grid, {"a", "b"}, {{"1", "2"}, {"3", "4"}});
    QSignalSpy before(&grid, &TComplexGrid::BeforeSorted);
    QSignalSpy after(&grid, &TComplexGrid::AfterSorted);
    // BeforeSorted passes a pointer to a flag the handler may change; this handler clears it.
    connect(&grid, &TComplexGrid::BeforeSorted, [](bool* cursor) { *cursor = false; });
    // Column 5 is outside the two columns; the message names which key was invalid.
    QCOMPARE(MessageOf<EInvalidCol>([&] { grid.Sort(OneKey(5, skText, false)); }),
             QStringLiteral("Can't sort on first column"));
    TSortSpec s = OneKey(0, skText, false);
    s.Col2 = 2;
    QCOMPARE(MessageOf<EInvalidCol>([&] { grid.Sort(s); }), QStringLiteral("Can't sort on second column"));
    s.Col2 = -1;
    s.Col3 = 7;
    QCOMPARE(MessageOf<EInvalidCol>([&] { grid.Sort(s); }), QStringLiteral("Can't sort on third column"));
    // Each refused sort still emits both signals, three times each, and leaves LastSort unset.
    QCOMPARE(before.count(), 3);
    QCOMPARE(after.count(), 3);
    QCOMPARE(grid.LastSort().Col1, -1);
    QCOMPARE(MessageOf<EInvalidCol>([&] { grid.Sorting().SetSortKind(4, 1); }),
             QStringLiteral("Invalid column number for sort style"));
    QCOMPARE(MessageOf<EInvalidCol>([&] { grid.Sorting().SetMatchCase(0, true); }),
             QStringLiteral("Invalid column number for sort direction"));
}

void TestCompGrid::headingClicksSortAndReverse()
{
    TComplexGrid grid;
    grid.resize(400, 300);
    Fill(grid, {"Namn", "Tid"}, {{"b", "2"}, {"a", "2"}, {"c", "1"}});
    grid.SetOptionsComplex(goSorting);
    // Gives the second column number sorting, then resets directions so the first click sorts
    // ascending.
    grid.SetColSortKind(1, skNumber);
    grid.ResetSortDirections();
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QHeaderView* header = grid.horizontalHeader();
    const auto click = [&](int col) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(col) + 5, header->height() / 2));
    };
    click(0);
    QCOMPARE(Column(grid, 0), (QStringList{"a", "b", "c"}));
    QCOMPARE(grid.LastSort().Descending1, quint8(0));
    // A second click on the same heading flips the direction.
    click(0);
    QCOMPARE(Column(grid, 0), (QStringList{"c", "b", "a"}));
    QCOMPARE(grid.LastSort().Descending1, quint8(1));
    // The previous sort (names descending) breaks the tie between the two 2s.
    click(1);
    QCOMPARE(Column(grid, 0), (QStringList{"c", "b", "a"}));
    // The previous key, names descending, becomes the second key: Tid 1 (c) first, then the two 2s
    // as b before a.
    QCOMPARE(grid.LastSort().Col2, 0);
    // Without goSorting a click does nothing.
    grid.SetOptionsComplex(0);
    click(0);
    // The click was ignored, so the last sort is still the one on column 1.
    QCOMPARE(grid.LastSort().Col1, 1);
}

void TestCompGrid::arrowIsDrawn()
{
    TComplexGrid grid;
    grid.resize(420, 200);
    Fill(grid, {"Datum", "Distans\r (km)", "Hastighet\r (km/tim)", "X"},
         {{"2021-05-02", "10.20", "13.45", "a"}, {"2021-05-01", "5.00", "12.00", "b"}});
    grid.SetOptionsComplex(goSorting);
    grid.SetColWidths(1, 110);
    grid.SetColWidths(3, 20);
    grid.SetColAlignment(1, caRight);
    grid.SetColAlignment(2, caRight);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QHeaderView* header = grid.horizontalHeader();
    // Counts pixels with strong green and little red or blue inside the column's header section,
    // which is how this test detects a drawn sort arrow.
    const auto greenIn = [&](int col) {
        const QImage img = header->grab().toImage();
        const int x0 = header->sectionViewportPosition(col);
        int green = 0;
        for (int x = x0; x < x0 + header->sectionSize(col); ++x)
            for (int y = 0; y < img.height(); ++y) {
                const QColor c = img.pixelColor(x, y);
                green += c.green() > 90 && c.red() < 60 && c.blue() < 60;
            }
        return green;
    };
    // Two heading lines need more height than one.
    QVERIFY(header->height() >= 2 * header->fontMetrics().height());
    // No arrow before any sort.
    QCOMPARE(greenIn(1), 0);
    grid.Sort(OneKey(1, skNumber, false));
    QVERIFY(greenIn(1) > 0);
    QVERIFY(QDir().mkpath(QDir::homePath()));
    // Creates the home folder if needed and saves a screenshot of the grid there.
    QVERIFY(grid.grab().save(QDir::home().filePath(QStringLiteral("grid.png"))));
    // A heading narrower than 24 pixels sorts but gets no arrow.
    grid.Sort(OneKey(3, skText, true));
    QCOMPARE(Column(grid, 3), (QStringList{"b", "a"}));
    QCOMPARE(greenIn(3), 0);
    // Sorting on another column also removes the arrow from column 1.
    QCOMPARE(greenIn(1), 0);
}

void TestCompGrid::rowAndColumnOperations()
{
    TComplexGrid grid;
    QSignalSpy deleted(&grid, &TComplexGrid::RowDeleted);
    Fill(grid, {"a", "b"}, {{"1", "2"}});
    // Deleting the only data row leaves one blank data row, so the count stays at 2.
    grid.DeleteRow(1);
    QCOMPARE(grid.RowCount(), 2);
    QCOMPARE(grid.Rows(1), (QStringList{"", ""}));
    QCOMPARE(deleted.count(), 1);

    Fill(grid, {"a", "b", "c"}, {{"1", "2", "3"}, {"4", "5", "6"}});
    grid.SetColAlignment(2, caRight);
    // Inserts a blank row before grid row 2, pushing the second data row down to row 3.
    grid.InsertRow(2);
    QCOMPARE(Column(grid, 0), (QStringList{"1", "", "4"}));
    grid.InsertColumn(1);
    QCOMPARE(grid.ColCount(), 4);
    QCOMPARE(grid.Rows(1), (QStringList{"1", "", "2", "3"}));
    QCOMPARE(grid.ColAlignment(3), int(caRight)); // settings move with their column
    grid.DeleteColumn(1);
    // Deleting the inserted column restores row 3's original texts and moves the right alignment
    // back to column 2.
    QCOMPARE(grid.Rows(3), (QStringList{"4", "5", "6"}));
    QCOMPARE(grid.ColAlignment(2), int(caRight));

    // The row count never drops below one data row.
    grid.SetRowCount(0);
    QCOMPARE(grid.RowCount(), 2);
    grid.ClearRows();
    // ClearRows also forgets the last sort.
    QCOMPARE(grid.LastSort().Col1, -1);
}

// operation picks an entry of the lambda array in the test, in order: insert row, delete row,
// insert column, delete column, clear row, clear column, set sort kind. Index 3 is one past the
// last row or column of the 3 by 3 grid.
void TestCompGrid::rowAndColumnErrors_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("message");
    QTest::newRow("insert row in headings") << 0 << 0 << "Can't insert before fixed rows";
    QTest::newRow("insert row past end") << 0 << 3 << "Can at most insert before the last grid row";
    QTest::newRow("delete heading row") << 1 << 0 << "Can't delete before fixed rows";
    QTest::newRow("delete row past end") << 1 << 3 << "Can at most delete the last grid row";
    QTest::newRow("insert fixed column") << 2 << 0 << "Can't insert before fixed columns";
    QTest::newRow("insert column past end") << 2 << 3 << "Can at most insert before the last grid column";
    QTest::newRow("delete fixed column") << 3 << 0 << "Can't delete fixed columns";
    QTest::newRow("delete column past end") << 3 << 3 << "Can at most delete the last grid column";
    QTest::newRow("clear heading row") << 4 << 0 << "Can't clear fixed rows";
    QTest::newRow("clear fixed column") << 5 << 0 << "Can't clear fixed columns";
    QTest::newRow("sort kind of missing column") << 6 << 3 << "Invalid column number";
}

void TestCompGrid::rowAndColumnErrors()
{
    QFETCH(int, operation);
    QFETCH(int, index);
    QFETCH(QString, message);
    TComplexGrid grid;
    grid.SetColCount(3);
    grid.SetRowCount(3);
    // One fixed column besides the heading row, so index 0 hits fixed rows or columns.
    grid.SetFixedCols(1);
    // A marker cell that must survive every refused operation.
    grid.SetCells(1, 1, QStringLiteral("kvar"));
    const std::function<void()> ops[] = {
        [&] { grid.InsertRow(index); },    [&] { grid.DeleteRow(index); },
        [&] { grid.InsertColumn(index); }, [&] { grid.DeleteColumn(index); },
        [&] { grid.ClearRow(index); },     [&] { grid.ClearColumn(index); },
        [&] { grid.SetColSortKind(index, 1); },
    };
    QString got;
    try {
        ops[operation]();
        got = QStringLiteral("<no exception>");
    } catch (const EInvalidRow& e) {
        got = e.Message();
    } catch (const EInvalidCol& e) {
        got = e.Message();
    }
    QCOMPARE(got, message);
    // Nothing changed.
    QCOMPARE(grid.RowCount(), 3);
    QCOMPARE(grid.ColCount(), 3);
    QCOMPARE(grid.Cells(1, 1), QStringLiteral("kvar"));
}

void TestCompGrid::find_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("up");
    // Data rows are x1/Ed, Å/Skalle and b/x2 at grid rows 1 to 3, so forward search for "x" hits
    // column 0 of row 1 and backward search hits column 1 of row 3.
    QTest::addColumn<QPoint>("found"); // (col, row); (-1, -1) for not found
    QTest::newRow("case folded") << "skal" << false << false << QPoint(1, 2);
    QTest::newRow("match case misses") << "skal" << true << false << QPoint(-1, -1);
    QTest::newRow("match case hits") << "Skal" << true << false << QPoint(1, 2);
    // Only A-Z fold, so "å" never matches "Å".
    QTest::newRow("only A-Z folded") << "å" << false << false << QPoint(-1, -1);
    QTest::newRow("exact non-ascii") << "Å" << false << false << QPoint(0, 2);
    QTest::newRow("forward finds first") << "x" << false << false << QPoint(0, 1);
    QTest::newRow("backward finds last") << "x" << false << true << QPoint(1, 3);
    QTest::newRow("empty text") << "" << false << false << QPoint(-1, -1);
    QTest::newRow("headings not searched") << "Namn" << false << false << QPoint(-1, -1);
}

void TestCompGrid::find()
{
    QFETCH(QString, text);
    QFETCH(bool, matchCase);
    QFETCH(bool, up);
    QFETCH(QPoint, found);
    TComplexGrid grid;
    Fill(grid, {"Namn", "Ort"}, {{"x1", "Ed"}, {"Å", "Skalle"}, {"b", "x2"}});
    QSignalSpy success(&grid, &TComplexGrid::FindSuccess);
    QSignalSpy failure(&grid, &TComplexGrid::FindNotSuccess);
    grid.Find(text, false, matchCase, up, false);
    // Exactly one of the two signals fires per search.
    if (found.x() < 0) {
        QCOMPARE(failure.count(), 1);
        QCOMPARE(success.count(), 0);
    } else {
        QCOMPARE(success.count(), 1);
        QCOMPARE(success.at(0).at(0).toInt(), found.x());
        QCOMPARE(success.at(0).at(1).toInt(), found.y());
    }
}

void TestCompGrid::findNextAndWrapping()
{
    TComplexGrid grid;
    Fill(grid, {"a", "b"}, {{"ek", "björk"}, {"ek", "gran"}, {"tall", "ek"}});
    QSignalSpy success(&grid, &TComplexGrid::FindSuccess);
    QSignalSpy failure(&grid, &TComplexGrid::FindNotSuccess);
    // Hits come in row order, left to right within a row: (0,1), (0,2), (1,3); "EK" matches
    // because case is folded.
    grid.Find(QStringLiteral("EK"), false, false, false, false);
    grid.FindNext();
    grid.FindNext();
    QCOMPARE(success.count(), 3);
    QCOMPARE(success.at(1), (QVariantList{0, 2}));
    QCOMPARE(success.at(2), (QVariantList{1, 3}));
    // No wrapping: past the last hit find-next stays unsuccessful.
    grid.FindNext();
    grid.FindNext();
    // No wrap: each find-next past the last hit fails on its own.
    QCOMPARE(failure.count(), 2);
    // A new search starts from the top again.
    grid.Find(QStringLiteral("ek"), false, false, false, false);
    QCOMPARE(success.last(), (QVariantList{0, 1}));
    // From the cursor, find-next continues after the cell the user selected.
    grid.SetCell(0, 2);
    grid.FindNext();
    QCOMPARE(success.last(), (QVariantList{1, 3}));
    // Searching upward from the cursor, which the last hit left on (1,3), passes gran and reaches
    // (0,2).
    grid.Find(QStringLiteral("ek"), true, false, true, false);
    QCOMPARE(success.last(), (QVariantList{0, 2}));
}

// With whole rows selected, find-next skips the rest of the current row: after the hit in row 1
// the other "ek" in that row is passed over and the next hit is column 1 of row 2.
void TestCompGrid::findNextWholeRowSelection()
{
    TComplexGrid grid;
    grid.SetOptions(goRowSelect);
    Fill(grid, {"a", "b"}, {{"ek", "ek"}, {"gran", "ek"}});
    QSignalSpy success(&grid, &TComplexGrid::FindSuccess);
    grid.Find(QStringLiteral("ek"), false, false, false, false);
    grid.FindNext();
    QCOMPARE(success.count(), 2);
    QCOMPARE(success.at(1), (QVariantList{1, 2}));
}

void TestCompGrid::gridUtilities()
{
    TComplexGrid grid;
    Fill(grid, {"Datum", "Vikt", "Tid", "Vikt"}, {{"1", "", " ", ""}, {"2", "70", "", ""}, {"3", "", "", ""}});
    // Case-sensitive and gives the first match, column 1 of the two "Vikt" headings.
    QCOMPARE(TOrvelUtilGrid::ColumnByTitle(&grid, QStringLiteral("Vikt")), 1);
    QCOMPARE(TOrvelUtilGrid::ColumnByTitle(&grid, QStringLiteral("vikt")), -1);
    // A column holding only empty and blank texts counts as empty.
    QVERIFY(TOrvelUtilGrid::IsColumnEmpty(&grid, 2));
    QVERIFY(!TOrvelUtilGrid::IsColumnEmpty(&grid, 1));

    // Targets are clamped into the data rows: 0 goes to row 1 and 99 to row 3.
    TOrvelUtilGrid::GotoDataRow(&grid, 0);
    QCOMPARE(grid.Row(), 1);
    TOrvelUtilGrid::GotoDataRow(&grid, 2);
    QCOMPARE(grid.Row(), 2);
    // PriorRow and NextRow return the neighbouring row without moving the cursor, so NextRow from
    // row 2 gives 3; at the last row NextRow returns the same row.
    QCOMPARE(TOrvelUtilGrid::PriorRow(&grid), 1);
    QCOMPARE(TOrvelUtilGrid::NextRow(&grid), 3);
    TOrvelUtilGrid::GotoDataRow(&grid, 99);
    QCOMPARE(grid.Row(), 3);
    QCOMPARE(TOrvelUtilGrid::NextRow(&grid), 3);

    // Shrinking keeps the first row's text and puts the cursor on it.
    TOrvelUtilGrid::SetDataRowCount(&grid, 1);
    QCOMPARE(grid.RowCount(), 2);
    QCOMPARE(grid.Row(), 1);
    QCOMPARE(grid.Cells(0, 1), QStringLiteral("1"));
    // Asking for zero still leaves one data row, but it is emptied.
    TOrvelUtilGrid::SetDataRowCount(&grid, 0);
    QCOMPARE(grid.Cells(0, 1), QString());
    TOrvelUtilGrid::SetDataRowCount(&grid, 4);
    QCOMPARE(grid.RowCount(), 5);
    TOrvelUtilGrid::ClearGrid(&grid);
    QCOMPARE(grid.RowCount(), 2);

    // Without a heading row there are no titles to search, so ColumnByTitle refuses.
    grid.SetFixedRows(0);
    QCOMPARE(MessageOf<EGridError>([&] { TOrvelUtilGrid::ColumnByTitle(&grid, QStringLiteral("x")); }),
             QStringLiteral("Inga fasta rader"));
    QCOMPARE(MessageOf<EGridError>([&] { TOrvelUtilGrid::IsColumnEmpty(&grid, 4); }),
             QStringLiteral("Utanför grid"));
}

void TestCompGrid::gridUtilitiesRefuseMissingGrid()
{
    QCOMPARE(MessageOf<EGridError>([] { TOrvelUtilGrid::ColumnByTitle(nullptr, QString()); }),
             QStringLiteral("Grid nil"));
    // Every other helper gives the same "Grid = nil" message for a missing grid.
    const std::function<void()> ops[] = {
        [] { TOrvelUtilGrid::ClearGrid(nullptr); },
        [] { TOrvelUtilGrid::SetDataRowCount(nullptr, 3); },
        [] { TOrvelUtilGrid::GotoDataRow(nullptr, 1); },
        [] { TOrvelUtilGrid::IsColumnEmpty(nullptr, 0); },
        [] { TOrvelUtilGrid::PriorRow(nullptr); },
        [] { TOrvelUtilGrid::NextRow(nullptr); },
        [] { TOrvelUtilGrid::CopyGrid(nullptr, nullptr); },
    };
    for (const auto& op : ops)
        QCOMPARE(MessageOf<EGridError>(op), QStringLiteral("Grid = nil"));
}

void TestCompGrid::copyGrid()
{
    TComplexGrid source;
    Fill(source, {"Datum", "Distans\r (km)"}, {{"2021-05-02", "10.20"}, {"2021-05-01", "5.00"}});
    source.SetColAlignment(1, caRight);
    source.SetColSortKind(1, skNumber);
    source.SetColDescending(1, true);
    source.SetColWidths(1, 90);
    TComplexGrid dest;
    // The destination starts larger and holds old text, to show that copying resizes it and
    // removes that text.
    dest.SetColCount(7);
    dest.SetRowCount(9);
    dest.SetCells(5, 8, QStringLiteral("gammalt"));
    TOrvelUtilGrid::CopyGrid(&dest, &source);
    QCOMPARE(dest.ColCount(), 2);
    QCOMPARE(dest.RowCount(), 3);
    QCOMPARE(dest.FixedCols(), 0);
    for (int r = 0; r < 3; ++r)
        QCOMPARE(dest.Rows(r), source.Rows(r));
    // Per-column alignment, sort kind, direction and width are copied along with the texts.
    QCOMPARE(dest.ColAlignment(1), int(caRight));
    QCOMPARE(dest.ColSortKind(1), int(skNumber));
    QVERIFY(dest.ColDescending(1));
    QCOMPARE(dest.ColWidths(1), 90);
}

void TestCompGrid::checkListBox()
{
    QListWidget box;
    for (const char* t : {"Alla", "Löpning", "Cykling", "Simning"}) {
        auto* item = new QListWidgetItem(QString::fromUtf8(t), &box);
        item->setCheckState(Qt::Unchecked);
    }
    box.item(2)->setCheckState(Qt::Checked);
    QStringList list{"gammal"};
    // The list is replaced, not appended to: "gammal" is gone.
    TOrvelUtilCheckListBox::GetCheckedItems(&box, &list);
    QCOMPARE(list, QStringList{"Cykling"});
    QCOMPARE(TOrvelUtilCheckListBox::CheckedCount(&box), 1);
    // With tag 1 the first entry stands for all and is never listed itself.
    TOrvelUtilMisc::SetTag(&box, 1);
    // With tag 1 the first entry checked lists all the other entries whatever their own check
    // state.
    box.item(0)->setCheckState(Qt::Checked);
    TOrvelUtilCheckListBox::GetCheckedItems(&box, &list);
    QCOMPARE(list, (QStringList{"Löpning", "Cykling", "Simning"}));
    TOrvelUtilMisc::SetTag(&box, 0);
    // With tag 0 the first entry is an ordinary item again.
    TOrvelUtilCheckListBox::GetCheckedItems(&box, &list);
    QCOMPARE(list, (QStringList{"Alla", "Cykling"}));

    QCOMPARE(MessageOf<ECheckListBox>([] { TOrvelUtilCheckListBox::CheckedCount(nullptr); }),
             QStringLiteral("ListBox = nil"));
    QCOMPARE(MessageOf<ECheckListBox>([&] { TOrvelUtilCheckListBox::GetCheckedItems(&box, nullptr); }),
             QStringLiteral("Parameter nil"));
    QCOMPARE(MessageOf<ECheckListBox>([&] { TOrvelUtilCheckListBox::GetCheckedItems(nullptr, &list); }),
             QStringLiteral("Parameter nil"));
}

void TestCompGrid::controlsByTagAndValidateEdits()
{
    QWidget form;
    auto* panel = new QWidget(&form);
    auto* inPanel = new TNumericalEdit(panel);
    auto* scroll = new QScrollArea(&form);
    scroll->setWidget(new QWidget);
    auto* inScroll = new TNumericalEdit(scroll->widget());
    auto* group = new QGroupBox(&form);
    auto* inGroup = new TNumericalEdit(group);
    auto* direct = new TNumericalEdit(&form);
    TOrvelUtilMisc::SetTag(direct, 17);
    for (TNumericalEdit* e : {inPanel, inScroll, inGroup, direct})
        e->setText(QStringLiteral("2.5"));
    // Entering plain child widgets and scroll area contents, ValidateEdits reformats each edit to
    // two decimals.
    TOrvelUtilMisc::ValidateEdits(&form);
    QCOMPARE(inScroll->text(), QStringLiteral("2.50"));
    QCOMPARE(inPanel->text(), QStringLiteral("2.50"));
    QCOMPARE(direct->text(), QStringLiteral("2.50"));
    QCOMPARE(inGroup->text(), QStringLiteral("2.5")); // group boxes are not entered

    // Finds the control whose tag was set to 17.
    QCOMPARE(TOrvelUtilMisc::ControlByTag(17, &form), direct);
    QCOMPARE(MessageOf<EControlError>([&] { TOrvelUtilMisc::ControlByTag(3, &form); }),
             QStringLiteral("Tag 3 fanns ej"));
    QCOMPARE(MessageOf<EControlError>([] { TOrvelUtilMisc::ControlByTag(3, nullptr); }),
             QStringLiteral("Nil parent"));

    direct->setText(QStringLiteral("123.45"));
    direct->setSelection(1, 3);
    // Selecting 3 characters from position 1 gives length 3.
    QCOMPARE(TOrvelUtilMisc::SelectionLength(direct), 3);
    QCOMPARE(MessageOf<ELumoUtilsError>([] { TOrvelUtilMisc::SelectionLength(nullptr); }),
             QStringLiteral("Parameter nil"));
}

void TestCompGrid::editingOption()
{
    TComplexGrid grid;
    Fill(grid, {"Övning", "Vikt"}, {{"Bröst1", "40"}});
    // Model row 0 is the first data row, grid row 1, so this index is the cell holding "40".
    const QModelIndex cell = grid.model()->index(0, 1);
    QVERIFY(!(grid.model()->flags(cell) & Qt::ItemIsEditable));
    grid.SetOptions(goEditing);
    QVERIFY(grid.model()->flags(cell) & Qt::ItemIsEditable);
    QSignalSpy edited(&grid, &TComplexGrid::CellEdited);
    QVERIFY(grid.model()->setData(cell, QStringLiteral("42.5")));
    QCOMPARE(grid.Cells(1, 1), QStringLiteral("42.5"));
    QCOMPARE(edited.count(), 1);
    // The signal carries column and row in grid coordinates (1, 1).
    QCOMPARE(edited.at(0), (QVariantList{1, 1}));
}

void TestCompGrid::handlerFailureIsShownNotThrown()
{
    // A form handler that fails during a heading click reaches the message dialog, not the event
    // loop, and the grid restores its state.
    QString shown;
    // Replaces the modal runner so a message dialog is read and answered with OK instead of being
    // shown; the previous runner is returned and put back after the click.
    const TModalRunner previous = SetModalRunner([&](QDialog& dialog) {
        if (auto* msg = qobject_cast<TMsgDialog*>(&dialog))
            shown = msg->MessageMemo()->toPlainText();
        return int(mrOk);
    });
    class TFailingGrid : public TComplexGrid
    {
    protected:
        // Throws during the sort started by the heading click, before any row moves.
        void DoBeforeSorted() override { throw EInvalidCol(QStringLiteral("Trasig hanterare")); }
    };
    TFailingGrid grid;
    Fill(grid, {"a"}, {{"2"}, {"1"}});
    grid.SetOptionsComplex(goSorting);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QHeaderView* header = grid.horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(5, header->height() / 2));
    SetModalRunner(previous);
    QCOMPARE(shown, QStringLiteral("Trasig hanterare"));
    // The rows keep their original order and no override cursor is left set after the failure.
    QCOMPARE(Column(grid, 0), (QStringList{"2", "1"}));
    QVERIFY(!QApplication::overrideCursor());
}

QTEST_MAIN(TestCompGrid)
#include "tst_compgrid.moc"
