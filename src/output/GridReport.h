#pragma once

#include "ReportPage.h"

#include <QDateTime>
#include <QStringList>
#include <functional>

// One column of the grid being printed, as the grid shows it.
struct TGridReportColumn {
    QString Title;      // the header cell; lines apart at each carriage return and line feed
    int Width = 64;     // pixels
    int Alignment = 1;  // the grid's ColAlignment: 0 right, 1 left, 2 centred
    bool Empty = false; // every data cell blank
};

// A label of the column-header band or of the detail band, in band coordinates.
struct TGridReportLabel {
    QRectF Rect;
    int Column = -1;   // the grid column it shows
    QStringList Lines; // header labels: one or two lines
    int Align = 0;
};

// The grid report "as a table": a page header, a column-header band under it on every page and
// one detail band per grid row. The layout is computed once from the columns; pages are made on
// request, so a report of any length needs memory for one page only.
class TGridReport : public TReportDocument
{
public:
    static constexpr int MaxColumns = 60;
    using TCellReader = std::function<QString(int col, int row)>;

    // rowCount data rows, read through cell (row 0 is the first data row).
    TGridReport(QList<TGridReportColumn> columns, int rowCount, TCellReader cell, const QString& title,
                const QDateTime& printed, bool printEmpty, int fontPixelSize = 13);

    // The title's lines: split at each carriage return and each line feed.
    static QStringList TitleLines(const QString& title);
    // The width the columns need: 60 plus width + 15 per printed column.
    int WidthNeeded() const { return m_widthNeeded; }

    TReportOrientation Orientation() const override { return m_orientation; }
    int PageCount() const override;
    TReportPage Page(int index) const override;

    int LeftEdge() const { return m_leftEdge; }
    int RightEdge() const { return m_rightEdge; }
    int PageHeaderHeight() const { return m_pageHeaderHeight; }
    int ColumnHeaderHeight() const { return m_headerHeight; }
    int DetailHeight() const { return m_detailHeight; }
    int RowsPerPage() const { return m_rowsPerPage; }
    QList<int> PrintedColumns() const { return m_printed; }
    const QList<TGridReportLabel>& HeaderLabels() const { return m_headerLabels; }
    const QList<TGridReportLabel>& DataLabels() const { return m_dataLabels; }
    // The 2-pixel line under the column headings, in band coordinates.
    QRectF HeaderLine() const { return m_headerLine; }
    QString Title() const { return m_title; }

private:
    void layOut();

    QList<TGridReportColumn> m_columns;
    int m_rowCount = 0;
    TCellReader m_cell;
    QString m_title;
    QDateTime m_printedAt;
    bool m_printEmpty = false;
    int m_fontPixelSize = 13;

    TReportOrientation m_orientation = TReportOrientation::Portrait;
    int m_widthNeeded = 0;
    int m_leftEdge = 60;
    int m_rightEdge = 650;
    int m_pageHeaderHeight = 105;
    int m_headerHeight = 25;
    int m_detailHeight = 18;
    int m_rowsPerPage = 1;
    QList<int> m_printed;
    QList<TGridReportLabel> m_headerLabels;
    QList<TGridReportLabel> m_dataLabels;
    QRectF m_headerLine;
};
