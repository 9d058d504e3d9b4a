/*
 * Qt Test suite for the static TLaps helpers. CheckLaps validates lap time and distance lists
 * against optional totals. LapSplitTime and LapSplitDistance work out one lap's difference from
 * the previous lap. ComputeLapTable fills split columns in a flat text table indexed by the TLaps
 * position constants. Raised turns whatever an operation throws into its class name plus message,
 * so rows compare plain text. Table and Column write and read the table's columns.
 */
#include "Laps.h"
#include "LumoUtilsErrors.h"
#include "VitrakExceptions.h"

#include <QTest>
#include <functional>

namespace
{

// The class an operation raised (the most derived of the lap tree) and its message.
QString Raised(const std::function<void()>& op)
{
    // C++ tries handlers in order, so each more derived class must come before its bases for its
    // own name to be reported. EConvertError is reported without a message, and "none" means
    // nothing was thrown.
    try {
        op();
    } catch (const EActivityLapsOrder& e) {
        return QStringLiteral("EActivityLapsOrder ") + e.Message();
    } catch (const EActivityLapsDist& e) {
        return QStringLiteral("EActivityLapsDist ") + e.Message();
    } catch (const EActivityLapsDurOrder& e) {
        return QStringLiteral("EActivityLapsDurOrder ") + e.Message();
    } catch (const EActivityLapsDur& e) {
        return QStringLiteral("EActivityLapsDur ") + e.Message();
    } catch (const EActivityLapsError& e) {
        return QStringLiteral("EActivityLapsError ") + e.Message();
    } catch (const EActivityError& e) {
        return QStringLiteral("EActivityError ") + e.Message();
    } catch (const ETimeError& e) {
        return QStringLiteral("ETimeError ") + e.Message();
    } catch (const EConvertError&) {
        return QStringLiteral("EConvertError");
    }
    return QStringLiteral("none");
}

// Splits on '|', so "||" gives three empty strings and "" gives one.
QStringList L(const char* text)
{
    return QString::fromUtf8(text).split(QLatin1Char('|'));
}

// Every text starts empty, so columns the test does not fill start blank.
struct TTable {
    QString texts[TLaps::TableSize];
};

// Writes distances from DistancePos and times from TimePos; all other columns stay empty.
TTable Table(const QStringList& distances, const QStringList& times)
{
    TTable t;
    for (int i = 0; i < distances.size(); ++i)
        t.texts[TLaps::DistancePos + i] = distances[i];
    for (int i = 0; i < times.size(); ++i)
        t.texts[TLaps::TimePos + i] = times[i];
    return t;
}

// Reads n consecutive texts starting at pos.
QStringList Column(const TTable& t, int pos, int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << t.texts[pos + i];
    return out;
}

} // namespace

class TstLaps : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Laps must strictly increase, with blanks skipped, and the last lap may not exceed a
    // non-blank total. Distances are checked before times, the two lists must have equal lengths,
    // and an invalid time or number fails during conversion.
    void checkLaps_data()
    {
        QTest::addColumn<QStringList>("times");
        QTest::addColumn<QStringList>("distances");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<QString>("distance");
        QTest::addColumn<QString>("raised");
        QTest::newRow("increasing laps inside totals") << L("5.00|10.00|15.00") << L("1|2|3") << "16.00" << "3"
                                                       << "none";
        QTest::newRow("equal distances") << L("5.00|10.00|15.00") << L("1|2|2") << "" << "" << "EActivityLapsOrder Classhie 16";
        QTest::newRow("blank inside is skipped") << L("5.00||15.00") << L("1||3") << "15.00" << "3" << "none";
        QTest::newRow("last distance beyond total") << L("||") << L("1|2|3.5") << "" << "3" << "EActivityLapsDist Classhie 09";
        QTest::newRow("decreasing times") << L("10.00|9.30") << L("|") << "" << "" << "EActivityLapsDurOrder Classhie 16";
        QTest::newRow("last time beyond duration") << L("10.00|20.00") << L("|") << "19.59" << "" << "EActivityLapsDur Classhie 09";
        QTest::newRow("blank totals skip the total check") << L("10.00|20.00") << L("1|20") << "" << "" << "none";
        QTest::newRow("distances checked before times") << L("10.00|9.00") << L("2|1") << "" << "" << "EActivityLapsOrder Classhie 16";
        // As text "10.00" would sort before "9.59"; compared as numbers the laps increase.
        QTest::newRow("numeric, not text, order") << L("9.59|10.00") << L("9.5|10") << "" << "" << "none";
        QTest::newRow("lengths differ") << L("1.00") << L("1|2") << "" << "" << "EActivityLapsError Classhie 10";
        QTest::newRow("invalid lap time") << L("5.75") << L("1") << "" << ""
                                          << "ETimeError Ogiltig tid för sekunder (5.75)";
        QTest::newRow("distance not a number") << L("") << L("1,5") << "" << "" << "EConvertError";
    }
    void checkLaps()
    {
        QFETCH(QStringList, times);
        QFETCH(QStringList, distances);
        QFETCH(QString, duration);
        QFETCH(QString, distance);
        QFETCH(QString, raised);
        QCOMPARE(Raised([&] { TLaps::CheckLaps(&times, &distances, duration, distance); }), raised);
    }

    // Each missing list has its own message.
    void missingLists()
    {
        QStringList list;
        QCOMPARE(Raised([&] { TLaps::CheckLaps(nullptr, &list, "", ""); }), "EActivityLapsError Classhie 13");
        QCOMPARE(Raised([&] { TLaps::CheckLaps(&list, nullptr, "", ""); }), "EActivityLapsError Classhie 15");
    }

    // Times read as minutes.seconds: 25.10 − 20.03 gives 5.07, and 125.00 − 59.30 gives 65.30. A
    // lap not later than the previous one clears both the split and the input time.
    void lapSplitTime_data()
    {
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("split");
        QTest::addColumn<QString>("timeAfter");
        QTest::newRow("later lap") << "25.10" << "20.03" << "5.07" << "25.10";
        QTest::newRow("earlier lap is cleared") << "20.03" << "25.10" << "" << "";
        QTest::newRow("equal lap is cleared") << "20.03" << "20.03" << "" << "";
        QTest::newRow("no previous") << "65.05" << "" << "65.05" << "65.05";
        QTest::newRow("over an hour") << "125.00" << "59.30" << "65.30" << "125.00";
        QTest::newRow("empty time") << "" << "5.00" << "" << "";
    }
    void lapSplitTime()
    {
        QFETCH(QString, time);
        QFETCH(QString, previous);
        QFETCH(QString, split);
        QFETCH(QString, timeAfter);
        // The "stale" preset shows that the function writes even the empty results.
        QString out = QStringLiteral("stale");
        TLaps::LapSplitTime(time, previous, out);
        QCOMPARE(out, split);
        QCOMPARE(time, timeAfter);
    }

    // 1440.00 is 24 hours and is refused; 1439.59 is the last accepted time and passes through
    // unchanged.
    void lapSplitTimeRefusesADay()
    {
        QString time = QStringLiteral("1440.00");
        QString out;
        QCOMPARE(Raised([&] { TLaps::LapSplitTime(time, "", out); }),
                 "EActivityError Classhie 20. Hours > 23 for GetSubTime(1440.00)");
        time = QStringLiteral("1439.59");
        TLaps::LapSplitTime(time, "", out);
        QCOMPARE(out, QStringLiteral("1439.59"));
    }

    void lapSplitDistance_data()
    {
        QTest::addColumn<QString>("distance");
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("split");
        QTest::addColumn<QString>("distanceAfter");
        // 3.5 − 1.2 gives "2.30" with two decimals, and with no previous distance the text is kept
        // as typed.
        QTest::newRow("difference with two decimals") << "3.5" << "1.2" << "2.30" << "3.5";
        QTest::newRow("no previous keeps the text") << "3.5" << "" << "3.5" << "3.5";
        QTest::newRow("not beyond previous is cleared") << "1" << "1.0" << "" << "";
        QTest::newRow("empty") << "" << "1" << "" << "";
    }
    void lapSplitDistance()
    {
        QFETCH(QString, distance);
        QFETCH(QString, previous);
        QFETCH(QString, split);
        QFETCH(QString, distanceAfter);
        QString out = QStringLiteral("stale");
        TLaps::LapSplitDistance(distance, previous, out);
        QCOMPARE(out, split);
        QCOMPARE(distance, distanceAfter);
    }

    // Lap by lap, lap 2 runs 9.30 − 5.00 = 4.30 for 1 unit, giving speed 60 / 4.5 = 13.33. From
    // start, lap 2 covers 2 units in 9.30, giving speed 12.63 and 4.45 per unit.
    void lapTable_data()
    {
        QTest::addColumn<bool>("fromStart");
        QTest::addColumn<QStringList>("distances");
        QTest::addColumn<QStringList>("times");
        QTest::addColumn<QStringList>("distancesAfter");
        QTest::addColumn<QStringList>("timesAfter");
        QTest::addColumn<QStringList>("splitTimes");
        QTest::addColumn<QStringList>("speeds");
        QTest::addColumn<QStringList>("kmTimes");
        QTest::newRow("lap by lap") << false << L("1|2") << L("5.00|9.30") << L("1|2") << L("5.00|9.30")
                                    << L("5.00|4.30") << L("12.00|13.33") << L("5.00|4.30");
        QTest::newRow("from start") << true << L("1|2") << L("5.00|9.30") << L("1|2") << L("5.00|9.30")
                                    << L("5.00|9.30") << L("12.00|12.63") << L("5.00|4.45");
        // A lap that does not move past the last complete lap is cleared in the inputs.
        QTest::newRow("backward lap cleared") << false << L("1|0.5|2") << L("5.00|4.00|10.00") << L("1||2")
                                              << L("5.00||10.00") << L("5.00||5.00") << L("12.00||12.00")
                                              << L("5.00||5.00");
        // Without any earlier distance the previous time is the nearest earlier time.
        QTest::newRow("times only") << false << L("||") << L("5.00|11.00|16.30") << L("||")
                                    << L("5.00|11.00|16.30") << L("5.00|6.00|5.30") << L("||") << L("||");
        // A lap with a distance but no time is not complete, so the next lap counts from the one before.
        QTest::newRow("incomplete lap skipped") << false << L("1|2|3") << L("5.00||14.00") << L("1|2|3")
                                                << L("5.00||14.00") << L("5.00||9.00") << L("12.00||13.33")
                                                << L("5.00||4.30");
    }
    void lapTable()
    {
        QFETCH(bool, fromStart);
        QFETCH(QStringList, distances);
        QFETCH(QStringList, times);
        QFETCH(QStringList, distancesAfter);
        QFETCH(QStringList, timesAfter);
        QFETCH(QStringList, splitTimes);
        QFETCH(QStringList, speeds);
        QFETCH(QStringList, kmTimes);
        TTable t = Table(distances, times);
        // The lap count comes from the distances, so every row gives both lists the same length.
        const int n = int(distances.size());
        TLaps::ComputeLapTable(n, t.texts, fromStart);
        QCOMPARE(Column(t, TLaps::DistancePos, n), distancesAfter);
        QCOMPARE(Column(t, TLaps::TimePos, n), timesAfter);
        QCOMPARE(Column(t, TLaps::SplitTimePos, n), splitTimes);
        QCOMPARE(Column(t, TLaps::SplitSpeedPos, n), speeds);
        QCOMPARE(Column(t, TLaps::SplitKmTimePos, n), kmTimes);
    }

    // Errors raised while converting a lap's time or distance leave ComputeLapTable through the
    // same exceptions as the split helpers.
    void lapTableErrors()
    {
        TTable t = Table(L("1"), L("1440.00"));
        QCOMPARE(Raised([&] { TLaps::ComputeLapTable(1, t.texts, true); }),
                 "EActivityError Classhie 20. Hours > 23 for GetSubTime(1440.00)");
        t = Table(L("x"), L("5.00"));
        QCOMPARE(Raised([&] { TLaps::ComputeLapTable(1, t.texts, true); }), "EConvertError");
        t = Table(L("1"), L("5.61"));
        QCOMPARE(Raised([&] { TLaps::ComputeLapTable(1, t.texts, true); }),
                 "ETimeError Ogiltig tid för minuter (5.61)");
    }
};

QTEST_GUILESS_MAIN(TstLaps)
#include "tst_laps.moc"
