/*
 * Draws and times the start-up picture. The constructor sizes a frameless, always-on-top window,
 * centres it on the primary screen and starts a single-shot three-second timer wired to close.
 * paintEvent draws the gradient, branch, title texts and border in fixed widget coordinates.
 * closeEvent stops the timer so an early close leaves no pending timeout.
 */
#include "Splash.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

TfrmSplash::TfrmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    // Closing only hides the widget; whoever made it keeps and destroys the object.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedSize(300, 134);
    // The screen centre minus the widget's own centre gives the top-left corner: on a 1920×1080
    // screen, (960−149, 540−66) = (811, 474). With no primary screen the window keeps its default
    // position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    m_timer.setInterval(3000);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &QWidget::close);
    m_timer.start();
}

void TfrmSplash::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, height());
    sky.setColorAt(0, QColor(0x1d, 0x4e, 0x89));
    sky.setColorAt(1, QColor(0x5f, 0xa8, 0xd3));
    p.fillRect(rect(), sky);
    // A branch: the program's name means "twig".
    p.setPen(QPen(QColor(0xe8, 0xf1, 0xd0), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(24, 108, 84, 40);
    p.drawLine(52, 76, 30, 52);
    p.drawLine(68, 58, 88, 70);
    p.setPen(Qt::white);
    QFont title = font();
    title.setPointSize(26);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRect(100, 22, 190, 50), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Kvistra"));
    QFont small = font();
    small.setPointSize(9);
    p.setFont(small);
    p.drawText(QRect(102, 70, 190, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Träningsdagbok"));
    p.drawText(QRect(102, 92, 190, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Version 2.3.0"));
    p.setPen(QColor(0x10, 0x30, 0x50));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// A close by hand or by the timer always stops the timer, so no later timeout closes the window
// again.
void TfrmSplash::closeEvent(QCloseEvent* event)
{
    m_timer.stop();
    QWidget::closeEvent(event);
}

void TfrmSplash::changeEvent(QEvent* event)
{
    // Repaints only when the window has just become active, not when it loses activation.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        update();
    QWidget::changeEvent(event);
}
