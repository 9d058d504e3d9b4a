/*
 * Tests the in-memory list of pulse zones and how it moves to and from the Pulse table: clamping
 * and swapping of limits, the zone name format, id allocation, error messages, binding to a
 * database, and the save and load cycle. The helpers run raw SQL on a TestDiary database, catch
 * the message of an EPulse, and read the stored zone rows back as text. Each test can then compare
 * what TPulses holds with what reached the table. Every test builds its own TestDiary, so no rows
 * carry over from one test to the next.
 */
#include "Database.h"
#include "IntegerList.h"
#include "Pulses.h"
#include "TestDiary.h"
#include "VitrakExceptions.h"

#include <QTest>
#include <functional>

namespace
{

// Seeds or changes rows directly, around TPulses, so a test controls the ids and the links that
// TPulses later loads.
void Exec(TDatabase* db, const QString& sql)
{
    TQuery q(db);
    q.SQL() << sql;
    q.ExecSQL();
}

// Only EPulse is caught. Any other exception leaves op and fails the test, and a normal return
// yields "none".
QString PulseMessage(const std::function<void()>& op)
{
    try {
        op();
    } catch (const EPulse& e) {
        return e.Message();
    }
    return QStringLiteral("none");
}

// The zone rows as "id:low-high" in key order.
QStringList StoredZones(TDatabase* db)
{
    TQuery q(db);
    q.SQL() << QStringLiteral("select PulseId, PulseLow, PulseHigh from Pulse order by PulseId");
    q.Open();
    QStringList rows;
    for (; !q.Eof(); q.Next())
        rows << QStringLiteral("%1:%2-%3")
                    .arg(q.FieldAsInteger(QStringLiteral("PulseId")))
                    .arg(q.FieldAsInteger(QStringLiteral("PulseLow")))
                    .arg(q.FieldAsInteger(QStringLiteral("PulseHigh")));
    return rows;
}

} // namespace

class TstPulses : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Expected limits after normalization: both are clamped to 0..999 and end with low not above
    // high. For example, 180 and 140 swap to 140 and 180, and 1200 with 500 becomes 500 and 999.
    void limitsAreNormalized_data()
    {
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::addColumn<int>("wantLow");
        QTest::addColumn<int>("wantHigh");
        QTest::newRow("reversed limits swap") << 180 << 140 << 140 << 180;
        QTest::newRow("both clamped") << -5 << 1200 << 0 << 999;
        // A lower limit above the range is clamped too, so it never ends above the upper limit.
        QTest::newRow("both above the range") << 1300 << 1200 << 999 << 999;
        QTest::newRow("lower above the range") << 1200 << 500 << 500 << 999;
        QTest::newRow("both below the range") << -5 << -20 << 0 << 0;
        QTest::newRow("999 kept") << 0 << 999 << 0 << 999;
        QTest::newRow("1000 cut") << 10 << 1000 << 10 << 999;
    }
    // Each row is checked through Add and through Change. The second zone starts with valid
    // limits, 50 and 60, so only Change can bring it to the expected values.
    void limitsAreNormalized()
    {
        QFETCH(int, low);
        QFETCH(int, high);
        QFETCH(int, wantLow);
        QFETCH(int, wantHigh);
        TPulses pulses;
        const qint32 added = pulses.Add(low, high);
        QCOMPARE(pulses.GetLow(added), wantLow);
        QCOMPARE(pulses.GetHigh(added), wantHigh);
        const qint32 changed = pulses.Add(50, 60);
        pulses.Change(changed, low, high);
        QCOMPARE(pulses.GetLow(changed), wantLow);
        QCOMPARE(pulses.GetHigh(changed), wantHigh);
        // Item 1 is the zone that was only added and changed, never saved, so its state stays
        // isNew.
        QCOMPARE(pulses.Item(1).State, isNew);
    }

    // The low limit is right-aligned to three characters and followed by a dash and the high
    // limit. For example, 0 and 120 give "  0-120".
    void zoneName_data()
    {
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::addColumn<QString>("name");
        QTest::newRow("one digit") << 0 << 120 << QStringLiteral("  0-120");
        QTest::newRow("two digits") << 60 << 140 << QStringLiteral(" 60-140");
        QTest::newRow("three digits") << 140 << 180 << QStringLiteral("140-180");
    }
    void zoneName()
    {
        QFETCH(int, low);
        QFETCH(int, high);
        QFETCH(QString, name);
        TPulses pulses;
        QCOMPARE(pulses.ZoneName(pulses.Add(low, high)), name);
    }

    // A new id is one above the highest id loaded, even when that zone is deleted in memory. Zones
    // 7 and 3 are loaded and 7 is deleted, yet Add returns 8. An empty list starts at 1.
    void newIdsFollowTheHighestIncludingDeleted()
    {
        TestDiary diary;
        Exec(diary.Db(), QStringLiteral("insert into Pulse values (7, 100, 120)"));
        Exec(diary.Db(), QStringLiteral("insert into Pulse values (3, 130, 150)"));
        TPulses pulses;
        pulses.SetDatabase(diary.Db());
        pulses.Load();
        pulses.Delete(7);
        QCOMPARE(pulses.Add(0, 0), 8);
        TPulses empty;
        QCOMPARE(empty.Add(0, 0), 1);

        Exec(diary.Db(), QStringLiteral("insert into Pulse values (2147483647, 90, 100)"));
        // Reloading drops the unsaved zone 8 and the pending deletion of 7, and picks up the row
        // holding the largest qint32.
        pulses.Load();
        QVERIFY_THROWS_EXCEPTION(EIntOverflow, pulses.Add(0, 0));
        // The failed Add left the list at the three loaded zones: 7, 3 and the maximum id.
        QCOMPARE(pulses.Count(), 3);
    }

    // Each error gets its own message code: "Pulse 02" for a null database, "Pulse 01" for an id
    // not in the list, and "Pulse 03" for deleting a zone that a session uses.
    void messages()
    {
        TestDiary diary;
        Exec(diary.Db(), QStringLiteral("insert into Pulse values (1, 100, 120)"));
        // This session row makes zone 1 count as used, which IsUsed confirms below.
        Exec(diary.Db(), QStringLiteral("insert into TrainingSessionPulse values (5, 1, 1, 40)"));
        TPulses pulses;
        QCOMPARE(PulseMessage([&] { pulses.SetDatabase(nullptr); }), QStringLiteral("Pulse 02"));
        pulses.SetDatabase(diary.Db());
        pulses.Load();
        QCOMPARE(PulseMessage([&] { pulses.GetLow(2); }), QStringLiteral("Pulse 01"));
        QCOMPARE(PulseMessage([&] { pulses.Change(2, 1, 2); }), QStringLiteral("Pulse 01"));
        QCOMPARE(PulseMessage([&] { pulses.Delete(2); }), QStringLiteral("Pulse 01"));
        QVERIFY(pulses.IsUsed(1));
        QCOMPARE(PulseMessage([&] { pulses.Delete(1); }), QStringLiteral("Pulse 03"));
        // The refused deletion leaves zone 1 active.
        QVERIFY(pulses.IsActive(1));
    }

    // Binding to a closed connection leaves it closed afterwards. Binding to a database file that
    // does not exist raises the driver's EIBInterBaseError from SetDatabase itself.
    void setDatabaseChecksAClosedConnection()
    {
        TestDiary diary;
        diary.Db()->Close();
        TPulses pulses;
        pulses.SetDatabase(diary.Db());
        QVERIFY(!diary.Db()->Connected());

        TDatabase missing;
        missing.SetDatabaseName(diary.Folder() + QStringLiteral("/none.gdb"));
        missing.Params() << QStringLiteral("USER_NAME=SYSDBA");
        QVERIFY_THROWS_EXCEPTION(EIBInterBaseError, pulses.SetDatabase(&missing));
    }

    // Save writes each new zone under its in-memory id, in the order the zones were added, and
    // marks them isStored. A second Save applies one change and one deletion: row 1 is updated,
    // row 3 is removed, and the deleted zone leaves the list.
    void saveWritesEveryStateAndLoadOrdersByLimits()
    {
        TestDiary diary;
        TPulses pulses;
        pulses.SetDatabase(diary.Db());
        const qint32 a = pulses.Add(150, 170);
        const qint32 b = pulses.Add(100, 130);
        const qint32 c = pulses.Add(170, 190);
        pulses.Save();
        QCOMPARE(StoredZones(diary.Db()),
                 QStringList({QStringLiteral("1:150-170"), QStringLiteral("2:100-130"), QStringLiteral("3:170-190")}));
        QCOMPARE(pulses.Item(0).State, isStored);

        pulses.Change(a, 155, 175);
        pulses.Delete(c);
        QCOMPARE(pulses.ActiveCount(), 2);
        pulses.Save();
        QCOMPARE(pulses.Count(), 2);
        QCOMPARE(StoredZones(diary.Db()), QStringList({QStringLiteral("1:155-175"), QStringLiteral("2:100-130")}));

        // Load orders zones by their limits, not by id, so b (100-130) comes before a (155-175).
        pulses.Load();
        TIntegerList ids;
        pulses.GetActiveIds(ids);
        QCOMPARE(ids.Count(), 2);
        QCOMPARE(ids.Items(0), b);
        QCOMPARE(ids.Items(1), a);
    }

    // Delete only marks a stored zone until the next Save. GetActiveIds empties its target first,
    // so the seeded 99 is gone, and Load brings the zone back. An unknown id answers false from
    // IsActive instead of throwing.
    void unsavedDeletionComesBackOnReload()
    {
        TestDiary diary;
        TPulses pulses;
        pulses.SetDatabase(diary.Db());
        const qint32 id = pulses.Add(120, 140);
        pulses.Save();
        pulses.Delete(id);
        QVERIFY(!pulses.IsActive(id));
        QCOMPARE(pulses.ActiveCount(), 0);
        TIntegerList ids;
        ids.Add(99);
        pulses.GetActiveIds(ids);
        QCOMPARE(ids.Count(), 0);
        pulses.Load();
        QVERIFY(pulses.IsActive(id));
        QVERIFY(!pulses.IsActive(id + 1));
    }
};

QTEST_GUILESS_MAIN(TstPulses)
#include "tst_pulses.moc"
