/*
 * Builds the user-choice dialog: four numbered radio buttons in one exclusive group, each beside
 * an edit holding that user's name from the machine registry. Each show the program asks for runs
 * formShow, which enables only the users whose diary can be reached and preselects the current
 * user. accept writes all four names back to the machine registry and the window position to the
 * user's registry before closing; reject saves only the position. SelectedUser and SelectedName
 * report the choice afterwards.
 */
#include "DbSelect.h"

#include "BtnPanel.h"
#include "ControlGuard.h"
#include "Database.h"
#include "DefReg.h"
#include "RegistryKeys.h"
#include "VitrakApp.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
constexpr int HelpTopic = 69;
}

TfrmDbSelect::TfrmDbSelect(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDbSelect"));
    setWindowTitle(QStringLiteral("Välj användare"));
    auto* area = new QWidget(this);
    auto* group = new QButtonGroup(this);
    // The names key is opened without being created; if it is missing or the open throws, every
    // edit keeps its default "Användare n".
    TDefRegistry machine(TRegistryRoot::HKEY_LOCAL_MACHINE);
    bool namesOpen = false;
    try {
        namesOpen = machine.OpenKey(RegKeys::DbSelectNamesKey, false);
    } catch (const Exception&) {
        namesOpen = false;
    }
    // Rows are placed by hand 24 pixels apart, and each button's id in the group is its user
    // number, 1 to 4.
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        rgbDb[i] = new QRadioButton(QStringLiteral("Användare &") + n, area);
        rgbDb[i]->setObjectName(QStringLiteral("rgbDb") + n);
        rgbDb[i]->setGeometry(8, 12 + 24 * i, 100, 17);
        group->addButton(rgbDb[i], i + 1);
        edtDbName[i] = new QLineEdit(area);
        edtDbName[i]->setObjectName(QStringLiteral("edtDbName") + n);
        edtDbName[i]->setGeometry(110, 10 + 24 * i, 185, 21);
        QString name = QStringLiteral("Användare ") + n;
        if (namesOpen) {
            try {
                name = machine.ReadStringDef(n, name);
            } catch (const Exception&) {
                // A name that cannot be read is the default one.
            }
        }
        edtDbName[i]->setText(name);
        // Typing a name chooses its user.
        connect(edtDbName[i], &QLineEdit::textEdited, this, [this, i] { rgbDb[i]->setChecked(true); });
    }
    // The first user starts checked, so the exclusive group begins with a choice.
    rgbDb[0]->setChecked(true);
    // Wide enough for the captions in full beside the name edits.
    area->setFixedSize(303, 111);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(area);
    auto* buttons = new TBtnPanel(this);
    buttons->setObjectName(QStringLiteral("btnpnlDbSelect"));
    buttons->setFixedHeight(41);
    btnOk = buttons->AddButton(QStringLiteral("&OK"), QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = buttons->AddButton(QStringLiteral("&Avbryt"), QStringLiteral("btnCancel"));
    btnHelp = buttons->AddButton(QStringLiteral("&Hjälp"), QStringLiteral("btnHelp"));
    connect(btnOk, &QPushButton::clicked, this, &TfrmDbSelect::accept);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmDbSelect::reject);
    connect(btnHelp, &QPushButton::clicked, this,
            [] { RunGuarded([] { GetVitrakApp()->Help().ShowTopic(HelpTopic); }); });
    layout->addWidget(buttons);
    // The fixed height is the 111-pixel area plus the 41-pixel button panel.
    setFixedSize(303, 152);
    try {
        TDefRegistry user(TRegistryRoot::HKEY_CURRENT_USER);
        user.OpenKey(RegKeys::DbSelectWindowKey, true);
        // Only the position is restored, since the size is fixed.
        user.ReadPosition(this);
    } catch (const Exception&) {
        // Where the system puts it.
    }
}

int TfrmDbSelect::SelectedUser() const
{
    // Searching from the fourth down returns the highest number should more than one be checked.
    for (int i = 3; i >= 0; --i)
        if (rgbDb[i]->isChecked())
            return i + 1;
    return 0;
}

QString TfrmDbSelect::SelectedName() const
{
    const int user = SelectedUser();
    // Empty when no user is checked.
    return user > 0 ? edtDbName[user - 1]->text() : QString();
}

void TfrmDbSelect::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore after minimising; only
    // shows the program asks for refresh the rows.
    if (!event->spontaneous())
        RunGuarded([this] { formShow(); });
}

void TfrmDbSelect::formShow()
{
    TVitrakApp* app = GetVitrakApp();
    bool any = false;
    // A user is available when a location is set and it either names a server or that user's diary
    // file exists; with an empty location every row and OK are disabled.
    for (int i = 0; i < 4; ++i) {
        // A server's diaries are the server's to find: it answers when one is chosen.
        const bool present = !app->UserLocation().isEmpty() &&
                             (IsServerName(app->UserLocation()) || QFileInfo::exists(app->UserPathFor(i + 1)));
        edtDbName[i]->setEnabled(present);
        rgbDb[i]->setEnabled(present);
        any = any || present;
    }
    btnOk->setEnabled(any);
    const int current = app->UserNumber();
    // The current user is selected only when it is 1 to 4 and its row is enabled; otherwise the
    // earlier check stays, and accept refuses it if its row is disabled.
    if (current >= 1 && current <= 4 && edtDbName[current - 1]->isEnabled()) {
        rgbDb[current - 1]->setChecked(true);
        rgbDb[current - 1]->setFocus();
    }
}

void TfrmDbSelect::writePosition()
{
    try {
        TDefRegistry user(TRegistryRoot::HKEY_CURRENT_USER);
        user.OpenKey(RegKeys::DbSelectWindowKey, true);
        user.WritePosition(this);
    } catch (const Exception&) {
        // The position is a convenience.
    }
}

void TfrmDbSelect::accept()
{
    // A checked user whose diary has gone cannot be opened.
    const int user = SelectedUser();
    // Without an enabled OK, a checked user and an enabled row for that user, nothing happens and
    // the dialog stays open.
    if (!btnOk->isEnabled() || user == 0 || !rgbDb[user - 1]->isEnabled())
        return;
    RunGuarded([this] {
        TDefRegistry machine(TRegistryRoot::HKEY_LOCAL_MACHINE);
        // The machine key is created here if missing, and all four names are written, unchanged
        // ones included.
        machine.OpenKey(RegKeys::DbSelectNamesKey, true);
        for (int i = 0; i < 4; ++i)
            machine.WriteString(QString::number(i + 1), edtDbName[i]->text());
    });
    // The position is saved on both ways out, here and in reject.
    writePosition();
    QDialog::accept();
}

void TfrmDbSelect::reject()
{
    writePosition();
    QDialog::reject();
}

void TfrmDbSelect::keyReleaseEvent(QKeyEvent* event)
{
    // Only a bare F1 opens the help; with Shift, Ctrl or Alt held the key goes on to QDialog.
    if (event->key() == Qt::Key_F1 &&
        (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0) {
        RunGuarded([] { GetVitrakApp()->Help().ShowTopic(HelpTopic); });
        return;
    }
    QDialog::keyReleaseEvent(event);
}
