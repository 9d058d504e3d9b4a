// The search page and result list on generated diaries of 10,000 and 100,000 sessions: the search
// command of every kind over all years up to both grids filled and sorted, a column-preset switch,
// and removing one session. Each figure is printed beside the engine floor of the same rows.
//
//   bench_search [FOLDER [N...]]
//
// Diaries are kept in FOLDER (default /tmp/kvistra-bench) as bench-N.gdb, made when missing with
// the same seed as the session benchmark, so both read the same diary.

#include "CDialog.h"
#include "Calendar.h"
#include "Frequencies.h"
#include "CompGrid.h"
#include "DiaryGenerator.h"
#include "FirstTimeSetup.h"
#include "Main.h"
#include "ProcessStatus.h"
#include "SearchPage.h"
#include "SessionFloor.h"
#include "BenchHome.h"
#include "VitrakApp.h"
#include "VitrakForms.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextStream>
#include <ctime>
#include <functional>

namespace
{
QTextStream out(stdout);

// The floor of a search of every kind: every generated kind's rows and laps.
double Floor(TDatabase& db)
{
    return Best(3, [&] {
        for (const auto& kind : GeneratedKinds())
            FloorOfKind(db, kind.first, kind.second, HasLaps(kind.first), QString());
    });
}

// The session rows alone, forward-only and without the comment: what listing them cannot beat.
double RowFloor(TDatabase& db)
{
    QString columns = CommonColumns;
    columns.remove(QStringLiteral(", SessionComment"));
    return Best(3, [&] {
        Drain(db, QStringLiteral("select %1 from TrainingSession ts order by SessionDate, ts.SessionNr")
                      .arg(columns));
    });
}

// The process's resident and peak memory in MB, from the kernel's own accounting.
std::pair<double, double> Memory()
{
    return {ProcessStatusKb("VmRSS") / 1024.0, ProcessStatusKb("VmHWM") / 1024.0};
}

void RunSize(const QString& folder, int n)
{
    const QString source = BenchDiary(folder, n, out);
    // The program opens diary 1 of its folder; a copy keeps what the run changes out of the kept diary.
    QTemporaryDir home;
    PrepareProgramHome(home.path(), source);

    CreateVitrakApp();
    SetModalRunner([](QDialog&) { return int(mrYes); });
    {
        TfrmMain main;
        QSignalSpy opened(&main, &TfrmMain::DiaryOpened);
        main.show();
        opened.wait(600000);
        main.activateWindow();
        QApplication::processEvents();
        TVitrakApp* app = GetVitrakApp();

        // A second preset with the columns a runner would choose, to switch to and back.
        TColumnIdSet wide;
        for (int id : std::initializer_list<int>{ciDate, ciActivity, ciPlace, ciDistance, ciDuration,
                                                 ciKmTime, ciSpeed, ciLapTime1, ciLapTime1 + 1, ciTemp,
                                                 ciWeight, ciAveragePulse, ciComment, ciId})
            wide.set(size_t(id));
        app->ColumnSettings().Add(app->ColumnSettings().NextId(), QStringLiteral("Löpning"), wide);
        main.FillColumnPresets();

        // Under a profiler only the search command runs, so its samples are not lost among the floors'.
        if (qEnvironmentVariableIsSet("KVISTRA_BENCH_PROFILE_SEARCH")) {
            for (int i = 0; i < 3; ++i)
                out << QStringLiteral("search command: %1 ms\n")
                           .arg(Timed([&] { main.RunSearch(); }), 0, 'f', 1);
        } else {
            const double floor = Floor(*app->Database());
            const double rowFloor = RowFloor(*app->Database());
            main.SearchPage()->Clear();
            const double before = Memory().first;
            QList<int> found;
            const double engine = Best(
                2, [&] { app->SearchActivities(main.SearchPage()->CheckedKinds(), TSearchParams(), found); });
            // The work this thread did, which the other programs on a busy machine do not stretch.
            const auto cpuMs = [] {
                timespec t{};
                clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
                return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
            };
            const double cpuBefore = cpuMs();
            app->SearchActivities(main.SearchPage()->CheckedKinds(), TSearchParams(), found);
            const double engineCpu = cpuMs() - cpuBefore;
            app->ClearResult();
            const double search = Best(2, [&] { main.RunSearch(); });
            const auto [listed, peak] = Memory();
            out << QStringLiteral("floor (plain read of every kind): %1 ms\n").arg(floor, 0, 'f', 1);
            out << QStringLiteral(
                       "row floor (session rows without the comment): %1 ms; search command %2 x row floor\n")
                       .arg(rowFloor, 0, 'f', 1)
                       .arg(search / rowFloor, 0, 'f', 2);
            out << QStringLiteral(
                       "memory: %1 MB before the search, %2 MB listed (%3 KB per session), peak %4 MB\n")
                       .arg(before, 0, 'f', 0)
                       .arg(listed, 0, 'f', 0)
                       .arg((listed - before) * 1024 / std::max(1, main.ResultCount()), 0, 'f', 2)
                       .arg(peak, 0, 'f', 0);
            out << QStringLiteral("session search alone: %1 ms, %2 sessions; %3 x floor\n")
                       .arg(engine, 0, 'f', 1)
                       .arg(found.size())
                       .arg(engine / floor, 0, 'f', 2);
            out << QStringLiteral("session search alone, processor time of the thread: %1 ms\n")
                       .arg(engineCpu, 0, 'f', 1);
            out << QStringLiteral(
                       "search command to both grids filled and sorted: %1 ms, %2 rows; %3 x floor\n")
                       .arg(search, 0, 'f', 1)
                       .arg(main.ResultCount())
                       .arg(search / floor, 0, 'f', 2);

            auto* presets = main.findChild<QComboBox*>(QStringLiteral("cmbbxColumnPreset"));
            const int count = presets->count();
            double worst = 0;
            for (int i = 0; i < 4; ++i)
                worst = std::max(worst, Timed([&] { main.ColumnPresetChange(i % count); }));
            out << QStringLiteral("preset switch (%1 columns and back, worst of 4): %2 ms; %3 x floor\n")
                       .arg(main.ResultGrid()->ColCount())
                       .arg(worst, 0, 'f', 1)
                       .arg(worst / floor, 0, 'f', 2);

            main.CalendarClick();
            const double calendar = Timed([&] { main.CalendarClick(); });
            main.CalendarWindow()->hide();
            out << QStringLiteral("calendar filled from the whole result: %1 ms; %2 x row floor\n")
                       .arg(calendar, 0, 'f', 1)
                       .arg(calendar / rowFloor, 0, 'f', 2);

            // Every frequency over the whole result, from its dates read once and put in order.
            QList<TFrequencyItem> items;
            const double reading = Timed([&] { items = TFrequency::ItemsOfDates(main.ResultDates()); });
            out << QStringLiteral("frequency dates read and ordered: %1 ms\n").arg(reading, 0, 'f', 1);
            for (int kind = 0; kind < TFrequency::KindCount; ++kind)
                for (const bool years : {false, true}) {
                    const auto f = TFrequency::CreateForKind(kind);
                    const double ms = Timed([&] { f->Calculate(items, years, !years); });
                    out << QStringLiteral("frequency %1%2: %3 ms; %4 x row floor\n")
                               .arg(f->KindName(), years ? QStringLiteral(", separate years") : QString())
                               .arg(ms, 0, 'f', 1)
                               .arg(ms / rowFloor, 0, 'f', 3);
                }

            main.ShowPage(pgResult);
            main.ResultGrid()->SetRow(main.ResultGrid()->RowCount() / 2);
            const double remove = Timed([&] { main.RemoveClick(); });
            out << QStringLiteral("remove one session of %1: %2 ms; %3 x floor\n")
                       .arg(main.ResultCount() + 1)
                       .arg(remove, 0, 'f', 1)
                       .arg(remove / floor, 0, 'f', 2);
        }
        out.flush();
        main.hide();
    }
    SetModalRunner({});
    DestroyVitrakApp();
}
} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList args = application.arguments();
    const int result = RunSizes(args, QStringLiteral("/tmp/kvistra-bench"), out, RunSize);
    DestroyVitrakForms();
    return result;
}
