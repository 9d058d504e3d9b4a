/*
 * Forwards each TColumnGrid operation straight to the TComplexGrid, keeping no state of its own.
 * Headings are read and written as the cells of grid row 0. Widths, sort kinds, alignment and sort
 * directions go to the grid's matching calls.
 */
#include "ComplexGridColumns.h"
#include "CompGrid.h"

int TComplexGridColumns::ColCount() const
{
    return m_grid->ColCount();
}

void TComplexGridColumns::SetColCount(int count)
{
    m_grid->SetColCount(count);
}

QString TComplexGridColumns::Heading(int col) const
{
    return m_grid->Cells(col, 0);
}

void TComplexGridColumns::SetHeading(int col, const QString& text)
{
    m_grid->SetCells(col, 0, text);
}

int TComplexGridColumns::ColWidth(int col) const
{
    return m_grid->ColWidths(col);
}

void TComplexGridColumns::SetColWidth(int col, int width)
{
    m_grid->SetColWidths(col, width);
}

void TComplexGridColumns::SetColSortKind(int col, int kind)
{
    m_grid->SetColSortKind(col, kind);
}

void TComplexGridColumns::SetColAlignment(int col, int alignment)
{
    m_grid->SetColAlignment(col, alignment);
}

void TComplexGridColumns::ResetSortDirections()
{
    m_grid->ResetSortDirections();
}
