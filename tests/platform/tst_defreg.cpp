#include "DefReg.h"
#include "RegistryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

class TstDefReg : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    QString file(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }

    void writeFile(const QString& name, const QByteArray& text)
    {
        QFile f(file(name));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

private Q_SLOTS:
    void init()
    {
        QFile::remove(file(QStringLiteral("user.ini")));
        QFile::remove(file(QStringLiteral("machine.ini")));
        RegistryStore::OverrideFiles(file(QStringLiteral("user.ini")), file(QStringLiteral("machine.ini")),
                                     {file(QStringLiteral("defaults.ini"))});
    }
    void cleanupTestCase() { RegistryStore::OverrideFiles({}, {}); }

    void defaultingReads_data()
    {
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<int>("integer");
        QTest::addColumn<bool>("boolean");
        QTest::addColumn<QString>("text");
        QTest::newRow("missing values take the defaults") << QVariantMap() << 42 << true << QStringLiteral("def");
        QTest::newRow("stored values win")
            << QVariantMap{{"I", "7"}, {"B", "false"}, {"S", "hej"}} << 7 << false << QStringLiteral("hej");
        QTest::newRow("wrong types read as -1 and false")
            << QVariantMap{{"I", "abc"}, {"B", "kanske"}, {"S", "x"}} << -1 << false << QStringLiteral("x");
        QTest::newRow("numbers with blanks and 1 for true")
            << QVariantMap{{"I", " 5"}, {"B", "1"}, {"S", ""}} << 5 << true << QString();
    }
    void defaultingReads()
    {
        QFETCH(QVariantMap, stored);
        QFETCH(int, integer);
        QFETCH(bool, boolean);
        QFETCH(QString, text);
        {
            // A hand-edited file holds only texts; write them as such.
            QSettings raw(file(QStringLiteral("user.ini")), QSettings::IniFormat);
            for (auto it = stored.cbegin(); it != stored.cend(); ++it)
                raw.setValue(QStringLiteral("Software/K/") + it.key(), it.value().toString());
        }
        TDefRegistry reg;
        QCOMPARE(reg.OpenKey(QStringLiteral("\\Software\\K"), false), !stored.isEmpty());
        reg.OpenKey(QStringLiteral("\\Software\\K"), true);
        QCOMPARE(reg.ReadIntegerDef(QStringLiteral("I"), 42), integer);
        QCOMPARE(reg.ReadBoolDef(QStringLiteral("B"), true), boolean);
        QCOMPARE(reg.ReadStringDef(QStringLiteral("S"), QStringLiteral("def")), text);
    }

    void writesReadBackAndKeepHivesApart()
    {
        {
            TDefRegistry user;
            user.OpenKey(QStringLiteral("\\Software\\Orvel\\Vitrak\\Settings\\Settings"), true);
            user.WriteInteger(QStringLiteral("RecordNum"), 3);
            user.WriteBool(QStringLiteral("SearchAtStart"), true);
            user.WriteString(QStringLiteral("ÅrWidth"), QStringLiteral("Användare 2"));
            user.WriteIntegerMin(QStringLiteral("Narrow"), 5, 20);
            user.WriteIntegerMin(QStringLiteral("Wide"), 75, 20);
        }
        TDefRegistry user;
        QVERIFY(user.OpenKey(QStringLiteral("\\Software\\Orvel\\Vitrak\\Settings\\Settings"), false));
        QCOMPARE(user.ReadInteger(QStringLiteral("RecordNum")), 3);
        QCOMPARE(user.ReadBool(QStringLiteral("SearchAtStart")), true);
        QCOMPARE(user.ReadString(QStringLiteral("ÅrWidth")), QStringLiteral("Användare 2"));
        QCOMPARE(user.ReadInteger(QStringLiteral("Narrow")), 20);
        QCOMPARE(user.ReadInteger(QStringLiteral("Wide")), 75);

        TDefRegistry machine(TRegistryRoot::HKEY_LOCAL_MACHINE);
        QVERIFY(!machine.OpenKey(QStringLiteral("\\Software\\Orvel\\Vitrak\\Settings\\Settings"), false));
        QVERIFY_THROWS_EXCEPTION(ERegistry, user.ReadInteger(QStringLiteral("Missing")));
    }

    void machineHiveReadsOverTheInstallationLayer()
    {
        {
            QSettings layer(file(QStringLiteral("defaults.ini")), QSettings::IniFormat);
            layer.setValue(QStringLiteral("Software/Orvel/AppPath"), QStringLiteral("/usr/share/kvistra"));
            layer.setValue(QStringLiteral("Software/Orvel/Version"), QStringLiteral("2.3.0"));
        }
        TDefRegistry machine(TRegistryRoot::HKEY_LOCAL_MACHINE);
        machine.OpenKey(QStringLiteral("\\Software\\Orvel"), true);
        QCOMPARE(machine.ReadStringDef(QStringLiteral("AppPath"), QString()), QStringLiteral("/usr/share/kvistra"));
        machine.WriteString(QStringLiteral("Version"), QStringLiteral("2.3.1"));
        QCOMPARE(machine.ReadString(QStringLiteral("Version")), QStringLiteral("2.3.1"));
        // writes never touch the installation layer
        QFile layer(file(QStringLiteral("defaults.ini")));
        QVERIFY(layer.open(QIODevice::ReadOnly));
        QVERIFY(layer.readAll().contains("2.3.0"));
        QFile::remove(file(QStringLiteral("defaults.ini")));
    }

    void settingsAreReadableByTheirOwnerOnly_data()
    {
        QTest::addColumn<bool>("leftOpen");
        QTest::newRow("made fresh") << false;
        QTest::newRow("left readable by everyone") << true;
    }
    void settingsAreReadableByTheirOwnerOnly()
    {
        QFETCH(bool, leftOpen);
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;
        const mode_t oldMask = umask(022); // what most desktops run with
        const QString config = file(QStringLiteral("config"));
        QDir(config).removeRecursively();
        const QString folder = config + QStringLiteral("/Orvel");
        const QString userFile = folder + QStringLiteral("/Vitrak.ini");
        const QString machineFile = folder + QStringLiteral("/VitrakMachine.ini");
        if (leftOpen) {
            QVERIFY(QDir().mkpath(folder));
            for (const QString& f : {userFile, machineFile}) {
                QFile made(f);
                QVERIFY(made.open(QIODevice::WriteOnly));
                made.write("[General]\nA=1\n");
            }
            QVERIFY(QFileInfo(userFile).permissions() & QFileDevice::ReadOther);
        }
        RegistryStore::OverrideFiles(userFile, machineFile);
        TDefRegistry user;
        user.OpenKey(QStringLiteral("\\Software\\Orvel\\Vitrak\\Settings\\DbLogin"), true);
        user.WriteString(QStringLiteral("UserName"), QStringLiteral("kalle"));
        TDefRegistry machine(TRegistryRoot::HKEY_LOCAL_MACHINE);
        machine.OpenKey(QStringLiteral("\\Software\\Orvel\\Vitrak\\Settings\\Database"), true);
        machine.WriteString(QStringLiteral("Location"), QStringLiteral("/srv/dagbok/"));
        umask(oldMask);

        for (const QString& f : {userFile, machineFile}) {
            const QFileInfo info(f);
            QVERIFY2(info.exists(), qPrintable(f));
            QCOMPARE(info.permissions() & others, QFileDevice::Permissions());
            QVERIFY(info.permissions() & QFileDevice::ReadOwner);
            QVERIFY(info.permissions() & QFileDevice::WriteOwner);
        }
        QStringList folders{folder};
        if (!leftOpen)
            folders << config; // made here as well
        for (const QString& f : std::as_const(folders))
            QCOMPARE(QFileInfo(f).permissions() & others, QFileDevice::Permissions());
        // the values are there and read back
        TDefRegistry again(TRegistryRoot::HKEY_LOCAL_MACHINE);
        QVERIFY(again.OpenKey(QStringLiteral("\\Software\\Orvel\\Vitrak\\Settings\\Database"), false));
        QCOMPARE(again.ReadString(QStringLiteral("Location")), QStringLiteral("/srv/dagbok/"));
        again.CloseKey();
        if (leftOpen)
            QCOMPARE(again.ReadString(QStringLiteral("A")), QStringLiteral("1")); // nothing lost
    }

    void aWriteThatCannotBeStoredRaises()
    {
        QFile::remove(file(QStringLiteral("blocked")));
        writeFile(QStringLiteral("blocked"), "a file where a folder must be");
        RegistryStore::OverrideFiles(file(QStringLiteral("blocked")) + QStringLiteral("/user.ini"), file(QStringLiteral("m.ini")));
        TDefRegistry user;
        user.OpenKey(QStringLiteral("\\Software\\X"), true);
        QVERIFY_THROWS_EXCEPTION(ERegistry, user.WriteInteger(QStringLiteral("A"), 1));
    }
};

QTEST_GUILESS_MAIN(TstDefReg)
#include "tst_defreg.moc"
