/*
 * Integration tests for opening a diary database file through TVitrakApp. They cover rewriting an
 * older file with larger pages, reporting a damaged file without altering it, the whole-diary
 * check that counts sessions and may finish after the opening, recording the open diary's path in
 * the user settings until close, and tidying a diary left behind by a killed process. Each test
 * sets up private settings with TestSettings, builds a file in a QTemporaryDir, points the
 * settings at that folder, and drives the app with a TestUser that collects status texts and
 * messages. The executable doubles as its own child process: main starts a worker mode that the
 * killed-process test depends on.
 */
#include "DbCreate.h"
#include "DiaryFile.h"
#include "RegistryStore.h"
#include "TestDiary.h"
#include "TestDiaryFile.h"
#include "TestOpening.h"
#include "TestQueries.h"
#include "VitrakApp.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <iostream>
#include <sys/stat.h>

namespace {

// These status texts, shown before a rewrite and before tidying after an interrupted run, are
// compared exactly against the collected status lists.
const QString rewriting = QStringLiteral("Dagboken skrivs om så att den tål avbrott...");
const QString tidying = QStringLiteral("Dagboken gås igenom efter att Kvistra avbröts...");

// Returns 0 when stat fails; a changed inode shows that the file was replaced by a new one rather
// than edited in place.
ino_t inode(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// Reads the path the app recorded as the open diary from the current user's settings key, giving
// an empty string when the value is absent.
QString recordedOpenDiary()
{
    TDefRegistry user(TRegistryRoot::HKEY_CURRENT_USER);
    user.OpenKey(RegKeys::SettingsKey, true);
    return user.ReadStringDef(RegKeys::OpenDiary, QString());
}

// What the engine's own validation says about the file; empty when it finds nothing.
QString validation(const QString& path)
{
    // If the engine's validation tool is not on PATH, the result is empty, so the comparison with
    // an empty string passes without any validation.
    const QString gfix = QStandardPaths::findExecutable(QStringLiteral("gfix"));
    if (gfix.isEmpty())
        return QString();
    QProcess p;
    p.start(gfix, {QStringLiteral("-v"), QStringLiteral("-full"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), path});
    // Waits at most two minutes; output from both streams is joined, so any finding makes the
    // result non-empty.
    p.waitForFinished(120000);
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
}

QStringList filesIn(const QString& folder)
{
    // Hidden and system files are included and sorted by name, so temporary or lock files left
    // beside the diary show up in comparisons.
    return QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
}

} // namespace

class TstDiaryOpening : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A diary made with 8192-byte pages must be rewritten to 4096-byte pages on opening, keep all
    // 120 sessions, and leave no other file in the folder.
    void anOlderDiaryIsRewrittenWithPagesTheKernelWritesWhole()
    {
        TestSettings settings;
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/Vitrak1.gdb");
        TestDiaryFile::MakeDiary(path, 8192, 120);
        SetDiaryFolder(dir.path());

        TVitrakApp app(std::make_shared<TestProbe>());
        TestUser ui;
        // On failure, the collected messages become the diagnostic text.
        QVERIFY2(app.OpenDiaryInteractive(ui), qPrintable(ui.messages.join(QLatin1Char('\n'))));
        QCOMPARE(ui.statuses, QStringList({rewriting, QStringLiteral("Initierar databas...")}));
        // The whole-diary check runs after the opening; FinishDiaryCheck waits for it, and
        // CheckedSessionCount then holds its count.
        QVERIFY(app.FinishDiaryCheck(ui));
        QVERIFY(ui.messages.isEmpty());
        QCOMPARE(app.ActivityCount(), 120);
        QCOMPARE(app.CheckedSessionCount(), 120);
        QCOMPARE(DiaryFilePageSize(path), 4096);
        QCOMPARE(filesIn(dir.path()), QStringList({QStringLiteral("Vitrak1.gdb")}));
        app.CloseDiary();

        // Once rewritten, a diary opens as it is.
        TestUser again;
        // The second opening shows only the initialising status, so the rewrite happens once.
        QVERIFY(app.OpenDiaryInteractive(again));
        QCOMPARE(again.statuses, QStringList({QStringLiteral("Initierar databas...")}));
    }

    // Each row also gets a torn session table page; the rows differ in whether the file is
    // recorded as left open and in page size.
    void aDamagedDiaryIsNamedAsSuch_data()
    {
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<bool>("interrupted");
        QTest::newRow("a diary closed as usual") << 4096 << false;
        QTest::newRow("a diary left open by a killed program") << 4096 << true;
        QTest::newRow("an older diary") << 8192 << false;
    }
    void aDamagedDiaryIsNamedAsSuch()
    {
        QFETCH(int, pageSize);
        QFETCH(bool, interrupted);
        TestSettings settings;
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/Vitrak1.gdb");
        TestDiaryFile::MakeDiary(path, pageSize, 300);
        TestDiaryFile::TearTablePage(path, QStringLiteral("TrainingSession"));
        SetDiaryFolder(dir.path());
        if (interrupted)
            TestSettings::Write(TRegistryRoot::HKEY_CURRENT_USER, RegKeys::SettingsKey, RegKeys::OpenDiary, path);
        // Kept to check afterwards that only the engine's bookkeeping changed.
        const QByteArray before = TestDiaryFile::Bytes(path);

        TVitrakApp app(std::make_shared<TestProbe>());
        TestUser ui;
        // The read of the whole diary may finish after the opening itself.
        QVERIFY(!(app.OpenDiaryInteractive(ui) && app.FinishDiaryCheck(ui)));
        QVERIFY(!app.DiaryOpen());
        // Exactly one message is expected, whichever step found the damage.
        QCOMPARE(ui.messages.size(), 1);
        const QString message = ui.messages.first();
        QVERIFY2(message.startsWith(QStringLiteral("Dagboken ") + path + QStringLiteral(" är skadad: ")), qPrintable(message));
        QVERIFY(message.contains(QStringLiteral("Kvistra har inte ändrat något i dagboken.")));
        QVERIFY(message.contains(QStringLiteral(" Applikationen kommer nu att avslutas. Info: ")));
        // The text after Info: is the underlying reason; IsDiaryDamage must recognise it, or it
        // must mention a failed read.
        const QString reason = message.section(QStringLiteral(" Info: "), 1);
        QVERIFY2(IsDiaryDamage(reason) || reason.contains(QStringLiteral("read")), qPrintable(reason));
        QVERIFY(TestDiaryFile::OnlyBookkeepingChanged(before, TestDiaryFile::Bytes(path)));
        // Neither a rewrite nor tidying may run on a damaged file: the page size stays and no
        // extra file appears.
        QCOMPARE(DiaryFilePageSize(path), pageSize);
        QCOMPARE(filesIn(dir.path()), QStringList({QStringLiteral("Vitrak1.gdb")}));
    }

    // Rows cover an empty session table, a single session and 700 sessions.
    void theCheckOfTheWholeDiaryCountsItsSessions_data()
    {
        QTest::addColumn<int>("sessions");
        QTest::newRow("empty") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("several hundred") << 700;
    }
    void theCheckOfTheWholeDiaryCountsItsSessions()
    {
        QFETCH(int, sessions);
        TestSettings settings;
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/Vitrak1.gdb");
        TestDiaryFile::MakeDiary(path, DiaryPageSize, sessions);
        SetDiaryFolder(dir.path());
        TVitrakApp app(std::make_shared<TestProbe>());
        TestUser ui;
        QVERIFY(app.OpenDiaryInteractive(ui));
        QVERIFY(app.FinishDiaryCheck(ui));
        QVERIFY(ui.messages.isEmpty());
        // CheckedSessionCount is 64-bit, hence the cast of the expected count.
        QCOMPARE(app.CheckedSessionCount(), qint64(sessions));
        QVERIFY(app.DiaryOpen());
        // Each opening counts again; closing stops a read still running without a word.
        app.CloseDiary();
        // Closing keeps the last finished count.
        QCOMPARE(app.CheckedSessionCount(), qint64(sessions));
        QVERIFY(app.OpenDiaryInteractive(ui));
        // Right after a new opening, the count is -1 until the check finishes.
        QCOMPARE(app.CheckedSessionCount(), qint64(-1));
        // This close may interrupt a running check: it must stop it silently, so no check remains,
        // FinishDiaryCheck returns false and no message is added.
        app.CloseDiary();
        QVERIFY(!app.DiaryCheckRunning());
        QVERIFY(!app.FinishDiaryCheck(ui));
        QVERIFY(ui.messages.isEmpty());
    }

    void theOpenDiaryIsRecordedUntilItIsClosed()
    {
        TestSettings settings;
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/Vitrak1.gdb");
        QVERIFY(QFile::copy(TestDiary::TemplatePath(), path));
        SetDiaryFolder(dir.path());
        {
            TVitrakApp app(std::make_shared<TestProbe>());
            TestUser ui;
            QVERIFY(app.OpenDiaryInteractive(ui));
            QCOMPARE(recordedOpenDiary(), path);
            app.CloseDiary();
            QCOMPARE(recordedOpenDiary(), QString());
            QVERIFY(app.OpenDiaryInteractive(ui));
            QCOMPARE(recordedOpenDiary(), path);
        }
        // The program's end closes the diary too.
        QCOMPARE(recordedOpenDiary(), QString());
        // The inode taken before reopening shows the next opening uses the file in place, without
        // a rewrite or tidying.
        const ino_t file = inode(path);
        TVitrakApp app(std::make_shared<TestProbe>());
        TestUser ui;
        QVERIFY(app.OpenDiaryInteractive(ui));
        QCOMPARE(ui.statuses, QStringList({QStringLiteral("Initierar databas...")}));
        QCOMPARE(inode(path), file);
    }

    // A child copy of this program opens the diary, saves five activities and is killed in the
    // middle of a large uncommitted transaction. The next opening must tidy the file, keep the
    // five committed sessions and drop the 2000 uncommitted ones.
    void aDiaryLeftByAKilledProgramIsTidiedOnTheNextOpening()
    {
        TestSettings settings;
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/Vitrak1.gdb");
        QVERIFY(QFile::copy(TestDiary::TemplatePath(), path));
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        SetDiaryFolder(dir.path());

        QProcess worker;
        // The child gets both settings files, so it uses the same private settings as this test.
        worker.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--work-until-killed"), settings.UserFile(), settings.MachineFile()});
        // The child prints its marker only after all inserts have run inside the open transaction,
        // so the kill lands while they are uncommitted.
        QVERIFY(worker.waitForReadyRead(60000));
        QCOMPARE(worker.readLine().trimmed(), QByteArray("working"));
        worker.kill();
        QVERIFY(worker.waitForFinished(30000));
        // The killed child never closed the diary, so its path is still recorded as open.
        QCOMPARE(recordedOpenDiary(), path);
        const ino_t killed = inode(path);

        TVitrakApp app(std::make_shared<TestProbe>());
        TestUser ui;
        QVERIFY2(app.OpenDiaryInteractive(ui), qPrintable(ui.messages.join(QLatin1Char('\n'))));
        QCOMPARE(ui.statuses, QStringList({tidying, QStringLiteral("Initierar databas...")}));
        // Tidying replaces the file, so its inode changes.
        QVERIFY(inode(path) != killed);
        // The committed sessions are there; the unfinished transaction's are not.
        QCOMPARE(app.ActivityCount(), 5);
        QCOMPARE(RowCount(app.Database(), QStringLiteral("Running")), 5);
        app.CloseDiary();
        QCOMPARE(recordedOpenDiary(), QString());
        // After closing, the engine's own validation must find nothing, when the tool is
        // available.
        QCOMPARE(validation(path), QString());
        QCOMPARE(filesIn(dir.path()), QStringList({QStringLiteral("Vitrak1.gdb")}));
    }
};

// Child mode: open the diary through the application object, save five runs, then start a large
// change in a transaction and say so; the test kills the process in the middle of it.
static int workUntilKilled(const QString& userFile, const QString& machineFile)
{
    // Points the settings store at the parent's files before the app is created, so both processes
    // see the same diary folder and the same open-diary record.
    RegistryStore::OverrideFiles(userFile, machineFile);
    TVitrakApp* app = CreateVitrakApp(std::make_shared<TestProbe>());
    TestUser ui;
    // A failed opening ends the child without the marker line, so the parent's wait for output
    // fails.
    if (!app->OpenDiaryInteractive(ui))
        return 1;
    // Each activity is saved on its own, so these five are committed before the transaction below
    // starts.
    for (int i = 0; i < 5; ++i) {
        const int nr = app->NewActivity(QStringLiteral("Löpning"));
        app->GetActivity(nr)->SetMain(QStringLiteral("2024-05-0%1").arg(i + 1), QStringLiteral("Ursvik"),
                                      QStringLiteral("Sparad"), QString());
        app->SaveActivity(nr);
    }
    TDatabase* db = app->Database();
    db->StartTransaction();
    // 2000 sessions numbered from 100, each with a matching Running row, all inside one
    // transaction that is never committed.
    for (int nr = 100; nr < 2100; ++nr) {
        TQuery q(db);
        q.SQL() << QStringLiteral("insert into TrainingSession (SessionNr, SessionDate, SessionActivity, SessionPlace, "
                                  "SessionWeather, SessionWindDir, SessionSleepQuality, SessionComment) "
                                  "values (:nr, '2024-06-01', 'RUN', 'Halvvägs', -1, -1, -1, 'Aldrig sparad')");
        q.SetParamInteger(QStringLiteral("nr"), nr);
        q.ExecSQL();
        q.Clear();
        q.SQL() << QStringLiteral("insert into Running (Nr, Duration, Distance, Comment) values (:nr, 30, 5, ' ')");
        q.SetParamInteger(QStringLiteral("nr"), nr);
        q.ExecSQL();
    }
    // std::endl flushes the stream, so the parent can read the line at once.
    std::cout << "working" << std::endl;
    // Holds the open transaction indefinitely; the process ends only when the parent kills it, so
    // the app never closes the diary.
    for (;;)
        QThread::sleep(1);
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // With exactly three arguments after the program name and the worker flag first, the
    // executable acts as the child; otherwise it runs the test slots.
    if (argc == 4 && QByteArray(argv[1]) == "--work-until-killed")
        return workUntilKilled(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    TstDiaryOpening test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_diaryopening.moc"
