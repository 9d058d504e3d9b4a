#pragma once

#include "CompGridView.h"

#include <QRegularExpression>
#include <functional>

class QValidator;

// The cell editor of an entry grid: a cell whose mask is not empty accepts only text the mask's
// pattern allows, however the text arrives (typing, paste), as the edit masks of the score card
// and the workout grid do.
class TGridMaskDelegate : public TComplexGridDelegate
{
    Q_OBJECT
public:
    // Makes the validator of a cell whose mask a pattern cannot give, or returns nullptr.
    using TValidatorMaker = std::function<QValidator*(int col, int row, QObject* parent)>;

    // mask gives the pattern for a grid cell (column, row), or an empty text for a free cell;
    // validator, when given, comes first.
    TGridMaskDelegate(TComplexGrid* grid, std::function<QString(int col, int row)> mask,
                      TValidatorMaker validator = {});
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;

private:
    TComplexGrid* m_grid;
    std::function<QString(int, int)> m_mask;
    TValidatorMaker m_validator;
};
