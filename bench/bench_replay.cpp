// The course replay on generated diaries of 10,000 and 100,000 sessions, every session listed:
// the load of every runner on every course, and 1,000 clock ticks of the course with the most
// runners. The load is printed beside its floor: the durations and course numbers of the listed
// time-and-distance sessions and the laps of those on a course, read with nothing built from them.
//
//   bench_replay [FOLDER [N...]]
//
// Diaries are kept in FOLDER (default /tmp/kvistra-bench) as bench-N.gdb, shared with the other
// benchmarks; each run works on a copy.

#include "AppReplaySource.h"
#include "BenchHome.h"
#include "DiaryGenerator.h"
#include "Replay.h"
#include "SessionFloor.h"
#include "VitrakApp.h"

#include <QCoreApplication>
#include <QMap>
#include <QTemporaryDir>
#include <QTextStream>

namespace
{
QTextStream out(stdout);

// The kinds with laps, the only ones that can run on a course.
double Floor(TDatabase& db)
{
    return Best(3, [&] {
        for (const auto& kind : GeneratedKinds()) {
            if (!HasLaps(kind.first))
                continue;
            Drain(db, QStringLiteral("select k.Nr, k.Duration, c.CourseNr from %1 k left join TrainingSessionCourse c "
                                     "on c.SessionNr = k.Nr")
                          .arg(kind.second));
        }
        Drain(db, QStringLiteral("select l.SessionNr, l.LapTime from TrainingSessionLaps l, TrainingSessionCourse c "
                                 "where l.SessionNr = c.SessionNr order by l.SessionNr, l.LapNr"));
    });
}

void RunSize(const QString& folder, int n)
{
    const QString source = BenchDiary(folder, n, out);
    QTemporaryDir home;
    PrepareProgramHome(home.path(), source);
    TVitrakApp* app = CreateVitrakApp();
    app->OpenDiary();
    QStringList names;
    app->GetActivityNames(&names);

    const double floor = Floor(*app->Database());

    // Each load is timed on a fresh list, so none finds its laps read by the one before.
    TReplay replay;
    QList<int> found;
    double load = 1e300;
    for (int run = 0; run < 2; ++run) {
        app->SearchActivities(names, TSearchParams(), found);
        TAppReplaySource source(*app);
        load = std::min(load, Timed([&] { replay.Load(source, found); }));
    }

    int largest = -1;
    int courses = 0;
    QMap<QString, int> errors;
    for (size_t i = 0; i < replay.Courses().size(); ++i) {
        const TReplayCourse& course = replay.Courses()[i];
        if (!course.Error.isEmpty()) {
            ++errors[course.Error];
            continue;
        }
        ++courses;
        if (largest < 0 || course.Items.size() > replay.Courses()[size_t(largest)].Items.size())
            largest = int(i);
    }
    out << QStringLiteral("floor (durations and course numbers of the listed sessions, laps of those on a course): "
                          "%1 ms\n")
               .arg(floor, 0, 'f', 1);
    out << QStringLiteral("load of %1 listed sessions: %2 runners on %3 courses (%4 not replayable): %5 ms; %6 x floor\n")
               .arg(found.size())
               .arg(replay.RunnerCount())
               .arg(courses)
               .arg(int(replay.Courses().size()) - courses)
               .arg(load, 0, 'f', 1)
               .arg(load / floor, 0, 'f', 2);
    for (auto it = errors.cbegin(); it != errors.cend(); ++it)
        out << QStringLiteral("  not replayable, %1: %2 courses\n").arg(it.key()).arg(it.value());
    if (largest < 0) {
        out << "no course to replay\n";
    } else {
        replay.SelectCourse(largest);
        const qsizetype runners = replay.Course()->Items.size();
        // One second a tick, started again at the end, so every tick computes a race under way.
        replay.SetSpeedPosition(0);
        replay.SetState(rsForward);
        constexpr int Ticks = 1000;
        const double ticks = Best(3, [&] {
            for (int i = 0; i < Ticks; ++i) {
                if (replay.State() != rsForward) {
                    replay.SetClock(0);
                    replay.SetState(rsForward);
                }
                replay.Tick();
            }
        });
        const double perTick = ticks / Ticks;
        out << QStringLiteral("%1 ticks of the largest course (%2 runners, longest %3): %4 ms; %5 ms a tick, "
                              "%6 ms a tick per 100 runners\n")
                   .arg(Ticks)
                   .arg(runners)
                   .arg(TReplay::ClockText(replay.LongestSeconds()))
                   .arg(ticks, 0, 'f', 1)
                   .arg(perTick, 0, 'f', 3)
                   .arg(perTick * 100 / std::max<qsizetype>(runners, 1), 0, 'f', 3);
    }
    out.flush();
    app->ClearResult();
    app->CloseDiary();
    DestroyVitrakApp();
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    return RunSizes(application.arguments(), QStringLiteral("/tmp/kvistra-bench"), out, RunSize);
}
