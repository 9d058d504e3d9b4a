#include "DefReg.h"
#include "RegistryKeys.h"
#include "RegistryStore.h"
#include "TestDiary.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTest>
#include <csignal>

namespace {
// A home of its own for one start of a program: settings, data and the working folder.
struct Home {
    QTemporaryDir dir;
    QString path(const QString& below) const { return dir.path() + QLatin1Char('/') + below; }
    QString config() const { return path(QStringLiteral("config")); }
    QString data() const { return path(QStringLiteral("data")); }
    QString work() const { return path(QStringLiteral("work")); }
    QString userFile() const { return config() + QStringLiteral("/Orvel/Vitrak.ini"); }
    QString machineFile() const { return config() + QStringLiteral("/Orvel/VitrakMachine.ini"); }

    Home()
    {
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
        if (!env.contains(QStringLiteral("FIREBIRD_LOCK")))
            env.insert(QStringLiteral("FIREBIRD_LOCK"), QDir::tempPath() + QStringLiteral("/kvistra-test-fblock"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(work());
    }

    // Every file and folder below the home, relative to it.
    QStringList entries() const
    {
        QStringList found;
        QDirIterator it(dir.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << QDir(dir.path()).relativeFilePath(it.next());
        found.sort();
        return found;
    }
};

// True while the process holds the file open.
bool holdsOpen(qint64 pid, const QString& file)
{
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
        setup.start(QStringLiteral(KVISTRA_SETUP), {QStringLiteral("a/../b/./c")});
        QVERIFY(setup.waitForFinished(120000));
        QVERIFY2(setup.exitCode() == 0, setup.readAllStandardError().constData());
        const QString folder = home.data() + QStringLiteral("/b/c/");
        for (int n = 1; n <= 4; ++n)
            QVERIFY(QFileInfo::exists(folder + QStringLiteral("Vitrak%1.gdb").arg(n)));
        QCOMPARE(QDir(home.work()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        QSettings machine(home.machineFile(), QSettings::IniFormat);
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
        QVERIFY(QDir().mkpath(folder));
        const QString diary = folder + QStringLiteral("Vitrak1.gdb");
        QVERIFY(QFile::copy(TestDiary::TemplatePath(), diary));
        QFile::setPermissions(diary, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        RegistryStore::OverrideFiles(home.userFile(), home.machineFile());
        {
            TDefRegistry machine(TRegistryRoot::HKEY_LOCAL_MACHINE);
            machine.OpenKey(RegKeys::Base, true);
            machine.WriteString(RegKeys::DiaryVersion, RegKeys::RequiredDiaryVersion);
            machine.WriteBool(RegKeys::ShowHelpAtStartup, false);
            machine.OpenKey(RegKeys::DatabaseKey, true);
            machine.WriteString(RegKeys::Location, folder);
        }
        RegistryStore::OverrideFiles({}, {});

        QProcess vitrak;
        home.prepare(vitrak);
        vitrak.start(QStringLiteral(KVISTRA_VITRAK), {});
        QVERIFY(vitrak.waitForStarted(30000));
        const qint64 pid = vitrak.processId();
        QTRY_VERIFY_WITH_TIMEOUT(holdsOpen(pid, diary) || vitrak.state() == QProcess::NotRunning, 60000);
        QVERIFY2(vitrak.state() == QProcess::Running, vitrak.readAllStandardError().constData());
        QTest::qWait(500); // let the opening finish on the event loop

        QCOMPARE(::kill(pid_t(pid), signal), 0);
        const bool ended = vitrak.waitForFinished(30000);
        if (!ended) {
            vitrak.kill();
            vitrak.waitForFinished(10000);
        }
        QVERIFY2(ended, "the program kept running");
        QCOMPARE(vitrak.exitStatus(), QProcess::NormalExit);
        QCOMPARE(vitrak.exitCode(), 0);

        QSettings user(home.userFile(), QSettings::IniFormat);
        const QString base = QStringLiteral("Software/Orvel/Vitrak/Settings/");
        QVERIFY2(user.contains(base + QStringLiteral("MainWindow/Width")), "the layout was not saved");
        QVERIFY2(user.contains(base + QStringLiteral("Settings/RecordNum")), "the settings were not written");
        QVERIFY2(user.contains(base + QStringLiteral("Settings/ColSetting1")), "the column preset was not written");
        QSettings machine(home.machineFile(), QSettings::IniFormat);
        QCOMPARE(machine.value(base + QStringLiteral("Database/Location")).toString(), folder);
    }
};

QTEST_GUILESS_MAIN(TstPrograms)
#include "tst_programs.moc"
