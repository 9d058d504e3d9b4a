/*
 * Asks for a single name, with a label and an edit on one row above OK and Cancel. Callers set the
 * caption and label with SetTexts, then the suggested name and its length limit with SetNameText,
 * run the dialog, and read the answer with GetNameText. Each show puts the focus in the edit with
 * its whole text selected.
 */
#include "GenericName.h"
#include "BtnPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmGenericName::TfrmGenericName(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGenericName"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 0);
    layout->setSpacing(2);
    auto* row = new QHBoxLayout;
    lblSetName = new QLabel(this);
    lblSetName->setObjectName(QStringLiteral("lblSetName"));
    edtSetName = new QLineEdit(this);
    edtSetName->setObjectName(QStringLiteral("edtSetName"));
    lblSetName->setBuddy(edtSetName);
    row->addWidget(lblSetName);
    row->addWidget(edtSetName, 1);
    layout->addLayout(row);
    auto* buttons = new TBtnPanel(this);
    buttons->setObjectName(QStringLiteral("btnpnlGenericName"));
    buttons->setMinimumHeight(36);
    btnOk = buttons->AddButton(QStringLiteral("&OK"), QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = buttons->AddButton(QStringLiteral("&Avbryt"), QStringLiteral("btnCancel"));
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
    // The frame's caption takes the rest of the allowed outer size.
    setMinimumSize(250, 72);
    setMaximumSize(400, 82);
    resize(319, 72);
}

void TfrmGenericName::SetTexts(const QString& caption, const QString& labelText)
{
    setWindowTitle(caption);
    lblSetName->setText(labelText);
}

void TfrmGenericName::SetNameText(const QString& text, int maxLength)
{
    // The limit is set before the text, so a suggestion longer than maxLength is cut to fit.
    edtSetName->setMaxLength(maxLength);
    edtSetName->setText(text);
    // The whole suggested name in view, and room for a name of twenty average letters; the
    // dialog grows past its design width when the desktop's font asks for it.
    const QFontMetrics fm = edtSetName->fontMetrics();
    // Example: maxLength 30 with an average width of 7 pixels gives 20 × 7 = 140; a suggestion 90
    // pixels wide then gives a minimum of 140 + 16 = 156.
    const int letters = std::min(maxLength, 20) * fm.averageCharWidth();
    edtSetName->setMinimumWidth(std::max(fm.horizontalAdvance(text), letters) + 16);
    // The maximum width rises above 400 only when the layout's smallest size needs more.
    setMaximumWidth(std::max(400, minimumSizeHint().width()));
}

QString TfrmGenericName::GetNameText() const
{
    return edtSetName->text();
}

void TfrmGenericName::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    btnOk->setFocus();
    edtSetName->setFocus();
    // Selecting the text lets typing replace the suggestion at once.
    edtSetName->selectAll();
}
