#pragma once

#include "VitrakExceptions.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

KV_EXCEPTION(EWindowsMenu, EVitrakError)

// Gives each of the program's main windows a "&Fönster" menu to move between them. The menus of
// all windows follow which windows exist and are visible.
class TWindowsMenus : public QObject
{
    Q_OBJECT
public:
    // Posted to the main window when a registered window is hidden, so the menus are brought up to
    // date from the event loop once the window has gone.
    static constexpr int WM_WINDOWCLOSED = 1024 + 555;

    struct TKnownWindow {
        QString FormName;
        QString Caption;
        QString EntryName;
        int Shortcut; // Ctrl + this digit
    };
    static const QList<TKnownWindow>& KnownWindows();

    void AddWindowMenu(QWidget* form, QMenuBar* menu);
    void RemoveWindowMenu(QWidget* form, QMenuBar* menu);
    void UpdateWindowMenus();
    // The registered window of that component name, or null.
    QWidget* FindWindow(const QString& formName) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TRegistered {
        QPointer<QWidget> Form;
        QPointer<QMenu> Menu;
        QList<QAction*> Entries;
    };
    int indexOf(const QWidget* form) const;
    void entryClicked(const QString& formName);

    QList<TRegistered> m_windows;
};
