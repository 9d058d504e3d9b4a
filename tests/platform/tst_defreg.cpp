/*
 * Tests TDefRegistry's registry-style reads and writes against INI files that
 * RegistryStore::OverrideFiles points into a temporary folder. Before every test, init deletes the
 * user and machine files and reinstalls the override with a defaults.ini layer, so each test
 * starts from empty hives. Data goes in through TDefRegistry, through QSettings or as raw bytes.
 * It is checked through a fresh TDefRegistry, through QSettings or by inspecting the files on
 * disk. The tests cover defaulting reads, hive separation, the installation layer, file
 * permissions, text round-trips, hand-edited lines and a failing write.
 */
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

    // Joins a name to the temporary folder with '/'; names may carry subfolders, as
    // "blocked/user.ini" does below.
    QString file(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }

    void writeFile(const QString& name, const QByteArray& text)
    {
        QFile f(file(name));
        // Truncate makes the bytes given here the whole file, whatever an earlier test left.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

private Q_SLOTS:
    // Runs before every test function and every data row; defaults.ini is not removed here, so a
    // test that fills the layer must delete it itself.
    void init()
    {
        QFile::remove(file(QStringLiteral("user.ini")));
        QFile::remove(file(QStringLiteral("machine.ini")));
        // The third argument is the list of installation layer files read under the machine hive.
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
        // An empty map writes nothing, so the key does not exist and every read must fall back to
        // its default.
        QTest::newRow("missing values take the defaults") << QVariantMap() << 42 << true << QStringLiteral("def");
        QTest::newRow("stored values win")
            << QVariantMap{{"I", "7"}, {"B", "false"}, {"S", "hej"}} << 7 << false << QStringLiteral("hej");
        // Unparseable texts give -1 and false rather than the defaults 42 and true, so a stored
        // value wins even when it cannot be converted.
        QTest::newRow("wrong types read as -1 and false")
            << QVariantMap{{"I", "abc"}, {"B", "kanske"}, {"S", "x"}} << -1 << false << QStringLiteral("x");
        // A leading blank still parses as 5 and "1" reads as true; a stored empty text yields an
        // empty string, not "def".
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
            // Values are stored under "Software/K/" as strings so the file holds plain INI text,
            // as a hand edit would.
            for (auto it = stored.cbegin(); it != stored.cend(); ++it)
                raw.setValue(QStringLiteral("Software/K/") + it.key(), it.value().toString());
        }
        // raw went out of scope above, so its destructor has flushed the file before the registry
        // reads it.
        TDefRegistry reg;
        // Opening without create succeeds only when the key already has stored values, which is
        // false for the empty row.
        QCOMPARE(reg.OpenKey(QStringLiteral("\\Software\\K"), false), !stored.isEmpty());
        // Opening again with create guarantees an open key for the reads, even in the empty row.
        reg.OpenKey(QStringLiteral("\\Software\\K"), true);
        QCOMPARE(reg.ReadIntegerDef(QStringLiteral("I"), 42), integer);
        QCOMPARE(reg.ReadBoolDef(QStringLiteral("B"), true), boolean);
        QCOMPARE(reg.ReadStringDef(QStringLiteral("S"), QStringLiteral("def")), text);
    }

    void writesReadBackAndKeepHivesApart()
    {
        {
            // Writes happen in an object destroyed at the end of this block; the reads below use a
            // new object, so they see only what reached the file.
            TDefRegistry user;
            user.OpenKey(QStringLiteral("\\Software\\Orvel\\Vitrak\\Settings\\Settings"), true);
            user.WriteInteger(QStringLiteral("RecordNum"), 3);
            user.WriteBool(QStringLiteral("SearchAtStart"), true);
            user.WriteString(QStringLiteral("ÅrWidth"), QStringLiteral("Användare 2"));
            // WriteIntegerMin raises 5 to the floor 20, while 75 is above the floor and is kept,
            // as the reads of Narrow and Wide check.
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
        // The same path written under the user hive does not exist under the machine hive.
        QVERIFY(!machine.OpenKey(QStringLiteral("\\Software\\Orvel\\Vitrak\\Settings\\Settings"), false));
        // ReadInteger without a default throws ERegistry for an absent value, where ReadIntegerDef
        // would return its default.
        QVERIFY_THROWS_EXCEPTION(ERegistry, user.ReadInteger(QStringLiteral("Missing")));
    }

    void machineHiveReadsOverTheInstallationLayer()
    {
        {
            // QSettings writes the layer file directly; its destructor at the end of the block
            // flushes it.
            QSettings layer(file(QStringLiteral("defaults.ini")), QSettings::IniFormat);
            layer.setValue(QStringLiteral("Software/Orvel/AppPath"), QStringLiteral("/usr/share/kvistra"));
            layer.setValue(QStringLiteral("Software/Orvel/Version"), QStringLiteral("2.3.0"));
        }
        TDefRegistry machine(TRegistryRoot::HKEY_LOCAL_MACHINE);
        machine.OpenKey(QStringLiteral("\\Software\\Orvel"), true);
        // AppPath exists only in the layer, yet the machine hive returns it.
        QCOMPARE(machine.ReadStringDef(QStringLiteral("AppPath"), QString()), QStringLiteral("/usr/share/kvistra"));
        // The write lands in the machine file and shadows the layer's 2.3.0 on the next read.
        machine.WriteString(QStringLiteral("Version"), QStringLiteral("2.3.1"));
        QCOMPARE(machine.ReadString(QStringLiteral("Version")), QStringLiteral("2.3.1"));
        // writes never touch the installation layer
        QFile layer(file(QStringLiteral("defaults.ini")));
        QVERIFY(layer.open(QIODevice::ReadOnly));
        QVERIFY(layer.readAll().contains("2.3.0"));
        // init does not delete the layer file, so it is removed here to keep these values out of
        // later tests.
        QFile::remove(file(QStringLiteral("defaults.ini")));
    }

    void settingsAreReadableByTheirOwnerOnly_data()
    {
        QTest::addColumn<bool>("leftOpen");
        QTest::newRow("made fresh") << false;
        // A second row starts from existing files readable by everyone, so the code must tighten
        // modes it did not set.
        QTest::newRow("left readable by everyone") << true;
    }
    void settingsAreReadableByTheirOwnerOnly()
    {
        QFETCH(bool, leftOpen);
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;
        // With mask 022, new files default to 0644, so passing shows the code restricts modes
        // itself; the old mask is restored once the writes are done.
        const mode_t oldMask = umask(022); // what most desktops run with
        const QString config = file(QStringLiteral("config"));
        // Removes the previous row's folder so the fresh row really creates it.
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
            // Confirms the starting file is readable by others, so a passing check proves the mode
            // was changed.
            QVERIFY(QFileInfo(userFile).permissions() & QFileDevice::ReadOther);
        }
        // No layer list here; init reinstalls the temporary-folder override for the next test.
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
            // No group or other bits may remain, while the owner keeps read and write.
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
        // After CloseKey, the read of A comes from the top level of the machine file, which the
        // pre-made "[General]" entry lands in.
        again.CloseKey();
        if (leftOpen)
            QCOMPARE(again.ReadString(QStringLiteral("A")), QStringLiteral("1")); // nothing lost
    }

    void textsKeepTheirValue_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << QStringLiteral("Width") << QStringLiteral("780");
        // A leading @ is the tag QSettings uses for typed values, so it must stay literal text.
        QTest::newRow("begins with @") << QStringLiteral("Find0") << QStringLiteral("@Variant(\\0\\0\\0\\x7f)");
        QTest::newRow("two @") << QStringLiteral("Find1") << QStringLiteral("@@ett");
        QTest::newRow("separators") << QStringLiteral("Find2") << QStringLiteral("a;b,c=d");
        QTest::newRow("quotes and backslashes") << QStringLiteral("Find3") << QStringLiteral("\"C:\\Dagbok\\\" \\x41");
        QTest::newRow("blanks at both ends") << QStringLiteral("Find4") << QStringLiteral("  Skogen \t ");
        QTest::newRow("line breaks and tabs") << QStringLiteral("Find5") << QStringLiteral("rad 1\nrad 2\r\n\tslut");
        // The explicit length keeps the embedded NUL and the characters after it; an escape
        // written for the NUL must not absorb the following digit.
        QTest::newRow("NUL before a digit") << QStringLiteral("Find6") << QString::fromUtf16(u"a\0" "1b", 4);
        // Likewise an escape for the control character must end before the hex-looking 'f'.
        QTest::newRow("control character before a hex digit") << QStringLiteral("Find7") << QString::fromUtf16(u"\x01" "f", 2);
        QTest::newRow("Swedish and beyond") << QStringLiteral("Åsa löper") << QStringLiteral("Åre – 😀 ≥ 5 km");
        // QSettings percent-encodes such key names, which is why this name is included.
        QTest::newRow("name with % and spaces") << QStringLiteral("100% klart") << QStringLiteral("ja");
        QTest::newRow("empty") << QStringLiteral("Tom") << QString();
    }
    // Whatever text a user types into a field that is remembered comes back as typed, from our
    // own files and from files Qt's INI writer made, and Qt reads ours the same way.
    void textsKeepTheirValue()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        const QString key = QStringLiteral("\\Software\\Orvel\\Vitrak\\Settings\\MainFind");
        {
            TDefRegistry user;
            user.OpenKey(key, true);
            user.WriteString(name, text);
            // A value written after the tricky one checks that it neither swallows nor breaks the
            // next entry.
            user.WriteString(QStringLiteral("After"), QStringLiteral("kvar"));
        }
        {
            TDefRegistry user;
            QVERIFY(user.OpenKey(key, false));
            QCOMPARE(user.ReadString(name), text);
            QCOMPARE(user.ReadString(QStringLiteral("After")), QStringLiteral("kvar"));
        }
        const QString qtKey = QStringLiteral("Software/Orvel/Vitrak/Settings/MainFind/") + name;
        // QSettings reads the file TDefRegistry wrote and gets the same text.
        QCOMPARE(QSettings(file(QStringLiteral("user.ini")), QSettings::IniFormat).value(qtKey).toString(), text);

        QFile::remove(file(QStringLiteral("user.ini")));
        // Reverse direction: the temporary QSettings flushes when the statement ends, then
        // TDefRegistry reads Qt's encoding.
        QSettings(file(QStringLiteral("user.ini")), QSettings::IniFormat).setValue(qtKey, text);
        TDefRegistry user;
        QVERIFY(user.OpenKey(key, false));
        QCOMPARE(user.ReadString(name), text);
    }

    void handWrittenLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("text");
        QTest::newRow("quoted with blanks") << QByteArray("V = \"  a, b \"") << QStringLiteral("  a, b ");
        QTest::newRow("unquoted comma stays one text") << QByteArray("V=1, 2, 3") << QStringLiteral("1, 2, 3");
        QTest::newRow("trailing blanks dropped") << QByteArray("V=ord   ") << QStringLiteral("ord");
        QTest::newRow("comment after the value") << QByteArray("V=ord ; kommentar") << QStringLiteral("ord");
        QTest::newRow("escaped line end continues") << QByteArray("V=ett \\\ntvå") << QStringLiteral("ett två");
        // The expected value shows octal \101 and hex \x42 each read as one character, and \x00e5
        // as å.
        QTest::newRow("octal and hex escapes") << QByteArray("V=\\101\\x42\\x00e5") << QStringLiteral("ABå");
        // The tag must come back as its literal characters with escapes resolved, not turned into
        // a stored type.
        QTest::newRow("Qt's tagged value is only text")
            << QByteArray("V=@Variant(\\0\\0\\0\\tttttttttttttttx7f\\0\\0\\[0\\aQWidget)")
            << QStringLiteral("@Variant(") + QString(3, QChar(0)) + QStringLiteral("\tttttttttttttttx7f") +
                   QString(2, QChar(0)) + QStringLiteral("0\aQWidget)");
        QTest::newRow("byte array tag is only text") << QByteArray("V=@ByteArray(\\xff)") << QStringLiteral("@ByteArray(\u00ff)");
    }
    // Files edited by hand or damaged on disk: each line reads as the text it says, never as a
    // binary value, and a write afterwards keeps the file's other settings.
    void handWrittenLines()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, text);
        // The file opens with a UTF-8 byte order mark and a comment, and repeats [Software] three
        // times; all three sections must merge under Software/K.
        writeFile(QStringLiteral("user.ini"), "\xef\xbb\xbf; inställningar\n[Software]\nK\\Before=1\n[Software]\nK\\" + line +
                                                  "\n[Software]\nK\\Z=2\n");
        TDefRegistry user;
        QVERIFY(user.OpenKey(QStringLiteral("\\Software\\K"), false));
        QCOMPARE(user.ReadString(QStringLiteral("V")), text);
        QCOMPARE(user.ReadIntegerDef(QStringLiteral("Before"), 0), 1);
        // This write rewrites the file, so the second object checks that V, Z and the new value
        // all survive it.
        user.WriteInteger(QStringLiteral("New"), 3);
        TDefRegistry again;
        again.OpenKey(QStringLiteral("\\Software\\K"), false);
        QCOMPARE(again.ReadString(QStringLiteral("V")), text);
        QCOMPARE(again.ReadIntegerDef(QStringLiteral("Z"), 0), 2);
        QCOMPARE(again.ReadIntegerDef(QStringLiteral("New"), 0), 3);
    }

    void aWriteThatCannotBeStoredRaises()
    {
        QFile::remove(file(QStringLiteral("blocked")));
        // A regular file stands where the user file's folder would have to be, so that folder
        // cannot be created.
        writeFile(QStringLiteral("blocked"), "a file where a folder must be");
        RegistryStore::OverrideFiles(file(QStringLiteral("blocked")) + QStringLiteral("/user.ini"), file(QStringLiteral("m.ini")));
        TDefRegistry user;
        user.OpenKey(QStringLiteral("\\Software\\X"), true);
        // The failed store must raise ERegistry rather than drop the value silently.
        QVERIFY_THROWS_EXCEPTION(ERegistry, user.WriteInteger(QStringLiteral("A"), 1));
    }
};

// Runs the tests under a QCoreApplication, with no GUI; the moc include below is needed because
// the Q_OBJECT class is defined in this file.
QTEST_GUILESS_MAIN(TstDefReg)
#include "tst_defreg.moc"
