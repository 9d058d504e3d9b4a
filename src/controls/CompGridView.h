#pragma once

#include <QHeaderView>
#include <QStyledItemDelegate>

class TComplexGrid;

// The headings row: grid row 0 drawn line by line, centred, with the green sort arrow.
class TComplexGridHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit TComplexGridHeader(TComplexGrid* grid);
    QSize sizeHint() const override;
    // The explicit height of row 0, or 0 for "fit the heading lines".
    int FixedHeight() const { return m_fixedHeight; }
    void SetFixedHeight(int height);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    TComplexGrid* m_grid;
    int m_fixedHeight = 0;
};

// Draws data cells as the grid specifies: multi-line text, per-column alignment and colours.
class TComplexGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TComplexGridDelegate(TComplexGrid* grid);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    TComplexGrid* m_grid;
};

namespace GridDrawing {
// The display lines of a cell: split at each carriage return, the character after it skipped.
QStringList CellLines(const QString& text);
// Draws lines from the top of rect with the grid's alignment rule (0 right, 1 left, 2 centre).
void DrawLines(QPainter& painter, const QRect& rect, const QStringList& lines, int alignment);
} // namespace GridDrawing
