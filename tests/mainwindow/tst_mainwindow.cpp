/*
 * Drives the program's first-time setup and its main window through Qt Test. FakeProbe stands in
 * for the engine-version check, and an Answerer, installed with SetModalRunner, answers every
 * modal dialog. Each test builds its own TestSettings and app. cleanup clears the runner and
 * destroys the app, so no test's Answerer or app reaches the next one. The tests cover the four
 * diaries and registry values made by setup, opening the diary once the event loop runs, refusal
 * to start without an engine version, and damage found after opening ending the program.
 */
#include "CDialog.h"
#include "DbCreate.h"
#include "FirstTimeSetup.h"
#include "Main.h"
#include "RegistryKeys.h"
#include "Splash.h"
#include "TestDiaryFile.h"
#include "TestSettings.h"
#include "VitrakApp.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

namespace {
// Reports the engine version it was built with; std::nullopt makes the program behave as if no
// engine is installed.
class FakeProbe : public IServerProbe
{
public:
    explicit FakeProbe(std::optional<QString> v) : version(std::move(v)) {}
    std::optional<QString> EngineVersion() override { return version; }
    std::optional<QString> version;
};

// Records every message and answers with a fixed button.
struct Answerer {
    // Points into a list owned by the running test, so the runner must be cleared before that list
    // goes away, as cleanup does.
    QStringList* messages;
    int answer;
    // Only TMsgDialog windows are recorded and answered with `answer`; every other dialog is
    // rejected, so `messages` holds exactly the message texts in the order they appeared.
    int operator()(QDialog& d)
    {
        if (auto* msg = qobject_cast<TMsgDialog*>(&d)) {
            *messages << msg->MessageMemo()->toPlainText();
            return answer;
        }
        return QDialog::Rejected;
    }
};
} // namespace

class TstMainWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup()
    {
        SetModalRunner({});
        DestroyVitrakApp();
    }

    // The first call creates Vitrak1..4.gdb and writes Version, Location and User. Deleting
    // Version and one diary then stands for an interrupted setup: the second call recreates only
    // Vitrak3.gdb, and a third call reports AlreadySetUp.
    void firstTimeSetupMakesFourDiariesAndNeverOverwrites()
    {
        TestSettings settings;
        const QString folder = settings.Folder() + QStringLiteral("/Databases/");
        const TSetupReport first = EnsureFirstTimeSetup(folder);
        QCOMPARE(first.CreatedDiaries.size(), 4);
        for (int n = 1; n <= 4; ++n)
            QVERIFY(QFileInfo::exists(folder + QStringLiteral("Vitrak%1.gdb").arg(n)));
        TDefRegistry machine(TRegistryRoot::HKEY_LOCAL_MACHINE);
        machine.OpenKey(RegKeys::Base, false);
        QCOMPARE(machine.ReadString(QStringLiteral("Version")), QStringLiteral("2.3.0"));
        machine.OpenKey(RegKeys::DatabaseKey, false);
        QCOMPARE(machine.ReadString(QStringLiteral("Location")), folder);
        QCOMPARE(machine.ReadInteger(QStringLiteral("User")), 1);

        // an interrupted setup (no version yet) is finished without touching the diaries made
        const QDateTime stamp = QFileInfo(folder + QStringLiteral("Vitrak1.gdb")).lastModified();
        // Reopening Base is needed because the previous OpenKey left the registry object on the
        // database key.
        machine.OpenKey(RegKeys::Base, false);
        machine.DeleteValue(QStringLiteral("Version"));
        QFile::remove(folder + QStringLiteral("Vitrak3.gdb"));
        const TSetupReport again = EnsureFirstTimeSetup(folder);
        QCOMPARE(again.CreatedDiaries, QStringList({folder + QStringLiteral("Vitrak3.gdb")}));
        // An unchanged modification time shows the existing diary was not rewritten.
        QCOMPARE(QFileInfo(folder + QStringLiteral("Vitrak1.gdb")).lastModified(), stamp);
        QVERIFY(EnsureFirstTimeSetup(folder).AlreadySetUp);
    }

    void opensTheDiaryFromTheEventLoopAndNamesTheUser()
    {
        TestSettings settings;
        EnsureFirstTimeSetup(settings.Folder() + QStringLiteral("/Databases/"));
        // The fake version string lets the engine check pass without a real server.
        CreateVitrakApp(std::make_shared<FakeProbe>(QStringLiteral("LI-V6.3.11.33637 Firebird 3.0")));
        QStringList messages;
        // mrNo answers both the help message and the exit question, so the first close below is
        // refused.
        SetModalRunner(Answerer{&messages, mrNo});
        TfrmMain main;
        QVERIFY(main.SetUpOk());
        QCOMPARE(main.windowTitle(), QStringLiteral("Kvistra"));
        QSignalSpy opened(&main, &TfrmMain::DiaryOpened);
        main.show();
        // The diary opens from the event loop only after show(), so the spy waits up to 10 s for
        // DiaryOpened before the title can carry the user.
        QVERIFY(opened.wait(10000));
        QCOMPARE(main.windowTitle(), QStringLiteral("Kvistra - Användare 1"));
        // The count comes with the read of the whole diary, after the opening.
        QTRY_COMPARE(main.StatusText(), QStringLiteral("0 aktiviteter är registrerade"));
        QVERIFY(GetVitrakApp()->DiaryOpen());

        // "Nej" keeps the program running; "Ja" lets it close
        QVERIFY(!main.close());
        // the first opening offers the introduction; without a program folder the help is missing
        QCOMPARE(messages, QStringList({QStringLiteral("Hjälpfilen finns inte på denna plats: /Vitrak.rcc"),
                                        QStringLiteral("Avsluta Kvistra?")}));
        // The same exit question, now answered mrYes, lets the window close.
        SetModalRunner(Answerer{&messages, mrYes});
        QVERIFY(main.close());
    }

    // A null engine version makes SetUpOk false, and the not-installed notice is the only message
    // shown.
    void withoutTheEngineTheProgramSaysSoAndEnds()
    {
        TestSettings settings;
        CreateVitrakApp(std::make_shared<FakeProbe>(std::nullopt));
        QStringList messages;
        SetModalRunner(Answerer{&messages, mrOk});
        TfrmMain main;
        QVERIFY(!main.SetUpOk());
        QCOMPARE(messages, QStringList({QStringLiteral(
                               "Interbase databas version 6 är inte installerad. Applikationen kommer nu att avslutas.")}));
    }

    // The read of the whole diary finishes after the window is usable; damage it finds still
    // ends the program with the damage message, the diary closed. Last of all: the program's
    // end leaves the application refusing further event loops.
    void damageFoundAfterTheOpeningEndsTheProgram()
    {
        TestSettings settings;
        const QString folder = settings.Folder() + QStringLiteral("/Databases/");
        EnsureFirstTimeSetup(folder);
        {
            // Turning off the startup help keeps its message out of the list, so the damage
            // message is the only one counted.
            TDefRegistry machine(TRegistryRoot::HKEY_LOCAL_MACHINE);
            machine.OpenKey(RegKeys::Base, true);
            machine.WriteBool(RegKeys::ShowHelpAtStartup, false);
        }
        const QString path = folder + QStringLiteral("Vitrak1.gdb");
        QVERIFY(QFile::remove(path));
        // The diary is rebuilt with 300 rows and one TrainingSession page torn, so the damage is
        // found only by the full read that runs after opening.
        TestDiaryFile::MakeDiary(path, DiaryPageSize, 300);
        TestDiaryFile::TearTablePage(path, QStringLiteral("TrainingSession"));
        CreateVitrakApp(std::make_shared<FakeProbe>(QStringLiteral("LI-V6.3.11.33637 Firebird 3.0")));
        QStringList messages;
        SetModalRunner(Answerer{&messages, mrOk});
        TfrmMain main;
        QVERIFY(main.SetUpOk());
        QEventLoop loop;
        // The 120 s timer exits with -5, so a hang fails the comparison instead of blocking; the
        // test expects the program's end to leave this loop with 1.
        QTimer::singleShot(120000, &loop, [&loop] { loop.exit(-5); });
        main.show();
        QCOMPARE(loop.exec(), 1);
        QVERIFY2(messages.size() == 1, qPrintable(messages.join(QStringLiteral("\n--\n"))));
        QVERIFY2(messages.first().startsWith(QStringLiteral("Dagboken ") + path + QStringLiteral(" är skadad: ")),
                 qPrintable(messages.first()));
        QVERIFY(!GetVitrakApp()->DiaryOpen());
    }
};

QTEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
