// The grid at 100,000 rows x 57 text columns: filling, a three-key sort and a find that hits
// near the end, each timed on a shown grid.
#include "CompGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {

double Ms(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    // Keeps a platform the caller chose and otherwise uses offscreen, so the benchmark runs
    // without a display.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    constexpr int Rows = 100000;
    constexpr int Cols = 57;

    // The texts exist before the clock starts, as query results do.
    std::vector<QStringList> data(Rows);
    for (int r = 0; r < Rows; ++r) {
        QStringList& row = data[size_t(r)];
        row.reserve(Cols);
        // Date text, e.g. r = 25 gives 2001-02-26.
        row.append(QStringLiteral("%1-%2-%3").arg(2000 + r % 24).arg(1 + r % 12, 2, 10, QLatin1Char('0')).arg(1 + r % 28, 2, 10, QLatin1Char('0')));
        // Number text, e.g. r = 1 gives 7919 % 1000 = 919, so "919.1".
        row.append(QString::number((r * 7919) % 1000) + QStringLiteral(".") + QString::number(r % 100));
        for (int c = 2; c < Cols; ++c)
            row.append(QStringLiteral("Text %1 c%2").arg((r * 31 + c) % 5000).arg(c));
    }
    // Data row 99995 becomes grid row 99996 once the header row is added, which is the row the
    // exit status checks.
    data[Rows - 5][40] = QStringLiteral("Nålen i höstacken");

    TComplexGrid grid;
    grid.resize(1200, 800);
    grid.SetOptionsComplex(goSorting);
    grid.show();
    QApplication::processEvents();

    QElapsedTimer t;
    t.start();
    grid.BeginUpdate();
    grid.SetFixedCols(0);
    grid.SetColCount(Cols);
    // One extra row for the header in row 0, so data row r goes to grid row r + 1.
    grid.SetRowCount(Rows + 1);
    for (int c = 0; c < Cols; ++c)
        grid.SetCells(c, 0, QStringLiteral("Kolumn\r %1").arg(c));
    for (int r = 0; r < Rows; ++r)
        grid.SetRows(r + 1, data[size_t(r)]);
    grid.EndUpdate();
    QApplication::processEvents();
    std::printf("fill %d x %d (rows)   %8.1f ms\n", Rows, Cols, Ms(t));

    // A second grid is filled cell by cell, without BeginUpdate, so its time can be set beside the
    // row-at-a-time fill.
    TComplexGrid cellGrid;
    cellGrid.resize(1200, 800);
    cellGrid.show();
    t.restart();
    cellGrid.SetFixedCols(0);
    cellGrid.SetColCount(Cols);
    cellGrid.SetRowCount(Rows + 1);
    for (int r = 0; r < Rows; ++r) {
        const QStringList& row = data[size_t(r)];
        for (int c = 0; c < Cols; ++c)
            cellGrid.SetCells(c, r + 1, row[c]);
    }
    QApplication::processEvents();
    std::printf("fill %d x %d (cells)  %8.1f ms\n", Rows, Cols, Ms(t));

    grid.SetColSortKind(0, skDate);
    grid.SetColSortKind(1, skNumber);
    TSortSpec sortSpec;
    sortSpec.Col1 = 2;
    sortSpec.Kind1 = skText;
    sortSpec.Col2 = 1;
    sortSpec.Kind2 = skNumber;
    // Only the second key, the number column, sorts descending.
    sortSpec.Descending2 = 1;
    sortSpec.Col3 = 0;
    sortSpec.Kind3 = skDate;
    QObject::connect(&grid, &TComplexGrid::BeforeSorted, [](bool* cursor) { *cursor = false; });
    t.restart();
    grid.Sort(sortSpec);
    QApplication::processEvents();
    std::printf("sort on three keys      %8.1f ms\n", Ms(t));

    // Back in the filled order so that the hit lies near the end.
    grid.BeginUpdate();
    // The sort reordered the rows; writing the data back restores the filled order.
    for (int r = 0; r < Rows; ++r)
        grid.SetRows(r + 1, data[size_t(r)]);
    grid.EndUpdate();
    int foundRow = -1;
    QObject::connect(&grid, &TComplexGrid::FindSuccess, [&](int, int row) { foundRow = row; });
    t.restart();
    grid.Find(QStringLiteral("nålen i"), false, false, false, false);
    std::printf("find near the end       %8.1f ms (row %d)\n", Ms(t), foundRow);
    // The exit status is 0 only when FindSuccess reported row 99996 (Rows - 4), i.e. the
    // lower-case "nålen i" matched the planted "Nålen i höstacken".
    return foundRow == Rows - 4 ? 0 : 1;
}
