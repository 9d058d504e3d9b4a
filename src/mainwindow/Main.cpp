#include "Main.h"
#include "CDialog.h"
#include "Splash.h"
#include "VitrakApp.h"
#include "VitrakForms.h"
#include "WidgetInteraction.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>
#include <QStatusBar>
#include <QTimer>

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Kvistra"));
    TVitrakApp* app = GetVitrakApp();
    try {
        app->CheckServer();
    } catch (const EVitrakError&) {
        ShowMsg(QStringLiteral("Interbase databas version 6 är inte installerad. Applikationen kommer nu att avslutas."),
                mkError, mbOk);
        m_terminating = true;
        return;
    }
    TBusyScope busy(QStringLiteral("Vitrak"));
    m_splash = new TfrmSplash(this);
    m_splash->show();
    resize(1000, 700);
    m_diaryLabel = new QLabel(this);
    m_diaryLabel->setObjectName(QStringLiteral("lblDiary"));
    m_diaryLabel->setAlignment(Qt::AlignCenter);
    m_diaryLabel->setWordWrap(true);
    setCentralWidget(m_diaryLabel);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("pnlStatus0"));
    statusBar()->addWidget(m_status, 1);
    m_observer.Enabled = true;
    m_observer.OnChange = [this](const TObservation& o) {
        if (!o.Text.isEmpty())
            SetStatusText(o.Text);
    };
    app->Attach(&m_observer);
    m_setUpOk = true;
    QCoreApplication::postEvent(this, new QEvent(QEvent::Type(WM_OPENDIARY)));
}

TfrmMain::~TfrmMain()
{
    if (!m_setUpOk)
        return;
    TVitrakApp* app = GetVitrakApp();
    try {
        app->CloseDiary();
        app->Detach(&m_observer);
    } catch (const Exception&) {
        // Ending anyway; the diary file is closed by the engine with the process.
    }
}

void TfrmMain::SetStatusText(const QString& text)
{
    if (m_status)
        m_status->setText(text);
}

QString TfrmMain::StatusText() const
{
    return m_status ? m_status->text() : QString();
}

bool TfrmMain::event(QEvent* e)
{
    if (e->type() == QEvent::Type(WM_OPENDIARY)) {
        openDiary();
        return true;
    }
    return QMainWindow::event(e);
}

void TfrmMain::openDiary()
{
    TVitrakApp* app = GetVitrakApp();
    bool opened = false;
    {
        TBusyScope busy(QStringLiteral("Vitrak"));
        TWidgetInteraction ui([this](const QString& text) {
            SetStatusText(text);
            repaint();
        });
        opened = app->OpenDiaryInteractive(ui);
        if (opened) {
            setWindowTitle(QStringLiteral("Kvistra - ") + app->UserName());
            m_diaryLabel->setText(QStringLiteral("<h2>%1</h2><p>Dagbok: %2</p>")
                                      .arg(windowTitle().toHtmlEscaped(),
                                           QDir::toNativeSeparators(app->UserFullPath()).toHtmlEscaped()));
            SetStatusText(QString());
        }
    }
    if (!opened) {
        terminate(1);
        return;
    }
    Q_EMIT DiaryOpened();
    if (!m_screenshotFile.isEmpty()) {
        QTimer::singleShot(200, this, [this] {
            if (m_splash)
                m_splash->close();
            grab().save(m_screenshotFile);
            QTextStream(stdout) << windowTitle() << Qt::endl;
            terminate(0);
        });
    }
}

void TfrmMain::terminate(int code)
{
    m_terminating = true;
    QCoreApplication::exit(code);
}

void TfrmMain::closeEvent(QCloseEvent* e)
{
    if (!m_terminating &&
        ShowMsg(QStringLiteral("Avsluta Kvistra?"), mkQuestion, mbYesNo) == mrNo) {
        e->ignore();
        return;
    }
    if (m_splash)
        m_splash->close();
    e->accept();
}
