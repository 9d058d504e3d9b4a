#pragma once

#include "GridSorting.h"

#include <QColor>
#include <QStringList>
#include <QTableView>
#include <functional>
#include <memory>
#include <vector>

class TComplexGridModel;
class TComplexGridHeader;

enum TCompGridOption : int {
    goInsertRow = 0x01,
    goDeleteRow = 0x02,
    goInsertColumn = 0x04,
    goDeleteColumn = 0x08,
    goSorting = 0x10,
    goSetCellOnFind = 0x20,
};
using TCompGridOptions = int;

// The plain grid options that the string grid offers and the forms use.
enum TGridOption : int {
    goEditing = 0x01,
    goRowSelect = 0x02,
    goRangeSelect = 0x04,
};
using TGridOptions = int;

enum TColAlignment : int { caRight = 0, caLeft = 1, caCenter = 2 };

struct TGridRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

// The string grid of every list: cells addressed as (column, row) with fixed rows on top (row 0
// becomes the column headings) and fixed columns on the left. Adds sorting on up to three keys
// by a heading click, per-column sort kind, alignment and colours, multi-line cells and
// headings ("Distans\r (km)"), find with find-next, and safe row and column operations.
// The cells live in a table model of its own, so 100,000 rows stay responsive.
class TComplexGrid : public QTableView
{
    Q_OBJECT
public:
    explicit TComplexGrid(QWidget* parent = nullptr);
    ~TComplexGrid() override;

    // --- size and cells
    int ColCount() const;
    void SetColCount(int count);
    int RowCount() const;
    // Never below FixedRows + 1.
    void SetRowCount(int count);
    int FixedCols() const;
    void SetFixedCols(int count);
    int FixedRows() const;
    void SetFixedRows(int count);
    QString Cells(int col, int row) const;
    void SetCells(int col, int row, const QString& text);
    QStringList Rows(int row) const;
    void SetRows(int row, const QStringList& cells);
    // Many cell changes without a repaint for each; nests.
    void BeginUpdate();
    void EndUpdate();

    int ColWidths(int col) const;
    void SetColWidths(int col, int width);
    int RowHeights(int row) const;
    void SetRowHeights(int row, int height);
    int DefaultRowHeight() const;
    void SetDefaultRowHeight(int height);

    // --- current cell and selection (grid coordinates)
    int Col() const;
    void SetCol(int col);
    int Row() const;
    void SetRow(int row);
    void SetCell(int col, int row);
    TGridRect Selection() const;
    void SetSelection(const TGridRect& rect);

    TGridOptions Options() const { return m_options; }
    void SetOptions(TGridOptions options);
    TCompGridOptions OptionsComplex() const { return m_optionsComplex; }
    void SetOptionsComplex(TCompGridOptions options);
    bool DefaultDrawing() const { return m_defaultDrawing; }
    void SetDefaultDrawing(bool on) { m_defaultDrawing = on; }

    // --- per-column settings; setters raise EInvalidCol for a column outside the grid
    int ColSortKind(int col) const;
    void SetColSortKind(int col, int kind);
    bool ColDescending(int col) const;
    void SetColDescending(int col, bool descending);
    int ColAlignment(int col) const;
    void SetColAlignment(int col, int alignment);
    // An invalid colour means the palette's.
    QColor ColColor(int col) const;
    void SetColColor(int col, const QColor& color);
    QColor ColFontColor(int col) const;
    void SetColFontColor(int col, const QColor& color);

    // --- row and column operations (EInvalidRow / EInvalidCol before anything changes)
    virtual void InsertRow(int row);
    virtual void DeleteRow(int row);
    virtual void InsertColumn(int col);
    virtual void DeleteColumn(int col);
    virtual void ClearRows();
    virtual void ClearRow(int row);
    virtual void ClearColumn(int col);
    virtual void ResetSortDirections();

    // --- sorting and find
    virtual void Sort(const TSortSpec& sortSpec);
    TSortSpec LastSort() const { return m_lastSort; }
    TSorting& Sorting() { return *m_sorting; }
    virtual void Find(const QString& text, bool fromCursor, bool matchCase, bool up, bool inSelection);
    virtual void FindNext();
    // The last n columns are left out of every find (a column of hidden keys).
    void SetFindSkipsLastCols(int n) { m_findSkipsLastCols = std::max(n, 0); }
    // The position after which find-next continues.
    int LastFoundCol() const { return m_lastFoundCol; }
    int LastFoundRow() const { return m_lastFoundRow; }

    // Paints over the default drawing of a data cell, as the forms' own cell drawing does.
    std::function<void(QPainter& painter, int col, int row, const QRect& rect, bool selected)> OnDrawCell;

    // The data rows' storage, for the sorter and the copy helpers.
    TComplexGridModel& Model() const { return *m_model; }
    // A heading click as the mouse gives it: sorts by col, the previous sort as tie-breaker.
    void HeadingClicked(int col);

Q_SIGNALS:
    void RowInserted();
    void RowDeleted();
    void ColInserted();
    void ColDeleted();
    // Set *cursor false to keep the hourglass away; the handler then manages the cursor.
    void BeforeSorted(bool* cursor);
    void AfterSorted(bool* cursor);
    void FindSuccess(int col, int row);
    void FindNotSuccess();
    void CellSelected(int col, int row);
    void CellEdited(int col, int row);
    // The data rows first..last are about to be painted; a grid whose texts come from elsewhere
    // can fetch them together instead of one cell at a time.
    void RowsAboutToBePainted(int first, int last);

protected:
    virtual void DoRowInserted() { Q_EMIT RowInserted(); }
    virtual void DoRowDeleted() { Q_EMIT RowDeleted(); }
    virtual void DoColInserted() { Q_EMIT ColInserted(); }
    virtual void DoColDeleted() { Q_EMIT ColDeleted(); }
    virtual void DoBeforeSorted();
    virtual void DoAfterSorted();
    virtual void DoFindSuccess(int col, int row) { Q_EMIT FindSuccess(col, row); }
    virtual void DoFindNotSuccess() { Q_EMIT FindNotSuccess(); }

    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    friend class TComplexGridDelegate;
    friend class TComplexGridHeader;
    friend class TComplexGridModel;

    void CheckCol(int col) const;
    void ScanFind();
    QModelIndex IndexOf(int col, int row) const;
    void ApplyOptions();
    void UpdateHeaderVisibility();

    TComplexGridModel* m_model;
    TComplexGridHeader* m_header;
    std::unique_ptr<TSorting> m_sorting;
    TGridOptions m_options = 0;
    TCompGridOptions m_optionsComplex = 0;
    bool m_defaultDrawing = true;

    struct TColumnSettings {
        int sortKind = skText;
        bool descending = false;
        int alignment = caLeft;
        QColor color;
        QColor fontColor;
    };
    std::vector<TColumnSettings> m_columns;
    const TColumnSettings& ColumnOrDefault(int col) const;
    TColumnSettings& ColumnForWrite(int col);
    TSortSpec m_lastSort;
    bool m_sortCursor = false;

    QString m_findText;
    TGridRect m_findArea;
    int m_findStartRow = 0;
    int m_findStartCol = 0;
    bool m_findUp = false;
    bool m_findMatchCase = false;
    int m_lastFoundCol = 0;
    int m_lastFoundRow = 0;
    bool m_findNextMode = false;
    int m_findSkipsLastCols = 0;
};
