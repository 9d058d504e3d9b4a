// The open diary into one file the person keeps elsewhere, and back.
#include "CDialog.h"
#include "ControlGuard.h"
#include "EntryPage.h"
#include "Main.h"
#include "OrvelUtilString.h"
#include "SessionEntry.h"
#include "VitrakApp.h"
#include "VitrakForms.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>
#include <QFileInfo>
#include <QPointer>
#include <QProgressDialog>
#include <QShortcut>
#include <QStandardPaths>

namespace {
const QString WeeklyBackupText = QStringLiteral("Gör veckans säkerhetskopia av dagboken...");

const QString FileFilter = QStringLiteral("Kvistra säkerhetskopior (*%1)").arg(BackupSuffix);

// The progress of one backup or restore; the work runs on the window's thread, so the bar is
// painted as each step is told.
class TBackupProgressWindow
{
public:
    TBackupProgressWindow(QWidget* parent, const QString& text) : m_dialog(NewBackupProgress(parent, text))
    {
        m_dialog->show();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

    TBackupProgress Step()
    {
        return [this](int percent) {
            m_dialog->setValue(percent);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
    }

private:
    std::unique_ptr<QProgressDialog> m_dialog;
};

void prepareDialog(QFileDialog& dialog, const QString& name, const QString& title, bool save)
{
    // F1 in the dialog opens the help on what the dialog is for.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), &dialog);
    const int topic = save ? THelp::BackupTopic : THelp::RestoreTopic;
    QObject::connect(help, &QShortcut::activated, &dialog, [topic] { GetVitrakApp()->Help().ShowTopic(topic); });
    dialog.setObjectName(name);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // A file that is there is asked about through the program's own message.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setWindowTitle(title);
    dialog.setDefaultSuffix(BackupSuffix.mid(1));
    dialog.setNameFilters({FileFilter, QStringLiteral("Alla filer (*)")});
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Visa filtyper:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Filnamn:"));
    dialog.setLabelText(QFileDialog::LookIn, save ? QStringLiteral("Spara i:") : QStringLiteral("Leta i:"));
    dialog.setLabelText(QFileDialog::Accept, save ? QStringLiteral("&Spara") : QStringLiteral("Å&terställ"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("&Avbryt"));
    // Backups are told apart by their dates: the columns take the width of what they show, so
    // the date and time of every file are whole.
    if (auto* files = dialog.findChild<QTreeView*>())
        files->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

// The documents folder, or the home folder where there is none.
QString startFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// The file the person chose, or empty when the dialog was left.
QString chosenFile(QFileDialog& dialog)
{
    if (RunModal(dialog) != QDialog::Accepted)
        return QString();
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

} // namespace

std::unique_ptr<QProgressDialog> NewBackupProgress(QWidget* parent, const QString& text)
{
    auto dialog = std::make_unique<QProgressDialog>(parent);
    dialog->setObjectName(QStringLiteral("dlgBackupProgress"));
    dialog->setWindowTitle(QStringLiteral("Kvistra"));
    dialog->setLabelText(text);
    dialog->setCancelButton(nullptr);
    dialog->setRange(0, 100);
    dialog->setMinimumDuration(0);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setMinimumWidth(360);
    dialog->setValue(0);
    return dialog;
}

void TfrmMain::BackupClick()
{
    TVitrakApp* app = GetVitrakApp();
    if (!app->DiaryOpen())
        return;
    QFileDialog dialog(this);
    prepareDialog(dialog, QStringLiteral("dlgBackupFile"), QStringLiteral("Välj fil dit dagboken skall säkerhetskopieras"),
                  true);
    dialog.setDirectory(startFolder());
    dialog.selectFile(QStringLiteral("%1 %2%3")
                          .arg(app->UserName(), QDate::currentDate().toString(Qt::ISODate), BackupSuffix));
    const QString file = chosenFile(dialog);
    if (file.isEmpty())
        return;
    if (QFileInfo::exists(file) &&
        ShowMsg(QStringLiteral("Filen %1 finns redan. Vill du ersätta den?").arg(QDir::toNativeSeparators(file)), mkQuestion,
                mbYesNo) != mrYes)
        return;
    try {
        TBackupProgressWindow progress(this, QStringLiteral("Säkerhetskopierar dagboken..."));
        app->BackupDiary(file, progress.Step());
    } catch (const EBackup& e) {
        ShowMsg(e.Message(), mkError, mbOk);
        return;
    }
    ShowMsg(QStringLiteral("Dagboken är säkerhetskopierad till %1.").arg(QDir::toNativeSeparators(file)), mkInfo, mbOk);
}

void TfrmMain::RestoreClick()
{
    TVitrakApp* app = GetVitrakApp();
    if (!app->DiaryOpen())
        return;
    QFileDialog dialog(this);
    prepareDialog(dialog, QStringLiteral("dlgRestoreFile"), QStringLiteral("Välj säkerhetskopian som dagboken skall återställas från"),
                  false);
    dialog.setDirectory(startFolder());
    const QString file = chosenFile(dialog);
    if (file.isEmpty())
        return;
    // Short enough for the message's five lines with a path of some length.
    if (ShowMsg(QStringLiteral("Vill du ersätta dagboken med säkerhetskopian %1? Det som registrerats sedan kopian "
                               "gjordes försvinner. En automatisk kopia sparas först.")
                    .arg(QDir::toNativeSeparators(file)),
                mkQuestion, mbYesNo) != mrYes)
        return;
    qint64 sessions = 0;
    try {
        TBackupProgressWindow progress(this, QStringLiteral("Återställer dagboken..."));
        sessions = app->RestoreDiary(file, progress.Step());
    } catch (const EBackup& e) {
        diaryReplaced();
        ShowMsg(e.Message(), mkError, mbOk);
        return;
    }
    diaryReplaced();
    ShowMsg(QStringLiteral("Dagboken är återställd från %1. ").arg(QDir::toNativeSeparators(file)) +
                TOrvelUtilString::CountText(int(sessions), QStringLiteral("aktivitet#\\er# är registrerad#\\e#.")),
            mkInfo, mbOk);
}

void TfrmMain::diaryReplaced()
{
    TVitrakApp* app = GetVitrakApp();
    if (!app->DiaryOpen())
        return;
    closeDiaryWindows();
    RunGuarded([this] {
        m_entry->RefillKinds();
        m_entry->RefillPrograms();
    });
    RunGuarded([this] { diaryOpenedPlaces(); });
    RunGuarded([this] { diaryOpenedLists(); });
    UpdateCommandStates();
}

void TfrmMain::WeeklyBackup()
{
    // The window is in use while the backup runs; it only says so in the status bar and speaks
    // up if the backup fails.
    QPointer<TfrmMain> self(this);
    const bool started = GetVitrakApp()->StartWeeklyBackup([self] {
        QMetaObject::invokeMethod(
            qApp,
            [self] {
                if (self)
                    self->weeklyBackupDone();
            },
            Qt::QueuedConnection);
    });
    // The diary's count, when it comes, takes the place of this text as of an empty one.
    if (started && StatusText() == m_openedStatus) {
        SetStatusText(WeeklyBackupText);
        m_openedStatus = WeeklyBackupText;
    }
}

void TfrmMain::weeklyBackupDone()
{
    TVitrakApp* app = GetVitrakApp();
    // A restore or a closed diary may have waited for it already.
    if (!app || !app->WeeklyBackupRunning())
        return;
    const QString error = app->FinishWeeklyBackup();
    if (StatusText() == WeeklyBackupText) {
        SetStatusText(QString());
        m_openedStatus = StatusText();
        diaryChecked();
    }
    if (!error.isEmpty())
        ShowMsg(QStringLiteral("Veckans automatiska säkerhetskopia kunde inte göras. ") + error, mkWarning, mbOk);
}
