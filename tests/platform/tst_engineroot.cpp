#include "Database.h"
#include "FbClient.h"
#include "TestDiary.h"

#include <QFile>
#include <QTest>

namespace
{
// The settings the program decides as the file sets them (commented lines aside).
QStringList OwnSettings(const QString& path)
{
    QFile conf(path);
    QStringList settings;
    if (conf.open(QIODevice::ReadOnly))
        for (const QByteArray& line : conf.readAll().split('\n'))
            if (const QByteArray setting = line.trimmed().toLower();
                setting.startsWith("gcpolicy") || setting.startsWith("defaultdbcachepages"))
                settings << QString::fromLatin1(line.simplified());
    return settings;
}

const QStringList Wanted{QStringLiteral("GCPolicy = cooperative"), QStringLiteral("DefaultDbCachePages = 16384")};
} // namespace

// The engine runs from a root of the program's own, whose configuration holds the settings the
// diaries rely on and whose message file still gives the engine's reasons in words.
class TstEngineRoot : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theEngineRunsFromTheProgramsOwnRoot()
    {
        if (!QFile::exists(QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0/firebird.msg")))
            QSKIP("the engine is installed elsewhere");
        if (qEnvironmentVariableIsSet("FIREBIRD"))
            QSKIP("the engine root was chosen by whoever started the tests");
        EnsureFirebirdEnvironment();
        const QString root = qEnvironmentVariable("FIREBIRD");
        QVERIFY(!root.isEmpty());

        QCOMPARE(OwnSettings(root + QStringLiteral("/firebird.conf")), Wanted);

        // The engine starts from it: a diary opens with the cache it sets, and a failure is
        // explained in words.
        TestDiary diary;
        TQuery q(diary.Db());
        q.SQL() << QStringLiteral("select count(*) from TrainingSession");
        q.Open();
        QCOMPARE(q.Fields(0).toInt(), 0);
        q.Close();
        q.SQL().clear();
        q.SQL() << QStringLiteral("select mon$page_buffers from mon$database");
        q.Open();
        QCOMPARE(q.Fields(0).toInt(), 16384);
        TDatabase missing;
        missing.SetDatabaseName(diary.Folder() + QStringLiteral("/saknas.gdb"));
        missing.Params() << QStringLiteral("USER_NAME=SYSDBA");
        try {
            missing.Open();
            QFAIL("a missing diary opened");
        } catch (const Exception& e) {
            QVERIFY2(e.Message().contains(QStringLiteral("I/O error")), qPrintable(e.Message()));
        }
    }

    void aChangedConfigurationIsWrittenAgain()
    {
        const QString root = qEnvironmentVariable("FIREBIRD");
        if (root.isEmpty() || !root.endsWith(QStringLiteral("/kvistra-engine")))
            QSKIP("no engine root of the program's own here");
        {
            QFile conf(root + QStringLiteral("/firebird.conf"));
            QVERIFY(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
            conf.write("GCPolicy = combined\nDefaultDbCachePages = 2048\n");
        }
        qunsetenv("FIREBIRD");
        EnsureFirebirdEnvironment();
        QCOMPARE(qEnvironmentVariable("FIREBIRD"), root);
        QCOMPARE(OwnSettings(root + QStringLiteral("/firebird.conf")), Wanted);
    }
};

QTEST_GUILESS_MAIN(TstEngineRoot)
#include "tst_engineroot.moc"
