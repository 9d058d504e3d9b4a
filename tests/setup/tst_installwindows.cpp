/*
 * Drives the install and uninstall windows as a person would, inside a temporary home: HOME and
 * XDG_DATA_HOME point into it, the settings store is redirected to files there, and a fake probe
 * reports whichever engine version a test wants. Message boxes never open; initTestCase sets a
 * modal runner that records each box's caption and text in m_shown and answers from m_answers, so
 * a test queues its answers before clicking. Each test then checks the files, settings values,
 * menu entry, manifest and installed-programs entry that were left, and init clears the recorded
 * messages and answers between tests.
 */
#include "CDialog.h"
#include "DefReg.h"
#include "FbClient.h"
#include "Install.h"
#include "Installer.h"
#include "RegistryKeys.h"
#include "RegistryStore.h"
#include "TestDiary.h"
#include "Uninstall.h"

#include <QDirIterator>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

namespace {
// Stands in for the engine probe and reports the version it was made with; the "no engine" row
// passes an empty optional.
class FakeProbe : public IServerProbe
{
public:
    explicit FakeProbe(std::optional<QString> version) : m_version(std::move(version)) {}
    std::optional<QString> EngineVersion() override { return m_version; }

private:
    std::optional<QString> m_version;
};
// The version used when a test names none; the tests that use it expect the installation to go
// ahead.
const QString firebird3 = QStringLiteral("LI-V6.3.11.33637 Firebird 3.0");

// A home of its own: the data and settings folders below it, and the files an installer copies.
struct Home {
    QTemporaryDir dir;
    QString at(const QString& below) const { return dir.path() + QLatin1Char('/') + below; }
    QString payload() const { return at(QStringLiteral("payload")); }
    // File names are appended to this folder directly, so it is expected to end with a separator.
    QString diaries() const { return RegKeys::DefaultDatabaseFolder(); }
    QString userFile() const { return at(QStringLiteral(".config/Orvel/Vitrak.ini")); }
    QString machineFile() const { return at(QStringLiteral(".config/Orvel/VitrakMachine.ini")); }

    // Making a diary writes through to disk at every step and takes long on a busy machine, so
    // only the cases about making diaries make them; the others start with copies of one made
    // diary in place, which the installation keeps. "1234" names the users whose copies are there.
    explicit Home(const QString& diariesThere = QStringLiteral("1234"),
                  const QString& dataBelow = QStringLiteral(".local/share"))
    {
        // The environment is set first, before diaries() or any installer folder is asked for.
        qputenv("HOME", QFile::encodeName(dir.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(at(dataBelow)));
        // Both settings files and the machine-wide fallback list are redirected into the home; the
        // destructor undoes that, but HOME and XDG_DATA_HOME stay set until the next Home sets
        // them again.
        RegistryStore::OverrideFiles(userFile(), machineFile(), {at(QStringLiteral("xdg/Orvel/VitrakMachine.ini"))});
        QDir().mkpath(payload());
        // Each payload file holds a recognisable text, so an installed copy can be checked byte
        // for byte.
        for (const char* name : {"vitrak", "Vitrak.rcc", "uninstall"})
            write(payload() + QLatin1Char('/') + QLatin1String(name), QByteArray("contents of ") + name);
        QDir().mkpath(diaries());
        // One template copy per character: the default 1234 gives Vitrak1 to Vitrak4, 134 leaves
        // Vitrak2 out, and an empty string gives none.
        for (const QChar user : diariesThere)
            QVERIFY(QFile::copy(TestDiary::TemplatePath(), diaries() + QStringLiteral("Vitrak%1.gdb").arg(user)));
    }
    ~Home() { RegistryStore::OverrideFiles({}, {}); }

    static void write(const QString& path, const QByteArray& content)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        // A missing file reads as "(missing)", so a failed comparison prints that rather than an
        // empty array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }
    // Every file and link below a folder (the home unless named), relative to the home.
    QStringList files(const QString& below = QString()) const
    {
        QStringList found;
        // Hidden and System take in dot-files and broken links, and each path is made relative to
        // the home whichever folder is searched, so sorted results can be compared between two
        // points of a test.
        QDirIterator it(below.isEmpty() ? dir.path() : below, QDir::Files | QDir::System | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found << QDir(dir.path()).relativeFilePath(it.next());
        found.sort();
        return found;
    }
    static QString machineValue(const QString& key, const QString& name)
    {
        TDefRegistry machine(TRegistryRoot::HKEY_LOCAL_MACHINE);
        // A missing key or value reads as "(none)", which tests compare against where nothing may
        // have been written.
        if (!machine.OpenKey(key, false) || !machine.ValueExists(name))
            return QStringLiteral("(none)");
        return machine.ReadString(name);
    }
};

// The program an Exec field starts, read by the rules of the desktop entry format: the string
// value's escapes first, then the quoted argument's, then the doubled percent sign.
QString execProgram(const QString& field)
{
    QString value;
    for (qsizetype i = 0; i < field.size(); ++i) {
        // First pass: a backslash keeps the next character as it is, except that \s becomes a
        // blank; a field holding "a\\$b 100%%", quotes included, becomes "a\$b 100%%".
        if (field[i] == QLatin1Char('\\') && i + 1 < field.size()) {
            const QChar next = field[++i];
            value += next == QLatin1Char('s') ? QLatin1Char(' ') : next;
        } else {
            value += field[i];
        }
    }
    // An unquoted program ends at the first blank.
    if (!value.startsWith(QLatin1Char('"')))
        return value.section(QLatin1Char(' '), 0, 0);
    QString argument;
    qsizetype i = 1;
    // Second pass: inside the quotes a backslash keeps the following character literally, so the
    // example becomes a$b 100%%, and the loop stops at the closing quote.
    for (; i < value.size() && value[i] != QLatin1Char('"'); ++i) {
        if (value[i] == QLatin1Char('\\') && i + 1 < value.size())
            ++i;
        argument += value[i];
    }
    // The closing quote must be the last character; text after it, or no closing quote at all,
    // gives a result that can't equal a program path.
    if (i != value.size() - 1)
        return QStringLiteral("(not one quoted argument: %1)").arg(value);
    // Last, %% becomes %, which ends the example as a$b 100%.
    return argument.replace(QStringLiteral("%%"), QStringLiteral("%"));
}

QString desktopValue(const QString& file, const QString& key)
{
    // The first line that starts with the key and an equals sign wins; a key that isn't there
    // gives an empty string.
    for (const QString& line : QString::fromUtf8(Home::read(file)).split(QLatin1Char('\n')))
        if (line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1);
    return {};
}
} // namespace

class TstInstallWindows : public QObject
{
    Q_OBJECT

    struct Shown {
        QString caption;
        QString text;
    };
    // Every message box in the order shown, as the modal runner saw it.
    QList<Shown> m_shown;
    QList<int> m_answers; // answers to the next messages; "&Ok" and "&Ja" when none is left

    // Searches only the texts, not the captions, for the part anywhere in them.
    bool shown(const QString& part) const
    {
        for (const Shown& s : m_shown)
            if (s.text.contains(part))
                return true;
        return false;
    }
    QString allShown() const
    {
        QStringList texts;
        for (const Shown& s : m_shown)
            texts << s.caption + QStringLiteral(": ") + s.text;
        return texts.join(QLatin1Char('\n'));
    }

    // Installs as a person does: opens the window and clicks "&OK".
    bool install(const Home& home, const QString& prefix, std::optional<QString> engine = firebird3)
    {
        // An empty prefix leaves the choice of the default folder to the installer.
        TfrmInstall window({home.payload(), prefix}, std::make_shared<FakeProbe>(engine));
        window.show();
        // The checks after this click expect the installation to have run by the time it returns,
        // with message boxes answered by the modal runner.
        QTest::mouseClick(window.btnOK, Qt::LeftButton);
        // The memo text and whether the window stayed open are kept for the checks after the call.
        m_lastMemo = window.moInstall->toPlainText();
        m_lastOpen = window.isVisible();
        return window.result() == QDialog::Accepted;
    }
    QString m_lastMemo;
    bool m_lastOpen = false;

    // Uninstalls as a person does: the window starts the work once it is shown.
    bool uninstall(const QString& manifest = QString())
    {
        TfrmUninstall window(manifest);
        window.show();
        // Delivers the posted start of the work, so the uninstallation has run when this returns.
        QCoreApplication::sendPostedEvents();
        m_lastMemo = window.moUninstall->toPlainText();
        // The main panel shows once the work is over; only then is there a Close button to click,
        // and otherwise m_lastOpen keeps its earlier value.
        const bool finished = window.pnlMain->isVisible();
        if (finished) {
            QTest::mouseClick(window.btnClose, Qt::LeftButton);
            m_lastOpen = window.isVisible();
        }
        return finished && window.Complete();
    }

private Q_SLOTS:
    void initTestCase()
    {
        EnsureFirebirdEnvironment();
        // Every modal dialog goes through this runner and none opens; a dialog that isn't a
        // message box is rejected at once.
        SetModalRunner([this](QDialog& dialog) {
            auto* msg = qobject_cast<TMsgDialog*>(&dialog);
            if (!msg)
                return int(QDialog::Rejected);
            m_shown << Shown{msg->windowTitle(), msg->MessageMemo()->toPlainText()};
            if (!m_answers.isEmpty())
                return m_answers.takeFirst();
            return int(msg->windowTitle() == QStringLiteral("Fråga") ? mrYes : mrOk);
        });
    }
    void init()
    {
        m_shown.clear();
        // Recorded messages and unused answers from one test must not carry over into the next.
        m_answers.clear();
    }
    void cleanupTestCase() { SetModalRunner({}); }

    void freshInstall_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("diariesThere");
        // The default row starts with no diaries, so all four are made; the other puts the program
        // in a folder whose name holds blanks, a dollar, a percent sign, a backslash and
        // backquotes, which the menu entry and the uninstall command must both carry through
        // unchanged.
        QTest::newRow("default folder") << QString() << QString();
        QTest::newRow("blanks, dollar, percent, backslash, backquote") << QStringLiteral("Mina program/K $HOME 100% a\\b `x`")
                                                                       << QStringLiteral("1234");
    }
    void freshInstall()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, diariesThere);
        Home home(diariesThere);
        // Without a prefix the program is expected below the home's .local folder; the layout is
        // built from the same folder to find the installed files.
        const QString folder = prefix.isEmpty() ? home.at(QStringLiteral(".local")) : home.at(prefix);
        const TInstallLayout layout(folder);

        QVERIFY2(install(home, prefix.isEmpty() ? QString() : folder), qPrintable(allShown()));

        for (const char* name : {"vitrak", "Vitrak.rcc", "uninstall"})
            QCOMPARE(Home::read(layout.ProgramFolder() + QLatin1Char('/') + QLatin1String(name)),
                     QByteArray("contents of ") + name);
        QVERIFY(QFileInfo(layout.Program()).isExecutable());
        for (int user = 1; user <= 4; ++user)
            QVERIFY(QFileInfo::exists(home.diaries() + QStringLiteral("Vitrak%1.gdb").arg(user)));
        // One creation line per diary not copied in beforehand: 4 for the empty list, 0 for 1234.
        QCOMPARE(m_lastMemo.count(QStringLiteral("Skapade dagboken")), 4 - diariesThere.size());
        QCOMPARE(Home::machineValue(RegKeys::Base, RegKeys::DiaryVersion), QStringLiteral("2.3.0"));
        QCOMPARE(Home::machineValue(RegKeys::Base, RegKeys::AppPath), layout.ProgramFolder());
        QCOMPARE(Home::machineValue(RegKeys::DatabaseKey, RegKeys::Location), home.diaries());
        // Only machine-wide values are written; the person's own settings file is not made.
        QVERIFY(!QFileInfo::exists(home.userFile()));

        // The menu entry starts the installed program, whatever its folder is called.
        const QString desktop = TInstallLayout::DesktopFile();
        // execProgram undoes the desktop-entry escaping, so even the folder with odd characters
        // must come back as the exact program path.
        QCOMPARE(execProgram(desktopValue(desktop, QStringLiteral("Exec"))), layout.Program());
        QCOMPARE(desktopValue(desktop, QStringLiteral("Icon")), KvistraAppId);
        QVERIFY(QFileInfo::exists(TInstallLayout::IconFile()));
        // The validator runs only where it is installed, and its output becomes the failure
        // message.
        const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        if (!validator.isEmpty()) {
            QProcess check;
            check.start(validator, {desktop});
            QVERIFY(check.waitForFinished());
            QVERIFY2(check.exitCode() == 0, check.readAllStandardOutput().constData());
        }

        // The list names every file the installation wrote and nothing else.
        const TUninstallEntry entry = ReadUninstallEntry();
        QVERIFY(entry.Exists);
        QCOMPARE(entry.Manifest, layout.Manifest());
        // The command quotes both the uninstaller and the manifest path.
        QCOMPARE(entry.UninstallString, QStringLiteral("\"%1\" \"%2\"").arg(layout.Uninstaller(), layout.Manifest()));
        QStringList listed;
        // Only file entries are compared, since files() lists files and links and no folders.
        for (const TManifestEntry& e : ReadManifest(layout.Manifest()).entries)
            if (e.kind == TManifestEntry::File)
                listed << QDir(home.dir.path()).relativeFilePath(e.path);
        listed.sort();
        // The three searched folders can overlap, so duplicates go; diaries are taken out, because
        // the list isn't expected to name them.
        QStringList written = home.files(layout.Prefix()) + home.files(TInstallLayout::MenuFolder()) +
                              home.files(TInstallLayout::IconFolder());
        written.removeDuplicates();
        written.removeIf([](const QString& f) { return f.endsWith(QLatin1String(".gdb")); });
        written.sort();
        QCOMPARE(listed, written);
    }

    // Running the installation again puts back what is missing and leaves the diaries, the
    // person's settings and the recorded choices as they were.
    void secondInstallRepairs()
    {
        Home home;
        QVERIFY2(install(home, QString()), qPrintable(allShown() + m_lastMemo));
        const TInstallLayout layout(home.at(QStringLiteral(".local")));
        const QString kept = home.diaries() + QStringLiteral("Vitrak1.gdb");
        // The diary is replaced by plain text, so the check afterwards shows it was left alone
        // rather than made again.
        Home::write(kept, "a diary with sessions in it");
        // One diary and the program are removed, the person's settings written and a machine value
        // stored under DbSelectNamesKey, all before the second run.
        QVERIFY(QFile::remove(home.diaries() + QStringLiteral("Vitrak3.gdb")));
        QVERIFY(QFile::remove(layout.Program()));
        Home::write(home.userFile(), "[Settings]\nLapCalc=1\n");
        TDefRegistry machine(TRegistryRoot::HKEY_LOCAL_MACHINE);
        machine.OpenKey(RegKeys::DbSelectNamesKey, true);
        machine.WriteString(QStringLiteral("1"), QStringLiteral("Eva"));
        const QByteArray settings = Home::read(home.userFile());
        QList<TManifestEntry> firstList = ReadManifest(layout.Manifest()).entries;
        const auto byPath = [](const TManifestEntry& a, const TManifestEntry& b) { return a.path < b.path; };
        // Both lists are sorted by path, so only which entries there are counts and not their
        // order.
        std::sort(firstList.begin(), firstList.end(), byPath);

        QVERIFY2(install(home, QString()), qPrintable(allShown()));

        QCOMPARE(Home::read(kept), QByteArray("a diary with sessions in it"));
        QVERIFY(m_lastMemo.contains(QStringLiteral("Dagboken %1 fanns redan och lämnades orörd").arg(kept)));
        // The removed diary is made again and the removed program copied back.
        QVERIFY(QFileInfo::exists(home.diaries() + QStringLiteral("Vitrak3.gdb")));
        QCOMPARE(Home::read(layout.Program()), QByteArray("contents of vitrak"));
        QCOMPARE(Home::read(home.userFile()), settings);
        QCOMPARE(Home::machineValue(RegKeys::DbSelectNamesKey, QStringLiteral("1")), QStringLiteral("Eva"));
        // The folders the first run made are still the installation's to remove.
        QList<TManifestEntry> secondList = ReadManifest(layout.Manifest()).entries;
        std::sort(secondList.begin(), secondList.end(), byPath);
        QCOMPARE(secondList, firstList);
    }

    void existingDiaryIsKept()
    {
        // Diaries 3 and 4 are template copies, 2 is plain text in an older diary's place and 1 is
        // missing, so one run must both keep and create.
        Home home(QStringLiteral("34"));
        const QString diary = home.diaries() + QStringLiteral("Vitrak2.gdb");
        Home::write(diary, "an older diary");
        QVERIFY2(install(home, QString()), qPrintable(allShown() + m_lastMemo));
        QCOMPARE(Home::read(diary), QByteArray("an older diary"));
        QVERIFY(m_lastMemo.contains(QStringLiteral("Dagboken %1 fanns redan och lämnades orörd").arg(diary)));
        QVERIFY(m_lastMemo.contains(QStringLiteral("Skapade dagboken %1Vitrak1.gdb").arg(home.diaries())));
    }

    void withoutTheEngineNothingIsWritten_data()
    {
        QTest::addColumn<std::optional<QString>>("engine");
        QTest::addColumn<QString>("message");
        QTest::newRow("no engine") << std::optional<QString>() << QStringLiteral("libfbclient2 firebird3.0-server-core libqt6sql6-ibase");
        QTest::newRow("another major version") << std::optional<QString>(QStringLiteral("LI-V6.0.0 Firebird 4.0"))
                                               << QStringLiteral("En gammal version av interbase finns på denna dator.");
    }
    void withoutTheEngineNothingIsWritten()
    {
        QFETCH(std::optional<QString>, engine);
        QFETCH(QString, message);
        // Parentheses here would declare a function; braces make a Home with no diaries copied in.
        Home home{QString()};
        const QStringList before = home.files();
        // The installation must refuse, keep its window open, show the expected message and leave
        // every file in the home as it was.
        QVERIFY(!install(home, QString(), engine));
        QVERIFY(m_lastOpen);
        QVERIFY2(shown(message), qPrintable(allShown()));
        QCOMPARE(home.files(), before);
    }

    // A step that fails stops the installation unless the person chooses to ignore it; the diary
    // version that marks a finished installation is only written when the installation went on.
    void failedStep_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("goesOn");
        QTest::newRow("uninstaller missing, Avbryt") << QStringLiteral("payload") << int(mrAbort) << false;
        QTest::newRow("uninstaller missing, box closed") << QStringLiteral("payload") << int(mrCancel) << false;
        QTest::newRow("uninstaller missing, Ignorera") << QStringLiteral("payload") << int(mrIgnore) << true;
        QTest::newRow("dangling link where a diary goes, Avbryt") << QStringLiteral("diary") << int(mrAbort) << false;
    }
    void failedStep()
    {
        QFETCH(QString, damage);
        QFETCH(int, answer);
        QFETCH(bool, goesOn);
        // In the diary case Vitrak2 is left out of the copies, so its place is free for the
        // dangling link.
        Home home(damage == QLatin1String("diary") ? QStringLiteral("134") : QStringLiteral("1234"));
        if (damage == QLatin1String("payload")) {
            // Without the uninstaller in the payload, copying it fails.
            QVERIFY(QFile::remove(home.payload() + QStringLiteral("/uninstall")));
        } else {
            QDir().mkpath(home.diaries());
            // A symbolic link to a file that doesn't exist takes Vitrak2.gdb's place.
            QVERIFY(QFile::link(home.at(QStringLiteral("nowhere")), home.diaries() + QStringLiteral("Vitrak2.gdb")));
        }
        // The queued answer goes to the first message box, so the error report has to be the first
        // box shown.
        m_answers << answer;

        const bool finished = install(home, QString());

        QVERIFY2(shown(QStringLiteral("Error: ")), qPrintable(allShown()));
        QCOMPARE(finished, goesOn);
        QCOMPARE(m_lastOpen, !goesOn);
        QCOMPARE(Home::machineValue(RegKeys::Base, RegKeys::DiaryVersion), goesOn ? QStringLiteral("2.3.0") : QStringLiteral("(none)"));
        // After an abort the menu entry exists only in the diary case, so these expectations need
        // it written after the payload files are copied and before the diaries are made.
        QCOMPARE(QFileInfo::exists(TInstallLayout::DesktopFile()), goesOn || damage == QLatin1String("diary"));
        if (!goesOn)
            QVERIFY(m_lastMemo.endsWith(QStringLiteral("Installationen avbröts.")));
    }

    void cancel_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("closes");
        // Before any installation Cancel asks first and closes only on Ja; after one it closes at
        // once without a question.
        QTest::newRow("not installed, Nej") << false << int(mrNo) << true << false;
        QTest::newRow("not installed, Ja") << false << int(mrYes) << true << true;
        QTest::newRow("installed") << true << int(mrNo) << false << true;
    }
    void cancel()
    {
        QFETCH(bool, installed);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, closes);
        Home home;
        if (installed)
            QVERIFY2(install(home, QString()), qPrintable(allShown() + m_lastMemo));
        // The installation's own messages are dropped so only the Cancel question is looked for;
        // where no question comes, the queued answer goes unused.
        m_shown.clear();
        m_answers << answer;
        TfrmInstall window({home.payload(), QString()}, std::make_shared<FakeProbe>(firebird3));
        window.show();
        QTest::mouseClick(window.btnCancel, Qt::LeftButton);
        QCOMPARE(shown(QStringLiteral("Kvistra har inte installerats. Vill du verkligen avsluta installationsprogrammet?")), asked);
        QCOMPARE(!window.isVisible(), closes);
    }

    // Uninstalling leaves exactly the diaries and the settings (with the installed-programs entry
    // taken out of them); "&Nej" leaves everything.
    void uninstallAfterInstall_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("dataBelow");
        QTest::newRow("Ja") << int(mrYes) << QStringLiteral(".local/share");
        // The second row puts the data folder directly below the home, outside the .local folder
        // the program goes in.
        QTest::newRow("Ja, data folder outside the installation folder") << int(mrYes) << QStringLiteral("data");
        QTest::newRow("Nej") << int(mrNo) << QStringLiteral(".local/share");
    }
    void uninstallAfterInstall()
    {
        QFETCH(int, answer);
        QFETCH(QString, dataBelow);
        Home home(QStringLiteral("1234"), dataBelow);
        QVERIFY2(install(home, QString()), qPrintable(allShown() + m_lastMemo));
        // The person's settings are written after the installation, and uninstalling must leave
        // them.
        Home::write(home.userFile(), "[Settings]\nLapCalc=1\n");
        const QStringList installed = home.files();
        m_shown.clear();
        m_answers << answer;

        const bool complete = uninstall();

        // Answering Nej must stop before anything is removed: no file changes and the
        // installed-programs entry stays.
        if (answer == mrNo) {
            QVERIFY(!complete);
            QCOMPARE(home.files(), installed);
            QVERIFY(ReadUninstallEntry().Exists);
            return;
        }
        QVERIFY2(complete, qPrintable(m_lastMemo + allShown()));
        QVERIFY(shown(QStringLiteral("Avinstallationen klar!")));
        QVERIFY(!m_lastOpen);
        QStringList left;
        for (int user = 1; user <= 4; ++user)
            left << QDir(home.dir.path()).relativeFilePath(home.diaries() + QStringLiteral("Vitrak%1.gdb").arg(user));
        // What must remain is exactly the four diaries, the two settings files and the payload the
        // test made, all relative to the home.
        left << QStringLiteral(".config/Orvel/Vitrak.ini") << QStringLiteral(".config/Orvel/VitrakMachine.ini") << QStringLiteral("payload/Vitrak.rcc")
             << QStringLiteral("payload/uninstall") << QStringLiteral("payload/vitrak");
        left.sort();
        QCOMPARE(home.files(), left);
        // The program's folders and the menu folder are gone, not just emptied.
        QVERIFY(!QFileInfo::exists(home.at(QStringLiteral(".local/lib"))));
        QVERIFY(!QFileInfo::exists(TInstallLayout::MenuFolder()));
        QVERIFY2(!m_lastMemo.contains(QStringLiteral("Tas inte bort")), qPrintable(m_lastMemo));
        QVERIFY(!ReadUninstallEntry().Exists);
        // The diary version stays in the machine settings after the uninstallation.
        QCOMPARE(Home::machineValue(RegKeys::Base, RegKeys::DiaryVersion), QStringLiteral("2.3.0"));
        QVERIFY(m_lastMemo.contains(QStringLiteral("Följande filer togs inte bort:")));
        QVERIFY(m_lastMemo.contains(QStringLiteral("Vitrak1.gdb, Vitrak2.gdb, Vitrak3.gdb, Vitrak4.gdb")));
    }

    // A list changed after the installation removes nothing it should not, says so, and keeps the
    // installed-programs entry for another try.
    void uninstallTamperedList_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("message");
        // The first two rows append a line naming a file outside the installation, once directly
        // and once by climbing out through .. from inside it; the third passes another list as the
        // argument.
        QTest::newRow("a file outside") << QString() << QStringLiteral("file\t%1/outside/precious") << QStringLiteral("Avinstallationen blev inte klar");
        QTest::newRow("climbing out") << QString() << QStringLiteral("file\t%1/.local/lib/../../outside/precious")
                                      << QStringLiteral("Avinstallationen blev inte klar");
        QTest::newRow("another list named") << QStringLiteral("%1/outside/list") << QString()
                                            << QStringLiteral("är inte den förteckning som installationen skrev");
    }
    void uninstallTamperedList()
    {
        QFETCH(QString, argument);
        QFETCH(QString, line);
        QFETCH(QString, message);
        Home home;
        QVERIFY2(install(home, QString()), qPrintable(allShown() + m_lastMemo));
        const TInstallLayout layout(home.at(QStringLiteral(".local")));
        Home::write(home.at(QStringLiteral("outside/precious")), "precious");
        // The other list names only the file outside, so following it would remove that file.
        Home::write(home.at(QStringLiteral("outside/list")), QStringLiteral("file\t%1\n").arg(home.at(QStringLiteral("outside/precious"))).toUtf8());
        if (!line.isEmpty()) {
            QFile list(layout.Manifest());
            QVERIFY(list.open(QIODevice::Append));
            // The home path fills the line's %1 before the line is appended to the manifest.
            list.write(line.arg(home.dir.path()).toUtf8() + '\n');
        }
        m_shown.clear();

        // An empty argument lets the window use the recorded manifest; either way the
        // uninstallation must not complete.
        QVERIFY(!uninstall(argument.isEmpty() ? QString() : argument.arg(home.dir.path())));

        QVERIFY2(shown(message), qPrintable(allShown() + m_lastMemo));
        QVERIFY(!shown(QStringLiteral("Avinstallationen klar!")));
        // The outside file is untouched, and both the installed-programs entry and the manifest
        // remain, so the uninstallation can be tried again.
        QCOMPARE(Home::read(home.at(QStringLiteral("outside/precious"))), QByteArray("precious"));
        QVERIFY(ReadUninstallEntry().Exists);
        QVERIFY(QFileInfo::exists(layout.Manifest()));
    }
};

// QTEST_MAIN creates a full application object, which the windows need.
QTEST_MAIN(TstInstallWindows)
#include "tst_installwindows.moc"
