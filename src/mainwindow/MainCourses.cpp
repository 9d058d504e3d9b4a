// The main window's course windows: the course window and the current-course window beside it.
#include "ControlGuard.h"
#include "Course.h"
#include "CurrentCourse.h"
#include "DatePicker.h"
#include "DefReg.h"
#include "EntryPage.h"
#include "Main.h"
#include "RegistryKeys.h"
#include "SessionEntry.h"
#include "VitrakForms.h"

#include <QAction>

TfrmCourse* TfrmMain::CourseWindow() const
{
    return m_frmCourse;
}

TfrmCurrentCourse* TfrmMain::CurrentCourseWindow() const
{
    return m_frmCurrentCourse;
}

// Creates the course window on first use, with the main window as its parent. An open window is
// raised and activated, so it comes to the front. The window menus are then updated so they list
// it.
void TfrmMain::ShowCourseClick()
{
    if (!m_frmCourse)
        m_frmCourse = new TfrmCourse(this);
    m_frmCourse->show();
    m_frmCourse->raise();
    m_frmCourse->activateWindow();
    GetVitrakForms()->WindowsMenus().UpdateWindowMenus();
}

// Makes the current-course window only once; every connection below is made at that one creation,
// so no signal is ever connected twice.
TfrmCurrentCourse* TfrmMain::currentCourseWindow()
{
    if (m_frmCurrentCourse)
        return m_frmCurrentCourse;
    m_frmCurrentCourse = new TfrmCurrentCourse(this);
    // Beside the main window, it must not take the keys from the page being typed in.
    m_frmCurrentCourse->setAttribute(Qt::WA_ShowWithoutActivating);
    // When the window closes itself, the menu item's check mark is cleared so the item matches
    // what is on screen.
    connect(m_frmCurrentCourse, &TfrmCurrentCourse::Closed, this,
            [this] { m_commands.value(QStringLiteral("mnuiCurrentCourse"))->setChecked(false); });
    // Both entry pages are watched, but follow refreshes only for the page now visible; a switch
    // on the other page leaves the window as it is.
    for (TEntryPage* page : {m_entry->NewPage(), m_entry->EditPage()}) {
        const auto follow = [this, page] {
            if (visibleEntryPage() == page)
                RefreshCurrentCourse();
        };
        connect(page, &TEntryPage::CourseSwitched, this, follow);
        connect(page, &TEntryPage::DateSwitched, this, follow);
        connect(page, &TEntryPage::KindSwitched, this, follow);
    }
    return m_frmCurrentCourse;
}

void TfrmMain::CurrentCourseClick()
{
    QAction* item = m_commands.value(QStringLiteral("mnuiCurrentCourse"));
    TfrmCurrentCourse* window = currentCourseWindow();
    // The item's check mark has already turned: checked means the person asked to see the window.
    if (!item->isChecked()) {
        window->close();
        return;
    }
    // The window is shown before the refresh because RefreshCurrentCourse does nothing while the
    // window is hidden.
    window->show();
    RefreshCurrentCourse();
}

void TfrmMain::RefreshCurrentCourse()
{
    // Nothing to refresh when the window was never made or is hidden, so the course is worked out
    // only while it can be seen.
    if (!m_frmCurrentCourse || m_frmCurrentCourse->isHidden())
        return;
    const TEntryPage* page = visibleEntryPage();
    RunGuarded([this, page] {
        // With no entry page visible, for example on the search page, the window is given an empty
        // course and an empty date.
        m_frmCurrentCourse->ShowCourse(page ? page->Course() : QString(),
                                       page ? page->DateEdit()->Text() : QString());
    });
}

void TfrmMain::restoreCurrentCourse()
{
    TDefRegistry reg(TRegistryRoot::HKEY_CURRENT_USER);
    reg.OpenKey(RegKeys::CurrentCourseWindowKey, true);
    // Visible defaults to true, so the window is shown when no value has been stored yet.
    if (!reg.ReadBoolDef(RegKeys::Visible, true))
        return;
    // The check mark is set first because CurrentCourseClick reads it, and an unchecked item would
    // close the window instead.
    m_commands.value(QStringLiteral("mnuiCurrentCourse"))->setChecked(true);
    CurrentCourseClick();
}

void TfrmMain::saveCurrentCourse()
{
    TDefRegistry reg(TRegistryRoot::HKEY_CURRENT_USER);
    reg.OpenKey(RegKeys::CurrentCourseWindowKey, true);
    // The check mark is stored rather than the window's state, because the check mark is what
    // restoreCurrentCourse reads back.
    reg.WriteBool(RegKeys::Visible, m_commands.value(QStringLiteral("mnuiCurrentCourse"))->isChecked());
}
