/*
 * Builds the dialog that asks for a new goal's name and type. It offers a name field, one radio
 * button per TypeNames entry with the first one checked, and a button panel where OK accepts and
 * Cancel rejects. The caller keeps a single dialog and reads Name and TypeIndex after it is
 * accepted. Each showing clears the name and gives the field focus, so every use starts empty.
 */
#include "NewObjective.h"

#include "BtnPanel.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

const QStringList TfrmNewObjective::TypeNames = {QStringLiteral("Vecka"), QStringLiteral("Månad"),
                                                 QStringLiteral("Vikt")};

TfrmNewObjective::TfrmNewObjective(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmNewObjective"));
    setWindowTitle(QStringLiteral("Ny målsättning"));
    auto* layout = new QVBoxLayout(this);
    lblName = new QLabel(QStringLiteral("&Namn"), this);
    edtName = new QLineEdit(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    // Names longer than 60 characters cannot be typed or pasted in.
    edtName->setMaxLength(60);
    lblName->setBuddy(edtName);
    layout->addWidget(lblName);
    layout->addWidget(edtName);

    auto* box = new QGroupBox(QStringLiteral("Målsättningstyp"), this);
    box->setObjectName(QStringLiteral("rgObjectiveType"));
    auto* boxLayout = new QVBoxLayout(box);
    rgObjectiveType = new QButtonGroup(this);
    // Each button's id is its TypeNames position, so the checked id is the goal type index that
    // TypeIndex returns; rbType has room for the three names.
    for (int i = 0; i < TypeNames.size(); ++i) {
        rbType[i] = new QRadioButton(TypeNames[i], box);
        rbType[i]->setObjectName(QStringLiteral("rbType%1").arg(i));
        rgObjectiveType->addButton(rbType[i], i);
        boxLayout->addWidget(rbType[i]);
    }
    rbType[0]->setChecked(true);
    layout->addWidget(box);

    btnpnlNewObjective = new TBtnPanel(this);
    btnpnlNewObjective->setObjectName(QStringLiteral("btnpnlNewObjective"));
    btnOk = btnpnlNewObjective->AddButton(QStringLiteral("&OK"), QStringLiteral("btnOk"));
    btnCancel = btnpnlNewObjective->AddButton(QStringLiteral("&Avbryt"), QStringLiteral("btnCancel"));
    btnHelp = btnpnlNewObjective->AddButton(QStringLiteral("&Hjälp"), QStringLiteral("btnHelp"));
    btnOk->setDefault(true);
    btnHelp->setEnabled(false);
    btnpnlNewObjective->setMinimumHeight(40);
    layout->addWidget(btnpnlNewObjective);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(280, 230);
}

QString TfrmNewObjective::Name() const
{
    return edtName->text();
}

int TfrmNewObjective::TypeIndex() const
{
    // checkedId is -1 when no button is checked; max turns that into 0, the first type.
    return std::max(rgObjectiveType->checkedId(), 0);
}

void TfrmNewObjective::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The field is cleared after the base handling on each showing, so the kept dialog never
    // offers the previous name.
    edtName->clear();
    edtName->setFocus(Qt::OtherFocusReason);
}
