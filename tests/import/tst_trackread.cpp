/*
 * Tests how FIT, TCX and GPX data become planned sessions through PlanData and PlanFile, with no
 * database involved. The generator writes files with known values, and the round trip checks that
 * each format and each way of writing a FIT file gives the same texts. The fault rows break files
 * on purpose, each in one way, and check both the reason given and that no session comes out. The
 * other tests cover reading files from disk, notes about unknown messages, sport mapping, lap
 * thinning and the FIT check sum.
 */
#include "FitReader.h"
#include "TrackGenerator.h"
#include "TrackImport.h"
#include "XmlTrackReader.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QTest>

namespace
{
// A far later "now", so the generated sessions are never in the future.
TPlanSettings Settings()
{
    TPlanSettings s;
    s.Now = 4000000000;
    // The third zone overlaps the second but is never reached, so only ids 1 and 2 should get
    // minutes.
    s.Zones = {{1, 100, 139}, {2, 140, 180}, {3, 170, 200}};
    return s;
}

// Only the calories are set here. The generator's defaults give the 60-minute, 12 km session with
// pulse 145 and 160 that the checks expect.
TGenTrack Hour()
{
    TGenTrack g;
    g.Calories = 600;
    return g;
}

QList<TGenLap> ThreeLaps()
{
    return {{1200, 4000}, {1200, 4000}, {1200, 4000}};
}

// The FIT's data size set to end inside a message, with the check sums made right again.
QByteArray CutInside(QByteArray fit, int bytesShort)
{
    // Byte 0 holds the header length, and the data size is read low byte first from byte 4.
    // Lowering the size by bytesShort makes the data end that many bytes before its last message
    // does.
    const int header = quint8(fit.at(0));
    quint32 size = quint32(quint8(fit[4])) | (quint32(quint8(fit[5])) << 8) | (quint32(quint8(fit[6])) << 16);
    size -= bytesShort;
    for (int i = 0; i < 4; ++i)
        fit[4 + i] = char((size >> (8 * i)) & 0xFF);
    // A 14-byte header carries its own check sum over its first 12 bytes, stored low byte first in
    // bytes 12 and 13, so it is recomputed after the size changes.
    if (header == 14) {
        const quint16 hc = FitCrc(0, fit.constData(), 12);
        fit[12] = char(hc & 0xFF);
        fit[13] = char(hc >> 8);
    }
    // Cutting to header plus the new size also drops the old trailing check sum. A fresh one is
    // then appended, so only the short size is wrong in the result.
    fit.truncate(header + qsizetype(size));
    const quint16 c = FitCrc(0, fit.constData(), fit.size());
    fit.append(char(c & 0xFF));
    fit.append(char(c >> 8));
    return fit;
}

QString LocalDate(qint64 t)
{
    // The reader's dates and times are compared in the local time zone, so these helpers convert
    // the same way.
    return QDateTime::fromSecsSinceEpoch(t).toLocalTime().toString(QStringLiteral("yyyy-MM-dd"));
}
QString LocalTime(qint64 t)
{
    return QDateTime::fromSecsSinceEpoch(t).toLocalTime().toString(QStringLiteral("hh:mm:ss"));
}

// A 60-minute, 12 km session with no laps in the file gets a marker every kilometre, every 5
// minutes. There are 11, because the 12th would fall at the session's end.
const QStringList PerKmTimes = {QStringLiteral("5.00"),  QStringLiteral("10.00"), QStringLiteral("15.00"),
                                QStringLiteral("20.00"), QStringLiteral("25.00"), QStringLiteral("30.00"),
                                QStringLiteral("35.00"), QStringLiteral("40.00"), QStringLiteral("45.00"),
                                QStringLiteral("50.00"), QStringLiteral("55.00")};
const QStringList PerKmDistances = {QStringLiteral("1.000"), QStringLiteral("2.000"),  QStringLiteral("3.000"),
                                    QStringLiteral("4.000"), QStringLiteral("5.000"),  QStringLiteral("6.000"),
                                    QStringLiteral("7.000"), QStringLiteral("8.000"),  QStringLiteral("9.000"),
                                    QStringLiteral("10.000"), QStringLiteral("11.000")};
} // namespace

class TestTrackRead : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // From the generator's known values to the planned session's texts, over every format and
    // the ways a FIT file may be written.
    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("calories");
        QTest::addColumn<QStringList>("lapTimes");
        QTest::addColumn<QStringList>("lapDistances");

        // Three laps in the file give markers at their first two ends, 20 and 40 minutes at 4 and
        // 8 km.
        const QStringList fileLapTimes = {QStringLiteral("20.00"), QStringLiteral("40.00")};
        const QStringList fileLapDists = {QStringLiteral("4.000"), QStringLiteral("8.000")};
        TGenTrack g = Hour();
        TGenTrack laps = Hour();
        laps.Laps = ThreeLaps();
        TGenTrack bike = Hour();
        bike.Sport = QStringLiteral("cycling");
        TGenTrack swim = Hour();
        swim.Sport = QStringLiteral("swimming");
        TGenTrack ski = Hour();
        ski.Sport = QStringLiteral("cross_country_skiing");
        TGenTrack inl = Hour();
        inl.Sport = QStringLiteral("inline_skating");

        QTest::newRow("gpx utan varv") << MakeGpx(g) << "GPX" << "RUN" << "" << PerKmTimes << PerKmDistances;
        QTest::newRow("gpx cykel") << MakeGpx(bike) << "GPX" << "BIK" << "" << PerKmTimes << PerKmDistances;
        QTest::newRow("tcx utan varv") << MakeTcx(g) << "TCX" << "RUN" << "600" << PerKmTimes << PerKmDistances;
        QTest::newRow("tcx med varv") << MakeTcx(laps) << "TCX" << "RUN" << "600" << fileLapTimes << fileLapDists;
        QTest::newRow("tcx cykel") << MakeTcx(bike) << "TCX" << "BIK" << "600" << PerKmTimes << PerKmDistances;
        QTest::newRow("fit utan varv") << MakeFit(g) << "FIT" << "RUN" << "600" << PerKmTimes << PerKmDistances;
        QTest::newRow("fit med varv") << MakeFit(laps) << "FIT" << "RUN" << "600" << fileLapTimes << fileLapDists;
        QTest::newRow("fit simning") << MakeFit(swim) << "FIT" << "SWI" << "600" << PerKmTimes << PerKmDistances;
        QTest::newRow("fit skidor") << MakeFit(ski) << "FIT" << "SKI" << "600" << PerKmTimes << PerKmDistances;
        QTest::newRow("fit inlines") << MakeFit(inl) << "FIT" << "INL" << "600" << PerKmTimes << PerKmDistances;
        TFitOptions o;
        o.BigEndian = true;
        QTest::newRow("fit stor endian") << MakeFit(laps, o) << "FIT" << "RUN" << "600" << fileLapTimes << fileLapDists;
        // The options are reset before each variant, so each row differs from the default in only
        // the fields it sets.
        o = {};
        o.Compressed = true;
        QTest::newRow("fit komprimerad tid") << MakeFit(g, o) << "FIT" << "RUN" << "600" << PerKmTimes << PerKmDistances;
        o = {};
        o.Developer = true;
        QTest::newRow("fit utvecklarfält") << MakeFit(g, o) << "FIT" << "RUN" << "600" << PerKmTimes << PerKmDistances;
        o = {};
        o.Unknown = true;
        o.HeaderSize = 12;
        QTest::newRow("fit okända meddelanden, kort huvud")
            << MakeFit(laps, o) << "FIT" << "RUN" << "600" << fileLapTimes << fileLapDists;
        o = {};
        // This option is used only by the "fit bara punkter" row. With no session message, that
        // row expects no sport code and no calories.
        o.SessionMessage = false;
        // Two laps' ends under a metre apart would be written as the same distance.
        TGenTrack close = Hour();
        // The laps end at 4000.2, 4000.4 and 12000.0 metres. The first two ends are under a metre
        // apart, so only the 20-minute, 4.000 km marker is kept, and the third lap ends with the
        // session.
        close.Laps = {{1200, 4000.2}, {1200, 0.2}, {1200, 7999.6}};
        const QStringList closeTimes = {QStringLiteral("20.00")};
        const QStringList closeDists = {QStringLiteral("4.000")};
        QTest::newRow("tcx varv under en meter isär") << MakeTcx(close) << "TCX" << "RUN" << "600" << closeTimes
                                                       << closeDists;
        QTest::newRow("fit varv under en meter isär") << MakeFit(close) << "FIT" << "RUN" << "600" << closeTimes
                                                       << closeDists;
        QTest::newRow("fit bara punkter") << MakeFit(g, o) << "FIT" << "" << "" << PerKmTimes << PerKmDistances;
    }
    void roundTrip()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, format);
        QFETCH(QString, code);
        QFETCH(QString, calories);
        QFETCH(QStringList, lapTimes);
        QFETCH(QStringList, lapDistances);
        // Every row must give one session with no error, whatever its format.
        const TFilePlan plan = PlanData(QStringLiteral("pass"), file, Settings());
        QCOMPARE(plan.Error, QString());
        QCOMPARE(plan.Format, format);
        QCOMPARE(plan.Sessions.size(), 1);
        const TPlannedSession& s = plan.Sessions.first();
        const TGenTrack g = Hour();
        QCOMPARE(s.Code, code);
        QCOMPARE(s.Date, LocalDate(g.Start));
        QCOMPARE(s.StartTime, LocalTime(g.Start));
        QCOMPARE(s.Duration, QStringLiteral("60.00"));
        QCOMPARE(s.Distance, QStringLiteral("12.000"));
        QCOMPARE(s.AvgPulse, QStringLiteral("145"));
        QCOMPARE(s.MaxPulse, QStringLiteral("160"));
        QCOMPARE(s.Calories, calories);
        QCOMPARE(s.LapTimes, lapTimes);
        QCOMPARE(s.LapDistances, lapDistances);
        // Half the hour at 130, half at 160: zone 170-200 is never reached.
        QCOMPARE(s.ZoneIds, (QList<int>{1, 2}));
        QCOMPARE(s.ZoneMinutes, (QList<int>{30, 30}));
    }

    // Each broken file gives its reason and no session.
    void faults_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("reason");

        TGenTrack g = Hour();
        g.Seconds = 600;
        g.Metres = 2000;
        // The short 600-second, 2000-metre track keeps the damaged files small.
        const QByteArray fit = MakeFit(g);
        const QByteArray gpx = MakeGpx(g);
        QByteArray badCrc = fit;
        // Flipping one bit in the middle of the file breaks the file's check sum.
        badCrc[fit.size() / 2] = char(badCrc[fit.size() / 2] ^ 0x01);
        QByteArray badHeader = fit;
        // Changing byte 1 of the header is expected to break the header's own check sum.
        badHeader[1] = char(0x21);
        QByteArray noMark = fit;
        // Overwriting byte 9 breaks the ".FIT" mark the reader looks for in the header.
        noMark[9] = 'X';
        TGenTrack none = g;
        none.WithSamples = false;
        TGenTrack back = g;
        back.BackwardsAt = 200;
        TGenTrack future = g;
        // The start lies after the Now in Settings, and the reason quotes that start in local
        // time.
        future.Start = 4100000000;

        QTest::newRow("tom") << QByteArray() << "tom fil";
        // Dropping the last 40 bytes leaves the file ending partway through a record. CutInside
        // gives the same reason while keeping valid check sums.
        QTest::newRow("fit avkortad") << fit.left(fit.size() - 40) << "trasig FIT-fil: filen slutar mitt i en post";
        QTest::newRow("fit slutar inne i en post")
            << CutInside(fit, 3) << "trasig FIT-fil: filen slutar mitt i en post";
        // Ten bytes are fewer than any header holds.
        QTest::newRow("fit bara huvud") << fit.left(10) << "trasig FIT-fil: huvudet är för kort";
        QTest::newRow("fit fel kontrollsumma") << badCrc << "trasig FIT-fil: fel kontrollsumma";
        QTest::newRow("fit fel i huvudet") << badHeader << "trasig FIT-fil: fel kontrollsumma i huvudet";
        QTest::newRow("fit utan märke") << noMark << "trasig FIT-fil: märket .FIT saknas i huvudet";
        // The line number in the reason depends on how the generator lays out its GPX text.
        QTest::newRow("gpx avkortad") << gpx.left(gpx.size() / 2)
                                      << "trasig XML: filen slutar mitt i ett element på rad 307";
        QTest::newRow("gpx utan punkter") << MakeGpx(none) << "ingen tid i filen";
        // Renaming the Id element and the StartTime attribute removes the times the file would
        // still hold without samples.
        QTest::newRow("tcx utan punkter") << MakeTcx(none).replace("<Id>", "<Ix>").replace("</Id>", "</Ix>")
                                          .replace("StartTime=", "Start=")
                                          << "ingen tid i filen";
        // Under half a second would round to a session of no time.
        QTest::newRow("tcx under en halv sekund")
            << QByteArray("<TrainingCenterDatabase><Activities><Activity Sport=\"Running\">"
                          "<Id>2026-05-01T08:00:00Z</Id><Lap StartTime=\"2026-05-01T08:00:00Z\">"
                          "<TotalTimeSeconds>0.3</TotalTimeSeconds><DistanceMeters>2</DistanceMeters>"
                          "</Lap></Activity></Activities></TrainingCenterDatabase>")
            << "ingen tid i filen";
        QTest::newRow("gpx utan spår") << QByteArray("<?xml version=\"1.0\"?><gpx version=\"1.1\"></gpx>")
                                       << "inga pass i filen";
        QTest::newRow("gpx bakåt") << MakeGpx(back) << "tiderna i filen går bakåt";
        QTest::newRow("fit bakåt") << MakeFit(back) << "tiderna i filen går bakåt";
        QTest::newRow("fit framtid") << MakeFit(future)
                                     << "passet börjar i framtiden (" +
                                            QDateTime::fromSecsSinceEpoch(future.Start)
                                                .toLocalTime()
                                                .toString(QStringLiteral("yyyy-MM-dd hh:mm")) +
                                            ")";
        // The trk element is never closed, so the XML is malformed on its only line.
        QTest::newRow("gpx felaktig xml") << QByteArray("<gpx><trk></gpx>") << "trasig XML: felaktig XML på rad 1";
        // The text is none of the three formats, so it is refused before any reader runs.
        QTest::newRow("text") << QByteArray("hej hej\n") << "okänt filformat: varken GPX, TCX eller FIT";
    }
    void faults()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, reason);
        const TFilePlan plan = PlanData(QStringLiteral("fel"), file, Settings());
        QCOMPARE(plan.Error, reason);
        QVERIFY(plan.Sessions.isEmpty());
    }

    // A file is read by what it holds, its name's ending notwithstanding; a huge one is refused
    // before it is read.
    void filesOnDisk()
    {
        QTemporaryDir dir;
        TGenTrack g = Hour();
        // FIT content saved under a .gpx name is still read as FIT.
        const QString wrong = dir.filePath(QStringLiteral("klocka.gpx"));
        QFile f(wrong);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(MakeFit(g));
        f.close();
        const TFilePlan plan = PlanFile(wrong, Settings());
        QCOMPARE(plan.Error, QString());
        QCOMPARE(plan.Format, QStringLiteral("FIT"));

        const QString huge = dir.filePath(QStringLiteral("stor.fit"));
        QFile h(huge);
        QVERIFY(h.open(QIODevice::WriteOnly));
        // The file is 100 MB, so it is refused against the 50 MB limit without being read.
        QVERIFY(h.resize(100 * 1024 * 1024));
        h.close();
        QCOMPARE(PlanFile(huge, Settings()).Error, QStringLiteral("filen är för stor (100 MB, högst 50 MB)"));
        // Only the first 24 characters, the fixed part of the reason, are compared.
        QCOMPARE(PlanFile(dir.filePath(QStringLiteral("saknas.fit")), Settings()).Error.left(24),
                 QStringLiteral("kunde inte öppna filen: "));
    }

    // Unknown messages are passed over and named in the notes; a sport without a kind stays
    // without a code for the person to choose.
    void notesAndSports()
    {
        TGenTrack g = Hour();
        g.Sport = QStringLiteral("rowing");
        TFitOptions o;
        o.Unknown = true;
        // The generator's unknown messages come to two, and the note reports that count.
        const TFilePlan plan = PlanData(QStringLiteral("rodd.fit"), MakeFit(g, o), Settings());
        QCOMPARE(plan.Error, QString());
        QCOMPARE(plan.Notes, QStringList{QStringLiteral("2 okända meddelanden hoppades över")});
        QCOMPARE(plan.Sessions.first().Sport, QStringLiteral("rowing"));
        QCOMPARE(plan.Sessions.first().Code, QString());
        TPlanSettings mapped = Settings();
        // Once the sport is mapped to a code, the same file plans with code SKI.
        mapped.Sports.Set(QStringLiteral("Rowing"), QStringLiteral("SKI"));
        QCOMPARE(PlanData(QStringLiteral("rodd.fit"), MakeFit(g, o), mapped).Sessions.first().Code,
                 QStringLiteral("SKI"));
    }

    // More laps than a session holds are thinned evenly; markers never reach the session's end.
    void manyLaps()
    {
        TGenTrack g = Hour();
        g.Sport = QStringLiteral("cycling");
        // A 45 km ride in 60 minutes has 44 kilometre marks, because the 45th is the session's
        // end. Keeping every third mark gives 3, 6, … 42 km, which is 14 markers, and the first
        // falls at 60 × 3 / 45 = 4 minutes.
        g.Metres = 45000;
        const TFilePlan plan = PlanData(QStringLiteral("cykel"), MakeGpx(g), Settings());
        const TPlannedSession& s = plan.Sessions.first();
        // 44 kilometre marks, every third kept.
        QCOMPARE(s.LapDistances.size(), 14);
        QCOMPARE(s.LapDistances.first(), QStringLiteral("3.000"));
        QCOMPARE(s.LapDistances.last(), QStringLiteral("42.000"));
        QCOMPARE(s.LapTimes.first(), QStringLiteral("4.00"));
    }

    void crcTable()
    {
        // The check sum of ".FIT" and of the empty run, as the protocol's reference values give.
        QCOMPARE(FitCrc(0, "", 0), quint16(0));
        const QByteArray fit = MakeFit(Hour());
        // Running the check sum over a whole generated file, its own two check-sum bytes included,
        // comes to 0.
        QCOMPARE(FitCrc(0, fit.constData(), fit.size()), quint16(0));
    }
};

QTEST_GUILESS_MAIN(TestTrackRead)
#include "tst_trackread.moc"
