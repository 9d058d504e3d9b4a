/*
 * Qt Test suite for TGolf. One part checks the static arithmetic (PlayingHandicap,
 * DistributeStrokes, StablefordPoints) against data tables. Another stores, reloads, updates and
 * deletes rounds in a throwaway diary. The static calls take text or 18-element arrays and report
 * refusals as EGolfError; the tests prefill outputs so they can see that a refusal writes nothing.
 * Round tests create rounds through round(), and readers built with a different date still load
 * the round stored under the same session number. Search and GetPreviousHcp are checked against
 * several dated rounds.
 */
#include "ClasshieGolf.h"
#include "SearchParams.h"
#include "TestDiary.h"
#include "TestQueries.h"

#include <QTest>
#include <limits>

using Holes18 = std::array<int, 18>;
// Lets Holes18 travel through QTest data columns and QFETCH.
Q_DECLARE_METATYPE(Holes18)

namespace {
Holes18 fill(int value)
{
    Holes18 a;
    a.fill(value);
    return a;
}

// Front nine holes 1–9 get indices 1, 3, …, 17 (2i+1); back nine holes 10–18 get 2, 4, …, 18.
Holes18 indices18()
{
    // a usual card: odd indices on the front nine, even on the back
    return {1, 3, 5, 7, 9, 11, 13, 15, 17, 2, 4, 6, 8, 10, 12, 14, 16, 18};
}

// Returns an owned TGolf bound to the diary, with its session number and date set and the course
// given as "Ullna".
std::unique_ptr<TGolf> round(TDatabase* db, int nr, const QString& date)
{
    auto g = std::make_unique<TGolf>();
    g->SetDatabase(db);
    g->SetSessionNr(nr);
    g->SetMain(date, QStringLiteral("Ullna"), QString(), QString());
    return g;
}

// Eighteen holes of six text fields each; the third field runs 1–18 and the second 300–317. Hole 4
// leaves its last field empty, so the round trip also covers an empty hole value.
TGolfHoles card()
{
    TGolfHoles holes;
    for (int i = 0; i < 18; ++i)
        holes[size_t(i)] = {QStringLiteral("4"), QString::number(300 + i), QString::number(i + 1),
                            QStringLiteral("5"), QStringLiteral("1"), i == 3 ? QString() : QStringLiteral("2")};
    return holes;
}

} // namespace

class TstGolf : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // With slope 113 and rating equal to par, the handicap alone is rounded half to even: 0.5
    // gives 0 and 1.5 gives 2. A par of 36 gives the same 19 as 72. A handicap above 36 or any
    // empty input gives an empty result rather than an error.
    void playingHandicap_data()
    {
        QTest::addColumn<QString>("rating");
        QTest::addColumn<QString>("slope");
        QTest::addColumn<QString>("hcp");
        QTest::addColumn<QString>("par");
        QTest::addColumn<QString>("result");
        QTest::newRow("18 holes") << "70.1" << "130" << "18.4" << "72" << "19";
        QTest::newRow("nine-hole par counts double") << "70.1" << "130" << "18.4" << "36" << "19";
        QTest::newRow("handicap above 36 gives nothing") << "70.1" << "130" << "36.1" << "72" << "";
        QTest::newRow("a missing value gives nothing") << "" << "130" << "18.4" << "72" << "";
        QTest::newRow("half rounds to even, down") << "72" << "113" << "0.5" << "72" << "0";
        QTest::newRow("half rounds to even, up") << "72" << "113" << "1.5" << "72" << "2";
        QTest::newRow("plus handicap") << "68.0" << "113" << "2.0" << "72" << "-2";
    }
    void playingHandicap()
    {
        QFETCH(QString, rating);
        QFETCH(QString, slope);
        QFETCH(QString, hcp);
        QFETCH(QString, par);
        QFETCH(QString, result);
        QCOMPARE(TGolf::PlayingHandicap(rating, slope, hcp, par), result);
    }

    // A slope outside the accepted range raises EGolfError naming the slope.
    void slopeOutsideItsRangeIsRefused()
    {
        QCOMPARE(ErrorOf<EGolfError>([] { TGolf::PlayingHandicap("70.1", "50", "18.4", "72"); }),
                 QStringLiteral("Slope 50 är ej giltig"));
    }

    // With 20 strokes over 18 par-4 holes, each hole gets one (par 5) and the remaining 2 go to
    // indices 1 and 2 (holes 1 and 10), which become 6. Plus 2 instead takes one from indices 17
    // and 18 (holes 9 and 18).
    void distributeStrokes_data()
    {
        QTest::addColumn<Holes18>("indices");
        QTest::addColumn<Holes18>("pars");
        QTest::addColumn<int>("n");
        QTest::addColumn<Holes18>("allowed");
        QTest::addColumn<QString>("error");
        const Holes18 par4 = fill(4);
        Holes18 twenty = fill(5);
        twenty[0] = 6;  // index 1
        twenty[9] = 6;  // index 2
        QTest::newRow("18 holes, 20 strokes") << indices18() << par4 << 20 << twenty << QString();
        Holes18 plus = par4;
        plus[8] = 3;  // index 17
        plus[17] = 3; // index 18
        QTest::newRow("18 holes, plus 2") << indices18() << par4 << -2 << plus << QString();

        // Nine holes with odd indices 1–17: the strokes are halved, so 10 becomes 5 and goes to
        // indices 1, 3, 5, 7, 9 (holes 1–5).
        Holes18 nine = fill(0);
        Holes18 ninePars = fill(0);
        for (int i = 0; i < 9; ++i) {
            nine[size_t(i)] = 2 * i + 1;
            ninePars[size_t(i)] = 4;
        }
        Holes18 nineAllowed = ninePars;
        for (int i = 0; i < 5; ++i)
            nineAllowed[size_t(i)] = 5; // indices 1, 3, 5, 7, 9
        QTest::newRow("nine holes, 10 strokes become 5") << nine << ninePars << 10 << nineAllowed << QString();
        Holes18 ninePlus = ninePars;
        ninePlus[8] = 3; // index 17
        QTest::newRow("nine holes, plus 2 becomes plus 1") << nine << ninePars << -2 << ninePlus << QString();

        // The back nine of a usual card: the even indices. The front holes are on the card but
        // not played (par 0).
        Holes18 backPars = fill(0);
        // Par 0 on the front holes marks them unplayed, so 10 strokes become 5 and go to the
        // lowest back indices 2, 4, 6, 8, 10 (holes 10–14).
        for (int i = 9; i < 18; ++i)
            backPars[size_t(i)] = 4;
        Holes18 backAllowed = backPars;
        for (int i = 9; i < 14; ++i)
            backAllowed[size_t(i)] = 5; // indices 2, 4, 6, 8, 10
        QTest::newRow("back nine, 10 strokes become 5") << indices18() << backPars << 10 << backAllowed << QString();
        Holes18 backPlus = backPars;
        backPlus[17] = 3; // index 18
        QTest::newRow("back nine, plus 2 becomes plus 1") << indices18() << backPars << -2 << backPlus << QString();
        // The same back nine with the front indices left at 0 gives the same allowance.
        Holes18 backOnly = fill(0);
        for (int i = 9; i < 18; ++i)
            backOnly[size_t(i)] = 2 * (i - 9) + 2;
        QTest::newRow("back nine, front of the card empty") << backOnly << backPars << 10 << backAllowed << QString();
        // Odd indices on the back nine are also accepted; the five strokes go to its indices 1–9.
        Holes18 backOdd = fill(0);
        for (int i = 9; i < 18; ++i)
            backOdd[size_t(i)] = 2 * (i - 9) + 1;
        Holes18 backOddAllowed = backPars;
        for (int i = 9; i < 14; ++i)
            backOddAllowed[size_t(i)] = 5; // indices 1, 3, 5, 7, 9
        QTest::newRow("back nine with odd indices") << backOdd << backPars << 10 << backOddAllowed << QString();
        // Hole 13 gets 7 in place of 8, so odd and even indices are mixed.
        Holes18 backMixed = indices18();
        backMixed[12] = 7;
        QTest::newRow("mixed parity on the back nine") << backMixed << backPars << 4 << Holes18() << "Mixade jämna och ojämna HCP på 9 hål";

        Holes18 mixed = nine;
        mixed[0] = 2;
        QTest::newRow("mixed parity on nine holes") << mixed << ninePars << 4 << Holes18() << "Mixade jämna och ojämna HCP på 9 hål";
        // Setting only hole 18 to par 0 leaves 17 played holes, which is refused.
        Holes18 seventeen = par4;
        seventeen[17] = 0;
        QTest::newRow("17 holes played") << indices18() << seventeen << 4 << Holes18() << "Man kan inte spela 17 hål";
        Holes18 par6 = par4;
        par6[3] = 6;
        QTest::newRow("par 6") << indices18() << par6 << 4 << Holes18() << "Par är alltid mellan 3 and 5 (hål 4)";
        // Index 1 appears twice, so index 18 is missing.
        Holes18 twice = indices18();
        twice[17] = 1;
        QTest::newRow("missing index") << twice << par4 << 4 << Holes18() << "Hittade inte HCP 18";
        // Replacing index 1 by 19 leaves the nine holes without a start index.
        Holes18 noStart = nine;
        noStart[0] = 19;
        QTest::newRow("nine holes without a start index") << noStart << ninePars << 4 << Holes18() << "Hittar ingen start HCP (19)";
    }
    void distributeStrokes()
    {
        QFETCH(Holes18, indices);
        QFETCH(Holes18, pars);
        QFETCH(int, n);
        QFETCH(Holes18, allowed);
        QFETCH(QString, error);
        // The -7 prefill lets the check see that a refused call leaves every element untouched.
        Holes18 result = fill(-7);
        const QString raised = ErrorOf<EGolfError>([&] { TGolf::DistributeStrokes(indices, pars, result, n); });
        QCOMPARE(raised, error);
        QCOMPARE(result, error.isEmpty() ? allowed : fill(-7)); // a failure changes nothing
    }

    // Per-hole points from the allowed strokes and the strokes taken: 5 allowed and 4 taken give
    // 3, and 4 allowed and 7 taken give 0. A hole with 0 allowed and 0 taken is unplayed and
    // scores 0, but a played hole with 0 strokes is refused, with the message naming hole 1.
    void stableford_data()
    {
        QTest::addColumn<int>("allowed");
        QTest::addColumn<int>("strokes");
        QTest::addColumn<int>("points");
        QTest::addColumn<QString>("error");
        QTest::newRow("one under") << 5 << 4 << 3 << QString();
        QTest::newRow("far over") << 4 << 7 << 0 << QString();
        QTest::newRow("hole not played") << 0 << 0 << 0 << QString();
        QTest::newRow("played hole without strokes") << 4 << 0 << 0 << "Färre än 1 slag på hål 1";
    }
    void stableford()
    {
        QFETCH(int, allowed);
        QFETCH(int, strokes);
        QFETCH(int, points);
        QFETCH(QString, error);
        // Points start at -1 so an unwritten hole would show.
        Holes18 a = fill(0), s = fill(0), p = fill(-1);
        a[0] = allowed;
        s[0] = strokes;
        // The second hole, with 5 allowed and 5 taken, adds 2 points, so the total is the first
        // hole's points plus 2.
        a[1] = 5; // a second hole: 2 points
        s[1] = 5;
        QString total;
        QCOMPARE(ErrorOf<EGolfError>([&] { total = TGolf::StablefordPoints(a, s, p); }), error);
        if (error.isEmpty()) {
            QCOMPARE(p[0], points);
            QCOMPARE(total, QString::number(points + 2));
        }
    }

    // Values no card holds, as a damaged diary or a slip of the keyboard can hand the arithmetic;
    // they give a refusal or no result, never a wrapped-around number.
    void handicapsFarOutsideTheCard_data()
    {
        // Huge or smallest-integer handicaps and ratings must come back as an empty result, not a
        // refusal.
        QTest::addColumn<QString>("rating");
        QTest::addColumn<QString>("hcp");
        QTest::newRow("huge minus handicap") << "70.1" << "-100000000000000000000000";
        QTest::newRow("handicap of the smallest integer") << "70.1" << "-2147483648";
        QTest::newRow("huge course rating") << "100000000000000000000000" << "18.4";
        QTest::newRow("huge negative course rating") << "-100000000000000000000000" << "18.4";
    }
    void handicapsFarOutsideTheCard()
    {
        QFETCH(QString, rating);
        QFETCH(QString, hcp);
        QCOMPARE(TGolf::PlayingHandicap(rating, "130", hcp, "72"), QString());
    }

    // A distribution is refused at -100 and 100 and at both integer limits, and the message
    // carries the value. The -7 check confirms that nothing was written.
    void playingHandicapsFarOutsideTheCardAreRefused_data()
    {
        QTest::addColumn<int>("n");
        QTest::newRow("smallest integer") << std::numeric_limits<int>::min();
        QTest::newRow("largest integer") << std::numeric_limits<int>::max();
        QTest::newRow("one past the card's plus limit") << -100;
        QTest::newRow("one past the card's limit") << 100;
    }
    void playingHandicapsFarOutsideTheCardAreRefused()
    {
        QFETCH(int, n);
        Holes18 result = fill(-7);
        QCOMPARE(ErrorOf<EGolfError>([&] { TGolf::DistributeStrokes(indices18(), fill(4), result, n); }),
                 QStringLiteral("Erh. slag %1 är ej giltigt").arg(n));
        QCOMPARE(result, fill(-7));
        // The card's own limit still distributes.
        QCOMPARE(ErrorOf<EGolfError>([&] { TGolf::DistributeStrokes(indices18(), fill(4), result, 99); }), QString());
        // 99 = 5 × 18 + 9, so indices 1–9 get six strokes each and hole 1 (par 4) is allowed 10.
        QCOMPARE(result[0], 4 + 6); // index 1: 99 strokes over 18 holes give it six
    }

    // Each of two holes is allowed the largest int and took 1 stroke. Each hole's points stay at
    // the largest int, and the total reads as twice that in 64-bit arithmetic, so the sum does not
    // wrap.
    void stablefordOfAllowedStrokesNoCardHolds()
    {
        Holes18 allowed = fill(0), strokes = fill(0), points = fill(-1);
        allowed[0] = std::numeric_limits<int>::max();
        strokes[0] = 1;
        allowed[1] = std::numeric_limits<int>::max();
        strokes[1] = 1;
        const QString total = TGolf::StablefordPoints(allowed, strokes, points);
        QCOMPARE(points[0], std::numeric_limits<int>::max());
        QCOMPARE(total, QString::number(2 * qint64(std::numeric_limits<int>::max())));
    }

    void roundTripWithTheScoreCard()
    {
        TestDiary diary;
        auto g = round(diary.Db(), 1, QStringLiteral("2024-06-01"));
        // Numbers come back normalized to one decimal: rating "71." reads as "71.0", handicap
        // "17.84" as "17.8" and ".5" as "0.5".
        g->SetRound("72", "90", true, card(), "30", "", "33", "128", "71.", "17.84", ".5");
        g->SetKindComment(QStringLiteral("Blåsigt"));
        g->Insert();
        // Insert writes one GolfHole row per hole.
        QCOMPARE(RowCount(diary.Db(), QStringLiteral("GolfHole")), 18);

        auto back = round(diary.Db(), 1, QStringLiteral("2000-01-01"));
        back->Load();
        QCOMPARE(back->GetPar(), QStringLiteral("72"));
        QCOMPARE(back->GetStrokes(), QStringLiteral("90"));
        QCOMPARE(back->GetCourseRating(), QStringLiteral("71.0"));
        QCOMPARE(back->GetNewHcp(), QStringLiteral("17.8"));
        QCOMPARE(back->GetPrevHcp(), QStringLiteral("0.5"));
        QCOMPARE(back->GetBunker(), QString());
        QCOMPARE(back->GetScore(), QStringLiteral("30"));
        QCOMPARE(back->GetSlope(), QStringLiteral("128"));
        QVERIFY(back->GetUseGrid());
        QCOMPARE(back->GetHoles(), card());
        QCOMPARE(back->GetKindComment(), QStringLiteral("Blåsigt"));

        // The update changes hole 18's strokes, clears the score and turns the grid off; a fresh
        // reader must see all three.
        TGolfHoles changed = card();
        changed[17][TGolf::hfStrokes] = QStringLiteral("8");
        back->SetRound("72", "93", false, changed, "", "2", "", "", "", "18.0", "17.8");
        back->Update();
        auto again = round(diary.Db(), 1, QStringLiteral("2000-01-01"));
        again->Load();
        QCOMPARE(again->GetHoles()[17][TGolf::hfStrokes], QStringLiteral("8"));
        QCOMPARE(again->GetScore(), QString());
        QVERIFY(!again->GetUseGrid());

        // Delete removes the round's Golf row and all of its GolfHole rows.
        again->Delete();
        QCOMPARE(RowCount(diary.Db(), QStringLiteral("GolfHole")), 0);
        QCOMPARE(RowCount(diary.Db(), QStringLiteral("Golf")), 0);
    }

    void aPlusHandicapIsStoredAndOffered()
    {
        TestDiary diary;
        auto g = round(diary.Db(), 1, QStringLiteral("2024-06-01"));
        // Any exception is turned into a test failure that shows its message.
        try {
            g->SetRound("72", "70", false, TGolfHoles(), "", "", "", "130", "72.5", "-1.5", "-2.0");
            g->Insert();
        } catch (const Exception& e) {
            QFAIL(qPrintable(e.Message()));
        }
        auto back = round(diary.Db(), 1, QStringLiteral("2000-01-01"));
        back->Load();
        QCOMPARE(back->GetPrevHcp(), QStringLiteral("-2.0"));
        // Asked about a later date with session -1, GetPreviousHcp returns this round's new
        // handicap "-1.5".
        QCOMPARE(back->GetPreviousHcp(QStringLiteral("2024-07-01"), -1), QStringLiteral("-1.5"));
    }

    void aRefusedRoundChangesNothing_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("previous handicap below -15") << 0 << "-15.1" << "-15.1";
        QTest::newRow("handicap above 54") << 1 << "54.1" << "54.1";
        QTest::newRow("slope out of range") << 2 << "160" << "Slope 160 är ej giltig";
        QTest::newRow("hole length above 999") << 3 << "1000" << "1000";
        QTest::newRow("rating not a number") << 4 << "sju" << "sju";
    }
    // field chooses which one input to spoil: 0 previous handicap, 1 new handicap, 2 slope, 3 hole
    // 18's length, any other rating. The refused SetRound must leave the par, previous handicap,
    // grid flag and holes set by the first call.
    void aRefusedRoundChangesNothing()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        TGolf g;
        g.SetRound("72", "90", false, card(), "", "", "", "120", "70.0", "20.0", "20.0");
        QString prev = "20.0", next = "20.0", slope = "120", rating = "70.0";
        TGolfHoles holes = card();
        switch (field) {
        case 0: prev = text; break;
        case 1: next = text; break;
        case 2: slope = text; break;
        case 3: holes[17][TGolf::hfLength] = text; break;
        default: rating = text; break;
        }
        QString raised;
        try {
            g.SetRound("36", "45", true, holes, "12", "1", "18", slope, rating, next, prev);
        } catch (const Exception& e) {
            raised = e.Message();
        }
        QCOMPARE(raised, message);
        QCOMPARE(g.GetPar(), QStringLiteral("72"));
        QCOMPARE(g.GetPrevHcp(), QStringLiteral("20.0"));
        QVERIFY(!g.GetUseGrid());
        QCOMPARE(g.GetHoles(), card());
    }

    void previousHandicapComesFromTheLatestEarlierRound()
    {
        TestDiary diary;
        // New handicaps by date; the round of 2024-07-01 has none.
        const char* rounds[][2] = {{"2024-05-01", "20.1"}, {"2024-06-01", "19.5"}, {"2024-07-01", ""}, {"2024-08-01", "18.0"}};
        int nr = 0;
        for (auto& r : rounds) {
            auto g = round(diary.Db(), ++nr, QString::fromLatin1(r[0]));
            g->SetRound("72", "", false, TGolfHoles(), "", "", "", "", "", QString::fromLatin1(r[1]), "");
            g->Insert();
        }
        TGolf probe;
        probe.SetDatabase(diary.Db());
        // On 2024-07-15 the round of 07-01 has no handicap, so the answer comes from 06-01. Asking
        // for 06-01 itself with session 2 skips that round and gives 05-01.
        QCOMPARE(probe.GetPreviousHcp(QStringLiteral("2024-07-15"), 99), QStringLiteral("19.5"));
        QCOMPARE(probe.GetPreviousHcp(QStringLiteral("2024-06-01"), 2), QStringLiteral("20.1")); // not the round itself
        QCOMPARE(probe.GetPreviousHcp(QStringLiteral("2024-04-01"), 99), QString());
        QCOMPARE(probe.GetPreviousHcp(QString(), 99), QString());

        TSearchParams criteria;
        criteria.HcpTo = QStringLiteral("19.9");
        QList<int> found;
        // The rounds were inserted with empty previous handicaps, so a HcpTo filter finds none of
        // them.
        probe.Search(criteria, found);
        QCOMPARE(found, QList<int>()); // the search looks at the handicap before the round
        // Previous handicaps become 18–21 and strokes 81–84. With StrokesFrom 82 and HcpTo 19.9,
        // only round 2 (19, 82) passes: round 1 has too few strokes and rounds 3 and 4 too high a
        // handicap.
        for (int i = 1; i <= 4; ++i) {
            auto g = round(diary.Db(), i, QStringLiteral("2000-01-01"));
            g->Load();
            g->SetRound("72", QString::number(80 + i), false, TGolfHoles(), "", "", "", "", "", "", QString::number(17 + i));
            g->Update();
        }
        criteria.StrokesFrom = QStringLiteral("82");
        probe.Search(criteria, found);
        QCOMPARE(found, QList<int>({2}));
    }
};

QTEST_GUILESS_MAIN(TstGolf)
#include "tst_golf.moc"
