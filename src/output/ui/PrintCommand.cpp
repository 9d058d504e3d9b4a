/*
 * A print or preview command runs on either the edit page or the grid. After the printer check, a
 * shown edit page goes out as a record; otherwise the shared title dialog asks for a title and the
 * grid goes out as a report. ClearStatus empties the status panel on every way out.
 */
#include "PrintCommand.h"

#include "CDialog.h"
#include "CompGrid.h"
#include "GenReport.h"
#include "OrvelUtilMisc.h"
#include "PrintTtl.h"
#include "RecPrint.h"

#include <QMainWindow>
#include <QStatusBar>

void RunPrintCommand(const TPrintCommand& command, bool print)
{
    TOrvelUtilMisc::CheckPrinter();
    // The destructor runs on each return, on a cancelled title and on an exception, so the status
    // text never stays behind.
    struct ClearStatus {
        const TPrintCommand& c;
        ~ClearStatus() { c.SetStatus(QString()); }
    } clear{command};
    QStatusBar* status = command.Window->statusBar();
    if (print) {
        command.SetStatus(QStringLiteral("Skriver ut..."));
        // The repaint is immediate, so "Skriver ut..." shows before the long print blocks the
        // event loop.
        status->repaint();
    }
    if (command.EditPage) {
        TfrmRecordPrint record;
        record.Prepare(command.EditPage, command.EditTitle);
        if (print)
            record.Print(command.Window, status);
        else
            record.Preview(command.Window);
        return;
    }
    TfrmPrintTitle* title = PrintTitleDialog();
    // ColumnLimit -1 becomes ColCount - 1, which leaves out the last column, the one holding the
    // rows' keys.
    title->SuggestFromGrid(command.Grid, command.ColumnLimit >= 0 ? command.ColumnLimit : command.Grid->ColCount() - 1,
                           command.ReportTitle);
    // A cancelled title dialog ends the command with nothing printed.
    if (RunModal(*title) != QDialog::Accepted)
        return;
    TfrmPrint* report = PrintReport();
    report->Prepare(command.Grid, title->GetTitle(), title->GetPrintEmpty());
    if (print)
        report->Print(command.Window, status);
    else
        report->Preview();
}
