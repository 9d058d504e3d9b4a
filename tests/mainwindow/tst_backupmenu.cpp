/*
 * Drives the archive menu's backup and restore items through the keyboard against one main window
 * that stays open for the whole test class, so sessions added by one test are still stored for the
 * next. The modal runner installed in initTestCase answers every message and file dialog instead
 * of a person: it records each message text and each file-dialog title, and it answers with the
 * name in m_typed and the answer in m_answer. A DiaryOpened handler notes whether the weekly
 * backup was running and what the status bar said when the diary opened. Each test sets m_typed
 * and m_answer, opens the menu with choose(), and then checks the recorded messages, the stored
 * session count and the automatic backups.
 */
#include "CDialog.h"
#include "DiaryBackup.h"
#include "FirstTimeSetup.h"
#include "Main.h"
#include "RegistryKeys.h"
#include "TestSettings.h"
#include "VitrakApp.h"
#include "VitrakForms.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <functional>

namespace {
// Passed to CreateVitrakApp as the server probe. It answers each engine version query with one
// fixed string, so the app starts without asking a server.
class FakeProbe : public IServerProbe
{
public:
    std::optional<QString> EngineVersion() override { return QStringLiteral("LI-V6.3.11.33637 Firebird 3.0"); }
};

// Reads the row count of TrainingSession from the app's database rather than the app's activity
// list, so a restore is checked by what the database now holds.
qint64 storedSessions()
{
    TQuery q(GetVitrakApp()->Database());
    q.SQL() << QStringLiteral("select count(*) from TrainingSession");
    q.Open();
    return q.Fields(0).toLongLong();
}
} // namespace

// "Säkerhetskopiera..." and "Återställ..." in the "Arkiv" menu, chosen and answered with keys.
class TstBackupMenu : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestSettings> m_settings;
    std::unique_ptr<TfrmMain> m_main;
    QTemporaryDir m_files;
    // Text of every message dialog, in the order shown; tests index into it, so an extra message
    // shifts every later index.
    QStringList m_messages;
    // Window titles of the file dialogs shown, checked to prove which file dialog the menu item
    // opened.
    QStringList m_files_asked;
    QString m_typed;     // typed into the file dialog's name
    // Returned only for dialogs titled "Fråga"; init puts it back to mrYes before each test.
    int m_answer = mrYes; // the answer to a question
    // Captured by the DiaryOpened handler, because the weekly backup finishes and the status text
    // changes soon after opening.
    bool m_backupAtOpen = false;
    QString m_statusAtOpen;

    // Adds and saves one TEN session carrying only a date, so storedSessions() grows by exactly
    // one.
    void addTennis(const QString& date)
    {
        TVitrakApp* app = GetVitrakApp();
        const int nr = app->NewActivity(app->NameOfCode(QStringLiteral("TEN")));
        app->GetActivity(nr)->SetMain(date, QString(), QString(), QString());
        app->SaveActivity(nr);
    }

    // Arkiv, then the item's letter.
    void choose(Qt::Key letter)
    {
        // Key clicks reach only the active window, and a message or file dialog answered earlier
        // may have taken activation away.
        m_main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
        QTest::keyClick(m_main.get(), Qt::Key_A, Qt::AltModifier);
        // Alt+A must have opened the popup named mnuArchive; otherwise the letter sent next would
        // pick an item in a different menu.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QCOMPARE(menu->objectName(), QStringLiteral("mnuArchive"));
        QTest::keyClick(menu, letter);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_settings = std::make_unique<TestSettings>();
        // The databases folder under the test settings folder is prepared before the app is
        // created, so the app opens a first-start diary there.
        EnsureFirstTimeSetup(m_settings->Folder() + QStringLiteral("/Databases/"));
        SetModalRunner([this](QDialog& d) -> int {
            if (auto* msg = qobject_cast<TMsgDialog*>(&d)) {
                m_messages << msg->MessageMemo()->toPlainText();
                // A question gets the test's chosen answer, and every other message is answered
                // with Ok, so a message that is not a question still lets the code go on.
                return msg->windowTitle() == QStringLiteral("Fråga") ? m_answer : int(mrOk);
            }
            // Qt's own file dialog is answered as the export window's tests answer it: the name
            // chosen, the dialog accepted.
            if (auto* files = qobject_cast<QFileDialog*>(&d)) {
                m_files_asked << files->windowTitle();
                files->selectFile(m_typed);
                return QDialog::Accepted;
            }
            // Any other dialog is turned down, so an unexpected window cannot block the test run.
            return QDialog::Rejected;
        });
        CreateVitrakApp(std::make_shared<FakeProbe>());
        m_main = std::make_unique<TfrmMain>();
        // The spy is created before show() so that a DiaryOpened emitted while the window is being
        // shown is not missed; the wait allows up to 20 seconds.
        QSignalSpy opened(m_main.get(), &TfrmMain::DiaryOpened);
        connect(m_main.get(), &TfrmMain::DiaryOpened, this, [this] {
            m_backupAtOpen = GetVitrakApp()->WeeklyBackupRunning();
            m_statusAtOpen = m_main->StatusText();
        });
        m_main->show();
        // A diary that does not open within the wait fails the whole class here, before any test
        // runs.
        QVERIFY(opened.wait(20000));
    }
    void cleanupTestCase()
    {
        // The window is destroyed first, and the runner is cleared before the app and the shared
        // forms are destroyed; the settings go last.
        m_main.reset();
        SetModalRunner({});
        DestroyVitrakApp();
        DestroyVitrakForms();
        m_settings.reset();
    }
    void init()
    {
        // m_typed is not reset here, because every test sets it before it calls choose().
        m_messages.clear();
        m_files_asked.clear();
        m_answer = mrYes;
    }

    // A first start owes the week's backup: the window reports the diary open while the backup
    // still runs, says so in the status bar, and the backup is there afterwards without a word.
    void weeklyBackupBesideTheWindow()
    {
        // Relies on the state captured when the diary opened in initTestCase: on a first start the
        // weekly backup was already running when the window reported the diary open.
        QVERIFY(m_backupAtOpen);
        QCOMPARE(m_statusAtOpen, QStringLiteral("Gör veckans säkerhetskopia av dagboken..."));
        TVitrakApp* app = GetVitrakApp();
        // Waits up to 20 seconds for the backup. Afterwards exactly one automatic backup of the
        // user's diary exists, no message was shown, nothing is due any more, and a second start
        // is refused.
        QTRY_VERIFY_WITH_TIMEOUT(!app->WeeklyBackupRunning(), 20000);
        QCOMPARE(AutomaticBackups(TVitrakApp::BackupFolder(), app->UserFullPath()).size(), 1);
        QVERIFY(m_main->StatusText() != m_statusAtOpen);
        QCOMPARE(m_messages, QStringList());
        QVERIFY(!app->WeeklyBackupDue());
        QVERIFY(!app->StartWeeklyBackup());
    }

    // The menu's backup, then sessions added, then the menu's restore: the diary holds what it
    // held at the backup and is open at once.
    void backupThenRestoreFromTheMenu()
    {
        addTennis(QStringLiteral("2021-06-01"));
        addTennis(QStringLiteral("2021-06-02"));
        const qint64 backedUp = storedSessions();
        // The name is typed without the backup ending; the file that is checked afterwards has
        // BackupSuffix appended.
        m_typed = m_files.filePath(QStringLiteral("min dagbok"));
        choose(Qt::Key_K);
        QCOMPARE(m_files_asked, QStringList{QStringLiteral("Välj fil dit dagboken skall säkerhetskopieras")});
        const QString file = m_typed + BackupSuffix; // the dialog adds the ending
        QVERIFY(QFileInfo::exists(file));
        // The backup produces a single message, the confirmation, which names where the diary
        // went.
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages.last().startsWith(QStringLiteral("Dagboken är säkerhetskopierad till")), qPrintable(m_messages.last()));

        addTennis(QStringLiteral("2021-06-03"));
        QCOMPARE(storedSessions(), backedUp + 1);
        m_typed = file;
        choose(Qt::Key_T);
        // The restore adds two messages after the backup confirmation: index 1 is the question
        // asking to replace the diary, and index 2 is the result, which must count exactly
        // backedUp activities.
        QCOMPARE(m_messages.size(), 3);
        QVERIFY2(m_messages[1].contains(QStringLiteral("Vill du ersätta dagboken")), qPrintable(m_messages[1]));
        QVERIFY2(m_messages[2].contains(QStringLiteral("Dagboken är återställd")) &&
                     m_messages[2].contains(QStringLiteral("%1 aktiviteter").arg(backedUp)),
                 qPrintable(m_messages[2]));
        QVERIFY(GetVitrakApp()->DiaryOpen());
        // The session added after the backup is gone, so the count is back to the value at backup
        // time.
        QCOMPARE(storedSessions(), backedUp);
    }

    // A restore the person says no to, or from a file that is no backup, changes nothing.
    void restoreThatDoesNotHappen_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("told");
        // An empty content means a real backup refused by answering no, and told is empty because
        // only the question appears. The second row writes a plain text file and expects a refusal
        // mentioning that it is no backup.
        QTest::newRow("answered no") << QByteArray() << int(mrNo) << QString();
        QTest::newRow("not a backup") << QByteArray("Träning\n") << int(mrYes) << QStringLiteral("är ingen säkerhetskopia");
    }
    void restoreThatDoesNotHappen()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, answer);
        QFETCH(QString, told);
        const QString file = m_files.filePath(QStringLiteral("annan.kvbak"));
        // The same file name is reused by both rows, so the previous row's file is removed before
        // a new one is made.
        QFile::remove(file);
        if (content.isEmpty()) {
            // A genuine backup is used here, so that the "no" answer is the only reason nothing is
            // restored.
            GetVitrakApp()->BackupDiary(file);
        } else {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        addTennis(QStringLiteral("2022-01-01"));
        const qint64 before = storedSessions();
        const int automatic = AutomaticBackups(TVitrakApp::BackupFolder(), GetVitrakApp()->UserFullPath()).size();
        m_answer = answer;
        m_typed = file;
        choose(Qt::Key_T);
        // Answering no leaves only the question. A file that is no backup adds a second message,
        // and the last message must carry the refusal text.
        QCOMPARE(m_messages.size(), told.isEmpty() ? 1 : 2);
        if (!told.isEmpty())
            QVERIFY2(m_messages.last().contains(told), qPrintable(m_messages.last()));
        QVERIFY(GetVitrakApp()->DiaryOpen());
        QCOMPARE(storedSessions(), before);
        // Besides the diary keeping its content, the number of automatic backups must not grow
        // when a restore does not happen.
        QCOMPARE(AutomaticBackups(TVitrakApp::BackupFolder(), GetVitrakApp()->UserFullPath()).size(), automatic);
    }
};

QTEST_MAIN(TstBackupMenu)
#include "tst_backupmenu.moc"
