// The follow-up of one goal on generated diaries of 10,000 and 100,000 sessions: a month goal of
// running over the diary's last five years by count, distance and time, and a weight goal over
// the same years, each printed beside its floor: the dates and the value column of that kind in
// the range, read in date order with nothing built from them.
//
//   bench_goals [FOLDER [N...]]
//
// Diaries are kept in FOLDER (default /tmp/kvistra-bench) as bench-N.gdb, shared with the other
// benchmarks; the goals live in memory only and are never saved.

#include "BenchHome.h"
#include "Goals.h"
#include "SessionFloor.h"
#include "VitrakApp.h"

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <QTextStream>

namespace
{
QTextStream out(stdout);

QString FirstOrLast(TDatabase& db, const QString& function)
{
    TQuery q(&db);
    q.SQL() << QStringLiteral("select %1(SessionDate) from TrainingSession").arg(function);
    q.Open();
    return q.Fields(0).toDate().toString(Qt::ISODate);
}

void RunSize(const QString& folder, int n)
{
    const QString source = BenchDiary(folder, n, out);
    QTemporaryDir home;
    PrepareProgramHome(home.path(), source);
    TVitrakApp* app = CreateVitrakApp();
    app->OpenDiary();
    TDatabase& db = *app->Database();
    const QString kind = QStringLiteral("Löpning");
    const QString table = app->CreateActivity(kind)->GetTableName();
    const QString to = FirstOrLast(db, QStringLiteral("max"));
    const QString from = QStringLiteral("%1-01-01").arg(QDate::fromString(to, Qt::ISODate).year() - 4);
    const QString range = QStringLiteral("SessionDate >= '%1' and SessionDate <= '%2'").arg(from, to);
    out << QStringLiteral("goals from %1 to %2\n").arg(from, to);

    struct Case {
        QString Name;
        int Type;
        QString Kind;
        int AmountType;
        QString Amount;
        QString Floor;
    };
    const QString joined = QStringLiteral("select SessionDate, %1 from TrainingSession, %2 where SessionNr = Nr "
                                          "and %3 and %1 is not null order by SessionDate");
    const QList<Case> cases{
        {QStringLiteral("month goal, sessions"), gtMonth, kind, gaCount, QStringLiteral("12"),
         QStringLiteral("select SessionDate from TrainingSession where SessionActivity = 'RUN' and %1 "
                        "order by SessionDate")
             .arg(range)},
        {QStringLiteral("month goal, distance"), gtMonth, kind, gaDistance, QStringLiteral("100"),
         joined.arg(QStringLiteral("Distance"), table, range)},
        {QStringLiteral("month goal, time"), gtMonth, kind, gaTime, QStringLiteral("600"),
         joined.arg(QStringLiteral("Duration"), table, range)},
        {QStringLiteral("weight goal"), gtWeight, QStringLiteral("Viktmätning"), gaCount, QStringLiteral("75"),
         QStringLiteral("select SessionDate, SessionWeight from TrainingSession where %1 and SessionWeight is not null "
                        "order by SessionDate")
             .arg(range)},
    };
    for (const Case& c : cases) {
        const int nr = app->NewGoal(c.Name, c.Type);
        app->SetGoal(nr, c.Kind, QString(), c.AmountType, c.Amount, to, from);
        qint64 rows = 0;
        const double floor = Best(3, [&] { rows = Drain(db, c.Floor); });
        TGoalFollowUpItem item;
        const double followUp = Best(3, [&] { app->GetGoalFollowUp(nr, item); });
        out << QStringLiteral("%1: %2 rows, %3 points, %4 % reached; floor %5 ms, follow-up %6 ms; %7 x floor\n")
                   .arg(c.Name)
                   .arg(rows)
                   .arg(item.Count)
                   .arg(item.ReachedPercent)
                   .arg(floor, 0, 'f', 1)
                   .arg(followUp, 0, 'f', 1)
                   .arg(followUp / floor, 0, 'f', 2);
        out.flush();
    }
    app->CloseDiary();
    DestroyVitrakApp();
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    return RunSizes(application.arguments(), QStringLiteral("/tmp/kvistra-bench"), out, RunSize);
}
