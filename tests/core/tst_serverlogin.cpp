#include "Database.h"
#include "RegistryStore.h"
#include "TestDiary.h"
#include "TestOpening.h"
#include "TestSecretStore.h"
#include "TestSettings.h"
#include "VitrakApp.h"

#ifdef KVISTRA_HAVE_KEYCHAIN
#include "KeychainSecretStore.h"
#endif

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString serverFolder = QStringLiteral("diaryserver:/srv/diaries/");
// Letters and digits only, so that however a settings file writes a text it would be found.
const QString rightPassword = QStringLiteral("Hemligt7qZx");
const QString cancel = QStringLiteral("<avbryt>");

// A database server that takes one password and serves the diaries of a local folder. What it is
// sent is kept, so a test sees which passwords reached it.
struct StandInServer {
    QString localFolder;
    QString password = rightPassword;
    QStringList tried;

    TVitrakApp::TConnector Connector()
    {
        return [this](TDatabase& db) {
            QString given;
            for (const QString& line : std::as_const(db.Params()))
                if (line.startsWith(QStringLiteral("PASSWORD=")))
                    given = line.mid(9);
            tried << given;
            if (given != password)
                throw ELoginRefused(QStringLiteral("Your user name and password are not defined. Ask your database "
                                                   "administrator to set up a Firebird login."));
            const QString name = db.DatabaseName();
            db.SetDatabaseName(localFolder + QLatin1Char('/') + name.section(QLatin1Char('/'), -1));
            try {
                db.Open();
            } catch (...) {
                db.SetDatabaseName(name);
                throw;
            }
            db.SetDatabaseName(name);
        };
    }
};

// The person at the login: each answer is typed in turn; cancel presses Avbryt.
struct LoginUser : TestUser {
    QStringList answers;
    bool remember = false;
    QList<TPasswordRequest> requests;

    bool AskPassword(const TPasswordRequest& request, QString& password, bool& rememberIt) override
    {
        requests << request;
        const QString answer = answers.isEmpty() ? cancel : answers.takeFirst();
        if (answer == cancel)
            return false;
        password = answer;
        rememberIt = remember;
        return true;
    }
};

// Every file under folder that holds text, by path.
QStringList filesHolding(const QString& folder, const QString& text)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text.toUtf8()))
            found << file.fileName();
    }
    return found;
}

} // namespace

class TstServerLogin : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Whatever secret service the machine running the tests has is never reached.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kvistra-test-bus");
    }

    void login_data()
    {
        QTest::addColumn<QString>("remembered"); // in the store before the opening; empty: nothing
        QTest::addColumn<QString>("inSettings"); // "PassWd" of an old installation
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<bool>("remember");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<QString>("keptAfter"); // empty: nothing kept

        const QString old = QStringLiteral("Gammalt1");
        QTest::newRow("remembered password opens without asking")
            << rightPassword << QString() << QStringList() << false << true << rightPassword;
        QTest::newRow("refused remembered password removed, asked, not remembered")
            << old << QString() << QStringList{rightPassword} << false << true << QString();
        QTest::newRow("refused remembered password replaced by the remembered new one")
            << old << QString() << QStringList{rightPassword} << true << true << rightPassword;
        QTest::newRow("unchecked box keeps nothing")
            << QString() << QString() << QStringList{rightPassword} << false << true << QString();
        QTest::newRow("wrong password asked again, only the taken one kept")
            << QString() << QString() << QStringList{QStringLiteral("fel"), rightPassword} << true << true
            << rightPassword;
        QTest::newRow("cancel ends the opening") << QString() << QString() << QStringList{cancel} << true << false
                                                 << QString();
        QTest::newRow("cancel after a refused remembered password")
            << old << QString() << QStringList{cancel} << true << false << QString();
        QTest::newRow("an old installation's settings password still opens")
            << QString() << rightPassword << QStringList() << false << true << QString();
    }

    void login()
    {
        QFETCH(QString, remembered);
        QFETCH(QString, inSettings);
        QFETCH(QStringList, answers);
        QFETCH(bool, remember);
        QFETCH(bool, opened);
        QFETCH(QString, keptAfter);

        TestSettings settings;
        SetDiaryFolder(serverFolder);
        if (!inSettings.isEmpty())
            TestSettings::Write(TRegistryRoot::HKEY_CURRENT_USER, RegKeys::DbLoginKey, RegKeys::DbPassword, inSettings);
        QTemporaryDir local;
        QVERIFY(QFile::copy(TestDiary::TemplatePath(), local.path() + QStringLiteral("/Vitrak1.gdb")));
        QFile::setPermissions(local.path() + QStringLiteral("/Vitrak1.gdb"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        StandInServer server{local.path(), rightPassword, {}};
        auto store = std::make_shared<TestSecretStore>();
        LoginUser user;
        user.answers = answers;
        user.remember = remember;
        {
            TVitrakApp app(std::make_shared<TestProbe>());
            QCOMPARE(app.UserLocation(), serverFolder);
            const QString key = app.SecretKey();
            if (!remembered.isEmpty())
                store->secrets.insert(key, remembered);
            app.SetSecretStore(store);
            app.SetConnector(server.Connector());

            QCOMPARE(app.OpenDiaryInteractive(user), opened);
            QCOMPARE(app.DiaryOpen(), opened);
            if (opened)
                QCOMPARE(app.ActivityKindCount() > 0, true);
            QCOMPARE(user.requests.size(), answers.size());
            for (qsizetype i = 0; i < user.requests.size(); ++i) {
                QCOMPARE(user.requests[i].UserName, RegKeys::DefaultDbUserName);
                QVERIFY(user.requests[i].Diary.startsWith(QStringLiteral("diaryserver:")));
                // Only a refusal after a password the person typed is told as one.
                QCOMPARE(user.requests[i].Again, i > 0);
            }
            if (keptAfter.isEmpty())
                QVERIFY(!store->secrets.contains(key));
            else
                QCOMPARE(store->secrets.value(key), keptAfter);
            if (!opened) {
                QCOMPARE(user.messages.size(), 1);
                QVERIFY(user.messages[0].contains(QStringLiteral("öppnas inte utan lösenord")));
            }
            for (const QString& message : std::as_const(user.messages))
                QVERIFY(!message.contains(rightPassword));
            // The password is not left in the connection's parameters once it has connected.
            QVERIFY(!app.Database()->Params().join(QLatin1Char(' ')).contains(rightPassword));
        }
        // The last try of a successful opening is the right password.
        if (opened)
            QCOMPARE(server.tried.last(), rightPassword);
        // The program has written its settings on the way out; none holds the password unless an
        // old installation had put it there itself.
        if (inSettings.isEmpty()) {
            QCOMPARE(filesHolding(settings.Folder(), rightPassword), QStringList());
            QCOMPARE(filesHolding(QDir::homePath(), rightPassword), QStringList());
        }
    }

    // A server that is not there is told as before, and no password is asked for.
    void unreachableServerAsksNothing()
    {
        TestSettings settings;
        SetDiaryFolder(serverFolder);
        auto store = std::make_shared<TestSecretStore>();
        LoginUser user;
        user.answers = {rightPassword};
        TVitrakApp app(std::make_shared<TestProbe>());
        app.SetSecretStore(store);
        app.SetConnector([](TDatabase&) {
            throw EIBInterBaseError(QStringLiteral("Unable to complete network request to host \"diaryserver\"."));
        });
        QVERIFY(!app.OpenDiaryInteractive(user));
        QCOMPARE(user.requests.size(), 0);
        QCOMPARE(user.messages.size(), 1);
        QVERIFY(user.messages[0].startsWith(QStringLiteral("Interbase databas är inte startad.")));
    }

    // On a desktop without a secret service the store says so, keeps nothing, and the opening
    // goes on without offering to remember.
    void keychainWithoutService()
    {
#ifndef KVISTRA_HAVE_KEYCHAIN
        QSKIP("built without QtKeychain");
#else
        auto keychain = std::make_shared<TKeychainSecretStore>(QStringLiteral("Kvistra-test"));
        bool found = true;
        QCOMPARE(keychain->Read(QStringLiteral("diary1@x:/y/"), found), QString());
        QVERIFY(!found);
        QVERIFY(!keychain->Available());
        QVERIFY(!keychain->Write(QStringLiteral("diary1@x:/y/"), rightPassword));

        TestSettings settings;
        SetDiaryFolder(serverFolder);
        QTemporaryDir local;
        QVERIFY(QFile::copy(TestDiary::TemplatePath(), local.path() + QStringLiteral("/Vitrak1.gdb")));
        QFile::setPermissions(local.path() + QStringLiteral("/Vitrak1.gdb"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        StandInServer server{local.path(), rightPassword, {}};
        LoginUser user;
        user.answers = {rightPassword};
        user.remember = true;
        {
            TVitrakApp app(std::make_shared<TestProbe>());
            app.SetSecretStore(std::make_shared<TKeychainSecretStore>(QStringLiteral("Kvistra-test")));
            app.SetConnector(server.Connector());
            QVERIFY(app.OpenDiaryInteractive(user));
            QCOMPARE(user.requests.size(), 1);
            QVERIFY(!user.requests[0].CanRemember);
        }
        QCOMPARE(filesHolding(settings.Folder(), rightPassword), QStringList());
        QCOMPARE(filesHolding(QDir::homePath(), rightPassword), QStringList());
#endif
    }
};

QTEST_GUILESS_MAIN(TstServerLogin)
#include "tst_serverlogin.moc"
