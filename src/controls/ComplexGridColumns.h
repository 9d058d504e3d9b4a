/*
 * Declares the adapter that puts the column catalogue's TColumnGrid interface over a TComplexGrid.
 * It holds only the grid pointer, and Grid returns that pointer for callers that need the grid
 * itself.
 */
#pragma once

#include "ColumnGrid.h"

class TComplexGrid;

// Lets the column catalogue lay out a TComplexGrid: the headings are row 0.
class TComplexGridColumns : public TColumnGrid
{
public:
    explicit TComplexGridColumns(TComplexGrid* grid) : m_grid(grid) {}
    TComplexGrid* Grid() const { return m_grid; }

    int ColCount() const override;
    void SetColCount(int count) override;
    QString Heading(int col) const override;
    void SetHeading(int col, const QString& text) override;
    int ColWidth(int col) const override;
    void SetColWidth(int col, int width) override;
    void SetColSortKind(int col, int kind) override;
    void SetColAlignment(int col, int alignment) override;
    void ResetSortDirections() override;

private:
    TComplexGrid* m_grid;
};
