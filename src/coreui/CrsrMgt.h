#pragma once

#include <QStringList>

// Keeps the mouse cursor busy while operations run. A blocking operation shows the hourglass;
// one that runs in the background shows the arrow with an hourglass. Each registration needs its
// own release, so nested operations with the same name work.
class TCursorManagement
{
public:
    ~TCursorManagement();

    void BeginBusy(const QString& id, bool blocking);
    // True when no registration remains.
    bool EndBusy(const QString& id);
    // True when both lists are empty.
    bool UpdateCursor();

    const QStringList& BlockingIds() const { return m_blocking; }
    const QStringList& BackgroundIds() const { return m_background; }

private:
    void setCursor(int shape);

    QStringList m_blocking;
    QStringList m_background;
    int m_shape = -1; // the override cursor this object has set, or -1 for none
};
