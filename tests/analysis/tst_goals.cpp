/*
 * Checks the goal list against a scratch diary. A fixture connects the activity names, the
 * activity factory, the courses and the goals to one database, and fills it with sessions written
 * as short text lines. Each test then creates goals with NewGoal, sets them with SetGoal, and
 * compares what GetGoal, GetFollowUp, Save and Load give back. The follow-up checks trace the
 * period dates, the value and percent of each period, the reached share and the extremes. Other
 * tests cover refused input that must leave a goal whole, name cleaning, a save and load through
 * the Goal table (including a save that fails), and the dependencies a goal list needs before
 * SetGoal works.
 */
#include "ActFactory.h"
#include "ActivityName.h"
#include "ClasshieTimeDist.h"
#include "Courses.h"
#include "Goals.h"
#include "IntegerList.h"
#include "TestDiary.h"

#include <QTest>
#include <functional>

namespace
{
// A diary with every kind known by its default name, and the goal list on it.
class Fixture
{
public:
    // The names get the database before Connect. The factory is the one object GetFactory returns,
    // shared by every fixture, so UnregisterAll drops the kinds an earlier fixture registered
    // before each code is registered again under its name.
    Fixture()
    {
        names.SetDatabase(diary.Db());
        names.Connect();
        factory.UnregisterAll();
        QStringList codes;
        // GetCodes fills the list with every kind code the names know. The loop below maps each
        // code's name to its activity class, which lets the factory build any kind from its name.
        names.GetCodes(&codes);
        for (const QString& code : std::as_const(codes))
            factory.Register(names.NameOfCode(code), ActivityClassOfCode(code));
        courses.SetNames(&names);
        courses.SetFactory(&factory);
        // The goals need the database, names, factory and courses; consistencyMessages shows
        // SetGoal refusing until names, factory and courses are all set.
        goals.SetDatabase(diary.Db());
        goals.SetNames(&names);
        goals.SetFactory(&factory);
        goals.SetCourses(&courses);
    }

    // Gives one past the largest stored session number. On an empty table max() is NULL, so the
    // first session gets 1; with sessions 1 to 3 stored, the next gets 4.
    int NextNr()
    {
        TQuery q(diary.Db());
        q.SQL() << QStringLiteral("select max(SessionNr) from TrainingSession");
        q.Open();
        const QVariant max = q.Fields(0);
        return max.isNull() ? 1 : max.toInt() + 1;
    }

    // "Kind yyyy-mm-dd value [weight]": the value is the duration or distance the kind keeps.
    void Add(const QString& line)
    {
        // The fields are split on single spaces: kind name, date, value and an optional weight.
        // parts.value gives an empty text past the end, so a three-field line has no weight, and
        // "-" also stands for an empty field.
        const QStringList parts = line.split(QLatin1Char(' '));
        // The kind name is turned into its code and then into the class that creates the session
        // object.
        auto session = ActivityClassOfCode(names.CodeOfName(parts[0]))->Create();
        session->SetDatabase(diary.Db());
        session->SetNames(&names);
        session->SetSessionNr(NextNr());
        // The weight is the fourth SetMain argument, which is how weigh-ins and weights carried by
        // other kinds reach the weight goals.
        session->SetMain(parts[1], QString(), QString(), parts.value(3) == QStringLiteral("-") ? QString() : parts.value(3));
        const QString value = parts.value(2) == QStringLiteral("-") ? QString() : parts.value(2);
        // A kind with both time and distance gets the same text as both; the other two casts reach
        // kinds that keep only one of them.
        if (auto* d = dynamic_cast<TTimeDistanceActivity*>(session.get())) {
            d->SetDistance(value);
            d->SetDuration(value);
        } else if (auto* t = dynamic_cast<TTimeActivity*>(session.get())) {
            t->SetDuration(value);
        } else if (auto* k = dynamic_cast<TDistanceActivity*>(session.get())) {
            k->SetDistance(value);
        }
        // Insert writes the session to the diary, so the goal follow-ups below find it by date and
        // kind.
        session->Insert();
    }

    // Runs a statement that returns no rows. The tests use it to edit stored values by hand, add a
    // check constraint or insert a goal row directly.
    void Exec(const QString& sql)
    {
        TQuery q(diary.Db());
        q.SQL() << sql;
        q.ExecSQL();
    }

    // The stored rows as "nr name code type from to amount amounttype comment", in number order.
    QStringList Rows()
    {
        // Reads the raw table rather than the goal list, so a test sees what Save actually wrote:
        // kind codes instead of names, and amounts as stored.
        TQuery q(diary.Db());
        q.SQL() << QStringLiteral("select GoalNr, GoalName, ActivityShortName, GoalType, GoalFromDate, GoalToDate,"
                                  " GoalAmount, GoalAmountType, GoalComment from Goal order by GoalNr");
        QStringList rows;
        // Each row's cells are joined with '|', which keeps an empty comment visible as a trailing
        // bar.
        for (q.Open(); !q.Eof(); q.Next()) {
            QStringList cells;
            for (int i = 0; i < q.FieldCount(); ++i)
                cells << TQuery::ValueText(q.Fields(i)).trimmed(); // a blank text is kept as one space
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }

    TestDiary diary;
    TActivityNames names;
    // A reference to the shared factory, not a copy of it, which is why the constructor
    // unregisters everything before registering again.
    TActivityFactory& factory = TActivityFactory::GetFactory();
    TCourses courses;
    TGoals goals;
};

// Joins the nine goal fields in the same order as Rows, but with the kind's name instead of its
// code and the amount as the item holds it; saveLoadRoundTrip shows a loaded amount as "4.00"
// where the table holds "4".
QString ItemText(const TGoalItem& i)
{
    return QStringList{QString::number(i.GoalNr), i.GoalName, i.ActivityName, QString::number(i.GoalType),
                       i.GoalFromDate, i.GoalToDate, i.GoalAmount, QString::number(i.GoalAmountType), i.GoalComment}
        .join(QLatin1Char('|'));
}

// Two decimals, so a count of 2 shows as "2.00" and 89:59 as "89.59".
QString Numbers(const QList<double>& values)
{
    QStringList texts;
    for (double v : values)
        texts << QString::number(v, 'f', 2);
    return texts.join(QLatin1Char(' '));
}

QString Numbers(const QList<int>& values)
{
    QStringList texts;
    for (int v : values)
        texts << QString::number(v);
    return texts.join(QLatin1Char(' '));
}

// The message an action raises, or "" when it raises none.
QString Raised(const std::function<void()>& action)
{
    // Only Exception is caught. Any other exception leaves the test function, and QTest reports it
    // as a failure.
    try {
        action();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QString();
}
} // namespace

// QTest runs each slot once for every row its _data function adds and fetches the columns by name.
class TstGoals : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void followUp_data();
    void followUp();
    void refused_data();
    void refused();
    void emptyAmountIsOne();
    void zeroAmountAndWeighIn();
    void cleanName_data();
    void cleanName();
    void saveLoadRoundTrip();
    void failedSaveChangesNothing();
    void consistencyMessages();
};

void TstGoals::followUp_data()
{
    // The column numbers follow the rows below. Type 0 is a week goal, 1 a month goal and 2 a
    // weight goal. Amount type 0 counts sessions (or kilograms for a weight goal), 1 is distance
    // and 2 is time.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("amountType");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("sessions");
    QTest::addColumn<QString>("storedTo");
    QTest::addColumn<QString>("dates");
    QTest::addColumn<QString>("values");
    QTest::addColumn<QString>("percents");
    QTest::addColumn<int>("reached");

    // Periods start on 01-31, 02-28 and 03-28. The sessions on 01-31 and 02-27 fall in the first
    // period, 02-28 and 03-01 in the second, and 03-31 in the third. The 04-01 session and the
    // other kind are not counted. With an amount of 2 this gives 100, 100 and 50, and two of three
    // periods reached rounds to 67.
    QTest::newRow("month goal from the 31st: last of February, then that day of March")
        << 1 << "Löpning" << 0 << "2" << "2023-01-31" << "2023-03-31"
        << QStringList{"Löpning 2023-01-31 30 -", "Löpning 2023-02-27 30 -", "Löpning 2023-02-28 30 -",
                       "Löpning 2023-03-01 30 -", "Löpning 2023-03-31 30 -", "Löpning 2023-04-01 30 -",
                       "Cykling 2023-03-29 30 -"}
        << "2023-03-31" << "2023-01-31 2023-02-28 2023-03-28" << "2.00 2.00 1.00" << "100 100 50" << 67;
    // The to-date is moved to a week after the from-date, and a session on that stored to-date
    // (01-08) is still counted.
    QTest::newRow("week goal three days long is stored a week long")
        << 0 << "Löpning" << 0 << "1" << "2024-01-01" << "2024-01-04" << QStringList{"Löpning 2024-01-08 30 -"}
        << "2024-01-08" << "2024-01-01" << "1.00" << "100" << 100;
    // For a weight goal, the follow-up dates are the weigh-in dates, not period starts.
    QTest::newRow("equal dates: the day after")
        << 2 << "Viktmätning" << 0 << "80" << "2024-05-10" << "2024-05-10"
        << QStringList{"Viktmätning 2024-05-11 - 80"} << "2024-05-11" << "2024-05-11" << "80.00" << "100" << 100;
    // Without sessions there is still one period, at zero.
    QTest::newRow("equal dates of a month goal: a month")
        << 1 << "Löpning" << 0 << "1" << "2024-05-10" << "2024-05-10" << QStringList{} << "2024-06-10"
        << "2024-05-10" << "0.00" << "0" << 0;
    // Weekly periods of 03-04 and 03-11: 4.5 + 5.5 = 10 meets the amount of 10, and 7.2 gives 72.
    // One of two periods is reached, so 50; the running session is a different kind and is left
    // out.
    QTest::newRow("trekking by distance, in km")
        << 0 << "Vandring" << 1 << "10" << "2024-03-04" << "2024-03-18"
        << QStringList{"Vandring 2024-03-04 4.5", "Vandring 2024-03-10 5.5", "Vandring 2024-03-11 7.2",
                       "Löpning 2024-03-12 30 -"}
        << "2024-03-18" << "2024-03-04 2024-03-11" << "10.00 7.20" << "100 72" << 50;
    // March sums 12.5 + 10 = 22.5, which is over the amount of 20 but shows as 100, so a percent
    // does not go past 100. April has 8, which is 40.
    QTest::newRow("running by distance, in km")
        << 1 << "Löpning" << 1 << "20" << "2024-03-01" << "2024-05-01"
        << QStringList{"Löpning 2024-03-02 12.5", "Löpning 2024-03-20 10", "Löpning 2024-04-10 8"}
        << "2024-05-01" << "2024-03-01 2024-04-01" << "22.50 8.00" << "100 40" << 50;
    // 60 + 29:59 makes 89:59, just short of 90 minutes; it shows 99, not a rounded-up 100. The
    // next week's 90:30 meets the goal.
    QTest::newRow("time goal of 90 minutes: 89:59 and 90:30")
        << 0 << "Tennis" << 2 << "90" << "2024-03-04" << "2024-03-18"
        << QStringList{"Tennis 2024-03-04 60", "Tennis 2024-03-06 29.59", "Tennis 2024-03-17 90.30"}
        << "2024-03-18" << "2024-03-04 2024-03-11" << "89.59 90.30" << "99 100" << 50;
    // Points come from any kind that carries a weight. The 84 kg on a running session gives 80 /
    // 84, shown as 95, and 79.5 is at or below the goal, so 100. The run without a weight gives no
    // point, and the 02-02 weigh-in is past the to-date.
    QTest::newRow("weight goal of 80 kg: 84 and 79.5")
        << 2 << "Viktmätning" << 0 << "80" << "2024-01-01" << "2024-02-01"
        << QStringList{"Löpning 2024-01-05 30 84", "Viktmätning 2024-01-20 - 79.5", "Löpning 2024-01-21 30",
                       "Viktmätning 2024-02-02 - 70"}
        << "2024-02-01" << "2024-01-05 2024-01-20" << "84.00 79.50" << "95 100" << 50;
    // One reached week of eight is 12.5 percent; the row name says it rounds to the even 12.
    QTest::newRow("one week of eight: 12.5 rounds to the even 12")
        << 0 << "Löpning" << 0 << "1" << "2024-01-01" << "2024-02-26" << QStringList{"Löpning 2024-01-10 30 -"}
        << "2024-02-26" << "2024-01-01 2024-01-08 2024-01-15 2024-01-22 2024-01-29 2024-02-05 2024-02-12 2024-02-19"
        << "0.00 1.00 0.00 0.00 0.00 0.00 0.00 0.00" << "0 100 0 0 0 0 0 0" << 12;
    QTest::newRow("no sessions: zeros")
        << 1 << "Kanot" << 1 << "20" << "2024-01-01" << "2024-03-01" << QStringList{"Löpning 2024-01-10 30 -"}
        << "2024-03-01" << "2024-01-01 2024-02-01" << "0.00 0.00" << "0 0" << 0;
    // A session without a weight gives the weight goal no point at all, so every list is empty and
    // the reached share is 0.
    QTest::newRow("weight goal without weigh-ins: no points")
        << 2 << "Viktmätning" << 0 << "80" << "2024-01-01" << "2024-02-01" << QStringList{"Löpning 2024-01-10 30"}
        << "2024-02-01" << "" << "" << "" << 0;
}

void TstGoals::followUp()
{
    QFETCH(int, type);
    QFETCH(QString, kind);
    QFETCH(int, amountType);
    QFETCH(QString, amount);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, sessions);
    Fixture f;
    for (const QString& s : std::as_const(sessions))
        QCOMPARE(Raised([&] { f.Add(s); }), QString());
    const int nr = f.goals.NewGoal(QStringLiteral("Mål"), type);
    // SetGoal takes the to-date before the from-date.
    QCOMPARE(Raised([&] { f.goals.SetGoal(nr, kind, QString(), amountType, amount, to, from); }), QString());
    TGoalItem item;
    f.goals.GetGoal(nr, item);
    // The from-date is kept as given, while the stored to-date may be moved, as the storedTo
    // column shows.
    QCOMPARE(item.GoalFromDate, from);
    QTEST(item.GoalToDate, "storedTo");
    TGoalFollowUpItem up;
    f.goals.GetFollowUp(nr, up);
    QTEST(up.Dates.join(QLatin1Char(' ')), "dates");
    // Count must agree with the number of dates.
    QCOMPARE(up.Count, up.Dates.size());
    QTEST(Numbers(up.Values), "values");
    QTEST(Numbers(up.Percents), "percents");
    QTEST(up.ReachedPercent, "reached");
    // With no values, MaxValue and MinValue are expected to be 0 rather than left undefined.
    const auto [min, max] = std::minmax_element(up.Values.cbegin(), up.Values.cend());
    QCOMPARE(up.MaxValue, up.Values.isEmpty() ? 0.0 : *max);
    QCOMPARE(up.MinValue, up.Values.isEmpty() ? 0.0 : *min);
}

void TstGoals::refused_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("amountType");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("message");

    // Each row is a change to a valid goal that SetGoal must refuse with the given message.
    QTest::newRow("amount below one") << 1 << "Löpning" << 0 << "0.5" << "2024-01-01" << "2024-06-01" << "Goal 25";
    QTest::newRow("amount above 9999") << 1 << "Löpning" << 0 << "10000" << "2024-01-01" << "2024-06-01"
                                       << "Goal 26";
    QTest::newRow("amount no number") << 1 << "Löpning" << 0 << "1e3" << "2024-01-01" << "2024-06-01" << "Goal 14";
    QTest::newRow("trekking by time") << 1 << "Vandring" << 2 << "5" << "2024-01-01" << "2024-06-01" << "Goal 15";
    QTest::newRow("tennis by distance") << 0 << "Tennis" << 1 << "5" << "2024-01-01" << "2024-06-01" << "Goal 16";
    QTest::newRow("floorball by distance") << 0 << "Innebandy" << 1 << "5" << "2024-01-01" << "2024-06-01"
                                           << "Goal 17";
    QTest::newRow("weight goal of running") << 2 << "Löpning" << 0 << "80" << "2024-01-01" << "2024-06-01"
                                            << "Goal 04";
    QTest::newRow("weight goal by distance") << 2 << "Viktmätning" << 1 << "80" << "2024-01-01" << "2024-06-01"
                                             << "Goal 08";
    // February 30 is no real day, so the date is refused even though it has the right format.
    QTest::newRow("bad from-date") << 1 << "Löpning" << 0 << "5" << "2024-02-30" << "2024-06-01" << "Goal 01";
    QTest::newRow("bad to-date") << 1 << "Löpning" << 0 << "5" << "2024-01-01" << "juni" << "Goal 02";
    // The factory's message is not fixed here; for this row the test only checks that some message
    // is raised.
    QTest::newRow("unknown kind") << 1 << "Bowling" << 0 << "5" << "2024-01-01" << "2024-06-01" << "Factory 01";
}

// A refused change leaves every field and the follow-up as they were, including the kind whose
// sessions are counted.
void TstGoals::refused()
{
    QFETCH(int, type);
    QFETCH(QString, kind);
    QFETCH(int, amountType);
    QFETCH(QString, amount);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, message);
    Fixture f;
    // Both sessions are in 2023, inside the goal set below, so the old follow-up has non-zero
    // values. The first also carries a weight, so a weight goal has a point too.
    f.Add(QStringLiteral("Löpning 2023-01-10 30 75"));
    f.Add(QStringLiteral("Viktmätning 2023-01-11 - 74"));
    // A weight goal is set on the weigh-in kind, because the "weight goal of running" row shows
    // another kind is refused.
    const QString before = type == gtWeight ? QStringLiteral("Viktmätning") : QStringLiteral("Löpning");
    const int nr = f.goals.NewGoal(QStringLiteral("Mål"), type);
    // A valid goal from 2023-01-01 to 2023-03-01 with an amount of 2, which the refused change
    // then tries to replace.
    f.goals.SetGoal(nr, before, QStringLiteral("Kommentar"), 0, QStringLiteral("2"), QStringLiteral("2023-03-01"),
                    QStringLiteral("2023-01-01"));
    TGoalItem old;
    f.goals.GetGoal(nr, old);
    TGoalFollowUpItem oldUp;
    f.goals.GetFollowUp(nr, oldUp);

    // The new values are applied to the same goal number; only the exception and what stays stored
    // are checked.
    const QString raised = Raised([&] { f.goals.SetGoal(nr, kind, QStringLiteral("Ny"), amountType, amount, to, from); });
    if (message.startsWith(QLatin1String("Factory")))
        QVERIFY2(!raised.isEmpty(), qPrintable(raised));
    else
        QCOMPARE(raised, message);
    TGoalItem now;
    f.goals.GetGoal(nr, now);
    QCOMPARE(ItemText(now), ItemText(old));
    TGoalFollowUpItem up;
    QCOMPARE(Raised([&] { f.goals.GetFollowUp(nr, up); }), QString());
    QCOMPARE(up.Dates, oldUp.Dates);
    QCOMPARE(Numbers(up.Values), Numbers(oldUp.Values));
    // The old follow-up must hold real values. Otherwise the comparisons above could pass on two
    // empty two-month follow-ups.
    QVERIFY(Numbers(up.Values) != QStringLiteral("0.00 0.00"));
}

void TstGoals::emptyAmountIsOne()
{
    Fixture f;
    // A new goal starts with an amount of 1 and the weigh-in kind, before any SetGoal.
    const int nr = f.goals.NewGoal(QStringLiteral("Mål"), gtMonth);
    TGoalItem item;
    f.goals.GetGoal(nr, item);
    QCOMPARE(item.GoalAmount, QStringLiteral("1"));
    QCOMPARE(item.ActivityName, QStringLiteral("Viktmätning"));
    f.goals.SetGoal(nr, QStringLiteral("Löpning"), QString(), 0, QStringLiteral("7"), QStringLiteral("2024-06-01"),
                    QStringLiteral("2024-01-01"));
    // An empty amount becomes 1 again instead of keeping the earlier 7.
    f.goals.SetGoal(nr, QStringLiteral("Löpning"), QString(), 0, QString(), QStringLiteral("2024-06-01"),
                    QStringLiteral("2024-01-01"));
    f.goals.GetGoal(nr, item);
    QCOMPARE(item.GoalAmount, QStringLiteral("1"));
}

// Stored values no window can type still follow up without a division by zero: a goal of 0
// (a hand-edited diary) is met by every period, a weigh-in of 0 kg reaches nothing but is shown.
void TstGoals::zeroAmountAndWeighIn()
{
    Fixture f;
    f.Add(QStringLiteral("Löpning 2024-01-03 30 80"));
    f.Add(QStringLiteral("Löpning 2024-01-20 30 78"));
    // A weight of 0 is written straight to the table, since it cannot be entered through a
    // session.
    f.Exec(QStringLiteral("update TrainingSession set SessionWeight = 0 where SessionDate = '2024-01-03'"));
    auto names = &f.names;
    // The month goal is built directly because SetGoal refuses an amount below one. Its GoalAmount
    // is overwritten with "0" only after SetData.
    TMonthGoal month;
    month.SetData(names, &f.factory, QString(), 0, QStringLiteral("2"), QStringLiteral("2024-03-01"),
                  QStringLiteral("2024-01-01"), QStringLiteral("Löpning"), &f.courses);
    // The goal's session object gets the database, so FollowUp can query the sessions of its kind.
    month.Activity()->SetDatabase(f.diary.Db());
    month.GoalAmount = QStringLiteral("0");
    TGoalFollowUpItem up;
    month.FollowUp(up);
    // January has two runs and February none. With an amount of 0, both periods still count as
    // met.
    QCOMPARE(Numbers(up.Percents), QStringLiteral("100 100"));

    const int nr = f.goals.NewGoal(QStringLiteral("Vikt"), gtWeight);
    f.goals.SetGoal(nr, QStringLiteral("Viktmätning"), QString(), 0, QStringLiteral("78"),
                    QStringLiteral("2024-02-01"), QStringLiteral("2024-01-01"));
    f.goals.GetFollowUp(nr, up);
    // The 0 kg weigh-in is still a point. It gives 0 percent, while 78 kg meets the goal of 78, so
    // one of two points gives 50.
    QCOMPARE(up.Dates, (QStringList{"2024-01-03", "2024-01-20"}));
    QCOMPARE(Numbers(up.Values), QStringLiteral("0.00 78.00"));
    QCOMPARE(Numbers(up.Percents), QStringLiteral("0 100"));
    QCOMPARE(up.MinValue, 0.0);
    QCOMPARE(up.ReachedPercent, 50);
}

void TstGoals::cleanName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    // Ampersands are removed. Blanks, tabs and line breaks become single spaces and are trimmed, a
    // name left empty becomes "X", and a long name is cut to 60 characters.
    QTest::newRow("ampersands") << "A&B&&" << "AB";
    QTest::newRow("blanks") << "   " << "X";
    QTest::newRow("only ampersands") << "&&" << "X";
    QTest::newRow("tabs and line feeds") << "Mål\tett\r\ntvå" << "Mål ett två";
    QTest::newRow("only line breaks") << "\r\n\t" << "X";
    QTest::newRow("sixty characters") << QString(70, QLatin1Char('a')) << QString(60, QLatin1Char('a'));
}

void TstGoals::cleanName()
{
    QFETCH(QString, text);
    // The static cleaning is checked first, then the same text must come back cleaned through
    // NewGoal and RenameGoal.
    QTEST(TGoals::CleanName(text), "name");
    Fixture f;
    const int nr = f.goals.NewGoal(text, gtWeek);
    // Renaming to another name first makes the second rename a real change of name.
    f.goals.RenameGoal(nr, QStringLiteral("Annat"));
    f.goals.RenameGoal(nr, text);
    TIntegerList numbers;
    QStringList names;
    f.goals.GetGoalList(numbers, names);
    QTEST(names.value(0), "name");
}

void TstGoals::saveLoadRoundTrip()
{
    Fixture f;
    // On an empty list the numbers are 1, 2 and 3 in order of creation.
    const int week = f.goals.NewGoal(QStringLiteral("Veckans löpning"), gtWeek);
    const int month = f.goals.NewGoal(QStringLiteral("Kanot"), gtMonth);
    const int weight = f.goals.NewGoal(QStringLiteral("Vikt"), gtWeight);
    QCOMPARE((QList<int>{week, month, weight}), (QList<int>{1, 2, 3}));
    f.goals.SetGoal(week, QStringLiteral("Löpning"), QStringLiteral("Tre pass"), 0, QStringLiteral("3"),
                    QStringLiteral("2024-03-01"), QStringLiteral("2024-01-01"));
    f.goals.SetGoal(month, QStringLiteral("Kanot"), QString(), 1, QStringLiteral("12.5"),
                    QStringLiteral("2024-12-31"), QStringLiteral("2024-01-31"));
    f.goals.SetGoal(weight, QStringLiteral("Viktmätning"), QString(), 0, QStringLiteral("79.5"),
                    QStringLiteral("2024-06-01"), QStringLiteral("2024-01-01"));
    // Save writes the goals to the Goal table; Rows shows each kind by its stored code and the
    // from-date before the to-date.
    f.goals.Save();
    QCOMPARE(f.Rows(), (QStringList{"1|Veckans löpning|RUN|0|2024-01-01|2024-03-01|3|0|Tre pass",
                                    "2|Kanot|CAN|1|2024-01-31|2024-12-31|12.5|1|",
                                    "3|Vikt|BLO|2|2024-01-01|2024-06-01|79.5|0|"}));

    // Changes, a removal and a new goal reach the table at the next save only.
    f.goals.RenameGoal(month, QStringLiteral("Paddling"));
    // The month goal changes its name, comment, amount type and dates, but the table keeps the old
    // row until the next Save.
    f.goals.SetGoal(month, QStringLiteral("Kanot"), QStringLiteral("Sommar"), 0, QStringLiteral("4"),
                    QStringLiteral("2024-09-30"), QStringLiteral("2024-05-01"));
    // A marked goal stays in the list and answers IsDeleted until the next Save removes it.
    f.goals.MarkDeleted(week);
    QVERIFY(f.goals.IsDeleted(week));
    QVERIFY(!f.goals.IsDeleted(month));
    // The deleted goal is still in the list, so the new goal gets 4 rather than reusing 1.
    const int fourth = f.goals.NewGoal(QStringLiteral("Nytt"), gtMonth);
    QCOMPARE(fourth, 4);
    QCOMPARE(f.Rows().size(), 3);
    f.goals.Save();
    // After Save, the week goal's row is gone. The new goal is stored with its defaults: the
    // weigh-in kind's code, month type, today to a month later, and an amount of 1.
    QCOMPARE(f.Rows(), (QStringList{"2|Paddling|CAN|1|2024-05-01|2024-09-30|4|0|Sommar",
                                    "3|Vikt|BLO|2|2024-01-01|2024-06-01|79.5|0|",
                                    QStringLiteral("4|Nytt|BLO|1|%1|%2|1|0|")
                                        .arg(QDate::currentDate().toString(Qt::ISODate),
                                             QDate::currentDate().addMonths(1).toString(Qt::ISODate))}));
    // Save drops the deleted goal from the list, so asking about its number afterwards raises an
    // exception.
    QCOMPARE(f.goals.Count(), 3);
    QCOMPARE(Raised([&] { f.goals.IsDeleted(week); }), QStringLiteral("Goals 01"));

    // A second list loads from the same table. It is given only the database and the names, which
    // is enough for Load and GetGoal.
    TGoals again;
    again.SetDatabase(f.diary.Db());
    again.SetNames(&f.names);
    again.Load();
    TGoalItem item;
    again.GetGoal(month, item);
    // Loaded amounts read back with two decimals, and the kind is shown by its name.
    QCOMPARE(ItemText(item), QStringLiteral("2|Paddling|Kanot|1|2024-05-01|2024-09-30|4.00|0|Sommar"));
    again.GetGoal(weight, item);
    QCOMPARE(ItemText(item), QStringLiteral("3|Vikt|Viktmätning|2|2024-01-01|2024-06-01|79.50|0|"));
    TIntegerList numbers;
    QStringList names;
    again.GetGoalList(numbers, names);
    QCOMPARE(names, (QStringList{"Paddling", "Vikt", "Nytt"}));
    // A loaded goal has no session object until it is set.
    TGoalFollowUpItem up;
    // A loaded goal cannot follow up until SetGoal gives it a session object.
    QCOMPARE(Raised([&] { again.GetFollowUp(month, up); }), QStringLiteral("Goal 23"));
    // A save of loaded goals writes them back unchanged.
    again.Save();
    // Writing back loaded goals leaves the stored amount as "4", not "4.00".
    QCOMPARE(f.Rows().value(0), QStringLiteral("2|Paddling|CAN|1|2024-05-01|2024-09-30|4|0|Sommar"));
}

// A save that fails half-way leaves the table and the goals' states as they were, so the next
// save, once the cause is gone, writes everything.
void TstGoals::failedSaveChangesNothing()
{
    Fixture f;
    const int first = f.goals.NewGoal(QStringLiteral("Första"), gtMonth);
    const int second = f.goals.NewGoal(QStringLiteral("Andra"), gtMonth);
    f.goals.Save();
    // The check constraint makes the database refuse any row named "Fel", so a later Save fails in
    // the middle of its writes.
    f.Exec(QStringLiteral("alter table Goal add constraint NoFel check (GoalName <> 'Fel')"));
    const QStringList before = f.Rows();

    f.goals.RenameGoal(first, QStringLiteral("Fel"));
    f.goals.MarkDeleted(second);
    const int third = f.goals.NewGoal(QStringLiteral("Tredje"), gtWeek);
    // The save holds a rename, a deletion and an insert, and the rename is refused by the
    // constraint.
    QVERIFY(!Raised([&] { f.goals.Save(); }).isEmpty());
    QCOMPARE(f.Rows(), before);
    // The deleted goal is still in the list and still marked, so the next save can remove it.
    QCOMPARE(f.goals.Count(), 3);
    QVERIFY(f.goals.IsDeleted(second));

    f.goals.RenameGoal(first, QStringLiteral("Rätt"));
    // With the cause gone, one save writes all three changes: goal 1 is renamed, goal 2 is removed
    // and goal 3 is added as a week goal.
    f.goals.Save();
    const QStringList rows = f.Rows();
    QCOMPARE(rows.size(), 2);
    QVERIFY2(rows[0].startsWith(QStringLiteral("1|Rätt|")), qPrintable(rows[0]));
    QVERIFY2(rows[1].startsWith(QStringLiteral("3|Tredje|BLO|0|")), qPrintable(rows[1]));
    QCOMPARE(third, 3);
}

void TstGoals::consistencyMessages()
{
    Fixture f;
    // Only the three goal types are accepted, so type 3 is refused.
    QCOMPARE(Raised([&] { f.goals.NewGoal(QStringLiteral("Bana"), 3); }), QStringLiteral("Goals 02"));
    // Number 9 was never created, so rename and delete both raise the same message.
    QCOMPARE(Raised([&] { f.goals.RenameGoal(9, QStringLiteral("X")); }), QStringLiteral("Goals 01"));
    QCOMPARE(Raised([&] { f.goals.MarkDeleted(9); }), QStringLiteral("Goals 01"));
    const int nr = f.goals.NewGoal(QStringLiteral("Mål"), gtWeek);
    TGoalFollowUpItem up;
    // A goal without SetGoal has no session object to follow up.
    QCOMPARE(Raised([&] { f.goals.GetFollowUp(nr, up); }), QStringLiteral("Goal 23"));

    // This list has only the database, so GetGoal raises and SetGoal raises a different message
    // for each dependency still missing.
    TGoals bare;
    bare.SetDatabase(f.diary.Db());
    const int other = bare.NewGoal(QStringLiteral("Mål"), gtWeek);
    TGoalItem item;
    QCOMPARE(Raised([&] { bare.GetGoal(other, item); }), QStringLiteral("Goals 03"));
    const auto set = [&] {
        bare.SetGoal(other, QStringLiteral("Löpning"), QString(), 0, QStringLiteral("1"),
                     QStringLiteral("2024-06-01"), QStringLiteral("2024-01-01"));
    };
    QCOMPARE(Raised(set), QStringLiteral("Goal 03"));
    bare.SetNames(&f.names);
    // After the names come the factory and then the courses; only with all three set does SetGoal
    // succeed.
    QCOMPARE(Raised(set), QStringLiteral("Goal 11"));
    bare.SetFactory(&f.factory);
    QCOMPARE(Raised(set), QStringLiteral("Goal 20"));
    bare.SetCourses(&f.courses);
    QCOMPARE(Raised(set), QString());

    f.goals.Save();
    // A hand-written row with the goal type 3, which Load must reject.
    f.Exec(QStringLiteral("insert into Goal values (7, 'Bana', 'RUN', 3, '2024-01-01', '2024-02-01', 5, 2, '')"));
    QCOMPARE(Raised([&] { f.goals.Load(); }), QStringLiteral("Goals 04"));
    // The list stays as it was.
    QCOMPARE(f.goals.Count(), 1);
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TstGoals)
#include "tst_goals.moc"
