// Printing and preview of the result list and of the session on "Ändra".
#include "CDialog.h"
#include "CompGrid.h"
#include "EntryPage.h"
#include "GenReport.h"
#include "Main.h"
#include "OrvelUtilMisc.h"
#include "PrintTtl.h"
#include "RecPrint.h"
#include "SessionEntry.h"

#include <QStatusBar>
#include <QTabWidget>

void TfrmMain::PrintClick()
{
    previewPrint(true);
}

void TfrmMain::PreviewClick()
{
    previewPrint(false);
}

void TfrmMain::previewPrint(bool print)
{
    if (!isActiveWindow())
        return;
    TOrvelUtilMisc::CheckPrinter();
    // The first panel is emptied however the print ends.
    struct ClearStatus {
        TfrmMain* w;
        ~ClearStatus() { w->SetStatusText(QString()); }
    } clear{this};
    if (print) {
        SetStatusText(QStringLiteral("Skriver ut..."));
        statusBar()->repaint();
    }
    if (CurrentPage() == pgEdit) {
        TfrmRecordPrint record;
        record.Prepare(m_pgctrlMain->widget(pgEdit), m_entry->EditPage()->KindName());
        if (print)
            record.Print(this, statusBar());
        else
            record.Preview(this);
        return;
    }
    TfrmPrintTitle* title = PrintTitleDialog();
    // The last column holds the hidden session numbers.
    title->SuggestFromGrid(m_cplxgrdMain, m_cplxgrdMain->ColCount() - 1, QStringLiteral("Aktiviteter"));
    if (RunModal(*title) != QDialog::Accepted)
        return;
    TfrmPrint* report = PrintReport();
    report->Prepare(m_cplxgrdMain, title->GetTitle(), title->GetPrintEmpty());
    if (print)
        report->Print(this, statusBar());
    else
        report->Preview();
}
