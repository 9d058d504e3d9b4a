#pragma once

#include "CompGridView.h"

#include <QRegularExpression>
#include <functional>

// The cell editor of an entry grid: a cell whose mask is not empty accepts only text the mask's
// pattern allows, however the text arrives (typing, paste), as the edit masks of the score card
// and the workout grid do.
class TGridMaskDelegate : public TComplexGridDelegate
{
    Q_OBJECT
public:
    // mask gives the pattern for a grid cell (column, row), or an empty text for a free cell.
    TGridMaskDelegate(TComplexGrid* grid, std::function<QString(int col, int row)> mask);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;

private:
    TComplexGrid* m_grid;
    std::function<QString(int, int)> m_mask;
};
