/*
 * Wraps the grid's own cell editor: when that editor is a line edit, it gets a validator from the
 * validator maker, or else one built from the cell's mask pattern.
 */
#include "GridMaskDelegate.h"
#include "CompGrid.h"
#include "CompGridModel.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

TGridMaskDelegate::TGridMaskDelegate(TComplexGrid* grid, std::function<QString(int, int)> mask,
                                     TValidatorMaker validator)
    : TComplexGridDelegate(grid), m_grid(grid), m_mask(std::move(mask)), m_validator(std::move(validator))
{
}

QWidget* TGridMaskDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    QWidget* editor = TComplexGridDelegate::createEditor(parent, option, index);
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit)
        return editor;
    // The model's row is turned into the grid's row numbering, which is what the mask and the
    // maker receive.
    const int row = m_grid->Model().GridRow(index.row());
    // A validator from the maker wins; the mask is asked only when the maker is missing or gives
    // nullptr.
    if (QValidator* own = m_validator ? m_validator(index.column(), row, edit) : nullptr) {
        edit->setValidator(own);
        return editor;
    }
    const QString pattern = m_mask ? m_mask(index.column(), row) : QString();
    if (!pattern.isEmpty())
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
    return editor;
}
