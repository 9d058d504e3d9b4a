// The main window's side of the "Ny" and "Ändra" pages: building them, the commands that act on
// them and the states of those commands.
#include "CompGrid.h"
#include "ControlGuard.h"
#include "DatePicker.h"
#include "EntryPage.h"
#include "LapEntry.h"
#include "LumoCustomEdit.h"
#include "Main.h"
#include "SearchPage.h"
#include "SessionEntry.h"
#include "VitrakApp.h"
#include "VitrakForms.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace
{
// How many milliseconds "Sparad" stays in the status bar before SaveClick's timer clears it.
constexpr int SavedShownMs = 500;
}

void TfrmMain::buildEntryPages()
{
    TEntryPage* pages[2] = {};
    // The TMainPage values serve as tab indices. Each entry tab gets a margin-free layout holding
    // its own TEntryPage. pages[0] is the new page and pages[1] the edit page, passed to
    // TSessionEntry in that order.
    for (TMainPage page : {pgNew, pgEdit}) {
        QWidget* tab = m_pgctrlMain->widget(page);
        auto* layout = new QVBoxLayout(tab);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* entry = new TEntryPage(page == pgNew, tab);
        layout->addWidget(entry);
        pages[page == pgNew ? 0 : 1] = entry;
        // A change of kind or course, or a moved track bar, can change which commands apply, so
        // each one reruns UpdateCommandStates.
        connect(entry, &TEntryPage::KindSwitched, this, [this] { UpdateCommandStates(); });
        connect(entry, &TEntryPage::CourseSwitched, this, [this] { UpdateCommandStates(); });
        connect(entry, &TEntryPage::TrackBarMoved, this, [this] { UpdateCommandStates(); });
        connect(entry, &TEntryPage::ZoneButtonClicked, this,
                [this, entry] { RunGuarded([this, entry] { m_entry->ChooseZones(entry); }); });
    }
    m_entry = new TSessionEntry(pages[0], pages[1], this);
    m_entry->OnStatus = [this](const QString& text) {
        SetStatusText(text);
        // The repaint puts the text on screen at once, before any work that follows returns to the
        // event loop.
        statusBar()->repaint();
    };
    m_entry->OnSaved = [this](int sessionNr, bool isNew) { Q_EMIT SessionSaved(sessionNr, isNew); };

    // Finds the action by its object name, takes it off m_unbuilt and sends its triggered signal
    // to the handler through guarded.
    const auto wire = [this](const char* name, void (TfrmMain::*handler)()) {
        QAction* item = m_commands.value(QString::fromLatin1(name));
        m_unbuilt.remove(item);
        connect(item, &QAction::triggered, this, [this, handler] { guarded(handler); });
    };
    wire("mnuiSave", &TfrmMain::SaveClick);
    wire("mnuiClear", &TfrmMain::ClearClick);
    wire("mnuiCopyFromEdit", &TfrmMain::CopyFromEditClick);
    wire("mnuiGetLatestHCP", &TfrmMain::GetLatestHcpClick);
    wire("mnuiCalculateScore", &TfrmMain::CalculateScoreClick);
    wire("mnuiChooseCourse", &TfrmMain::ChooseCourseClick);
    wire("mnuiDetachCourse", &TfrmMain::DetachCourseClick);
    // mnuiGolf gets no handler here, but it is also taken off m_unbuilt.
    m_unbuilt.remove(m_commands.value(QStringLiteral("mnuiGolf")));
}

TEntryPage* TfrmMain::visibleEntryPage() const
{
    // Null on any page other than the two entry pages; callers check for that.
    switch (CurrentPage()) {
    case pgNew:
        return m_entry->NewPage();
    case pgEdit:
        return m_entry->EditPage();
    default:
        return nullptr;
    }
}

void TfrmMain::updateEntryCommands()
{
    TEntryPage* page = visibleEntryPage();
    const auto set = [this](const char* name, bool on) {
        m_commands.value(QString::fromLatin1(name))->setEnabled(on);
    };
    // Course commands apply only to a course page that is either "Ny" or an "Ändra" showing a
    // session. Choosing also needs a course chooser, and detaching needs a course already
    // attached.
    const bool coursePage =
        page && TSessionEntry::IsCoursePage(page) && (page->IsNew() || m_entry->EditShowsSession());
    set("mnuiChooseCourse", coursePage && m_entry->HasCourseChooser());
    set("mnuiDetachCourse", coursePage && !page->Course().isEmpty());
    // The golf menu and its two commands are enabled and disabled together, only on a golf page.
    const bool golf = page && TSessionEntry::IsGolfPage(page);
    for (const char* name : {"mnuiGolf", "mnuiGetLatestHCP", "mnuiCalculateScore"})
        set(name, golf);
}

void TfrmMain::entryPageChanged()
{
    // Turning to "Ändra" loads the session selected in the result; turning to "Ny" calls
    // KindChanged(true) on the new page.
    if (CurrentPage() == pgEdit)
        LoadSelectedSession();
    else if (CurrentPage() == pgNew)
        m_entry->NewPage()->KindChanged(true);
}

int TfrmMain::selectedSessionNr() const
{
    return SelectedSession().Nr;
}

void TfrmMain::LoadSelectedSession()
{
    const int nr = selectedSessionNr();
    // The edit page is cleared instead when the result is empty, when no session is selected (nr
    // is -1) or when the "Ändra" tab is disabled.
    if (ResultCount() <= 0 || nr < 0 || !m_pgctrlMain->isTabEnabled(pgEdit)) {
        m_entry->ClearEditPage();
        UpdateCommandStates();
        return;
    }
    m_entry->LoadSession(nr);
    UpdateCommandStates();
}

void TfrmMain::SaveClick()
{
    // Saving is ignored unless the main window is active and "Ny" or "Ändra" is showing.
    if (!isActiveWindow() || (CurrentPage() != pgNew && CurrentPage() != pgEdit))
        return;
    SetStatusText(QStringLiteral("Sparar..."));
    // If a save throws, the destructor runs during unwinding and clears "Sparar..."; a finished
    // save sets saved, and the text is left for "Sparad".
    struct TClearStatus {
        TfrmMain* main;
        bool saved = false;
        ~TClearStatus()
        {
            if (!saved)
                main->SetStatusText(QString());
        }
    } status{this};
    {
        // The busy scope closes with the inner block, so the window is no longer busy by the time
        // "Sparad" is shown.
        TBusyScope busy(QStringLiteral("Vitrak"));
        // The edit being typed in takes its value as if it were left.
        if (auto* edit = qobject_cast<TLumoCustomEdit*>(QApplication::focusWidget())) {
            edit->ValidateFinal();
            Q_EMIT edit->Exited();
        }
        // A date picker that has the focus finishes its typed text, so the save reads the date as
        // typed.
        if (auto* date = qobject_cast<TDatePicker*>(QApplication::focusWidget()))
            date->FinishTyping();
        if (CurrentPage() == pgNew)
            m_entry->SaveNewSession();
        else
            m_entry->SaveChangedSession();
        UpdateCommandStates();
        // The saved session counts on its course at once.
        RefreshCurrentCourse();
    }
    // "Sparad" stays a moment without holding up the window.
    status.saved = true;
    SetStatusText(QStringLiteral("Sparad"));
    // The timer clears the text only if it still reads "Sparad", so any status set in the meantime
    // is kept. Because the timer belongs to this window, it never fires after the window is gone.
    QTimer::singleShot(SavedShownMs, this, [this] {
        if (StatusText() == QLatin1String("Sparad"))
            SetStatusText(QString());
    });
}

void TfrmMain::ClearClick()
{
    // "Sökresultat" and any other page clear nothing, but the command states are updated on every
    // page.
    switch (CurrentPage()) {
    case pgNew:
        m_entry->NewPage()->Clear();
        break;
    case pgEdit:
        m_entry->EditPage()->Clear();
        break;
    case pgSearch:
        m_searchPage->Clear();
        break;
    default:
        break;
    }
    UpdateCommandStates();
}

void TfrmMain::CopyFromEditClick()
{
    // Copying needs "Ändra" to show a session and the result to hold at least one row.
    if (!m_entry->EditShowsSession() || ResultCount() <= 0)
        return;
    ShowPage(pgNew);
    // "Ny" is painted before its fields are filled from the edit page.
    repaint();
    m_entry->CopyFromEdit();
    UpdateCommandStates();
}

void TfrmMain::GetLatestHcpClick()
{
    // Acts only when the visible page is a golf page, whatever the command's enabled state.
    if (TEntryPage* page = visibleEntryPage(); page && TSessionEntry::IsGolfPage(page))
        m_entry->GetLatestHcp(page);
}

void TfrmMain::CalculateScoreClick()
{
    if (TEntryPage* page = visibleEntryPage(); page && TSessionEntry::IsGolfPage(page))
        m_entry->CalculateScore(page);
}

void TfrmMain::ChooseCourseClick()
{
    // Ignored unless the main window is active; the command states follow the course that was
    // chosen.
    if (!isActiveWindow())
        return;
    if (TEntryPage* page = visibleEntryPage())
        m_entry->ChooseCourse(page);
    UpdateCommandStates();
}

void TfrmMain::DetachCourseClick()
{
    if (TEntryPage* page = visibleEntryPage())
        m_entry->DetachCourse(page);
    UpdateCommandStates();
}
