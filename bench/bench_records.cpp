// The personal records of generated diaries of 10,000 and 100,000 sessions, printed beside their
// floor: the columns the records are made of (course sessions of every time-and-distance kind,
// and every workout's fifteen weights and repetitions with its program) read once, with nothing
// built from them. Also counts the statements the computation runs.
//
//   bench_records [FOLDER [N...]]
//
// Diaries are kept in FOLDER (default /tmp/kvistra-bench) as bench-N.gdb, shared with the other
// benchmarks.

#include "ActFactory.h"
#include "BenchHome.h"
#include "ClasshieOther.h"
#include "ClasshieTimeDist.h"
#include "PersonalRecords.h"
#include "SessionFloor.h"
#include "StatementCount.h"
#include "VitrakApp.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTextStream>

namespace
{
QTextStream out(stdout);

QStringList FloorStatements()
{
    QStringList statements;
    for (const auto& [code, table] : GeneratedKinds()) {
        const TActivityClass cls = ActivityClassOfCode(code);
        if (!cls || !cls->Create || cls->Create()->Family() != TActivityFamily::TimeDistance)
            continue;
        statements << QStringLiteral("select a.SessionDate, a.SessionPlace, c.Distance, c.Duration, b.CourseNr "
                                     "from TrainingSession a join TrainingSessionCourse b on a.SessionNr = b.SessionNr "
                                     "join %1 c on c.Nr = a.SessionNr where c.Duration is not null")
                          .arg(table);
    }
    QString columns;
    for (int n = 1; n <= 15; ++n)
        columns += QStringLiteral(", w.WoEx%1, w.WoRep%1").arg(n);
    statements << QStringLiteral("select t.SessionDate, t.SessionPlace, wp.ExProgId") + columns +
                      QStringLiteral(" from Workout w join TrainingSession t on t.SessionNr = w.WoNr "
                                     "left join WorkoutExercisePrograms wp on wp.WoNr = w.WoNr");
    return statements;
}

void RunSize(const QString& folder, int n)
{
    const QString source = BenchDiary(folder, n, out);
    QTemporaryDir home;
    PrepareProgramHome(home.path(), source);
    TVitrakApp* app = CreateVitrakApp();
    app->OpenDiary();
    const QStringList floorStatements = FloorStatements();
    qint64 floorRows = 0;
    const double floor = Best(3, [&] {
        floorRows = 0;
        for (const QString& sql : floorStatements)
            floorRows += Drain(*app->Database(), sql);
    });
    QList<TTDRecordItem> courses;
    QList<TWRecordItem> workouts;
    const double records = Best(3, [&] {
        app->ComputePersonalRecords(courses, workouts);
    });
    out << QStringLiteral("floor (course sessions and workout rows, %1 rows): %2 ms\n")
               .arg(floorRows)
               .arg(floor, 0, 'f', 1);
    out << QStringLiteral("records: %1 course, %2 strength: %3 ms; %4 x floor\n")
               .arg(courses.size())
               .arg(workouts.size())
               .arg(records, 0, 'f', 1)
               .arg(records / floor, 0, 'f', 2);
    const qint64 before = StatementsRun();
    app->ComputePersonalRecords(courses, workouts);
    out << QStringLiteral("statements: %1 for %2 kinds (one per time-and-distance kind, one for the workouts with a "
                          "program, one for those without)\n")
               .arg(StatementsRun() - before)
               .arg(app->ActivityKindCount());
    out.flush();
    app->CloseDiary();
    DestroyVitrakApp();
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    return RunSizes(application.arguments(), QStringLiteral("/tmp/kvistra-bench"), out, RunSize);
}
