#pragma once

#include "CompGrid.h"

#include <QHeaderView>
#include <QTest>

// Clicks on a result grid as a person makes them.

// A click in the middle of a column's title.
inline void ClickHeader(TComplexGrid* grid, int col)
{
    QHeaderView* header = grid->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(col) + header->sectionSize(col) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// A click in the middle of the row's first cell; row counts the fixed rows.
inline void ClickRow(TComplexGrid* grid, int row)
{
    const QRect cell = grid->visualRect(grid->model()->index(row - grid->FixedRows(), 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}
