/*
 * Builds the server-password dialog: a wrapped line naming the diary, the user's name, a hidden
 * password edit, a refusal notice, and a remember check box. SetRequest fills and resets these
 * before each run, so a reused dialog starts with an empty password and an unchecked box. After
 * the run, Password and Remember give the answer. Each show puts the focus in the password edit.
 */
#include "PasswordDialog.h"
#include "BtnPanel.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmPassword::TfrmPassword(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPassword"));
    setWindowTitle(QStringLiteral("Lösenord till databasservern"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 0);
    lblDiary = new QLabel(this);
    lblDiary->setObjectName(QStringLiteral("lblDiary"));
    lblDiary->setWordWrap(true);
    layout->addWidget(lblDiary);
    auto* form = new QFormLayout;
    lblUserName = new QLabel(this);
    lblUserName->setObjectName(QStringLiteral("lblUserName"));
    form->addRow(QStringLiteral("Användare:"), lblUserName);
    edtPassword = new QLineEdit(this);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setEchoMode(QLineEdit::Password);
    // Nothing typed here is offered to an input method's history or dictionary.
    edtPassword->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    auto* passwordLabel = new QLabel(QStringLiteral("&Lösenord:"), this);
    passwordLabel->setBuddy(edtPassword);
    form->addRow(passwordLabel, edtPassword);
    layout->addLayout(form);
    // Hidden until SetRequest reports that the previous password was refused.
    lblRefused = new QLabel(QStringLiteral("Databasservern godtog inte lösenordet. Försök igen."), this);
    lblRefused->setObjectName(QStringLiteral("lblRefused"));
    lblRefused->setVisible(false);
    layout->addWidget(lblRefused);
    chkbxRemember = new QCheckBox(QStringLiteral("Kom ihåg lösenordet"), this);
    chkbxRemember->setObjectName(QStringLiteral("chkbxRemember"));
    layout->addWidget(chkbxRemember);
    auto* buttons = new TBtnPanel(this);
    buttons->setObjectName(QStringLiteral("btnpnlPassword"));
    buttons->setMinimumHeight(36);
    btnOk = buttons->AddButton(QStringLiteral("&OK"), QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = buttons->AddButton(QStringLiteral("&Avbryt"), QStringLiteral("btnCancel"));
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Only the width has a minimum; the height follows the layout.
    setMinimumWidth(360);
}

void TfrmPassword::SetRequest(const QString& userName, const QString& diary, bool again, bool canRemember)
{
    lblDiary->setText(QStringLiteral("Databasservern vill ha ett lösenord för att öppna dagboken ") + diary +
                      QStringLiteral("."));
    lblUserName->setText(userName);
    lblRefused->setVisible(again);
    // Cleared on every request, so an earlier password is never offered again.
    edtPassword->clear();
    chkbxRemember->setChecked(false);
    // The box is unchecked before it is enabled or disabled, so it starts each request unchecked.
    chkbxRemember->setEnabled(canRemember);
}

QString TfrmPassword::Password() const
{
    return edtPassword->text();
}

bool TfrmPassword::Remember() const
{
    // A checked box counts only while it is enabled.
    return chkbxRemember->isEnabled() && chkbxRemember->isChecked();
}

void TfrmPassword::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    edtPassword->setFocus();
}
