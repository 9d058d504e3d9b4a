/*
 * Reports are printed through the platform print dialog or written to a PDF file. Print sets a
 * high-resolution printer to the report's layout and title, and presets a PDF file when no printer
 * is installed. After the dialog is accepted, it sends PDF output to WritePdf and anything else to
 * Render.
 */
#include "PrintJob.h"
#include "CDialog.h"
#include "PrintProgress.h"
#include "ReportErrors.h"
#include "ReportRenderer.h"

#include <QDir>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QStandardPaths>

// The title becomes a file name. For example, " Kunder: A/B " becomes "Kunder_ A_B.pdf". The name
// is cut to 60 characters, and a blank name or one starting with a dot becomes "Utskrift".
QString PrintJob::DefaultPdfName(const QString& title)
{
    QString name = title.simplified();
    name.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|]")), QStringLiteral("_"));
    name = name.left(60).trimmed();
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        name = QStringLiteral("Utskrift");
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Without a documents folder the home folder is used.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    return QDir(folder).filePath(name + QStringLiteral(".pdf"));
}

PrintJob::TResult PrintJob::Print(const TReportDocument& report, const QString& title, QWidget* parent,
                                  QStatusBar* status)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(TReportRenderer::PageLayout(report.Orientation()));
    printer.setDocName(title);
    if (QPrinterInfo::availablePrinters().isEmpty())
        printer.setOutputFileName(DefaultPdfName(title));
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("dlgPrint"));
    dialog.setWindowTitle(QStringLiteral("Skriv ut"));
    // The print-to-file option lets PDF be chosen even when printers exist.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    if (RunModal(dialog) != QDialog::Accepted)
        return prDialogCancelled;

    TPrintProgress progress(status);
    bool done = false;
    try {
        if (printer.outputFormat() == QPrinter::PdfFormat) {
            // A PDF needs a file name; a blank one raises the Swedish message below.
            if (printer.outputFileName().trimmed().isEmpty())
                throw EReportError(QStringLiteral("Ange namnet på PDF-filen som utskriften ska sparas i."));
            done = TReportRenderer::WritePdf(report, printer.outputFileName(), progress.Callback());
        } else {
            done = TReportRenderer::Render(report, printer, progress.Callback());
            // A stopped render aborts the printer job.
            if (!done)
                printer.abort();
        }
    } catch (const EReportError& e) {
        // The message is shown here, so the caller gets a silent EAbort.
        ShowMsg(e.Message(), mkError, mbOk);
        throw EAbort();
    }
    return done ? prPrinted : prStopped;
}
