/*
 * Removes an installation through a dialog, starting once the dialog has been shown. showEvent
 * posts a user event a single time, and event turns it into uninstall, which asks for
 * confirmation, runs removeListed and then lists what was kept. removeListed follows only the
 * manifest named in the uninstall entry. It removes every other listed entry, then the manifest,
 * then the listed folders that hold it. The uninstall entry is dropped only after all three
 * succeed, so any failure leaves it in place for another run.
 */
#include "Uninstall.h"
#include "CDialog.h"
#include "DefReg.h"
#include "InstallManifest.h"
#include "Installer.h"
#include "RegistryKeys.h"
#include "RegistryStore.h"
#include "Users.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// canonicalFilePath is empty for a path that does not exist, so that case falls back to the
// cleaned path as given.
QString realFolder(const QString& path)
{
    const QString real = QFileInfo(path).canonicalFilePath();
    return real.isEmpty() ? QDir::cleanPath(path) : real;
}

// The stored Location wins; without the key or the value, the default database folder is used.
QString diaryFolder()
{
    TDefRegistry machine(TRegistryRoot::HKEY_LOCAL_MACHINE);
    if (machine.OpenKey(RegKeys::DatabaseKey, false) && machine.ValueExists(RegKeys::Location))
        return machine.ReadString(RegKeys::Location);
    return RegKeys::DefaultDatabaseFolder();
}
} // namespace

TfrmUninstall::TfrmUninstall(const QString& manifest, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_manifest(manifest)
{
    setObjectName(QStringLiteral("frmUninstall"));
    setWindowTitle(QStringLiteral("Avinstallation"));
    setFixedSize(443, 340);

    lblUninstall = new QLabel(QStringLiteral("Avinstallerar Kvistra - Interbase"), this);
    lblUninstall->setObjectName(QStringLiteral("lblUninstall"));
    lblUninstall->setAlignment(Qt::AlignCenter);
    QFont heading(QStringLiteral("Arial"));
    heading.setPixelSize(20);
    heading.setBold(true);
    lblUninstall->setFont(heading);

    moUninstall = new QPlainTextEdit(this);
    moUninstall->setObjectName(QStringLiteral("moUninstall"));
    moUninstall->setReadOnly(true);
    moUninstall->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    moUninstall->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    moUninstall->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QPalette pal = moUninstall->palette();
    pal.setColor(QPalette::Base, palette().color(QPalette::Window));
    moUninstall->setPalette(pal);

    pnlMain = new QFrame(this);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    btnClose = new QPushButton(QStringLiteral("Stäng"), pnlMain);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    auto* panelLayout = new QHBoxLayout(pnlMain);
    panelLayout->addStretch();
    panelLayout->addWidget(btnClose);
    panelLayout->addStretch();
    pnlMain->hide();
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    pgsbrMain = new QProgressBar(this);
    pgsbrMain->setObjectName(QStringLiteral("pgsbrMain"));
    pgsbrMain->setRange(0, 100);
    pgsbrMain->setValue(0);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(lblUninstall);
    layout->addWidget(moUninstall, 1);
    layout->addWidget(pnlMain);
    layout->addWidget(pgsbrMain);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmUninstall::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Posting the event lets the dialog finish showing before the blocking removal starts, and
    // m_started keeps a second show from starting it again.
    if (!m_started) {
        m_started = true;
        QCoreApplication::postEvent(this, new QEvent(QEvent::Type(QEvent::User + WM_UNINSTALL)));
    }
}

bool TfrmUninstall::event(QEvent* event)
{
    if (event->type() == QEvent::Type(QEvent::User + WM_UNINSTALL)) {
        uninstall();
        return true;
    }
    return QDialog::event(event);
}

void TfrmUninstall::addLine(const QString& line)
{
    moUninstall->appendPlainText(line);
}

// Returns an empty string when everything was removed and otherwise the message to show. The
// returns that come before the first RemoveInstalled call leave every file in place.
QString TfrmUninstall::removeListed()
{
    const TUninstallEntry entry = ReadUninstallEntry();
    if (!entry.Exists)
        return QStringLiteral("Kvistra finns inte i listan över installerade program, så det finns ingen förteckning "
                              "över vad som ska tas bort. Ingenting togs bort.");
    // Only the list the installation recorded is followed; any other file is not known to list
    // what the installation wrote.
    if (!m_manifest.isEmpty() && QDir::cleanPath(QDir::current().absoluteFilePath(m_manifest)) != entry.Manifest)
        return QStringLiteral("%1 är inte den förteckning som installationen skrev (%2). Ingenting togs bort.")
            .arg(m_manifest, entry.Manifest);

    // These bounds are passed to every RemoveInstalled call. They hold the prefix, the menu and
    // icon folders as real paths, and the diary and settings folders plus the two settings files
    // as protected.
    TRemovalBounds bounds;
    bounds.prefix = entry.Prefix;
    for (const QString& folder : {TInstallLayout::MenuFolder(), TInstallLayout::IconFolder()})
        bounds.desktopFolders << realFolder(folder);
    bounds.protectedFolders << diaryFolder() << RegKeys::DefaultDatabaseFolder()
                            << QFileInfo(RegistryStore::MachineFile()).path()
                            << QFileInfo(RegistryStore::UserFile()).path();
    bounds.protectedFiles << RegistryStore::UserFile() << RegistryStore::MachineFile();

    const TManifestEntry listEntry{TManifestEntry::File, entry.Manifest};
    // The manifest's own path is checked against the same bounds before it is read.
    const QString listRefusal = RefusalReason(listEntry, bounds);
    if (!listRefusal.isEmpty())
        return QStringLiteral("Förteckningen %1 kan inte användas: %2. Ingenting togs bort.").arg(entry.Manifest, listRefusal);
    TInstallManifest manifest;
    try {
        manifest = ReadManifest(entry.Manifest);
    } catch (const Exception& e) {
        return e.Message() + QStringLiteral(". Ingenting togs bort.");
    }
    // The list itself goes last, once everything else it names is gone, and with it the folders
    // that hold it.
    manifest.entries.removeAll(listEntry);
    TInstallManifest folders;
    // A listed folder is held back from the first pass when IsInside reports the manifest under
    // it.
    for (const TManifestEntry& e : manifest.entries)
        if (e.kind == TManifestEntry::Folder && IsInside(entry.Manifest, e.path))
            folders.entries << e;
    for (const TManifestEntry& e : folders.entries)
        manifest.entries.removeAll(e);

    // processEvents in the callback keeps the log and the progress bar painting during removal.
    const TRemovalResult result = RemoveInstalled(manifest, bounds, [this](const QString& line, int percent) {
        addLine(line);
        pgsbrMain->setValue(percent);
        QCoreApplication::processEvents();
    });
    // If any entry was refused, the manifest, its folders and the uninstall entry all stay, so a
    // later run reads the same list again.
    if (!result.Complete()) {
        addLine(QString());
        addLine(QStringLiteral("Följande togs inte bort:"));
        for (const QString& line : result.refused)
            addLine(line);
        return QStringLiteral("Avinstallationen blev inte klar: %1 av posterna i förteckningen togs inte bort (se "
                              "listan i fönstret). Kvistra står kvar i listan över installerade program, så att du "
                              "kan försöka igen.")
            .arg(result.refused.size());
    }
    // The manifest is removed on its own, with no progress callback.
    const TRemovalResult list = RemoveInstalled({{listEntry}, {}}, bounds);
    if (!list.Complete())
        return QStringLiteral("Förteckningen %1 kunde inte tas bort. Kvistra står kvar i listan över installerade "
                              "program, så att du kan försöka igen.")
            .arg(entry.Manifest);
    const TRemovalResult held = RemoveInstalled(folders, bounds, [this](const QString& line, int) { addLine(line); });
    if (!held.Complete())
        return QStringLiteral("Mappen med förteckningen kunde inte tas bort. Kvistra står kvar i listan över "
                              "installerade program, så att du kan försöka igen.");
    // This is reached only when the entries, the manifest and its folders are all gone.
    RemoveUninstallEntry();
    return {};
}

void TfrmUninstall::uninstall()
{
    // Any answer but Yes closes the dialog through reject and removes nothing.
    if (ShowMsg(QStringLiteral("Kvistras databas kommer att avinstalleras. Vill du fortsätta?"), mkQuestion, mbYesNo) !=
        mrYes) {
        reject();
        return;
    }
    QString error;
    try {
        // An Exception from removeListed becomes the error message, so the summary and showKept
        // still run.
        error = removeListed();
    } catch (const Exception& e) {
        error = e.Message();
    }
    m_complete = error.isEmpty();
    if (m_complete)
        ShowMsg(QStringLiteral("Avinstallationen klar!"), mkInfo, mbOk);
    else
        ShowMsg(error, mkError, mbOk);
    showKept();
    if (OnFinished)
        OnFinished();
}

// Swaps the heading and the bar for the Close panel and lists what stays. That covers the diary
// files of users 1 to 4 found in the diary folder, the settings files that exist, and the Firebird
// packages, which are named whether or not they are installed.
void TfrmUninstall::showKept()
{
    pnlMain->show();
    lblUninstall->hide();
    pgsbrMain->hide();
    addLine(QString());
    addLine(QStringLiteral("Följande filer togs inte bort:"));
    const QString folder = diaryFolder();
    QStringList diaries;
    for (int user = 1; user <= 4; ++user)
        if (QFileInfo::exists(folder + TUsers::FileNameFor(user)))
            diaries << TUsers::FileNameFor(user);
    if (!diaries.isEmpty())
        addLine(QStringLiteral("dagböckerna %1 i %2,").arg(diaries.join(QStringLiteral(", ")), folder));
    QStringList settings;
    for (const QString& file : {RegistryStore::UserFile(), RegistryStore::MachineFile()})
        if (QFileInfo::exists(file))
            settings << file;
    if (!settings.isEmpty())
        addLine(QStringLiteral("inställningarna %1,").arg(settings.join(QStringLiteral(" och "))));
    addLine(QStringLiteral("Firebird-paketen libfbclient2, firebird3.0-server-core och libqt6sql6-ibase"));
    // What was kept is what the person reads last.
    moUninstall->moveCursor(QTextCursor::End);
    moUninstall->ensureCursorVisible();
    btnClose->setFocus();
}
