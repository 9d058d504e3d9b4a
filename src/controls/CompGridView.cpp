/*
 * Paints the grid's heading row and its data cells. The header and the delegate both read text
 * from the grid's model, split it with CellLines and draw it with DrawLines, so headings and cells
 * share one line rule and padding. The header sizes itself to the tallest heading unless a fixed
 * height is set, and draws the sort arrow. The delegate either leaves drawing to Qt or applies the
 * grid's colours and alignment; in both cases it then calls the grid's draw hook.
 */
#include "CompGridView.h"

#include "CompGrid.h"
#include "CompGridModel.h"

#include <QPainter>
#include <QPainterPath>

namespace GridDrawing {

QStringList CellLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (;;) {
        const qsizetype cr = text.indexOf(QLatin1Char('\r'), start);
        // Text with no return gives one line, so every cell has at least one line, possibly an
        // empty one.
        if (cr < 0) {
            lines.append(text.mid(start));
            return lines;
        }
        lines.append(text.mid(start, cr - start));
        start = cr + 2; // "Distans\r (km)": the space after the return only separates the lines
    }
}

void DrawLines(QPainter& painter, const QRect& rect, const QStringList& lines, int alignment)
{
    const QFontMetrics fm = painter.fontMetrics();
    for (int i = 0; i < lines.size(); ++i) {
        const int w = fm.horizontalAdvance(lines[i]);
        int x = rect.left() + 2;
        if (alignment == caRight)
            x = rect.left() + rect.width() - w - 2;
        else if (alignment == caCenter)
            x = rect.left() + (rect.width() - w) / 2;
        // A line wider than the cell still starts 2 pixels in, and the painter's clip cuts off its
        // right end. Example: centred text 80 wide in a 64-wide cell gives x = left - 8, which is
        // raised to left + 2.
        x = std::max(x, rect.left() + 2);
        // Lines are one font height apart, and drawText takes the baseline, hence the added
        // ascent.
        const int top = rect.top() + 2 + i * fm.height();
        painter.drawText(QPoint(x, top + fm.ascent()), lines[i]);
    }
}

} // namespace GridDrawing

TComplexGridHeader::TComplexGridHeader(TComplexGrid* grid) : QHeaderView(Qt::Horizontal, grid), m_grid(grid)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setSortIndicatorShown(false);
    setDefaultSectionSize(64);
    setMinimumSectionSize(1);
    setDefaultAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

void TComplexGridHeader::SetFixedHeight(int height)
{
    m_fixedHeight = std::max(height, 0);
    updateGeometry();
    m_grid->updateGeometry();
    // QTableView lays out its headers from their size hints.
    QMetaObject::invokeMethod(m_grid, "updateGeometries", Qt::DirectConnection);
}

QSize TComplexGridHeader::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    // An explicit height wins. Otherwise the height fits the most lines in any heading: 2 lines of
    // a 15-pixel font give 36.
    if (m_fixedHeight > 0) {
        s.setHeight(m_fixedHeight);
        return s;
    }
    qsizetype lines = 1;
    const TComplexGridModel& m = m_grid->Model();
    if (m.RowCount() > 0) {
        for (int c = 0; c < m.ColCount(); ++c)
            lines = std::max(lines, GridDrawing::CellLines(m.Cell(c, 0)).size());
    }
    s.setHeight(int(lines) * fontMetrics().height() + 6);
    return s;
}

void TComplexGridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = rect;
    opt.section = logicalIndex;
    // The style draws only the section frame; the text is drawn below with the grid's own line
    // rules.
    opt.text.clear();
    style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);

    const TComplexGridModel& m = m_grid->Model();
    // Sections beyond the model's columns get only the styled background.
    if (logicalIndex >= m.ColCount() || m.RowCount() == 0)
        return;
    const bool sorting = m_grid->OptionsComplex() & goSorting;
    painter->save();
    painter->setClipRect(rect);
    painter->setPen(palette().color(QPalette::ButtonText));
    QRect textRect = rect;
    if (sorting)
        textRect.setWidth(rect.width() - 8); // room for the arrow
    GridDrawing::DrawLines(*painter, textRect, GridDrawing::CellLines(m.Cell(logicalIndex, 0)), caCenter);

    const TSortSpec last = m_grid->LastSort();
    // The arrow is drawn only for the first sort column, and only in sections at least 24 wide.
    // Descending puts the middle point lower (t + 12) than the ends (t + 4), so the arrow points
    // down; ascending points up.
    if (sorting && logicalIndex == last.Col1 && rect.width() >= 24) {
        const int r = rect.left() + rect.width();
        const int t = rect.top();
        const bool descending = last.Descending1 != 0;
        const int a = descending ? 4 : 12;
        const int b = descending ? 12 : 4;
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(QPen(QColor(0, 128, 0), 2));
        painter->setBrush(Qt::NoBrush);
        const QPoint pts[] = {{r - 10, t + a}, {r - 6, t + b}, {r - 2, t + a}};
        painter->drawPolygon(pts, 3);
    }
    painter->restore();
}

TComplexGridDelegate::TComplexGridDelegate(TComplexGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

void TComplexGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    const TComplexGridModel& m = m_grid->Model();
    const int col = index.column();
    const int row = m.GridRow(index.row());
    if (!m_grid->DefaultDrawing()) {
        QStyledItemDelegate::paint(painter, option, index);
    } else {
        // Fixed cells take the button colours ahead of selection, and column colours apply only to
        // plain data cells; an invalid colour means the column sets none.
        const bool fixed = col < m.FixedCols() || row < m.FixedRows();
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& pal = option.palette;
        QColor back = pal.color(QPalette::Base);
        QColor fore = pal.color(QPalette::Text);
        if (fixed) {
            back = pal.color(QPalette::Button);
            fore = pal.color(QPalette::ButtonText);
        } else if (selected) {
            back = pal.color(QPalette::Highlight);
            fore = pal.color(QPalette::HighlightedText);
        } else {
            const QColor c = m_grid->ColColor(col);
            const QColor f = m_grid->ColFontColor(col);
            if (c.isValid())
                back = c;
            if (f.isValid())
                fore = f;
        }
        painter->save();
        painter->fillRect(option.rect, back);
        painter->setClipRect(option.rect);
        painter->setFont(option.font);
        painter->setPen(fore);
        GridDrawing::DrawLines(*painter, option.rect, GridDrawing::CellLines(m.Cell(col, row)),
                               m_grid->ColAlignment(col));
        painter->restore();
    }
    // The draw hook runs after either kind of drawing and gets grid row numbers, so it can paint
    // over the cell.
    if (m_grid->OnDrawCell) {
        painter->save();
        m_grid->OnDrawCell(*painter, col, row, option.rect, option.state & QStyle::State_Selected);
        painter->restore();
    }
}
