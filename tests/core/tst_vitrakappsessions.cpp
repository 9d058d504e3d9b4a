/*
 * Runs the diary application object against its own copy of an empty template diary in each test.
 * OpenApp copies the template into a temporary folder, writes the diary-version and
 * database-location settings, then builds TVitrakApp with a fixed server probe. Each test calls
 * OpenDiary before it uses the activity, search, place and course calls. A Recorder attached to
 * the app collects each observer notification as "code:text", so a test can compare the exact
 * order of announcements. Every sequence compared here ends in "0:".
 */
#include "DbCreate.h"
#include "TestDiary.h"
#include "ClasshieGolf.h"
#include "ClasshieTimeDist.h"
#include "FirstTimeSetup.h"
#include "RegistryKeys.h"
#include "TestQueries.h"
#include "TestSettings.h"
#include "VitrakApp.h"

#include <QTemporaryDir>
#include <QTest>

namespace
{

class FakeProbe : public IServerProbe
{
public:
    // The only override; every request for the engine version gets the same fixed string.
    std::optional<QString> EngineVersion() override { return QStringLiteral("LI-V6.3.11.33637 Firebird 3.0"); }
};

// Every notification as "code:text".
struct Recorder {
    // Attach is given this member's address, and the OnChange lambda captures this, so a Recorder
    // must stay where it was built and must not be copied or moved.
    TSubjectObserver observer;
    QStringList seen;
    explicit Recorder(TVitrakApp& app)
    {
        observer.Enabled = true;
        // The text follows the code and a colon, so an empty text gives e.g. "4:", and a search
        // announcement with code 9 for Tennis gives "9:Tennis".
        observer.OnChange = [this](const TObservation& o) { seen << QString::number(o.Code) + QLatin1Char(':') + o.Text; };
        app.Attach(&observer);
    }
};

// An application object with an open, empty diary of its own.
class OpenApp
{
public:
    OpenApp()
    {
        // The copy is named Vitrak1.gdb, the same file name Exec opens later.
        QFile::copy(TestDiary::TemplatePath(), m_dir.path() + QStringLiteral("/Vitrak1.gdb"));
        TestSettings::Write(TRegistryRoot::HKEY_LOCAL_MACHINE, RegKeys::Base, RegKeys::DiaryVersion, "2.3.0");
        // The location is the temporary folder with a trailing slash.
        TestSettings::Write(TRegistryRoot::HKEY_LOCAL_MACHINE, RegKeys::DatabaseKey, RegKeys::Location,
                            m_dir.path() + QStringLiteral("/"));
        // The application is built only after both settings are written and the diary file is in
        // place.
        app = std::make_unique<TVitrakApp>(std::make_shared<FakeProbe>());
    }
    // Runs one SQL statement on a connection of its own, apart from the app's. Tests use it before
    // OpenDiary to seed rows that the app reads when it opens.
    void Exec(const QString& sql)
    {
        TDatabase db;
        db.SetDatabaseName(m_dir.path() + QStringLiteral("/Vitrak1.gdb"));
        db.Params() << QStringLiteral("USER_NAME=SYSDBA");
        db.Open();
        TQuery q(&db);
        q.SQL() << sql;
        q.ExecSQL();
    }
    // Creates an activity of the given kind, sets its date and place with empty comment fields,
    // and saves it. Returns the activity number that the other app calls take as a handle.
    int Save(const QString& kind, const QString& date, const QString& place)
    {
        const int nr = app->NewActivity(kind);
        app->GetActivity(nr)->SetMain(date, place, QString(), QString());
        app->SaveActivity(nr);
        return nr;
    }

    // Declared before app, so it is constructed before the application object and destroyed after
    // it.
    TestSettings settings;
    std::unique_ptr<TVitrakApp> app;

private:
    QTemporaryDir m_dir;
};

} // namespace

class TstVitrakAppSessions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Opening registers each of the diary's 22 kinds with the global factory, so a name such as
    // Ishockey creates an activity with code HOC. Closing unregisters every name.
    void openingRegistersTheKindsAndClosingForgetsThem()
    {
        OpenApp o;
        o.app->OpenDiary();
        TActivityFactory& factory = TActivityFactory::GetFactory();
        QVERIFY(factory.IsRegistered(QStringLiteral("Tennis")));
        QVERIFY(factory.IsRegistered(QStringLiteral("Kanot")));
        QCOMPARE(o.app->ActivityKindCount(), 22);
        QCOMPARE(o.app->NameOfCode(QStringLiteral("DOW")), QStringLiteral("Utförsåkning"));
        auto session = o.app->CreateActivity(QStringLiteral("Ishockey"));
        QCOMPARE(session->GetCode(), QStringLiteral("HOC"));
        QCOMPARE(session->GetActivityName(), QStringLiteral("Ishockey"));
        o.app->CloseDiary();
        QVERIFY(!factory.IsRegistered(QStringLiteral("Tennis")));
        QVERIFY(factory.RegisteredNames().isEmpty());
    }

    // A row seeded before opening names a code that no class is registered for. OpenDiary must
    // throw with a message naming that code, and after CloseDiary the factory must hold no names.
    void aCodeWithoutClassStopsTheOpening()
    {
        OpenApp o;
        o.Exec(QStringLiteral("insert into ActivityNames values ('XYZ', 'Okänd', 1)"));
        try {
            o.app->OpenDiary();
            // Reached only if OpenDiary did not throw.
            QFAIL("opened");
        } catch (const EVitrakError& e) {
            QCOMPARE(e.Message(), QStringLiteral("The activity XYZ has not been registered"));
        }
        o.app->CloseDiary();
        QVERIFY(TActivityFactory::GetFactory().RegisteredNames().isEmpty());
    }

    // A search announces each kind it scans with code 9 and the kind's name, in the order the
    // kinds are given, and then "0:". Even a search that fails on a bad date still ends with "0:".
    void searchReportsEachKindAndEndsIdle()
    {
        OpenApp o;
        o.app->OpenDiary();
        const int tennis = o.Save(QStringLiteral("Tennis"), QStringLiteral("2020-01-01"), QStringLiteral("Hall"));
        const int trek = o.Save(QStringLiteral("Vandring"), QStringLiteral("2021-01-01"), QStringLiteral("Fjäll"));
        Recorder r(*o.app);
        QList<int> found;
        // The matches follow the kind list, so trek comes before tennis although tennis was saved
        // first.
        o.app->SearchActivities({QStringLiteral("Vandring"), QStringLiteral("Tennis")}, TSearchParams(), found);
        QCOMPARE(found, QList<int>({trek, tennis}));
        QCOMPARE(r.seen, QStringList({"9:Vandring", "9:Tennis", "0:"}));
        QCOMPARE(o.app->ResultCount(), 2);
        // A found activity is in state 1. After ReloadActivity it is in state 2, as
        // sessionFacadeSavesAndReloads shows.
        QCOMPARE(o.app->GetActivity(trek)->GetState(), quint8(1));

        r.seen.clear();
        TSearchParams bad;
        // Not a date, so converting it throws.
        bad.DateFrom = QStringLiteral("igår");
        QVERIFY_THROWS_EXCEPTION(EConvertError, o.app->SearchActivities({QStringLiteral("Tennis")}, bad, found));
        QCOMPARE(r.seen, QStringList({"0:"}));
        o.app->Detach(&r.observer);
    }

    // Removing a saved activity announces "4:" then "0:" and deletes it. ActivityCount counts only
    // saved activities: one saved and one unsaved give 1. Removing the unsaved one throws nothing.
    // Removing the deleted one again throws EActivities, yet the same announcement pair still
    // appears.
    void removingIsAnnouncedAndDeletes()
    {
        OpenApp o;
        o.app->OpenDiary();
        const int nr = o.Save(QStringLiteral("Dans"), QStringLiteral("2020-01-01"), QString());
        const int unsaved = o.app->NewActivity(QStringLiteral("Dans"));
        QCOMPARE(o.app->ActivityCount(), 1);
        Recorder r(*o.app);
        o.app->RemoveActivity(nr);
        QCOMPARE(r.seen, QStringList({"4:", "0:"}));
        QCOMPARE(o.app->ActivityCount(), 0);
        o.app->RemoveActivity(unsaved);
        QCOMPARE(o.app->ResultCount(), 0);
        r.seen.clear();
        QVERIFY_THROWS_EXCEPTION(EActivities, o.app->RemoveActivity(nr));
        QCOMPARE(r.seen, QStringList({"4:", "0:"}));
        o.app->Detach(&r.observer);
    }

    void placesAreLoadedPerKind()
    {
        OpenApp o;
        o.app->OpenDiary();
        o.Save(QStringLiteral("Tennis"), QStringLiteral("2020-01-01"), QStringLiteral("Hall"));
        o.Save(QStringLiteral("Tennis"), QStringLiteral("2020-01-02"), QStringLiteral("Hall"));
        o.Save(QStringLiteral("Tennis"), QStringLiteral("2020-01-03"), QString());
        o.Save(QStringLiteral("Vandring"), QStringLiteral("2020-01-03"), QStringLiteral("Fjäll"));
        Recorder r(*o.app);
        o.app->LoadPlaces();
        // 24 notifications in all: 23 with code 2 and empty text, the first of them leading, then
        // one closing "0:". 22 is the diary's kind count.
        QCOMPARE(r.seen.size(), 1 + 22 + 1);
        QCOMPARE(r.seen.first(), QStringLiteral("2:"));
        QCOMPARE(r.seen.count(QStringLiteral("2:")), 23);
        QCOMPARE(r.seen.last(), QStringLiteral("0:"));
        // The list starts with "kvar" to show whether GetPlaces clears it: the list is replaced
        // for a known kind and left as it was for an unknown one.
        QStringList places{QStringLiteral("kvar")};
        o.app->GetPlaces(QStringLiteral("Tennis"), &places);
        // Two sessions at Hall give one entry, and the session with an empty place adds none.
        QCOMPARE(places, QStringList({QStringLiteral("Hall")}));
        places = QStringList{QStringLiteral("kvar")};
        o.app->GetPlaces(QStringLiteral("Okänd sport"), &places);
        QCOMPARE(places, QStringList({QStringLiteral("kvar")}));
        try {
            // A null list is refused with an error whose message is the code "VitrakApp 01".
            o.app->GetPlaces(QStringLiteral("Tennis"), nullptr);
            QFAIL("no exception");
        } catch (const EVitrakError& e) {
            QCOMPARE(e.Message(), QStringLiteral("VitrakApp 01"));
        }
        o.app->Detach(&r.observer);
    }

    // Updating with an unchanged list announces nothing. A lower-case "golf", while a Golf kind
    // exists, throws EActivityName and leaves Tennis registered. A real rename announces "5:" and
    // "0:" once, registers the new name in place of the old one, and keeps code TEN.
    void renamingKindsReregistersAndAnnounces()
    {
        OpenApp o;
        o.app->OpenDiary();
        QStringList names;
        o.app->GetActivityNames(&names);
        // The lists are edited by position, so the Tennis entry is changed where it stands.
        const qsizetype tennis = names.indexOf(QStringLiteral("Tennis"));
        Recorder r(*o.app);

        QStringList same = names;
        o.app->UpdateActivityNames(&same);
        QVERIFY(r.seen.isEmpty());

        QStringList clash = names;
        clash[tennis] = QStringLiteral("golf");
        QVERIFY_THROWS_EXCEPTION(EActivityName, o.app->UpdateActivityNames(&clash));
        QVERIFY(TActivityFactory::GetFactory().IsRegistered(QStringLiteral("Tennis")));

        QStringList renamed = names;
        renamed[tennis] = QStringLiteral("Racket");
        o.app->UpdateActivityNames(&renamed);
        QCOMPARE(r.seen, QStringList({"5:", "0:"}));
        QVERIFY(TActivityFactory::GetFactory().IsRegistered(QStringLiteral("Racket")));
        QVERIFY(!TActivityFactory::GetFactory().IsRegistered(QStringLiteral("Tennis")));
        QCOMPARE(o.app->CodeOfName(QStringLiteral("Racket")), QStringLiteral("TEN"));
        o.app->Detach(&r.observer);
    }

    // The seeded SWI row, named Crawl, comes first and replaces the "kvar" entry. The other
    // time-and-distance kinds follow in the kind list's order.
    void timeAndDistanceKindsInKindListOrder()
    {
        OpenApp o;
        o.Exec(QStringLiteral("insert into ActivityNames values ('SWI', 'Crawl', 1)"));
        o.app->OpenDiary();
        QStringList kinds{QStringLiteral("kvar")};
        o.app->GetTimeDistanceKinds(kinds);
        QCOMPARE(kinds, QStringList({"Crawl", "Löpning", "Längdåkning", "Cykling", "Inlines"}));
    }

    // With -1, GetPreviousHcp returns the handicap saved on the latest earlier round. Passing that
    // round's own number leaves it out, so the result is empty. WaistHipRatio gives 80 / 100 as
    // "0.80", with two decimals.
    void previousHandicapAndWaistHipRatioThroughTheFacade()
    {
        OpenApp o;
        o.app->OpenDiary();
        const int nr = o.app->NewActivity(QStringLiteral("Golf"));
        auto* round = static_cast<TGolf*>(o.app->GetActivity(nr));
        round->SetMain(QStringLiteral("2024-05-01"), QStringLiteral("Ullna"), QString(), QString());
        // The arguments are positional. "21.4" is the value GetPreviousHcp returns below.
        round->SetRound("72", "", false, TGolfHoles(), "", "", "", "", "", "21.4", "22.0");
        o.app->SaveActivity(nr);
        QCOMPARE(o.app->GetPreviousHcp(QStringLiteral("2024-06-01"), -1), QStringLiteral("21.4"));
        QCOMPARE(o.app->GetPreviousHcp(QStringLiteral("2024-06-01"), nr), QString());
        QCOMPARE(o.app->WaistHipRatio(QStringLiteral("80"), QStringLiteral("100")), QStringLiteral("0.80"));
    }

    // Three of the course calls each announce "8:" then "0:".
    void courseChangesAreAnnounced()
    {
        OpenApp o;
        o.app->OpenDiary();
        Recorder r(*o.app);
        const int nr = o.app->NewCourse();
        o.app->SetCourseData(nr, QStringLiteral("Löpning"), 1, 5, QStringLiteral("Ursvik"));
        o.app->SaveCourse(nr);
        o.app->SetCurrentCourse(nr);
        QCOMPARE(o.app->GetSettings().CurrentCourse, nr);
        o.app->SetCurrentCourse(nr + 1); // no such course: nothing happens
        QCOMPARE(o.app->GetSettings().CurrentCourse, nr);
        o.app->DeleteCourse(nr);
        QCOMPARE(r.seen, QStringList({"8:", "0:", "8:", "0:", "8:", "0:"}));
    }

    // A time-and-distance session saved with no course number writes no TrainingSessionCourse row.
    // Any Exception becomes a test failure that shows its message.
    void aRunWithoutACourseSaves()
    {
        OpenApp o;
        o.app->OpenDiary();
        const int run = o.app->NewActivity(QStringLiteral("Löpning"));
        auto* session = dynamic_cast<TTimeDistanceActivity*>(o.app->GetActivity(run));
        QVERIFY(session);
        session->SetMain(QStringLiteral("2024-05-01"), QStringLiteral("Ursvik"), QString(), QString());
        session->SetDuration(QStringLiteral("30"));
        try {
            o.app->SaveActivity(run);
        } catch (const Exception& e) {
            QFAIL(qPrintable(e.Message()));
        }
        // RowCount is given the app's own connection.
        QCOMPARE(RowCount(o.app->Database(), QStringLiteral("TrainingSessionCourse")), 0);
    }

    // Saving a course makes it current only once sessions are bound to it. The first save leaves
    // CurrentCourse at 0. After a run is bound, a second save returns a positive number, sets
    // CurrentCourse to the course, and announces once.
    void aCourseSaveThatUpdatesSessionsMakesItCurrent()
    {
        OpenApp o;
        o.app->OpenDiary();
        const int nr = o.app->NewCourse();
        o.app->SetCourseData(nr, QStringLiteral("Löpning"), 1, 5, QStringLiteral("Ursvik"));
        o.app->SaveCourse(nr);
        QCOMPARE(o.app->GetSettings().CurrentCourse, 0); // nothing was bound to it yet

        const int run = o.app->NewActivity(QStringLiteral("Löpning"));
        auto* session = dynamic_cast<TTimeDistanceActivity*>(o.app->GetActivity(run));
        QVERIFY(session);
        session->SetMain(QStringLiteral("2024-05-01"), QStringLiteral("Ursvik"), QString(), QString());
        session->SetDuration(QStringLiteral("30"));
        session->SetDistance(QStringLiteral("5"));
        session->SetCourseNr(QString::number(nr));
        o.app->SaveActivity(run);

        Recorder r(*o.app);
        o.app->SetCourseData(nr, QStringLiteral("Löpning"), 1, 5, QStringLiteral("Ursviks motionsspår"));
        QVERIFY(o.app->SaveCourse(nr) > 0);
        QCOMPARE(o.app->GetSettings().CurrentCourse, nr);
        QCOMPARE(r.seen, QStringList({"8:", "0:"})); // announced once
    }

    // Activity numbers start at 1 and grow with each NewActivity. After ClearResult, a search
    // brings the saved game back under the same number. Saving it before a reload throws
    // EActivities. ReloadActivity sets state 2 and restores the comment, after which the save
    // succeeds.
    void sessionFacadeSavesAndReloads()
    {
        OpenApp o;
        o.app->OpenDiary();
        const int nr = o.app->NewActivity(QStringLiteral("Fotboll"));
        QCOMPARE(nr, 1);
        QCOMPARE(o.app->NewActivity(QStringLiteral("Fotboll")), 2);
        auto* game = dynamic_cast<TGame*>(o.app->GetActivity(nr));
        QVERIFY(game);
        game->SetMain(QStringLiteral("2020-05-05"), QStringLiteral("Vallen"), QStringLiteral("kul"), QString());
        game->SetGame(2, QStringLiteral("AIK"));
        o.app->SaveActivity(nr);
        o.app->ClearResult();
        QCOMPARE(o.app->ResultCount(), 0);
        QList<int> found;
        o.app->SearchActivities({QStringLiteral("Fotboll")}, TSearchParams(), found);
        QCOMPARE(found, QList<int>({nr}));
        QVERIFY_THROWS_EXCEPTION(EActivities, o.app->SaveActivity(nr));
        o.app->ReloadActivity(nr);
        QCOMPARE(o.app->GetActivity(nr)->GetState(), quint8(2));
        QCOMPARE(o.app->GetActivity(nr)->GetComment(), QStringLiteral("kul"));
        o.app->SaveActivity(nr);
    }
};

QTEST_GUILESS_MAIN(TstVitrakAppSessions)
#include "tst_vitrakappsessions.moc"
