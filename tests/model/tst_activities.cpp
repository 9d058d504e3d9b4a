/*
 * Tests the session list, the kind-name table, the kind factory and the per-kind summary and
 * series queries, each against a fresh TestDiary database. Fixture connects the names to that
 * diary and registers the codes that have a class in a factory of its own, under their current
 * names. It then wires the session list to the diary, the names and the factory, so sessions are
 * created and searched by kind name. Tests store sessions through Add, or write raw rows with
 * Exec. They then compare search order, fields read, lazily read comments and laps, summaries and
 * series with expected values. Errors are compared by message text through MessageOf.
 */
#include "Activities.h"
#include "ClasshieTimeDist.h"
#include "DiaryGenerator.h"
#include "LumoUtilsErrors.h"
#include "TestDiary.h"

#include <QSet>
#include <QTest>

namespace
{

// Runs a statement that returns no rows; the SQL is passed as plain text, with no parameters.
void Exec(TDatabase* db, const QString& sql)
{
    TQuery q(db);
    q.SQL() << sql;
    q.ExecSQL();
}

// Returns the message of an exception of type E thrown by f. Any other exception propagates and
// fails the test. If nothing is thrown, it returns a text that no expected message equals.
template <class E>
QString MessageOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const E& e) {
        return e.Message();
    }
    return QStringLiteral("<no exception>");
}

// A session list on a fresh diary with the kinds of the simple families registered by their
// default names in a factory of its own.
class Fixture
{
public:
    // The names must be connected before GetCodes and NameOfCode, so the factory is filled with
    // the names read from the diary.
    Fixture()
    {
        names.SetDatabase(diary.Db());
        names.Connect();
        QStringList codes;
        names.GetCodes(&codes);
        // Codes without a class are skipped, so their kinds stay unregistered and NewActivity
        // refuses them.
        for (const QString& code : codes)
            if (const TActivityClass cls = ActivityClassOfCode(code))
                factory.Register(names.NameOfCode(code), cls);
        list.SetDatabase(diary.Db());
        list.SetNames(&names);
        list.SetFactory(&factory);
    }

    // A stored session; set adjusts it before the save.
    int Add(const QString& kind, const QString& date, const std::function<void(TActivity&)>& set = {})
    {
        // NewActivity only hands out a number; the session reaches the database at Save. The date
        // is set before set runs, so set can override it or leave it.
        const int nr = list.NewActivity(kind);
        TActivity* s = list.FindSession(nr);
        s->SetMain(date, QString(), QString(), QString());
        if (set)
            set(*s);
        list.Save(nr);
        return nr;
    }

    // Declared first so it is built before and destroyed after the objects that use its database;
    // list is destroyed before the names and factory it points to.
    TestDiary diary;
    TActivityNames names;
    TActivityFactory factory;
    TActivities list;
};

// The same three values come back for time, game and distance; each is stored as an 8-bit unsigned
// value.
TVitrakSettingsRec Units(int time, int game, int dist)
{
    TVitrakSettingsRec r;
    r.SummaryTime = quint8(time);
    r.SummaryGame = quint8(game);
    r.SummaryDist = quint8(dist);
    return r;
}

// Writes a summary list as "year=value" pairs joined by spaces, for example "2020=12.2 2021=3.0";
// an empty list gives an empty string.
QString Years(const QList<TSummary>& list)
{
    QStringList parts;
    for (const TSummary& s : list)
        parts << s.Year + QLatin1Char('=') + s.Value;
    return parts.join(QLatin1Char(' '));
}

} // namespace

class TstActivities : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void searchOfEveryKindMatchesThePlainRead()
    {
        // A generated diary of every kind, laps on several kinds with their numbers interleaved.
        Fixture f;
        // 600 sessions made from a fixed seed, so every run searches the same diary.
        TGenDiaryOptions options;
        options.Sessions = 600;
        options.Seed = 5;
        const TGenDiaryResult made = GenerateDiary(f.diary.Db(), options);
        QStringList kinds;
        for (const auto& kind : GeneratedKinds())
            kinds << f.names.NameOfCode(kind.first);
        QList<int> found;
        // No criteria and no callback: every session of the generated kinds must be found, and
        // none left out as unreadable.
        f.list.Search(kinds, TSearchParams(), {}, found);
        QCOMPARE(found.size(), made.Sessions);
        QCOMPARE(f.list.UnreadableCount(), 0);
        // Kinds in the order asked, each in date and number order.
        QList<int> ordered;
        // The expected order is rebuilt by querying one kind at a time in the order the kinds were
        // asked for.
        for (const auto& kind : GeneratedKinds()) {
            TQuery byKind(f.diary.Db());
            byKind.SQL() << QStringLiteral("select SessionNr from TrainingSession where SessionActivity = :code "
                                           "order by SessionDate, SessionNr");
            byKind.SetParamString(QStringLiteral("code"), kind.first);
            byKind.Open();
            for (; !byKind.Eof(); byKind.Next())
                ordered << int(byKind.FieldAsInteger(QStringLiteral("SessionNr")));
        }
        QCOMPARE(found, ordered);
        // The list's positions follow the found order, so SessionAt(i) is the i-th found session.
        for (int i = 0; i < found.size(); ++i)
            QCOMPARE(f.list.SessionAt(i)->GetSessionNr(), found[i]);

        TQuery q(f.diary.Db());
        // A copy of a found session asks for its comment before the list does.
        const std::unique_ptr<TActivity> copy = f.list.FindSession(found.last())->Clone();
        QString lastComment;
        q.SQL() << QStringLiteral("select SessionNr, SessionDate, SessionPlace, SessionComment from TrainingSession "
                                  "order by SessionNr desc");
        q.Open();
        QSet<int> stored;
        int withComment = 0;
        for (; !q.Eof(); q.Next()) {
            const int nr = int(q.FieldAsInteger(QStringLiteral("SessionNr")));
            stored << nr;
            const TActivity* s = f.list.FindSession(nr);
            // Dates compare in ISO form and places trimmed, as the list returns them.
            QCOMPARE(s->GetDate(), q.FieldAsDate(QStringLiteral("SessionDate")).toString(Qt::ISODate));
            QCOMPARE(s->GetPlace(), q.FieldAsString(QStringLiteral("SessionPlace")).trimmed());
            // Comments are read after the search, in batches, asked here in another order than found.
            QString comment = q.FieldAsString(QStringLiteral("SessionComment")).trimmed();
            // CR and LF each become one space, so a comment "a\r\nb" reads back as "a  b".
            comment.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
            QCOMPARE(s->GetComment(), comment);
            withComment += comment.isEmpty() ? 0 : 1;
            // Rows come in descending number order, so the comment of the last found session is
            // taken when its row comes by.
            if (nr == found.last())
                lastComment = comment;
        }
        QVERIFY(withComment > 0);
        QCOMPARE(copy->GetComment(), lastComment);
        // With the size check after the search, this shows that every stored session was found and
        // nothing else.
        QCOMPARE(QSet<int>(found.cbegin(), found.cend()), stored);

        // Every session's laps, in lap order, and none on a session without laps.
        QHash<int, QList<QPair<double, double>>> laps;
        // Clear empties the SQL so the same query object can be reused.
        q.Clear();
        q.SQL() << QStringLiteral("select SessionNr, LapTime, LapDistance from TrainingSessionLaps order by SessionNr, LapNr");
        q.Open();
        for (; !q.Eof(); q.Next())
            laps[int(q.FieldAsInteger(QStringLiteral("SessionNr")))]
                << qMakePair(q.FieldAsFloat(QStringLiteral("LapTime")), q.FieldAsFloat(QStringLiteral("LapDistance")));
        QCOMPARE(laps.size() > 0, true);
        QSet<QString> kindsWithLaps;
        // Laps too are read when first asked for: a copy made before reads its own, and asking
        // from the last found back takes the batches first and then the rest in one pass.
        std::unique_ptr<TActivity> lapCopy;
        int lapCopyNr = 0;
        // The first found time-distance session with at least two laps is cloned before the list
        // reads any laps.
        for (const int nr : found)
            if (dynamic_cast<const TTimeDistanceActivity*>(f.list.FindSession(nr)) && laps.value(nr).size() > 1) {
                lapCopy = f.list.FindSession(nr)->Clone();
                lapCopyNr = nr;
                break;
            }
        QVERIFY(lapCopy);
        QStringList copyTimes;
        QStringList copyDistances;
        // The static cast relies on Clone keeping the dynamic type checked on the original in the
        // loop above.
        QCOMPARE(static_cast<TTimeDistanceActivity*>(lapCopy.get())->GetLaps(&copyTimes, &copyDistances),
                 int(laps.value(lapCopyNr).size()));
        QCOMPARE(copyTimes.first().toDouble(), laps.value(lapCopyNr).first().first);
        for (auto it = found.crbegin(); it != found.crend(); ++it) {
            const int nr = *it;
            const auto* td = dynamic_cast<const TTimeDistanceActivity*>(f.list.FindSession(nr));
            // Sessions of kinds without laps must have no lap rows at all.
            if (!td) {
                QVERIFY2(!laps.contains(nr), qPrintable(QStringLiteral("laps on session %1").arg(nr)));
                continue;
            }
            QStringList times;
            QStringList distances;
            const int count = td->GetLaps(&times, &distances);
            const QList<QPair<double, double>> expected = laps.value(nr);
            QCOMPARE(count, int(expected.size()));
            for (int i = 0; i < count; ++i) {
                QCOMPARE(times[i].toDouble(), expected[i].first);
                QCOMPARE(distances[i].toDouble(), expected[i].second);
            }
            if (count > 0)
                kindsWithLaps << td->GetCode();
        }
        // Laps on at least three kinds show that lap numbers from different kinds were kept apart.
        QVERIFY2(kindsWithLaps.size() >= 3, qPrintable(QStringList(kindsWithLaps.cbegin(), kindsWithLaps.cend()).join(',')));
    }

    // Numbers come from both the stored and the unsaved sessions. Unsaved 1 and saved 2 make the
    // next number 3. After Clear only stored 2 remains, so the next is again 3. Count is the one
    // new unsaved session, and StoredCount is session 2.
    void sessionNumbersStartAtOneAndSkipUnsavedOnes()
    {
        Fixture f;
        QCOMPARE(f.list.NewActivity(QStringLiteral("Tennis")), 1);
        QCOMPARE(f.list.NewActivity(QStringLiteral("Kanot")), 2);
        f.list.FindSession(2)->SetMain(QStringLiteral("2020-01-01"), QString(), QString(), QString());
        f.list.Save(2);
        QCOMPARE(f.list.NewActivity(QStringLiteral("Tennis")), 3);
        f.list.Clear();
        QCOMPARE(f.list.NewActivity(QStringLiteral("Tennis")), 3);
        QCOMPARE(f.list.Count(), 1);
        QCOMPARE(f.list.StoredCount(), 1);
    }

    // A stored row at the largest 32-bit integer leaves no next number, so NewActivity throws
    // EIntOverflow and adds nothing.
    void aNumberPastTheLargestIntegerIsRefused()
    {
        Fixture f;
        Exec(f.diary.Db(), QStringLiteral("insert into TrainingSession (SessionNr, SessionDate, SessionActivity, SessionPlace, "
                                          "SessionWeather, SessionWindDir, SessionSleepQuality, SessionComment) "
                                          "values (2147483647, '2020-01-01', 'DOW', ' ', -1, -1, -1, ' ')"));
        QVERIFY_THROWS_EXCEPTION(EIntOverflow, f.list.NewActivity(QStringLiteral("Tennis")));
        QCOMPARE(f.list.Count(), 0);
    }

    // Each misuse gives its own message: an unknown number, a negative index, an index on an empty
    // list, and a bare list without database or factory creating or searching. A kind name the
    // factory does not know fails in the factory instead.
    void listMessages()
    {
        Fixture f;
        QCOMPARE(MessageOf<EActivities>([&] { f.list.FindSession(7); }), QStringLiteral("Activities 01"));
        QCOMPARE(MessageOf<EActivities>([&] { f.list.SessionAt(-1); }), QStringLiteral("Activities 06"));
        QCOMPARE(MessageOf<EActivities>([&] { f.list.SessionAt(0); }), QStringLiteral("Activities 07"));
        TActivities bare;
        QCOMPARE(MessageOf<EActivities>([&] { bare.NewActivity(QStringLiteral("Tennis")); }), QStringLiteral("Activities 03"));
        QList<int> found;
        QCOMPARE(MessageOf<EActivities>([&] { bare.Search({}, {}, {}, found); }), QStringLiteral("Activities 04"));
        QCOMPARE(MessageOf<EFactory>([&] { f.list.NewActivity(QStringLiteral("Curling")); }),
                 QStringLiteral("Curling är inte registrerad"));
    }

    // A search reads only the search columns and leaves the session in state 1, with the kind
    // comment still at its default. Save refuses it then; LoadSession reads the rest and gives
    // state 2. Remove then takes it out of both the list and the database.
    void foundSessionsMustBeLoadedBeforeSaving()
    {
        Fixture f;
        const int nr = f.Add(QStringLiteral("Tennis"), QStringLiteral("2020-01-01"), [](TActivity& s) {
            s.SetKindComment(QStringLiteral("eget"));
        });
        QList<int> found;
        f.list.Search({QStringLiteral("Tennis")}, {}, {}, found);
        TActivity* s = f.list.FindSession(nr);
        QCOMPARE(s->GetState(), quint8(1));
        QCOMPARE(s->GetKindComment(), QStringLiteral("Default")); // not read by a search
        QCOMPARE(MessageOf<EActivities>([&] { f.list.Save(nr); }), QStringLiteral("Activities 05"));
        f.list.LoadSession(nr);
        QCOMPARE(s->GetState(), quint8(2));
        QCOMPARE(s->GetKindComment(), QStringLiteral("eget"));
        f.list.Save(nr);
        f.list.Remove(nr);
        QCOMPARE(f.list.Count(), 0);
        QCOMPARE(f.list.StoredCount(), 0);
    }

    // Kinds come in the order asked, then by date and number. Kanot's k1 comes first, then Tennis
    // t2 from 2020, then t1 and t3 from the same day in number order, then d1. Fotboll is not
    // asked for, so only 5 are listed, and the callback is told each asked kind once, in order.
    void searchKeepsKindOrderThenDateAndNumber()
    {
        Fixture f;
        const int t1 = f.Add(QStringLiteral("Tennis"), QStringLiteral("2021-03-01"));
        const int k1 = f.Add(QStringLiteral("Kanot"), QStringLiteral("2021-02-01"));
        const int t2 = f.Add(QStringLiteral("Tennis"), QStringLiteral("2020-03-01"));
        const int t3 = f.Add(QStringLiteral("Tennis"), QStringLiteral("2021-03-01"));
        const int d1 = f.Add(QStringLiteral("Utförsåkning"), QStringLiteral("2019-01-01"));
        f.Add(QStringLiteral("Fotboll"), QStringLiteral("2019-01-01"));
        QStringList told;
        QList<int> found;
        f.list.Search({QStringLiteral("Kanot"), QStringLiteral("Tennis"), QStringLiteral("Utförsåkning")}, {},
                      [&](const QString& kind) { told << kind; }, found);
        QCOMPARE(found, QList<int>({k1, t2, t1, t3, d1}));
        QCOMPARE(told, QStringList({QStringLiteral("Kanot"), QStringLiteral("Tennis"), QStringLiteral("Utförsåkning")}));
        QCOMPARE(f.list.Count(), 5);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(f.list.SessionAt(i)->GetSessionNr(), found[i]);
    }

    void searchCriteria_data()
    {
        // "!" asks for sessions with the value not given and "*" for sessions with it given. Kinds
        // that do not read a criterion pass it: Vandring ignores duration, so session 3 is in
        // every duration row. Tennis and Innebandy ignore distance, so "distance to 11.9" drops
        // only 3, with its 12 km. Only Innebandy reads the game, where "vreta" matches
        // "Storvreta". "29.59" keeps 5, at 25, and drops 1 and 4, at 30 and 60. Order is Tennis 5,
        // 1, 2, then Vandring 3, then Innebandy 4.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QList<int>>("expected");
        // Sessions: 1 tennis 30 min, 70 kg, "Hallen"; 2 tennis without duration and weight, no
        // place; 3 trekking 12 km; 4 floorball vs "Storvreta"; 5 tennis 2019.
        QTest::newRow("no criteria") << "" << "" << QList<int>{5, 1, 2, 3, 4};
        QTest::newRow("weight not given") << "WeightFrom" << "!" << QList<int>{5, 2, 3, 4};
        QTest::newRow("weight given") << "WeightFrom" << "*" << QList<int>{1};
        QTest::newRow("place not given") << "Place" << "!" << QList<int>{5, 2, 3, 4};
        QTest::newRow("place given") << "Place" << "*" << QList<int>{1};
        QTest::newRow("place part") << "Place" << "alle" << QList<int>{1};
        QTest::newRow("duration not given") << "DurationFrom" << "!" << QList<int>{2, 3};
        QTest::newRow("duration at least") << "DurationFrom" << "20" << QList<int>{5, 1, 3, 4};
        QTest::newRow("duration at most") << "DurationTo" << "29.59" << QList<int>{5, 3};
        QTest::newRow("distance from") << "DistanceFrom" << "12" << QList<int>{5, 1, 2, 3, 4};
        QTest::newRow("distance to") << "DistanceTo" << "11.9" << QList<int>{5, 1, 2, 4};
        QTest::newRow("game") << "Game" << "vreta" << QList<int>{5, 1, 2, 3, 4};
        QTest::newRow("date range") << "DateFrom" << "2020-01-01" << QList<int>{1, 2, 3, 4};
        QTest::newRow("comment") << "Comment" << "bra" << QList<int>{1};
    }
    void searchCriteria()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QList<int>, expected);
        Fixture f;
        f.Add(QStringLiteral("Tennis"), QStringLiteral("2020-05-01"), [](TActivity& s) {
            s.SetMain(QStringLiteral("2020-05-01"), QStringLiteral("Hallen"), QStringLiteral("bra\r\nmatch"), QStringLiteral("70"));
            static_cast<TTimeActivity&>(s).SetDuration(QStringLiteral("30"));
        });
        f.Add(QStringLiteral("Tennis"), QStringLiteral("2020-05-02"));
        f.Add(QStringLiteral("Vandring"), QStringLiteral("2020-05-03"), [](TActivity& s) {
            static_cast<TDistanceActivity&>(s).SetDistance(QStringLiteral("12"));
        });
        f.Add(QStringLiteral("Innebandy"), QStringLiteral("2020-05-04"), [](TActivity& s) {
            static_cast<TGame&>(s).SetDuration(QStringLiteral("60"));
            static_cast<TGame&>(s).SetGame(2, QStringLiteral("Storvreta"));
        });
        f.Add(QStringLiteral("Tennis"), QStringLiteral("2019-05-01"), [](TActivity& s) {
            static_cast<TTimeActivity&>(s).SetDuration(QStringLiteral("25"));
        });
        TSearchParams c;
        const QHash<QString, QString*> fields{
            {"WeightFrom", &c.WeightFrom}, {"Place", &c.Place},         {"DurationFrom", &c.DurationFrom},
            {"DurationTo", &c.DurationTo}, {"DistanceFrom", &c.DistanceFrom}, {"DistanceTo", &c.DistanceTo},
            {"Game", &c.Game},             {"DateFrom", &c.DateFrom},   {"Comment", &c.Comment}};
        // An empty field means no criterion; only keys present in the hash are looked up.
        if (!field.isEmpty())
            *fields.value(field) = value;
        QList<int> found;
        f.list.Search({QStringLiteral("Tennis"), QStringLiteral("Vandring"), QStringLiteral("Innebandy")}, c, {}, found);
        // Kinds that do not know a criterion ignore it, so only the kinds that read it filter.
        QCOMPARE(found, expected);
    }

    void aSearchTextAsLongAsItsColumnStillFinds_data()
    {
        // Lengths 99 and 100 reach the column size given below; 150 goes past it for the unlimited
        // comment.
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("length");
        // The match and place columns hold 100 characters; the comment has no such limit.
        QTest::newRow("game 99") << "Game" << 99;
        QTest::newRow("game 100") << "Game" << 100;
        QTest::newRow("place 99") << "Place" << 99;
        QTest::newRow("place 100") << "Place" << 100;
        QTest::newRow("comment 150") << "Comment" << 150;
    }
    void aSearchTextAsLongAsItsColumnStillFinds()
    {
        QFETCH(QString, field);
        QFETCH(int, length);
        // "Storvreta IBK " repeated 20 times is 280 characters, cut to the length under test.
        const QString text = QString(QStringLiteral("Storvreta IBK ")).repeated(20).left(length);
        Fixture f;
        const int nr = f.Add(QStringLiteral("Innebandy"), QStringLiteral("2020-05-04"), [&](TActivity& s) {
            s.SetMain(QStringLiteral("2020-05-04"), field == QLatin1String("Place") ? text : QString(),
                      field == QLatin1String("Comment") ? text : QString(), QString());
            static_cast<TGame&>(s).SetGame(2, field == QLatin1String("Game") ? text : QString());
        });
        f.Add(QStringLiteral("Innebandy"), QStringLiteral("2020-05-05"), [](TActivity& s) {
            static_cast<TGame&>(s).SetGame(2, QStringLiteral("Sirius"));
        });
        // The text goes into the one criterion under test, and only the first session holds it;
        // the "Sirius" session must not match.
        TSearchParams c;
        (field == QLatin1String("Game") ? c.Game : field == QLatin1String("Place") ? c.Place : c.Comment) = text;
        QList<int> found;
        f.list.Search({QStringLiteral("Innebandy")}, c, {}, found);
        QCOMPARE(found, QList<int>{nr});
    }

    // Raw values the setters refuse make a search leave out just those two sessions and count them
    // in UnreadableCount, while the sessions on either side are still found.
    void aStoredValueTheSettersRefuseLeavesOnlyThatSessionOut()
    {
        Fixture f;
        const int first = f.Add(QStringLiteral("Tennis"), QStringLiteral("2020-05-01"), [](TActivity& s) {
            static_cast<TTimeActivity&>(s).SetDuration(QStringLiteral("30"));
        });
        const int badTime = f.Add(QStringLiteral("Tennis"), QStringLiteral("2020-05-02"));
        const int badWeather = f.Add(QStringLiteral("Vandring"), QStringLiteral("2020-05-03"));
        const int last = f.Add(QStringLiteral("Vandring"), QStringLiteral("2020-05-04"));
        // Values no window would store, as an older program or a hand edit may have left them.
        Exec(f.diary.Db(), QStringLiteral("update Tennis set Duration = 10.75 where Nr = %1").arg(badTime));
        Exec(f.diary.Db(), QStringLiteral("update TrainingSession set SessionWeather = 20 where SessionNr = %1").arg(badWeather));
        QList<int> found;
        f.list.Search({QStringLiteral("Tennis"), QStringLiteral("Vandring")}, {}, {}, found);
        QCOMPARE(found, (QList<int>{first, last}));
        QCOMPARE(f.list.Count(), 2);
        QVERIFY(f.list.FindSession(last));
        QCOMPARE(f.list.UnreadableCount(), 2);

        // A search that reads everything reports none.
        f.list.Search({QStringLiteral("Tennis")}, [] {
            TSearchParams c;
            c.DateFrom = QStringLiteral("2020-05-01");
            c.DateTo = QStringLiteral("2020-05-01");
            return c;
        }(), {}, found);
        QCOMPARE(found, QList<int>{first});
        QCOMPARE(f.list.UnreadableCount(), 0);
    }

    // A search alone fills these fields. The comment's CR LF reads back as two spaces. Duration
    // "60" reads back with two decimals as "60.00", and the performance is the first argument
    // given to SetGame.
    void foundObjectsCarryTheSearchColumns()
    {
        Fixture f;
        const int nr = f.Add(QStringLiteral("Innebandy"), QStringLiteral("2020-05-04"), [](TActivity& s) {
            s.SetMain(QStringLiteral("2020-05-04"), QStringLiteral("Hallen"), QStringLiteral("rad 1\r\nrad 2"), QStringLiteral("71.5"));
            s.SetWeather(4, 2, QStringLiteral("3"));
            static_cast<TGame&>(s).SetDuration(QStringLiteral("60"));
            static_cast<TGame&>(s).SetGame(3, QStringLiteral("Storvreta"));
        });
        QList<int> found;
        f.list.Search({QStringLiteral("Innebandy")}, {}, {}, found);
        auto* g = dynamic_cast<TFloorball*>(f.list.FindSession(nr));
        QVERIFY(g);
        QCOMPARE(g->GetComment(), QStringLiteral("rad 1  rad 2"));
        QCOMPARE(g->GetPlace(), QStringLiteral("Hallen"));
        QCOMPARE(g->GetWeight(), QStringLiteral("71.5"));
        QCOMPARE(g->GetWeather(), 4);
        QCOMPARE(g->GetDuration(), QStringLiteral("60.00"));
        QCOMPARE(g->GetPerformance(), 3);
        QCOMPARE(g->GetGameName(), QStringLiteral("Storvreta"));
        QCOMPARE(g->GetActivityName(), QStringLiteral("Innebandy"));
    }

    void criteriaAreCheckedBeforeAnyQuery_data()
    {
        // Each value is refused when the criteria are checked: a month 13, a duration "75.60", the
        // "!" marker on a duration upper bound, a distance that is not a number, and a fractional
        // course number.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::newRow("date") << "DateTo" << "2020-13-01";
        QTest::newRow("duration to") << "DurationTo" << "75.60";
        QTest::newRow("duration to marker") << "DurationTo" << "!";
        QTest::newRow("tdt distance") << "TDTDistanceTo" << "tio";
        QTest::newRow("course") << "CourseNr" << "1.5";
    }
    void criteriaAreCheckedBeforeAnyQuery()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        Fixture f;
        f.Add(QStringLiteral("Tennis"), QStringLiteral("2020-05-01"));
        // found starts non-empty, and the search before fills the list, so the checks after show
        // that a refused search empties both and calls the callback for no kind.
        QList<int> found{99};
        f.list.Search({QStringLiteral("Tennis")}, {}, {}, found);
        TSearchParams c;
        const QHash<QString, QString*> fields{{"DateTo", &c.DateTo}, {"DurationTo", &c.DurationTo},
                                              {"TDTDistanceTo", &c.TDTDistanceTo}, {"CourseNr", &c.CourseNr}};
        *fields.value(field) = value;
        QStringList told;
        QVERIFY_THROWS_EXCEPTION(Exception, f.list.Search({QStringLiteral("Tennis")}, c,
                                                          [&](const QString& k) { told << k; }, found));
        QVERIFY(told.isEmpty());
        QCOMPARE(f.list.Count(), 0);
        QVERIFY(found.isEmpty());
    }

    // A bad duration criterion throws ETimeError, and its message quotes the value given.
    void durationCriterionMessage()
    {
        Fixture f;
        TSearchParams c;
        c.DurationTo = QStringLiteral("75.60");
        QList<int> found;
        QCOMPARE(MessageOf<ETimeError>([&] { f.list.Search({QStringLiteral("Tennis")}, c, {}, found); }),
                 QStringLiteral("Ogiltig tid för minuter (75.60)"));
    }

    // Without a database the defaults apply: 22 kinds, with RUN first and INL last. Codes and
    // names are matched in any letter case, as with "blo" and "KANOT". All 22 codes are in the
    // summary, sorted. Load and Save fail without a database, null lists are refused, and SetNames
    // refuses a list of the wrong length.
    void defaultNamesAndCodes()
    {
        TActivityNames names;
        QCOMPARE(names.Count(), 22);
        QStringList codes;
        QStringList list;
        names.GetCodes(&codes);
        names.GetNames(&list);
        QCOMPARE(codes.first(), QStringLiteral("RUN"));
        QCOMPARE(list.first(), QStringLiteral("Löpning"));
        QCOMPARE(codes.last(), QStringLiteral("INL"));
        QCOMPARE(names.NameOfCode(QStringLiteral("blo")), QStringLiteral("Viktmätning"));
        QCOMPARE(names.CodeOfName(QStringLiteral("KANOT")), QStringLiteral("CAN"));
        QStringList summary;
        names.GetSummaryCodes(&summary);
        QCOMPARE(summary.size(), 22);
        QVERIFY(std::is_sorted(summary.begin(), summary.end()));
        QCOMPARE(MessageOf<EActivityName>([&] { names.NameOfCode(QStringLiteral("XYZ")); }),
                 QStringLiteral("Aktiviteten XYZ finns ej"));
        QCOMPARE(MessageOf<EActivityName>([&] { names.Load(); }), QStringLiteral("ActivityName 02"));
        QCOMPARE(MessageOf<EActivityName>([&] { names.Save(); }), QStringLiteral("ActivityName 03"));
        QCOMPARE(MessageOf<EActivityName>([&] { names.GetCodes(nullptr); }), QStringLiteral("ActivityName 06"));
        QCOMPARE(MessageOf<EActivityName>([&] { names.SetNames(nullptr); }), QStringLiteral("ActivityName 08"));
        QStringList shortList{QStringLiteral("A")};
        QCOMPARE(MessageOf<EActivityName>([&] { names.SetNames(&shortList); }), QStringLiteral("ActivityName 11"));
    }

    // The diary already holds two names, and their third column decides whether the kind is in the
    // summary: RUN with 0 is left out and TEN with 1 is kept. The other 20 codes follow the stored
    // ones. INL's name comes back as "Inlines2" because RUN already holds "Inlines". A second
    // Connect is refused.
    void missingCodesAreAppendedWithFreeNames()
    {
        TestDiary diary;
        Exec(diary.Db(), QStringLiteral("insert into ActivityNames values ('RUN', 'Inlines', 0)"));
        Exec(diary.Db(), QStringLiteral("insert into ActivityNames values ('TEN', 'Racket', 1)"));
        TActivityNames names;
        names.SetDatabase(diary.Db());
        names.Connect();
        QCOMPARE(MessageOf<EActivityName>([&] { names.Connect(); }), QStringLiteral("ActivityName 01"));
        QStringList codes;
        QStringList list;
        names.GetCodes(&codes);
        names.GetNames(&list);
        QCOMPARE(codes.size(), 22);
        QCOMPARE(codes.mid(0, 3), QStringList({"RUN", "TEN", "SKI"}));
        QCOMPARE(names.NameOfCode(QStringLiteral("RUN")), QStringLiteral("Inlines"));
        QCOMPARE(names.NameOfCode(QStringLiteral("INL")), QStringLiteral("Inlines2"));
        QStringList summary;
        names.GetSummaryCodes(&summary);
        QVERIFY(!summary.contains(QStringLiteral("RUN")));
        QVERIFY(summary.contains(QStringLiteral("TEN")));
        QVERIFY(summary.contains(QStringLiteral("INL")));
    }

    // SetNames returns false when nothing changed. A name equal to another apart from letter case
    // is refused and leaves the names unchanged. A name that is too long is shortened in the
    // caller's list itself, and stored.
    void renamingChecksAndStores()
    {
        TestDiary diary;
        TActivityNames names;
        names.SetDatabase(diary.Db());
        names.Connect();
        QStringList list;
        names.GetNames(&list);
        QStringList same = list;
        QVERIFY(!names.SetNames(&same));

        QStringList clash = list;
        clash[list.indexOf(QStringLiteral("Golf"))] = QStringLiteral("SIMNING");
        QCOMPARE(MessageOf<EActivityName>([&] { names.SetNames(&clash); }),
                 QStringLiteral("Två aktiviteter med samma namn är ej tillåtet. Simning"));
        QCOMPARE(names.NameOfCode(QStringLiteral("GOL")), QStringLiteral("Golf"));

        QStringList longer = list;
        longer[list.indexOf(QStringLiteral("Golf"))] = QStringLiteral("Golfrundor på bananerna");
        QVERIFY(names.SetNames(&longer));
        QCOMPARE(longer[list.indexOf(QStringLiteral("Golf"))], QStringLiteral("Golfrundor på banan"));

        TActivityNames again;
        again.SetDatabase(diary.Db());
        again.Connect();
        QCOMPARE(again.NameOfCode(QStringLiteral("GOL")), QStringLiteral("Golfrundor på banan"));

        // Summary codes are matched in any case, duplicates collapse, and the result is sorted.
        // Setting the same codes again returns false, an unknown code throws, and a third object
        // connected later reads the stored choice.
        QStringList pick{QStringLiteral("ten"), QStringLiteral("GOL"), QStringLiteral("TEN")};
        QVERIFY(again.SetSummaryCodes(&pick));
        QStringList summary;
        again.GetSummaryCodes(&summary);
        QCOMPARE(summary, QStringList({"GOL", "TEN"}));
        QVERIFY(!again.SetSummaryCodes(&summary));
        const QStringList unknown{QStringLiteral("XYZ")};
        QCOMPARE(MessageOf<EActivityName>([&] { again.SetSummaryCodes(&unknown); }),
                 QStringLiteral("Aktiviteten XYZ finns ej"));
        TActivityNames third;
        third.SetDatabase(diary.Db());
        third.Connect();
        third.GetSummaryCodes(&summary);
        QCOMPARE(summary, QStringList({"GOL", "TEN"}));
    }

    // Registration refuses a name already used in any letter case, a null class and the base
    // TActivity class, and unregistering an unknown name fails. CreateActivity matches names in
    // any case; once a name is unregistered it is refused.
    void factoryRefusals()
    {
        TActivityFactory f;
        f.Register(QStringLiteral("Tennis"), ClassOf<TTennis>());
        QCOMPARE(MessageOf<EFactory>([&] { f.Register(QStringLiteral("TENNIS"), ClassOf<TSkating>()); }),
                 QStringLiteral("TENNIS är redan registrerad"));
        QCOMPARE(MessageOf<EFactory>([&] { f.Register(QStringLiteral("X"), nullptr); }),
                 QStringLiteral("X har ingen aktivitet"));
        QCOMPARE(MessageOf<EFactory>([&] { f.Register(QStringLiteral("X"), ClassOf<TActivity>()); }),
                 QStringLiteral("X har ogiltig typ"));
        QCOMPARE(MessageOf<EFactory>([&] { f.Unregister(QStringLiteral("X")); }), QStringLiteral("X är inte registrerad"));
        QCOMPARE(f.CreateActivity(QStringLiteral("tennis"))->GetCode(), QStringLiteral("TEN"));
        f.Unregister(QStringLiteral("Tennis"));
        QCOMPARE(MessageOf<EFactory>([&] { f.CreateActivity(QStringLiteral("Tennis")); }),
                 QStringLiteral("Tennis är inte registrerad"));
    }

    void yearlySummaries_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("sessions"); // date=value
        QTest::addColumn<int>("unit");
        QTest::addColumn<QList<int>>("season"); // from month, day, to month, day
        QTest::addColumn<QString>("years");
        QTest::addColumn<QString>("total");
        const QList<int> all{1, 1, 12, 31};
        // Durations read as minutes and seconds: 45 + 45 minutes shows as 1.30 in hours and 90 in
        // minutes. 119.57 rounds up to 2.00 hours. 44.45 twice is 89 minutes 30 seconds, a tie
        // rounded to the even 90; 45.15 twice is 90 minutes 30 seconds, also 90.
        QTest::newRow("tennis 90 minutes in hours") << "Tennis" << QStringList{"2020-03-01=45", "2020-04-01=45.00"} << 0
                                                    << all << "2020=1.30" << "1.30";
        QTest::newRow("tennis in minutes") << "Tennis" << QStringList{"2020-03-01=45", "2020-04-01=45.00"} << 1 << all
                                           << "2020=90" << "90";
        QTest::newRow("hours carry whole minutes") << "Tennis" << QStringList{"2020-03-01=119.57"} << 0 << all
                                                   << "2020=2.00" << "2.00";
        QTest::newRow("minutes tie to even below") << "Tennis" << QStringList{"2020-03-01=44.45", "2020-03-02=44.45"}
                                                   << 1 << all << "2020=90" << "90";
        QTest::newRow("minutes tie to even above") << "Tennis" << QStringList{"2020-03-01=45.15", "2020-03-02=45.15"}
                                                   << 1 << all << "2020=90" << "90";
        // Unit 2 counts sessions, including one with no duration.
        QTest::newRow("count skips nothing") << "Tennis" << QStringList{"2019-03-01=", "2020-03-01=30"} << 2 << all
                                             << "2019=1 2020=1" << "2";
        QTest::newRow("game hours") << "Fotboll" << QStringList{"2020-03-01=90"} << 0 << all << "2020=1.30" << "1.30";
        // A session without a distance adds nothing, and distances show one decimal, so 3 becomes
        // "3.0".
        QTest::newRow("distance") << "Kanot" << QStringList{"2020-03-01=12.2", "2021-03-01=3", "2021-04-01="} << 0
                                  << all << "2020=12.2 2021=3.0" << "15.2";
        QTest::newRow("distance counted") << "Kanot" << QStringList{"2020-03-01=12.2", "2021-04-01="} << 1 << all
                                          << "2020=1 2021=1" << "2";
        QTest::newRow("simple counts") << "Utförsåkning" << QStringList{"2020-03-01=", "2020-03-02="} << 0 << all
                                       << "2020=2" << "2";
        // A season from 1 December to 28 February spans the new year. 2019-12-01 counts for 2019
        // and 2020-02-28 for 2020, while 2019-11-30, 2020-02-29 and 2020-03-01 fall outside.
        QTest::newRow("season over new year")
            << "Utförsåkning" << QStringList{"2019-11-30=", "2019-12-01=", "2020-02-28=", "2020-02-29=", "2020-03-01="} << 0
            << QList<int>{12, 1, 2, 28} << "2019=1 2020=1" << "2";
        // A season from 20 May to 10 May wraps round the year, so only the 10th and the 20th fall
        // inside.
        QTest::newRow("season start after end in May")
            << "Utförsåkning" << QStringList{"2020-05-10=", "2020-05-11=", "2020-05-19=", "2020-05-20="} << 0
            << QList<int>{5, 20, 5, 10} << "2020=2" << "2";
        QTest::newRow("no sessions") << "Tennis" << QStringList{} << 0 << all << "" << "0.00";
    }
    void yearlySummaries()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, sessions);
        QFETCH(int, unit);
        QFETCH(QList<int>, season);
        QFETCH(QString, years);
        QFETCH(QString, total);
        Fixture f;
        for (const QString& s : sessions) {
            const QString value = s.section(QLatin1Char('='), 1);
            // The value goes to whichever setter the kind has; kinds with neither duration nor
            // distance get only the date.
            f.Add(kind, s.section(QLatin1Char('='), 0, 0), [&](TActivity& a) {
                if (auto* t = dynamic_cast<TTimeActivity*>(&a))
                    t->SetDuration(value);
                if (auto* d = dynamic_cast<TDistanceActivity*>(&a))
                    d->SetDistance(value);
            });
        }
        auto model = f.factory.CreateActivity(kind);
        model->SetDatabase(f.diary.Db());
        // A stale entry is preloaded, so the expected years show that YearlySummary replaces the
        // list rather than appending.
        QList<TSummary> list{{QStringLiteral("1900"), QStringLiteral("old")}};
        QString totalText;
        model->YearlySummary(season[0], season[1], season[2], season[3], Units(unit, unit, unit), &list, totalText);
        QCOMPARE(Years(list), years);
        QCOMPARE(totalText, total);
    }

    void goalSeries()
    {
        Fixture f;
        auto add = [&](const QString& kind, const QString& date, const QString& weight, const QString& value) {
            f.Add(kind, date, [&](TActivity& a) {
                a.SetMain(date, QString(), QString(), weight);
                if (auto* t = dynamic_cast<TTimeActivity*>(&a))
                    t->SetDuration(value);
                if (auto* d = dynamic_cast<TDistanceActivity*>(&a))
                    d->SetDistance(value);
            });
        };
        add(QStringLiteral("Tennis"), QStringLiteral("2020-01-05"), QStringLiteral("70"), QStringLiteral("30"));
        add(QStringLiteral("Tennis"), QStringLiteral("2020-01-20"), QString(), QStringLiteral("1.30"));
        add(QStringLiteral("Tennis"), QStringLiteral("2020-02-01"), QStringLiteral("71"), QString());
        add(QStringLiteral("Kanot"), QStringLiteral("2020-01-06"), QStringLiteral("72"), QStringLiteral("5.5"));
        add(QStringLiteral("Kanot"), QStringLiteral("2021-01-06"), QString(), QStringLiteral("5"));

        auto tennis = f.factory.CreateActivity(QStringLiteral("Tennis"));
        tennis->SetDatabase(f.diary.Db());
        const TPeriod period{QStringLiteral("2020-01-01"), QStringLiteral("2020-12-31")};
        TSeries weights;
        // The weight series spans every kind in the period: Kanot's 72 lies between Tennis's 70
        // and 71. The 2021 session and the session without a weight are left out.
        tennis->WeightSeries(period, weights);
        QCOMPARE(weights.size(), 3);
        QCOMPARE(weights[1].Date, QStringLiteral("2020-01-06"));
        QCOMPARE(weights[1].Value, 72.0);

        // Buckets are given by their start dates, and the values are added to.
        auto buckets = [] {
            return TSeries{{QStringLiteral("2020-01-10"), 0}, {QStringLiteral("2020-01-15"), 0}, {QStringLiteral("2020-02-01"), 0}};
        };
        TSeries counts = buckets();
        // 2020-01-05 comes before any bucket starts yet goes into the first. 2020-01-20 goes into
        // the second bucket and 2020-02-01 into the third.
        tennis->CountSeries(period, counts);
        QCOMPARE(counts[0].Value, 1.0); // before the second bucket's start: in the first
        QCOMPARE(counts[1].Value, 1.0);
        QCOMPARE(counts[2].Value, 1.0);

        TSeries seconds = buckets();
        // Added in seconds: 30 minutes gives 1800, and "1.30" gives 90, read as 1 minute 30
        // seconds. The last session has no duration.
        tennis->AddDurationSeries(period, seconds);
        QCOMPARE(seconds[0].Value, 1800.0);
        QCOMPARE(seconds[1].Value, 90.0);
        QCOMPARE(seconds[2].Value, 0.0);

        TSeries none = buckets();
        tennis->AddDistanceSeries(period, none);
        QCOMPARE(none[0].Value + none[1].Value + none[2].Value, 0.0);

        auto canoe = f.factory.CreateActivity(QStringLiteral("Kanot"));
        canoe->SetDatabase(f.diary.Db());
        TSeries km = buckets();
        // Only the 2020 canoe trip falls in the period, and its 5.5 goes into the first bucket.
        canoe->AddDistanceSeries(period, km);
        QCOMPARE(km[0].Value, 5.5);
        QCOMPARE(km[1].Value + km[2].Value, 0.0);
    }

    // Each non-empty place of the kind appears once, another kind's places are not included, and
    // the preset entry is replaced. The list is sorted before comparing because the order returned
    // is not checked.
    void placesAreDistinctAndNotEmpty()
    {
        Fixture f;
        for (const QString& place : {QStringLiteral("Hallen"), QString(), QStringLiteral("Hallen"), QStringLiteral("Ute")})
            f.Add(QStringLiteral("Tennis"), QStringLiteral("2020-01-01"),
                  [&](TActivity& a) { a.SetMain(QStringLiteral("2020-01-01"), place, QString(), QString()); });
        f.Add(QStringLiteral("Kanot"), QStringLiteral("2020-01-01"),
              [&](TActivity& a) { a.SetMain(QStringLiteral("2020-01-01"), QStringLiteral("Sjön"), QString(), QString()); });
        auto tennis = f.factory.CreateActivity(QStringLiteral("Tennis"));
        tennis->SetDatabase(f.diary.Db());
        QStringList places{QStringLiteral("gammal")};
        tennis->GetPlaces(places);
        places.sort();
        QCOMPARE(places, QStringList({QStringLiteral("Hallen"), QStringLiteral("Ute")}));
    }
};

QTEST_GUILESS_MAIN(TstActivities)
#include "tst_activities.moc"
