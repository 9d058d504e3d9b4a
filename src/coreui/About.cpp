/*
 * Builds a fixed-size dialog that shows the program's name in an enlarged bold font above its
 * version, with one default OK button that accepts it. Releasing F1 without Shift, Control or Alt
 * opens help topic 0 instead of passing the key to the base class.
 */
#include "About.h"
#include "BtnPanel.h"
#include "ControlGuard.h"
#include "VitrakApp.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmAbout::TfrmAbout(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("Om Kvistra"));
    setFixedSize(249, 131);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 0);
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("pnlAbout"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* texts = new QVBoxLayout(panel);
    lblAppName = new QLabel(QStringLiteral("Kvistra"), panel);
    lblAppName->setObjectName(QStringLiteral("lblAppName"));
    QFont big = lblAppName->font();
    // Six points above the inherited size, so the name follows the user's font setting.
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    lblAppName->setFont(big);
    lblAppName->setAlignment(Qt::AlignCenter);
    lblAppVersion = new QLabel(QStringLiteral("Version 2.3.0"), panel);
    lblAppVersion->setObjectName(QStringLiteral("lblAppVersion"));
    lblAppVersion->setAlignment(Qt::AlignCenter);
    texts->addWidget(lblAppName);
    texts->addWidget(lblAppVersion);
    layout->addWidget(panel, 1);
    auto* buttons = new TBtnPanel(this);
    buttons->setObjectName(QStringLiteral("btnpnlAbout"));
    btnOk = buttons->AddButton(QStringLiteral("OK"), QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(buttons);
}

void TfrmAbout::keyReleaseEvent(QKeyEvent* event)
{
    // Only these three modifiers are masked, so F1 with any of them held goes on to QDialog.
    if (event->key() == Qt::Key_F1 && (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0) {
        RunGuarded([] { GetVitrakApp()->Help().ShowTopic(0); });
        return;
    }
    QDialog::keyReleaseEvent(event);
}
