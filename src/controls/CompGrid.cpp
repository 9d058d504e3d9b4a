/*
 * Puts a QTableView over its own TComplexGridModel and TComplexGridHeader and addresses cells by
 * grid column and row, where rows count the fixed heading rows. ModelRow and GridRow convert
 * between grid rows and the model's rows, and heading rows are measured and sized through the
 * header rather than the vertical header. Per-column settings live in m_columns, which is resized,
 * inserted into and erased in step with the model's columns. Sorting runs through TSorting between
 * DoBeforeSorted and DoAfterSorted, which balance a wait cursor. Find keeps its text, area and
 * start in members, so FindNext resumes ScanFind after m_lastFoundCol/m_lastFoundRow, which
 * currentChanged also moves to the user's chosen cell.
 */
#include "CompGrid.h"

#include "CompGridModel.h"
#include "CompGridView.h"
#include "ControlGuard.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

namespace {

// One entry less than the column arrays of the original grid could hold.
constexpr int MaxColumns = 134217726;

} // namespace

TComplexGrid::TComplexGrid(QWidget* parent)
    : QTableView(parent), m_model(new TComplexGridModel(this)), m_header(new TComplexGridHeader(this)),
      m_sorting(std::make_unique<TSorting>(this))
{
    // -1 marks every key of the previous sort as unused; HeadingClicked passes these keys on as
    // its tie-breakers.
    m_lastSort.Col1 = m_lastSort.Col2 = m_lastSort.Col3 = -1;
    // m_columns must match the model's column count from the start, because ColumnForWrite indexes
    // it after checking only against ColCount.
    m_columns.resize(size_t(m_model->ColCount()));
    setHorizontalHeader(m_header);
    setModel(m_model);
    setItemDelegate(new TComplexGridDelegate(this));
    verticalHeader()->hide();
    // Rows stay resizable down to one pixel, the same floor that SetRowHeights applies to data
    // rows.
    verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->setMinimumSectionSize(1);
    // 15 pixels unless the font needs more; a row must show its text.
    SetDefaultRowHeight(15);
    setWordWrap(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setCornerButtonEnabled(false);
    // Heading clicks run HeadingClicked inside RunGuarded, as the keyboard row and column
    // operations in keyPressEvent do.
    connect(m_header, &QHeaderView::sectionClicked, this,
            [this](int col) { RunGuarded([&] { HeadingClicked(col); }); });
    // The header is shown only if the model starts with at least one fixed row.
    UpdateHeaderVisibility();
}

TComplexGrid::~TComplexGrid() = default;

// ---------------------------------------------------------------- size and cells

int TComplexGrid::ColCount() const
{
    return m_model->ColCount();
}

// The too-large check comes first and the negative check second, and both throw before the model
// changes. m_columns follows the new count, so added columns get default settings and removed
// columns lose theirs.
void TComplexGrid::SetColCount(int count)
{
    if (count >= MaxColumns)
        throw EComplexGrid(QStringLiteral("Grid too large"));
    if (count < 0)
        throw EComplexGrid(QStringLiteral("Too many columns deleted"));
    m_model->SetColCount(count);
    m_columns.resize(size_t(count));
    UpdateHeaderVisibility();
}

int TComplexGrid::RowCount() const
{
    return m_model->RowCount();
}

void TComplexGrid::SetRowCount(int count)
{
    m_model->SetRowCount(count);
}

int TComplexGrid::FixedCols() const
{
    return m_model->FixedCols();
}

void TComplexGrid::SetFixedCols(int count)
{
    m_model->SetFixedCols(count);
}

int TComplexGrid::FixedRows() const
{
    return m_model->FixedRows();
}

void TComplexGrid::SetFixedRows(int count)
{
    m_model->SetFixedRows(count);
    // A change in FixedRows can add or remove the heading row, so the header's visibility follows
    // it.
    UpdateHeaderVisibility();
}

void TComplexGrid::UpdateHeaderVisibility()
{
    m_header->setVisible(m_model->FixedRows() > 0);
}

QString TComplexGrid::Cells(int col, int row) const
{
    // Out-of-range reads return an empty string instead of throwing, unlike SetCells.
    if (col < 0 || col >= ColCount() || row < 0 || row >= RowCount())
        return QString();
    return m_model->Cell(col, row);
}

void TComplexGrid::SetCells(int col, int row, const QString& text)
{
    if (col < 0 || col >= ColCount())
        throw EInvalidCol(QStringLiteral("Invalid column number"));
    if (row < 0 || row >= RowCount())
        throw EInvalidRow(QStringLiteral("Invalid row number"));
    m_model->SetCell(col, row, text);
}

QStringList TComplexGrid::Rows(int row) const
{
    QStringList cells;
    if (row < 0 || row >= RowCount())
        return cells;
    // A row with a non-zero RowKey is read cell by cell through Cell instead of from its stored
    // list.
    if (m_model->RowKey(row) != 0) {
        for (int c = 0; c < ColCount(); ++c)
            cells << m_model->Cell(c, row);
        return cells;
    }
    cells = m_model->RowCells(row);
    // resize pads a short stored list with empty strings and cuts a long one, so the result always
    // has ColCount entries.
    cells.resize(ColCount());
    return cells;
}

void TComplexGrid::SetRows(int row, const QStringList& cells)
{
    if (row < 0 || row >= RowCount())
        throw EInvalidRow(QStringLiteral("Invalid row number"));
    // The key is dropped first, so the row is then served from the stored list written below.
    m_model->DropRowKey(row);
    QStringList& r = m_model->RowCells(row);
    // Longer lists are cut to ColCount. Shorter lists are stored as given and padded only when
    // Rows reads them.
    r = cells.size() > ColCount() ? cells.mid(0, ColCount()) : cells;
    // Heading rows are shown by the header, not the viewport, so they are reported through
    // CellsChanged. A data row needs only a viewport repaint.
    if (row < m_model->HeadingRows())
        m_model->CellsChanged(row, row);
    else
        viewport()->update();
}

void TComplexGrid::BeginUpdate()
{
    m_model->BeginUpdate();
}

void TComplexGrid::EndUpdate()
{
    m_model->EndUpdate();
}

int TComplexGrid::ColWidths(int col) const
{
    return m_header->sectionSize(col);
}

void TComplexGrid::SetColWidths(int col, int width)
{
    CheckCol(col);
    // A negative width becomes 0.
    m_header->resizeSection(col, std::max(width, 0));
}

int TComplexGrid::RowHeights(int row) const
{
    // Every heading row reports the header's single height, or 0 while the header is hidden. Data
    // rows are first converted to model rows.
    if (row < m_model->HeadingRows())
        return m_header->isVisible() ? m_header->sizeHint().height() : 0;
    return verticalHeader()->sectionSize(m_model->ModelRow(row));
}

void TComplexGrid::SetRowHeights(int row, int height)
{
    if (row < 0 || row >= RowCount())
        throw EInvalidRow(QStringLiteral("Invalid row number"));
    // Any heading row sets the one header height. A data row is kept at least 1 pixel high.
    if (row < m_model->HeadingRows())
        m_header->SetFixedHeight(height);
    else
        verticalHeader()->resizeSection(m_model->ModelRow(row), std::max(height, 1));
}

int TComplexGrid::DefaultRowHeight() const
{
    return verticalHeader()->defaultSectionSize();
}

void TComplexGrid::SetDefaultRowHeight(int height)
{
    // The font sets a floor: with a font height of 13, the floor is 17, so a request for 15 gives
    // 17. With a font height of 11, the floor is 15, so 15 stays.
    verticalHeader()->setDefaultSectionSize(std::max(height, fontMetrics().height() + 4));
}

// ---------------------------------------------------------------- current cell and selection

QModelIndex TComplexGrid::IndexOf(int col, int row) const
{
    // Only the row is converted. Grid and model columns are the same.
    return m_model->index(m_model->ModelRow(row), col);
}

int TComplexGrid::Col() const
{
    const QModelIndex i = currentIndex();
    // With no current index, this falls back to the first data column, so Col never returns -1.
    // Row does the same with FixedRows.
    return i.isValid() ? i.column() : FixedCols();
}

void TComplexGrid::SetCol(int col)
{
    // Keeps the current row, so an invalid current row also makes this throw.
    SetCell(col, Row());
}

int TComplexGrid::Row() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? m_model->GridRow(i.row()) : FixedRows();
}

void TComplexGrid::SetRow(int row)
{
    SetCell(Col(), row);
}

void TComplexGrid::SetCell(int col, int row)
{
    // Only data cells (not fixed ones) can become current, and both checks run before anything
    // changes.
    if (col < FixedCols() || col >= ColCount())
        throw EInvalidCol(QStringLiteral("Invalid column number"));
    if (row < FixedRows() || row >= RowCount())
        throw EInvalidRow(QStringLiteral("Invalid row number"));
    const QModelIndex i = IndexOf(col, row);
    // With goRowSelect, the whole row of the new cell is selected.
    const auto flags = (m_options & goRowSelect) ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                                 : QItemSelectionModel::ClearAndSelect;
    selectionModel()->setCurrentIndex(i, flags);
    scrollTo(i);
}

TGridRect TComplexGrid::Selection() const
{
    const QItemSelection sel = selectionModel()->selection();
    // With no selection, the current cell is returned as a one-cell rectangle.
    if (sel.isEmpty()) {
        const int c = Col();
        const int r = Row();
        return {c, r, c, r};
    }
    TGridRect rect{INT_MAX, INT_MAX, -1, -1};
    for (const QItemSelectionRange& range : sel) {
        rect.Left = std::min(rect.Left, range.left());
        rect.Right = std::max(rect.Right, range.right());
        rect.Top = std::min(rect.Top, m_model->GridRow(range.top()));
        rect.Bottom = std::max(rect.Bottom, m_model->GridRow(range.bottom()));
    }
    // The union of all ranges is taken in grid rows, and then Left is raised past the fixed
    // columns. For example, a row selection covering columns 0..3 with one fixed column gives Left
    // 1.
    rect.Left = std::max(rect.Left, FixedCols());
    return rect;
}

void TComplexGrid::SetSelection(const TGridRect& rect)
{
    // The rectangle is clamped into the data area, with right and bottom never before left and
    // top. For example, {0,0,99,5} in a 4-column grid with one fixed column gives columns 1..3.
    const int left = std::clamp(rect.Left, FixedCols(), ColCount() - 1);
    const int right = std::clamp(rect.Right, left, ColCount() - 1);
    const int top = std::clamp(rect.Top, FixedRows(), RowCount() - 1);
    const int bottom = std::clamp(rect.Bottom, top, RowCount() - 1);
    // NoUpdate moves the current cell to the top-left corner without touching the selection, which
    // the next call replaces.
    selectionModel()->setCurrentIndex(IndexOf(left, top), QItemSelectionModel::NoUpdate);
    selectionModel()->select(QItemSelection(IndexOf(left, top), IndexOf(right, bottom)),
                             QItemSelectionModel::ClearAndSelect);
}

void TComplexGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (!current.isValid())
        return;
    // Find-next continues after the cell the user chose.
    m_lastFoundCol = current.column();
    m_lastFoundRow = m_model->GridRow(current.row());
    // The signal carries grid coordinates, not model rows.
    Q_EMIT CellSelected(m_lastFoundCol, m_lastFoundRow);
}

void TComplexGrid::SetOptions(TGridOptions options)
{
    m_options = options;
    ApplyOptions();
}

void TComplexGrid::SetOptionsComplex(TCompGridOptions options)
{
    m_optionsComplex = options;
    // Only the header is repainted for these options; the data cells are left alone.
    m_header->viewport()->update();
}

void TComplexGrid::ApplyOptions()
{
    setSelectionBehavior((m_options & goRowSelect) ? SelectRows : SelectItems);
    // goRangeSelect allows one contiguous block. Without it, only one cell (or row) is selected.
    setSelectionMode((m_options & goRangeSelect) ? ContiguousSelection : SingleSelection);
    setEditTriggers((m_options & goEditing)
                        ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed
                        : QAbstractItemView::NoEditTriggers);
}

// ---------------------------------------------------------------- column settings

void TComplexGrid::CheckCol(int col) const
{
    if (col < 0 || col >= ColCount())
        throw EInvalidCol(QStringLiteral("Invalid column number"));
}

const TComplexGrid::TColumnSettings& TComplexGrid::ColumnOrDefault(int col) const
{
    static const TColumnSettings defaults;
    // Getters on columns outside the grid read one shared set of defaults and never throw.
    return col >= 0 && size_t(col) < m_columns.size() ? m_columns[size_t(col)] : defaults;
}

TComplexGrid::TColumnSettings& TComplexGrid::ColumnForWrite(int col)
{
    CheckCol(col);
    // The repaint is scheduled before the caller writes through the returned reference, because
    // every setter's change shows in the cells. The reference holds only until m_columns is
    // resized.
    viewport()->update();
    return m_columns[size_t(col)];
}

int TComplexGrid::ColSortKind(int col) const
{
    return ColumnOrDefault(col).sortKind;
}

void TComplexGrid::SetColSortKind(int col, int kind)
{
    ColumnForWrite(col).sortKind = kind;
}

bool TComplexGrid::ColDescending(int col) const
{
    return ColumnOrDefault(col).descending;
}

void TComplexGrid::SetColDescending(int col, bool descending)
{
    ColumnForWrite(col).descending = descending;
}

int TComplexGrid::ColAlignment(int col) const
{
    return ColumnOrDefault(col).alignment;
}

void TComplexGrid::SetColAlignment(int col, int alignment)
{
    ColumnForWrite(col).alignment = alignment;
}

QColor TComplexGrid::ColColor(int col) const
{
    return ColumnOrDefault(col).color;
}

void TComplexGrid::SetColColor(int col, const QColor& color)
{
    ColumnForWrite(col).color = color;
}

QColor TComplexGrid::ColFontColor(int col) const
{
    return ColumnOrDefault(col).fontColor;
}

void TComplexGrid::SetColFontColor(int col, const QColor& color)
{
    ColumnForWrite(col).fontColor = color;
}

// ---------------------------------------------------------------- rows and columns

void TComplexGrid::InsertRow(int row)
{
    // Insertion is allowed from the first data row up to RowCount()-1, which inserts before the
    // last row. Appending is not possible here.
    if (row < FixedRows())
        throw EInvalidRow(QStringLiteral("Can't insert before fixed rows"));
    if (row > RowCount() - 1)
        throw EInvalidRow(QStringLiteral("Can at most insert before the last grid row"));
    const int fixedCols = FixedCols();
    // Without fixed columns, the model inserts a whole row.
    if (fixedCols == 0) {
        m_model->InsertGridRow(row);
    } else {
        // The fixed columns (row titles) stay where they are; only the data cells move down.
        const int last = RowCount();
        // For example, with rows 0..4 and an insert at 2, the count becomes 6. The loop then
        // copies rows 4 to 5, 3 to 4 and 2 to 3, along with their heights, and row 2 is cleared.
        m_model->SetRowCount(last + 1);
        for (int r = last; r > row; --r) {
            for (int c = fixedCols; c < ColCount(); ++c)
                m_model->SetCell(c, r, m_model->Cell(c, r - 1));
            SetRowHeights(r, RowHeights(r - 1));
        }
        ClearRow(row);
        // Reports every row whose data cells moved, from the new row down to the new last row.
        m_model->CellsChanged(row, last);
    }
    DoRowInserted();
    viewport()->update();
}

void TComplexGrid::DeleteRow(int row)
{
    if (row < FixedRows())
        throw EInvalidRow(QStringLiteral("Can't delete before fixed rows"));
    if (row >= RowCount())
        throw EInvalidRow(QStringLiteral("Can at most delete the last grid row"));
    // The grid never loses its last data row.
    if (RowCount() - FixedRows() <= 1)
        ClearRows();
    else
        m_model->RemoveGridRow(row);
    DoRowDeleted();
    viewport()->update();
}

void TComplexGrid::InsertColumn(int col)
{
    if (col < FixedCols())
        throw EInvalidCol(QStringLiteral("Can't insert before fixed columns"));
    if (col > ColCount() - 1)
        throw EInvalidCol(QStringLiteral("Can at most insert before the last grid column"));
    // The new count must stay below MaxColumns, the same bound that SetColCount enforces.
    if (ColCount() + 1 >= MaxColumns)
        throw EComplexGrid(QStringLiteral("Grid too large"));
    const int lastWidth = ColWidths(ColCount() - 1);
    // Widths are taken before the model insert and reapplied after it, with the new column at the
    // header's default width and every other column keeping its own.
    QList<int> widths;
    for (int c = 0; c < ColCount(); ++c)
        widths.append(ColWidths(c));
    m_model->InsertGridColumn(col);
    // Inserting default settings at the same index keeps m_columns aligned with the model's
    // columns.
    m_columns.insert(m_columns.begin() + col, TColumnSettings{});
    widths.insert(col, m_header->defaultSectionSize());
    widths.last() = lastWidth;
    for (int c = 0; c < ColCount(); ++c)
        m_header->resizeSection(c, widths[c]);
    DoColInserted();
}

void TComplexGrid::DeleteColumn(int col)
{
    if (col < FixedCols())
        throw EInvalidCol(QStringLiteral("Can't delete fixed columns"));
    if (col >= ColCount())
        throw EInvalidCol(QStringLiteral("Can at most delete the last grid column"));
    // The last data column is emptied instead of removed, and its settings stay.
    if (ColCount() - FixedCols() <= 1) {
        ClearColumn(col);
    } else {
        // The current cell is remembered by grid index. After the removal, it is put back at the
        // same index (now the column to the right) when that cell is still in the data area,
        // without changing the selection.
        const int current = Col();
        const int row = Row();
        m_model->RemoveGridColumn(col);
        m_columns.erase(m_columns.begin() + col);
        if (current < ColCount() && current >= FixedCols() && row >= FixedRows() && row < RowCount())
            selectionModel()->setCurrentIndex(IndexOf(current, row), QItemSelectionModel::NoUpdate);
        // Only the primary key of the last sort is reset; Col2 and Col3 keep their numbers.
        if (m_lastSort.Col1 == col)
            m_lastSort.Col1 = -1;
    }
    DoColDeleted();
}

void TComplexGrid::ClearRow(int row)
{
    if (row < FixedRows())
        throw EInvalidRow(QStringLiteral("Can't clear fixed rows"));
    if (row >= RowCount())
        throw EInvalidRow(QStringLiteral("Invalid row number"));
    m_model->DropRowKey(row);
    QStringList& cells = m_model->RowCells(row);
    // Without fixed columns, the row becomes an empty list, which Rows pads back to ColCount empty
    // texts. Otherwise, the row titles stay and only the data texts are cleared.
    if (FixedCols() == 0) {
        cells.clear();
    } else {
        for (int c = FixedCols(); c < cells.size(); ++c)
            cells[c].clear();
    }
    viewport()->update();
}

void TComplexGrid::ClearColumn(int col)
{
    if (col < FixedCols())
        throw EInvalidCol(QStringLiteral("Can't clear fixed columns"));
    CheckCol(col);
    // Rows whose stored list is shorter than col have nothing to clear there and are skipped.
    for (int r = FixedRows(); r < RowCount(); ++r) {
        QStringList& cells = m_model->RowCells(r);
        if (col < cells.size())
            cells[col].clear();
    }
    viewport()->update();
}

void TComplexGrid::ClearRows()
{
    for (int r = FixedRows(); r < RowCount(); ++r)
        ClearRow(r);
    // With the last sort gone, the next heading click has no tie-breaker keys.
    m_lastSort.Col1 = m_lastSort.Col2 = m_lastSort.Col3 = -1;
    m_header->viewport()->update();
}

void TComplexGrid::ResetSortDirections()
{
    // After this, a heading click sorts ascending, because HeadingClicked uses the opposite of the
    // stored flag.
    for (int c = FixedCols(); c < ColCount(); ++c)
        m_columns[size_t(c)].descending = true;
}

void TComplexGrid::paintEvent(QPaintEvent* event)
{
    const int rows = m_model->rowCount();
    // This work is done only when something is connected to the signal. rowAt gives -1 outside the
    // rows, so a gap above means row 0 and a gap below means the last row.
    if (rows > 0 && receivers(SIGNAL(RowsAboutToBePainted(int, int))) > 0) {
        const int top = rowAt(0);
        const int bottom = rowAt(viewport()->height() - 1);
        const int first = top < 0 ? 0 : top;
        const int last = bottom < 0 ? rows - 1 : bottom;
        if (first <= last)
            Q_EMIT RowsAboutToBePainted(m_model->GridRow(first), m_model->GridRow(last));
    }
    QTableView::paintEvent(event);
}

void TComplexGrid::keyPressEvent(QKeyEvent* event)
{
    // Base navigation runs first. Then Ctrl+Insert and Ctrl+Delete act on rows, and Alt+Insert and
    // Alt+Delete act on columns, each only if its complex option is set. Shift is masked out, so
    // Ctrl+Shift+Insert also inserts. Ctrl+Alt matches none of these.
    QTableView::keyPressEvent(event);
    RunGuarded([&] {
        const auto mods = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
        if (event->key() == Qt::Key_Insert && mods == Qt::ControlModifier && (m_optionsComplex & goInsertRow))
            InsertRow(Row());
        else if (event->key() == Qt::Key_Delete && mods == Qt::ControlModifier &&
                 (m_optionsComplex & goDeleteRow))
            DeleteRow(Row());
        else if (event->key() == Qt::Key_Insert && mods == Qt::AltModifier &&
                 (m_optionsComplex & goInsertColumn))
            InsertColumn(Col());
        else if (event->key() == Qt::Key_Delete && mods == Qt::AltModifier &&
                 (m_optionsComplex & goDeleteColumn))
            DeleteColumn(Col());
    });
}

// ---------------------------------------------------------------- sorting

void TComplexGrid::DoBeforeSorted()
{
    bool cursor = true;
    Q_EMIT BeforeSorted(&cursor);
    // The handler's choice is stored, so DoAfterSorted restores only a cursor that was actually
    // set, keeping the override-cursor stack balanced.
    m_sortCursor = cursor;
    if (cursor)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

void TComplexGrid::DoAfterSorted()
{
    bool cursor = true;
    Q_EMIT AfterSorted(&cursor);
    if (m_sortCursor)
        QApplication::restoreOverrideCursor();
    m_sortCursor = false;
}

void TComplexGrid::Sort(const TSortSpec& sortSpec)
{
    DoBeforeSorted();
    // m_lastSort changes only on success. On an exception, the cursor is restored and the
    // exception rethrown without a repaint.
    try {
        m_sorting->Sort(this, sortSpec);
        m_lastSort = sortSpec;
    } catch (...) {
        DoAfterSorted();
        throw;
    }
    DoAfterSorted();
    // After a sort, every data row is reported changed.
    m_model->CellsChanged(FixedRows(), RowCount() - 1);
    m_header->viewport()->update();
}

void TComplexGrid::HeadingClicked(int col)
{
    // Sorting needs goSorting, a heading row to click and a data column.
    if (!(m_optionsComplex & goSorting) || FixedRows() < 1 || col < FixedCols() || col >= ColCount())
        return;
    TSortSpec sortSpec;
    sortSpec.Col1 = col;
    sortSpec.Kind1 = quint8(ColSortKind(col));
    sortSpec.Descending1 = ColDescending(col) ? 0 : 1;
    sortSpec.MatchCase1 = 0;
    // The previous first and second keys become the second and third tie-breakers, and the
    // previous third key drops out.
    sortSpec.Col2 = m_lastSort.Col1;
    sortSpec.Kind2 = m_lastSort.Kind1;
    sortSpec.Descending2 = m_lastSort.Descending1;
    sortSpec.MatchCase2 = m_lastSort.MatchCase1;
    sortSpec.Col3 = m_lastSort.Col2;
    sortSpec.Kind3 = m_lastSort.Kind2;
    sortSpec.Descending3 = m_lastSort.Descending2;
    sortSpec.MatchCase3 = m_lastSort.MatchCase2;
    Sort(sortSpec);
    SetColDescending(col, sortSpec.Descending1 != 0);
}

// ---------------------------------------------------------------- find

void TComplexGrid::Find(const QString& text, bool fromCursor, bool matchCase, bool up, bool inSelection)
{
    m_findText = text;
    m_findMatchCase = matchCase;
    m_findUp = up;
    m_findNextMode = false;
    // An empty text fails at once but is still stored, so FindNext fails too.
    if (text.isEmpty()) {
        DoFindNotSuccess();
        return;
    }
    // The last m_findSkipsLastCols columns are left out, but the area keeps at least one column.
    // For example, ColCount 6 with one skipped column gives a last column of 4.
    const int lastCol = std::max(ColCount() - 1 - m_findSkipsLastCols, FixedCols());
    TGridRect area{FixedCols(), FixedRows(), lastCol, RowCount() - 1};
    if (inSelection) {
        const TGridRect sel = Selection();
        // An all-zero rectangle counts as no selection and fails.
        if (sel.Left == 0 && sel.Top == 0 && sel.Right == 0 && sel.Bottom == 0) {
            DoFindNotSuccess();
            return;
        }
        area = sel;
    }
    m_findArea = area;
    if (fromCursor) {
        // From the cursor, the current cell is clamped into the area. Otherwise, the search starts
        // at the corner where scanning begins in the chosen direction.
        m_findStartCol = std::clamp(Col(), area.Left, area.Right);
        m_findStartRow = std::clamp(Row(), area.Top, area.Bottom);
    } else {
        m_findStartCol = up ? area.Right : area.Left;
        m_findStartRow = up ? area.Bottom : area.Top;
    }
    m_lastFoundCol = m_findStartCol;
    m_lastFoundRow = m_findStartRow;
    // Find-next mode is off here, so the start cell itself can be the match.
    ScanFind();
}

void TComplexGrid::FindNext()
{
    // The stored area and start are reused, and only cells strictly after the last found cell
    // count.
    m_findNextMode = true;
    if (m_findText.isEmpty()) {
        DoFindNotSuccess();
        return;
    }
    ScanFind();
}

void TComplexGrid::ScanFind()
{
    const TGridRect& a = m_findArea;
    const bool rowSelect = m_options & goRowSelect;
    // The scan goes row by row, and columns run in the same direction as rows. Upward, it goes
    // from the bottom-right to the top-left.
    const int step = m_findUp ? -1 : 1;
    const int lastRow = m_findUp ? a.Top : a.Bottom;
    const int firstCol = m_findUp ? a.Right : a.Left;
    const int endCol = m_findUp ? a.Left - 1 : a.Right + 1;
    const int foundRow = m_lastFoundRow;
    const int foundCol = m_lastFoundCol;
    // For example, with area columns 1..3, a downward find-next from (2,3) checks (3,3) and then
    // rows 4 and onward, columns 1..3.
    for (int r = m_findStartRow; r != lastRow + step && r >= 0 && r < RowCount(); r += step) {
        // In find-next mode only cells after the last found one count, in scan direction.
        if (m_findNextMode && (r - foundRow) * step < 0)
            continue;
        // With row selection, the whole found row was the hit, so find-next moves on to the next
        // row.
        if (m_findNextMode && r == foundRow && rowSelect)
            continue;
        for (int c = firstCol; c != endCol; c += step) {
            // On the start row, cells before the start column in scan direction are skipped.
            if (r == m_findStartRow && (c - m_findStartCol) * step < 0)
                continue;
            if (m_findNextMode && r == foundRow && (c - foundCol) * step <= 0)
                continue;
            // Guards against an area taken from a selection that reaches outside the grid.
            if (c < 0 || c >= ColCount())
                continue;
            if (GridCompare::ContainsText(m_model->Cell(c, r), m_findText, m_findMatchCase)) {
                m_lastFoundCol = c;
                m_lastFoundRow = r;
                DoFindSuccess(c, r);
                return;
            }
        }
    }
    // Past the end of the area, so find-next stays unsuccessful.
    m_lastFoundRow = m_findUp ? a.Top - 1 : a.Bottom + 1;
    m_lastFoundCol = m_findUp ? a.Right : a.Left;
    DoFindNotSuccess();
}
