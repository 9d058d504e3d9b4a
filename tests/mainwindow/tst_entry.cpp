/*
 * Exercises the main window's Ny and Ändra entry pages from the keyboard and menu commands, then
 * reads back what the database stored. Each test builds its own Fixture: a template diary copied
 * to a temporary folder, settings pointing at that diary, a fresh app and main window, and a modal
 * runner that records each message and answers it with Ok. Values are typed with Fixture::Type, so
 * that leaving a field with Tab triggers the page's own checks and derived fields. Saves go
 * through the mnuiSave action. Results are then checked on the page, in the recorded messages, and
 * in sessions read back by a fresh object through Fixture::Stored. Some tests swap in their own
 * course chooser, zone chooser or modal runner to answer the app's dialogs.
 */
#include "CDialog.h"
#include "ChooseCourse.h"
#include "ClasshieGolf.h"
#include "ClasshieOther.h"
#include "ClasshieTimeDist.h"
#include "CompGrid.h"
#include "Course.h"
#include "CurrentCourse.h"
#include "DatePicker.h"
#include "EntryPage.h"
#include "GolfCard.h"
#include "LapEntry.h"
#include "Main.h"
#include "NumericalEdit.h"
#include "PulseSelect.h"
#include "RegistryKeys.h"
#include "RepsEdit.h"
#include "SessionEntry.h"
#include "TestDiary.h"
#include "TestProxy.h"
#include "TestSecretStore.h"
#include "TestServer.h"
#include "TestQueries.h"
#include "TestSettings.h"
#include "VitrakApp.h"
#include "VitrakForms.h"
#include "WorkoutPanel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTextEdit>

namespace
{
// Handed to CreateVitrakApp in place of a real probe. It returns one fixed engine version string,
// so startup never asks a server for it.
class FakeProbe : public IServerProbe
{
public:
    std::optional<QString> EngineVersion() override
    {
        return QStringLiteral("LI-V6.3.11.33637 Firebird 3.0");
    }
};

// The main window on a diary of its own, opened as at start, with every message recorded and
// answered with "&Ok".
class Fixture
{
public:
    // server: the address the diary is reached through (TestServer.h); by default the test
    // server when one is named, else the embedded engine.
    explicit Fixture(const QStringList& setupSql = {}, const QString& server = TestServer::Address())
    {
        // The diary is a private copy of the template in this fixture's temporary folder, so every
        // test starts from the same empty diary.
        const QString file = m_dir.path() + QStringLiteral("/Vitrak1.gdb");
        QFile::copy(TestDiary::TemplatePath(), file);
        // Owner read and write are set explicitly, so the copied diary can be written whatever
        // permissions the copy carried over.
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // The version and location keys are written before the app is created, so the app finds
        // them when it opens the diary.
        TestSettings::Write(TRegistryRoot::HKEY_LOCAL_MACHINE, RegKeys::Base, RegKeys::DiaryVersion, "2.3.0");
        const QString folder = m_dir.path() + QStringLiteral("/");
        TestSettings::Write(TRegistryRoot::HKEY_LOCAL_MACHINE, RegKeys::DatabaseKey, RegKeys::Location,
                            server.isEmpty() ? folder : server + QLatin1Char(':') + folder);
        // Setup statements run on their own connection before the app exists, so the rows they add
        // are already in the diary when it opens. They run one query per statement, in list order.
        if (!setupSql.isEmpty()) {
            TDatabase db;
            TestServer::Connect(db, file);
            db.Open();
            for (const QString& sql : setupSql) {
                TQuery q(&db);
                q.SQL() << sql;
                q.ExecSQL();
            }
        }
        TVitrakApp* app = CreateVitrakApp(std::make_shared<FakeProbe>());
        if (!server.isEmpty()) {
            // The server's password reaches the program as a remembered one does.
            auto store = std::make_shared<TestSecretStore>();
            store->secrets.insert(app->SecretKey(), TestServer::Password());
            app->SetSecretStore(store);
        }
        // Every message dialog is recorded and answered with Ok, and every other dialog is
        // rejected. Tests that need other answers install their own runner after construction.
        SetModalRunner([this](QDialog& d) {
            if (auto* msg = qobject_cast<TMsgDialog*>(&d)) {
                messages << msg->MessageMemo()->toPlainText();
                return int(mrOk);
            }
            return int(QDialog::Rejected);
        });
        main = std::make_unique<TfrmMain>();
        // lastSaved follows the number sent with each SessionSaved, and NewestNr() reads it back.
        QObject::connect(main.get(), &TfrmMain::SessionSaved, main.get(), [this](int nr) { lastSaved = nr; });
        // The spy is made before show() so that the opening signal is not missed. The wait result
        // is not checked, so a diary that fails to open shows up in the test's own comparisons.
        QSignalSpy opened(main.get(), &TfrmMain::DiaryOpened);
        main->show();
        opened.wait(20000);
        // Keyboard tests need the window active; failing to activate only warns here, and the
        // keystrokes that follow reveal the problem.
        main->activateWindow();
        if (!QTest::qWaitForWindowActive(main.get()))
            qWarning("the main window did not become active");
        // Messages from the opening are dropped, so tests that compare against an empty list see
        // only their own.
        messages.clear();
    }
    ~Fixture()
    {
        // The window goes first, and the runner is cleared before the app is destroyed.
        main.reset();
        SetModalRunner({});
        DestroyVitrakApp();
        // The shared dialogs go while the application object still exists.
        DestroyVitrakForms();
    }

    TVitrakApp* App() const { return GetVitrakApp(); }
    TEntryPage* New() const { return main->Entry()->NewPage(); }
    TEntryPage* Edit() const { return main->Entry()->EditPage(); }
    // Searches every child of the main window by object name. A missing control only warns and
    // returns null, so the test then fails where it uses the control.
    template <class T> T* Control(const QString& name) const
    {
        T* control = main->findChild<T*>(name);
        if (!control)
            qWarning("no control %s", qPrintable(name));
        return control;
    }
    TNumericalEdit* Num(const QString& name) const { return Control<TNumericalEdit>(name); }

    // The Ny page is shown first, because the kind list belongs to it. The kind is found by the
    // display name NameOfCode gives, and findText returns -1 when that name is not listed.
    void ChooseKind(const QString& code)
    {
        main->ShowPage(pgNew);
        QComboBox* kinds = New()->KindList();
        kinds->setCurrentIndex(kinds->findText(App()->NameOfCode(code)));
    }
    // Types into an edit as the keyboard would and leaves it with Tab.
    static void Type(QWidget* control, const QString& text)
    {
        // A line edit has its text selected first, so the typed text replaces it; a plain text
        // edit keeps its text and gets the new text appended.
        control->setFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            edit->selectAll();
        QTest::keyClicks(control, text);
        // The Tab is what runs the edit's leave handling: formatting, range checks and derived
        // fields such as kcal per hour.
        QTest::keyClick(control, Qt::Key_Tab);
    }
    // Saving goes through the same action the menu and shortcut trigger, not through a direct call
    // on the page.
    void Save() { main->Command(QStringLiteral("mnuiSave"))->trigger(); }
    int Sessions() const { return RowCount(App()->Database(), QStringLiteral("TrainingSession")); }
    // The session as the diary holds it, read by a fresh object.
    std::unique_ptr<TActivity> Stored(int nr) const
    {
        // The kind comes from the app's listed activity. A new object of that kind is then loaded
        // by number, so comparisons see what the database holds and not the listed copy's fields.
        TActivity* listed = App()->GetActivity(nr);
        auto session = App()->CreateActivity(listed->GetActivityName());
        session->SetSessionNr(nr);
        session->SetPulses(App()->Pulses());
        session->Load();
        return session;
    }
    // Holds -1 until the first SessionSaved; after an update it is the number of the session that
    // was saved.
    int NewestNr() const { return lastSaved; }

    QStringList messages;
    std::unique_ptr<TfrmMain> main;
    int lastSaved = -1;

private:
    TestSettings m_settings;
    QTemporaryDir m_dir;
};
} // namespace

class TstEntry : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // One row per activity code. The switch in the test below picks the family-specific fields for
    // each code's family.
    void everyKindTypedOnNyLandsInTheDiary_data()
    {
        QTest::addColumn<QString>("code");
        for (const char* code : {"DOW", "BLO", "TEN", "SKA", "SPI", "AER", "DAN", "CAR", "FLO", "SOC", "HOC",
                                 "TRE", "CAN", "RUN", "BIK", "SKI", "SWI", "INL", "GOL", "WOR", "CAM", "OTH"})
            QTest::newRow(code) << QString::fromLatin1(code);
    }
    void everyKindTypedOnNyLandsInTheDiary()
    {
        QFETCH(QString, code);
        Fixture f;
        f.ChooseKind(code);
        TEntryPage* page = f.New();
        page->DateEdit()->SetText(QStringLiteral("2026-03-16"));
        Fixture::Type(page->PlaceControl(), QStringLiteral("Slottsskogen"));
        Fixture::Type(f.Num(QStringLiteral("numedtNewWeight")), QStringLiteral("72.5"));
        Fixture::Type(f.Num(QStringLiteral("numedtNewRestPulse")), QStringLiteral("48"));
        Fixture::Type(f.Num(QStringLiteral("numedtNewAvgPulse")), QStringLiteral("142"));
        Fixture::Type(f.Num(QStringLiteral("numedtNewMaxPulse")), QStringLiteral("181"));
        Fixture::Type(f.Num(QStringLiteral("numedtNewCalorie")), QStringLiteral("600"));
        Fixture::Type(f.Control<QPlainTextEdit>(QStringLiteral("moNewComment")), QStringLiteral("Bra pass"));
        // The stored weather, wind direction and rest quality come back one lower than these
        // slider values: 3 becomes 2, 2 becomes 1 and 3 becomes 2.
        page->WeatherBar()->setValue(3);
        page->WindBar()->setValue(2);
        page->SleepBar()->setValue(3);
        Fixture::Type(f.Num(QStringLiteral("numedtNewWind")), QStringLiteral("4.5"));
        Fixture::Type(f.Num(QStringLiteral("numedtNewTemp")), QStringLiteral("-3.5"));
        Fixture::Type(f.Num(QStringLiteral("numedtNewSleepTime")), QStringLiteral("7.5"));

        // The family comes from a fresh activity of the chosen kind. The page must show exactly
        // the panel TEntryPage::PanelOf gives for that family.
        const TActivityFamily family = f.App()->CreateActivity(f.App()->NameOfCode(code))->Family();
        QCOMPARE(page->VisiblePanel(), TEntryPage::PanelOf(family));
        switch (family) {
        case TActivityFamily::Time:
            Fixture::Type(f.Num(QStringLiteral("numedtNewTTime")), QStringLiteral("60"));
            Fixture::Type(f.Control<QPlainTextEdit>(QStringLiteral("moNewTComment")), QStringLiteral("Tid"));
            // 600 kcal over 60 minutes makes 600 per hour.
            QCOMPARE(page->CalHour()->text(), QStringLiteral("600"));
            break;
        case TActivityFamily::Game:
            Fixture::Type(f.Num(QStringLiteral("numedtNewGameTime")), QStringLiteral("90"));
            Fixture::Type(f.Control<QLineEdit>(QStringLiteral("edtNewGameGame")),
                          QStringLiteral("IFK - AIK"));
            f.Control<QComboBox>(QStringLiteral("cmbbxNewGamePerf"))->setCurrentIndex(3);
            Fixture::Type(f.Control<QPlainTextEdit>(QStringLiteral("moNewGameComment")),
                          QStringLiteral("Match"));
            // 600 kcal over 90 minutes: 600 / 1.5 = 400 per hour.
            QCOMPARE(page->CalHour()->text(), QStringLiteral("400"));
            break;
        case TActivityFamily::Distance:
            Fixture::Type(f.Num(QStringLiteral("numedtNewDistDist")), QStringLiteral("12.5"));
            Fixture::Type(f.Control<QPlainTextEdit>(QStringLiteral("moNewDistComment")),
                          QStringLiteral("Långt"));
            break;
        case TActivityFamily::TimeDistance:
            Fixture::Type(page->TdtTime(), QStringLiteral("45.30"));
            Fixture::Type(page->TdtDist(), QStringLiteral("10.2"));
            Fixture::Type(f.Control<QPlainTextEdit>(QStringLiteral("moNewTDTComment")),
                          QStringLiteral("Runda"));
            // 10.2 km in 45.5 minutes; kcal per hour reads the time as minutes.seconds
            QCOMPARE(f.Num(QStringLiteral("numedtNewTDTAvg"))->text(), QStringLiteral("13.45"));
            // The time per km is 45.5 / 10.2 = 4.46 minutes, which is 4 minutes 28 seconds, shown
            // as minutes.seconds.
            QCOMPARE(f.Num(QStringLiteral("numedtNewTDTKmTime"))->text(), QStringLiteral("4.28"));
            // 600 kcal / 45.5 minutes × 60 = 791.2, shown as 791.
            QCOMPARE(page->CalHour()->text(), QStringLiteral("791"));
            break;
        case TActivityFamily::Other:
            Fixture::Type(f.Control<QLineEdit>(QStringLiteral("edtNewOtherActivity")),
                          QStringLiteral("Yoga"));
            Fixture::Type(f.Control<QPlainTextEdit>(QStringLiteral("moNewOtherComment")),
                          QStringLiteral("Lugnt"));
            break;
        case TActivityFamily::CardioMeasure: {
            Fixture::Type(f.Num(QStringLiteral("numedtNewMeasure")), QStringLiteral("52.5"));
            // Each name is the suffix of a numedtNew edit. The values are typed 31 up to 39 in
            // this order, so waist 36 and hip 37 give 36 / 37 = 0.97.
            const char* const girths[] = {"Neck",  "Shoulders", "Chest", "Biceps", "Arm",
                                          "Waist", "Hip",       "Thigh", "Calf"};
            int value = 31;
            for (const char* g : girths)
                Fixture::Type(f.Num(QStringLiteral("numedtNew") + QLatin1String(g)),
                              QString::number(value++));
            QCOMPARE(f.Num(QStringLiteral("numedtNewWaistHipValue"))->text(), QStringLiteral("0.97"));
            break;
        }
        case TActivityFamily::Golf:
            Fixture::Type(f.Num(QStringLiteral("numedtNewGolfBunker")), QStringLiteral("2"));
            break;
        case TActivityFamily::Workout:
        // These families have no fields of their own on the page in this test, so only the common
        // fields are typed.
        case TActivityFamily::Simple:
            break;
        }

        f.Save();
        // A successful save shows no message, puts "Sparad" in the status bar, and adds one stored
        // session and one listed result.
        QCOMPARE(f.messages, QStringList());
        QCOMPARE(f.main->StatusText(), QStringLiteral("Sparad"));
        QCOMPARE(f.Sessions(), 1);
        QCOMPARE(f.App()->ResultCount(), 1);
        const auto s = f.Stored(f.NewestNr());
        QCOMPARE(s->GetCode(), code);
        QCOMPARE(s->GetDate(), QStringLiteral("2026-03-16"));
        QCOMPARE(s->GetPlace(), QStringLiteral("Slottsskogen"));
        QCOMPARE(s->GetWeight(), QStringLiteral("72.5"));
        QCOMPARE(s->GetRestPulse(), QStringLiteral("48"));
        QCOMPARE(s->GetAvgPulse(), QStringLiteral("142"));
        QCOMPARE(s->GetMaxPulse(), QStringLiteral("181"));
        QCOMPARE(s->GetCalories(), QStringLiteral("600"));
        QCOMPARE(s->GetComment(), QStringLiteral("Bra pass"));
        QCOMPARE(s->GetWeather(), 2);
        QCOMPARE(s->GetWindDir(), 1);
        QCOMPARE(s->GetRestQuality(), 2);
        QCOMPARE(s->GetWindSpeed(), QStringLiteral("4.5"));
        QCOMPARE(s->GetTemperature(), QStringLiteral("-3.5"));
        // Rest hours come back with two decimals, so "7.5" is stored as "7.50".
        QCOMPARE(s->GetRestHours(), QStringLiteral("7.50"));
        switch (family) {
        case TActivityFamily::Time:
            // A time activity's duration gains two decimals, while a game's duration below is
            // compared as typed.
            QCOMPARE(static_cast<TTimeActivity&>(*s).GetDuration(), QStringLiteral("60.00"));
            QCOMPARE(s->GetKindComment(), QStringLiteral("Tid"));
            break;
        case TActivityFamily::Game:
            QCOMPARE(static_cast<TGame&>(*s).GetDuration(), QStringLiteral("90"));
            QCOMPARE(static_cast<TGame&>(*s).GetPerformance(), 3);
            QCOMPARE(static_cast<TGame&>(*s).GetGameName(), QStringLiteral("IFK - AIK"));
            QCOMPARE(s->GetKindComment(), QStringLiteral("Match"));
            break;
        case TActivityFamily::Distance:
            QCOMPARE(static_cast<TDistanceActivity&>(*s).GetDistance(), QStringLiteral("12.5"));
            QCOMPARE(s->GetKindComment(), QStringLiteral("Långt"));
            break;
        case TActivityFamily::TimeDistance:
            QCOMPARE(static_cast<TTimeDistanceActivity&>(*s).GetDuration(), QStringLiteral("45.30"));
            // The distance is stored with two decimals, 10.2 becoming "10.20", while the time is
            // kept as the "45.30" that was typed.
            QCOMPARE(static_cast<TTimeDistanceActivity&>(*s).GetDistance(), QStringLiteral("10.20"));
            QCOMPARE(s->GetKindComment(), QStringLiteral("Runda"));
            break;
        case TActivityFamily::Other:
            QCOMPARE(static_cast<TOther&>(*s).GetOtherActivity(), QStringLiteral("Yoga"));
            QCOMPARE(s->GetKindComment(), QStringLiteral("Lugnt"));
            break;
        case TActivityFamily::CardioMeasure: {
            const auto& m = static_cast<TCardioMeasure&>(*s);
            QCOMPARE(m.GetMeasure(), QStringLiteral("52.5"));
            QCOMPARE(QStringList({m.GetNeck(), m.GetShoulder(), m.GetChest(), m.GetBiceps(), m.GetArm(),
                                  m.GetWaist(), m.GetHip(), m.GetThigh(), m.GetCalf()}),
                     QStringList({"31.0", "32.0", "33.0", "34.0", "35.0", "36.0", "37.0", "38.0", "39.0"}));
            break;
        }
        case TActivityFamily::Golf:
            QCOMPARE(static_cast<TGolf&>(*s).GetBunker(), QStringLiteral("2"));
            break;
        default:
            break;
        }
    }

    // Every refusal of a save names the field and leaves the diary and the result list as they were.
    void refusedSaveShowsItsMessageAndStoresNothing_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("distance");
        // Laps are a flat list of distance, time, distance, time; its length divided by two is the
        // lap count.
        QTest::addColumn<QStringList>("laps"); // distance, time pairs
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // No date is given, so the refusal puts focus on the date picker.
        QTest::newRow("no date") << QString() << "45"
                                 << "10" << QStringList() << "Skriv in ett datum"
                                 << "wwdtpNewDate";
        // The lap distances 5 and then 4 go backwards. Focus goes to the first lap's distance.
        QTest::newRow("lap distances not ascending")
            << "2026-03-16"
            << "45"
            << "10" << QStringList({"5", "20", "4", "30"})
            << "Distanser för mellantider måste vara i stigande ordning"
            << "numedtNewLaps0_0";
        // The second lap's distance, 12, lies beyond the session's 10, so focus goes to the
        // distance edit.
        QTest::newRow("lap beyond the distance")
            << "2026-03-16"
            << "45"
            << "10" << QStringList({"5", "20", "12", "30"})
            << "Distansen måste vara längre än distanserna för mellantider"
            << "numedtNewTDTDist";
        // The lap times 30 and then 20 go backwards. Focus goes to the first lap's time.
        QTest::newRow("lap times not ascending")
            << "2026-03-16"
            << "45"
            << "10" << QStringList({"5", "30", "8", "20"}) << "Mellantiderna måste vara i stigande ordning"
            << "numedtNewLaps0_1";
        // The lap time 50 is beyond the session time of 45, so focus goes to the time edit.
        QTest::newRow("lap time beyond the time")
            << "2026-03-16"
            << "45"
            << "10" << QStringList({"5", "20", "8", "50"}) << "Tiden måste vara längre än mellantiderna"
            << "numedtNewTDTTime";
    }
    void refusedSaveShowsItsMessageAndStoresNothing()
    {
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(QString, distance);
        QFETCH(QStringList, laps);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        Fixture f;
        f.ChooseKind(QStringLiteral("RUN"));
        TEntryPage* page = f.New();
        page->DateEdit()->SetText(date);
        Fixture::Type(page->TdtTime(), time);
        Fixture::Type(page->TdtDist(), distance);
        // Lap-by-lap computing would clear a lap that goes backwards; the check is the save's.
        Fixture::Type(page->Laps()->CountEdit(), QString::number(laps.size() / 2));
        // Tab from the count lands in the first lap; leaving it at the save would redo the laps.
        page->TdtTime()->setFocus();
        // Lap values are set with SetValue and no Tab, so no lap-by-lap computing runs; the save's
        // own check is the only one that sees them.
        for (int i = 0; i < laps.size() / 2; ++i) {
            page->Laps()->Edit(i, 0)->SetValue(laps.at(2 * i));
            page->Laps()->Edit(i, 1)->SetValue(laps.at(2 * i + 1));
        }
        f.Save();
        // Exactly one message, the one for this row, and focus on the field named in the row.
        QCOMPARE(f.messages, QStringList({message}));
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QCOMPARE(f.Sessions(), 0);
        QCOMPARE(f.App()->ResultCount(), 0);
        QCOMPARE(f.main->StatusText(), QString());
        // what was typed is still there to be corrected
        QCOMPARE(page->TdtTime()->text(), time + QStringLiteral(".00"));
        // The lap count stays as typed, so the laps are still there to be corrected.
        QCOMPARE(page->Laps()->Count(), laps.size() / 2);
    }

    void failedSaveAtTheDatabaseKeepsTheDiaryAndTheTypedValues()
    {
        // A database trigger refuses any Running row with a distance above 40. The page accepts
        // 42.2, the database refuses it, and 21.1 passes both.
        Fixture f({QStringLiteral("create exception kv_refused 'refused'"),
                   QStringLiteral("create trigger kv_refuse for Running before insert or update as begin "
                                  "if (new.Distance > 40) then exception kv_refused; end")});
        f.ChooseKind(QStringLiteral("RUN"));
        TEntryPage* page = f.New();
        Fixture::Type(page->TdtTime(), QStringLiteral("200"));
        Fixture::Type(page->TdtDist(), QStringLiteral("42.2"));
        f.Save();
        QCOMPARE(f.messages.size(), 1);
        QVERIFY2(f.messages.first().startsWith(QStringLiteral("Kunde inte spara aktiviteten: ")),
                 qPrintable(f.messages.first()));
        QCOMPARE(f.Sessions(), 0);
        QCOMPARE(f.App()->ResultCount(), 0);
        // After the refused insert the typed distance is still on the page, formatted to two
        // decimals.
        QCOMPARE(page->TdtDist()->text(), QStringLiteral("42.20"));

        // corrected, it saves; a changed save refused by the database keeps the stored and the
        // listed session as they were and the typed values on the page
        Fixture::Type(page->TdtDist(), QStringLiteral("21.1"));
        f.messages.clear();
        f.Save();
        QCOMPARE(f.messages, QStringList());
        QCOMPARE(f.Sessions(), 1);
        // After a successful save, Ändra shows that session, whose distance is the 21.1 that was
        // stored.
        f.main->ShowPage(pgEdit);
        QCOMPARE(f.main->CurrentPage(), pgEdit);
        QCOMPARE(f.Edit()->TdtDist()->text(), QStringLiteral("21.10"));
        Fixture::Type(f.Edit()->TdtDist(), QStringLiteral("42.2"));
        f.Save();
        QCOMPARE(f.messages.size(), 1);
        QVERIFY(f.messages.first().startsWith(QStringLiteral("Kunde inte spara aktiviteten: ")));
        // The number is the session saved before; the refused update is checked both in a fresh
        // read from the database and in the app's listed activity.
        const int nr = f.NewestNr();
        QCOMPARE(static_cast<TTimeDistanceActivity&>(*f.Stored(nr)).GetDistance(), QStringLiteral("21.10"));
        QCOMPARE(static_cast<TTimeDistanceActivity*>(f.App()->GetActivity(nr))->GetDistance(),
                 QStringLiteral("21.10"));
        QCOMPARE(f.Edit()->TdtDist()->text(), QStringLiteral("42.20"));
    }

    // The network to the server breaks while a session is typed: saving says so, the typed values
    // stay on the page, and saving again connects anew and stores the session once.
    void lostConnectionKeepsTheTypedValues()
    {
        if (!TestServer::Active())
            QSKIP("no test server (KVISTRA_TEST_SERVER)");
        // The proxy forwards to the test server's port, read from the address after the '/'. The
        // diary is reached through the proxy, so Cut() can break the connection while the window
        // stays open.
        TestProxy proxy(TestServer::Address().section(QLatin1Char('/'), 1).toInt());
        Fixture f({}, QStringLiteral("127.0.0.1/%1").arg(proxy.Port()));
        f.ChooseKind(QStringLiteral("RUN"));
        TEntryPage* page = f.New();
        Fixture::Type(page->TdtTime(), QStringLiteral("52"));
        Fixture::Type(page->TdtDist(), QStringLiteral("10.4"));
        // The time is taken as the edit formatted it, so the later comparison does not depend on
        // that formatting.
        const QString time = page->TdtTime()->text();
        QCOMPARE(page->TdtDist()->text(), QStringLiteral("10.40"));
        proxy.Cut();
        f.Save();
        QCOMPARE(f.messages.size(), 1);
        QVERIFY2(f.messages.first().contains(QStringLiteral("Förbindelsen med databasservern bröts")),
                 qPrintable(f.messages.first()));
        QCOMPARE(page->TdtTime()->text(), time);
        QCOMPARE(page->TdtDist()->text(), QStringLiteral("10.40"));

        f.messages.clear();
        // The second save succeeds without any further step from the test and stores the session
        // once, not twice.
        f.Save();
        QCOMPARE(f.messages, QStringList());
        QCOMPARE(f.Sessions(), 1);
        QCOMPARE(static_cast<TTimeDistanceActivity&>(*f.Stored(f.NewestNr())).GetDistance(), QStringLiteral("10.40"));
    }

    void editLoadsTheSessionAndSavesTheChange()
    {
        Fixture f;
        // FLO is a game kind, so its page uses the game panel's fields.
        f.ChooseKind(QStringLiteral("FLO"));
        f.New()->DateEdit()->SetText(QStringLiteral("2026-02-02"));
        Fixture::Type(f.Num(QStringLiteral("numedtNewGameTime")), QStringLiteral("60"));
        Fixture::Type(f.Control<QLineEdit>(QStringLiteral("edtNewGameGame")), QStringLiteral("Lag A"));
        f.Save();
        // Right after the first save, copying from Ändra is disabled; it becomes enabled below
        // once Ändra has shown a session.
        QVERIFY(f.main->Command(QStringLiteral("mnuiCopyFromEdit"))->isEnabled() == false);
        f.main->ShowPage(pgEdit);
        TEntryPage* edit = f.Edit();
        QCOMPARE(f.Control<QLineEdit>(QStringLiteral("edtEditActivity"))->text(), f.App()->NameOfCode("FLO"));
        QCOMPARE(edit->VisiblePanel(), kpGame);
        QCOMPARE(edit->DateEdit()->Text(), QStringLiteral("2026-02-02"));
        // The label under the date gives its weekday and week number.
        QCOMPARE(edit->DateLabel()->text(), QStringLiteral("Måndag vecka 6"));
        QCOMPARE(f.Num(QStringLiteral("numedtEditGameTime"))->text(), QStringLiteral("60"));
        QCOMPARE(f.Control<QComboBox>(QStringLiteral("cmbbxEditGamePerf"))->currentText(),
                 QStringLiteral("Medel"));
        Fixture::Type(f.Control<QLineEdit>(QStringLiteral("edtEditGameGame")), QStringLiteral("Lag B"));
        Fixture::Type(f.Num(QStringLiteral("numedtEditCalorie")), QStringLiteral("500"));
        // 500 kcal over the game's 60 minutes makes 500 per hour.
        QCOMPARE(edit->CalHour()->text(), QStringLiteral("500"));
        f.Save();
        QCOMPARE(f.messages, QStringList());
        QCOMPARE(f.Sessions(), 1);
        const auto stored = f.Stored(f.NewestNr());
        QCOMPARE(static_cast<TGame&>(*stored).GetGameName(), QStringLiteral("Lag B"));
        QCOMPARE(stored->GetCalories(), QStringLiteral("500"));

        // copying keeps the "Ny" date and brings everything else
        QVERIFY(f.main->Command(QStringLiteral("mnuiCopyFromEdit"))->isEnabled());
        // Ny's own date is set before the copy, so the test can prove that copying keeps it.
        f.New()->DateEdit()->SetText(QStringLiteral("2026-04-01"));
        f.main->Command(QStringLiteral("mnuiCopyFromEdit"))->trigger();
        QCOMPARE(f.main->CurrentPage(), pgNew);
        QCOMPARE(f.New()->KindName(), f.App()->NameOfCode("FLO"));
        QCOMPARE(f.New()->DateEdit()->Text(), QStringLiteral("2026-04-01"));
        QCOMPARE(f.Control<QLineEdit>(QStringLiteral("edtNewGameGame"))->text(), QStringLiteral("Lag B"));
        QCOMPARE(f.Num(QStringLiteral("numedtNewCalorie"))->text(), QStringLiteral("500"));
        f.Save();
        // The copy saves as a new session next to the edited one.
        QCOMPARE(f.Sessions(), 2);
    }

    void clearEmptiesTheVisiblePage()
    {
        Fixture f;
        f.ChooseKind(QStringLiteral("RUN"));
        TEntryPage* page = f.New();
        page->DateEdit()->SetText(QStringLiteral("2020-01-01"));
        Fixture::Type(page->TdtTime(), QStringLiteral("30"));
        Fixture::Type(page->Laps()->CountEdit(), QStringLiteral("2"));
        // Setting a weather value shows its name and picture; clearing returns the slider to 0,
        // which hides the picture again.
        page->WeatherBar()->setValue(14);
        QCOMPARE(f.Control<QLabel>(QStringLiteral("lblNewWeather"))->text(), QStringLiteral("Dimma"));
        QVERIFY(page->WeatherPicture()->isVisible());
        f.main->Command(QStringLiteral("mnuiClear"))->trigger();
        // Clearing resets the date to today, empties the time, sets the lap count to 0 and the
        // kind list to its first entry, and puts focus on the date.
        QCOMPARE(page->DateEdit()->date(), QDate::currentDate());
        QCOMPARE(page->TdtTime()->text(), QString());
        QCOMPARE(page->Laps()->CountEdit()->text(), QStringLiteral("0"));
        QCOMPARE(page->WeatherBar()->value(), 0);
        QVERIFY(!page->WeatherPicture()->isVisible());
        QCOMPARE(page->KindList()->currentIndex(), 0);
        QCOMPARE(QApplication::focusWidget(), page->DateEdit());
    }

    void lapsOnACourseWithZoneValuesAndLiveSplits()
    {
        // Adds two pulse zones and course 7 of 10 km with laps at 2.5 and 5.
        Fixture f({QStringLiteral("insert into Pulse values (1, 120, 140)"),
                   QStringLiteral("insert into Pulse values (2, 140, 160)"),
                   QStringLiteral("insert into CourseDescription values (7, 'RUN', 'Slottsskogen', 10, 2)"),
                   QStringLiteral("insert into CourseDescriptionLaps values (7, 1, 2.5)"),
                   QStringLiteral("insert into CourseDescriptionLaps values (7, 2, 5)")});
        QStringList asked;
        // Replaces the app's course chooser. It records the kind, place and distance the page
        // passes and always answers with course 7 and its two laps.
        f.main->Entry()->SetCourseChooser([&asked](const QString& kind, const QString& place,
                                                   const QString& distance, TChosenCourse& chosen) {
            asked << kind << place << distance;
            chosen.Number = QStringLiteral("7");
            chosen.Place = QStringLiteral("Slottsskogen");
            chosen.Distance = QStringLiteral("10");
            chosen.Laps = {QStringLiteral("2.5"), QStringLiteral("5")};
            return true;
        });
        // Replaces the zone chooser. It answers zone 2 at 70 % and zone 1 at 30 %, in that order,
        // which is the order expected when the values are read back.
        f.main->Entry()->SetZoneChooser([](TIntegerList& ids, TIntegerList& values) {
            ids.Clear();
            values.Clear();
            ids.Add(2);
            values.Add(70);
            ids.Add(1);
            values.Add(30);
            return true;
        });
        f.ChooseKind(QStringLiteral("RUN"));
        TEntryPage* page = f.New();
        page->DateEdit()->SetText(QStringLiteral("2026-03-16"));

        // no laps take no room: no empty box of lap rows
        QVERIFY(page->Laps()->CountEdit()->isVisible());
        QVERIFY(!page->Laps()->LapArea()->isVisible());
        // three laps show three columns; the panels are as wide as the columns or the label
        Fixture::Type(page->Laps()->CountEdit(), QStringLiteral("3"));
        QVERIFY(page->Laps()->LapArea()->isVisible());
        QVERIFY(page->Laps()->Edit(2, 4)->isVisible());
        QVERIFY(!page->Laps()->Edit(3, 0)->isVisible());
        QVERIFY(page->Laps()->LapCalcLabel()->isVisible());
        QCOMPARE(page->Laps()->LapCalcLabel()->text(),
                 QStringLiteral("Beräkning sker från föregående mellantid"));
        // The input panel is as wide as the larger of three lap columns, 3 × 42 + 6 = 132 pixels,
        // or the calculation label plus 12; the result panel matches it.
        QCOMPARE(page->Laps()->InputPanel()->width(),
                 std::max(3 * 42 + 6, page->Laps()->LapCalcLabel()->sizeHint().width() + 12));
        QCOMPARE(page->Laps()->ResultPanel()->width(), page->Laps()->InputPanel()->width());

        QAction* choose = f.main->Command(QStringLiteral("mnuiChooseCourse"));
        QAction* detach = f.main->Command(QStringLiteral("mnuiDetachCourse"));
        QVERIFY(choose->isEnabled());
        QVERIFY(!detach->isEnabled());
        choose->trigger();
        // The chooser gets the kind's display name and the page's place and distance, both still
        // empty here.
        QCOMPARE(asked, QStringList({f.App()->NameOfCode("RUN"), QString(), QString()}));
        QCOMPARE(page->Course(), QStringLiteral("7"));
        QCOMPARE(page->Laps()->Count(), 2);
        QCOMPARE(page->PlaceText(), QStringLiteral("Slottsskogen"));
        // An attached course locks the distance, the place and the lap distances, because these
        // come from the course.
        QVERIFY(!page->TdtDist()->isEnabled());
        QVERIFY(!page->PlaceControl()->isEnabled());
        QVERIFY(!page->Laps()->Edit(0, 0)->isEnabled());
        QVERIFY(detach->isEnabled());
        // no session on the course yet
        QCOMPARE(page->SinceLastLabel()->text(), QString());

        // the times are the session's own; splits follow lap by lap as they are typed
        Fixture::Type(page->Laps()->Edit(0, 1), QStringLiteral("10"));
        Fixture::Type(page->Laps()->Edit(1, 1), QStringLiteral("21"));
        QCOMPARE(page->Laps()->Edit(1, 2)->text(), QStringLiteral("11.00"));
        QCOMPARE(page->Laps()->Edit(0, 3)->text(), QStringLiteral("15.00"));
        QCOMPARE(page->Laps()->Edit(1, 3)->text(), QStringLiteral("13.64"));
        QCOMPARE(page->Laps()->Edit(1, 4)->text(), QStringLiteral("4.24"));
        Fixture::Type(page->TdtTime(), QStringLiteral("45.30"));

        // no zones yet: a line says so, no empty grid
        QVERIFY(page->NoZonesLabel()->isVisible());
        QVERIFY(!page->ZoneGrid()->isVisible());
        QTest::mouseClick(page->ZoneButton(), Qt::LeftButton);
        // Row 0 of the zone grid names the zone with " (puls)", and row 1 holds the percentages
        // with " (%)", in the chooser's order.
        QCOMPARE(page->ZoneGrid()->Cells(0, 0), f.App()->PulseZoneName(2) + QStringLiteral(" (puls)"));
        QCOMPARE(page->ZoneGrid()->Cells(1, 0), QStringLiteral("70 (%)"));
        QCOMPARE(page->ZoneGrid()->Cells(1, 1), QStringLiteral("30 (%)"));
        QVERIFY(page->ZoneGrid()->isVisible());
        QVERIFY(!page->NoZonesLabel()->isVisible());

        f.Save();
        QCOMPARE(f.messages, QStringList());
        const auto stored = f.Stored(f.NewestNr());
        const auto& run = static_cast<TTimeDistanceActivity&>(*stored);
        QCOMPARE(run.GetCourseNr(), QStringLiteral("7"));
        QStringList times, distances;
        QCOMPARE(run.GetLaps(&times, &distances), 2);
        // Lap distances and times are stored with two decimals.
        QCOMPARE(distances, QStringList({QStringLiteral("2.50"), QStringLiteral("5.00")}));
        QCOMPARE(times, QStringList({QStringLiteral("10.00"), QStringLiteral("21.00")}));
        QList<int> ids, values;
        stored->GetZoneValues(ids, values);
        QCOMPARE(ids, QList<int>({2, 1}));
        QCOMPARE(values, QList<int>({70, 30}));

        // a later session on the course tells the days since this one
        page->DateEdit()->SetText(QStringLiteral("2026-03-21"));
        QCOMPARE(page->SinceLastLabel()->text(),
                 QStringLiteral("5  dagar sedan föregående aktivitet på denna bana"));

        // "Ändra" shows the laps, the course and the zones of the stored session
        f.main->ShowPage(pgEdit);
        QCOMPARE(f.Edit()->Course(), QStringLiteral("7"));
        QCOMPARE(f.Edit()->Laps()->Count(), 2);
        QCOMPARE(f.Edit()->Laps()->Edit(1, 3)->text(), QStringLiteral("13.64"));
        QCOMPARE(f.Edit()->ZoneGrid()->Cells(1, 1), QStringLiteral("30 (%)"));
        QVERIFY(!f.Edit()->TdtDist()->isEnabled());

        // detaching, or choosing another kind, frees distance, place and laps again
        f.main->ShowPage(pgNew);
        detach->trigger();
        QCOMPARE(page->Course(), QString());
        QVERIFY(page->TdtDist()->isEnabled());
        QVERIFY(page->Laps()->Edit(0, 0)->isEnabled());
        QCOMPARE(page->SinceLastLabel()->text(), QString());
        choose->trigger();
        QCOMPARE(page->Course(), QStringLiteral("7"));
        // A kind that is not the course's kind also drops the course and unlocks the place.
        f.ChooseKind(QStringLiteral("BIK"));
        QCOMPARE(page->Course(), QString());
        QVERIFY(page->PlaceControl()->isEnabled());
    }

    void golfCardGivesStrokesAndPoints()
    {
        Fixture f;
        f.ChooseKind(QStringLiteral("GOL"));
        TEntryPage* page = f.New();
        TGolfCard* golf = page->Golf();
        // an earlier round leaves the handicap the next one starts from
        page->DateEdit()->SetText(QStringLiteral("2026-03-01"));
        // The first round only leaves a new handicap of 18. It is saved and cleared, so the second
        // round can fetch it as its previous handicap.
        Fixture::Type(golf->NewHcp(), QStringLiteral("18"));
        f.Save();
        f.main->Command(QStringLiteral("mnuiClear"))->trigger();
        f.ChooseKind(QStringLiteral("GOL"));
        page->DateEdit()->SetText(QStringLiteral("2026-03-16"));
        QVERIFY(f.main->Command(QStringLiteral("mnuiGetLatestHCP"))->isEnabled());

        // "Beräkna golfpoäng" needs the received strokes first
        f.main->Command(QStringLiteral("mnuiCalculateScore"))->trigger();
        QCOMPARE(f.messages, QStringList({QStringLiteral("CR, Slope, Par och HCP måste ha värden")}));
        f.messages.clear();

        // Every hole gets par 4, stroke index equal to its number, 4 strokes and 2 putts.
        for (int h = 1; h <= 18; ++h) {
            golf->Grid()->SetCells(h, TGolfCard::crPar, QStringLiteral("4"));
            golf->Grid()->SetCells(h, TGolfCard::crIndex, QString::number(h));
            golf->Grid()->SetCells(h, TGolfCard::crStrokes, QStringLiteral("4"));
            golf->Grid()->SetCells(h, TGolfCard::crPutts, QStringLiteral("2"));
        }
        // a hole is never played in no strokes
        golf->Grid()->SetCells(18, TGolfCard::crStrokes, QStringLiteral("0"));
        // The current cell is moved before the totals are read. By then the 0 strokes on hole 18
        // have become 1.
        golf->Grid()->SetCell(3, 2);
        QCOMPARE(golf->Grid()->Cells(18, TGolfCard::crStrokes), QStringLiteral("1"));
        QCOMPARE(golf->Par()->text(), QStringLiteral("72"));
        // 17 holes × 4 + 1 = 69 strokes; par 18 × 4 = 72; putts 18 × 2 = 36.
        QCOMPARE(golf->Strokes()->text(), QStringLiteral("69"));
        QCOMPARE(golf->Putts()->text(), QStringLiteral("36"));

        f.main->Command(QStringLiteral("mnuiGetLatestHCP"))->trigger();
        // The previous handicap comes from the earlier round and is shown with one decimal.
        QCOMPARE(golf->PrevHcp()->text(), QStringLiteral("18.0"));
        Fixture::Type(golf->CourseRating(), QStringLiteral("72"));
        Fixture::Type(golf->Slope(), QStringLiteral("113"));
        // With slope 113 and a course rating equal to par, the handicap of 18 gives 18 received
        // strokes: one on every hole.
        QCOMPARE(golf->ReceivedStrokes()->text(), QStringLiteral("18"));

        // one stroke on every hole: par 4 in 4 gives 3 points, the hole in one 6 points
        f.main->Command(QStringLiteral("mnuiCalculateScore"))->trigger();
        QCOMPARE(f.messages, QStringList());
        // 17 holes × 3 points + 6 for hole 18 = 57.
        QCOMPARE(golf->Score()->text(), QStringLiteral("57"));
        QCOMPARE(golf->Grid()->Cells(1, TGolfCard::crPoints), QStringLiteral("3"));
        QCOMPARE(golf->Grid()->Cells(18, TGolfCard::crPoints), QStringLiteral("6"));

        // without the card the score is the user's own
        golf->UseGrid()->setChecked(false);
        Fixture::Type(golf->Score(), QStringLiteral("40"));
        f.main->Command(QStringLiteral("mnuiCalculateScore"))->trigger();
        // With the card turned off, calculating leaves the typed 40 alone. The card is turned back
        // on, so the save below stores the card's 57.
        QCOMPARE(golf->Score()->text(), QStringLiteral("40"));
        golf->UseGrid()->setChecked(true);

        f.Save();
        QCOMPARE(f.messages, QStringList());
        const auto stored = f.Stored(f.NewestNr());
        const auto& round = static_cast<TGolf&>(*stored);
        QCOMPARE(round.GetScore(), QStringLiteral("57"));
        QCOMPARE(round.GetPar(), QStringLiteral("72"));
        QCOMPARE(round.GetStrokes(), QStringLiteral("69"));
        QCOMPARE(round.GetPrevHcp(), QStringLiteral("18.0"));
        QVERIFY(round.GetUseGrid());
        // Holes are indexed from zero: [17] is hole 18 with its corrected stroke and 6 points, and
        // [4] is hole 5 with index 5.
        QCOMPARE(round.GetHoles()[17][TGolf::hfStrokes], QStringLiteral("1"));
        QCOMPARE(round.GetHoles()[17][TGolf::hfPoints], QStringLiteral("6"));
        QCOMPARE(round.GetHoles()[4][TGolf::hfIndex], QStringLiteral("5"));

        // copying to "Ny" brings the card but not the new handicap, strokes or score
        f.main->ShowPage(pgEdit);
        QCOMPARE(f.Edit()->Golf()->ReceivedStrokes()->text(), QStringLiteral("18"));
        // A new handicap typed on Ändra must not travel with the copy: Ny gets the card, the
        // previous handicap and the received strokes, but an empty new handicap.
        Fixture::Type(f.Edit()->Golf()->NewHcp(), QStringLiteral("17.5"));
        f.main->Command(QStringLiteral("mnuiCopyFromEdit"))->trigger();
        QCOMPARE(golf->Grid()->Cells(5, TGolfCard::crIndex), QStringLiteral("5"));
        QCOMPARE(golf->PrevHcp()->text(), QStringLiteral("18.0"));
        QCOMPARE(golf->NewHcp()->text(), QString());
        QCOMPARE(golf->ReceivedStrokes()->text(), QStringLiteral("18"));
    }

    void aRoundOnTheBackNineGetsItsPoints()
    {
        Fixture f;
        f.ChooseKind(QStringLiteral("GOL"));
        TGolfCard* golf = f.New()->Golf();
        // The whole card is printed with its indices, odd on the front nine and even on the back;
        // only holes 10 to 18 were played.
        for (int h = 1; h <= 18; ++h)
            golf->Grid()->SetCells(h, TGolfCard::crIndex, QString::number(h <= 9 ? 2 * h - 1 : 2 * (h - 9)));
        for (int h = 10; h <= 18; ++h) {
            golf->Grid()->SetCells(h, TGolfCard::crPar, QStringLiteral("4"));
            golf->Grid()->SetCells(h, TGolfCard::crStrokes, QStringLiteral("5"));
        }
        golf->Grid()->SetCell(3, 2);
        // Par counts only the holes that have par, so nine holes × 4 = 36.
        QCOMPARE(golf->Par()->text(), QStringLiteral("36"));
        Fixture::Type(golf->PrevHcp(), QStringLiteral("18"));
        Fixture::Type(golf->CourseRating(), QStringLiteral("72"));
        Fixture::Type(golf->Slope(), QStringLiteral("113"));
        QCOMPARE(golf->ReceivedStrokes()->text(), QStringLiteral("18"));

        // 18 strokes over 18 holes are 9 over nine: one on each hole played, so bogey is par.
        f.main->Command(QStringLiteral("mnuiCalculateScore"))->trigger();
        QCOMPARE(f.messages, QStringList());
        // Each back-nine hole is par 4 plus one received stroke; five strokes there are 2 points,
        // and 9 × 2 = 18. Unplayed front-nine holes get no points at all.
        QCOMPARE(golf->Score()->text(), QStringLiteral("18"));
        QCOMPARE(golf->Grid()->Cells(10, TGolfCard::crPoints), QStringLiteral("2"));
        QCOMPARE(golf->Grid()->Cells(1, TGolfCard::crPoints), QString());
    }

    void theDiarysPlacesAreOfferedForTheChosenKind()
    {
        // Builds an insert for a session. The number is used both as the key and as the last digit
        // of the day, and weather, wind and sleep are −1.
        const auto session = [](int nr, const char* code, const char* place) {
            return QStringLiteral("insert into TrainingSession (SessionNr, SessionDate, SessionActivity, SessionPlace, "
                                  "SessionWeather, SessionWindDir, SessionSleepQuality, SessionComment) "
                                  "values (%1, '2025-01-0%1', '%2', '%3', -1, -1, -1, ' ')")
                .arg(nr)
                .arg(QString::fromLatin1(code), QString::fromUtf8(place));
        };
        // DOW has "Åre" twice, "Sälen" once and a session whose place is a single blank. Each
        // other kind has one place.
        Fixture f({session(1, "DOW", "Åre"), session(2, "DOW", "Sälen"), session(3, "DOW", "Åre"),
                   session(4, "BLO", "Vågen"), session(5, "DOW", " "), session(6, "AER", "Friskis")});
        // The place control's items, sorted. If the control is no combo box, the list is empty.
        const auto offered = [&] {
            auto* list = qobject_cast<QComboBox*>(f.New()->PlaceControl());
            QStringList places;
            for (int i = 0; list && i < list->count(); ++i)
                places << list->itemText(i);
            places.sort();
            return places;
        };
        // The first kind in the sorted list is chosen when the diary opens.
        QCOMPARE(f.New()->KindName(), f.App()->NameOfCode(QStringLiteral("AER")));
        QCOMPARE(offered(), QStringList({QStringLiteral("Friskis")}));
        f.ChooseKind(QStringLiteral("DOW"));
        // A place used twice is offered once, and the blank place is not offered.
        QCOMPARE(offered(), QStringList({QStringLiteral("Sälen"), QStringLiteral("Åre")}));
        f.ChooseKind(QStringLiteral("BLO"));
        QCOMPARE(offered(), QStringList({QStringLiteral("Vågen")}));
        QCOMPARE(f.messages, QStringList());
    }

    // Every hole of the card shows a typed three-digit length whole, with the card in full view.
    void theGolfCardShowsThreeDigitLengthsWhole()
    {
        Fixture f;
        f.ChooseKind(QStringLiteral("GOL"));
        TComplexGrid* card = f.New()->Golf()->Grid();
        QVERIFY(card->isVisible());
        card->setFocus();
        // The first key goes to the grid, which opens the cell editor. The rest of the keys go to
        // whatever now has focus, which is that editor.
        card->SetCell(18, TGolfCard::crLength);
        QTest::keyClicks(card, QStringLiteral("4"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("88"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // the editor is committed from the event loop
        QTRY_COMPARE(card->Cells(18, TGolfCard::crLength), QStringLiteral("488"));
        // the cell's text keeps two pixels from each side and the grid line
        const int needed = card->fontMetrics().horizontalAdvance(QStringLiteral("888")) + 5;
        // The sum starts with column 0, the label column, so the whole card must fit inside the
        // viewport.
        int right = 0;
        for (int c = 0; c <= 18; ++c) {
            if (c > 0)
                QVERIFY2(card->ColWidths(c) >= needed,
                         qPrintable(QStringLiteral("hole %1: %2 < %3").arg(c).arg(card->ColWidths(c)).arg(needed)));
            right += card->ColWidths(c);
        }
        QVERIFY2(right <= card->viewport()->width(),
                 qPrintable(QStringLiteral("%1 > %2").arg(right).arg(card->viewport()->width())));
        // the rest of the page still fits beside it
        QVERIFY(f.main->width() >= f.main->minimumWidth());
        QVERIFY(f.New()->Golf()->Score()->isVisible());
        // The score edit is fully visible only if its visible region is exactly as wide as the
        // edit itself.
        QVERIFY(f.New()->Golf()->Score()->visibleRegion().boundingRect().width() ==
                f.New()->Golf()->Score()->width());
    }

    void workoutFollowsTheChosenProgram()
    {
        // Adds two exercises and program 4, which uses them as its first and second exercises.
        Fixture f({QStringLiteral("insert into Exercises values (1, 'Bänkpress')"),
                   QStringLiteral("insert into Exercises values (2, 'Knäböj')"),
                   QStringLiteral(
                       "insert into ExercisePrograms (ExProgId, ExProgName, Exercise1, Exercise2, ExComment) "
                       "values (4, 'Pass A', 1, 2, 'Måndagar')")});
        f.ChooseKind(QStringLiteral("WOR"));
        TWorkoutPanel* workout = f.New()->Workout();
        // Before a program is chosen, the grid's headers are the default exercise names.
        QCOMPARE(workout->Grid()->Cells(0, 1), QStringLiteral("Bröst1"));
        QCOMPARE(workout->Grid()->Cells(0, 15), QStringLiteral("Situps"));
        // The list holds two entries, and index 1 is the inserted program; choosing it fills the
        // headers with its exercises and leaves column 3 empty.
        QCOMPARE(workout->Programs()->count(), 2);
        workout->Programs()->setCurrentIndex(1);
        QCOMPARE(workout->Grid()->Cells(0, 1), QStringLiteral("Bänkpress"));
        QCOMPARE(workout->Grid()->Cells(0, 2), QStringLiteral("Knäböj"));
        QCOMPARE(workout->Grid()->Cells(0, 3), QString());
        QCOMPARE(workout->ProgramComment()->text(), QStringLiteral("Måndagar"));
        // In the workout grid, row 1 holds repetitions and row 2 holds weight, each under its
        // exercise's column.
        workout->Grid()->SetCells(1, 1, QStringLiteral("3x10"));
        workout->Grid()->SetCells(2, 1, QStringLiteral("60"));
        workout->Grid()->SetCells(1, 2, QStringLiteral("5x5"));
        workout->Grid()->SetCells(2, 2, QStringLiteral("100.5"));
        // Column 3 has no exercise, so this value is dropped when saving, as the check after the
        // save shows.
        workout->Grid()->SetCells(1, 3, QStringLiteral("2x2"));
        // The first free exercise row is typed through its own edits, and it comes back as stored
        // row 15.
        Fixture::Type(workout->FreeControl(0, 0), QStringLiteral("Chins"));
        Fixture::Type(workout->FreeControl(0, 1), QStringLiteral("3x8"));
        Fixture::Type(workout->FreeControl(0, 2), QStringLiteral("12.5"));
        Fixture::Type(workout->Comment(), QStringLiteral("Tungt"));
        f.Save();
        QCOMPARE(f.messages, QStringList());
        // a row without an exercise holds nothing
        QCOMPARE(workout->Grid()->Cells(1, 3), QString());
        const auto stored = f.Stored(f.NewestNr());
        const auto& w = static_cast<TWorkout&>(*stored);
        TQuery program(f.App()->Database());
        // The chosen program is stored in WorkoutExercisePrograms against the workout's number.
        program.SQL() << QStringLiteral("select ExProgId from WorkoutExercisePrograms where WoNr = %1")
                             .arg(f.NewestNr());
        program.Open();
        QCOMPARE(program.Fields(0).toInt(), 4);
        QCOMPARE(w.GetRows()[0].Reps, QStringLiteral("3x10"));
        QCOMPARE(w.GetRows()[1].Reps, QStringLiteral("5x5"));
        QCOMPARE(w.GetRows()[1].Weight, QStringLiteral("100.5"));
        QCOMPARE(w.GetRows()[15].Name, QStringLiteral("Chins"));
        QCOMPARE(w.GetRows()[15].Reps, QStringLiteral("3x8"));
        QCOMPARE(w.GetRows()[15].Weight, QStringLiteral("12.5"));
        QCOMPARE(w.GetKindComment(), QStringLiteral("Tungt"));

        f.main->ShowPage(pgEdit);
        TWorkoutPanel* edit = f.Edit()->Workout();
        // Ändra shows the session with the same program selected and the stored values under its
        // exercises.
        QCOMPARE(edit->Programs()->currentIndex(), 1);
        QCOMPARE(edit->Grid()->Cells(0, 2), QStringLiteral("Knäböj"));
        QCOMPARE(edit->Grid()->Cells(2, 2), QStringLiteral("100.5"));
        f.main->ShowPage(pgNew);
        // Ny is put back to no program, which restores the default headers; copying from Ändra
        // then brings back the program and the values.
        workout->Programs()->setCurrentIndex(0);
        QCOMPARE(workout->Grid()->Cells(0, 2), QStringLiteral("Bröst2"));
        f.main->Command(QStringLiteral("mnuiCopyFromEdit"))->trigger();
        QCOMPARE(workout->Programs()->currentIndex(), 1);
        QCOMPARE(workout->Grid()->Cells(1, 1), QStringLiteral("3x10"));
    }

    void workoutRepetitionsCellTakesSetsTimesRepetitions_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("stored");
        QTest::newRow("sets x repetitions") << "3x10" << "3x10" << "3x10";
        // After two digits the cell inserts the x itself, so "310" becomes "31x0" and "12345"
        // keeps only two digits on each side.
        QTest::newRow("a third digit gets the x in front") << "310" << "31x0" << "31x0";
        QTest::newRow("five digits") << "12345" << "12x34" << "12x34";
        QTest::newRow("capital X") << "4X8" << "4x8" << "4x8";
        // Sets alone are shown as "3x", but stored as "3x1".
        QTest::newRow("sets alone get their x") << "3" << "3x" << "3x1";
        QTest::newRow("x alone is nothing") << "x" << "" << "";
        QTest::newRow("letters and a second x refused") << "3ax1x0" << "3x10" << "3x10";
    }
    // The repetitions column is typed into like the repetitions edit: sets, an "x" the cell puts
    // in after two digits, and repetitions.
    void workoutRepetitionsCellTakesSetsTimesRepetitions()
    {
        QFETCH(QString, typed);
        QFETCH(QString, cell);
        QFETCH(QString, stored);
        Fixture f;
        f.ChooseKind(QStringLiteral("WOR"));
        TComplexGrid* grid = f.New()->Workout()->Grid();
        grid->setFocus();
        grid->SetCell(1, 1);
        // Keys go one at a time to the widget holding focus: the first opens the cell editor, and
        // the following ones reach that editor.
        for (const QChar c : typed)
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
        // The Tab commits the editor's text to the cell before the cell is read.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(grid->Cells(1, 1), cell);
        f.Save();
        QCOMPARE(f.messages, QStringList());
        QCOMPARE(static_cast<TWorkout&>(*f.Stored(f.NewestNr())).GetRows()[0].Reps, stored);
    }

    void keyboardAloneSavesAndEnterKeepsTheValue()
    {
        Fixture f;
        f.ChooseKind(QStringLiteral("TEN"));
        TNumericalEdit* time = f.Num(QStringLiteral("numedtNewTTime"));
        time->setFocus();
        QTest::keyClicks(time, QStringLiteral("75"));
        QTest::keyClick(time, Qt::Key_Return);
        // Return leaves "75" as it is, and focus stays in the edit.
        QCOMPARE(time->text(), QStringLiteral("75"));
        // the edit being typed in counts without being left
        QTest::keyClicks(time, QStringLiteral("0"));
        // The "0" appended makes 750 while the edit still has focus; Ctrl+S saves it without the
        // edit being left, and it is stored as "750.00".
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(f.messages, QStringList());
        QCOMPARE(f.Sessions(), 1);
        QCOMPARE(static_cast<TTimeActivity&>(*f.Stored(f.NewestNr())).GetDuration(),
                 QStringLiteral("750.00"));
        // "Sparad" goes by itself without holding the window
        QTRY_COMPARE(f.main->StatusText(), QString());
    }

    void theDateIsTypedOnNyAndAndra_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::newRow("Ny") << false;
        QTest::newRow("Ändra") << true;
    }
    void theDateIsTypedOnNyAndAndra()
    {
        QFETCH(bool, edit);
        Fixture f;
        f.ChooseKind(QStringLiteral("TEN"));
        TDatePicker* date = f.New()->DateEdit();
        // On Ändra, a saved session must first reach the result list through a search, so that the
        // page has a session to show.
        if (edit) {
            date->SetText(QStringLiteral("2025-03-04"));
            Fixture::Type(f.Num(QStringLiteral("numedtNewTTime")), QStringLiteral("60"));
            f.Save();
            QList<int> found;
            f.App()->SearchActivities({f.App()->NameOfCode("TEN")}, TSearchParams{}, found);
            f.main->FillResult(found);
            f.main->ShowPage(pgEdit);
            QCOMPARE(f.main->CurrentPage(), pgEdit);
            date = f.Edit()->DateEdit();
        } else {
            date->SetText(QStringLiteral("2025-03-04"));
        }
        // The picker's inner line edit holds the raw text while it is being typed; Text() gives
        // the date the picker holds.
        auto* text = date->findChild<QLineEdit*>();
        date->setFocus(Qt::TabFocusReason);
        QTest::keyClick(date, Qt::Key_End);
        QTest::keyClick(date, Qt::Key_Backspace);
        // One character goes; the date stays until the digits make another one.
        QCOMPARE(text->text(), QStringLiteral("2025-03-0"));
        QCOMPARE(date->Text(), QStringLiteral("2025-03-04"));
        QTest::keyClick(date, Qt::Key_4);
        // Typing the removed digit again gives the full date back.
        QCOMPARE(text->text(), QStringLiteral("2025-03-04"));
        QTest::keyClick(date, Qt::Key_Backspace);
        QTest::keyClick(date, Qt::Key_9);
        // Replacing the last digit makes a new complete date, and the weekday label follows it.
        QCOMPARE(date->Text(), QStringLiteral("2025-03-09"));
        QCOMPARE(edit ? f.Edit()->DateLabel()->text() : f.New()->DateLabel()->text(),
                 QStringLiteral("Söndag vecka 10"));
        // A whole date typed over the chosen one is the one saved.
        QTest::keyClick(date, Qt::Key_A, Qt::ControlModifier);
        // Ctrl+A selects everything, and the eight digits typed over it form a complete date; it
        // is saved with hyphens.
        QTest::keyClicks(date, QStringLiteral("20250101"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(f.messages, QStringList());
        QCOMPARE(f.Sessions(), 1);
        QCOMPARE(f.Stored(f.NewestNr())->GetDate(), QStringLiteral("2025-01-01"));
    }

    void aSessionFoundBySearchIsReadInFullWhenShown()
    {
        Fixture f;
        f.ChooseKind(QStringLiteral("RUN"));
        Fixture::Type(f.New()->TdtTime(), QStringLiteral("30"));
        Fixture::Type(f.New()->TdtDist(), QStringLiteral("6"));
        Fixture::Type(f.New()->Laps()->CountEdit(), QStringLiteral("1"));
        Fixture::Type(f.New()->Laps()->Edit(0, 0), QStringLiteral("3"));
        // The comment is set directly, without a Tab, so the save must read it from the edit.
        f.Control<QPlainTextEdit>(QStringLiteral("moNewTDTComment"))->setPlainText(QStringLiteral("Lätt"));
        f.Save();
        const int nr = f.NewestNr();
        QList<int> found;
        f.App()->SearchActivities({f.App()->NameOfCode("RUN")}, TSearchParams{}, found);
        QCOMPARE(found, QList<int>({nr}));
        // Right after the search the listed activity has state 1. Showing it on Ändra changes its
        // state, and the comment and the lap distance appear there.
        QCOMPARE(f.App()->GetActivity(nr)->GetState(), quint8(1));
        f.main->ShowPage(pgEdit);
        QVERIFY(f.App()->GetActivity(nr)->GetState() != 1);
        QCOMPARE(f.Control<QPlainTextEdit>(QStringLiteral("moEditTDTComment"))->toPlainText(),
                 QStringLiteral("Lätt"));
        QCOMPARE(f.Edit()->Laps()->Edit(0, 0)->text(), QStringLiteral("3.00"));
    }

    // Seconds of 60 or more are no time: leaving the edit says so and goes back to it, and a save
    // with such a time stores nothing.
    void anImpossibleTimeIsRefused_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("edit");
        QTest::newRow("session time") << "RUN"
                                      << "numedtNewTDTTime";
        QTest::newRow("lap time") << "RUN"
                                  << "numedtNewLaps0_1";
    }
    void anImpossibleTimeIsRefused()
    {
        QFETCH(QString, code);
        QFETCH(QString, edit);
        Fixture f;
        f.ChooseKind(code);
        // One lap makes the lap time edit exist, and a distance is given so that the time is the
        // only wrong value.
        Fixture::Type(f.New()->Laps()->CountEdit(), QStringLiteral("1"));
        Fixture::Type(f.New()->TdtDist(), QStringLiteral("10"));
        TNumericalEdit* time = f.Num(edit);
        // 45.70 has 70 seconds, so leaving the edit shows the message and puts focus back on it.
        Fixture::Type(time, QStringLiteral("45.70"));
        QCOMPARE(f.messages, QStringList({QStringLiteral("Skriv tid som positivt decimaltal")}));
        QCOMPARE(QApplication::focusWidget(), time);
        f.messages.clear();
        f.Save();
        QVERIFY(!f.messages.isEmpty());
        // The save may show the message more than once, but no other message.
        QCOMPARE(f.messages.filter(QStringLiteral("Skriv tid som positivt decimaltal")), f.messages);
        QCOMPARE(f.Sessions(), 0);
        QCOMPARE(f.App()->ResultCount(), 0);
    }

    // The menu item and the "..." button reach the program's own course chooser and zone picker.
    void theCourseChooserAndTheZonePickerAnswerThePage()
    {
        Fixture f({QStringLiteral("insert into Pulse values (3, 150, 170)"),
                   QStringLiteral("insert into CourseDescription values (9, 'RUN', 'Ängen', 8, 1)"),
                   QStringLiteral("insert into CourseDescriptionLaps values (9, 1, 4)")});
        // Replaces the fixture's runner so that the app's own dialogs answer. The course dialog
        // takes its first course with OkClick; the zone dialog puts index 1 in its first zone
        // combo at 100 before OkClick.
        SetModalRunner([](QDialog& d) {
            if (auto* course = qobject_cast<TfrmChooseCourse*>(&d)) {
                course->Prepare();
                course->OkClick();
                return int(QDialog::Accepted);
            }
            if (auto* zones = qobject_cast<TfrmPulseSelect*>(&d)) {
                zones->Prepare();
                zones->cmbbxPulse[0]->setCurrentIndex(1);
                zones->numedtPulse[0]->SetValue(QStringLiteral("100"));
                zones->OkClick();
                return int(QDialog::Accepted);
            }
            return int(QDialog::Rejected);
        });
        f.ChooseKind(QStringLiteral("RUN"));
        TEntryPage* page = f.New();
        f.main->Command(QStringLiteral("mnuiChooseCourse"))->trigger();
        // The diary holds one course, 9, so the course dialog's answer fills the place and the lap
        // at 4 km.
        QCOMPARE(page->Course(), QStringLiteral("9"));
        QCOMPARE(page->PlaceText(), QStringLiteral("Ängen"));
        QCOMPARE(page->Laps()->Count(), 1);
        QCOMPARE(page->Laps()->Edit(0, 0)->text(), QStringLiteral("4.00"));
        QTest::mouseClick(page->ZoneButton(), Qt::LeftButton);
        QCOMPARE(page->ZoneGrid()->Cells(1, 0), QStringLiteral("100 (%)"));
        // Index 1 in the first zone combo is the diary's one zone, 3, as the name in the grid
        // shows.
        QCOMPARE(page->ZoneGrid()->Cells(0, 0), f.App()->PulseZoneName(3) + QStringLiteral(" (puls)"));
    }

    void aRemovedProgramLeavesNyWithoutAProgram()
    {
        Fixture f({QStringLiteral("insert into Exercises values (1, 'Bänkpress')"),
                   QStringLiteral("insert into ExercisePrograms (ExProgId, ExProgName, Exercise1, ExComment) "
                                  "values (4, 'Pass A', 1, ' ')"),
                   QStringLiteral("insert into ExercisePrograms (ExProgId, ExProgName, Exercise1, ExComment) "
                                  "values (5, 'Pass B', 1, ' ')")});
        f.ChooseKind(QStringLiteral("WOR"));
        TWorkoutPanel* workout = f.New()->Workout();
        // Index 0 is no program, so index 2 is the second program, with id 5.
        workout->Programs()->setCurrentIndex(2);
        QCOMPARE(workout->ProgramIdText(), QStringLiteral("5"));
        // Deleting and saving program 4 changes the list the page shows; the choice of 5 survives,
        // and the list drops to two entries.
        f.App()->DeleteExerciseProgram(4);
        f.App()->SaveExercisePrograms();
        // the other program's removal keeps the choice
        QCOMPARE(workout->ProgramIdText(), QStringLiteral("5"));
        QCOMPARE(workout->Programs()->count(), 2);
        f.App()->DeleteExerciseProgram(5);
        f.App()->SaveExercisePrograms();
        // Once the chosen program is gone, Ny returns to no program and the default headers.
        QCOMPARE(workout->Programs()->currentIndex(), 0);
        QCOMPARE(workout->Grid()->Cells(0, 1), QStringLiteral("Bröst1"));
    }

    // A course removed in the course window while a page still has it attached: "Ny" lets it go
    // and says so, and its session saves without it; "Ändra" is emptied with the result, as every
    // course change does, and keeps no course either.
    void aRemovedCourseIsDetachedFromThePage_data()
    {
        QTest::addColumn<bool>("onEdit");
        QTest::newRow("Ny") << false;
        QTest::newRow("Ändra") << true;
    }
    void aRemovedCourseIsDetachedFromThePage()
    {
        QFETCH(bool, onEdit);
        // Two courses exist, 7 and 9, and the chooser always answers course 9 with one lap at 5.
        Fixture f({QStringLiteral("insert into CourseDescription values (7, 'RUN', 'Ängen', 8, 1)"),
                   QStringLiteral("insert into CourseDescription values (9, 'RUN', 'Slingan', 10, 2)"),
                   QStringLiteral("insert into CourseDescriptionLaps values (9, 1, 5)")});
        f.main->Entry()->SetCourseChooser(
            [](const QString&, const QString&, const QString&, TChosenCourse& chosen) {
                chosen.Number = QStringLiteral("9");
                chosen.Place = QStringLiteral("Slingan");
                chosen.Distance = QStringLiteral("10");
                chosen.Laps = {QStringLiteral("5")};
                return true;
            });
        f.ChooseKind(QStringLiteral("RUN"));
        TEntryPage* page = f.New();
        Fixture::Type(page->TdtTime(), QStringLiteral("50"));
        // On Ändra the session is saved first, so that Ändra has a session to attach the course
        // to.
        if (onEdit) {
            Fixture::Type(page->TdtDist(), QStringLiteral("9"));
            f.Save();
            f.main->ShowPage(pgEdit);
            page = f.Edit();
        }
        f.main->Command(QStringLiteral("mnuiChooseCourse"))->trigger();
        QCOMPARE(page->Course(), QStringLiteral("9"));
        TfrmCurrentCourse* current = f.main->CurrentCourseWindow();
        QCOMPARE(current->moDescription->isEnabled(), true);

        // The removal asks a question starting with "Vill du". It is answered yes, so the course
        // is really removed; every other message is answered with Ok.
        SetModalRunner([&f](QDialog& d) {
            auto* msg = qobject_cast<TMsgDialog*>(&d);
            if (!msg)
                return int(QDialog::Rejected);
            f.messages << msg->MessageMemo()->toPlainText();
            return int(f.messages.last().startsWith(QStringLiteral("Vill du")) ? mrYes : mrOk);
        });
        f.main->Command(QStringLiteral("mnuiShowCourse"))->trigger();
        TfrmCourse* courses = f.main->CourseWindow();
        // After the search, the course grid's current row must be course 9 (its column 5), because
        // mnuiRemove acts on that row.
        courses->Command(QStringLiteral("mnuiSearch"))->trigger();
        QCOMPARE(courses->cplxgrdCourse->Cells(5, courses->cplxgrdCourse->Row()), QStringLiteral("9"));
        courses->Command(QStringLiteral("mnuiRemove"))->trigger();
        // One of the two courses is left, and the page and the current-course window no longer
        // have a course.
        QCOMPARE(RowCount(f.App()->Database(), QStringLiteral("CourseDescription")), 1);
        QStringList expected = {QStringLiteral("Vill du verkligen ta bort banbeskrivningen?")};
        // Only Ny reports that its course was detached. Ändra is emptied instead and shows no
        // session afterwards.
        if (!onEdit)
            expected << QStringLiteral("Banbeskrivningen som sidan Ny använde har tagits bort och har frikopplats.");
        QCOMPARE(f.messages, expected);
        QCOMPARE(page->Course(), QString());
        QCOMPARE(current->moDescription->toPlainText(), QStringLiteral("< Ingen banbeskrivning passar >"));
        if (onEdit) {
            QVERIFY(!f.main->Entry()->EditShowsSession());
            return;
        }
        QVERIFY(page->TdtDist()->isEnabled());
        QVERIFY(page->PlaceControl()->isEnabled());

        f.messages.clear();
        // The course window took activation, so the main window is activated again before the
        // save.
        f.main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.main.get()));
        f.Save();
        QCOMPARE(f.messages, QStringList());
        QCOMPARE(f.Sessions(), 1);
        const auto stored = f.Stored(f.NewestNr());
        // The stored course number is blank once trimmed, while the place chosen with the course
        // stays.
        QCOMPARE(static_cast<TTimeDistanceActivity&>(*stored).GetCourseNr().trimmed(), QString());
        QCOMPARE(stored->GetPlace(), QStringLiteral("Slingan"));
    }

    // "Aktuell banbeskrivning" shows the course of the visible page whatever brought it there.
    void theCurrentCourseWindowFollowsThePagesCourse()
    {
        Fixture f({QStringLiteral("insert into CourseDescription values (7, 'RUN', 'Slottsskogen', 10, 2)"),
                   QStringLiteral("insert into CourseDescriptionText values (7, 1, 'Runt dammen')")});
        f.main->Entry()->SetCourseChooser(
            [](const QString&, const QString&, const QString&, TChosenCourse& chosen) {
                chosen.Number = QStringLiteral("7");
                chosen.Place = QStringLiteral("Slottsskogen");
                chosen.Distance = QStringLiteral("10");
                return true;
            });
        TfrmCurrentCourse* current = f.main->CurrentCourseWindow();
        QVERIFY(current && current->isVisible());
        const QString none = QStringLiteral("< Ingen banbeskrivning passar >");
        f.ChooseKind(QStringLiteral("RUN"));
        TEntryPage* page = f.New();
        page->DateEdit()->SetText(QStringLiteral("2026-03-16"));
        f.main->Command(QStringLiteral("mnuiChooseCourse"))->trigger();
        QCOMPARE(current->moDescription->toPlainText(), QStringLiteral("Runt dammen"));
        // Before any session is saved, the course is used by no activity.
        QCOMPARE(current->lblNrUsedByActivities->text(), QStringLiteral("Används inte av någon aktivitet"));

        // a save counts at once
        Fixture::Type(page->TdtTime(), QStringLiteral("45.30"));
        f.Save();
        QCOMPARE(f.messages, QStringList());
        // The count and the best time update as soon as the session is saved.
        QCOMPARE(current->lblNrUsedByActivities->text(), QStringLiteral("Används av 1 aktivitet"));
        QCOMPARE(current->numedtBestTime->text(), QStringLiteral("45.30"));

        // the session bound to the course, shown on "Ändra"
        f.main->Command(QStringLiteral("mnuiClear"))->trigger();
        QCOMPARE(current->moDescription->toPlainText(), none);
        f.main->ShowPage(pgEdit);
        QCOMPARE(f.Edit()->Course(), QStringLiteral("7"));
        QCOMPARE(current->moDescription->toPlainText(), QStringLiteral("Runt dammen"));
        QCOMPARE(current->lblNrUsedByActivities->text(), QStringLiteral("Används av 1 aktivitet"));

        // copied to "Ny", which had no course
        f.main->Command(QStringLiteral("mnuiCopyFromEdit"))->trigger();
        QCOMPARE(f.main->CurrentPage(), pgNew);
        QCOMPARE(page->Course(), QStringLiteral("7"));
        QCOMPARE(current->moDescription->toPlainText(), QStringLiteral("Runt dammen"));

        // detached again, and back on a page without a session
        f.main->Command(QStringLiteral("mnuiDetachCourse"))->trigger();
        QCOMPARE(current->moDescription->toPlainText(), none);
        f.main->ShowPage(pgEdit);
        QCOMPARE(current->moDescription->toPlainText(), QStringLiteral("Runt dammen"));
        // A page that shows no session makes the window show that no course fits.
        f.main->ShowPage(pgSearch);
        QCOMPARE(current->moDescription->toPlainText(), none);
    }

    // The laps a typed count asks for are there for the Tab that leaves the count.
    void tabFromATypedLapCountGoesToTheFirstLap_data()
    {
        QTest::addColumn<bool>("onEdit");
        QTest::newRow("Ny") << false;
        QTest::newRow("Ändra") << true;
    }
    void tabFromATypedLapCountGoesToTheFirstLap()
    {
        QFETCH(bool, onEdit);
        Fixture f;
        f.ChooseKind(QStringLiteral("RUN"));
        if (onEdit) {
            Fixture::Type(f.New()->TdtTime(), QStringLiteral("30"));
            Fixture::Type(f.New()->TdtDist(), QStringLiteral("6"));
            f.Save();
            f.main->ShowPage(pgEdit);
        }
        TEntryPage* page = onEdit ? f.Edit() : f.New();
        TNumericalEdit* count = page->Laps()->CountEdit();
        count->setFocus();
        count->selectAll();
        // With the count's text selected, typing 3 replaces it. The three lap rows must exist by
        // the time the Tab arrives, so focus can land on the first.
        QTest::keyClicks(count, QStringLiteral("3"));
        QTest::keyClick(count, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), page->Laps()->Edit(0, 0));
        QTest::keyClicks(page->Laps()->Edit(0, 0), QStringLiteral("2"));
        QTest::keyClick(page->Laps()->Edit(0, 0), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), page->Laps()->Edit(0, 1));
        QVERIFY(page->Laps()->Edit(2, 0)->isVisible());
        QVERIFY(!page->Laps()->Edit(3, 0)->isVisible());
        // The typed lap distance is formatted to two decimals on leaving.
        QCOMPARE(page->Laps()->Edit(0, 0)->text(), QStringLiteral("2.00"));
    }

    // Typing a run goes field by field with Tab alone.
    void tabMovesThroughTheTimeAndDistancePanelInTypingOrder()
    {
        Fixture f;
        f.ChooseKind(QStringLiteral("RUN"));
        TEntryPage* page = f.New();
        Fixture::Type(page->Laps()->CountEdit(), QStringLiteral("2"));
        page->TdtTime()->setFocus();
        QStringList order;
        // Seven Tab stops: time, distance, lap count, then distance and time for each of the two
        // laps; after them focus reaches the pulse button.
        for (int i = 0; i < 7; ++i) {
            order << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(order,
                 QStringList({"numedtNewTDTTime", "numedtNewTDTDist", "numedtNewLaps", "numedtNewLaps0_0",
                              "numedtNewLaps0_1", "numedtNewLaps1_0", "numedtNewLaps1_1"}));
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("btnNewTDTPulse"));
    }
};

QTEST_MAIN(TstEntry)
#include "tst_entry.moc"
