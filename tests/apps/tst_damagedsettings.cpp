// The program started offscreen on settings files damaged in every way a disk, an editor or
// another program can damage them: it starts with its defaults or says what is wrong in its own
// words, it never crashes, and it never changes the diary.

#include "ClasshieGolf.h"
#include "ClasshieTimeDist.h"
#include "DefReg.h"
#include "LibraryLoads.h"
#include "RegistryKeys.h"
#include "RegistryStore.h"
#include "TestDiary.h"

#include <QCryptographicHash>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

enum Damage {
    Garbage,
    Truncated,
    Binary,
    NulBytes,
    WrongTypes,
    DamagedStream,
    HugeNumbers,
    NegativeNumbers,
    MegabyteValue,
    MissingSection,
    FolderInstead,
    Window16Million,
    Window100000,
    HugeColumnsAndToolbars,
};

// Every value line of an INI text given by f.
QByteArray EachValue(const QByteArray& ini, const std::function<QByteArray(int, const QByteArray&)>& f)
{
    // Splits the text on '\n' and treats a line as a value line when it has '=' after its first
    // character and does not start with '['. The text after the first '=' is replaced by f(n, old
    // value), where n counts value lines from 0, so f can alternate kinds by n. Other lines are
    // kept unchanged. Example: "[A]\nx=1\ny=2" calls f(0, "1") and f(1, "2").
    QList<QByteArray> lines = ini.split('\n');
    int n = 0;
    for (QByteArray& line : lines) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0 && !line.startsWith('['))
            line = line.left(eq + 1) + f(n++, line.mid(eq + 1));
    }
    // Joining on '\n' restores the original line layout, including an empty last line when the
    // text ended with a newline.
    return lines.join('\n');
}

// Drops the section whose heading contains name, with its lines, and every key that names it.
QByteArray WithoutSection(const QByteArray& ini, const QByteArray& name)
{
    QList<QByteArray> kept;
    // A heading line sets skipping, and it stays in force until the next heading, so lines before
    // the first heading are always kept.
    bool skipping = false;
    for (const QByteArray& line : ini.split('\n')) {
        // Matching is by substring, so every heading that contains name anywhere is dropped, not
        // only one that equals it.
        if (line.startsWith('['))
            skipping = line.contains(name);
        // Outside the dropped sections, a line is still removed when it contains name followed by
        // a backslash, the form a key takes when its path runs through that subkey, for example
        // "MainWindow\\Width=780".
        if (!skipping && !line.contains(QByteArray(name + '\\')))
            kept << line;
    }
    return kept.join('\n');
}

// The rows of every table of the diary, as one fingerprint.
QByteArray DiaryFingerprint(const QString& path)
{
    // Opened as SYSDBA with no password given, the same way initTestCase writes the diary.
    TDatabase db;
    db.SetDatabaseName(path);
    db.Params() << QStringLiteral("USER_NAME=SYSDBA");
    db.Open();
    QStringList tables;
    {
        TQuery q(&db);
        // Asks the engine's relations table for user tables only: system tables (flag 0) and views
        // (no view BLR) are left out. Trimming removes the padding the engine stores in names.
        q.SQL() << QStringLiteral("select trim(rdb$relation_name) from rdb$relations "
                                  "where rdb$system_flag = 0 and rdb$view_blr is null");
        q.Open();
        for (; !q.Eof(); q.Next())
            tables << q.Fields(0).toString();
    }
    // Table names and, below, rows are sorted, so the hash does not depend on the order the engine
    // returns them in.
    tables.sort();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString& table : tables) {
        TQuery q(&db);
        q.SQL() << QStringLiteral("select * from ") + table;
        q.Open();
        QStringList rows;
        for (; !q.Eof(); q.Next()) {
            QStringList fields;
            for (int i = 0; i < q.FieldCount(); ++i)
                fields << q.Fields(i).toString();
            // Fields are joined by the unit separator 0x1f and rows by newlines. Each table is
            // hashed with its name first, so moving a row to another table also changes the
            // result.
            rows << fields.join(QLatin1Char('\x1f'));
        }
        rows.sort();
        hash.addData((table + QLatin1Char('\n') + rows.join(QLatin1Char('\n'))).toUtf8());
    }
    db.Close();
    // The SHA-256 in hex. Two equal results mean every table held the same rows as text, which is
    // what each test compares against m_fingerprint.
    return hash.result().toHex();
}

// The program run on its own home, with the settings folders inside it (extra adds to the
// environment): whether it ran to its end; one that hangs is killed.
bool RunIn(QProcess& program, const QString& home, const QStringList& args,
           const QList<std::pair<QString, QString>>& extra = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    // Every settings, data and cache folder points inside home, so the program reads only the
    // files MakeHome wrote and writes nowhere else. XDG_CONFIG_DIRS replaces the system-wide
    // settings folders.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), home + QStringLiteral("/xdg"));
    // The offscreen platform lets the window be made and drawn with no display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // extra is inserted last, so it can override any of the fixed values above.
    for (const auto& [name, value] : extra)
        env.insert(name, value);
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(KVISTRA_VITRAK), args);
    if (!program.waitForStarted())
        return false;
    // Waits up to 240 s. A timeout kills the program and returns false, so a hang fails the same
    // way as a failed start.
    if (program.waitForFinished(240000))
        return true;
    program.kill();
    program.waitForFinished();
    return false;
}

} // namespace

// QTest runs initTestCase before the other slots. It builds the diary and the intact settings
// texts that every other slot copies, and each test compares the diary against the fingerprint it
// takes.
class TstDamagedSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void damagedFile_data();
    void damagedFile();
    void intactSettingsListTheDiaryWithoutAFailedLoad();

private:
    // A home with the intact settings files; their folder is returned.
    QString MakeHome(const QTemporaryDir& home) const;
    // Holds the diary for the whole run; the folder and the diary are removed when the test object
    // is destroyed.
    QTemporaryDir m_diaryDir;
    QString m_diary;
    // Fingerprint of the diary right after its two sessions were added; every run must leave it
    // unchanged.
    QByteArray m_fingerprint;
    // Text of the intact user and machine settings files, as written by the program's own registry
    // writer.
    QByteArray m_userIni;
    QByteArray m_machineIni;
};

void TstDamagedSettings::initTestCase()
{
    // Stops at once when the program under test was not built at the path given to the build.
    QVERIFY(QFileInfo::exists(QStringLiteral(KVISTRA_VITRAK)));
    m_diary = m_diaryDir.path() + QStringLiteral("/Vitrak1.gdb");
    QVERIFY(QFile::copy(TestDiary::TemplatePath(), m_diary));
    // Makes the copy readable and writable by its owner so the engine can open it for writing.
    QFile::setPermissions(m_diary, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    {
        TDatabase db;
        db.SetDatabaseName(m_diary);
        db.Params() << QStringLiteral("USER_NAME=SYSDBA");
        db.Open();
        // Adds one running session, number 1, and one golf session, number 2. The control test
        // expects exactly these 2 listed rows.
        TRunning run;
        run.SetDatabase(&db);
        run.SetSessionNr(1);
        run.SetMain(QStringLiteral("2025-05-01"), QStringLiteral("Skogen"), QStringLiteral("Lätt"), QString());
        run.SetDuration(QStringLiteral("45.30"));
        run.SetDistance(QStringLiteral("10.2"));
        run.Insert();
        TGolf golf;
        golf.SetDatabase(&db);
        golf.SetSessionNr(2);
        golf.SetMain(QStringLiteral("2025-05-02"), QStringLiteral("Ullna"), QString(), QString());
        golf.Insert();
        db.Close();
    }
    m_fingerprint = DiaryFingerprint(m_diary);

    // The settings a user of some weeks has, written by the program's own writer.
    QTemporaryDir dir;
    // Sends the registry writer's output to two files in a temporary folder. The block below ends
    // both registry objects before the override is reset and the files are read.
    RegistryStore::OverrideFiles(dir.path() + QStringLiteral("/user.ini"), dir.path() + QStringLiteral("/machine.ini"));
    {
        TDefRegistry user(TRegistryRoot::HKEY_CURRENT_USER);
        // With true, OpenKey creates the key when it is missing. Later writes go to the key opened
        // last.
        user.OpenKey(RegKeys::SettingsKey, true);
        user.WriteInteger(RegKeys::RecordNum, 3);
        user.WriteString(RegKeys::SummaryTDT, QStringLiteral("Hour"));
        user.WriteString(RegKeys::LapCalc, QStringLiteral("LapTotal"));
        user.WriteBool(RegKeys::SearchAtStart, true);
        user.WriteInteger(QStringLiteral("ColSetting1"), -1);
        user.OpenKey(RegKeys::MainWindowKey, true);
        user.WriteInteger(QStringLiteral("Width"), 780);
        user.WriteInteger(QStringLiteral("Height"), 560);
        user.WriteInteger(QStringLiteral("XPosition"), 10);
        user.WriteInteger(QStringLiteral("YPosition"), 20);
        user.OpenKey(RegKeys::CurrentCourseWindowKey, true);
        user.WriteBool(QStringLiteral("Visible"), true);
        user.WriteInteger(QStringLiteral("Width"), 300);
        user.WriteInteger(QStringLiteral("Height"), 200);
        // Date=80 and Activity=100 are the exact lines HugeColumnsAndToolbars replaces; the window
        // sizes above are matched the same way by the Window rows.
        user.OpenKey(RegKeys::Sub(QStringLiteral("MainColumns")), true);
        user.WriteInteger(QStringLiteral("Date"), 80);
        user.WriteInteger(QStringLiteral("Activity"), 100);
        // Gives keys such as ArchiveTop and EditLeft, which HugeColumnsAndToolbars replaces by
        // name.
        for (const QString& bar : {QStringLiteral("Archive"), QStringLiteral("Edit")}) {
            user.OpenKey(RegKeys::ToolbarKey(bar), true);
            user.WriteBool(bar + QStringLiteral("Visible"), true);
            user.WriteInteger(bar + QStringLiteral("Top"), 0);
            user.WriteInteger(bar + QStringLiteral("Left"), 0);
        }
        user.OpenKey(RegKeys::Sub(QStringLiteral("MainFind")), true);
        user.WriteString(QStringLiteral("0"), QStringLiteral("Skogen"));
        TDefRegistry machine(TRegistryRoot::HKEY_LOCAL_MACHINE);
        machine.OpenKey(RegKeys::Base, true);
        // The truncated machine row cuts this value's line, which is why that row expects the
        // upgrade message naming 2.3.0.
        machine.WriteString(RegKeys::DiaryVersion, QStringLiteral("2.3.0"));
        machine.WriteBool(QStringLiteral("ShowHelpAtStartup"), false);
        machine.OpenKey(RegKeys::DatabaseKey, true);
        // The diary's folder with a trailing slash.
        machine.WriteString(RegKeys::Location, m_diaryDir.path() + QLatin1Char('/'));
        machine.WriteInteger(RegKeys::User, 1);
        machine.OpenKey(RegKeys::DbSelectNamesKey, true);
        machine.WriteString(QStringLiteral("1"), QStringLiteral("Anna"));
    }
    RegistryStore::OverrideFiles({}, {});
    QFile user(dir.path() + QStringLiteral("/user.ini"));
    QFile machine(dir.path() + QStringLiteral("/machine.ini"));
    QVERIFY(user.open(QIODevice::ReadOnly) && machine.open(QIODevice::ReadOnly));
    m_userIni = user.readAll();
    m_machineIni = machine.readAll();
    // Both texts must contain a key written above, so an empty or misplaced file fails here and
    // not in every damaged row.
    QVERIFY(m_userIni.contains("RecordNum") && m_machineIni.contains("Location"));
}

void TstDamagedSettings::damagedFile_data()
{
    QTest::addColumn<bool>("machineFile");
    QTest::addColumn<int>("damage");
    // Empty: the program starts and shows the diary. Otherwise the start of its message.
    QTest::addColumn<QString>("message");
    const QString missing = QStringLiteral("Databasen ");
    const QString upgrade = QStringLiteral("Du måste uppgradera till version 2.3.0.");
    const struct {
        const char* name;
        int damage;
        QString userMessage;
        QString machineMessage;
    } rows[] = {
        {"garbage", Garbage, {}, missing},
        {"truncated", Truncated, {}, upgrade}, // the last line is "Version"
        {"binary", Binary, {}, missing},
        {"NUL bytes", NulBytes, {}, missing},
        {"wrong types", WrongTypes, {}, missing},
        {"a binary value whose length field is damaged", DamagedStream, {}, missing},
        {"huge numbers", HugeNumbers, {}, missing},
        {"negative numbers", NegativeNumbers, {}, missing},
        {"1 MB value", MegabyteValue, {}, missing},
        {"missing section", MissingSection, {}, missing},
        {"folder in the file's place", FolderInstead, {}, missing},
    };
    // Every damage up to FolderInstead is applied once to the user file and once to the machine
    // file. The three window and column rows below touch only the user file.
    for (const auto& row : rows) {
        QTest::addRow("user settings, %s", row.name) << false << row.damage << row.userMessage;
        QTest::addRow("machine settings, %s", row.name) << true << row.damage << row.machineMessage;
    }
    QTest::newRow("window of 16 million pixels") << false << int(Window16Million) << QString();
    QTest::newRow("window of 100,000 pixels") << false << int(Window100000) << QString();
    QTest::newRow("huge column widths and toolbar places") << false << int(HugeColumnsAndToolbars) << QString();
}

void TstDamagedSettings::damagedFile()
{
    QFETCH(bool, machineFile);
    QFETCH(int, damage);
    QFETCH(QString, message);

    QTemporaryDir home;
    const QString folder = MakeHome(home);
    const QString userPath = folder + QStringLiteral("/Vitrak.ini");
    const QString machinePath = folder + QStringLiteral("/VitrakMachine.ini");

    // Damage starts from the intact text of the chosen file; the other file is written intact
    // below.
    QByteArray bytes = machineFile ? m_machineIni : m_userIni;
    // Seeded with the damage number, so the Binary row writes the same bytes on every run.
    QRandomGenerator random(damage);
    switch (damage) {
    case Garbage:
        bytes = "Detta är ingen inställningsfil\n[[[\n=\n\\\\\\\n%%%=%%%\n[Software\nOrvel===\n;;\n[]\n=x\n";
        break;
    case Truncated: {
        // A write cut short in the middle of the file's last line.
        const QByteArray text = bytes.trimmed();
        const qsizetype last = text.lastIndexOf('\n') + 1;
        bytes = text.left(last + (text.size() - last) / 2);
        break;
    }
    case Binary:
        // 8192 random bytes replace the whole text; resize only sets the length before every byte
        // is overwritten.
        bytes.resize(8192);
        for (char& c : bytes)
            c = char(random.bounded(256));
        break;
    case NulBytes:
        // Puts NUL bytes after every '=' and every '[', then adds 1024 NULs at the end.
        bytes.replace('=', QByteArray("=\0\0\0", 4));
        bytes.replace('[', QByteArray("[\0", 2));
        bytes.append(QByteArray(1024, '\0'));
        break;
    case WrongTypes: {
        static const QByteArray kinds[] = {"ingen siffra", "@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\aQWidget)", "1, 2, 3",
                                           "@ByteArray(\\0\\x1\\xff)", "@Rect(1 2 3 4)", "true", "@Size(-1 -1)"};
        // Cycles the seven kinds over the value lines by n % 7, so every key gets a value of a
        // type other than the one it was written with.
        bytes = EachValue(bytes, [](int n, const QByteArray&) { return kinds[n % 7]; });
        break;
    }
    case DamagedStream:
        // Qt's INI reader once believed the length inside such a value and asked for 62 GB.
        bytes = EachValue(bytes, [](int, const QByteArray&) {
            return QByteArray("@Variant(\\0\\0\\0\\tttttttttttttttx7f\\0\\0\\[0\\aQWidget)");
        });
        break;
    case HugeNumbers:
        bytes = EachValue(bytes, [](int n, const QByteArray&) {
            // 2147483648 is one above the largest 32-bit int; the 23-digit number is also beyond
            // 64 bits.
            return n % 2 ? QByteArray("99999999999999999999999") : QByteArray("2147483648");
        });
        break;
    case NegativeNumbers:
        bytes = EachValue(bytes, [](int n, const QByteArray&) {
            // -2147483648 is the smallest 32-bit int.
            return n % 2 ? QByteArray("-2147483648") : QByteArray("-1");
        });
        break;
    case MegabyteValue:
        // Each value becomes 1 MiB of 'a' followed by non-ASCII letters in UTF-8. The explicit
        // return type makes the lambda return a QByteArray, matching f's signature.
        bytes = EachValue(bytes, [](int, const QByteArray&) -> QByteArray { return QByteArray(1 << 20, 'a') + "åäö"; });
        break;
    case MissingSection:
        // The machine file loses every section whose heading contains "Database" and then
        // "DbSelectNames"; the user file loses "Settings" and then "MainWindow". Matching is by
        // substring, as in WithoutSection.
        bytes = WithoutSection(bytes, machineFile ? QByteArray("Database") : QByteArray("Settings"));
        bytes = WithoutSection(bytes, machineFile ? QByteArray("DbSelectNames") : QByteArray("MainWindow"));
        break;
    case Window16Million:
    case Window100000: {
        const QByteArray size = damage == Window16Million ? "16000000" : "100000";
        bytes.replace("MainWindow\\Width=780", QByteArray("MainWindow\\Width=" + size));
        bytes.replace("MainWindow\\Height=560", QByteArray("MainWindow\\Height=" + size));
        bytes.replace("CurrentCourseWindow\\Width=300", QByteArray("CurrentCourseWindow\\Width=" + size));
        bytes.replace("CurrentCourseWindow\\Height=200", QByteArray("CurrentCourseWindow\\Height=" + size));
        // Confirms the replacements matched the writer's lines, so a change in its format fails
        // here instead of silently testing intact text.
        QVERIFY(bytes.contains(QByteArray("Width=" + size)));
        break;
    }
    case HugeColumnsAndToolbars:
        bytes.replace("Date=80", "Date=16000000");
        bytes.replace("Activity=100", "Activity=-16000000");
        bytes.replace("ArchiveTop=0", "ArchiveTop=16000000");
        bytes.replace("EditLeft=0", "EditLeft=-2147483648");
        // Only the first replacement is confirmed.
        QVERIFY(bytes.contains("=16000000"));
        break;
    // FolderInstead keeps the intact text here; the file is replaced by a folder after it is
    // written.
    default:
        break;
    }
    const QString damaged = machineFile ? machinePath : userPath;
    const QString intact = machineFile ? userPath : machinePath;
    // Overwrites both files MakeHome wrote: the damaged one and the intact other one.
    for (const auto& [path, content] : {std::pair{damaged, bytes}, std::pair{intact, machineFile ? m_userIni : m_machineIni}}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
    }
    if (damage == FolderInstead) {
        // The file just written is removed, and a folder with its name takes its place.
        QVERIFY(QFile::remove(damaged));
        QVERIFY(QDir().mkpath(damaged));
    }

    const QString picture = home.path() + QStringLiteral("/main.png");
    QProcess program;
    // --screenshot names the image the program writes of its window; RunIn returns false on a
    // hang.
    QVERIFY2(RunIn(program, home.path(), {QStringLiteral("--screenshot"), picture}), "the program did not end");
    const QString errors = QString::fromUtf8(program.readAllStandardError());
    // A normal exit status separates a crash from an exit with a non-zero code.
    QVERIFY2(program.exitStatus() == QProcess::NormalExit, qPrintable(QStringLiteral("crashed: ") + errors.right(2000)));
    if (message.isEmpty()) {
        // A quiet start must exit with 0, print no line starting with one of the program's message
        // kinds, and leave an image.
        QVERIFY2(program.exitCode() == 0, qPrintable(errors.right(2000)));
        // Started means started quietly: no message was shown on the way.
        static const QRegularExpression messageLine(QStringLiteral("^(Fel|Varning|Information|Fråga|Internt fel): "),
                                              QRegularExpression::MultilineOption);
        QVERIFY2(!messageLine.match(errors).hasMatch(), qPrintable(errors.right(2000)));
        const QImage shown(picture);
        QVERIFY(!shown.isNull());
        // Both sides must be under 20000 pixels, so a stored window width of 16 million was not
        // taken as it stood.
        QVERIFY(shown.width() < 20000 && shown.height() < 20000);
    } else {
        // A refused start exits with code 1, prints the expected message and writes no image.
        QCOMPARE(program.exitCode(), 1);
        QVERIFY2(errors.contains(message), qPrintable(errors.right(2000)));
        QVERIFY(!QFileInfo::exists(picture));
    }
    // Nothing but the program's own messages: no warnings of crashes averted, no sanitizer notes.
    QVERIFY2(!errors.contains(QStringLiteral("ERROR")) && !errors.contains(QStringLiteral("runtime error")),
             qPrintable(errors.right(2000)));
    // Whatever the damage, the diary's rows must be exactly as they were after initTestCase.
    QCOMPARE(DiaryFingerprint(m_diary), m_fingerprint);
}

QString TstDamagedSettings::MakeHome(const QTemporaryDir& home) const
{
    // Creates config/Orvel and xdg, the folders RunIn points XDG_CONFIG_HOME and XDG_CONFIG_DIRS
    // at, then writes both intact texts. Any failure returns an empty string, which the control
    // test checks.
    const QString folder = home.path() + QStringLiteral("/config/Orvel");
    if (!QDir().mkpath(folder) || !QDir().mkpath(home.path() + QStringLiteral("/xdg")))
        return QString();
    for (const auto& [name, content] : {std::pair{QStringLiteral("/Vitrak.ini"), m_userIni},
                                        std::pair{QStringLiteral("/VitrakMachine.ini"), m_machineIni}}) {
        QFile file(folder + name);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return QString();
    }
    return folder;
}

// The control: with sound settings the program opens the diary and lists it, and the engine it
// starts finds its ICU library without one failed load (its requests for versions no folder
// holds are answered by the program).
void TstDamagedSettings::intactSettingsListTheDiaryWithoutAFailedLoad()
{
    QTemporaryDir home;
    QVERIFY(!MakeHome(home).isEmpty());
    // KVISTRA_START_TRACE names the file where the program writes its trace lines.
    const QString trace = home.path() + QStringLiteral("/trace.txt");
    QProcess program;
    QVERIFY2(RunIn(program, home.path(), {}, {{QStringLiteral("KVISTRA_START_TRACE"), trace}}),
             "the program did not end");
    const QString errors = QString::fromUtf8(program.readAllStandardError());
    QVERIFY2(program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0, qPrintable(errors.right(2000)));
    QFile file(trace);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QHash<QString, qint64> values;
    // Each trace line is read as "name value". Lines that do not split into exactly two parts on
    // spaces are ignored, and a value that is not a number reads as 0.
    for (const QByteArray& line : file.readAll().split('\n'))
        if (const QList<QByteArray> parts = line.split(' '); parts.size() == 2)
            values.insert(QString::fromLatin1(parts[0]), parts[1].toLongLong());
    QVERIFY2(values.contains(QStringLiteral("listed")), qPrintable(errors.right(2000)));
    // The default of -1 keeps a missing "rows" line apart from 0. Two rows are expected: the two
    // sessions added in initTestCase.
    QCOMPARE(values.value(QStringLiteral("rows"), -1), 2);
    // failed_loads must be reported even on a machine with no ICU library, so this check comes
    // before the skip.
    QVERIFY(values.contains(QStringLiteral("failed_loads")));
    if (LibraryLoads::IcuNamesIn(LibraryLoads::LibraryFolders()).empty())
        QSKIP("no ICU library on this machine");
    QCOMPARE(values.value(QStringLiteral("failed_loads")), 0);
    // At least one request for a version no folder holds must have been answered by the program.
    QVERIFY(values.value(QStringLiteral("refused_loads")) > 0);
    QCOMPARE(DiaryFingerprint(m_diary), m_fingerprint);
}

// The test itself needs no GUI; the program under test runs in its own process on the offscreen
// platform.
QTEST_GUILESS_MAIN(TstDamagedSettings)
#include "tst_damagedsettings.moc"
