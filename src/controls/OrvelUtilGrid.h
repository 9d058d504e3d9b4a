#pragma once

#include <QString>

class TComplexGrid;

// Operations on the grids of the program; data rows are the rows below the fixed rows. Each
// refuses a missing grid with EGridError before changing anything.
class TOrvelUtilGrid
{
public:
    TOrvelUtilGrid() = delete;

    // First non-fixed column whose heading equals title exactly; -1 when none.
    static int ColumnByTitle(const TComplexGrid* grid, const QString& title);
    static void ClearGrid(TComplexGrid* grid);
    static void SetDataRowCount(TComplexGrid* grid, int count);
    // 1-based; clamped to the first and last data row.
    static void GotoDataRow(TComplexGrid* grid, int number);
    static bool IsColumnEmpty(const TComplexGrid* grid, int col);
    static int PriorRow(const TComplexGrid* grid);
    static int NextRow(const TComplexGrid* grid);
    // Dest becomes a copy of source: sizes, widths, column settings and every cell.
    static void CopyGrid(TComplexGrid* dest, const TComplexGrid* source);
};
