#pragma once

#include "CrsrMgt.h"
#include "HelpMenu.h"
#include "HelpWindow.h"
#include "WindowsMenus.h"

#include <functional>
#include <map>
#include <memory>

class TfrmSort;
class TfrmFind;
class TfrmGenericName;
class TfrmSettings;
class QDialog;

// Services every window shares: the busy cursor and, as they are built, the shared dialogs and
// the window and help menus. One instance lives for the whole run.
class TVitrakForms
{
public:
    void BeginBusy(const QString& id, bool blocking) { m_cursor.BeginBusy(id, blocking); }
    bool EndBusy(const QString& id) { return m_cursor.EndBusy(id); }
    TCursorManagement& Cursor() { return m_cursor; }

    TWindowsMenus& WindowsMenus() { return m_windowsMenus; }
    THelpMenu& HelpMenu() { return m_helpMenu; }
    // Shows the application object's help topics in the help window.
    THelpViewer& HelpViewer() { return m_helpViewer; }

    // The shared dialogs, made on first use and kept for the whole run.
    TfrmSort* SortDialog();
    TfrmFind* FindDialog();
    TfrmGenericName* NameDialog();
    // "Inställningar"; the opener chooses its pages (EnablePages) and runs it modally.
    TfrmSettings* SettingsDialog();
    // A shared dialog of a window library above this one (the course chooser, the zone picker):
    // made by make on first use under its name and kept, like the dialogs above, for the run.
    QDialog* SharedDialog(const QString& name, const std::function<QDialog*()>& make);

    TVitrakForms();
    ~TVitrakForms();

private:
    TCursorManagement m_cursor;
    TWindowsMenus m_windowsMenus;
    THelpMenu m_helpMenu;
    THelpViewer m_helpViewer;
    std::unique_ptr<TfrmSort> m_sortDialog;
    std::unique_ptr<TfrmFind> m_findDialog;
    std::unique_ptr<TfrmGenericName> m_nameDialog;
    std::unique_ptr<TfrmSettings> m_settingsDialog;
    std::map<QString, std::unique_ptr<QDialog>> m_sharedDialogs;
};

TVitrakForms* GetVitrakForms();
void DestroyVitrakForms();

// Holds a busy registration for the length of a scope, so the cursor returns after errors too.
class TBusyScope
{
public:
    TBusyScope(const QString& id, bool blocking = true) : m_id(id)
    {
        GetVitrakForms()->BeginBusy(id, blocking);
    }
    ~TBusyScope()
    {
        try {
            GetVitrakForms()->EndBusy(m_id);
        } catch (...) {
        }
    }
    TBusyScope(const TBusyScope&) = delete;
    TBusyScope& operator=(const TBusyScope&) = delete;

private:
    QString m_id;
};
