/*
 * Tests the database layer against the Firebird engine. It covers creating database files
 * (permissions, forced writes, refusing to overwrite, cleanup after a failing script), splitting
 * scripts, and the engine version probe. It also covers binding named parameters, reading fields,
 * transactions and the per-transaction statement cache, and errors raised while fetching rows.
 * Most cases build a fresh TestDiary and work through its TDatabase with TQuery objects. The later
 * cases call Prefetch, which reads rows ahead on a second connection called a lane, and check that
 * those rows stay correct, are not reused across a write, and end with Close. Cases that depend on
 * that lane skip when TestServer::Active().
 */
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
        // TMPDIR is pointed at a watched folder for the probe only, and the previous value is put
        // back at once. Any temporary file made there raises an IN_CREATE event.
        const QByteArray before = qgetenv("TMPDIR");
        QTemporaryDir dir;
        // The watch is non-blocking, so the read below returns -1 at once when no event is queued
        // instead of waiting.
        const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(watch >= 0);
        QVERIFY(inotify_add_watch(watch, QFile::encodeName(dir.path()).constData(), IN_CREATE) >= 0);
        qputenv("TMPDIR", QFile::encodeName(dir.path()));
        const auto version = TFirebirdProbe().EngineVersion();
        qputenv("TMPDIR", before);
        char events[4096];
        // A negative result means the queue was empty: nothing was created in the folder.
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
        // Masking with 0x7777 keeps only the permission bits. Qt reports the current user's bits
        // alongside the owner's, so 0600 appears as both pairs.
        QCOMPARE(QFileInfo(path).permissions() & 0x7777,
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
        // Both the new leaf folder and the intermediate one must have no group or other bits.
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
        // The two-argument call is expected to give forced writes. Passing false as the third
        // argument asks for a throw-away database.
        if (forced)
            CreateDatabaseFile(path, QStringLiteral("CREATE TABLE T (A INTEGER);"));
        else
            CreateDatabaseFile(path, QStringLiteral("CREATE TABLE T (A INTEGER);"), false);
        TDatabase db;
        db.SetDatabaseName(path);
        db.Params() << QStringLiteral("USER_NAME=SYSDBA");
        db.Open();
        TQuery q(&db);
        // The monitoring table reports 1 when forced writes are on and 0 when they are off.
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
        // An existing file makes creation throw EDbCreate, and its content must be unchanged.
        QVERIFY_THROWS_EXCEPTION(EDbCreate, CreateDatabaseFile(path, QStringLiteral("CREATE TABLE T (A INTEGER);")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("precious"));
    }

    void aFailingScriptLeavesNoFile()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/Vitrak1.gdb");
        // The first statement succeeds and the second is invalid. The half-built file must still
        // be removed.
        QVERIFY_THROWS_EXCEPTION(EDbCreate, CreateDatabaseFile(path, QStringLiteral("CREATE TABLE T (A INTEGER);\nCREATE NONSENSE;")));
        QVERIFY(!QFileInfo::exists(path));
    }

    void aFailedCreationRemovesNoFileItDidNotMake()
    {
        // A link whose target is gone is not a file, yet the name is taken: the engine refuses to
        // create over it, and what is there belongs to someone else.
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/Vitrak1.gdb");
        // The link points into a folder that does not exist. QFileInfo::exists follows links, so
        // it reports false.
        QVERIFY(QFile::link(dir.path() + QStringLiteral("/elsewhere/Vitrak1.gdb"), path));
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY_THROWS_EXCEPTION(EDbCreate, CreateDatabaseFile(path, QStringLiteral("CREATE TABLE T (A INTEGER);")));
        // The link must still be there after the failure, so the cleanup did not delete it.
        QVERIFY(QFileInfo(path).isSymLink());
    }

    void splitsScriptsOnSemicolonsAndDropsComments()
    {
        // Expected result: a comment line is dropped even when it contains a semicolon, a trailing
        // comment goes with it, blank lines vanish, and the statements come back without their
        // semicolons.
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
        // The SQL lines are joined into one statement. Weather, wind and sleep are fixed literals,
        // and the rest are bound parameters.
        q.SQL() << QStringLiteral("insert into TrainingSession (SessionNr, SessionDate, SessionActivity, SessionPlace,")
                << QStringLiteral("SessionWeight, SessionWeather, SessionWindDir, SessionSleepQuality, SessionComment)")
                << QStringLiteral("values (:nr, :dat, 'RUN', :pla, :wei, -1, -1, -1, :com)");
        q.SetParamInteger(QStringLiteral("nr"), 7);
        q.SetParamDate(QStringLiteral("dat"), QDate(2024, 2, 29));
        // A value with quotes and non-ASCII letters shows that it goes in as a parameter and not
        // as a literal.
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
        // Dates read back as ISO text, and field names match regardless of case.
        QCOMPARE(r.FieldAsString(QStringLiteral("SessionDate")), QStringLiteral("2024-02-29"));
        QCOMPARE(r.FieldAsString(QStringLiteral("sessionplace")), QStringLiteral("Älvsjö 'skogen'"));
        QCOMPARE(r.FieldAsString(QStringLiteral("SessionWeight")), QStringLiteral("72.5"));
        QCOMPARE(r.FieldAsString(QStringLiteral("SessionComment")), QStringLiteral("rad 1\nrad 2"));
        // A column that was not inserted reads as null, and as an empty string.
        QVERIFY(r.FieldIsNull(QStringLiteral("SessionCalorie")));
        QCOMPARE(r.FieldAsString(QStringLiteral("SessionCalorie")), QString());
        r.Next();
        QVERIFY(r.Eof());
        // An unknown field name throws EIBInterBaseError instead of returning an empty value.
        QVERIFY_THROWS_EXCEPTION(EIBInterBaseError, r.Field(QStringLiteral("NoSuchField")));
    }

    void rollbackUndoesEveryStatementOfTheTransaction()
    {
        TestDiary diary;
        TQuery q(diary.Db());
        q.SQL() << QStringLiteral("insert into Pulse (PulseId, PulseLow, PulseHigh) values (:id, 100, 120)");
        // Both inserts run in one explicit transaction. After the second one fails, the rollback
        // must also undo the first, so the count is 0.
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
        // After reset the pointer is null, so InTransaction is only checked on the closed
        // connection.
        QVERIFY(!db || !db->InTransaction());

        // Counted through the diary's own connection, which must see no committed row.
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
        // Clear lets the same query take new SQL and new parameters.
        q.Clear();
        q.SQL() << QStringLiteral("update Pulse set PulseHigh = :hi where PulseId >= :from");
        q.SetParamInteger(QStringLiteral("hi"), 150);
        q.SetParamInteger(QStringLiteral("from"), 2);
        q.ExecSQL();
        // Only ids 2 and 3 satisfy PulseId >= 2.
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
        // A statement run outside a transaction is not kept.
        QCOMPARE(db->CachedStatementCount(), 0);
        db->StartTransaction();
        insert(2);
        insert(3); // the statement prepared for 2 runs again
        // Both inserts inside the transaction share one cached statement.
        QCOMPARE(db->CachedStatementCount(), 1);
        QCOMPARE(count(), 3);
        db->Commit();
        // Committing empties the cache.
        QCOMPARE(db->CachedStatementCount(), 0);
        // A statement first run in a finished transaction would point at it; each transaction
        // prepares its own, and so do statements outside any.
        db->StartTransaction();
        insert(4);
        db->Rollback();
        db->StartTransaction();
        insert(5);
        // Row 4 was rolled back and row 5 is pending in this transaction, so rows 1, 2, 3 and 5
        // are counted.
        QCOMPARE(count(), 3 + 1);
        db->Commit();
        insert(6);
        // Row 6, inserted outside any transaction, brings the count to 5.
        QCOMPARE(count(), 5);
    }

    void aRowTheServerCannotDeliverRaisesInsteadOfEndingTheData_data()
    {
        QTest::addColumn<QString>("select");
        QTest::addColumn<int>("rowsBeforeTheError");
        QTest::addColumn<bool>("readAhead");
        // Each value is computed as its row is fetched, so the error comes after the statement ran.
        for (const bool ahead : {false, true}) {
            const char* how = ahead ? ", read ahead" : "";
            // PulseId 1 divides by zero on the very first row. In the second query, 3 - PulseId
            // becomes zero at id 3, after ids 1 and 2 gave good rows.
            QTest::addRow("first row%s", how) << "select 10 / (PulseId - 1) as V from Pulse order by PulseId" << 0
                                              << ahead;
            QTest::addRow("after good rows%s", how)
                << "select 10 / (3 - PulseId) as V from Pulse order by PulseId" << 2 << ahead;
        }
    }
    void aRowTheServerCannotDeliverRaisesInsteadOfEndingTheData()
    {
        QFETCH(QString, select);
        QFETCH(int, rowsBeforeTheError);
        QFETCH(bool, readAhead);
        TestDiary diary;
        TQuery insert(diary.Db());
        insert.SQL() << QStringLiteral("insert into Pulse (PulseId, PulseLow, PulseHigh) values (:id, 100, 120)");
        for (int id = 1; id <= 4; ++id) {
            insert.SetParamInteger(QStringLiteral("id"), id);
            insert.ExecSQL();
        }
        TQuery q(diary.Db());
        q.SQL() << select;
        if (readAhead)
            q.Prefetch();
        int rows = 0;
        QString error;
        try {
            // The fetch error must escape as an exception. Eof must not quietly become true at the
            // failing row.
            for (q.Open(); !q.Eof(); q.Next())
                ++rows;
        } catch (const EIBInterBaseError& e) {
            error = e.Message();
        }
        QCOMPARE(rows, rowsBeforeTheError);
        QVERIFY2(error.contains(QStringLiteral("divide"), Qt::CaseInsensitive) ||
                     error.contains(QStringLiteral("zero"), Qt::CaseInsensitive),
                 qPrintable(QStringLiteral("the read ended without an error: '%1'").arg(error)));
        // After the error the query is no longer active.
        QVERIFY(!q.Active());
        // The connection goes on serving statements.
        q.Clear();
        q.SQL() << QStringLiteral("select count(*) from Pulse");
        q.Open();
        // The first field is read by index, and all four inserted rows are counted.
        QCOMPARE(q.Fields(0).toInt(), 4);
    }

    // ---- rows read ahead on a connection of their own ----

    void readAheadGivesTheRowsAsTheyAreStored_data()
    {
        QTest::addColumn<bool>("readAhead");
        QTest::newRow("read at once") << false;
        QTest::newRow("read ahead") << true;
    }
    void readAheadGivesTheRowsAsTheyAreStored()
    {
        QFETCH(bool, readAhead);
        TestDiary diary;
        TQuery insert(diary.Db());
        insert.SQL() << QStringLiteral("insert into TrainingSession (SessionNr, SessionDate, SessionActivity, SessionPlace,")
                     << QStringLiteral("SessionWeight, SessionWeather, SessionWindDir, SessionSleepQuality, SessionComment)")
                     << QStringLiteral("values (:nr, :dat, 'RUN', :pla, :wei, -1, -1, -1, :com)");
        // More rows than one handing over holds, so the rows come in several parts.
        for (int nr = 1; nr <= 700; ++nr) {
            insert.SetParamInteger(QStringLiteral("nr"), nr);
            insert.SetParamDate(QStringLiteral("dat"), QDate(2024, 1, 1).addDays(nr));
            insert.SetParamString(QStringLiteral("pla"), QStringLiteral("Älvsjö %1").arg(nr));
            // Every third weight is null. Odd rows get a two-line comment with a euro sign, and
            // even rows an empty string.
            if (nr % 3 == 0)
                insert.SetParamNull(QStringLiteral("wei"));
            else
                insert.SetParamFloat(QStringLiteral("wei"), 60 + nr / 8.0);
            insert.SetParamString(QStringLiteral("com"), nr % 2 ? QStringLiteral("rad 1\nrad %1 €").arg(nr) : QString());
            insert.ExecSQL();
        }
        TQuery q(diary.Db());
        q.SQL() << QStringLiteral("select SessionNr, SessionDate, SessionPlace, SessionWeight, SessionComment")
                << QStringLiteral("from TrainingSession where SessionNr >= :from order by SessionNr");
        // Rows start at 2, so 699 rows are expected, from 2 through 700.
        q.SetParamInteger(QStringLiteral("from"), 2);
        if (readAhead)
            q.Prefetch();
        int nr = 2;
        for (q.Open(); !q.Eof(); q.Next(), ++nr) {
            QCOMPARE(q.FieldAsInteger(QStringLiteral("SessionNr")), nr);
            QCOMPARE(q.FieldAsDate(QStringLiteral("SessionDate")), QDate(2024, 1, 1).addDays(nr));
            QCOMPARE(q.FieldAsString(QStringLiteral("sessionplace")), QStringLiteral("Älvsjö %1").arg(nr));
            QCOMPARE(q.FieldIsNull(QStringLiteral("SessionWeight")), nr % 3 == 0);
            if (nr % 3)
                QCOMPARE(q.FieldAsFloat(QStringLiteral("SessionWeight")), 60 + nr / 8.0);
            QCOMPARE(q.FieldAsString(QStringLiteral("SessionComment")),
                     nr % 2 ? QStringLiteral("rad 1\nrad %1 €").arg(nr) : QString());
        }
        // Reaching 701 shows every row from 2 through 700 was read, in order.
        QCOMPARE(nr, 701);
        // Once Eof is reached, fields read as null.
        QVERIFY(q.FieldIsNull(QStringLiteral("SessionNr"))); // past the end
    }

    // Rows started before a write must not stand in for a read after it.
    void aWriteMakesRowsReadAheadOfItUnused_data()
    {
        QTest::addColumn<bool>("inTransaction");
        QTest::newRow("on its own") << false;
        QTest::newRow("in a transaction") << true;
    }
    void aWriteMakesRowsReadAheadOfItUnused()
    {
        QFETCH(bool, inTransaction);
        TestDiary diary;
        TDatabase* db = diary.Db();
        // Builds a query that is prefetched but not yet opened, and returns it so it outlives the
        // lambda.
        const auto count = [db] {
            auto q = std::make_unique<TQuery>(db);
            q->SQL() << QStringLiteral("select count(*) as N from Pulse");
            q->Prefetch();
            return q;
        };
        if (inTransaction)
            db->StartTransaction();
        // This count is started before the insert.
        const auto early = count();
        TQuery write(db);
        write.SQL() << QStringLiteral("insert into Pulse (PulseId, PulseLow, PulseHigh) values (1, 100, 120)");
        write.ExecSQL();
        // Started after the write but in its transaction: a lane of its own would not see it.
        const auto late = count();
        // It must still count the inserted row, so rows read ahead of the write are not used.
        early->Open();
        QCOMPARE(early->FieldAsInteger(QStringLiteral("N")), 1);
        late->Open();
        QCOMPARE(late->FieldAsInteger(QStringLiteral("N")), 1);
        if (inTransaction)
            db->Commit();
    }

    // A caller may take a later statement's rows first; the lane must not keep them behind the
    // rows of an earlier statement nobody takes yet, however many there are.
    void aLaterStatementIsNotKeptWaitingBehindAnEarlierOne()
    {
        TestDiary diary;
        if (TestServer::Active())
            QSKIP("rows are read ahead only for a diary of the embedded engine");
        // Some 62,000 rows of six values: more than a lane keeps ready.
        const QString big = QStringLiteral(
            "select a.RDB$TYPE, b.RDB$TYPE as T2, a.RDB$FIELD_NAME, b.RDB$FIELD_NAME as F2, a.RDB$TYPE_NAME, "
            "b.RDB$TYPE_NAME as N2 from RDB$TYPES a, RDB$TYPES b");
        std::vector<std::unique_ptr<TQuery>> queries;
        for (int i = 0; i < 4; ++i) {
            queries.push_back(std::make_unique<TQuery>(diary.Db()));
            // An always-true where clause that differs for each query gives three distinct
            // statement texts. The fourth statement is a plain count of the types.
            queries.back()->SQL() << (i < 3 ? big + QStringLiteral(" where %1 = %1").arg(i)
                                            : QStringLiteral("select count(*) from RDB$TYPES"));
            queries.back()->Prefetch();
        }
        // The query queued last is opened first, while the three large results are still waiting.
        queries[3]->Open();
        const qint64 types = queries[3]->Fields(0).toLongLong();
        QVERIFY(types > 200);
        for (int i = 0; i < 3; ++i) {
            qint64 rows = 0;
            for (queries[size_t(i)]->Open(); !queries[size_t(i)]->Eof(); queries[size_t(i)]->Next())
                ++rows;
            // The cross join yields the number of types squared.
            QCOMPARE(rows, types * types);
        }
    }

    // The lane's connection ends with the program's, so nothing holds the diary open after it (a
    // restore replaces the file), also while rows nobody took are still waiting.
    void closingEndsTheLanesConnection()
    {
        TestDiary diary;
        if (TestServer::Active())
            QSKIP("rows are read ahead only for a diary of the embedded engine");
        TDatabase* db = diary.Db();
        TQuery waiting(db);
        // This query is prefetched but never opened, so its rows are still waiting when the
        // connection closes.
        waiting.SQL() << QStringLiteral("select a.RDB$TYPE from RDB$TYPES a, RDB$TYPES b");
        waiting.Prefetch();
        TQuery taken(db);
        taken.SQL() << QStringLiteral("select a.RDB$TYPE from RDB$TYPES a, RDB$TYPES b where 1 = 1");
        taken.Prefetch();
        taken.Open();
        // Counts user attachments from a separate connection of its own, which is one of those
        // counted.
        const auto attachments = [&diary] {
            TDatabase other;
            TestServer::Connect(other, diary.Path());
            other.Open();
            TQuery q(&other);
            q.SQL() << QStringLiteral("select count(*) from MON$ATTACHMENTS where MON$SYSTEM_FLAG = 0");
            q.Open();
            return q.Fields(0).toInt();
        };
        QCOMPARE(attachments(), 1 + 1 + 1); // the program's, its lane, the counting one
        db->Close();
        // After Close only the counting connection remains, so both the program's connection and
        // its lane are gone.
        QCOMPARE(attachments(), 1);
        // After reopening, reading ahead works again.
        db->Open();
        TQuery again(db);
        again.SQL() << QStringLiteral("select count(*) from RDB$TYPES");
        again.Prefetch();
        again.Open();
        QVERIFY(again.Fields(0).toInt() > 200);
    }

    // A statement a lane cannot run is run by the caller, who gets the engine's words for it.
    void aStatementTheLaneCannotRunFailsAsItsOwn()
    {
        TestDiary diary;
        TQuery q(diary.Db());
        // The column does not exist, so the statement cannot run.
        q.SQL() << QStringLiteral("select NoSuchColumn from Pulse");
        q.Prefetch();
        QString error;
        try {
            q.Open();
        } catch (const EIBInterBaseError& e) {
            error = e.Message();
        }
        // The engine's message names the column in upper case.
        QVERIFY2(error.contains(QStringLiteral("NOSUCHCOLUMN")), qPrintable(error));
    }

    void aMissingDatabaseFailsWithTheServersMessage()
    {
        QTemporaryDir dir;
        TDatabase db;
        // The file does not exist in a new temporary folder.
        db.SetDatabaseName(dir.path() + QStringLiteral("/missing.gdb"));
        db.Params() << QStringLiteral("USER_NAME=SYSDBA");
        try {
            db.Open();
            QFAIL("opened a missing database");
        } catch (const EIBInterBaseError& e) {
            QVERIFY(!e.Message().isEmpty());
        }
        // After the failure the database must not report itself connected.
        QVERIFY(!db.Connected());
    }
};

QTEST_GUILESS_MAIN(TstDatabase)
#include "tst_database.moc"
