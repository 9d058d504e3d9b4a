#pragma once

#include "CrsrMgt.h"

// Services every window shares: the busy cursor and, as they are built, the shared dialogs and
// the window and help menus. One instance lives for the whole run.
class TVitrakForms
{
public:
    void BeginBusy(const QString& id, bool blocking) { m_cursor.BeginBusy(id, blocking); }
    bool EndBusy(const QString& id) { return m_cursor.EndBusy(id); }
    TCursorManagement& Cursor() { return m_cursor; }

private:
    TCursorManagement m_cursor;
};

TVitrakForms* GetVitrakForms();
void DestroyVitrakForms();

// Holds a busy registration for the length of a scope, so the cursor returns after errors too.
class TBusyScope
{
public:
    TBusyScope(const QString& id, bool blocking = true) : m_id(id) { GetVitrakForms()->BeginBusy(id, blocking); }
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
