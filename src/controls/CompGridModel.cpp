/*
 * Keeps the grid's cells as one sparse string list per grid row, with a parallel vector of row
 * keys. It presents them to Qt with the heading row taken out of the row numbers and served
 * through headerData instead. Row and column count changes, inserts and removals go through Qt's
 * begin/end notifications, and a change of fixed rows or columns resets the model. Changes made
 * through SetCell emit no item signal; they are gathered into one viewport repaint on a zero-delay
 * timer, which is held back while BeginUpdate calls are open.
 */
#include "CompGridModel.h"

#include "CompGrid.h"

#include <QHeaderView>
#include <QPalette>
#include <QTimer>

TComplexGridModel::TComplexGridModel(TComplexGrid* grid) : QAbstractTableModel(grid), m_grid(grid)
{
    // Five grid rows, all with key 0, so a new grid starts as a heading row plus four data rows of
    // stored cells.
    m_rows.resize(5);
    m_keys.resize(5);
}

void TComplexGridModel::SetRowKey(int row, int key)
{
    // The stored texts are cleared because Cell reads a row with a non-zero key from the provider
    // whenever one is set.
    m_keys[size_t(row)] = key;
    m_rows[size_t(row)].clear();
}

void TComplexGridModel::PermuteRows(int firstRow, const std::vector<int>& order)
{
    // Rows are gathered into temporaries first, because moving them in place would overwrite rows
    // not yet read. Example: firstRow 1 and order {2, 0, 1} leave grid rows 1, 2, 3 holding the
    // old rows 3, 1, 2.
    std::vector<QStringList> rows;
    std::vector<int> keys;
    rows.reserve(order.size());
    keys.reserve(order.size());
    for (int i : order) {
        rows.push_back(std::move(m_rows[size_t(i + firstRow)]));
        keys.push_back(m_keys[size_t(i + firstRow)]);
    }
    std::move(rows.begin(), rows.end(), m_rows.begin() + firstRow);
    std::copy(keys.begin(), keys.end(), m_keys.begin() + firstRow);
}

int TComplexGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : RowCount() - HeadingRows();
}

int TComplexGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_colCount;
}

QVariant TComplexGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const int row = GridRow(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return Cell(index.column(), row);
    case Qt::TextAlignmentRole: {
        const int a = m_grid->ColAlignment(index.column());
        // The column's alignment code becomes a Qt flag, and any code other than right or centre
        // is read as left; every cell is top aligned.
        return int((a == caRight ? Qt::AlignRight : a == caCenter ? Qt::AlignHCenter : Qt::AlignLeft) |
                   Qt::AlignTop);
    }
    default:
        return QVariant();
    }
}

QVariant TComplexGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && HeadingRows() > 0 && section < m_colCount)
        return Cell(section, 0);
    return QVariant();
}

Qt::ItemFlags TComplexGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Fixed columns, and fixed rows below the heading, stay in the model but are neither
    // selectable nor editable.
    if (index.column() < m_fixedCols || GridRow(index.row()) < m_fixedRows)
        return Qt::ItemIsEnabled;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_grid->Options() & goEditing)
        f |= Qt::ItemIsEditable;
    return f;
}

bool TComplexGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const int row = GridRow(index.row());
    SetCell(index.column(), row, value.toString());
    Q_EMIT dataChanged(index, index);
    // CellEdited gets grid coordinates, the same row numbers that Cell and SetCell use.
    Q_EMIT m_grid->CellEdited(index.column(), row);
    return true;
}

void TComplexGridModel::SetColCount(int count)
{
    count = std::max(count, 0);
    if (count == m_colCount)
        return;
    if (count > m_colCount) {
        beginInsertColumns(QModelIndex(), m_colCount, count - 1);
        m_colCount = count;
        endInsertColumns();
    } else {
        beginRemoveColumns(QModelIndex(), count, m_colCount - 1);
        m_colCount = count;
        // Texts past the new width are cut off so that they do not come back if columns are added
        // again.
        for (QStringList& r : m_rows) {
            if (r.size() > count)
                r.resize(count);
        }
        endRemoveColumns();
    }
    // Keeps at least one non-fixed column when there is more than one column; with a count of 1,
    // no column stays fixed.
    m_fixedCols = std::min(m_fixedCols, std::max(count - 1, 0));
}

void TComplexGridModel::SetRowCount(int count)
{
    // At least one row below the fixed rows is kept: with one fixed row, a count of 0 becomes 2.
    count = std::max(count, m_fixedRows + 1);
    const int old = RowCount();
    if (count == old)
        return;
    const int h = HeadingRows();
    if (count > old) {
        // Model rows are grid rows minus the heading row, so growing from 5 to 8 grid rows with a
        // heading inserts model rows 4 to 6.
        beginInsertRows(QModelIndex(), old - h, count - h - 1);
        m_rows.resize(size_t(count));
        m_keys.resize(size_t(count));
        endInsertRows();
    } else {
        beginRemoveRows(QModelIndex(), count - h, old - h - 1);
        m_rows.resize(size_t(count));
        m_keys.resize(size_t(count));
        endRemoveRows();
    }
}

void TComplexGridModel::SetFixedRows(int count)
{
    count = std::clamp(count, 0, std::max(RowCount() - 1, 0));
    // A reset is used rather than a row signal, because going between zero and some fixed rows
    // adds or removes the heading row and shifts every model row.
    beginResetModel();
    m_fixedRows = count;
    endResetModel();
}

void TComplexGridModel::SetFixedCols(int count)
{
    count = std::clamp(count, 0, std::max(m_colCount - 1, 0));
    beginResetModel();
    m_fixedCols = count;
    endResetModel();
}

void TComplexGridModel::SetCell(int col, int row, const QString& text)
{
    QStringList& r = m_rows[size_t(row)];
    // A cell past the stored end already reads as empty, so an empty text there stores nothing.
    if (r.size() <= col) {
        if (text.isEmpty())
            return;
        r.resize(m_colCount); // once per row, not once per cell as a row is filled left to right
    }
    r[col] = text;
    if (row < HeadingRows())
        m_headingsChanged = true;
    ScheduleRepaint();
}

void TComplexGridModel::InsertGridRow(int row)
{
    const int m = ModelRow(row);
    beginInsertRows(QModelIndex(), m, m);
    m_rows.insert(m_rows.begin() + row, QStringList());
    m_keys.insert(m_keys.begin() + row, 0);
    endInsertRows();
}

void TComplexGridModel::RemoveGridRow(int row)
{
    const int m = ModelRow(row);
    beginRemoveRows(QModelIndex(), m, m);
    m_rows.erase(m_rows.begin() + row);
    m_keys.erase(m_keys.begin() + row);
    endRemoveRows();
}

void TComplexGridModel::InsertGridColumn(int col)
{
    beginInsertColumns(QModelIndex(), col, col);
    ++m_colCount;
    // Only rows holding cells at or past col need an empty cell put in; shorter rows already read
    // the new column as empty.
    for (QStringList& r : m_rows) {
        if (r.size() > col)
            r.insert(col, QString());
    }
    endInsertColumns();
}

void TComplexGridModel::RemoveGridColumn(int col)
{
    beginRemoveColumns(QModelIndex(), col, col);
    --m_colCount;
    for (QStringList& r : m_rows) {
        if (r.size() > col)
            r.removeAt(col);
    }
    endRemoveColumns();
}

void TComplexGridModel::CellsChanged(int firstRow, int lastRow)
{
    const int h = HeadingRows();
    // The arguments are grid rows. A range touching the heading row refreshes the header, and the
    // rest become model rows: grid rows 0 to 3 with a heading give model rows 0 to 2.
    if (firstRow < h)
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, std::max(m_colCount - 1, 0));
    firstRow = std::max(firstRow, h);
    if (lastRow >= firstRow && m_colCount > 0)
        Q_EMIT dataChanged(index(firstRow - h, 0), index(lastRow - h, m_colCount - 1));
}

void TComplexGridModel::EndUpdate()
{
    // Calls at zero depth are ignored. The pending flag is cleared first because ScheduleRepaint
    // returns at once while it is set.
    if (m_updateDepth > 0 && --m_updateDepth == 0 && m_repaintPending) {
        m_repaintPending = false;
        ScheduleRepaint();
    }
}

void TComplexGridModel::ScheduleRepaint()
{
    if (m_repaintPending)
        return;
    m_repaintPending = true;
    if (m_updateDepth > 0)
        return;
    // One repaint for a whole run of cell changes instead of one signal per cell.
    QTimer::singleShot(0, this, [this] {
        // A BeginUpdate may have come before the timer ran; the pending flag then stays set, and
        // the last EndUpdate acts on it.
        if (m_updateDepth > 0)
            return;
        m_repaintPending = false;
        if (m_headingsChanged) {
            m_headingsChanged = false;
            Q_EMIT headerDataChanged(Qt::Horizontal, 0, std::max(m_colCount - 1, 0));
        }
        m_grid->viewport()->update();
    });
}
