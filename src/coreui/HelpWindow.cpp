/*
 * Shows help pages from the program's resources in one top-level browser window, made on the first
 * request and reused afterwards. External links open in the desktop's browser.
 */
#include "HelpWindow.h"
#include "CDialog.h"
#include "DefReg.h"

#include <QDir>
#include <QTextBrowser>
#include <QVBoxLayout>

TfrmHelp::TfrmHelp(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("Kvistra hjälp"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("txtbrwsHelp"));
    m_browser->setOpenExternalLinks(true);
    layout->addWidget(m_browser);
    resize(640, 520);
}

THelpViewer::~THelpViewer()
{
    delete m_window;
}

void THelpViewer::ShowHelpTopic(const QString& helpFile, const QString& address)
{
    if (!THelp::LoadResource(helpFile)) {
        ShowHelpMessage(QStringLiteral("Hjälpfilen kan inte läsas: ") + QDir::toNativeSeparators(helpFile));
        return;
    }
    // The window has no parent. The QPointer turns null if the window is destroyed, and a new one
    // is then made.
    if (!m_window)
        m_window = new TfrmHelp;
    // Pages are qrc: URLs under THelp::ResourceRoot, so address is a path inside that root.
    m_window->Browser()->setSource(QUrl(QStringLiteral("qrc:") + THelp::ResourceRoot + QLatin1Char('/') + address));
    m_window->show();
    // raise and activateWindow bring a window that is already open to the front.
    m_window->raise();
    m_window->activateWindow();
}

void THelpViewer::ShowHelpMessage(const QString& text)
{
    ShowMsg(text, mkInfo, mbOk);
}
