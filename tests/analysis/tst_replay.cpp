/*
 * Tests TReplay, which races the sessions run on one course against each other on a shared clock.
 * Items are built from a session's total time, distance, course and lap times, and missing lap
 * times are filled in by interpolation. Positions, standings, speed lists and lap events are then
 * asked for at a clock text in minutes.seconds. Each test sets the course up before creating
 * items. Failures surface as EReplay messages, which ErrorOf compares. The last test follows the
 * whole path: a diary is read through TAppReplaySource and Load, then a course is selected and the
 * clock ticks forward and back.
 */
#include "AppReplaySource.h"
#include "Replay.h"
#include "TestAppDiary.h"
#include "TestQueries.h"

#include <QTest>

namespace
{
// A session on a course with a lap time (blank for a missing one) for each of its markers.
int AddRun(TestAppDiary& diary, const QString& date, const QString& duration, const QString& distance, int course,
           const QStringList& lapTimes)
{
    // The course number is passed as text, and the session number from AddSession is returned so a
    // caller can alter that session's rows afterwards.
    return diary.AddSession(QStringLiteral("Löpning"), date, duration, distance, QString::number(course), lapTimes);
}

// Activity name used both for the diary's courses and for the search that lists the sessions to
// replay.
const QString Run = QStringLiteral("Löpning");

// A 10 km course with markers at 2.5, 5 and 7.5 km.
void TenKm(TReplay& replay)
{
    replay.Reset();
    // The total is set before the markers because markers are checked against it; courseChecks
    // shows a marker past the total failing with Replay 06.
    replay.SetTotalDistance(QStringLiteral("10"));
    replay.SetLapDistances({"2.5", "5", "7.5"});
}

std::unique_ptr<TReplayItem> Runner(const TReplay& replay, const QString& total, const QStringList& laps,
                                    const QString& date = QStringLiteral("2006-05-01"))
{
    // Always item number 1 on course "1" of 10 km. A null pointer comes back when the essentials
    // are missing, as noRunnerWithoutTheEssentials shows.
    return replay.CreateItem(1, date, total, QStringLiteral("10"), QStringLiteral("1"), laps);
}

QString Texts(const QList<TReplayItem*>& items, bool speeds = false)
{
    // Joins each item's standing text, or its speed text when asked, with '|' so a whole ordering
    // can be compared as one string.
    QStringList lines;
    for (const TReplayItem* item : items)
        lines << (speeds ? item->SpeedText : item->StandingText);
    return lines.join(QLatin1Char('|'));
}
} // namespace

class TstReplay : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lapTimesOfARunner_data()
    {
        // Interpolated times come back with three decimals, while given ones keep their text. For
        // example, "middle missing" has 5 km between 12.00 and 36.00, which is 12.5 km/h, so the 5
        // km marker gets 24.000. In "last missing", 5 km run from 24.00 to the 50.00 finish take
        // 26 minutes, so 7.5 km is reached 13 minutes later, at 37.000. In the rounding row, 41.07
        // is 2467 s, and a quarter of it is 616.75 s, rounded to 617 s, or 10.17.
        QTest::addColumn<QString>("total");
        QTest::addColumn<QStringList>("laps");
        QTest::addColumn<QStringList>("expected");
        // 'x' marks a marker whose time was interpolated, '-' one whose time was given.
        QTest::addColumn<QString>("computed"); // one mark per marker
        QTest::newRow("all given") << "50.00" << QStringList{"12.00", "24.30", "36.00"}
                                   << QStringList{"12.00", "24.30", "36.00"} << "---";
        QTest::newRow("middle missing: 12.5 km/h between its neighbours")
            << "50.00" << QStringList{"12.00", "", "36.00"} << QStringList{"12.00", "24.000", "36.00"} << "-x-";
        QTest::newRow("none given: constant speed over the whole course")
            << "40.00" << QStringList{} << QStringList{"10.000", "20.000", "30.000"} << "xxx";
        QTest::newRow("last missing: from the marker before to the finish")
            << "50.00" << QStringList{"12.00", "24.00"} << QStringList{"12.00", "24.00", "37.000"} << "--x";
        QTest::newRow("seconds rounded to the nearest")
            << "41.07" << QStringList{} << QStringList{"10.170", "20.340", "30.500"} << "xxx";
    }
    void lapTimesOfARunner()
    {
        QFETCH(QString, total);
        QFETCH(QStringList, laps);
        QFETCH(QStringList, expected);
        QFETCH(QString, computed);
        TReplay replay;
        TenKm(replay);
        const auto item = Runner(replay, total, laps);
        QVERIFY(item);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(item->LapTimes[i], expected[i]);
            QCOMPARE(item->Interpolated[i], computed[i] == QLatin1Char('x'));
        }
        // A lap set that CreateItem accepted and completed must also pass CheckLapTimes without
        // throwing.
        replay.CheckLapTimes(*item);
    }

    void noRunnerWithoutTheEssentials_data()
    {
        QTest::addColumn<QString>("duration");
        QTest::addColumn<QString>("distance");
        QTest::addColumn<QString>("course");
        QTest::newRow("no duration") << "" << "10" << "1";
        QTest::newRow("no distance") << "50.00" << "" << "1";
        QTest::newRow("no course") << "50.00" << "10" << "";
        QTest::newRow("zero duration") << "0.00" << "10" << "1";
        QTest::newRow("duration no number") << "fem" << "10" << "1";
        // 50.75 has a seconds part of 75, so it is not read as a time.
        QTest::newRow("duration no time") << "50.75" << "10" << "1";
    }
    void noRunnerWithoutTheEssentials()
    {
        QFETCH(QString, duration);
        QFETCH(QString, distance);
        QFETCH(QString, course);
        TReplay replay;
        TenKm(replay);
        // CreateItem signals these cases by returning no item, not by throwing.
        QVERIFY(!replay.CreateItem(1, "2006-05-01", duration, distance, course, {}));
    }

    void positionsAtMoments_data()
    {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QStringList>("laps");
        QTest::addColumn<QString>("clock");
        QTest::addColumn<double>("distance");
        QTest::addColumn<double>("speed");
        QTest::addColumn<double>("kmTime");
        // The missing middle time makes the first 7.5 km a steady 12.5 km/h. A km time of 4.48 is
        // 60 / 12.5 = 4.8 minutes, written as minutes.seconds.
        const QStringList regular{"12.00", "", "36.00"};
        QTest::newRow("start") << "50.00" << regular << "0.00" << 0.0 << 12.5 << 4.48;
        QTest::newRow("first segment") << "50.00" << regular << "6.00" << 1.25 << 12.5 << 4.48;
        QTest::newRow("at a marker") << "50.00" << regular << "12.00" << 2.5 << 12.5 << 4.48;
        // 30 minutes at 12.5 km/h gives 6.25 km, past the interpolated 5 km marker.
        QTest::newRow("after the interpolated marker") << "50.00" << regular << "30.00" << 6.25 << 12.5 << 4.48;
        // 2.5 km in 14 minutes: 10.71 km/h, as the speed is rounded.
        QTest::newRow("past the last marker") << "50.00" << regular << "45.00" << 7.5 + 10.71 / 3600 * 540 << 10.71
                                              << 5.36;
        // At and after the finish the distance stays at the total, and speed and km time read
        // zero.
        QTest::newRow("finished at the total time") << "50.00" << regular << "50.00" << 10.0 << 0.0 << 0.0;
        QTest::newRow("beyond the total time") << "50.00" << regular << "75.05" << 10.0 << 0.0 << 0.0;
    }
    void positionsAtMoments()
    {
        QFETCH(QString, total);
        QFETCH(QStringList, laps);
        QFETCH(QString, clock);
        QFETCH(double, distance);
        QFETCH(double, speed);
        QFETCH(double, kmTime);
        TReplay replay;
        TenKm(replay);
        const auto item = Runner(replay, total, laps);
        const TReplayPoint p = replay.PositionAt(clock, *item);
        // Distances come from floating arithmetic, so they are compared within a tolerance, and
        // the actual value is printed when the check fails.
        QVERIFY2(qAbs(p.Distance - distance) < 1e-9, qPrintable(QString::number(p.Distance, 'f', 6)));
        QCOMPARE(p.Speed, speed);
        QCOMPARE(p.KmTime, kmTime);
    }

    // Bad lap sets make that runner's computations fail with the course's message, never divide by
    // zero.
    void badLapSets_data()
    {
        // Each row's item is still created; the fault only shows when the item is computed. Equal
        // or falling times give zero or negative speed and Replay 02. A lap time past the total
        // gives Replay 12. In the crawl row, 0.002 km between 0.01 and 49.59 is about 0.0024 km/h,
        // which rounds to 0.
        QTest::addColumn<QString>("total");
        QTest::addColumn<QStringList>("laps");
        QTest::addColumn<QString>("error");
        QTest::newRow("not increasing") << "50.00" << QStringList{"12.00", "11.00", "36.00"} << "Replay 02";
        QTest::newRow("equal laps") << "50.00" << QStringList{"12.00", "12.00", "36.00"} << "Replay 02";
        QTest::newRow("past the total") << "50.00" << QStringList{"12.00", "24.00", "55.00"} << "Replay 12";
        QTest::newRow("interpolated between equal times: zero speed")
            << "50.00" << QStringList{"12.00", "", "12.00"} << "Replay 02";
        QTest::newRow("interpolated after a lap at the total time")
            << "50.00" << QStringList{"12.00", "50.00", ""} << "Replay 02";
        QTest::newRow("interpolated after a lap past the total")
            << "50.00" << QStringList{"12.00", "60.00", ""} << "Replay 12";
        QTest::newRow("a crawl that rounds to 0 km/h")
            << "50.00" << QStringList{"0.01", "", "49.59"} << "Replay 02";
        QTest::newRow("zero lap time") << "50.00" << QStringList{"0.00", "24.00", "36.00"} << "Tid är = 0. Replay 16";
        QTest::newRow("lap no number") << "50.00" << QStringList{"12.00", "x", "36.00"}
                                       << "x är inte en giltig tid. Replay 09";
    }
    void badLapSets()
    {
        QFETCH(QString, total);
        QFETCH(QStringList, laps);
        QFETCH(QString, error);
        TReplay replay;
        replay.Reset();
        replay.SetTotalDistance(QStringLiteral("10"));
        // The crawl: markers so close the speed between them rounds to nothing.
        if (QString::fromLatin1(QTest::currentDataTag()).contains(QLatin1String("crawl")))
            replay.SetLapDistances({"0.001", "0.002", "0.003"});
        else
            replay.SetLapDistances({"2.5", "5", "7.5"});
        const auto item = Runner(replay, total, laps);
        QVERIFY(item);
        // PositionAt and Standings must both raise the same course message for the faulty item.
        QCOMPARE(ErrorOf<EReplay>([&] { replay.PositionAt("10.00", *item); }), error);
        QList<TReplayItem*> items{item.get()};
        QList<TReplayItem*> result;
        QCOMPARE(ErrorOf<EReplay>([&] { replay.Standings("10.00", &items, &result); }), error);
    }

    void courseChecks_data()
    {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QStringList>("laps");
        QTest::addColumn<QString>("error");
        // A marker at exactly the total distance is accepted; only one past it fails.
        QTest::newRow("fine") << "10" << QStringList{"2.5", "10"} << "";
        // Twenty-one markers are refused outright, before any marker is checked.
        QTest::newRow("21 markers") << "100" << QStringList(21, "1") << "Replay 01";
        QTest::newRow("not increasing") << "10" << QStringList{"2.5", "2.5"} << "Replay 03";
        QTest::newRow("past the course") << "10" << QStringList{"2.5", "10.5"} << "Replay 06";
        QTest::newRow("blank marker") << "10" << QStringList{"2.5", " "} << "Distans är tom. Replay 04";
        QTest::newRow("marker no number") << "10" << QStringList{"tre"} << "tre är inte en giltig distans. Replay 05";
        QTest::newRow("negative marker") << "10" << QStringList{"-1"} << "Distans -1 är < 0. Replay 10";
        QTest::newRow("zero marker") << "10" << QStringList{"0"} << "Distans är = 0. Replay 15";
        QTest::newRow("zero course") << "0" << QStringList{} << "Distans är = 0. Replay 15";
    }
    void courseChecks()
    {
        QFETCH(QString, total);
        QFETCH(QStringList, laps);
        QFETCH(QString, error);
        TReplay replay;
        QCOMPARE(ErrorOf<EReplay>([&] {
                     replay.Reset();
                     replay.SetTotalDistance(total);
                     replay.SetLapDistances(laps);
                 }),
                 error);
        if (error.isEmpty()) {
            // After a valid course, shrinking the total to 9 below the last marker is refused with
            // Replay 07, and the stored total keeps its old text.
            QCOMPARE(ErrorOf<EReplay>([&] { replay.SetTotalDistance("9"); }), QStringLiteral("Replay 07"));
            QCOMPARE(replay.TotalDistance(), total);
        }
    }

    void timeChecks()
    {
        // CheckTime is static and needs no course.
        QCOMPARE(ErrorOf<EReplay>([] { TReplay::CheckTime(""); }), QStringLiteral("Tid är tom. Replay 08"));
        QCOMPARE(ErrorOf<EReplay>([] { TReplay::CheckTime("a"); }), QStringLiteral("a är inte en giltig tid. Replay 09"));
        QCOMPARE(ErrorOf<EReplay>([] { TReplay::CheckTime("-1"); }), QStringLiteral("Tid -1 är < 0. Replay 11"));
        TReplay replay;
        TenKm(replay);
        const auto item = Runner(replay, "50.00", {"12.00", "24.00", "36.00"});
        // InterpolateLapTime only works on a marker without a time; marker 0 here has 12.00.
        QCOMPARE(ErrorOf<EReplay>([&] { replay.InterpolateLapTime(0, *item); }),
                 QStringLiteral("Tid 12.00 är inte tom. Replay 13"));
        // A tick of zero seconds is refused rather than giving an empty window.
        QCOMPARE(ErrorOf<EReplay>([&] { replay.LapEventWithin("1.00", *item, 0); }),
                 QStringLiteral("Tick = 0. Replay 18"));
        // Standings and SpeedList refuse null lists, each with its own code.
        QCOMPARE(ErrorOf<EReplay>([&] { replay.Standings("1.00", nullptr, nullptr); }), QStringLiteral("Replay 17"));
        QCOMPARE(ErrorOf<EReplay>([&] { replay.SpeedList("1.00", nullptr, nullptr); }), QStringLiteral("Replay 19"));
    }

    void standingsAndFinishOrder()
    {
        TReplay replay;
        replay.Reset();
        // A 2 km course with no markers, so each runner keeps one speed throughout.
        replay.SetTotalDistance(QStringLiteral("2"));
        const auto slow = replay.CreateItem(1, "2006-05-02", "10.01", "2", "1", {});
        // 9.59 is 599 s, about 12.02 km/h; 10.01 is 601 s, about 11.98 km/h.
        const auto fast = replay.CreateItem(2, "2006-05-01", "9.59", "2", "1", {});
        QList<TReplayItem*> items{slow.get(), fast.get()};
        QList<TReplayItem*> result;
        replay.Standings("0.00", &items, &result);
        // At the start both stand at 0.000 with a gap of 0.
        QCOMPARE(Texts(result).count("0.000, 0"), 2);
        replay.Standings("5.00", &items, &result);
        // 12.02 and 11.98 km/h for 300 seconds: 3 metres apart.
        QCOMPARE(Texts(result), QStringLiteral("2006-05-01: 1.002, 0|2006-05-02: 0.998, 3"));
        replay.SpeedList("5.00", &items, &result);
        // The second figure is the km time in minutes.seconds. 60 / 12.02 is 299.5 s per km, shown
        // as 5.00; 60 / 11.98 is 300.5 s, shown as 5.01.
        QCOMPARE(Texts(result, true), QStringLiteral("2006-05-01: 12.02, 5.00|2006-05-02: 11.98, 5.01"));
        // The faster one is home, the other still runs.
        replay.Standings("10.00", &items, &result);
        // A finished runner's standing shows its finishing time in parentheses instead of a
        // distance.
        QCOMPARE(Texts(result), QStringLiteral("2006-05-01: (9.59)|2006-05-02: 1.997, 3"));
        // The runner still going is measured against the finished leader at the full 2 km.
        QCOMPARE(result[1]->Gap, 2.0 - result[1]->Distance);
        replay.Standings("10.01", &items, &result);
        QCOMPARE(Texts(result), QStringLiteral("2006-05-01: (9.59)|2006-05-02: (10.01)"));
        replay.SpeedList("10.01", &items, &result);
        // Once both have finished, every speed and km time reads zero.
        QCOMPARE(Texts(result, true).count(": 0.00, 0.00"), 2);
    }

    void lapEvents_data()
    {
        QTest::addColumn<QString>("clock");
        QTest::addColumn<int>("tick");
        QTest::addColumn<bool>("event");
        // An event is reported when the clock lies from a marker's time up to, but not including,
        // that time plus the tick. At 12.10, 10 s after with a tick of 11, it is inside the
        // window; at 12.11 it is not. The interpolated marker at 24.00 counts at 24.05 with a tick
        // of 6, and the finish counts like a marker.
        QTest::newRow("at the marker") << "12.00" << 11 << true;
        QTest::newRow("ten seconds after, step 11") << "12.10" << 11 << true;
        QTest::newRow("eleven seconds after, step 11") << "12.11" << 11 << false;
        QTest::newRow("just before") << "11.59" << 11 << false;
        QTest::newRow("at the interpolated marker") << "24.05" << 6 << true;
        QTest::newRow("at the finish") << "50.00" << 1 << true;
        QTest::newRow("long after the finish") << "51.00" << 11 << false;
    }
    void lapEvents()
    {
        QFETCH(QString, clock);
        QFETCH(int, tick);
        QFETCH(bool, event);
        TReplay replay;
        TenKm(replay);
        const auto item = Runner(replay, "50.00", {"12.00", "", "36.00"});
        QCOMPARE(replay.LapEventWithin(clock, *item, tick), event);
    }

    // The listed sessions of a diary: a course whose laps cannot be replayed reports its own error
    // and the others play.
    void loadsFromTheDiary()
    {
        TestAppDiary diary;
        TVitrakApp* app = diary.app;
        // The good course has three markers and the bad one has one. The course "Tom" gets no
        // session.
        const int good = diary.AddCourse(Run, "Ursvik", 10, 2, {"2.5", "5", "7.5"});
        const int bad = diary.AddCourse(Run, "Hellasgården", 5, 2, {"2.5"});
        diary.AddCourse(Run, "Tom", 3);
        AddRun(diary, "2006-05-01", "50.00", "10", good, {"12.00", "", "36.00"});
        AddRun(diary, "2006-05-02", "45.00", "10", good, {"", "", ""});
        const int broken = AddRun(diary, "2006-05-03", "30.00", "5", bad, {"12.00"});
        AddRun(diary, "2006-05-04", "20.00", "5", bad, {"10.00"});
        // A session with no course, which must not form a course of its own.
        diary.AddSession(Run, "2006-05-05", "20.00", "5");
        // A lap past the session's time, as an older program stored it.
        diary.Exec(QStringLiteral("update TrainingSessionLaps set LapTime = 31 where SessionNr = %1").arg(broken));
        // Opened again, as the next run of the program finds them: no course is held in memory.
        app->CloseDiary();
        app->OpenDiary();

        QList<int> found;
        app->SearchActivities({Run}, TSearchParams{}, found);
        // All five sessions are found, including the one without a course.
        QCOMPARE(found.size(), 5);
        TReplay replay;
        int steps = 0;
        TAppReplaySource source(*app);
        replay.Load(source, found, [&] { ++steps; });
        // The progress callback runs nine times for the five sessions.
        QCOMPARE(steps, 5 + 4);
        // Only the two courses with sessions on them are built.
        QCOMPARE(replay.Courses().size(), size_t(2));
        const TReplayCourse& first = replay.Courses()[0];
        const TReplayCourse& second = replay.Courses()[1];
        QCOMPARE(first.Nr, good);
        QCOMPARE(first.Items.size(), 2);
        QCOMPARE(first.Items[0]->LapTimes[1], QStringLiteral("24.000"));
        // LongestSeconds is the longest session's time on the course, here 50 minutes.
        QCOMPARE(first.LongestSeconds, 50 * 60);
        // A single broken session gives its whole course the error, so the course cannot be
        // selected, and Compute rethrows that error.
        QCOMPARE(second.Error, QStringLiteral("Replay 12"));
        QVERIFY(!replay.SelectCourse(1));
        QCOMPARE(ErrorOf<EReplay>([&] { replay.Compute(false); }), QStringLiteral("Replay 12"));

        QVERIFY(replay.SelectCourse(0));
        replay.SetSpeedPosition(10); // 437 seconds a tick
        replay.SetState(rsForward);
        replay.Tick();
        QCOMPARE(replay.Clock(), 437);
        // ClockText renders seconds as minutes.seconds: 437 s is 7 minutes 17 seconds.
        QCOMPARE(TReplay::ClockText(replay.Clock()), QStringLiteral("07.17"));
        QCOMPARE(replay.Bars().size(), size_t(2));
        QCOMPARE(replay.Bars()[0].Role, brBlue);
        // 45 minutes over 10 km is 13.333 km/h, and 437 s at that speed covers 1.6185 km, shown as
        // 1.618.
        QCOMPARE(replay.Bars()[1].Label, QStringLiteral("2006-05-02: 1.618 (km)"));
        replay.SetClock(45 * 60);
        replay.Compute(false);
        // At 45.00 the second runner has finished, so its bar changes role and shows its time, and
        // it heads the standings.
        QCOMPARE(replay.Bars()[1].Role, brGreen);
        QCOMPARE(replay.Bars()[1].Label, QStringLiteral("2006-05-02: 45.00 (min)"));
        QCOMPARE(replay.StandingOrder()[0]->Date, QStringLiteral("2006-05-02"));
        replay.Tick();
        // Another 437 s would pass the longest time, so the clock stops at 50 minutes and the
        // state becomes rsEnd.
        QCOMPARE(replay.Clock(), 50 * 60);
        QCOMPARE(replay.State(), rsEnd);
        QCOMPARE(Texts(replay.StandingOrder()), QStringLiteral("2006-05-02: (45.00)|2006-05-01: (50.00)"));

        // Back to the start with pauses at markers and finishes.
        replay.SetPauseAtLaps(true);
        replay.SetState(rsBackward);
        replay.SetSpeedPosition(5);
        int ticks = 0;
        // The tick limit keeps a replay that never pauses from looping forever.
        while (replay.State() == rsBackward && ++ticks < 1000)
            replay.Tick();
        QCOMPARE(replay.State(), rsPaused);
        // Eleven seconds a tick back from 50.00: 45.03 is the first within ten seconds of a finish.
        QCOMPARE(replay.Clock(), 45 * 60 + 3);
        QCOMPARE(replay.Bars()[1].Role, brYellow);
        QCOMPARE(replay.Bars()[0].Role, brSkyBlue); // three markers passed
        replay.SetState(rsStopped);
        // Stopping sets the clock back to 0.
        QCOMPARE(replay.Clock(), 0);
        // Stopped: the final result in the lists, the bars at the start.
        QCOMPARE(replay.StandingOrder()[0]->StandingText, QStringLiteral("2006-05-02: (45.00)"));
        QCOMPARE(replay.Bars()[0].Distance, 0.0);
    }
};

QTEST_GUILESS_MAIN(TstReplay)
#include "tst_replay.moc"
