/*
 * Tests the activity classes against a fresh diary built by TestDiary for each test. Most tests
 * fill a session with shared sample values, save it, then load it into a second object with the
 * same number and compare the getters, or read raw columns with the query helpers. Snapshot
 * records the main columns of four tables, so the failure tests can show that a refused insert,
 * update or delete leaves the diary as it was. Two probe classes reach protected behaviour: one
 * calls the row reader, the other changes the place in a BeforeSave hook. Each data-driven slot
 * reads its rows from the matching _data method by column name.
 */
#include "ActivityName.h"
#include "Classhie.h"
#include "DbMisc.h"
#include "LumoUtilsErrors.h"
#include "SearchParams.h"
#include "TestDiary.h"

#include <QTest>

namespace
{

// Only the first row is read, and the count must be aliased N in the SQL, as in "select count(*)
// as N from ...".
int CountRows(TDatabase* db, const QString& sql)
{
    TQuery q(db);
    q.SQL() << sql;
    q.Open();
    return int(q.FieldAsInteger(QStringLiteral("N")));
}

// Returns one column of the first row, with SQL null turned into the text <null>, so a test can
// tell a null column from an empty or one-blank string.
QString Field(TDatabase* db, const QString& sql, const QString& field)
{
    TQuery q(db);
    q.SQL() << sql;
    q.Open();
    return q.FieldIsNull(field) ? QStringLiteral("<null>") : q.FieldAsString(field);
}

// Creates a session object of kind T, bound to the diary and to session number nr. A second object
// with the same number is how the tests load back what the first one saved.
template <class T>
std::unique_ptr<T> Make(TDatabase* db, int nr)
{
    auto s = std::make_unique<T>();
    s->SetDatabase(db);
    s->SetSessionNr(nr);
    return s;
}

// 72.35 and -3.25 sit exactly on a rounding step, so the one-decimal storage shows on reload as
// 72.4 and -3.3. The two-line comment checks that CR LF survives the round trip.
void FillCommon(TActivity& s, const QString& date = QStringLiteral("2021-05-04"))
{
    s.SetMain(date, QStringLiteral("Ursvik"), QStringLiteral("rad ett\r\nrad två"), QStringLiteral("72.35"));
    s.SetPulse(QStringLiteral("48"), QStringLiteral("141"), QStringLiteral("178"));
    s.SetCalories(QStringLiteral("640"));
    s.SetWeather(3, 7, QStringLiteral("4.5"));
    s.SetTemperature(QStringLiteral("-3.25"));
    s.SetRest(2, QStringLiteral("7.5"));
    s.SetKindComment(QStringLiteral("eget"));
}

// Every main column as stored, to compare a diary before and after a failed operation.
QString Snapshot(TDatabase* db)
{
    // Each row becomes its values joined by '|' and ended by a newline. HasField skips the columns
    // a table lacks, so one column list serves all four tables.
    QString all;
    for (const QString& table : {QStringLiteral("TrainingSession"), QStringLiteral("Tennis"),
                                 QStringLiteral("Floorball"), QStringLiteral("Trekking")}) {
        TQuery q(db);
        q.SQL() << QStringLiteral("select * from ") + table;
        for (q.Open(); !q.Eof(); q.Next()) {
            for (const QString& f : {QStringLiteral("SessionNr"), QStringLiteral("SessionDate"),
                                     QStringLiteral("SessionPlace"), QStringLiteral("Nr"), QStringLiteral("Comment"),
                                     QStringLiteral("Duration"), QStringLiteral("Distance")})
                if (q.HasField(f))
                    all += q.FieldAsString(f) + QLatin1Char('|');
            all += QLatin1Char('\n');
        }
    }
    return all;
}

// Reaches the protected row reader.
class FoundRowProbe final : public TActivityKind<FoundRowProbe, TSimpleGame>
{
public:
    // The kind is built with the code FLO and the table Floorball.
    FoundRowProbe() : TActivityKind(QStringLiteral("FLO"), QStringLiteral("Floorball")) {}
    // Passes a null object as the second argument, which setterMessages expects to raise Classhie
    // 02.
    void Read(TQuery& q) { ReadFoundRow(q, nullptr); }
};

// Takes data from elsewhere before saving, as a session bound to a course does.
class BeforeSaveProbe final : public TActivityKind<BeforeSaveProbe, TSimpleTimeActivity>
{
public:
    BeforeSaveProbe() : TActivityKind(QStringLiteral("TEN"), QStringLiteral("Tennis")) {}

protected:
    // Keeps the date, comment and weight but replaces the place just before writing.
    // aFailedSaveKeepsTheValuesTheUserTyped checks that this place stays only when the save
    // succeeds.
    void BeforeSave() override { SetMain(GetDate(), QStringLiteral("Banans plats"), GetComment(), GetWeight()); }
};

} // namespace

class TstClasshie : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every setter is used once, so that each column of both the TrainingSession row and the
    // Tennis row goes through an insert and a load.
    void tennisRoundTripKeepsEveryField()
    {
        TestDiary diary;
        auto t = Make<TTennis>(diary.Db(), 1);
        FillCommon(*t);
        t->SetDuration(QStringLiteral("75.30"));
        t->Insert();
        // State 2 is reported both after an insert and after a load, while a refused insert leaves
        // 0, as failedInsertLeavesDiaryAndObjectUnchanged checks.
        QCOMPARE(t->GetState(), quint8(2));

        auto back = Make<TTennis>(diary.Db(), 1);
        back->Load();
        QCOMPARE(back->GetState(), quint8(2));
        QCOMPARE(back->GetDate(), QStringLiteral("2021-05-04"));
        QCOMPARE(back->GetPlace(), QStringLiteral("Ursvik"));
        QCOMPARE(back->GetComment(), QStringLiteral("rad ett\r\nrad två"));
        // Weight and temperature come back with one decimal, but rest hours come back with two
        // (7.5 gives 7.50). Duration is minutes.seconds and returns unchanged.
        QCOMPARE(back->GetWeight(), QStringLiteral("72.4"));
        QCOMPARE(back->GetRestPulse(), QStringLiteral("48"));
        QCOMPARE(back->GetAvgPulse(), QStringLiteral("141"));
        QCOMPARE(back->GetMaxPulse(), QStringLiteral("178"));
        QCOMPARE(back->GetCalories(), QStringLiteral("640"));
        QCOMPARE(back->GetWeather(), 3);
        QCOMPARE(back->GetWindDir(), 7);
        QCOMPARE(back->GetWindSpeed(), QStringLiteral("4.5"));
        // -3.25 rounds away from zero to -3.3, just as 72.35 rounds up to 72.4.
        QCOMPARE(back->GetTemperature(), QStringLiteral("-3.3"));
        QCOMPARE(back->GetRestQuality(), 2);
        QCOMPARE(back->GetRestHours(), QStringLiteral("7.50"));
        QCOMPARE(back->GetKindComment(), QStringLiteral("eget"));
        QCOMPARE(back->GetDuration(), QStringLiteral("75.30"));
        QCOMPARE(back->GetCode(), QStringLiteral("TEN"));
    }

    void emptyTextsStoreNullOrOneSpace()
    {
        TestDiary diary;
        auto t = Make<TTennis>(diary.Db(), 4);
        // An empty place, comment and weight, together with a zero duration and an empty kind
        // comment, test how empty input is stored.
        t->SetMain(QStringLiteral("2021-05-04"), QString(), QString(), QString());
        t->SetDuration(QStringLiteral("0.00"));
        t->SetKindComment(QString());
        t->Insert();
        const QString where = QStringLiteral(" from TrainingSession where SessionNr = 4");
        // Empty texts are stored as one blank, so bracketing them gives "[ ]". Empty numbers
        // become null, and the weather that was never set is stored as -1.
        QCOMPARE(Field(diary.Db(), QStringLiteral("select '[' || SessionPlace || ']' as P") + where, "P"), QStringLiteral("[ ]"));
        QCOMPARE(Field(diary.Db(), QStringLiteral("select '[' || SessionComment || ']' as P") + where, "P"), QStringLiteral("[ ]"));
        QCOMPARE(Field(diary.Db(), QStringLiteral("select SessionWeight") + where, "SessionWeight"), QStringLiteral("<null>"));
        QCOMPARE(Field(diary.Db(), QStringLiteral("select SessionCalorie") + where, "SessionCalorie"), QStringLiteral("<null>"));
        QCOMPARE(Field(diary.Db(), QStringLiteral("select SessionWeather") + where, "SessionWeather"), QStringLiteral("-1"));
        // A zero duration is stored as null, in the same way as an empty one.
        QCOMPARE(Field(diary.Db(), QStringLiteral("select Duration from Tennis where Nr = 4"), "Duration"), QStringLiteral("<null>"));
        QCOMPARE(Field(diary.Db(), QStringLiteral("select '[' || Comment || ']' as C from Tennis where Nr = 4"), "C"), QStringLiteral("[ ]"));

        // On load, both the single blank and the null come back as empty strings, so the user gets
        // back exactly the empty fields they saved.
        auto back = Make<TTennis>(diary.Db(), 4);
        back->Load();
        QCOMPARE(back->GetPlace(), QString());
        QCOMPARE(back->GetComment(), QString());
        QCOMPARE(back->GetWeight(), QString());
        QCOMPARE(back->GetDuration(), QString());
        QCOMPARE(back->GetKindComment(), QString());
    }

    void updateRewritesSessionAndKindRow()
    {
        TestDiary diary;
        auto g = Make<TSoccer>(diary.Db(), 2);
        FillCommon(*g);
        g->SetDuration(QStringLiteral("90"));
        g->SetGame(3, QStringLiteral("IFK"));
        g->Insert();
        g->SetMain(QStringLiteral("2021-06-01"), QStringLiteral("Råsunda"), QStringLiteral("ny"), QString());
        g->SetDuration(QStringLiteral("45.30"));
        // A performance of -1 with an empty name clears the game result, and the -1 reads back as
        // it was.
        g->SetGame(-1, QString());
        g->SetKindComment(QStringLiteral("ändrad"));
        g->Update();

        auto back = Make<TSoccer>(diary.Db(), 2);
        back->Load();
        QCOMPARE(back->GetDate(), QStringLiteral("2021-06-01"));
        QCOMPARE(back->GetPlace(), QStringLiteral("Råsunda"));
        // An empty weight given to SetMain clears the stored 72.35 rather than keeping it.
        QCOMPARE(back->GetWeight(), QString());
        QCOMPARE(back->GetDuration(), QStringLiteral("45.30"));
        QCOMPARE(back->GetPerformance(), -1);
        QCOMPARE(back->GetGameName(), QString());
        QCOMPARE(back->GetKindComment(), QStringLiteral("ändrad"));
        QCOMPARE(back->GetCode(), QStringLiteral("SOC"));
    }

    void gameDurationsInWholeMinutesLoadWithoutDecimals()
    {
        TestDiary diary;
        auto g = Make<TFloorball>(diary.Db(), 3);
        FillCommon(*g);
        g->SetDuration(QStringLiteral("60"));
        g->SetGame(4, QStringLiteral("Storvreta"));
        g->Insert();
        auto back = Make<TFloorball>(diary.Db(), 3);
        back->Load();
        // Whole minutes load as "60", unlike the tennis duration, which kept its ".30" part.
        QCOMPARE(back->GetDuration(), QStringLiteral("60"));
        QCOMPARE(back->GetPerformance(), 4);
        QCOMPARE(back->GetGameName(), QStringLiteral("Storvreta"));
    }

    void distanceAndSimpleKindsRoundTrip()
    {
        TestDiary diary;
        auto t = Make<TCanoeing>(diary.Db(), 5);
        FillCommon(*t);
        t->SetDistance(QStringLiteral("12.25"));
        t->Insert();
        auto back = Make<TCanoeing>(diary.Db(), 5);
        back->Load();
        // 12.25 is stored rounded to one decimal and comes back as 12.3.
        QCOMPARE(back->GetDistance(), QStringLiteral("12.3"));
        QCOMPARE(back->GetKindComment(), QStringLiteral("eget"));

        auto w = Make<TWeight>(diary.Db(), 6);
        FillCommon(*w);
        w->Insert();
        auto wBack = Make<TWeight>(diary.Db(), 6);
        wBack->Load();
        QCOMPARE(wBack->GetWeight(), QStringLiteral("72.4"));
        // The weight kind reports the code BLO and keeps only the common session columns.
        QCOMPARE(wBack->GetCode(), QStringLiteral("BLO"));
        // After this delete only session 5 remains in TrainingSession, so Delete removed the row
        // of its own number and nothing else.
        w->Delete();
        QCOMPARE(CountRows(diary.Db(), QStringLiteral("select count(*) as N from TrainingSession")), 1);
    }

    void aDistanceOfZeroIsNotGiven_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        // An expected empty text means the distance counts as not given.
        QTest::newRow("zero") << "0" << "";
        QTest::newRow("zero with a decimal") << "0.0" << "";
        QTest::newRow("rounds to zero") << "0.04" << "";
        QTest::newRow("rounds to zero from below") << "-0.04" << "";
        // Blanks are dropped before parsing, so "0 0" reads as zero.
        QTest::newRow("zero with blanks inside") << "0 0" << "";
        // 0.05 rounds up to 0.1, and a whole 12 gains one decimal to become 12.0.
        QTest::newRow("rounds up to a tenth") << "0.05" << "0.1";
        QTest::newRow("whole kilometres") << "12" << "12.0";
    }
    // The distance is kept with one decimal, and a distance that is zero with it is no distance,
    // so what is kept is taken again unchanged.
    void aDistanceOfZeroIsNotGiven()
    {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        TTrekking t;
        t.SetDistance(text);
        QCOMPARE(t.GetDistance(), stored);
        // Setting the kept text again must give the same text, for example "12.0" gives "12.0" and
        // "" gives "". This shows the stored form is stable under a second set.
        t.SetDistance(t.GetDistance());
        QCOMPARE(t.GetDistance(), stored);
    }

    void deleteRemovesKindRow()
    {
        TestDiary diary;
        auto t = Make<TTrekking>(diary.Db(), 8);
        FillCommon(*t);
        t->Insert();
        t->Delete();
        // The count of zero in both tables shows that Delete removes the kind row together with
        // the session row.
        QCOMPARE(CountRows(diary.Db(), QStringLiteral("select count(*) as N from TrainingSession")), 0);
        QCOMPARE(CountRows(diary.Db(), QStringLiteral("select count(*) as N from Trekking")), 0);
    }

    void missingKindRowRollsBackDeleteAndUpdate()
    {
        TestDiary diary;
        auto t = Make<TTennis>(diary.Db(), 1);
        FillCommon(*t);
        t->Insert();
        auto other = Make<TTennis>(diary.Db(), 2);
        FillCommon(*other);
        other->Insert();
        {
            TQuery q(diary.Db());
            // Only the Tennis row of session 1 is removed. Its session row stays without a kind
            // row, while session 2 stays complete.
            q.SQL() << QStringLiteral("delete from Tennis where Nr = 1");
            q.ExecSQL();
        }
        const QString before = Snapshot(diary.Db());
        try {
            // The delete finds zero kind rows and throws Classhie 01. The snapshot compare then
            // shows that the session row removed in the same operation was put back too.
            t->Delete();
            QFAIL("delete without kind row passed");
        } catch (const EActivityError& e) {
            QCOMPARE(e.Message(), QStringLiteral("Classhie 01. RowsAffected: 0"));
        }
        QCOMPARE(Snapshot(diary.Db()), before);

        // The update changes the date and place first, so the snapshot compare shows that those
        // session columns were not written either.
        t->SetMain(QStringLiteral("2022-01-01"), QStringLiteral("Annan"), QString(), QString());
        try {
            t->Update();
            QFAIL("update without kind row passed");
        } catch (const EActivityError& e) {
            QCOMPARE(e.Message(), QStringLiteral("Classhie 01. RowsAffected: 0"));
        }
        QCOMPARE(Snapshot(diary.Db()), before);
        // After both failures, no transaction is left open on the diary.
        QVERIFY(!diary.Db()->InTransaction());
    }

    void failedInsertLeavesDiaryAndObjectUnchanged()
    {
        TestDiary diary;
        auto t = Make<TTennis>(diary.Db(), 1);
        FillCommon(*t);
        t->Insert();
        // The same number again: the session row is refused by its key.
        auto dup = Make<TTennis>(diary.Db(), 1);
        FillCommon(*dup);
        dup->SetDuration(QStringLiteral("30"));
        const QString before = Snapshot(diary.Db());
        // State 0 after the failure means the object is not marked as stored, yet the duration the
        // user typed is still on it.
        QVERIFY_THROWS_EXCEPTION(Exception, dup->Insert());
        QCOMPARE(dup->GetState(), quint8(0));
        QCOMPARE(dup->GetDuration(), QStringLiteral("30"));
        QCOMPARE(Snapshot(diary.Db()), before);

        // A value refused while binding the kind row rolls back the session row written before it.
        auto bad = Make<TTennis>(diary.Db(), 9);
        FillCommon(*bad);
        // SetPulse accepts "x" without throwing. The refusal comes only from Insert, and the
        // snapshot must still match the one taken before.
        bad->SetPulse(QStringLiteral("x"), QString(), QString());
        QVERIFY_THROWS_EXCEPTION(Exception, bad->Insert());
        QCOMPARE(Snapshot(diary.Db()), before);
    }

    void aFailedSaveInsideABatchUndoesOnlyThatSession()
    {
        TestDiary diary;
        // Opens an outer transaction that the following saves run inside, the way a batch import
        // would hold one.
        diary.Db()->StartTransaction();
        auto first = Make<TTrekking>(diary.Db(), 1);
        FillCommon(*first);
        first->Insert();
        auto clash = Make<TTrekking>(diary.Db(), 1);
        FillCommon(*clash);
        // The clash fails on the session key, but the outer transaction must still be open
        // afterwards, with the rows of first kept in it.
        QVERIFY_THROWS_EXCEPTION(Exception, clash->Insert());
        QVERIFY(diary.Db()->InTransaction());
        auto second = Make<TTrekking>(diary.Db(), 2);
        FillCommon(*second);
        second->Insert();
        diary.Db()->Commit();
        // Two rows in each table, from first and second: undoing the clash touched nothing written
        // before it.
        QCOMPARE(CountRows(diary.Db(), QStringLiteral("select count(*) as N from TrainingSession")), 2);
        QCOMPARE(CountRows(diary.Db(), QStringLiteral("select count(*) as N from Trekking")), 2);
    }

    void aFailedSaveKeepsTheValuesTheUserTyped()
    {
        TestDiary diary;
        auto taken = Make<TTennis>(diary.Db(), 3);
        FillCommon(*taken);
        taken->Insert();
        {
            TQuery q(diary.Db()); // the kind row exists, the session row does not: the kind insert fails
            q.SQL() << QStringLiteral("delete from TrainingSession where SessionNr = 3");
            q.ExecSQL();
        }
        auto s = Make<BeforeSaveProbe>(diary.Db(), 3);
        FillCommon(*s);
        // The insert writes the session row, then fails on the kind row after BeforeSave has
        // changed the place. The object must still show Ursvik and state 0, and the session row
        // must be gone again.
        QVERIFY_THROWS_EXCEPTION(Exception, s->Insert());
        QCOMPARE(s->GetPlace(), QStringLiteral("Ursvik"));
        QCOMPARE(s->GetState(), quint8(0));
        QCOMPARE(CountRows(diary.Db(), QStringLiteral("select count(*) as N from TrainingSession")), 0);
        {
            TQuery q(diary.Db());
            q.SQL() << QStringLiteral("delete from Tennis where Nr = 3");
            q.ExecSQL();
        }
        // With the stale kind row removed, the same object saves, and only now does the place set
        // in BeforeSave stay on it.
        s->Insert();
        QCOMPARE(s->GetPlace(), QStringLiteral("Banans plats"));
        QCOMPARE(s->GetState(), quint8(2));
    }

    void setterMessages_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("message");
        // Expected messages: 17 for a weather of 14 or -2, 18 for wind direction 9, 19 for rest
        // quality 3, and 08 for game performance 5.
        QTest::newRow("weather 14") << 0 << "Classhie 17";
        QTest::newRow("weather -2") << 1 << "Classhie 17";
        QTest::newRow("wind 9") << 2 << "Classhie 18";
        QTest::newRow("rest 3") << 3 << "Classhie 19";
        QTest::newRow("performance 5") << 4 << "Classhie 08";
        QTest::newRow("zone ids missing") << 5 << "Classhie 21";
        QTest::newRow("zone values missing") << 6 << "Classhie 22";
        // Zone values need both lists. A list of one value given for both is still refused, with
        // Classhie 23.
        QTest::newRow("no zone list") << 7 << "Classhie 23";
        QTest::newRow("found row without object") << 8 << "Classhie 02";
        QTest::newRow("summary without list") << 9 << "Classhie 03";
        // The start and end are given as month and day numbers, and an impossible pair is echoed
        // in the message as month-day, as in 2-30.
        QTest::newRow("summary start 2-30") << 10 << "Classhie 04. Invalid date: 2-30";
        QTest::newRow("summary end 13-1") << 11 << "Classhie 05. Invalid date: 13-1";
    }
    void setterMessages()
    {
        QFETCH(int, which);
        QFETCH(QString, message);
        // A new floorball object starts with weather -1, performance -1 and the game name Default,
        // and these are compared after each refused call.
        TFloorball g;
        const QList<int> list{1};
        QString total;
        try {
            switch (which) {
            case 0: g.SetWeather(14, 0, QString()); break;
            case 1: g.SetWeather(-2, 0, QString()); break;
            case 2: g.SetWeather(0, 9, QString()); break;
            case 3: g.SetRest(3, QString()); break;
            case 4: g.SetGame(5, QString()); break;
            case 5: g.SetZoneValues(nullptr, &list); break;
            case 6: g.SetZoneValues(&list, nullptr); break;
            case 7: g.SetZoneValues(&list, &list); break;
            case 8: {
                FoundRowProbe p;
                // A query with no database is enough, because the null object is refused before
                // anything is read.
                TQuery q;
                p.Read(q);
                break;
            }
            // A null result list gives Classhie 03 before the dates are looked at.
            case 9: g.YearlySummary(1, 1, 12, 31, {}, nullptr, total); break;
            case 10: { QList<TSummary> l; g.YearlySummary(2, 30, 12, 31, {}, &l, total); break; }
            case 11: { QList<TSummary> l; g.YearlySummary(1, 1, 13, 1, {}, &l, total); break; }
            }
            QFAIL("no exception");
        } catch (const EActivityError& e) {
            QCOMPARE(e.Message(), message);
        }
        // A refused setter keeps the old values.
        QCOMPARE(g.GetWeather(), -1);
        QCOMPARE(g.GetPerformance(), -1);
        QCOMPARE(g.GetGameName(), QStringLiteral("Default"));
    }

    void conversionFailuresKeepOldValues()
    {
        TTennis t;
        t.SetMain(QStringLiteral("2020-01-02"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("70"));
        // A day that does not exist and a lone "." as weight are both refused. Date, place and
        // weight keep their earlier values, with the weight shown as 70.0.
        QVERIFY_THROWS_EXCEPTION(EConvertError, t.SetMain(QStringLiteral("2020-02-30"), QStringLiteral("X"), QString(), QString()));
        QVERIFY_THROWS_EXCEPTION(EConvertError, t.SetMain(QStringLiteral("2020-02-03"), QStringLiteral("X"), QString(), QStringLiteral(".")));
        QCOMPARE(t.GetDate(), QStringLiteral("2020-01-02"));
        QCOMPARE(t.GetPlace(), QStringLiteral("A"));
        QCOMPARE(t.GetWeight(), QStringLiteral("70.0"));
        // Calories must be a whole number, and a temperature must be numeric.
        QVERIFY_THROWS_EXCEPTION(EConvertError, t.SetCalories(QStringLiteral("12.5")));
        QVERIFY_THROWS_EXCEPTION(EConvertError, t.SetTemperature(QStringLiteral("varm")));
        // 75.60 has 60 in its seconds part and "lång" is not a time, so both raise ETimeError, not
        // EConvertError.
        QVERIFY_THROWS_EXCEPTION(ETimeError, t.SetDuration(QStringLiteral("75.60")));
        QVERIFY_THROWS_EXCEPTION(ETimeError, t.SetDuration(QStringLiteral("lång")));
        QCOMPARE(t.GetDuration(), QString());
        // A zero duration is kept as empty, as with a zero distance.
        t.SetDuration(QStringLiteral("0"));
        QCOMPARE(t.GetDuration(), QString());
        // A 300-character kind comment is cut to its first 250 characters instead of being
        // refused.
        t.SetKindComment(QString(300, QLatin1Char('x')));
        QCOMPARE(t.GetKindComment().size(), 250);
    }

    void normalizeDecimal_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("trailing point") << "72." << "72.0";
        QTest::newRow("leading point") << ".5" << "0.5";
        // Blanks are removed anywhere in the text before it is parsed.
        QTest::newRow("blanks inside") << "7 2 . 3" << "72.3";
        QTest::newRow("rounded") << "72.35" << "72.4";
        QTest::newRow("negative") << "-3.25" << "-3.3";
        // Empty or all-blank text gives an empty result, not an error.
        QTest::newRow("empty") << "" << "";
        QTest::newRow("blank") << "   " << "";
    }
    void normalizeDecimal()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(TActivity::NormalizeDecimal(text), expected);
    }

    void normalizeDecimalRefusesNonNumbers_data()
    {
        QTest::addColumn<QString>("text");
        // A lone point, letters, a second point and exponent notation are all refused with
        // EConvertError.
        QTest::newRow("point alone") << ".";
        QTest::newRow("letters") << "7a";
        QTest::newRow("two points") << "1.2.3";
        QTest::newRow("exponent") << "1e3";
    }
    void normalizeDecimalRefusesNonNumbers()
    {
        QFETCH(QString, text);
        QVERIFY_THROWS_EXCEPTION(EConvertError, TActivity::NormalizeDecimal(text));
    }

    void countAndAmountChecks()
    {
        // A blank passes, and a value equal to the limit passes. With -1 as the limit, 500 passes
        // but -1 itself fails, and a decimal such as 2.5 is never a count.
        TActivity::CheckCountText(QStringLiteral(" "), 5);
        TActivity::CheckCountText(QStringLiteral("5"), 5);
        TActivity::CheckCountText(QStringLiteral("500"), -1);
        QVERIFY_THROWS_EXCEPTION(EConvertError, TActivity::CheckCountText(QStringLiteral("6"), 5));
        QVERIFY_THROWS_EXCEPTION(EConvertError, TActivity::CheckCountText(QStringLiteral("-1"), -1));
        QVERIFY_THROWS_EXCEPTION(EConvertError, TActivity::CheckCountText(QStringLiteral("2.5"), 5));
        // The amount text must equal the given number, and the error raised for non-numeric text
        // carries that text as its message.
        TActivity::CheckAmountText(QStringLiteral("54.2"), 54.2);
        QVERIFY_THROWS_EXCEPTION(EConvertError, TActivity::CheckAmountText(QStringLiteral("54.3"), 54.2));
        try {
            TActivity::CheckAmountText(QStringLiteral("tio"), 10);
            QFAIL("no exception");
        } catch (const EConvertError& e) {
            QCOMPARE(e.Message(), QStringLiteral("tio"));
        }
    }

    void caloriesPerHourReadsMinutesAndSeconds_data()
    {
        QTest::addColumn<QString>("calories");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("expected");
        // 45.30 is 45 minutes 30 seconds, which is 45.5 minutes, and 455 / 45.5 * 60 gives 600.
        // Likewise 900 over 90 minutes gives 600.
        QTest::newRow("45.30 is 45.5 minutes") << "455" << "45.30" << "600";
        QTest::newRow("whole hour") << "500" << "60" << "500";
        QTest::newRow("over an hour") << "900" << "90.00" << "600";
        QTest::newRow("no time") << "500" << "" << "";
        QTest::newRow("zero time") << "500" << "0" << "";
        QTest::newRow("no calories") << "" << "30" << "";
        // A seconds part of 75 makes the time invalid, so the result is empty rather than an
        // exception, as with a missing or zero time.
        QTest::newRow("bad time") << "500" << "30.75" << "";
    }
    void caloriesPerHourReadsMinutesAndSeconds()
    {
        QFETCH(QString, calories);
        QFETCH(QString, time);
        QFETCH(QString, expected);
        QCOMPARE(TTimeActivity::CaloriesPerHour(calories, time), expected);
    }
};

// Runs the tests without a GUI. The moc include is needed because the Q_OBJECT class is defined in
// this source file.
QTEST_GUILESS_MAIN(TstClasshie)
#include "tst_classhie.moc"
