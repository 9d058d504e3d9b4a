#include "WidgetInteraction.h"
#include "PasswordDialog.h"
#include "CDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QDir>
#include <QLineEdit>

TFolderBrowser::TFolderBrowser(const QString& title, const QString& requiredFile, QWidget* parent)
    : QFileDialog(parent, title), m_requiredFile(requiredFile)
{
    setObjectName(QStringLiteral("dlgBrowseFolder"));
    setOption(QFileDialog::DontUseNativeDialog, true);
    setFileMode(QFileDialog::Directory);
    setOption(QFileDialog::ShowDirsOnly, false);

    auto* instruction = new QLabel(QStringLiteral("Testning"), this);
    instruction->setObjectName(QStringLiteral("lblInstruction"));
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(instruction, grid->rowCount(), 0, 1, grid->columnCount());
    else if (layout())
        layout()->addWidget(instruction);

    if (auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))) {
        for (QAbstractButton* b : buttons->buttons())
            if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole)
                m_accept = b;
    }
    if (m_accept)
        m_accept->installEventFilter(this);
    // The dialog sets its own OK state on each of these; ours is applied after it.
    connect(this, &QFileDialog::currentChanged, this, &TFolderBrowser::queueUpdate);
    connect(this, &QFileDialog::directoryEntered, this, &TFolderBrowser::queueUpdate);
    if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        connect(edit, &QLineEdit::textChanged, this, &TFolderBrowser::queueUpdate);
    updateAcceptance();
}

QString TFolderBrowser::ChosenFolder() const
{
    // A typed name decides: the dialog lists it after whatever the view still has selected, and
    // that earlier selection is not what the person chose.
    if (const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        const QString typed = edit->text().trimmed();
        if (!typed.isEmpty())
            return QDir::cleanPath(directory().absoluteFilePath(typed));
    }
    const QStringList chosen = selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

bool TFolderBrowser::ChosenFolderHoldsFile() const
{
    const QString folder = ChosenFolder();
    return !folder.isEmpty() && QFileInfo(folder + QLatin1Char('/') + m_requiredFile).isFile();
}

void TFolderBrowser::queueUpdate()
{
    QMetaObject::invokeMethod(this, &TFolderBrowser::updateAcceptance, Qt::QueuedConnection);
}

void TFolderBrowser::updateAcceptance()
{
    if (m_accept)
        m_accept->setEnabled(ChosenFolderHoldsFile());
}

bool TFolderBrowser::eventFilter(QObject* watched, QEvent* event)
{
    // Whenever the dialog sets OK by its own rule, ours has the last word: it refuses a folder
    // without the diary, and it also disables OK for a typed folder name it has not yet found in
    // its listing, which must not leave OK off for a folder that holds the diary.
    if (watched == m_accept && event->type() == QEvent::EnabledChange &&
        m_accept->isEnabled() != ChosenFolderHoldsFile()) {
        if (m_accept->isEnabled())
            m_accept->setEnabled(false);
        else
            queueUpdate();
    }
    return QFileDialog::eventFilter(watched, event);
}

void TFolderBrowser::accept()
{
    if (!ChosenFolderHoldsFile())
        return; // Enter typed in the name field reaches here even while OK is disabled
    QFileDialog::accept();
}

quint16 TWidgetInteraction::ShowMessage(const QString& text, int kind, int buttons, const QString& code)
{
    return ShowMsg(text, kind, buttons, code);
}

QString TWidgetInteraction::BrowseForFolder(const QString& title, const QString& fileName)
{
    TFolderBrowser browser(title, fileName, QApplication::activeWindow());
    if (RunModal(browser) != QDialog::Accepted)
        return QString();
    return browser.ChosenFolder();
}

bool TWidgetInteraction::AskPassword(const TPasswordRequest& request, QString& password, bool& remember)
{
    TfrmPassword dialog(QApplication::activeWindow());
    dialog.SetRequest(request.UserName, request.Diary, request.Again, request.CanRemember);
    const bool given = RunModal(dialog) == QDialog::Accepted;
    password = given ? dialog.Password() : QString();
    remember = given && dialog.Remember();
    return given;
}

void TWidgetInteraction::ShowStatus(const QString& text)
{
    if (m_status)
        m_status(text);
}
