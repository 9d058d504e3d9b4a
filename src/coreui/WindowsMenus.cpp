/*
 * Gives each registered window its own "&Fönster" menu, built from the fixed table of known
 * windows with the window's own entry left out. Each registration in m_windows ties a form to its
 * menu and entries. FindWindow looks forms up by object name, and UpdateWindowMenus enables
 * entries by their targets' visibility. The event filter installed on each form posts
 * WM_WINDOWCLOSED to the main window when one hides. A form must be added before it can be
 * removed, and removing an unregistered form throws.
 */
#include "WindowsMenus.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

const QList<TWindowsMenus::TKnownWindow>& TWindowsMenus::KnownWindows()
{
    // Built once on first call. Each row gives the form name, menu caption, entry object name and
    // the digit of its Ctrl shortcut.
    static const QList<TKnownWindow> windows = {
        {QStringLiteral("frmMain"), QStringLiteral("&Huvuddialogen"), QStringLiteral("mnuiMainWindow"), 1},
        {QStringLiteral("frmRecords"), QStringLiteral("&Personbästadialogen"), QStringLiteral("mnuiRecordsWindow"), 2},
        {QStringLiteral("frmSummary"), QStringLiteral("&Summeringsdialogen"), QStringLiteral("mnuiSummaryWindow"), 3},
        {QStringLiteral("frmCourse"), QStringLiteral("&Banbeskrivningsdialogen"), QStringLiteral("mnuiCourseWindow"), 4},
        {QStringLiteral("frmFrequency"), QStringLiteral("&Aktivitetsfrekvensdialogen"),
         QStringLiteral("mnuiFrequencyWindow"), 5},
        {QStringLiteral("frmReport"), QStringLiteral("&Rapportdialogen"), QStringLiteral("mnuiReportWindow"), 6},
        {QStringLiteral("frmCalendar"), QStringLiteral("&Kalenderdialogen"), QStringLiteral("mnuiCalendarWindow"), 7},
        {QStringLiteral("frmReplay"), QStringLiteral("&Uppspelningsdialogen"), QStringLiteral("mnuiReplayWindow"), 8},
        {QStringLiteral("frmObjectives"), QStringLiteral("&Målsättningsdialogen"),
         QStringLiteral("mnuiObjectivesWindow"), 9},
    };
    return windows;
}

int TWindowsMenus::indexOf(const QWidget* form) const
{
    for (int i = 0; i < m_windows.size(); ++i)
        if (m_windows[i].Form == form)
            return i;
    return -1;
}

QWidget* TWindowsMenus::FindWindow(const QString& formName) const
{
    // Forms are held by QPointer, so a destroyed form reads as null and is skipped rather than
    // matched.
    for (const TRegistered& r : m_windows)
        if (r.Form && r.Form->objectName() == formName)
            return r.Form;
    return nullptr;
}

void TWindowsMenus::AddWindowMenu(QWidget* form, QMenuBar* menu)
{
    if (!form)
        throw EWindowsMenu(QStringLiteral("WindowsMenu 01"));
    if (!menu)
        throw EWindowsMenu(QStringLiteral("WindowsMenu 02"));
    TRegistered reg;
    reg.Form = form;
    // Parented to the menu bar, so the bar deletes it when RemoveWindowMenu does not.
    reg.Menu = new QMenu(QStringLiteral("&Fönster"), menu);
    reg.Menu->setObjectName(QStringLiteral("mnuiWindow"));
    menu->addMenu(reg.Menu);
    const bool isMain = form->objectName() == QStringLiteral("frmMain");
    // Every known window but this one gets an entry, so each menu has one entry fewer than the
    // table has rows.
    for (const TKnownWindow& w : KnownWindows()) {
        if (w.FormName == form->objectName())
            continue;
        QAction* entry = reg.Menu->addAction(w.Caption);
        entry->setObjectName(w.EntryName);
        // The main window's entries carry no shortcut; in any other window frmRecords, with digit
        // 2, is reached by Ctrl+2.
        if (!isMain)
            entry->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + w.Shortcut)));
        // The target is captured by name and looked up at click time, so the entry also reaches a
        // window registered after this one.
        const QString target = w.FormName;
        connect(entry, &QAction::triggered, this, [this, target] { entryClicked(target); });
        reg.Entries << entry;
    }
    m_windows << reg;
    form->installEventFilter(this);
}

void TWindowsMenus::RemoveWindowMenu(QWidget* form, QMenuBar* menu)
{
    if (!form)
        throw EWindowsMenu(QStringLiteral("WindowsMenu 03"));
    if (!menu)
        throw EWindowsMenu(QStringLiteral("WindowsMenu 04"));
    const int index = indexOf(form);
    if (index < 0)
        throw EWindowsMenu(QStringLiteral("WindowsMenu 07"));
    // The registration and the filter go before the shutdown check, so during shutdown the form is
    // still forgotten while its menu is left for the bar to delete.
    const TRegistered reg = m_windows.takeAt(index);
    form->removeEventFilter(this);
    if (QCoreApplication::closingDown())
        return;
    // The menu must still be on this bar; a menu already deleted reads as null through its
    // QPointer and throws too.
    if (!reg.Menu || !menu->actions().contains(reg.Menu->menuAction()))
        throw EWindowsMenu(QStringLiteral("WindowsMenu 05"));
    menu->removeAction(reg.Menu->menuAction());
    delete reg.Menu;
}

void TWindowsMenus::UpdateWindowMenus()
{
    for (const TRegistered& reg : m_windows) {
        if (!reg.Menu)
            continue;
        bool any = false;
        for (QAction* entry : reg.Entries) {
            QString target;
            // An entry's target is found again by matching its object name against the table.
            for (const TKnownWindow& w : KnownWindows())
                if (w.EntryName == entry->objectName())
                    target = w.FormName;
            const QWidget* window = FindWindow(target);
            const bool on = window && window->isVisible();
            entry->setEnabled(on);
            any = any || on;
        }
        // With no other window visible the menu is greyed out, both as a menu and as its action in
        // the bar.
        reg.Menu->setEnabled(any);
        reg.Menu->menuAction()->setEnabled(any);
    }
}

void TWindowsMenus::entryClicked(const QString& formName)
{
    QWidget* window = FindWindow(formName);
    // A hidden window is not shown again; the entry only brings a visible one to the front.
    if (window && window->isVisible()) {
        window->raise();
        window->activateWindow();
    }
}

bool TWindowsMenus::eventFilter(QObject* watched, QEvent* event)
{
    // Only hides of top-level windows count. Posting rather than sending lets the main window
    // update the menus after the hide has finished, and the event is passed on, not consumed.
    if (event->type() == QEvent::Hide && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow()) {
        if (QWidget* main = FindWindow(QStringLiteral("frmMain")))
            QCoreApplication::postEvent(main, new QEvent(QEvent::Type(WM_WINDOWCLOSED)));
    }
    return QObject::eventFilter(watched, event);
}
