/*
 * Rendering progress is shown in a status bar with an "Avbryt" button, and other input is held
 * back while it runs. The constructor adds the hidden bar and button and installs an
 * application-wide event filter; the destructor removes both. The renderer calls step through
 * Callback for each page. step reports cancellation, throttles the display and processes events so
 * windows stay painted. The filter turns Escape into a cancel, passes clicks on the cancel button
 * and swallows other input.
 */
#include "PrintProgress.h"

#include <QApplication>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

namespace
{
// Repaints at most this often; painting every page would slow a long print down.
constexpr int ShowEveryMs = 100;

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}
} // namespace

TPrintProgress::TPrintProgress(QStatusBar* bar) : m_statusBar(bar)
{
    // Without a status bar, nothing is shown, but Escape still cancels through the filter.
    if (m_statusBar) {
        m_bar = new QProgressBar(m_statusBar);
        m_bar->setObjectName(QStringLiteral("pgsbrPrint"));
        m_bar->setFormat(QStringLiteral("Sida %v av %m"));
        m_bar->setMaximumWidth(200);
        m_bar->setRange(0, 1);
        m_bar->setValue(0);
        m_cancel = new QPushButton(QStringLiteral("Avbryt"), m_statusBar);
        m_cancel->setObjectName(QStringLiteral("btnCancelPrint"));
        m_cancel->setToolTip(QStringLiteral("Avbryt utskriften (Esc)"));
        connect(m_cancel, &QPushButton::clicked, this, [this] { m_cancelled = true; });
        m_statusBar->addWidget(m_bar);
        m_statusBar->addWidget(m_cancel);
        m_bar->hide();
        m_cancel->hide();
    }
    qApp->installEventFilter(this);
}

TPrintProgress::~TPrintProgress()
{
    // m_statusBar is a QPointer. If the bar was destroyed first, its child widgets went with it,
    // and the null pointer keeps them from being deleted twice.
    qApp->removeEventFilter(this);
    if (m_statusBar) {
        delete m_bar;
        delete m_cancel;
    }
}

TReportRenderer::TProgress TPrintProgress::Callback()
{
    return [this](int done, int total) { return step(done, total); };
}

bool TPrintProgress::step(int done, int total)
{
    if (m_cancelled)
        return false;
    // Within 100 ms of the last display a step is skipped, unless it is the last one (done ==
    // total), which is always shown.
    if (m_sinceShown.isValid() && m_sinceShown.elapsed() < ShowEveryMs && done < total)
        return true;
    m_sinceShown.start();
    if (m_bar) {
        m_bar->setRange(0, total);
        m_bar->setValue(done);
        // A one-page report never shows the bar or the button.
        m_bar->setVisible(total > 1);
        m_cancel->setVisible(total > 1);
    }
    // Processing events for up to 50 ms repaints the windows and delivers Escape or Avbryt clicks.
    // m_cancelled is therefore checked again on return.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (OnStep)
        OnStep(done, total);
    return !m_cancelled;
}

bool TPrintProgress::eventFilter(QObject* watched, QEvent* event)
{
    // Paint, resize and timer events pass, so windows keep updating.
    if (!isInput(event->type()))
        return false;
    // Escape is consumed here, so it never reaches the window's own close handling while the
    // report is being made.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        m_cancelled = true;
        return true;
    }
    // The cancel button takes its clicks; everything else waits for the print to end.
    if (m_cancel && watched == m_cancel && event->type() != QEvent::Close)
        return false;
    return true;
}
