/*
 * Tests TSummaries, which totals the sessions of selected activity kinds per calendar year within
 * a season given by a start and an end month and day. Units come from TVitrakSettingsRec per kind
 * family. The fixture connects TActivityNames to a test diary and registers an activity class for
 * each kind code in a TActivityFactory. It then hands the database, the names and the factory to
 * TSummaries; the errors test shows Compute refusing to run without names or factory. Sessions are
 * inserted through their kind's own activity class. Run turns results and totals into one string,
 * paired with the names of the sorted selected kinds.
 */
#include "ActFactory.h"
#include "ActivityName.h"
#include "ClasshieTimeDist.h"
#include "Summaries.h"
#include "TestDiary.h"

#include <QTest>
#include <functional>

namespace
{
// A diary with every kind known by its default name; sessions are added as "Kind yyyy-mm-dd value",
// the value being the duration or the distance the kind is summed by (none for counted kinds).
class Fixture
{
public:
    Fixture()
    {
        // Names are connected before registerKinds, which reads the kind codes from them.
        names.SetDatabase(diary.Db());
        names.Connect();
        registerKinds();
        summaries.SetDatabase(diary.Db());
        summaries.SetNames(&names);
        summaries.SetFactory(&factory);
    }

    // Kinds named alike but for case cannot all be registered; the first one keeps the name.
    void registerKinds()
    {
        // Clearing first lets registerKinds run again after names change, as namesDifferingInCase
        // does.
        factory.UnregisterAll();
        QStringList codes;
        names.GetCodes(&codes);
        for (const QString& code : std::as_const(codes)) {
            // The try sits inside the loop, so one refused name does not stop the remaining codes
            // from being registered.
            try {
                factory.Register(names.NameOfCode(code), ActivityClassOfCode(code));
            } catch (const EFactory&) {
            }
        }
    }

    int NextNr()
    {
        TQuery q(diary.Db());
        q.SQL() << QStringLiteral("select max(SessionNr) from TrainingSession");
        q.Open();
        const QVariant max = q.Fields(0);
        // max() over an empty table is null, so the first session gets number 1.
        return max.isNull() ? 1 : max.toInt() + 1;
    }

    void Add(const QString& line)
    {
        const QStringList parts = line.split(QLatin1Char(' '));
        // The value part is optional; parts.value(2) gives an empty string for counted kinds such
        // as golf.
        AddOfCode(names.CodeOfName(parts[0]), parts[1], parts.value(2));
    }

    void AddOfCode(const QString& code, const QString& date, const QString& value)
    {
        auto session = ActivityClassOfCode(code)->Create();
        session->SetDatabase(diary.Db());
        session->SetNames(&names);
        session->SetSessionNr(NextNr());
        session->SetMain(date, QString(), QString(), QString());
        // A time-and-distance session gets the one value as both distance and duration, so
        // "Löpning 2020-03-01 45" counts as 45 km or 45 minutes, whichever unit is summed.
        if (auto* d = dynamic_cast<TTimeDistanceActivity*>(session.get())) {
            d->SetDistance(value);
            d->SetDuration(value);
        } else if (auto* t = dynamic_cast<TTimeActivity*>(session.get())) {
            t->SetDuration(value);
        } else if (auto* k = dynamic_cast<TDistanceActivity*>(session.get())) {
            k->SetDistance(value);
        }
        session->Insert();
    }

    // "Name[year=value ...]=total" per summarised kind, in the order of the columns.
    QString Run(const QList<int>& season, const TVitrakSettingsRec& settings)
    {
        QStringList totals;
        TSummaryResults results;
        // Compute takes the start month and day first, and the end day before the end month. The
        // season list holds month, day, month, day, so indexes 3 and 2 are passed in that order.
        summaries.Compute(season[0], season[1], settings, &totals, &results, season[3], season[2]);
        QStringList selected;
        summaries.GetSelectedKinds(&selected);
        QStringList columns;
        for (const TSummaryKind& kind : summaries.SortedKinds())
            if (selected.contains(kind.Code, Qt::CaseInsensitive))
                columns << kind.Name;
        // A count mismatch returns a descriptive text instead of indexing past a list, so the
        // comparison fails with the counts shown.
        if (columns.size() != results.size() || totals.size() != results.size())
            return QStringLiteral("columns %1, results %2, totals %3")
                .arg(columns.size())
                .arg(results.size())
                .arg(totals.size());
        QStringList out;
        for (qsizetype i = 0; i < results.size(); ++i) {
            QStringList years;
            for (const TSummary& s : *results[i])
                years << s.Year + QLatin1Char('=') + s.Value;
            out << columns[i] + QLatin1Char('[') + years.join(QLatin1Char(' ')) + QStringLiteral("]=") + totals[i];
        }
        return out.join(QStringLiteral("; "));
    }

    TestDiary diary;
    TActivityNames names;
    TActivityFactory factory;
    TSummaries summaries;
};

TVitrakSettingsRec Units(int tdt, int time, int dist)
{
    TVitrakSettingsRec r;
    r.SummaryTDT = quint8(tdt);
    r.SummaryTime = quint8(time);
    // The game unit follows the time argument; gameUnit sets it apart.
    r.SummaryGame = quint8(time);
    r.SummaryDist = quint8(dist);
    return r;
}

template <class E>
QString MessageOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const E& e) {
        return e.Message();
    }
    // A call that throws nothing yields this text, so the comparison fails instead of passing
    // silently.
    return QStringLiteral("no error");
}
} // namespace

// Registers the record with Qt's meta-type system so it can be a test data column.
Q_DECLARE_METATYPE(TVitrakSettingsRec)

class TstSummaries : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void compute_data()
    {
        QTest::addColumn<QStringList>("sessions");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QList<int>>("season"); // from month, day, to month, day
        QTest::addColumn<TVitrakSettingsRec>("units");
        QTest::addColumn<QString>("result");
        const QList<int> all{1, 1, 12, 31};
        const QStringList downhill{"DOW"};
        // 2019-12-01 counts for 2019. 2020-01-15, 2020-02-28 and 2020-12-31 count for 2020, since
        // the season is split by calendar year. 2019-11-30, 2020-02-29 and 2020-03-01 fall
        // outside.
        QTest::newRow("1 December to 28 February, split over calendar years")
            << QStringList{"Utförsåkning 2019-11-30", "Utförsåkning 2019-12-01", "Utförsåkning 2020-01-15",
                           "Utförsåkning 2020-02-28", "Utförsåkning 2020-02-29", "Utförsåkning 2020-03-01",
                           "Utförsåkning 2020-12-31"}
            << downhill << QList<int>{12, 1, 2, 28} << Units(0, 0, 0)
            << "Utförsåkning[2019=1 2020=3]=4";
        // A season whose start lies after its end wraps over the new year. 2020-05-10, 2020-05-20
        // and 2021-01-01 fall inside, while 11 and 19 May do not.
        QTest::newRow("20 May to 10 May leaves out 11 to 19 May")
            << QStringList{"Utförsåkning 2020-05-10", "Utförsåkning 2020-05-11", "Utförsåkning 2020-05-19",
                           "Utförsåkning 2020-05-20", "Utförsåkning 2021-01-01"}
            << downhill << QList<int>{5, 20, 5, 10} << Units(0, 0, 0) << "Utförsåkning[2020=2 2021=1]=3";
        // In 2019 only 1 March counts. In 2020, 29 February and 1 March both count.
        QTest::newRow("29 February to 1 March, a year without 29 February")
            << QStringList{"Utförsåkning 2019-02-28", "Utförsåkning 2019-03-01", "Utförsåkning 2019-03-02",
                           "Utförsåkning 2020-02-28", "Utförsåkning 2020-02-29", "Utförsåkning 2020-03-01"}
            << downhill << QList<int>{2, 29, 3, 1} << Units(0, 0, 0) << "Utförsåkning[2019=1 2020=2]=3";
        QTest::newRow("two times 45 minutes in hours")
            << QStringList{"Tennis 2020-03-01 45", "Tennis 2020-04-01 45.00"} << QStringList{"TEN"} << all
            << Units(0, 0, 0) << "Tennis[2020=1.30]=1.30";
        QTest::newRow("89.5 and 90.5 minutes both 90")
            << QStringList{"Tennis 2020-03-01 89.30", "Tennis 2021-03-01 90.30"} << QStringList{"TEN"} << all
            << Units(0, 1, 0) << "Tennis[2020=90 2021=90]=180";
        QTest::newRow("runs in km")
            << QStringList{"Löpning 2020-03-01 45", "Löpning 2020-03-02 15.5"} << QStringList{"RUN"} << all
            << Units(0, 0, 0) << "Löpning[2020=60.50]=60.50";
        QTest::newRow("runs in hours")
            << QStringList{"Löpning 2020-03-01 45", "Löpning 2020-03-02 15"} << QStringList{"RUN"} << all
            << Units(1, 0, 0) << "Löpning[2020=1.00]=1.00";
        QTest::newRow("runs counted") << QStringList{"Löpning 2020-03-01 45", "Löpning 2021-03-02 15.30"}
                                      << QStringList{"RUN"} << all << Units(3, 0, 0)
                                      << "Löpning[2020=1 2021=1]=2";
        QTest::newRow("kinds only in some years, in name order")
            << QStringList{"Tennis 2019-06-01 30", "Kanot 2020-06-01 5.5", "Tennis 2021-06-01 30",
                           "Golf 2021-07-01"}
            << QStringList{"TEN", "CAN", "GOL", "SKA"} << all << Units(0, 1, 0)
            << "Golf[2021=1]=1; Kanot[2020=5.5]=5.5; Skridskor[]=0; Tennis[2019=30 2021=30]=60";
        QTest::newRow("no kind selected") << QStringList{"Tennis 2019-06-01 30"} << QStringList{} << all
                                          << Units(0, 0, 0) << "";
        QTest::newRow("no session in the season")
            << QStringList{"Tennis 2019-06-01 30"} << QStringList{"TEN"} << QList<int>{7, 1, 8, 31}
            << Units(0, 0, 0) << "Tennis[]=0.00";
    }
    void compute()
    {
        QFETCH(QStringList, sessions);
        QFETCH(QStringList, selected);
        QFETCH(QList<int>, season);
        QFETCH(TVitrakSettingsRec, units);
        QFETCH(QString, result);
        Fixture f;
        for (const QString& s : std::as_const(sessions))
            f.Add(s);
        f.summaries.SetSelectedKinds(&selected);
        QCOMPARE(f.Run(season, units), result);
    }

    // The first and the last year over every summarised kind, whichever kind holds them.
    void yearRange()
    {
        Fixture f;
        for (const char* s : {"Tennis 2019-06-01 30", "Kanot 2017-06-01 5", "Kanot 2018-06-01 5", "Golf 2022-01-01"})
            f.Add(QString::fromUtf8(s));
        const QStringList selected{"TEN", "CAN", "GOL", "SKA"};
        f.summaries.SetSelectedKinds(&selected);
        QStringList totals;
        TSummaryResults results;
        // Passes the season 1 January to 31 December.
        f.summaries.Compute(1, 1, Units(0, 0, 0), &totals, &results, 31, 12);
        QString first, last;
        TSummaries::FirstSummaryYear(&results, first);
        TSummaries::LastSummaryYear(&results, last);
        // The first year comes from canoeing and the last from golf, so all the lists are
        // searched.
        QCOMPARE(first, QStringLiteral("2017"));
        QCOMPARE(last, QStringLiteral("2022"));

        const QStringList none;
        f.summaries.SetSelectedKinds(&none);
        f.summaries.Compute(1, 1, Units(0, 0, 0), &totals, &results, 31, 12);
        QVERIFY(results.isEmpty() && totals.isEmpty());
        TSummaries::FirstSummaryYear(&results, first);
        TSummaries::LastSummaryYear(&results, last);
        // With no lists, both years come back as empty strings.
        QVERIFY(first.isEmpty() && last.isEmpty());
    }

    // Two kinds named alike but for letter case: each column holds its own kind's sessions, and
    // its total stands beside it.
    void namesDifferingInCase()
    {
        Fixture f;
        // The names are saved to the diary first, so the update below changes stored rows that
        // Load then reads back.
        f.names.Save();
        TQuery q(f.diary.Db());
        q.SQL() << QStringLiteral("update ActivityNames set ActivityName = 'tennis' where ActivityShortName = 'SKA'");
        q.ExecSQL();
        f.names.Load();
        // With the new name, "tennis" and "Tennis" clash, and registering one of them is refused
        // and skipped.
        f.registerKinds();
        QCOMPARE(f.names.NameOfCode(QStringLiteral("SKA")), QStringLiteral("tennis"));
        f.AddOfCode(QStringLiteral("TEN"), QStringLiteral("2020-03-01"), QStringLiteral("45"));
        // 30 minutes of skating in 2021 and 45 of tennis in 2020, each of which must land in its
        // own column.
        f.AddOfCode(QStringLiteral("SKA"), QStringLiteral("2021-01-10"), QStringLiteral("30"));
        const QStringList selected{"TEN", "SKA", "CAN"};
        f.summaries.SetSelectedKinds(&selected);
        // The kind list names skating first; the sort keeps that order for names equal but for case.
        QCOMPARE(f.Run({1, 1, 12, 31}, Units(0, 0, 0)),
                 QStringLiteral("Kanot[]=0.0; tennis[2021=0.30]=0.30; Tennis[2020=0.45]=0.45"));
    }

    void errors_data()
    {
        QTest::addColumn<int>("call");
        QTest::addColumn<QString>("message");
        QTest::newRow("compute without names") << 1 << "Summaries 01";
        QTest::newRow("compute without factory") << 2 << "Summaries 02";
        QTest::newRow("compute without results") << 4 << "Summaries 04";
        QTest::newRow("first year without results") << 5 << "Summaries 05";
        QTest::newRow("first year of a missing list") << 6 << "Summaries 06";
        QTest::newRow("first year that is no number") << 7 << "Summaries 07";
        QTest::newRow("last year without results") << 8 << "Summaries 08";
        QTest::newRow("last year of a missing list") << 9 << "Summaries 09";
        QTest::newRow("last year that is no number") << 10 << "Summaries 10";
        QTest::newRow("selecting an unknown code") << 11 << "Summaries 11";
        QTest::newRow("selecting without a list") << 12 << "Summaries 12";
        QTest::newRow("selection into no list") << 13 << "Summaries 13";
        QTest::newRow("compute without totals") << 14 << "Summaries 14";
    }
    void errors()
    {
        QFETCH(int, call);
        QFETCH(QString, message);
        Fixture f;
        // A TSummaries with no names or factory, for the first two error cases.
        TSummaries bare;
        QStringList totals;
        TSummaryResults results;
        QString year;
        const QList<TSummary> years{{QStringLiteral("2020"), QStringLiteral("1")}};
        const QList<TSummary> damaged{{QStringLiteral("20x0"), QStringLiteral("1")}};
        // One list present and one null, for the missing-list errors.
        const TSummaryResults missing{&years, nullptr};
        // A year that is not a number, for the unreadable-year errors.
        const TSummaryResults unreadable{&years, &damaged};
        const QStringList unknown{"TEN", "XYZ"};
        const auto run = [&] {
            switch (call) {
            case 1: bare.Compute(1, 1, {}, &totals, &results, 31, 12); break;
            case 2: bare.SetNames(&f.names); bare.Compute(1, 1, {}, &totals, &results, 31, 12); break;
            case 4: f.summaries.Compute(1, 1, {}, &totals, nullptr, 31, 12); break;
            case 5: TSummaries::FirstSummaryYear(nullptr, year); break;
            case 6: TSummaries::FirstSummaryYear(&missing, year); break;
            case 7: TSummaries::FirstSummaryYear(&unreadable, year); break;
            case 8: TSummaries::LastSummaryYear(nullptr, year); break;
            case 9: TSummaries::LastSummaryYear(&missing, year); break;
            case 10: TSummaries::LastSummaryYear(&unreadable, year); break;
            case 11: f.summaries.SetSelectedKinds(&unknown); break;
            case 12: f.summaries.SetSelectedKinds(nullptr); break;
            case 13: f.summaries.GetSelectedKinds(nullptr); break;
            case 14: f.summaries.Compute(1, 1, {}, nullptr, &results, 31, 12); break;
            }
        };
        QStringList before;
        f.summaries.GetSelectedKinds(&before);
        // Every case must throw ESummariesError with the row's message.
        QCOMPARE(MessageOf<ESummariesError>(run), message);
        // A refused selection leaves the stored one as it was.
        QStringList after;
        f.summaries.GetSelectedKinds(&after);
        QCOMPARE(after, before);
    }

    // A selection is stored in the diary and read back by the next opening; an unchanged one says so.
    void selectionIsStored()
    {
        Fixture f;
        const QStringList codes{"ten", "CAN", "TEN"};
        // Returns true when the selection changes. The same codes again return false.
        QVERIFY(f.summaries.SetSelectedKinds(&codes));
        QVERIFY(!f.summaries.SetSelectedKinds(&codes));
        TActivityNames again;
        again.SetDatabase(f.diary.Db());
        again.Connect();
        QStringList stored;
        again.GetSummaryCodes(&stored);
        // Codes are stored upper-case, once each and sorted, so "ten" and "TEN" merge.
        QCOMPARE(stored, QStringList({"CAN", "TEN"}));
    }

    void unitTexts_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<TVitrakSettingsRec>("units");
        QTest::addColumn<QString>("text");
        // Each family reads only its own unit field. Time-and-distance kinds use the first: 0 km,
        // 1 hours, 2 minutes, 3 counted. Time kinds use the second: 0 hours, 1 minutes, 2 counted.
        // Distance kinds use the third: 0 km, 1 counted. The other fields vary between rows to
        // show they are ignored.
        QTest::newRow("runs in km") << int(TActivityFamily::TimeDistance) << Units(0, 2, 1) << " (km)";
        QTest::newRow("runs in hours") << int(TActivityFamily::TimeDistance) << Units(1, 2, 1) << " (tim)";
        QTest::newRow("runs in minutes") << int(TActivityFamily::TimeDistance) << Units(2, 2, 1) << " (min)";
        QTest::newRow("runs counted") << int(TActivityFamily::TimeDistance) << Units(3, 0, 0) << "";
        QTest::newRow("tennis in hours") << int(TActivityFamily::Time) << Units(3, 0, 1) << " (tim)";
        QTest::newRow("tennis in minutes") << int(TActivityFamily::Time) << Units(0, 1, 0) << " (min)";
        QTest::newRow("tennis counted") << int(TActivityFamily::Time) << Units(0, 2, 0) << "";
        QTest::newRow("canoeing in km") << int(TActivityFamily::Distance) << Units(3, 2, 0) << " (km)";
        QTest::newRow("canoeing counted") << int(TActivityFamily::Distance) << Units(0, 0, 1) << "";
        QTest::newRow("golf always counted") << int(TActivityFamily::Golf) << Units(0, 0, 0) << "";
    }
    void unitTexts()
    {
        QFETCH(int, family);
        QFETCH(TVitrakSettingsRec, units);
        QFETCH(QString, text);
        QCOMPARE(TSummaries::UnitText(TActivityFamily(family), units), text);
    }

    void gameUnit()
    {
        TVitrakSettingsRec r = Units(0, 2, 0);
        r.SummaryGame = 1;
        // Games take their unit from SummaryGame, here 1 for minutes, while SummaryTime at 2 would
        // mean counted.
        QCOMPARE(TSummaries::UnitText(TActivityFamily::Game, r), QStringLiteral(" (min)"));
    }
};

QTEST_MAIN(TstSummaries)
#include "tst_summaries.moc"
