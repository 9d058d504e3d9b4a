// The chart data of a whole generated diary listed (10,000 and 100,000 sessions) and each fixed
// report drawn from them, offscreen into an image, printed beside the floor: the stored values of
// the columns the charts read (laps included), taken from every listed session with nothing
// parsed or kept.
//
//   bench_graphs [FOLDER [N...]]
//
// Diaries are kept in FOLDER (default /tmp/kvistra-bench) as bench-N.gdb, shared with the other
// benchmarks.

#include "ActivityRowTexts.h"
#include "BenchHome.h"
#include "ClasshieOther.h"
#include "ClasshieTimeDist.h"
#include "Graphs.h"
#include "Report.h"
#include "SessionFloor.h"
#include "VitrakApp.h"
#include "VitrakForms.h"

#include <QApplication>
#include <QChartView>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>
#include <malloc.h>

namespace
{
QTextStream out(stdout);

void RunSize(const QString& folder, int n)
{
    const QString source = BenchDiary(folder, n, out);
    QTemporaryDir home;
    PrepareProgramHome(home.path(), source);
    TVitrakApp* app = CreateVitrakApp();
    app->OpenDiary();
    QStringList kinds;
    app->GetActivityNames(&kinds);
    QList<int> found;
    app->SearchActivities(kinds, TSearchParams(), found);
    TActivityRowTexts texts;
    texts.Prepare(&app->ExerciseColumnSettings(), &app->ExercisePrograms());
    const TSessionTable table(
        found, [app](int nr) -> const TActivity* { return app->ListedActivity(nr); },
        [app](const QList<int>& nrs) { app->ReadListedParts(nrs, false, true); }, &texts);
    const double before = PeakMb();

    // Floor: the stored texts of the chartable columns of each session, touched once.
    const auto floorRun = [&] {
        qint64 chars = 0;
        for (int nr : found) {
            const TActivity* s = app->ListedActivity(nr);
            chars += s->GetDate().size() + s->GetWeight().size() + s->GetTemperature().size() +
                     s->GetCalories().size() + s->GetRestPulse().size() + s->GetMaxPulse().size() +
                     s->GetAvgPulse().size();
            if (const auto* t = dynamic_cast<const TTimeActivity*>(s))
                chars += t->GetDuration().size();
            if (const auto* td = dynamic_cast<const TTimeDistanceActivity*>(s)) {
                QStringList times;
                QStringList distances;
                chars += td->GetDistance().size() + td->GetLaps(&times, &distances);
            } else if (const auto* d = dynamic_cast<const TDistanceActivity*>(s)) {
                chars += d->GetDistance().size();
            } else if (const auto* w = dynamic_cast<const TWorkout*>(s)) {
                chars += w->GetRows()[0].Weight.size();
            }
        }
        if (chars < 0)
            out << chars;
    };
    TfrmReport window;
    window.resize(1000, 700);
    // The first load reads the laps of the whole result from the diary; later ones find them read.
    const double cold = Timed([&] { window.LoadResult(table); });
    const double floor = Best(2, floorRun);
    const double build = Best(2, [&] { window.LoadResult(table); });
    // The chart data alone, without the window's lists and first drawing.
    TGraphs graphs;
    graphs.SetColumns(&app->ActivityColumns());
    const double data = Best(2, [&] { graphs.Load(&table); });
    // What the chart data hold, counted by the allocator: a fresh copy built from the same rows.
    const size_t heapBefore = mallinfo2().uordblks;
    double dataMb = 0;
    {
        TGraphs fresh;
        fresh.SetColumns(&app->ActivityColumns());
        fresh.Load(&table);
        dataMb = double(mallinfo2().uordblks - heapBefore) / (1024.0 * 1024.0);
    }
    const double peak = PeakMb();
    out << QStringLiteral("%1 sessions listed, %2 charted\n").arg(found.size()).arg(window.Graphs().RowCount());
    out << QStringLiteral("floor (the chart columns' stored values of every listed session): %1 ms\n")
               .arg(floor, 0, 'f', 1);
    out << QStringLiteral("first build, the laps read from the diary: %1 ms\n").arg(cold, 0, 'f', 1);
    out << QStringLiteral("chart data alone: %1 ms; %2 x floor; %3 MB held\n")
               .arg(data, 0, 'f', 1)
               .arg(data / floor, 0, 'f', 2)
               .arg(dataMb, 0, 'f', 1);
    out << QStringLiteral("window loaded (chart data, lists, first report drawn): %1 ms; %2 x floor; "
                          "peak memory %3 MB (%4 MB before)\n")
               .arg(build, 0, 'f', 1)
               .arg(build / floor, 0, 'f', 2)
               .arg(peak, 0, 'f', 0)
               .arg(before, 0, 'f', 0);
    QImage image(window.chrtReport->size(), QImage::Format_ARGB32);
    for (int i = 0; i < window.lstbxChart->count(); ++i) {
        const double draw = Best(2, [&] {
            window.lstbxChart->setCurrentRow(-1);
            window.lstbxChart->setCurrentRow(i);
            QPainter painter(&image);
            window.chrtReport->render(&painter);
        });
        out << QStringLiteral("  %1: %2 ms\n").arg(window.lstbxChart->item(i)->text()).arg(draw, 0, 'f', 1);
    }
    out << QStringLiteral("peak memory at the end: %1 MB\n").arg(PeakMb(), 0, 'f', 0);
    out.flush();
    app->CloseDiary();
    DestroyVitrakApp();
}
} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int rc = RunSizes(application.arguments(), QStringLiteral("/tmp/kvistra-bench"), out, RunSize);
    DestroyVitrakForms();
    return rc;
}
