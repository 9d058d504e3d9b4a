#include "Classhie.h"
#include "ClasshieTimeDist.h"
#include "VitrakExceptions.h"
#include "Database.h"
#include "DbCreate.h"
#include "FirstTimeSetup.h"
#include "TestAppDiary.h"
#include "TestOpening.h"
#include "TestProxy.h"
#include "TestSecretStore.h"
#include "TestServer.h"
#include "VitrakApp.h"

#include <QTemporaryDir>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QTest>

namespace {

// The server's port from its address "host/port".
int serverPort()
{
    return TestServer::Address().section(QLatin1Char('/'), 1).toInt();
}

// A port on the loopback address where nothing listens: one the kernel just handed out.
int deadPort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(s);
    return ntohs(address.sin_port);
}

QString placeOf(TVitrakApp* app, int nr, const QString& kind)
{
    QList<int> found;
    app->SearchActivities({kind}, TSearchParams(), found);
    return found.contains(nr) ? app->GetActivity(nr)->GetPlace() : QString();
}

} // namespace

class TstServerDiary : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kvistra-test-bus");
    }

    void serverNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("server");
        QTest::newRow("host and path") << "diaryserver:/srv/diaries/" << true;
        QTest::newRow("address and port") << "127.0.0.1/3050:/srv/diaries/Vitrak1.gdb" << true;
        QTest::newRow("host and service name") << "fb.example.se/gds_db:/srv/d/" << true;
        QTest::newRow("IPv6 address") << "[::1]:/srv/diaries/" << true;
        QTest::newRow("IPv6 address and port") << "[fe80::1%eth0]/3051:/srv/diaries/" << true;
        QTest::newRow("inet protocol") << "inet://diaryserver/srv/diaries/" << true;
        QTest::newRow("inet protocol with port") << "inet4://127.0.0.1:3051//srv/diaries/" << true;
        QTest::newRow("local path") << "/home/anna/Vitrak/" << false;
        QTest::newRow("local folder with colon") << "/home/anna/träning:2024/" << false;
        QTest::newRow("local folder with colon after host-like start") << "/srv:/diaries/" << false;
        QTest::newRow("home folder with colon") << "~/träning:2024/" << false;
        QTest::newRow("Windows drive") << "C:/Vitrak/" << false;
        QTest::newRow("Windows drive backslash") << "C:\\Vitrak\\" << false;
        QTest::newRow("host without path") << "diaryserver:" << false;
        QTest::newRow("empty port") << "diaryserver/:/srv/" << false;
        QTest::newRow("unclosed IPv6") << "[::1:/srv/" << false;
        QTest::newRow("protocol alone") << "inet://" << false;
        QTest::newRow("empty") << "" << false;
    }

    void serverNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, server);
        QCOMPARE(IsServerName(name), server);
    }

    // A local folder whose name holds ":" is looked for on the local disk, not on a server named
    // by the part before the colon; a diary found there is refused with the reason, since the
    // engine would take the folder's name for a server's.
    void localFolderWithColonStaysLocal_data()
    {
        QTest::addColumn<bool>("diaryThere");
        QTest::newRow("no diary in the folder") << false;
        QTest::newRow("diary in the folder") << true;
    }

    void localFolderWithColonStaysLocal()
    {
        QFETCH(bool, diaryThere);
        TestSettings settings;
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/träning:2024/");
        QVERIFY(QDir().mkpath(folder));
        if (diaryThere)
            QVERIFY(QFile::copy(TestDiary::TemplatePath(), folder + QStringLiteral("Vitrak1.gdb")));
        SetDiaryFolder(folder);
        TestUser user;
        TVitrakApp app(std::make_shared<TestProbe>());
        QVERIFY(!app.OpenDiaryInteractive(user));
        if (diaryThere) {
            QCOMPARE(user.messages.size(), 1);
            QVERIFY2(user.messages[0].startsWith(QStringLiteral("Firebird kan inte öppna en dagbok i en mapp vars "
                                                                "namn innehåller \":\"")),
                     qPrintable(user.messages[0]));
        } else {
            // The file is not there: the folder browser is offered, as for any missing local diary.
            QCOMPARE(user.messages.size(), 2);
            QCOMPARE(user.messages[0], QStringLiteral("browse: Leta efter Vitrak1.gdb"));
            QCOMPARE(user.messages[1], QStringLiteral("Databasen ") + folder +
                                           QStringLiteral("Vitrak1.gdb finns inte. Den måste finnas för att "
                                                          "applikationen skall kunna användas."));
        }
    }

    // No server answers at the address: the opening says the server is not running; no password
    // is asked for and no local file is looked for.
    void serverDown()
    {
        TestSettings settings;
        SetDiaryFolder(QStringLiteral("127.0.0.1/%1:/srv/diaries/").arg(deadPort()));
        TestUser user;
        TVitrakApp app(std::make_shared<TestProbe>());
        app.SetSecretStore(std::make_shared<TestSecretStore>());
        QVERIFY(!app.OpenDiaryInteractive(user));
        QCOMPARE(user.messages.size(), 1);
        QVERIFY2(user.messages[0].startsWith(QStringLiteral("Interbase databas är inte startad.")),
                 qPrintable(user.messages[0]));

        TDatabase db;
        db.SetDatabaseName(QStringLiteral("127.0.0.1/%1:/srv/diaries/Vitrak1.gdb").arg(deadPort()));
        db.Params() << QStringLiteral("USER_NAME=SYSDBA") << QStringLiteral("PASSWORD=x");
        QVERIFY_THROWS_EXCEPTION(EServerUnreachable, db.Open());
    }

    // Every way of naming the server opens the same diary.
    void serverForms_data()
    {
        QTest::addColumn<QString>("form");
        QTest::newRow("address/port:path") << "127.0.0.1/%1:%2";
        QTest::newRow("localhost/port:path") << "localhost/%1:%2";
        QTest::newRow("inet://address:port/path") << "inet://127.0.0.1:%1/%2";
    }

    void serverForms()
    {
        if (!TestServer::Active())
            QSKIP("no test server (KVISTRA_TEST_SERVER)");
        QFETCH(QString, form);
        TestDiary diary;
        diary.Db()->Close();
        TDatabase db;
        db.SetDatabaseName(form.arg(serverPort()).arg(diary.Path()));
        db.Params() << QStringLiteral("USER_NAME=SYSDBA") << QStringLiteral("PASSWORD=") + TestServer::Password();
        db.Open();
        TQuery q(&db);
        q.SQL() << QStringLiteral("select mon$database_name as name from mon$database");
        q.Open();
        QCOMPARE(q.FieldAsString(QStringLiteral("name")), diary.Path());
    }

    // The server answers that the diary is not there: the message of a missing diary, without a
    // folder browser, which could only look on this machine.
    void missingDiaryOnServer()
    {
        if (!TestServer::Active())
            QSKIP("no test server (KVISTRA_TEST_SERVER)");
        TestSettings settings;
        QTemporaryDir dir;
        const QString folder = TestServer::Name(dir.path() + QLatin1Char('/'));
        SetDiaryFolder(folder);
        TestUser user;
        TVitrakApp app(std::make_shared<TestProbe>());
        auto store = std::make_shared<TestSecretStore>();
        store->secrets.insert(app.SecretKey(), TestServer::Password());
        app.SetSecretStore(store);
        QVERIFY(!app.OpenDiaryInteractive(user));
        QCOMPARE(user.messages, QStringList{QStringLiteral("Databasen ") + folder +
                                            QStringLiteral("Vitrak1.gdb finns inte. Den måste finnas för att "
                                                           "applikationen skall kunna användas.")});
    }

    // A wrong password is told as a refusal, and the person is asked for the right one.
    void wrongPassword()
    {
        if (!TestServer::Active())
            QSKIP("no test server (KVISTRA_TEST_SERVER)");
        TestDiary diary;
        diary.Db()->Close();
        TDatabase db;
        db.SetDatabaseName(TestServer::Name(diary.Path()));
        db.Params() << QStringLiteral("USER_NAME=SYSDBA") << QStringLiteral("PASSWORD=inte-rätt");
        QVERIFY_THROWS_EXCEPTION(ELoginRefused, db.Open());

        struct Asked : TestUser {
            int asked = 0;
            bool AskPassword(const TPasswordRequest&, QString& password, bool& remember) override
            {
                ++asked;
                password = TestServer::Password();
                remember = false;
                return true;
            }
        } user;
        TestSettings settings;
        SetDiaryFolder(TestServer::Name(QFileInfo(diary.Path()).path() + QLatin1Char('/')));
        TVitrakApp app(std::make_shared<TestProbe>());
        auto store = std::make_shared<TestSecretStore>();
        store->secrets.insert(app.SecretKey(), QStringLiteral("inte-rätt"));
        app.SetSecretStore(store);
        QVERIFY(app.OpenDiaryInteractive(user));
        QCOMPARE(user.asked, 1);
        QVERIFY(store->secrets.isEmpty());
        for (const QString& message : std::as_const(user.messages))
            QVERIFY(!message.contains(TestServer::Password()));
    }

    // The four diaries of a first-time setup are made on the server, and a second run keeps them.
    void firstTimeSetupOnServer()
    {
        if (!TestServer::Active())
            QSKIP("no test server (KVISTRA_TEST_SERVER)");
        TestSettings settings;
        QTemporaryDir dir;
        const QString folder = TestServer::Name(dir.path() + QLatin1Char('/'));
        const TServerLogin login{QStringLiteral("SYSDBA"), TestServer::Password()};
        const TSetupReport made = EnsureFirstTimeSetup(folder, login);
        QCOMPARE(made.Folder, folder);
        QCOMPARE(made.CreatedDiaries.size(), 4);
        for (int user = 1; user <= 4; ++user)
            QVERIFY(QFileInfo::exists(dir.path() + QStringLiteral("/Vitrak%1.gdb").arg(user)));
        const TSetupReport again = RepairFirstTimeSetup(folder, login);
        QCOMPARE(again.CreatedDiaries, QStringList());
        QCOMPARE(again.KeptDiaries.size(), 4);

        TestUser user;
        TVitrakApp app(std::make_shared<TestProbe>());
        auto store = std::make_shared<TestSecretStore>();
        store->secrets.insert(app.SecretKey(), TestServer::Password());
        app.SetSecretStore(store);
        QCOMPARE(app.UserLocation(), folder);
        QVERIFY(app.OpenDiaryInteractive(user));
        QVERIFY(app.ActivityKindCount() > 0);
    }

    // The network breaks between two operations: the first one after says so in Swedish and
    // changes nothing; the one after that connects again and works on the same diary.
    void lostConnectionReconnects()
    {
        if (!TestServer::Active())
            QSKIP("no test server (KVISTRA_TEST_SERVER)");
        TestProxy proxy(serverPort());
        TestAppDiary diary(QStringLiteral("127.0.0.1/%1").arg(proxy.Port()));
        const int first = diary.AddSession(QStringLiteral("Löpning"), QStringLiteral("2024-05-01"), "40.00", "8");
        QCOMPARE(placeOf(diary.app, first, QStringLiteral("Löpning")), QStringLiteral("Hemma"));

        proxy.Cut();
        try {
            QList<int> found;
            diary.app->SearchActivities({QStringLiteral("Löpning")}, TSearchParams(), found);
            QFAIL("a search over a broken connection succeeded");
        } catch (const EConnectionLost& e) {
            QVERIFY2(e.Message().startsWith(QStringLiteral("Förbindelsen med databasservern bröts")),
                     qPrintable(e.Message()));
            QVERIFY(!e.Message().contains(TestServer::Password()));
        }
        QVERIFY(diary.Db()->ConnectionLost());
        // The next operation connects again.
        QCOMPARE(placeOf(diary.app, first, QStringLiteral("Löpning")), QStringLiteral("Hemma"));
        QVERIFY(!diary.Db()->ConnectionLost());

        // A save cut off keeps nothing half-written; saving again stores the session once.
        proxy.Cut();
        const int nr = [&] {
            for (int attempt = 0; attempt < 2; ++attempt) {
                try {
                    return diary.AddSession(QStringLiteral("Löpning"), QStringLiteral("2024-05-02"), "41.00", "8");
                } catch (const EConnectionLost&) {
                }
            }
            return -1;
        }();
        QVERIFY(nr > first);
        QList<int> found;
        diary.app->SearchActivities({QStringLiteral("Löpning")}, TSearchParams(), found);
        QCOMPARE(found.size(), 2);
    }

    // Two programs on one diary: a change made by one is in the other's next search.
    void secondClientSeesChanges()
    {
        TestAppDiary diary;
        const int nr = diary.AddSession(QStringLiteral("Löpning"), QStringLiteral("2024-05-01"), "40.00", "8");
        QCOMPARE(placeOf(diary.app, nr, QStringLiteral("Löpning")), QStringLiteral("Hemma"));

        TDatabase other;
        TestServer::Connect(other, diary.Path());
        other.Open();
        Transacted(&other, [&] {
            TQuery q(&other);
            q.SQL() << QStringLiteral("update TrainingSession set SessionPlace = :p where SessionNr = :nr");
            q.SetParamString(QStringLiteral("p"), QStringLiteral("Älvsjö"));
            q.SetParamInteger(QStringLiteral("nr"), nr);
            q.ExecSQL();
        });
        QCOMPARE(placeOf(diary.app, nr, QStringLiteral("Löpning")), QStringLiteral("Älvsjö"));
    }

    // Both programs change the same session: the one that saves second is told, and the first
    // one's change stays. Its own saves in a row, and a save after searching again, go through.
    void conflictingChangeIsRefused_data()
    {
        QTest::addColumn<bool>("otherRemoves");
        QTest::newRow("changed by the other") << false;
        QTest::newRow("removed by the other") << true;
    }

    void conflictingChangeIsRefused()
    {
        QFETCH(bool, otherRemoves);
        TestAppDiary diary;
        const int nr = diary.AddSession(QStringLiteral("Löpning"), QStringLiteral("2024-05-01"), "40.00", "8");
        QCOMPARE(placeOf(diary.app, nr, QStringLiteral("Löpning")), QStringLiteral("Hemma"));
        diary.app->ReloadActivity(nr);
        TActivity* session = diary.app->GetActivity(nr);
        // Saving twice in a row is no conflict with itself.
        session->SetMain(QStringLiteral("2024-05-01"), QStringLiteral("Bromma"), QString(), QString());
        diary.app->SaveActivity(nr);
        session->SetMain(QStringLiteral("2024-05-01"), QStringLiteral("Ulvsunda"), QString(), QString());
        diary.app->SaveActivity(nr);

        TDatabase other;
        TestServer::Connect(other, diary.Path());
        other.Open();
        auto otherDoes = [&](const QString& sql) {
            Transacted(&other, [&] {
                TQuery q(&other);
                q.SQL() << sql;
                q.SetParamInteger(QStringLiteral("nr"), nr);
                q.ExecSQL();
            });
        };
        if (otherRemoves) {
            for (const char* table : {"TrainingSessionLaps", "TrainingSessionCourse", "TrainingSessionPulse"})
                otherDoes(QStringLiteral("delete from %1 where SessionNr = :nr").arg(QLatin1String(table)));
            otherDoes(QStringLiteral("delete from Running where Nr = :nr"));
            otherDoes(QStringLiteral("delete from TrainingSession where SessionNr = :nr"));
        } else {
            otherDoes(QStringLiteral("update TrainingSession set SessionPlace = 'Älvsjö' where SessionNr = :nr"));
        }

        session->SetMain(QStringLiteral("2024-05-01"), QStringLiteral("Solna"), QString(), QString());
        try {
            diary.app->SaveActivity(nr);
            QFAIL("a save over the other program's change went through");
        } catch (const EActivityChanged& e) {
            QVERIFY(e.Message().startsWith(QStringLiteral("Passet har ändrats eller tagits bort i ett annat program")));
        }
        // The page's values are still in the session, and the stored row is the other's.
        QCOMPARE(diary.app->GetActivity(nr)->GetPlace(), QStringLiteral("Solna"));
        TQuery q(&other);
        q.SQL() << QStringLiteral("select SessionPlace from TrainingSession where SessionNr = :nr");
        q.SetParamInteger(QStringLiteral("nr"), nr);
        q.Open();
        QCOMPARE(q.Eof(), otherRemoves);
        if (!otherRemoves) {
            QCOMPARE(q.FieldAsString(QStringLiteral("SessionPlace")), QStringLiteral("Älvsjö"));
            q.Close();
            // Found again, the session takes the change made here.
            QCOMPARE(placeOf(diary.app, nr, QStringLiteral("Löpning")), QStringLiteral("Älvsjö"));
            diary.app->ReloadActivity(nr);
            diary.app->GetActivity(nr)->SetMain(QStringLiteral("2024-05-01"), QStringLiteral("Solna"), QString(), QString());
            diary.app->SaveActivity(nr);
            QCOMPARE(placeOf(diary.app, nr, QStringLiteral("Löpning")), QStringLiteral("Solna"));
        }
    }

    // The other program saves a new session under the number this one chose for its new one
    // between the choosing and the saving: both are kept, this one under the next number.
    void simultaneousNewSessionsBothKept()
    {
        TestAppDiary diary;
        const int nr = diary.app->NewActivity(QStringLiteral("Löpning"));
        auto* session = dynamic_cast<TTimeDistanceActivity*>(diary.app->GetActivity(nr));
        session->SetMain(QStringLiteral("2024-05-03"), QStringLiteral("Här"), QString(), QString());
        session->SetDuration(QStringLiteral("30.00"));
        session->SetDistance(QStringLiteral("6"));

        TDatabase other;
        TestServer::Connect(other, diary.Path());
        other.Open();
        Transacted(&other, [&] {
            TQuery q(&other);
            q.SQL() << QStringLiteral("insert into TrainingSession (SessionNr, SessionDate, SessionActivity, "
                                      "SessionPlace, SessionWeather, SessionWindDir, SessionSleepQuality, SessionComment) "
                                      "values (:nr, '2024-05-03', 'RUN', 'Där', -1, -1, -1, '')");
            q.SetParamInteger(QStringLiteral("nr"), nr);
            q.ExecSQL();
            q.Clear();
            q.SQL() << QStringLiteral("insert into Running (Nr, Duration, Distance, Comment) values (:nr, 20, 4, '')");
            q.SetParamInteger(QStringLiteral("nr"), nr);
            q.ExecSQL();
        });

        const int saved = diary.app->SaveActivity(nr);
        QCOMPARE(saved, nr + 1);
        QCOMPARE(placeOf(diary.app, nr, QStringLiteral("Löpning")), QStringLiteral("Där"));
        QCOMPARE(placeOf(diary.app, saved, QStringLiteral("Löpning")), QStringLiteral("Här"));
    }
};

QTEST_GUILESS_MAIN(TstServerDiary)
#include "tst_serverdiary.moc"
