/*
 * Shows the installer dialog and runs the installation when OK is clicked. btnOKClick first checks
 * the database engine through the probe and resolves the prefix. It then points m_recorder at a
 * recorder that lives only for that call and runs four steps in fixed order, each logging a line
 * and advancing the progress bar. A failed step that the person does not ignore stops the rest.
 * Cancel, Escape and the close button all go through btnCancelClick, which does nothing while the
 * installation runs.
 */
#include "Install.h"
#include "BtnPanel.h"
#include "CDialog.h"
#include "DefReg.h"
#include "FirstTimeSetup.h"
#include "Installer.h"
#include "RegistryKeys.h"
#include "Startup.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// The packages that give the program its database engine and Qt's driver for it.
const QString enginePackages = QStringLiteral("libfbclient2 firebird3.0-server-core libqt6sql6-ibase");

// makeDiaries writes the diary version last, so its presence under the base key counts as a
// finished installation; OpenKey is asked not to create the key.
bool diaryInstalled()
{
    TDefRegistry machine(TRegistryRoot::HKEY_LOCAL_MACHINE);
    return machine.OpenKey(RegKeys::Base, false) && machine.ValueExists(RegKeys::DiaryVersion);
}
} // namespace

// A null probe is replaced by a TFirebirdProbe, so m_probe is never null after construction.
TfrmInstall::TfrmInstall(const TInstallOptions& options, std::shared_ptr<IServerProbe> probe, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_options(options), m_probe(probe ? probe : std::make_shared<TFirebirdProbe>())
{
    setObjectName(QStringLiteral("frmInstall"));
    setWindowTitle(QStringLiteral("Installation"));
    setFixedSize(424, 424);

    lblInstall = new QLabel(QStringLiteral("Kvistra installation"), this);
    lblInstall->setObjectName(QStringLiteral("lblInstall"));
    lblInstall->setAlignment(Qt::AlignCenter);
    QFont heading(QStringLiteral("Arial"));
    heading.setPixelSize(20);
    heading.setBold(true);
    lblInstall->setFont(heading);

    moInstall = new QPlainTextEdit(this);
    moInstall->setObjectName(QStringLiteral("moInstall"));
    moInstall->setReadOnly(true);
    moInstall->setFrameShape(QFrame::NoFrame);
    moInstall->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    moInstall->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette pal = moInstall->palette();
    pal.setColor(QPalette::Base, palette().color(QPalette::Window));
    moInstall->setPalette(pal);
    moInstall->setPlainText(QStringLiteral("Detta installationsprogram installerar Kvistra med tillhörande databas.\n"
                                           "Klicka på OK för att installera.\n"
                                           "Klicka på Avbryt för att avbryta installationen."));

    pgsbrInstall = new QProgressBar(this);
    pgsbrInstall->setObjectName(QStringLiteral("pgsbrInstall"));
    pgsbrInstall->setRange(0, 100);
    pgsbrInstall->setValue(0);

    pnlButtons = new TBtnPanel(this);
    pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    btnOK = pnlButtons->AddButton(QStringLiteral("&OK"), QStringLiteral("btnOK"));
    btnCancel = pnlButtons->AddButton(QStringLiteral("&Avbryt"), QStringLiteral("btnCancel"));
    btnOK->setDefault(true);
    btnOK->setAutoDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &TfrmInstall::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmInstall::btnCancelClick);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 0);
    layout->addWidget(lblInstall);
    layout->addWidget(moInstall, 1);
    layout->addWidget(pgsbrInstall);
    layout->addWidget(pnlButtons);

    btnOK->setFocus();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmInstall::addLine(const QString& line)
{
    moInstall->appendPlainText(line);
}

// CheckServerVersion reports a missing or too old engine by throwing. Each of those two exceptions
// gets its own message and a false result, while any other exception passes to the caller.
bool TfrmInstall::engineReady()
{
    try {
        TStartup::CheckServerVersion(m_probe->EngineVersion());
        return true;
    } catch (const EInterbaseNotInstalled&) {
        ShowMsg(QStringLiteral("Databasmotorn Firebird 3 finns inte på denna dator. Installera Debianpaketen %1 "
                               "(till exempel med sudo apt-get install %1) och kör sedan detta installationsprogram "
                               "på nytt.")
                    .arg(enginePackages),
                mkError, mbOk);
    } catch (const EInterbaseInvalidVersion&) {
        ShowMsg(QStringLiteral("En gammal version av interbase finns på denna dator. Avinstallera den först och kör "
                               "sedan detta installationsprogram på nytt."),
                mkError, mbOk);
    }
    return false;
}

// The title is logged and processEvents runs so the line paints before work blocks the event loop.
// Choosing Ignore after an error returns true and lets the next step run, but the bar keeps its
// earlier value.
bool TfrmInstall::step(const QString& title, int percent, const std::function<void()>& work)
{
    addLine(title);
    QCoreApplication::processEvents();
    try {
        work();
        pgsbrInstall->setValue(percent);
        return true;
    } catch (const Exception& e) {
        addLine(e.Message());
        return ShowMsg(QStringLiteral("Error: ") + e.Message(), mkWarning, mbAbortIgnore) == mrIgnore;
    }
}

void TfrmInstall::copyPrograms()
{
    const TInstallLayout layout(m_prefix);
    const QDir source(m_options.SourceFolder);
    m_recorder->CopyFile(source.filePath(QStringLiteral("vitrak")), layout.Program(), true);
    m_recorder->CopyFile(source.filePath(QStringLiteral("Vitrak.rcc")), layout.HelpFile(), false);
    m_recorder->CopyFile(source.filePath(QStringLiteral("uninstall")), layout.Uninstaller(), true);
    addLine(QStringLiteral("Programmet finns i %1").arg(layout.ProgramFolder()));
}

void TfrmInstall::writeMenuEntry()
{
    const TInstallLayout layout(m_prefix);
    m_recorder->WriteFile(TInstallLayout::IconFile(), KvistraIcon(), false);
    m_recorder->WriteFile(TInstallLayout::DesktopFile(), DesktopEntryText(layout.Program(), KvistraAppId).toUtf8(), false);
}

void TfrmInstall::recordInstallation()
{
    const TInstallLayout layout(m_prefix);
    // The list names itself, so the uninstaller takes it away last of the files.
    m_recorder->RecordFile(layout.Manifest());
    WriteManifest(layout.Manifest(), m_recorder->Entries());
    RegisterUninstaller(layout);
    addLine(QStringLiteral("Avinstallera med %1").arg(layout.Uninstaller()));
}

void TfrmInstall::makeDiaries()
{
    // The key is opened with creation allowed, and the program folder is stored before
    // RepairFirstTimeSetup runs.
    TDefRegistry machine(TRegistryRoot::HKEY_LOCAL_MACHINE);
    machine.OpenKey(RegKeys::Base, true);
    machine.WriteString(RegKeys::AppPath, TInstallLayout(m_prefix).ProgramFolder());
    // The diary version that marks a finished installation is written last of all.
    const TSetupReport report = RepairFirstTimeSetup();
    for (const QString& file : report.CreatedDiaries)
        addLine(QStringLiteral("Skapade dagboken %1").arg(file));
    for (const QString& file : report.KeptDiaries)
        addLine(QStringLiteral("Dagboken %1 fanns redan och lämnades orörd").arg(file));
    // When no diary file was created or kept, the line names report.Folder as the place where the
    // diaries are.
    if (report.CreatedDiaries.isEmpty() && report.KeptDiaries.isEmpty())
        addLine(QStringLiteral("Dagböckerna finns på databasservern %1").arg(report.Folder));
}

void TfrmInstall::btnOKClick()
{
    if (m_busy)
        return;
    // The engine and the prefix are checked before m_busy is set, so a failure here leaves both
    // buttons usable and writes nothing.
    if (!engineReady())
        return;
    try {
        m_prefix = RealPathOf(CheckedPrefix(m_options.Prefix));
    } catch (const Exception& e) {
        ShowMsg(e.Message(), mkError, mbOk);
        return;
    }
    m_busy = true;
    btnCancel->setEnabled(false);
    btnOK->setEnabled(false);
    moInstall->clear();
    pgsbrInstall->setValue(0);

    // The recorder lives on this stack frame. m_recorder points at it only until the steps end and
    // is cleared before the recorder goes away, so the step methods only work when called from
    // here.
    TInstallRecorder recorder;
    recorder.SetRoots({m_prefix, TInstallLayout::MenuFolder(), TInstallLayout::IconFolder()});
    m_recorder = &recorder;
    const TInstallLayout layout(m_prefix);
    // A run over an earlier installation keeps the folders that one made on the list.
    const TUninstallEntry earlier = ReadUninstallEntry();
    // An earlier entry is used only when its manifest path equals this layout's manifest path.
    if (earlier.Exists && earlier.Manifest == layout.Manifest()) {
        try {
            recorder.KeepFoldersOf(ReadManifest(earlier.Manifest));
        } catch (const Exception&) {
            // An unreadable earlier list is replaced by the new one.
        }
    }

    // The && chain stops at the first step that returns false, so later steps never run after an
    // abort.
    const bool done =
        step(QStringLiteral("Kopierar programfilerna..."), 30, [this] { copyPrograms(); }) &&
        step(QStringLiteral("Lägger in Kvistra i programmenyn..."), 50, [this] { writeMenuEntry(); }) &&
        step(QStringLiteral("Skriver förteckningen för avinstallationen..."), 70, [this] { recordInstallation(); }) &&
        step(QStringLiteral("Skapar dagböckerna och inställningarna..."), 100, [this] { makeDiaries(); });
    // The buttons are enabled again on both outcomes, so a stopped installation can be started
    // over.
    m_recorder = nullptr;
    m_busy = false;
    btnCancel->setEnabled(true);
    btnOK->setEnabled(true);
    if (!done) {
        addLine(QStringLiteral("Installationen avbröts."));
        return;
    }
    addLine(QStringLiteral("Installationen är klar."));
    // OnFinished runs before the closing message and accept, while the window still shows the
    // finished log.
    if (OnFinished)
        OnFinished();
    ShowMsg(QStringLiteral("Kvistra är installerat. Starta Kvistra från programmenyn."), mkInfo, mbOk);
    accept();
}

void TfrmInstall::btnCancelClick()
{
    if (m_busy)
        return;
    // Once the diary version exists the dialog closes without asking; before that, only a Yes
    // answer closes it.
    if (diaryInstalled() ||
        ShowMsg(QStringLiteral("Kvistra har inte installerats. Vill du verkligen avsluta installationsprogrammet?"),
                mkQuestion, mbYesNo) == mrYes)
        QDialog::reject();
}

// QDialog calls reject when Escape is pressed, so that key also goes through the busy check and
// the question.
void TfrmInstall::reject()
{
    btnCancelClick();
}

void TfrmInstall::closeEvent(QCloseEvent* event)
{
    // The window closes as "&Avbryt" does; while the installation runs it stays.
    event->ignore();
    // When btnCancelClick decides to close, QDialog::reject hides the window even though the close
    // event was ignored.
    btnCancelClick();
}
