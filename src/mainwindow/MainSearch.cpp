// The page "Sök": the search command, the search at start and the page's lists.

#include "Activities.h"
#include "CompGrid.h"
#include "ControlGuard.h"
#include "DatePicker.h"
#include "Main.h"
#include "OrvelUtilGrid.h"
#include "OrvelUtilString.h"
#include "SearchPage.h"
#include "VitrakApp.h"
#include "VitrakForms.h"

#include <QDate>
#include <QProgressBar>
#include <QStatusBar>
#include <QVBoxLayout>

void TfrmMain::buildSearchPage(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    m_searchPage = new TSearchPage(page);
    layout->addWidget(m_searchPage);
}

void TfrmMain::diaryOpenedKinds()
{
    TVitrakApp* app = GetVitrakApp();
    QStringList names;
    app->GetActivityNames(&names);
    m_searchPage->FillKinds(names);
    m_searchPage->SetKindTabCaptions(app->NameOfCode(QStringLiteral("WOR")),
                                     app->NameOfCode(QStringLiteral("GOL")));
}

void TfrmMain::diaryOpenedPrograms()
{
    TIntegerList programIds;
    QStringList programs;
    GetVitrakApp()->ExercisePrograms().GetActive(programIds, programs);
    m_searchPage->FillPrograms(programIds, programs);
}

void TfrmMain::diaryOpenedLists()
{
    TVitrakApp* app = GetVitrakApp();
    diaryOpenedKinds();
    diaryOpenedPrograms();
    FillColumnPresets();
    m_searchPage->UpdateSearchCourses();
    RebuildHiddenColumns();
    ShowPage(pgNew);
    if (app->GetSettings().SearchAtStart)
        SearchAtStart();
}

void TfrmMain::SearchClick()
{
    if (isActiveWindow())
        RunSearch();
}

void TfrmMain::RunSearch()
{
    TVitrakApp* app = GetVitrakApp();
    const auto finish = [this] {
        m_pgsbrMain->setValue(0);
        UpdateCommandStates();
    };
    TBusyScope busy(QStringLiteral("Vitrak"));
    try {
        QList<int> found;
        bool searching = false;
        try {
            SetStatusText(QStringLiteral("Söker..."));
            statusBar()->repaint();
            const QStringList kinds = m_searchPage->CheckedKinds();
            m_pgsbrMain->setValue(0);
            // The notification of each kind steps the bar by one; its range makes that a share.
            m_pgsbrMain->setMaximum(int(kinds.size()) + 1);
            // A date being typed counts as it is shown.
            m_searchPage->wwdtpSearchDate1->FinishTyping();
            m_searchPage->wwdtpSearchDate2->FinishTyping();
            const TSearchParams criteria = m_searchPage->Params();
            // A criterion that cannot be read refuses the search while the result is still whole,
            // so the previous result stays as it was and shown.
            TActivities::CheckCriteria(criteria);
            clearResult();
            searching = true;
            app->SearchActivities(kinds, criteria, found);
            FillResult(found);
            m_cplxgrdMain->SetColSortKind(0, skDate);
            m_cplxgrdMain->ResetSortDirections();
            m_pgsbrMain->setValue(m_pgsbrMain->maximum());
        } catch (...) {
            // A search that fails on the way keeps none of what it found, so the result and the
            // empty grids agree.
            if (searching)
                RunGuarded([this] { clearResult(); });
            SetStatusText(QString());
            m_pgsbrMain->setMaximum(100);
            m_pgsbrMain->setValue(95);
            statusBar()->repaint();
            throw;
        }
        SetStatusText(QString());
        m_pgsbrMain->setMaximum(100);
        m_pgsbrMain->setValue(95);
        statusBar()->repaint();

        TSortSpec sortSpec;
        sortSpec.Col1 = app->GetSettings().SearchSort == 1 ? 1 : 0;
        sortSpec.Kind1 = sortSpec.Col1 == 1 ? skText : skDate;
        if (m_cplxgrdMain->ColCount() > 1)
            m_cplxgrdMain->Sort(sortSpec);
        m_pgsbrMain->setValue(100);
        statusBar()->repaint();
        ShowPage(pgResult);
        // Sessions whose stored values cannot be read are left out of the result; say so once the
        // page has changed, which empties the panel.
        if (const int unreadable = app->UnreadableCount(); unreadable > 0)
            SetStatusText(TOrvelUtilString::CountText(unreadable, QStringLiteral("aktivitet#\\er# kunde inte läsas")));
        m_cplxgrdMain->setFocus();
        TOrvelUtilGrid::GotoDataRow(m_cplxgrdMain, int(found.size()));
        TOrvelUtilGrid::GotoDataRow(m_hiddenGrid, int(found.size()));
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void TfrmMain::SearchAtStart()
{
    const QDate start =
        QDate::fromString(QString::number(QDate::currentDate().year()) + QStringLiteral("-01-01"),
                          QStringLiteral("yyyy-MM-dd"));
    if (!start.isValid())
        return;
    ShowPage(pgSearch);
    m_searchPage->wwdtpSearchDate1->SetDateValue(start);
    repaint();
    RunGuarded([this] { RunSearch(); });
    m_searchPage->wwdtpSearchDate1->Clear();
    ShowPage(pgNew);
    UpdateCommandStates();
}
