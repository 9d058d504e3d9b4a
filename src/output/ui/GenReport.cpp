/*
 * Keeps the grid handed to Prepare behind a QPointer and builds a fresh TGridReport from it for
 * each print or preview. Print and Preview throw when no grid is prepared or the grid is gone.
 * PrintReport returns the single shared instance.
 */
#include "GenReport.h"
#include "CDialog.h"
#include "CompGrid.h"
#include "OrvelUtilGrid.h"
#include "Preview.h"
#include "ReportErrors.h"
#include "VitrakForms.h"

#include <QFontInfo>

void TfrmPrint::Prepare(TComplexGrid* grid, const QString& title, bool printEmpty)
{
    if (!grid)
        throw EReportError(QStringLiteral("GenReport 01"));
    // 60 columns or more stops with a message and EAbort; the stored grid stays as it was.
    if (grid->ColCount() > MaxColumns) {
        ShowMsg(QStringLiteral("Antalet kolumner > ") + QString::number(MaxColumns), mkInfo, mbOk);
        throw EAbort();
    }
    m_grid = grid;
    m_title = title;
    m_printEmpty = printEmpty;
}

std::shared_ptr<TGridReport> TfrmPrint::MakeReport() const
{
    // Needs a prepared grid that still exists; Print and Preview check this before calling.
    const TComplexGrid* grid = m_grid.data();
    QList<TGridReportColumn> columns;
    const int fixedRows = grid->FixedRows();
    for (int col = 0; col < grid->ColCount(); ++col) {
        TGridReportColumn c;
        // The title is taken from row 0 only when the grid has fixed rows.
        c.Title = fixedRows > 0 ? grid->Cells(col, 0) : QString();
        c.Width = grid->ColWidths(col);
        c.Alignment = grid->ColAlignment(col);
        c.Empty = TOrvelUtilGrid::IsColumnEmpty(grid, col);
        columns << c;
    }
    QPointer<TComplexGrid> source = m_grid;
    // The lambda keeps its own QPointer, so cells read after the grid is gone come back empty.
    // Report row 0 is the first row below the fixed rows: with one fixed row it reads grid row 1.
    const auto cell = [source, fixedRows](int col, int row) {
        return source ? source->Cells(col, row + fixedRows) : QString();
    };
    // The printing time is taken here, so each report shows the moment it was made.
    return std::make_shared<TGridReport>(columns, grid->RowCount() - fixedRows, cell, m_title,
                                         QDateTime::currentDateTime(), m_printEmpty,
                                         QFontInfo(grid->font()).pixelSize());
}

PrintJob::TResult TfrmPrint::Print(QWidget* parent, QStatusBar* status)
{
    if (!m_grid)
        throw EReportError(QStringLiteral("GenReport 02"));
    const std::shared_ptr<TGridReport> report = MakeReport();
    return PrintJob::Print(*report, m_title, parent, status);
}

TfrmPreview* TfrmPrint::PreviewWindow()
{
    // The cast relies on the factory, which makes a TfrmPreview.
    return static_cast<TfrmPreview*>(
        GetVitrakForms()->SharedDialog(QStringLiteral("frmPreview"), [] { return new TfrmPreview; }));
}

void TfrmPrint::Preview()
{
    if (!m_grid)
        throw EReportError(QStringLiteral("GenReport 03"));
    TfrmPreview* preview = PreviewWindow();
    // Shown first, so a long report's pages are counted in its status bar as they are made.
    preview->show();
    preview->raise();
    preview->activateWindow();
    preview->SetReport(MakeReport());
}

TfrmPrint* PrintReport()
{
    // Made on the first call and kept until the program ends.
    static TfrmPrint report;
    return &report;
}
