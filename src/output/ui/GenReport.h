#pragma once

#include "GridReport.h"
#include "PrintJob.h"

#include <QPointer>
#include <memory>

class QStatusBar;
class QWidget;
class TComplexGrid;
class TfrmPreview;

// The grid report: prints any list shown in a grid as a table under a title. One shared
// instance with its own preview window, kept for the run.
class TfrmPrint
{
public:
    static constexpr int MaxColumns = 59;

    // The grid to print; "Antalet kolumner > 59" ends it silently for a grid of 60 columns or more.
    void Prepare(TComplexGrid* grid, const QString& title, bool printEmpty);
    PrintJob::TResult Print(QWidget* parent, QStatusBar* status);
    // Makes the report's pages in the preview window and shows it.
    void Preview();
    // The report of the prepared grid as it is now.
    std::shared_ptr<TGridReport> MakeReport() const;
    TfrmPreview* PreviewWindow();
    bool Prepared() const { return !m_grid.isNull(); }

private:
    QPointer<TComplexGrid> m_grid;
    QString m_title;
    bool m_printEmpty = false;
};

TfrmPrint* PrintReport();
