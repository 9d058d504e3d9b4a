/*
 * Tracks named busy registrations in two lists, blocking and background, and turns them into one
 * application override cursor. The wait cursor shows while any blocking id is held, the busy
 * cursor while only background ids are held, and no override when both lists are empty. setCursor
 * keeps at most one override of its own on Qt's stack: the first shape pushes it, later shapes
 * replace it, and clearing pops it.
 */
#include "CrsrMgt.h"
#include "CDialog.h"
#include "Exception.h"

#include <QGuiApplication>

TCursorManagement::~TCursorManagement()
{
    // Pops the override this object still holds, so a destroyed manager leaves no busy cursor
    // behind.
    setCursor(-1);
}

void TCursorManagement::BeginBusy(const QString& id, bool blocking)
{
    // An id may repeat within one list for nested work, but not across the two lists; either clash
    // reports and aborts before anything is added.
    if (!blocking && m_blocking.contains(id)) {
        ShowMsg(QStringLiteral("ID already exist as non-modal: ") + id, mkInternal, mbOk, QStringLiteral("CrsrMgt 01"));
        throw EAbort();
    }
    if (blocking && m_background.contains(id)) {
        ShowMsg(QStringLiteral("ID already exists as modal: ") + id, mkInternal, mbOk, QStringLiteral("CrsrMgt 02"));
        throw EAbort();
    }
    (blocking ? m_blocking : m_background).append(id);
    UpdateCursor();
}

bool TCursorManagement::EndBusy(const QString& id)
{
    // Removes one occurrence, blocking list first, so an id begun twice needs two releases. An
    // unknown id drops the cursor but leaves both lists unchanged.
    if (!m_blocking.removeOne(id) && !m_background.removeOne(id)) {
        ShowMsg(QStringLiteral("ID does not exist: ") + id, mkInternal, mbOk, QStringLiteral("CrsrMgt 03"));
        setCursor(-1);
        throw EAbort();
    }
    return UpdateCursor();
}

// Example: "a" blocking gives the wait cursor; adding "b" in the background keeps it; ending "a"
// changes it to the busy cursor and returns false; ending "b" pops it and returns true.
bool TCursorManagement::UpdateCursor()
{
    if (!m_blocking.isEmpty())
        setCursor(Qt::WaitCursor);
    else if (!m_background.isEmpty())
        setCursor(Qt::BusyCursor);
    else
        setCursor(-1);
    return m_blocking.isEmpty() && m_background.isEmpty();
}

void TCursorManagement::setCursor(int shape)
{
    if (shape == m_shape)
        return;
    if (shape < 0)
        QGuiApplication::restoreOverrideCursor();
    else if (m_shape < 0)
        QGuiApplication::setOverrideCursor(QCursor(Qt::CursorShape(shape)));
    else
        QGuiApplication::changeOverrideCursor(QCursor(Qt::CursorShape(shape)));
    m_shape = shape;
}
