#include "GridMaskDelegate.h"
#include "CompGrid.h"
#include "CompGridModel.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

TGridMaskDelegate::TGridMaskDelegate(TComplexGrid* grid, std::function<QString(int, int)> mask)
    : TComplexGridDelegate(grid), m_grid(grid), m_mask(std::move(mask))
{
}

QWidget* TGridMaskDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    QWidget* editor = TComplexGridDelegate::createEditor(parent, option, index);
    const QString pattern = m_mask ? m_mask(index.column(), m_grid->Model().GridRow(index.row())) : QString();
    if (auto* edit = qobject_cast<QLineEdit*>(editor); edit && !pattern.isEmpty())
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
    return editor;
}
