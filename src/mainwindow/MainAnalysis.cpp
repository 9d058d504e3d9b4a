// The main window's windows that study the result list: each made on first use and kept, filled
// from the list as it stands when it is opened.
#include "Calendar.h"
#include "CourseReplay.h"
#include "Frequency.h"
#include "Graphs.h"
#include "Report.h"
#include "Summary.h"
#include "Records.h"
#include "Objectives.h"
#include "CompGrid.h"
#include "CompGridModel.h"
#include "Main.h"
#include "VitrakApp.h"
#include "VitrakForms.h"

#include <QApplication>

TfrmCalendar* TfrmMain::CalendarWindow() const
{
    return m_frmCalendar;
}

QStringList TfrmMain::ResultDates() const
{
    QStringList dates;
    const TComplexGridModel& model = m_cplxgrdMain->Model();
    TVitrakApp* app = GetVitrakApp();
    dates.reserve(m_cplxgrdMain->RowCount());
    for (int row = m_cplxgrdMain->FixedRows(); row < m_cplxgrdMain->RowCount(); ++row)
        if (const TActivity* session = app->ListedActivity(model.RowKey(row)))
            dates << session->GetDate();
    return dates;
}

void TfrmMain::CalendarClick()
{
    if (!m_frmCalendar)
        m_frmCalendar = new TfrmCalendar(this);
    m_frmCalendar->ShowWindow();
    m_frmCalendar->FillDates(ResultDates());
}

TfrmFrequency* TfrmMain::FrequencyWindow() const
{
    return m_frmFrequency;
}

void TfrmMain::FrequencyClick()
{
    if (!m_frmFrequency)
        m_frmFrequency = new TfrmFrequency(this);
    m_frmFrequency->ShowWindow();
    QApplication::processEvents();
    m_frmFrequency->LoadSessions(ResultDates());
    m_frmFrequency->PlotFrequency();
}

TfrmSummary* TfrmMain::SummaryWindow() const
{
    return m_frmSummary;
}

// The summary reads the diary itself, whatever the result list holds.
void TfrmMain::SummaryClick()
{
    if (!m_frmSummary)
        m_frmSummary = new TfrmSummary(this);
    m_frmSummary->ShowWindow();
}

TfrmRecords* TfrmMain::RecordWindow() const
{
    return m_frmRecords;
}

// The records are computed when the person asks for them in the window, from the whole diary.
void TfrmMain::RecordClick()
{
    if (!m_frmRecords)
        m_frmRecords = new TfrmRecords(this);
    m_frmRecords->ShowWindow();
}

TfrmObjectives* TfrmMain::ObjectivesWindow() const
{
    return m_frmObjectives;
}

// The goals are read from the diary each time the window is shown.
void TfrmMain::ObjectivesClick()
{
    if (!m_frmObjectives)
        m_frmObjectives = new TfrmObjectives(this);
    m_frmObjectives->ShowWindow();
}

QList<int> TfrmMain::ResultSessionNrs() const
{
    return ListedSessionNrs(*m_cplxgrdMain);
}

QList<int> TfrmMain::ListedSessionNrs(const TComplexGrid& grid)
{
    QList<int> nrs;
    const TComplexGridModel& model = grid.Model();
    TVitrakApp* app = GetVitrakApp();
    nrs.reserve(grid.RowCount());
    for (int row = grid.FixedRows(); row < grid.RowCount(); ++row)
        if (app->ListedActivity(model.RowKey(row)))
            nrs << model.RowKey(row);
    return nrs;
}

TfrmReplay* TfrmMain::ReplayWindow() const
{
    return m_frmReplay;
}

// Every opening races the list as it stands now.
void TfrmMain::ReplayClick()
{
    if (!m_frmReplay)
        m_frmReplay = new TfrmReplay(this);
    m_frmReplay->ShowWindow();
    QApplication::processEvents();
    m_frmReplay->LoadReplay(ResultSessionNrs());
}

TfrmReport* TfrmMain::ReportWindow() const
{
    return m_frmReport;
}

// The charts read the hidden grid's sessions, every column, in the order they were found.
void TfrmMain::ReportClick()
{
    if (!m_frmReport)
        m_frmReport = new TfrmReport(this);
    m_frmReport->ShowWindow();
    QApplication::processEvents();
    TVitrakApp* app = GetVitrakApp();
    const TSessionTable table(
        ListedSessionNrs(*m_hiddenGrid), [app](int nr) -> const TActivity* { return nr > 0 ? app->ListedActivity(nr) : nullptr; },
        [app](const QList<int>& nrs) { app->ReadListedParts(nrs, false, true); }, &m_rowTexts);
    m_frmReport->LoadResult(table);
    GetVitrakForms()->WindowsMenus().UpdateWindowMenus();
}
