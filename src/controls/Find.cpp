/*
 * Builds the find dialog and keeps its history of searched texts in the settings, under the key
 * set by SetRegistryKey. Showing the dialog reloads that history but keeps the text already in the
 * edit. A search puts a new text at the top of the list. Closing the dialog either way writes the
 * list back, and the getters read the choices after it closes.
 */
#include "Find.h"
#include "BtnPanel.h"
#include "ControlGuard.h"
#include "DefReg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfrmFind::TfrmFind(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFind"));
    setWindowTitle(QStringLiteral("Sök efter text"));
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(8, 8, 8, 0);
    auto* label = new QLabel(QStringLiteral("Sök &text"), this);
    cmbbxSearch = new QComboBox(this);
    cmbbxSearch->setObjectName(QStringLiteral("cmbbxSearch"));
    cmbbxSearch->setEditable(true);
    // With NoInsert, Enter does not add the typed text to the list; searchClick adds it instead,
    // at the top.
    cmbbxSearch->setInsertPolicy(QComboBox::NoInsert);
    cmbbxSearch->setMinimumWidth(260);
    // The buddy makes the label's Alt+T mnemonic move the focus to the combo box.
    label->setBuddy(cmbbxSearch);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(cmbbxSearch, 1);
    layout->addLayout(row, 0, 0, 1, 2);
    chkbxMatchCase = new QCheckBox(QStringLiteral("&Matcha kasus"), this);
    chkbxMatchCase->setObjectName(QStringLiteral("chkbxMatchCase"));
    layout->addWidget(chkbxMatchCase, 1, 0, 1, 2);

    auto* origin = new QGroupBox(QStringLiteral("Startpunkt"), this);
    origin->setObjectName(QStringLiteral("rdgrpOrigin"));
    auto* originLayout = new QVBoxLayout(origin);
    rdbtnFromCursor = new QRadioButton(QStringLiteral("&Från markör"), origin);
    rdbtnFromCursor->setObjectName(QStringLiteral("rdbtnFromCursor"));
    rdbtnEntireScope = new QRadioButton(QStringLiteral("&Hela tabellfältet"), origin);
    rdbtnEntireScope->setObjectName(QStringLiteral("rdbtnEntireScope"));
    originLayout->addWidget(rdbtnFromCursor);
    originLayout->addWidget(rdbtnEntireScope);
    auto* direction = new QGroupBox(QStringLiteral("Riktning"), this);
    direction->setObjectName(QStringLiteral("rdgrpDirection"));
    auto* directionLayout = new QVBoxLayout(direction);
    rdbtnForward = new QRadioButton(QStringLiteral("F&ramåt"), direction);
    rdbtnForward->setObjectName(QStringLiteral("rdbtnForward"));
    rdbtnBackward = new QRadioButton(QStringLiteral("&Bakåt"), direction);
    rdbtnBackward->setObjectName(QStringLiteral("rdbtnBackward"));
    directionLayout->addWidget(rdbtnForward);
    directionLayout->addWidget(rdbtnBackward);
    layout->addWidget(origin, 2, 0);
    layout->addWidget(direction, 2, 1);
    rdbtnEntireScope->setChecked(true);
    rdbtnForward->setChecked(true);

    auto* buttons = new TBtnPanel(this);
    buttons->setObjectName(QStringLiteral("btnpnlFind"));
    btnSearch = buttons->AddButton(QStringLiteral("&Sök"), QStringLiteral("btnSearch"));
    // As the default button, Enter anywhere in the dialog starts the search.
    btnSearch->setDefault(true);
    btnCancel = buttons->AddButton(QStringLiteral("&Avbryt"), QStringLiteral("btnCancel"));
    connect(btnSearch, &QPushButton::clicked, this, [this] { searchClick(); });
    // reject ends in done(), so a cancelled dialog still saves the history.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons, 3, 0, 1, 2);
    // A fixed size constraint holds the dialog at its layout's size hint, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString TfrmFind::GetSearchText() const
{
    return cmbbxSearch->currentText();
}

bool TfrmFind::GetFromCursor() const
{
    return rdbtnFromCursor->isChecked();
}

bool TfrmFind::GetBackwards() const
{
    return rdbtnBackward->isChecked();
}

bool TfrmFind::GetMatchCase() const
{
    return chkbxMatchCase->isChecked();
}

void TfrmFind::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // With no key, the combo box keeps whatever items it already holds.
    if (!m_registryKey.isEmpty()) {
        // The one dialog serves several windows, each with a history of its own.
        const QString text = cmbbxSearch->currentText();
        cmbbxSearch->clear();
        RunGuarded([this] {
            TDefRegistry reg(TRegistryRoot::HKEY_CURRENT_USER);
            reg.OpenKey(m_registryKey, true);
            reg.ReadComboStrings(cmbbxSearch);
        });
        // The current item is cleared and the saved text put back, so the reload does not replace
        // what was typed with the first history entry.
        cmbbxSearch->setCurrentIndex(-1);
        cmbbxSearch->setEditText(text);
    }
    cmbbxSearch->setFocus();
}

void TfrmFind::searchClick()
{
    const QString text = cmbbxSearch->currentText();
    // Only a text missing from the list, compared exactly and with case, is added; an entry
    // already there keeps its place.
    if (cmbbxSearch->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
        cmbbxSearch->insertItem(0, text);
        cmbbxSearch->setCurrentIndex(0);
    }
    accept();
}

void TfrmFind::done(int result)
{
    if (!m_registryKey.isEmpty()) {
        // WriteComboStrings numbers the non-blank items from 0 in list order, so the latest
        // search, inserted at index 0, is stored first.
        RunGuarded([this] {
            TDefRegistry reg(TRegistryRoot::HKEY_CURRENT_USER);
            reg.OpenKey(m_registryKey, true);
            reg.WriteComboStrings(cmbbxSearch);
        });
    }
    QDialog::done(result);
}
