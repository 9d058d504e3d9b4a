#include "Database.h"
#include "DbCreate.h"
#include "FbClient.h"
#include "ServerProbe.h"
#include "TestDiary.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sys/inotify.h>
#include <unistd.h>

class TstDatabase : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // First in the program, as the answer is kept for the process: the engine's version is known
    // without anything made in the folder for temporary files.
    void theEngineVersionIsKnownWithoutMakingADatabase()
    {
        // The engine's own folders are made before, where they always are.
        EnsureFirebirdEnvironment();
        const QByteArray before = qgetenv("TMPDIR");
        QTemporaryDir dir;
        const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(watch >= 0);
        QVERIFY(inotify_add_watch(watch, QFile::encodeName(dir.path()).constData(), IN_CREATE) >= 0);
        qputenv("TMPDIR", QFile::encodeName(dir.path()));
        const auto version = TFirebirdProbe().EngineVersion();
        qputenv("TMPDIR", before);
        char events[4096];
        const ssize_t made = ::read(watch, events, sizeof events);
        ::close(watch);
        QVERIFY(version.has_value());
        QVERIFY2(version->contains(QLatin1String("V6")), qPrintable(*version));
        QVERIFY2(made < 0, "something was made in the folder for temporary files");
    }

    void createsOwnerOnlyFileAndFolder()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/a/b");
        const QString path = folder + QStringLiteral("/Vitrak1.gdb");
        CreateDatabaseFile(path, QStringLiteral("CREATE TABLE T (A INTEGER NOT NULL);"));
        QCOMPARE(QFileInfo(path).permissions() & 0x7777,
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
        for (const QString& made : QStringList{folder, dir.path() + QStringLiteral("/a")})
            QCOMPARE(QFileInfo(made).permissions() & 0x0077, QFileDevice::Permissions());
    }

    void diariesWriteThroughToDiskUnlessThrowAway_data()
    {
        QTest::addColumn<bool>("forced");
        QTest::newRow("a diary") << true;
        QTest::newRow("a throw-away database") << false;
    }
    void diariesWriteThroughToDiskUnlessThrowAway()
    {
        QFETCH(bool, forced);
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/Vitrak1.gdb");
        if (forced)
            CreateDatabaseFile(path, QStringLiteral("CREATE TABLE T (A INTEGER);"));
        else
            CreateDatabaseFile(path, QStringLiteral("CREATE TABLE T (A INTEGER);"), false);
        TDatabase db;
        db.SetDatabaseName(path);
        db.Params() << QStringLiteral("USER_NAME=SYSDBA");
        db.Open();
        TQuery q(&db);
        q.SQL() << QStringLiteral("select MON$FORCED_WRITES as F from MON$DATABASE");
        q.Open();
        QCOMPARE(q.FieldAsInteger(QStringLiteral("F")), forced ? 1 : 0);
    }

    void refusesToOverwriteAnExistingFile()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/Vitrak1.gdb");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("precious");
        f.close();
        QVERIFY_THROWS_EXCEPTION(EDbCreate, CreateDatabaseFile(path, QStringLiteral("CREATE TABLE T (A INTEGER);")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("precious"));
    }

    void aFailingScriptLeavesNoFile()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/Vitrak1.gdb");
        QVERIFY_THROWS_EXCEPTION(EDbCreate, CreateDatabaseFile(path, QStringLiteral("CREATE TABLE T (A INTEGER);\nCREATE NONSENSE;")));
        QVERIFY(!QFileInfo::exists(path));
    }

    void aFailedCreationRemovesNoFileItDidNotMake()
    {
        // A link whose target is gone is not a file, yet the name is taken: the engine refuses to
        // create over it, and what is there belongs to someone else.
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/Vitrak1.gdb");
        QVERIFY(QFile::link(dir.path() + QStringLiteral("/elsewhere/Vitrak1.gdb"), path));
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY_THROWS_EXCEPTION(EDbCreate, CreateDatabaseFile(path, QStringLiteral("CREATE TABLE T (A INTEGER);")));
        QVERIFY(QFileInfo(path).isSymLink());
    }

    void splitsScriptsOnSemicolonsAndDropsComments()
    {
        const QStringList parts = SplitSqlScript(QStringLiteral("-- head; not a statement\nCREATE TABLE A (X INTEGER); -- tail\n\nCREATE INDEX I ON A (X);\n"));
        QCOMPARE(parts, QStringList({QStringLiteral("CREATE TABLE A (X INTEGER)"), QStringLiteral("CREATE INDEX I ON A (X)")}));
    }

    void embeddedEngineReportsItsVersion()
    {
        TFirebirdProbe probe;
        const auto version = probe.EngineVersion();
        QVERIFY(version.has_value());
        QVERIFY2(version->contains(QLatin1String("V6")), qPrintable(*version));
        QVERIFY2(version->contains(QLatin1String("Firebird 3")), qPrintable(*version));
    }

    void bindsNamedParametersOfEveryType()
    {
        TestDiary diary;
        TQuery q(diary.Db());
        q.SQL() << QStringLiteral("insert into TrainingSession (SessionNr, SessionDate, SessionActivity, SessionPlace,")
                << QStringLiteral("SessionWeight, SessionWeather, SessionWindDir, SessionSleepQuality, SessionComment)")
                << QStringLiteral("values (:nr, :dat, 'RUN', :pla, :wei, -1, -1, -1, :com)");
        q.SetParamInteger(QStringLiteral("nr"), 7);
        q.SetParamDate(QStringLiteral("dat"), QDate(2024, 2, 29));
        q.SetParamString(QStringLiteral("pla"), QStringLiteral("Älvsjö 'skogen'"));
        q.SetParamFloat(QStringLiteral("wei"), 72.5);
        q.SetParamString(QStringLiteral("com"), QStringLiteral("rad 1\nrad 2"));
        q.ExecSQL();
        QCOMPARE(q.RowsAffected(), 1);

        TQuery r(diary.Db());
        r.SQL() << QStringLiteral("select * from TrainingSession where SessionNr = :nr");
        r.SetParamInteger(QStringLiteral("nr"), 7);
        r.Open();
        QVERIFY(!r.Eof());
        QCOMPARE(r.FieldAsString(QStringLiteral("SessionDate")), QStringLiteral("2024-02-29"));
        QCOMPARE(r.FieldAsString(QStringLiteral("sessionplace")), QStringLiteral("Älvsjö 'skogen'"));
        QCOMPARE(r.FieldAsString(QStringLiteral("SessionWeight")), QStringLiteral("72.5"));
        QCOMPARE(r.FieldAsString(QStringLiteral("SessionComment")), QStringLiteral("rad 1\nrad 2"));
        QVERIFY(r.FieldIsNull(QStringLiteral("SessionCalorie")));
        QCOMPARE(r.FieldAsString(QStringLiteral("SessionCalorie")), QString());
        r.Next();
        QVERIFY(r.Eof());
        QVERIFY_THROWS_EXCEPTION(EIBInterBaseError, r.Field(QStringLiteral("NoSuchField")));
    }

    void rollbackUndoesEveryStatementOfTheTransaction()
    {
        TestDiary diary;
        TQuery q(diary.Db());
        q.SQL() << QStringLiteral("insert into Pulse (PulseId, PulseLow, PulseHigh) values (:id, 100, 120)");
        diary.Db()->StartTransaction();
        q.SetParamInteger(QStringLiteral("id"), 1);
        q.ExecSQL();
        q.SetParamInteger(QStringLiteral("id"), 1); // duplicate key: the server refuses
        QVERIFY_THROWS_EXCEPTION(EIBInterBaseError, q.ExecSQL());
        diary.Db()->Rollback();

        TQuery count(diary.Db());
        count.SQL() << QStringLiteral("select count(*) as N from Pulse");
        count.Open();
        QCOMPARE(count.FieldAsInteger(QStringLiteral("N")), 0);
    }

    void closingWithAnOpenTransactionUndoesIt_data()
    {
        QTest::addColumn<bool>("destroy");
        QTest::newRow("closed") << false;
        QTest::newRow("destroyed") << true;
    }
    void closingWithAnOpenTransactionUndoesIt()
    {
        QFETCH(bool, destroy);
        TestDiary diary;
        auto db = std::make_unique<TDatabase>();
        TestServer::Connect(*db, diary.Path());
        db->Open();
        db->StartTransaction();
        TQuery q(db.get());
        q.SQL() << QStringLiteral("insert into Pulse (PulseId, PulseLow, PulseHigh) values (1, 100, 120)");
        q.ExecSQL();
        q.Clear();
        if (destroy)
            db.reset();
        else
            db->Close();
        QVERIFY(!db || !db->InTransaction());

        TQuery count(diary.Db());
        count.SQL() << QStringLiteral("select count(*) as N from Pulse");
        count.Open();
        QCOMPARE(count.FieldAsInteger(QStringLiteral("N")), 0);
    }

    void updateReportsRowsAffected()
    {
        TestDiary diary;
        TQuery q(diary.Db());
        q.SQL() << QStringLiteral("insert into Pulse (PulseId, PulseLow, PulseHigh) values (:id, 100, 120)");
        for (int id = 1; id <= 3; ++id) {
            q.SetParamInteger(QStringLiteral("id"), id);
            q.ExecSQL();
        }
        q.Clear();
        q.SQL() << QStringLiteral("update Pulse set PulseHigh = :hi where PulseId >= :from");
        q.SetParamInteger(QStringLiteral("hi"), 150);
        q.SetParamInteger(QStringLiteral("from"), 2);
        q.ExecSQL();
        QCOMPARE(q.RowsAffected(), 2);
    }

    void statementsAreSharedWithinATransactionOnly()
    {
        TestDiary diary;
        TDatabase* db = diary.Db();
        auto insert = [db](int id) {
            TQuery q(db);
            q.SQL() << QStringLiteral("insert into Pulse (PulseId, PulseLow, PulseHigh) values (:id, 100, 120)");
            q.SetParamInteger(QStringLiteral("id"), id);
            q.ExecSQL();
        };
        auto count = [db] {
            TQuery q(db);
            q.SQL() << QStringLiteral("select count(*) as N from Pulse");
            q.Open();
            return q.FieldAsInteger(QStringLiteral("N"));
        };
        insert(1);
        QCOMPARE(db->CachedStatementCount(), 0);
        db->StartTransaction();
        insert(2);
        insert(3); // the statement prepared for 2 runs again
        QCOMPARE(db->CachedStatementCount(), 1);
        QCOMPARE(count(), 3);
        db->Commit();
        QCOMPARE(db->CachedStatementCount(), 0);
        // A statement first run in a finished transaction would point at it; each transaction
        // prepares its own, and so do statements outside any.
        db->StartTransaction();
        insert(4);
        db->Rollback();
        db->StartTransaction();
        insert(5);
        QCOMPARE(count(), 3 + 1);
        db->Commit();
        insert(6);
        QCOMPARE(count(), 5);
    }

    void aRowTheServerCannotDeliverRaisesInsteadOfEndingTheData_data()
    {
        QTest::addColumn<QString>("select");
        QTest::addColumn<int>("rowsBeforeTheError");
        // Each value is computed as its row is fetched, so the error comes after the statement ran.
        QTest::newRow("first row") << "select 10 / (PulseId - 1) as V from Pulse order by PulseId" << 0;
        QTest::newRow("after good rows") << "select 10 / (3 - PulseId) as V from Pulse order by PulseId" << 2;
    }
    void aRowTheServerCannotDeliverRaisesInsteadOfEndingTheData()
    {
        QFETCH(QString, select);
        QFETCH(int, rowsBeforeTheError);
        TestDiary diary;
        TQuery insert(diary.Db());
        insert.SQL() << QStringLiteral("insert into Pulse (PulseId, PulseLow, PulseHigh) values (:id, 100, 120)");
        for (int id = 1; id <= 4; ++id) {
            insert.SetParamInteger(QStringLiteral("id"), id);
            insert.ExecSQL();
        }
        TQuery q(diary.Db());
        q.SQL() << select;
        int rows = 0;
        QString error;
        try {
            for (q.Open(); !q.Eof(); q.Next())
                ++rows;
        } catch (const EIBInterBaseError& e) {
            error = e.Message();
        }
        QCOMPARE(rows, rowsBeforeTheError);
        QVERIFY2(error.contains(QStringLiteral("divide"), Qt::CaseInsensitive) ||
                     error.contains(QStringLiteral("zero"), Qt::CaseInsensitive),
                 qPrintable(QStringLiteral("the read ended without an error: '%1'").arg(error)));
        QVERIFY(!q.Active());
        // The connection goes on serving statements.
        q.Clear();
        q.SQL() << QStringLiteral("select count(*) from Pulse");
        q.Open();
        QCOMPARE(q.Fields(0).toInt(), 4);
    }

    void aMissingDatabaseFailsWithTheServersMessage()
    {
        QTemporaryDir dir;
        TDatabase db;
        db.SetDatabaseName(dir.path() + QStringLiteral("/missing.gdb"));
        db.Params() << QStringLiteral("USER_NAME=SYSDBA");
        try {
            db.Open();
            QFAIL("opened a missing database");
        } catch (const EIBInterBaseError& e) {
            QVERIFY(!e.Message().isEmpty());
        }
        QVERIFY(!db.Connected());
    }
};

QTEST_GUILESS_MAIN(TstDatabase)
#include "tst_database.moc"
