#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <functional>
#include <vector>

class TComplexGrid;

// The cells of a TComplexGrid. Grid row 0 is shown as the headings when the grid has fixed rows,
// so model row = grid row - HeadingRows(). Rows hold only as many cells as were ever set, which
// keeps wide, sparsely filled grids small.
//
// A data row may instead carry a key (for the result list, a session number): its cells are then
// asked of the cell provider whenever they are painted, sorted, found or printed, so a list of
// 100,000 sessions holds one number per row and no texts. Key 0 is a row of stored cells.
class TComplexGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TComplexGridModel(TComplexGrid* grid);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    int HeadingRows() const { return m_fixedRows > 0 ? 1 : 0; }
    int GridRow(int modelRow) const { return modelRow + HeadingRows(); }
    int ModelRow(int gridRow) const { return gridRow - HeadingRows(); }

    int ColCount() const { return m_colCount; }
    int RowCount() const { return int(m_rows.size()); }
    int FixedRows() const { return m_fixedRows; }
    int FixedCols() const { return m_fixedCols; }
    void SetColCount(int count);
    void SetRowCount(int count);
    void SetFixedRows(int count);
    void SetFixedCols(int count);

    QString Cell(int col, int row) const
    {
        if (m_provider && m_keys[size_t(row)] != 0)
            return m_provider(col, m_keys[size_t(row)]);
        const QStringList& r = m_rows[size_t(row)];
        return col < r.size() ? r[col] : m_empty;
    }
    using TCellProvider = std::function<QString(int col, int key)>;
    void SetCellProvider(TCellProvider provider) { m_provider = std::move(provider); }
    int RowKey(int row) const { return m_keys[size_t(row)]; }
    // The row's cells come from the provider from now on; its stored cells are dropped.
    void SetRowKey(int row, int key);
    // Stored cells for a keyed row: it becomes a row of stored cells again.
    void DropRowKey(int row) { m_keys[size_t(row)] = 0; }
    // Puts the data rows (from firstRow on) in the given order of their present indexes.
    void PermuteRows(int firstRow, const std::vector<int>& order);
    // Changes a cell and schedules one repaint for any number of changes.
    void SetCell(int col, int row, const QString& text);
    QStringList& RowCells(int row) { return m_rows[size_t(row)]; }
    std::vector<QStringList>& Rows() { return m_rows; }

    void InsertGridRow(int row);
    void RemoveGridRow(int row);
    void InsertGridColumn(int col);
    void RemoveGridColumn(int col);
    // After the cells of many rows changed in place (a sort, a clear).
    void CellsChanged(int firstRow, int lastRow);

    void BeginUpdate() { ++m_updateDepth; }
    void EndUpdate();

private:
    void ScheduleRepaint();

    TComplexGrid* m_grid;
    std::vector<QStringList> m_rows;
    std::vector<int> m_keys; // one per row, beside m_rows
    TCellProvider m_provider;
    int m_colCount = 5;
    int m_fixedRows = 1;
    int m_fixedCols = 1;
    int m_updateDepth = 0;
    bool m_repaintPending = false;
    bool m_headingsChanged = false;
    const QString m_empty;
};
