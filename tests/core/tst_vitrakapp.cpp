/*
 * Tests TVitrakApp's start-up against registry values written through TestSettings. A FakeProbe
 * reports a fixed engine version, and a ScriptedUser records and answers every dialog. The tests
 * cover defaults, damaged values, settings written back when the application object is destroyed,
 * change notices, the login fallback, the messages shown when opening a diary fails, and how the
 * diary folder is found. WorkingFolder and DataFolder change process-wide state, the current
 * folder and XDG_DATA_HOME, and undo it in their destructors, so their scope decides how long a
 * change lasts. main doubles as the child process that holds a diary open for the shared-diary
 * test.
 */
#include "Database.h"
#include "DbCreate.h"
#include "TestDiary.h"
#include "FirstTimeSetup.h"
#include "RegistryKeys.h"
#include "TestSettings.h"
#include "VitrakApp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <iostream>

namespace {
class FakeProbe : public IServerProbe
{
public:
    // The default is a version string that TStartup's server check accepts, so the application
    // finds a server unless a test passes nullopt.
    explicit FakeProbe(std::optional<QString> v = QStringLiteral("LI-V6.3.11.33637 Firebird 3.0")) : version(v) {}
    std::optional<QString> EngineVersion() override { return version; }
    std::optional<QString> version;
};

// Each message text and each folder-chooser title go into messages in the order shown, so a test
// can compare the whole dialog sequence. ShowMessage always answers 1, and BrowseForFolder returns
// folderAnswer, which is empty unless a test sets it; the tests that leave it empty describe this
// as cancelling the chooser.
struct ScriptedUser : TUserInteraction {
    QStringList messages;
    QString folderAnswer;
    QStringList statuses;
    quint16 ShowMessage(const QString& text, int, int, const QString&) override
    {
        messages << text;
        return 1;
    }
    QString BrowseForFolder(const QString& title, const QString&) override
    {
        messages << QStringLiteral("browse: ") + title;
        return folderAnswer;
    }
    void ShowStatus(const QString& text) override { statuses << text; }
};

// The sentence appended to messages after which the application ends; the expected texts in
// openingFailures are built with it.
const QString ends = QStringLiteral(" Applikationen kommer nu att avslutas.");

// Starts the program's code from another folder for the life of the object.
struct WorkingFolder {
    // The old folder is saved before setCurrent so the destructor can restore it.
    explicit WorkingFolder(const QString& folder) : previous(QDir::currentPath()) { QDir::setCurrent(folder); }
    ~WorkingFolder() { QDir::setCurrent(previous); }
    QString previous;
};

// Points the user's data folder elsewhere for the life of the object.
struct DataFolder {
    // Qt's standard locations take the user's data folder from XDG_DATA_HOME when it is set.
    explicit DataFolder(const QString& folder) : previous(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(folder));
    }
    ~DataFolder() { qputenv("XDG_DATA_HOME", previous); }
    QByteArray previous;
};
} // namespace

class TstVitrakApp : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void freshSettingsGiveDefaults()
    {
        TestSettings settings;
        TVitrakApp app(std::make_shared<FakeProbe>());
        QVERIFY(app.ServerFound());
        // The settings must equal a default record in every field; CurrentCourse is set to zero
        // because it is not stored.
        QVERIFY(app.GetSettings() == [] {
            TVitrakSettingsRec r;
            r.CurrentCourse = 0; // not stored: zero after start
            return r;
        }());
        QCOMPARE(app.UserNumber(), 1);
        QCOMPARE(app.UserName(), QStringLiteral("Användare1"));
        QCOMPARE(app.UserLocation(), QString()); // no diary in the default folder yet
        // The column preset id is -1 here because no ColSetting value has been written yet.
        QCOMPARE(app.ColumnSettingId(), -1);
    }

    void damagedSettingsFallBackToDefaults_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("recordNum");
        // User 0, user 7 and a non-numeric user all fall back to user 1; "x", "-4" and "" all fall
        // back to record 1.
        QTest::newRow("user 0") << "0" << "x";
        QTest::newRow("user 7") << "7" << "-4";
        QTest::newRow("user not a number") << "två" << "";
    }
    void damagedSettingsFallBackToDefaults()
    {
        QFETCH(QString, user);
        QFETCH(QString, recordNum);
        TestSettings settings;
        TestSettings::Write(TRegistryRoot::HKEY_LOCAL_MACHINE, RegKeys::DatabaseKey, RegKeys::User, user);
        TestSettings::Write(TRegistryRoot::HKEY_CURRENT_USER, RegKeys::SettingsKey, RegKeys::RecordNum, recordNum);
        TestSettings::Write(TRegistryRoot::HKEY_CURRENT_USER, RegKeys::SettingsKey, RegKeys::SearchAtStart, "kanske");
        TestSettings::Write(TRegistryRoot::HKEY_CURRENT_USER, RegKeys::SettingsKey, RegKeys::SummaryTDT, "Kilometer");
        TVitrakApp app(std::make_shared<FakeProbe>());
        QCOMPARE(app.UserNumber(), 1);
        QCOMPARE(app.GetSettings().RecordNum, 1);
        // An unreadable SearchAtStart reads as false, and an unknown SummaryTDT name gives 3.
        QCOMPARE(app.GetSettings().SearchAtStart, false);
        QCOMPARE(int(app.GetSettings().SummaryTDT), 3);
    }

    void settingsRoundTripThroughTheRegistry()
    {
        TestSettings settings;
        QTemporaryDir dir;
        // An empty file is enough to give user 2's diary file in the folder its name.
        QFile(dir.path() + QStringLiteral("/Vitrak2.gdb")).open(QIODevice::WriteOnly);
        TestSettings::Write(TRegistryRoot::HKEY_LOCAL_MACHINE, RegKeys::DatabaseKey, RegKeys::User, "2");
        // a folder stored without its closing separator is still found
        TestSettings::Write(TRegistryRoot::HKEY_LOCAL_MACHINE, RegKeys::DatabaseKey, RegKeys::Location, dir.path());
        // The value named by the user number holds that user's name, and ColSetting plus the user
        // number holds that user's column preset id.
        TestSettings::Write(TRegistryRoot::HKEY_LOCAL_MACHINE, RegKeys::DbSelectNamesKey, "2", "Eva");
        TestSettings::Write(TRegistryRoot::HKEY_CURRENT_USER, RegKeys::SettingsKey, "ColSetting2", "14");
        {
            TVitrakApp app(std::make_shared<FakeProbe>());
            QCOMPARE(app.UserName(), QStringLiteral("Eva"));
            // The folder, a separator and "Vitrak" plus the user number plus ".gdb", so user 2
            // gives Vitrak2.gdb.
            QCOMPARE(app.UserFullPath(), dir.path() + QStringLiteral("/Vitrak2.gdb"));
            QCOMPARE(app.ColumnSettingId(), 14);
            TVitrakSettingsRec rec = app.GetSettings();
            rec.SummaryTDT = 2;
            rec.LapCalc = 0;
            rec.SearchSort = 1;
            rec.RecordReps = 8;
            app.SetSettings(rec);
            app.SetColumnSettingId(21);
        } // written when the application object goes
        TDefRegistry user;
        user.OpenKey(RegKeys::SettingsKey, false);
        // Numbers are stored as names: SummaryTDT 2 becomes "Minute", LapCalc 0 "LapTotal" and
        // SearchSort 1 "Activity", while RecordReps stays an integer.
        QCOMPARE(user.ReadString(RegKeys::SummaryTDT), QStringLiteral("Minute"));
        QCOMPARE(user.ReadString(RegKeys::LapCalc), QStringLiteral("LapTotal"));
        QCOMPARE(user.ReadString(RegKeys::SearchSort), QStringLiteral("Activity"));
        QCOMPARE(user.ReadInteger(RegKeys::RecordReps), 8);
        QCOMPARE(user.ReadInteger(QStringLiteral("ColSetting2")), 21);
        // A new object maps the names back to the same numbers and keeps user 2.
        TVitrakApp again(std::make_shared<FakeProbe>());
        QCOMPARE(again.GetSettings().SummaryTDT, quint8(2));
        QCOMPARE(again.UserNumber(), 2);
    }

    void settingsChangeIsAnnouncedOnlyWhenSomethingDiffers()
    {
        TestSettings settings;
        TVitrakApp app(std::make_shared<FakeProbe>());
        QList<int> codes;
        TSubjectObserver observer;
        observer.Enabled = true;
        observer.OnChange = [&](const TObservation& o) { codes << o.Code; };
        app.Attach(&observer);
        // Setting an equal record must send no notice.
        app.SetSettings(app.GetSettings());
        QCOMPARE(codes, QList<int>());
        TVitrakSettingsRec rec = app.GetSettings();
        rec.SearchAtStart = true;
        app.SetSettings(rec);
        // One changed field sends ocSettings and then ocIdle in that order, and SettingsChanges
        // reports only sfSearch.
        QCOMPARE(codes, QList<int>({ocSettings, ocIdle}));
        QCOMPARE(int(app.SettingsChanges()), int(sfSearch));
        // The observer is declared after app, so it is destroyed first and must be detached before
        // that.
        app.Detach(&observer);
    }

    void withoutAnEngineTheObjectOwnsNothing()
    {
        TestSettings settings;
        TVitrakApp app(std::make_shared<FakeProbe>(std::nullopt));
        QVERIFY(!app.ServerFound());
        ScriptedUser ui;
        // Without an engine the open fails without showing any message.
        QVERIFY(!app.OpenDiaryInteractive(ui));
        QCOMPARE(ui.messages, QStringList()); // ends silently
    }

    void loginFallsBackWhenTheSettingsCannotBeRead()
    {
        TestSettings settings;
        TestSettings::Write(TRegistryRoot::HKEY_LOCAL_MACHINE, RegKeys::DbLoginKey, RegKeys::DefaultDbPasswordValue, "s3cret");
        TVitrakApp app(std::make_shared<FakeProbe>());
        // a folder where the per-user file should be: nothing can be read from it
        QDir().mkpath(settings.UserFile());
        QString user, password;
        app.ReadDbLogin(user, password);
        QCOMPARE(user, QStringLiteral("SYSDBA"));
        QCOMPARE(password, QStringLiteral("s3cret"));
        // The folder is removed again before TestSettings goes out of scope.
        QDir(settings.UserFile()).removeRecursively();
    }

    void openingFailures_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("message");
        // Situations: no file and a cancelled chooser; a copy left with read access for the owner
        // only; a good copy with an old or a newer stored version; and 4096 bytes of 'x' that the
        // server cannot open as a database.
        QTest::newRow("missing diary, cancelled") << "missing"
            << "Databasen %1 finns inte. Den måste finnas för att applikationen skall kunna användas.";
        QTest::newRow("read-only diary") << "readonly" << "Databasfilen %1 är skrivskyddad." + ends;
        QTest::newRow("old diary version") << "2.2.9" << "Du måste uppgradera till version 2.3.0." + ends;
        QTest::newRow("newer diary version") << "2.3.1" << "Endast version 2.3.0 kan köras." + ends;
        QTest::newRow("damaged diary file") << "damaged"
            << "Interbase databas är inte startad. Starta Interbase innan du kör Kvistra. I Interbase Manager som "
               "finns i kontrollpanelen, kan du ställa in så att Interbase startas automatiskt." + ends + " Info: ";
    }
    void openingFailures()
    {
        QFETCH(QString, situation);
        QFETCH(QString, message);
        TestSettings settings;
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        const QString path = folder + QStringLiteral("Vitrak1.gdb");
        if (situation != QLatin1String("missing")) {
            if (situation == QLatin1String("damaged")) {
                QFile f(path);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write(QByteArray(4096, 'x'));
            } else {
                QVERIFY(QFile::copy(TestDiary::TemplatePath(), path));
            }
        }
        if (situation == QLatin1String("readonly"))
            QFile::setPermissions(path, QFileDevice::ReadOwner);
        // Only the version rows store their own version; every other row stores the required one,
        // so that only the intended fault appears.
        TestSettings::Write(TRegistryRoot::HKEY_LOCAL_MACHINE, RegKeys::Base, RegKeys::DiaryVersion,
                            situation.startsWith(QLatin1String("2.")) ? situation : RegKeys::RequiredDiaryVersion);
        TestSettings::Write(TRegistryRoot::HKEY_LOCAL_MACHINE, RegKeys::DatabaseKey, RegKeys::Location, folder);

        TVitrakApp app(std::make_shared<FakeProbe>());
        ScriptedUser ui;
        QVERIFY(!app.OpenDiaryInteractive(ui));
        QVERIFY(!app.DiaryOpen());
        QVERIFY(!ui.messages.isEmpty());
        // %1 is filled with the diary path in native separators, as the application shows it.
        const QString expected = message.contains(QLatin1String("%1")) ? message.arg(QDir::toNativeSeparators(path)) : message;
        if (situation == QLatin1String("missing")) {
            // the message names the full path that was looked at
            QCOMPARE(ui.messages, QStringList({QStringLiteral("browse: Leta efter Vitrak1.gdb"),
                                               message.arg(QDir::toNativeSeparators(path))}));
        } else if (situation == QLatin1String("damaged")) {
            QVERIFY2(ui.messages.last().startsWith(expected), qPrintable(ui.messages.last()));
            // The text must be strictly longer, proving that the server's own message was appended
            // after "Info: ".
            QVERIFY(ui.messages.last().size() > expected.size()); // the server's own words follow "Info: "
        } else {
            QCOMPARE(ui.messages.last(), expected);
        }
    }

    void aFailedStartKeepsTheFolderAndNeverOpensADiaryFromTheWorkingFolder()
    {
        TestSettings settings;
        QTemporaryDir stored;
        QTemporaryDir startedFrom;
        // a diary that happens to lie where the program is started from
        QVERIFY(QFile::copy(TestDiary::TemplatePath(), startedFrom.path() + QStringLiteral("/Vitrak1.gdb")));
        const WorkingFolder working(startedFrom.path());
        // the diary's folder is gone for now (a disk not mounted)
        const QString folder = stored.path() + QStringLiteral("/Dagbok/");
        TestSettings::Write(TRegistryRoot::HKEY_LOCAL_MACHINE, RegKeys::Base, RegKeys::DiaryVersion, "2.3.0");
        TestSettings::Write(TRegistryRoot::HKEY_LOCAL_MACHINE, RegKeys::DatabaseKey, RegKeys::Location, folder);
        // Two starts in a row: the first start must write the stored folder back unchanged, so the
        // second start looks there again and not at the Vitrak1.gdb in the working folder.
        for (int start = 1; start <= 2; ++start) {
            {
                TVitrakApp app(std::make_shared<FakeProbe>());
                ScriptedUser ui; // cancels the folder chooser
                QVERIFY(!app.OpenDiaryInteractive(ui));
                QVERIFY(!app.DiaryOpen());
                QCOMPARE(ui.messages,
                         QStringList({QStringLiteral("browse: Leta efter Vitrak1.gdb"),
                                      QStringLiteral("Databasen %1 finns inte. Den måste finnas för att applikationen "
                                                     "skall kunna användas.")
                                          .arg(QDir::toNativeSeparators(folder + QStringLiteral("Vitrak1.gdb")))}));
            } // the settings are written as the program ends
            // The location is read after the application object has been destroyed, when its
            // settings have been written.
            TDefRegistry machine(TRegistryRoot::HKEY_LOCAL_MACHINE);
            QVERIFY(machine.OpenKey(RegKeys::DatabaseKey, false));
            QCOMPARE(machine.ReadString(RegKeys::Location), folder);
        }
    }

    void aRelativeFolderLiesBelowTheUsersDataFolder()
    {
        TestSettings settings;
        QTemporaryDir data;
        QTemporaryDir startedFrom;
        const DataFolder dataFolder(data.path());
        QVERIFY(QDir().mkpath(data.path() + QStringLiteral("/Dagbok")));
        QVERIFY(QFile::copy(TestDiary::TemplatePath(), data.path() + QStringLiteral("/Dagbok/Vitrak1.gdb")));
        // the same relative path below the working folder holds another diary
        QVERIFY(QDir().mkpath(startedFrom.path() + QStringLiteral("/Dagbok")));
        QVERIFY(QFile::copy(TestDiary::TemplatePath(), startedFrom.path() + QStringLiteral("/Dagbok/Vitrak1.gdb")));
        const WorkingFolder working(startedFrom.path());
        TestSettings::Write(TRegistryRoot::HKEY_LOCAL_MACHINE, RegKeys::Base, RegKeys::DiaryVersion, "2.3.0");
        // The path cleans to "Dagbok", which must be resolved below the data folder. Both folders
        // hold a diary, so DatabaseName shows which one was opened.
        TestSettings::Write(TRegistryRoot::HKEY_LOCAL_MACHINE, RegKeys::DatabaseKey, RegKeys::Location, "x/../Dagbok/.");
        TVitrakApp app(std::make_shared<FakeProbe>());
        QCOMPARE(app.UserFullPath(), data.path() + QStringLiteral("/Dagbok/Vitrak1.gdb"));
        ScriptedUser ui;
        QVERIFY(app.OpenDiaryInteractive(ui));
        QCOMPARE(app.Database()->DatabaseName(), data.path() + QStringLiteral("/Dagbok/Vitrak1.gdb"));
        app.CloseDiary();
    }

    void firstTimeSetupStoresAnAbsoluteCleanFolder_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("expected"); // below the data folder
        // Both kinds of folder are cleaned of dots and end with a separator; "a/../b/./c" becomes
        // "<data>/b/c/", and an absolute path is kept at its own place.
        QTest::newRow("relative with dots") << "a/../b/./c" << "/b/c/";
        QTest::newRow("absolute with dots") << "%1/x/../y/./z/" << "/y/z/";
    }
    void firstTimeSetupStoresAnAbsoluteCleanFolder()
    {
        QFETCH(QString, given);
        QFETCH(QString, expected);
        TestSettings settings;
        QTemporaryDir data;
        QTemporaryDir startedFrom;
        const DataFolder dataFolder(data.path());
        const WorkingFolder working(startedFrom.path());
        if (given.contains(QLatin1String("%1")))
            given = given.arg(data.path());
        const QString folder = data.path() + expected;
        const TSetupReport report = EnsureFirstTimeSetup(given);
        QCOMPARE(report.Folder, folder);
        // Setup creates four diaries, Vitrak1.gdb to Vitrak4.gdb, and leaves the working folder
        // empty.
        QCOMPARE(report.CreatedDiaries.size(), 4);
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("Vitrak4.gdb")));
        QCOMPARE(QDir(startedFrom.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
        TDefRegistry machine(TRegistryRoot::HKEY_LOCAL_MACHINE);
        QVERIFY(machine.OpenKey(RegKeys::DatabaseKey, false));
        QCOMPARE(machine.ReadString(RegKeys::Location), folder);
        // A new application object reads the stored location and looks for user 1's diary there.
        TVitrakApp app(std::make_shared<FakeProbe>());
        QCOMPARE(app.UserFullPath(), folder + QStringLiteral("Vitrak1.gdb"));
    }

    void aChosenFolderIsRememberedAndTheDiaryOpens()
    {
        TestSettings settings;
        QTemporaryDir dir;
        QVERIFY(QFile::copy(TestDiary::TemplatePath(), dir.path() + QStringLiteral("/Vitrak1.gdb")));
        TestSettings::Write(TRegistryRoot::HKEY_LOCAL_MACHINE, RegKeys::Base, RegKeys::DiaryVersion, "2.3.0");
        TVitrakApp app(std::make_shared<FakeProbe>());
        ScriptedUser ui;
        // No location is stored, so the chooser is shown, and its answer is remembered with a '/'
        // appended.
        ui.folderAnswer = dir.path();
        QVERIFY(app.OpenDiaryInteractive(ui));
        QVERIFY(app.DiaryOpen());
        // Opening shows exactly one status text, and the copied template holds no training
        // sessions.
        QCOMPARE(ui.statuses, QStringList({QStringLiteral("Initierar databas...")}));
        QCOMPARE(app.UserLocation(), dir.path() + QLatin1Char('/'));
        TQuery q(app.Database());
        q.SQL() << QStringLiteral("select count(*) as N from TrainingSession");
        q.Open();
        QCOMPARE(q.FieldAsInteger(QStringLiteral("N")), 0);
        q.Close();
        app.CloseDiary();
        QVERIFY(!app.DiaryOpen());
    }

    void aDiaryInUseByAnotherProgramGivesTheServersMessage()
    {
        TestSettings settings;
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/Vitrak1.gdb");
        QVERIFY(QFile::copy(TestDiary::TemplatePath(), path));
        TestSettings::Write(TRegistryRoot::HKEY_LOCAL_MACHINE, RegKeys::Base, RegKeys::DiaryVersion, "2.3.0");
        TestSettings::Write(TRegistryRoot::HKEY_LOCAL_MACHINE, RegKeys::DatabaseKey, RegKeys::Location, dir.path() + "/");
        QProcess holder;
        // The same test binary, started with --hold-diary, opens the diary and prints "open"; this
        // process waits up to 30 s for that line before opening the diary itself.
        holder.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold-diary"), path});
        QVERIFY(holder.waitForReadyRead(30000));
        QCOMPARE(holder.readLine().trimmed(), QByteArray("open"));

        TVitrakApp app(std::make_shared<FakeProbe>());
        ScriptedUser ui;
        const bool opened = app.OpenDiaryInteractive(ui);
        // Closing the child's input ends its getline, so the child returns and exits.
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(30000));
        // When the engine lets both processes open the file, there is no failure to check, so the
        // test is skipped.
        if (opened)
            QSKIP("this engine lets two programs share a diary file");
        QVERIFY(ui.messages.last().startsWith(QStringLiteral("Interbase databas är inte startad.")));
    }
};

// Child mode for the shared-diary test: keep a diary open until told to stop.
static int holdDiary(const QString& path)
{
    TDatabase db;
    db.SetDatabaseName(path);
    db.Params() << QStringLiteral("USER_NAME=SYSDBA");
    db.Open();
    // endl flushes the line, so the parent's waitForReadyRead sees it at once.
    std::cout << "open" << std::endl;
    std::string line;
    // Blocks until the parent sends a line or closes this process's input, keeping the database
    // open until then.
    std::getline(std::cin, line);
    return 0;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Child mode is chosen only with exactly two arguments, the flag and a path; any other command
    // line runs the tests.
    if (argc == 3 && QByteArray(argv[1]) == "--hold-diary")
        return holdDiary(QString::fromLocal8Bit(argv[2]));
    TstVitrakApp test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_vitrakapp.moc"
