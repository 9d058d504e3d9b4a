#include "AnalysisWindow.h"

#include "DefReg.h"
#include "ControlGuard.h"
#include "VitrakApp.h"
#include "VitrakForms.h"

#include <QCloseEvent>
#include <QMenuBar>

TAnalysisWindow::TAnalysisWindow(QWidget* parent, const QString& objectName, const QString& caption,
                                 const QString& placementKey, int helpTopic)
    : QMainWindow(parent), m_placementKey(placementKey), m_helpTopic(helpTopic)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    // A window of its own beside the main window, not a part of it.
    setWindowFlag(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_fileMenu = menuBar()->addMenu(QStringLiteral("&Arkiv"));
    m_fileMenu->setObjectName(QStringLiteral("mnuFile"));
    QAction* close = m_closeAction = m_fileMenu->addAction(QStringLiteral("Stä&ng"));
    close->setObjectName(QStringLiteral("mnuiClose"));
    close->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    connect(close, &QAction::triggered, this, &QWidget::close);
    TVitrakForms* forms = GetVitrakForms();
    forms->WindowsMenus().AddWindowMenu(this, menuBar());
    QAction* help = forms->HelpMenu().AddHelpMenu(this, menuBar());
    connect(help, &QAction::triggered, this,
            [this] { RunGuarded([this] { GetVitrakApp()->Help().ShowTopic(m_helpTopic); }); });
}

TAnalysisWindow::~TAnalysisWindow()
{
    if (m_placed)
        TDefRegistry::SaveFormPlacementQuietly(m_placementKey, this);
    try {
        GetVitrakForms()->WindowsMenus().RemoveWindowMenu(this, menuBar());
        GetVitrakForms()->HelpMenu().RemoveHelpMenu(this, menuBar());
    } catch (const Exception&) {
        // The menus go with the window in any case.
    }
}

void TAnalysisWindow::ShowWindow()
{
    if (!m_placed) {
        m_placed = true;
        try {
            TDefRegistry::LoadFormPlacement(m_placementKey, this);
        } catch (const Exception&) {
            // No placement, or one that cannot be read: where the window was made.
        }
    }
    show();
    raise();
    activateWindow();
    GetVitrakForms()->WindowsMenus().UpdateWindowMenus();
}

void TAnalysisWindow::closeEvent(QCloseEvent* event)
{
    // Only hidden; the window menus follow by the message the menu manager posts when a
    // registered window hides.
    event->accept();
}
