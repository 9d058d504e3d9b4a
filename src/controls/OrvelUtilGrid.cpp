/*
 * Helpers for TComplexGrid that treat the rows below FixedRows as data rows. Each checks for a
 * null grid first, then reads or sets row counts, the current row and cells through the grid's own
 * methods. ClearGrid and SetDataRowCount always leave at least one data row, and SetDataRowCount
 * pulls the current row back into range.
 */
#include "OrvelUtilGrid.h"

#include "CompGrid.h"
#include "LumoUtilsErrors.h"

namespace {

void CheckGrid(const TComplexGrid* grid)
{
    if (!grid)
        throw EGridError(QStringLiteral("Grid = nil"));
}

} // namespace

int TOrvelUtilGrid::ColumnByTitle(const TComplexGrid* grid, const QString& title)
{
    if (!grid)
        throw EGridError(QStringLiteral("Grid nil"));
    // Titles are read from row 0, so a grid without fixed rows cannot be searched.
    if (grid->FixedRows() < 1)
        throw EGridError(QStringLiteral("Inga fasta rader"));
    for (int c = grid->FixedCols(); c < grid->ColCount(); ++c) {
        if (grid->Cells(c, 0) == title)
            return c;
    }
    return -1;
}

void TOrvelUtilGrid::ClearGrid(TComplexGrid* grid)
{
    CheckGrid(grid);
    grid->ClearRows();
    // After clearing, one empty data row is left below the fixed rows.
    grid->SetRowCount(grid->FixedRows() + 1);
}

void TOrvelUtilGrid::SetDataRowCount(TComplexGrid* grid, int count)
{
    CheckGrid(grid);
    // A count of zero or less still leaves one data row, which is then cleared.
    if (count <= 0) {
        grid->SetRowCount(grid->FixedRows() + 1);
        grid->ClearRows();
    } else {
        grid->SetRowCount(grid->FixedRows() + count);
    }
    // Shrinking can leave the current row below the last, so it moves to the last row.
    if (grid->Row() > grid->RowCount() - 1)
        grid->SetRow(grid->RowCount() - 1);
}

void TOrvelUtilGrid::GotoDataRow(TComplexGrid* grid, int number)
{
    CheckGrid(grid);
    const int dataRows = grid->RowCount() - grid->FixedRows();
    // With one fixed row and 10 data rows, 15 goes to row 10, 0 to row 1 and 3 to row 3.
    if (number > dataRows)
        grid->SetRow(grid->RowCount() - 1);
    else if (number <= 0)
        grid->SetRow(grid->FixedRows());
    else
        grid->SetRow(grid->FixedRows() + number - 1);
}

bool TOrvelUtilGrid::IsColumnEmpty(const TComplexGrid* grid, int col)
{
    CheckGrid(grid);
    if (col < 0 || col >= grid->ColCount())
        throw EGridError(QStringLiteral("Utanför grid"));
    // Only data rows are checked, and a cell holding only whitespace counts as empty.
    for (int r = grid->FixedRows(); r < grid->RowCount(); ++r) {
        if (!grid->Cells(col, r).trimmed().isEmpty())
            return false;
    }
    return true;
}

int TOrvelUtilGrid::PriorRow(const TComplexGrid* grid)
{
    CheckGrid(grid);
    // At the first data row this returns the same row, never a fixed one; NextRow likewise stops
    // at the last row.
    return std::max(grid->Row() - 1, grid->FixedRows());
}

int TOrvelUtilGrid::NextRow(const TComplexGrid* grid)
{
    CheckGrid(grid);
    return std::min(grid->Row() + 1, grid->RowCount() - 1);
}

void TOrvelUtilGrid::CopyGrid(TComplexGrid* dest, const TComplexGrid* source)
{
    CheckGrid(dest);
    CheckGrid(source);
    dest->BeginUpdate();
    // Sizes are set before the column and row copies, so every index written already exists.
    dest->SetColCount(source->ColCount());
    dest->SetRowCount(source->RowCount());
    dest->SetFixedCols(source->FixedCols());
    dest->SetFixedRows(source->FixedRows());
    for (int c = 0; c < source->ColCount(); ++c) {
        dest->SetColWidths(c, source->ColWidths(c));
        dest->SetColAlignment(c, source->ColAlignment(c));
        dest->SetColSortKind(c, source->ColSortKind(c));
        dest->SetColDescending(c, source->ColDescending(c));
        dest->SetColColor(c, source->ColColor(c));
        dest->SetColFontColor(c, source->ColFontColor(c));
    }
    // Rows are copied from 0, so the fixed rows come across as well.
    for (int r = 0; r < source->RowCount(); ++r)
        dest->SetRows(r, source->Rows(r));
    dest->EndUpdate();
}
