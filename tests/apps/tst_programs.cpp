/*
 * Starts the diary program and its setup program as separate processes and checks how they parse
 * options, end on a signal, and back up and restore a diary from the command line. Each test makes
 * a Home, which places a temporary settings, data and working folder, points the child's
 * environment at them and can write machine settings naming a diary. runVitrak starts the diary
 * program in such a home, optionally with a cap on file size that mimics a full disk. Most tests
 * take a snapshot of the diary and a listing of folders before a run and compare them afterwards
 * to show that a refused or failed run left both unchanged.
 */
#include "DefReg.h"
#include "RegistryKeys.h"
#include "RegistryStore.h"
#include "DiaryGenerator.h"
#include "TestDiary.h"
#include "TestSnapshot.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QTest>
#include <QtEndian>
#include <csignal>
#include <sys/resource.h>

namespace {
// A home of its own for one start of a program: settings, data and the working folder.
struct Home {
    // The temporary folder and everything below it are removed when the Home is destroyed.
    QTemporaryDir dir;
    QString path(const QString& below) const { return dir.path() + QLatin1Char('/') + below; }
    QString config() const { return path(QStringLiteral("config")); }
    QString data() const { return path(QStringLiteral("data")); }
    QString work() const { return path(QStringLiteral("work")); }
    QString userFile() const { return config() + QStringLiteral("/Orvel/Vitrak.ini"); }
    QString machineFile() const { return config() + QStringLiteral("/Orvel/VitrakMachine.ini"); }

    Home()
    {
        // The cache folder is not made here.
        for (const QString& folder : {config(), data(), work(), path(QStringLiteral("xdg"))})
            QDir().mkpath(folder);
    }

    void prepare(QProcess& process) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), dir.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config());
        env.insert(QStringLiteral("XDG_DATA_HOME"), data());
        env.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_CONFIG_DIRS"), path(QStringLiteral("xdg")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Every start shares one lock folder under the system temp folder unless the caller's
        // environment already names one.
        if (!env.contains(QStringLiteral("FIREBIRD_LOCK")))
            env.insert(QStringLiteral("FIREBIRD_LOCK"), QDir::tempPath() + QStringLiteral("/kvistra-test-fblock"));
        process.setProcessEnvironment(env);
        // The working folder is work(), so a test can check that relative paths given to a program
        // never land there.
        process.setWorkingDirectory(work());
    }

    // An empty diary of the first user in folder, with the machine settings that name it.
    QString placeDiary(const QString& folder) const
    {
        QDir().mkpath(folder);
        // The name is appended directly, so folder must end with a separator; each caller passes a
        // path ending in '/'.
        const QString diary = folder + QStringLiteral("Vitrak1.gdb");
        QFile::copy(TestDiary::TemplatePath(), diary);
        QFile::setPermissions(diary, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // The registry writer is pointed at this home's files, the block ends the registry object,
        // and only then is the override reset, so the machine file is written while it is still in
        // force.
        RegistryStore::OverrideFiles(userFile(), machineFile());
        {
            TDefRegistry machine(TRegistryRoot::HKEY_LOCAL_MACHINE);
            machine.OpenKey(RegKeys::Base, true);
            machine.WriteString(RegKeys::DiaryVersion, RegKeys::RequiredDiaryVersion);
            machine.WriteBool(RegKeys::ShowHelpAtStartup, false);
            machine.OpenKey(RegKeys::DatabaseKey, true);
            machine.WriteString(RegKeys::Location, folder);
        }
        RegistryStore::OverrideFiles({}, {});
        return diary;
    }

    // Every file and folder below the home, relative to it.
    QStringList entries() const
    {
        QStringList found;
        // Recurses and includes hidden entries. The paths are relative and sorted, so two listings
        // compare equal only when the same entries exist.
        QDirIterator it(dir.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << QDir(dir.path()).relativeFilePath(it.next());
        found.sort();
        return found;
    }
};

// Runs vitrak with arguments in home, its files no larger than fileLimit bytes when one is
// given (a disk that fills up); the exit code and the error output.
std::pair<int, QString> runVitrak(const Home& home, const QStringList& arguments, qint64 fileLimit = -1)
{
    QProcess vitrak;
    home.prepare(vitrak);
    // The modifier runs in the child before the program starts. Soft and hard limits are both
    // fileLimit, and the limit applies to every file the program writes.
    if (fileLimit >= 0)
        vitrak.setChildProcessModifier([fileLimit] {
            // A write past the limit then fails as on a full disk instead of ending the program.
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{rlim_t(fileLimit), rlim_t(fileLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    vitrak.start(QStringLiteral(KVISTRA_VITRAK), arguments);
    // Waits up to 180 s. A program still running is killed and reported as -1 with a fixed text.
    if (!vitrak.waitForFinished(180000)) {
        vitrak.kill();
        vitrak.waitForFinished(10000);
        return {-1, QStringLiteral("the program kept running")};
    }
    const QString told = QString::fromUtf8(vitrak.readAllStandardError());
    // A crash also gives -1, so callers see a hang and a crash as the same failed code.
    return {vitrak.exitStatus() == QProcess::NormalExit ? vitrak.exitCode() : -1, told};
}

QStringList filesIn(const QString& folder)
{
    // Files only, hidden ones included and folders left out, sorted by name, so a leftover
    // temporary file shows up in a comparison.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// True while the process holds the file open.
bool holdsOpen(qint64 pid, const QString& file)
{
    // Compares the file's canonical path with the target of each descriptor link in the process's
    // /proc folder. A process that has ended has no such folder, so the result is then false.
    const QString target = QFileInfo(file).canonicalFilePath();
    QDirIterator fds(QStringLiteral("/proc/%1/fd").arg(pid), QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    while (fds.hasNext())
        if (QFileInfo(fds.next()).symLinkTarget() == target)
            return true;
    return false;
}
} // namespace

class TstPrograms : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void setupTakesOptionsAsOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        // Help options exit with 0; unknown options, an option after the folder, or a second
        // folder exit with 2.
        QTest::newRow("--help") << QStringList{"--help"} << 0;
        QTest::newRow("-h") << QStringList{"-h"} << 0;
        QTest::newRow("--help-all") << QStringList{"--help-all"} << 0;
        QTest::newRow("an unknown long option") << QStringList{"--mapp=x"} << 2;
        QTest::newRow("an unknown short option") << QStringList{"-x"} << 2;
        QTest::newRow("an option after a folder") << QStringList{"Dagbok", "--force"} << 2;
        QTest::newRow("two folders") << QStringList{"Dagbok", "Annan"} << 2;
    }
    void setupTakesOptionsAsOptions()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        Home home;
        const QStringList before = home.entries();
        QProcess setup;
        home.prepare(setup);
        setup.start(QStringLiteral(KVISTRA_SETUP), arguments);
        QVERIFY(setup.waitForFinished(60000));
        QCOMPARE(setup.exitStatus(), QProcess::NormalExit);
        QCOMPARE(setup.exitCode(), exitCode);
        // Usage goes to standard output for help and to standard error for errors, and both must
        // contain the program name and "[mapp]".
        const QString shown = QString::fromUtf8(exitCode == 0 ? setup.readAllStandardOutput() : setup.readAllStandardError());
        QVERIFY2(shown.contains(QLatin1String("kvistra-setup")) && shown.contains(QLatin1String("[mapp]")),
                 qPrintable(shown)); // the usage
        QCOMPARE(home.entries(), before); // nothing made: no diaries, no settings
    }

    void setupStoresTheFolderAbsoluteAndClean()
    {
        Home home;
        QProcess setup;
        home.prepare(setup);
        // A relative path with "..", "." and nested folders; it must be resolved against the data
        // folder and cleaned, so a/../b/./c becomes b/c there.
        setup.start(QStringLiteral(KVISTRA_SETUP), {QStringLiteral("a/../b/./c")});
        QVERIFY(setup.waitForFinished(120000));
        QVERIFY2(setup.exitCode() == 0, setup.readAllStandardError().constData());
        const QString folder = home.data() + QStringLiteral("/b/c/");
        // Setup makes four diaries, numbered 1 to 4, in the cleaned folder.
        for (int n = 1; n <= 4; ++n)
            QVERIFY(QFileInfo::exists(folder + QStringLiteral("Vitrak%1.gdb").arg(n)));
        QCOMPARE(QDir(home.work()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        QSettings machine(home.machineFile(), QSettings::IniFormat);
        // Location is stored as the absolute, cleaned folder with a trailing slash.
        QCOMPARE(machine.value(QStringLiteral("Software/Orvel/Vitrak/Settings/Database/Location")).toString(), folder);
    }

    void aSignalToEndClosesTheDiaryAndSavesTheLayout_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM (the session ends)") << int(SIGTERM);
        QTest::newRow("SIGINT (Ctrl+C in a terminal)") << int(SIGINT);
    }
    void aSignalToEndClosesTheDiaryAndSavesTheLayout()
    {
        QFETCH(int, signal);
        Home home;
        const QString folder = home.data() + QStringLiteral("/Dagbok/");
        const QString diary = home.placeDiary(folder);

        QProcess vitrak;
        home.prepare(vitrak);
        vitrak.start(QStringLiteral(KVISTRA_VITRAK), {});
        QVERIFY(vitrak.waitForStarted(30000));
        const qint64 pid = vitrak.processId();
        // Waits until the program holds the diary open, or has already ended, so the signal does
        // not arrive before the diary is opened.
        QTRY_VERIFY_WITH_TIMEOUT(holdsOpen(pid, diary) || vitrak.state() == QProcess::NotRunning, 60000);
        // A program that ended on its own fails here with its error output.
        QVERIFY2(vitrak.state() == QProcess::Running, vitrak.readAllStandardError().constData());
        QTest::qWait(500); // let the opening finish on the event loop

        // Sends the signal straight to the child's process id.
        QCOMPARE(::kill(pid_t(pid), signal), 0);
        const bool ended = vitrak.waitForFinished(30000);
        if (!ended) {
            // A program that ignored the signal is killed so it does not outlive the test.
            vitrak.kill();
            vitrak.waitForFinished(10000);
        }
        QVERIFY2(ended, "the program kept running");
        QCOMPARE(vitrak.exitStatus(), QProcess::NormalExit);
        QCOMPARE(vitrak.exitCode(), 0);

        QSettings user(home.userFile(), QSettings::IniFormat);
        const QString base = QStringLiteral("Software/Orvel/Vitrak/Settings/");
        // placeDiary wrote no user settings, so these keys can only come from the program's own
        // save on the way out.
        QVERIFY2(user.contains(base + QStringLiteral("MainWindow/Width")), "the layout was not saved");
        QVERIFY2(user.contains(base + QStringLiteral("Settings/RecordNum")), "the settings were not written");
        QVERIFY2(user.contains(base + QStringLiteral("Settings/ColSetting1")), "the column preset was not written");
        QSettings machine(home.machineFile(), QSettings::IniFormat);
        // The machine settings still name the same folder after the shutdown.
        QCOMPARE(machine.value(base + QStringLiteral("Database/Location")).toString(), folder);
    }

    // The command-line form backs up the current user's diary and restores it, session by
    // session, without a window system.
    void backupCommandRoundTrip()
    {
        Home home;
        const QString folder = home.data() + QStringLiteral("/Dagbok/");
        const QString diary = home.placeDiary(folder);
        TGenDiaryOptions options;
        // 300 sessions give a backup large enough that a session-by-session restore has real work
        // to do.
        options.Sessions = 300;
        GenerateDiaryFile(diary, options);
        const auto before = DiaryFileSnapshot(diary);
        const QString file = home.path(QStringLiteral("kopior/dagbok.kvbak"));
        QDir().mkpath(QFileInfo(file).absolutePath());

        auto [code, told] = runVitrak(home, {QStringLiteral("--backup"), file});
        QVERIFY2(code == 0, qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("säkerhetskopierad")), qPrintable(told));
        // The backup folder must hold only the backup, with no temporary files left beside it.
        QCOMPARE(filesIn(QFileInfo(file).absolutePath()), QStringList{QStringLiteral("dagbok.kvbak")});

        {
            TDatabase db;
            db.SetDatabaseName(diary);
            db.Params() << QStringLiteral("USER_NAME=SYSDBA");
            db.Open();
            TQuery q(&db);
            // Deleting the sessions above 100 gives the restore something to bring back; the check
            // below confirms the delete changed the file.
            q.SQL() << QStringLiteral("delete from TrainingSession where SessionNr > 100");
            q.ExecSQL();
            db.Close();
        }
        QVERIFY(DiaryFileSnapshot(diary) != before);
        // The restore uses the "--restore=file" form, while the backup above passes the file as a
        // separate argument, so both forms are covered.
        std::tie(code, told) = runVitrak(home, {QStringLiteral("--restore=") + file});
        QVERIFY2(code == 0, qPrintable(told));
        QVERIFY2(told.contains(QLatin1String("300 aktiviteter")), qPrintable(told));
        QCOMPARE(DiaryFileSnapshot(diary), before);
        // After the restore the diary folder holds only the diary.
        QCOMPARE(filesIn(folder), QStringList{QStringLiteral("Vitrak1.gdb")});
    }

    // Wrong commands and files that are no backups end with a message and code 2; the diary is
    // as it was.
    void backupCommandRefusesBadInput_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("told");
        // A --backup with no value is refused by the option parser, whose text is "Missing value".
        QTest::newRow("no file") << QStringList{"--backup"} << QByteArray() << "Missing value";
        QTest::newRow("both") << QStringList{"--backup", "a", "--restore", "b"} << QByteArray() << "antingen";
        QTest::newRow("not a backup") << QStringList{"--restore", "FILE"} << QByteArray("hej") << "ingen säkerhetskopia";
        QTest::newRow("a cut backup") << QStringList{"--restore", "FILE"} << QByteArrayLiteral("KVISTRA-BACKUP\n\x1a\0\1\0\5" "2.3.0\0\0")
                                      << "ofullständig eller skadad";
        QTest::newRow("a newer one") << QStringList{"--restore", "FILE"} << QByteArrayLiteral("KVISTRA-BACKUP\n\x1a\0\1\0\5" "3.0.0")
                                     << "nyare version";
    }
    void backupCommandRefusesBadInput()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, content);
        QFETCH(QString, told);
        Home home;
        const QString folder = home.data() + QStringLiteral("/Dagbok/");
        const QString diary = home.placeDiary(folder);
        TGenDiaryOptions options;
        options.Sessions = 40;
        // A diary with content, so any change by a refused run would show in the snapshot.
        GenerateDiaryFile(diary, options);
        const auto before = DiaryFileSnapshot(diary);
        const QString file = home.path(QStringLiteral("fel.kvbak"));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The file is written even when empty; rows that name no FILE never read it.
            f.write(content);
        }
        // Replaces the FILE placeholder with the written file's path; rows without it keep their
        // arguments.
        arguments.replaceInStrings(QStringLiteral("FILE"), file);
        const auto [code, shown] = runVitrak(home, arguments);
        QCOMPARE(code, 2);
        QVERIFY2(shown.contains(told), qPrintable(shown));
        QCOMPARE(DiaryFileSnapshot(diary), before);
        QCOMPARE(filesIn(folder), QStringList{QStringLiteral("Vitrak1.gdb")});
    }

    // A disk that fills up during a backup or a restore: a message, code 1, nothing left behind,
    // and the diary as it was. Each row lets files grow to a size that one step of the work
    // needs to pass: the engine's own backup, the unpacked backup, the restored diary.
    void fullDiskLeavesEverythingAsItWas_data()
    {
        QTest::addColumn<bool>("restore");
        QTest::addColumn<int>("limit"); // bytes; -1: one byte above the unpacked backup
        QTest::newRow("backup, the engine's copy") << false << 2000000;
        QTest::newRow("restore, the unpacked backup") << true << 2000000;
        QTest::newRow("restore, the restored diary") << true << -1;
    }
    void fullDiskLeavesEverythingAsItWas()
    {
        QFETCH(bool, restore);
        QFETCH(int, limit);
        Home home;
        const QString folder = home.data() + QStringLiteral("/Dagbok/");
        const QString diary = home.placeDiary(folder);
        TGenDiaryOptions options;
        options.Sessions = 100;
        GenerateDiaryFile(diary, options);
        // A comment of some megabytes makes the diary larger than the engine's own files need
        // (2 MB is plenty for those); letters at random, so it packs to less but not to nothing.
        QString comment;
        QRandomGenerator random(3);
        // Seeded with 3, so the comment is the same six million letters on every run.
        for (int i = 0; i < 6'000'000; ++i)
            comment += QChar(u'a' + random.bounded(26));
        // Opens the diary, sets the comment of session 1 and closes again, so no connection stays
        // open while the program runs.
        const auto setComment = [&diary](const QString& text) {
            TDatabase db;
            db.SetDatabaseName(diary);
            db.Params() << QStringLiteral("USER_NAME=SYSDBA");
            db.Open();
            TQuery q(&db);
            q.SQL() << QStringLiteral("update TrainingSession set SessionComment = :c where SessionNr = 1");
            q.SetParamString(QStringLiteral("c"), text);
            q.ExecSQL();
            db.Close();
        };
        setComment(comment);
        const QString file = home.path(QStringLiteral("kopior/dagbok.kvbak"));
        QDir().mkpath(QFileInfo(file).absolutePath());
        // Restore rows first make a backup with no limit from the large diary, then shrink the
        // diary again.
        if (restore) {
            const auto [code, told] = runVitrak(home, {QStringLiteral("--backup"), file});
            QVERIFY2(code == 0, qPrintable(told));
            // The diary that is replaced is small again: its own backup before the restore fits.
            setComment(QStringLiteral("kort"));
        }
        qint64 fileLimit = limit;
        if (limit < 0) {
            // The unpacked size stands in the last 40 bytes of the file, before its check sum.
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            f.seek(f.size() - 40);
            // Adding one byte lets the unpacked backup be written in full, so the failure comes
            // while the restored diary is written. The check confirms the read value is at least
            // the size of the comment.
            fileLimit = qint64(qFromBigEndian<quint64>(f.read(8).constData())) + 1;
            QVERIFY(fileLimit > 6'000'000);
        }
        const auto before = DiaryFileSnapshot(diary);
        const QStringList backupsBefore = filesIn(QFileInfo(file).absolutePath());
        // The limit applies to every file the program writes in this run.
        const auto [code, told] = runVitrak(home, {restore ? QStringLiteral("--restore") : QStringLiteral("--backup"), file}, fileLimit);
        QVERIFY2(code == 1, qPrintable(told));
        // The text leaves out its first letter, so it matches whether the message starts with a
        // capital or not.
        QVERIFY2(told.contains(QStringLiteral("isken är full")), qPrintable(told));
        QCOMPARE(DiaryFileSnapshot(diary), before);
        QCOMPARE(filesIn(folder), QStringList{QStringLiteral("Vitrak1.gdb")});
        // The backup folder must list what it did before, so a partly written backup is not left
        // behind.
        QCOMPARE(filesIn(QFileInfo(file).absolutePath()), backupsBefore);
    }
};

// The test itself needs no GUI; each program under test runs in its own process on the offscreen
// platform.
QTEST_GUILESS_MAIN(TstPrograms)
#include "tst_programs.moc"
