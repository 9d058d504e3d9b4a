// Printing and preview of the result list and of the session on "Ändra".
#include "CDialog.h"
#include "EntryPage.h"
#include "Export.h"
#include "Main.h"
#include "PrintCommand.h"
#include "SessionEntry.h"

#include <QTabWidget>

void TfrmMain::PrintClick()
{
    // true prints directly, while PreviewClick passes false for a preview.
    previewPrint(true);
}

void TfrmMain::ExportClick()
{
    // Export is offered only when the result holds at least one session.
    if (ResultCount() <= 0)
        return;
    TfrmExport window(this);
    RunModal(window);
}

void TfrmMain::PreviewClick()
{
    previewPrint(false);
}

void TfrmMain::previewPrint(bool print)
{
    // Ignored unless the main window is active. On "Ändra" the command also carries the edit page
    // and its kind name as the title; the result grid and the report title are always set.
    if (!isActiveWindow())
        return;
    TPrintCommand command;
    command.Window = this;
    command.SetStatus = [this](const QString& text) { SetStatusText(text); };
    if (CurrentPage() == pgEdit) {
        command.EditPage = m_pgctrlMain->widget(pgEdit);
        command.EditTitle = m_entry->EditPage()->KindName();
    }
    command.Grid = m_cplxgrdMain;
    command.ReportTitle = QStringLiteral("Aktiviteter");
    RunPrintCommand(command, print);
}
