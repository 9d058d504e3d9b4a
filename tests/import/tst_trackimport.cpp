/*
 * Tests storing imported track files in a diary. Files made by the track generator pass through
 * PlanData, then TTrackImporter::MarkDuplicates, then Store or StoreAll, and the tests check both
 * the plan's report and the tables. Each test builds a TDiaryFixture, a test diary whose TPulses
 * holds two saved zones. Its importer keeps a pointer to those pulses, so the fixture must outlive
 * the importer. The stored sessions are read back through TRunning and compared with the
 * generator's known values, and a second database connection confirms what was committed.
 */
#include "ClasshieTimeDist.h"
#include "Database.h"
#include "Pulses.h"
#include "TestDiary.h"
#include "TestServer.h"
#include "TrackGenerator.h"
#include "TrackImport.h"

#include <QTest>

namespace
{
// Runs "select count(*)" on the named table and returns the result.
int Count(TDatabase* db, const QString& table)
{
    TQuery q(db);
    q.SQL() << QStringLiteral("select count(*) from ") + table;
    q.Open();
    return q.Fields(0).toInt();
}

// Now lies far after every generated start, so no session counts as being in the future. The zones
// come from the fixture's saved pulses, so the planned zone ids are ones the diary knows.
TPlanSettings Settings(TPulses& pulses)
{
    TPlanSettings s;
    s.Now = 4000000000;
    s.Zones = TTrackImporter::ZonesOf(pulses);
    return s;
}

// Three laps of {1200, 4000} add up to the 60 minutes and 12 km checked below, with lap ends at 20
// and 40 minutes. The start can be moved for the duplicate tests.
TGenTrack Hour(qint64 start = 1777622400)
{
    TGenTrack g;
    g.Start = start;
    g.Calories = 600;
    g.Laps = {{1200, 4000}, {1200, 4000}, {1200, 4000}};
    return g;
}

struct TDiaryFixture {
    TestDiary diary;
    TPulses pulses;
    TDiaryFixture()
    {
        // The zones must be loaded, added and saved before any plan is made, because Settings
        // reads them through ZonesOf.
        pulses.SetDatabase(diary.Db());
        pulses.Load();
        // The generated pulse, half the hour in each band, is read back as 30 minutes in each of
        // these two zones.
        pulses.Add(100, 139);
        pulses.Add(140, 180);
        pulses.Save();
    }
    TTrackImporter Importer() { return TTrackImporter(diary.Db(), nullptr, &pulses); }
};
} // namespace

class TestTrackImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // From the generator's values to the stored session, read back as the entry page reads it.
    void storedRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("calories");
        // GPX rows expect no calories to be stored, while FIT and TCX rows carry the generator's
        // 600.
        QTest::newRow("fit") << MakeFit(Hour()) << "600";
        QTest::newRow("tcx") << MakeTcx(Hour()) << "600";
        QTest::newRow("gpx") << MakeGpx(Hour()) << "";
    }
    void storedRoundTrip()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, calories);
        TDiaryFixture f;
        const TTrackImporter importer = f.Importer();
        // Only the file name, morgon.fit, shows up later, in the stored comment.
        QList<TFilePlan> plans{PlanData(QStringLiteral("/tmp/morgon.fit"), file, Settings(f.pulses))};
        // Duplicates are marked before storing, the same order the other tests use.
        importer.MarkDuplicates(plans);
        importer.Store(plans[0]);
        QCOMPARE(plans[0].Result, QStringLiteral("1 pass sparat"));
        QCOMPARE(plans[0].StoredNrs.size(), 1);

        TRunning run;
        run.SetDatabase(f.diary.Db());
        run.SetPulses(&f.pulses);
        run.SetSessionNr(plans[0].StoredNrs.first());
        run.Load();
        const TPlannedSession& p = plans[0].Sessions.first();
        QCOMPARE(run.GetDate(), p.Date);
        QCOMPARE(run.GetDuration().toDouble(), 60.0);
        QCOMPARE(run.GetDistance().toDouble(), 12.0);
        QCOMPARE(run.GetAvgPulse(), QStringLiteral("145"));
        QCOMPARE(run.GetMaxPulse(), QStringLiteral("160"));
        QCOMPARE(run.GetCalories(), calories);
        QCOMPARE(run.GetComment(), QStringLiteral("Importerad från morgon.fit, start ") + p.StartTime);
        QStringList times, distances;
        run.GetLaps(&times, &distances);
        // A GPX file has no laps, so a marker is made every kilometre: 11 markers for 12 km, the
        // first at 60 / 12 = 5 minutes. The other formats keep the file's three laps as 2 markers,
        // because the last lap ends where the session ends.
        if (QByteArray(QTest::currentDataTag()) == "gpx") {
            QCOMPARE(times.size(), 11); // one per kilometre
            QCOMPARE(times.first().toDouble(), 5.0);
        } else {
            QCOMPARE(times.size(), 2);
            QCOMPARE(times.at(1).toDouble(), 40.0);
            QCOMPARE(distances.at(1).toDouble(), 8.0);
        }
        QList<int> ids, minutes;
        run.GetZoneValues(ids, minutes);
        // 30 minutes in each of the fixture's two zones.
        QCOMPARE(minutes, (QList<int>{30, 30}));
    }

    // A session of the same kind starting within a minute of a stored one is marked and left out,
    // as is the same recording twice in one batch.
    void duplicates_data()
    {
        // shift is the number of seconds between the stored start and the second file's start. The
        // three duplicate rows show the window reaches a full minute both earlier and later, while
        // 90 seconds falls outside it.
        QTest::addColumn<int>("shift");
        QTest::addColumn<QString>("sport");
        QTest::addColumn<bool>("duplicate");
        QTest::newRow("samma start") << 0 << "running" << true;
        QTest::newRow("45 s senare") << 45 << "running" << true;
        QTest::newRow("60 s tidigare") << -60 << "running" << true;
        QTest::newRow("90 s senare") << 90 << "running" << false;
        QTest::newRow("annan aktivitet") << 0 << "cycling" << false;
    }
    void duplicates()
    {
        QFETCH(int, shift);
        QFETCH(QString, sport);
        QFETCH(bool, duplicate);
        TDiaryFixture f;
        const TTrackImporter importer = f.Importer();
        QList<TFilePlan> first{PlanData(QStringLiteral("a.fit"), MakeFit(Hour()), Settings(f.pulses))};
        importer.MarkDuplicates(first);
        importer.Store(first[0]);
        QVERIFY(first[0].Stored);

        // The second recording is written as GPX, so it is matched against the stored session and
        // not against the file format.
        TGenTrack again = Hour(Hour().Start + shift);
        again.Sport = sport;
        QList<TFilePlan> second{PlanData(QStringLiteral("b.gpx"), MakeGpx(again), Settings(f.pulses))};
        importer.MarkDuplicates(second);
        QCOMPARE(second[0].Sessions.first().Duplicate, duplicate);
        QCOMPARE(second[0].Sessions.first().Include, !duplicate);
        importer.Store(second[0]);
        QCOMPARE(second[0].Stored, !duplicate);
        // A duplicate is left out, so the diary keeps only the first session.
        QCOMPARE(Count(f.diary.Db(), QStringLiteral("TrainingSession")), duplicate ? 1 : 2);

        // Within one batch the second copy is the duplicate, ticked or not by the person.
        QList<TFilePlan> batch{PlanData(QStringLiteral("c.fit"), MakeFit(Hour(1780000000)), Settings(f.pulses)),
                               PlanData(QStringLiteral("d.tcx"), MakeTcx(Hour(1780000000 + shift)), Settings(f.pulses))};
        // Within the batch the earlier file in the list is kept and the later one is the one
        // marked.
        importer.MarkDuplicates(batch);
        QVERIFY(!batch[0].Sessions.first().Duplicate);
        QCOMPARE(batch[1].Sessions.first().Duplicate, std::abs(shift) <= 60);
    }

    // A file that fails stores nothing, and the report names why; the next file still goes in.
    void failedFileStoresNothing_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("result");
        QTest::newRow("okänd sport") << "sport" << "okänd sport: rowing";
        QTest::newRow("varv i fel ordning") << "laps" << "inget sparat: varvens distanser är inte i stigande ordning";
        QTest::newRow("varvtid efter passets slut") << "lapTime" << "inget sparat: varvens tider når passets tid";
        QTest::newRow("trasig fil") << "crc" << "trasig FIT-fil: fel kontrollsumma";
    }
    void failedFileStoresNothing()
    {
        QFETCH(QString, damage);
        QFETCH(QString, result);
        TDiaryFixture f;
        const TTrackImporter importer = f.Importer();
        // Two sessions in one file: the first would be fine on its own.
        TFilePlan plan = PlanData(QStringLiteral("två.fit"), MakeFit(Hour()), Settings(f.pulses));
        // The copy starts at 23:00:00, so it is a second session in the same file and not a repeat
        // of the first.
        TPlannedSession second = plan.Sessions.first();
        second.StartTime = QStringLiteral("23:00:00");
        if (damage == QLatin1String("sport")) {
            second.Code.clear();
            second.Sport = QStringLiteral("rowing");
        } else if (damage == QLatin1String("laps")) {
            // The markers fall from 8 to 4 km.
            second.LapDistances = {QStringLiteral("8.000"), QStringLiteral("4.000")};
        } else if (damage == QLatin1String("lapTime")) {
            // A 75-minute marker reaches past the 60-minute session.
            second.LapTimes = {QStringLiteral("20.00"), QStringLiteral("75.00")};
        } else {
            QByteArray bytes = MakeFit(Hour());
            // Flipping one bit at byte 100 breaks the check sum, so PlanData returns a plan with
            // no sessions. The guard below then leaves nothing to append, and Store reports the
            // plan's own error.
            bytes[100] = char(bytes[100] ^ 0x10);
            plan = PlanData(QStringLiteral("två.fit"), bytes, Settings(f.pulses));
        }
        if (!plan.Sessions.isEmpty())
            plan.Sessions.append(second);
        // Store is called without MarkDuplicates. Either the whole file goes in or nothing does,
        // so the sound first session must be absent too.
        importer.Store(plan);
        QCOMPARE(plan.Result, result);
        QVERIFY(!plan.Stored);
        QCOMPARE(Count(f.diary.Db(), QStringLiteral("TrainingSession")), 0);
        QCOMPARE(Count(f.diary.Db(), QStringLiteral("TrainingSessionLaps")), 0);
        QCOMPARE(Count(f.diary.Db(), QStringLiteral("TrainingSessionPulse")), 0);
        QCOMPARE(Count(f.diary.Db(), QStringLiteral("Running")), 0);

        // A good file stored right after the failure goes in as usual.
        TFilePlan good = PlanData(QStringLiteral("bra.fit"), MakeFit(Hour()), Settings(f.pulses));
        importer.Store(good);
        QCOMPARE(good.Result, QStringLiteral("1 pass sparat"));
        QCOMPARE(Count(f.diary.Db(), QStringLiteral("TrainingSession")), 1);
    }

    // Many files go in under one commit, yet each stays whole: a refused file in the middle
    // leaves nothing, its neighbours stand, what is reported stored is committed (another
    // connection sees it), and a stop keeps what was done before it.
    void batchKeepsEachFileWhole_data()
    {
        // stopBefore is the index of the file at which the callback says stop, and -1 means never
        // stop. handled is StoreAll's count and sessions is the number committed. For example,
        // stopping before file 3 handles files 0 to 2, of which 0 and 2 are stored.
        QTest::addColumn<int>("stopBefore");
        QTest::addColumn<int>("handled");
        QTest::addColumn<int>("sessions");
        QTest::newRow("alla filer") << -1 << 4 << 3;
        QTest::newRow("avbruten före den fjärde") << 3 << 3 << 2;
        QTest::newRow("avbruten före den första") << 0 << 0 << 0;
    }
    void batchKeepsEachFileWhole()
    {
        QFETCH(int, stopBefore);
        QFETCH(int, handled);
        QFETCH(int, sessions);
        TDiaryFixture f;
        const TTrackImporter importer = f.Importer();
        QList<TFilePlan> plans;
        for (int i = 0; i < 4; ++i)
            plans << PlanData(QStringLiteral("pass%1.fit").arg(i), MakeFit(Hour(1777622400 + i * 86400)),
                              Settings(f.pulses));
        // The second file's second session has its laps the wrong way round.
        TPlannedSession bad = plans[1].Sessions.first();
        bad.StartTime = QStringLiteral("23:00:00");
        bad.LapDistances = {QStringLiteral("8.000"), QStringLiteral("4.000")};
        plans[1].Sessions.append(bad);

        const qsizetype done =
            importer.StoreAll(plans, [stopBefore](int i, int) { return stopBefore < 0 || i < stopBefore; });
        QCOMPARE(int(done), handled);
        QList<bool> stored;
        for (const TFilePlan& p : std::as_const(plans))
            stored << p.Stored;
        // File 0 is stored if anything was handled, file 1 never is, and files 2 and 3 only if the
        // batch reached them.
        QCOMPARE(stored, (QList<bool>{handled > 0, false, handled > 2, handled > 3}));
        if (handled > 1)
            QCOMPARE(plans[1].Result, QStringLiteral("inget sparat: varvens distanser är inte i stigande ordning"));
        // No transaction is left open, whether the batch finished or stopped early.
        QVERIFY(!f.diary.Db()->InTransaction());

        // A separate connection to the same diary sees only committed rows, so its counts prove
        // the stored files were committed.
        TDatabase other;
        TestServer::Connect(other, f.diary.Path());
        other.Open();
        QCOMPARE(Count(&other, QStringLiteral("TrainingSession")), sessions);
        // Each stored session has its two lap markers.
        QCOMPARE(Count(&other, QStringLiteral("TrainingSessionLaps")), sessions * 2);
        TQuery q(&other);
        q.SQL() << QStringLiteral("select SessionComment from TrainingSession order by SessionNr");
        q.Open();
        QStringList files;
        for (; !q.Eof(); q.Next())
            files << q.FieldAsString(QStringLiteral("SessionComment")).section(QLatin1Char(' '), 2, 2).chopped(1);
        QStringList expected;
        // The expected names skip file 1, which was refused.
        for (int i = 0; i < handled; ++i)
            if (i != 1)
                expected << QStringLiteral("pass%1.fit").arg(i);
        QCOMPARE(files, expected);
        // Each stored file reports one session number, and each file that was not stored reports
        // none.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(plans[i].StoredNrs.size(), plans[i].Stored ? 1 : 0);
    }
};

QTEST_GUILESS_MAIN(TestTrackImport)
#include "tst_trackimport.moc"
