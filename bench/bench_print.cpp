// The result list of generated diaries of 10,000 and 100,000 sessions printed in the default
// preset: the search command that fills the grid, the report's layout, every page made without
// painting, and the whole report written to PDF, with the peak memory of the print alone.
//
//   bench_print [FOLDER [N...]]
//
// Diaries are kept in FOLDER (default /tmp/kvistra-bench) as bench-N.gdb, made when missing with
// the same seed as the other benchmarks, so all of them read the same diary.

#include "CDialog.h"
#include "CompGrid.h"
#include "DiaryGenerator.h"
#include "FirstTimeSetup.h"
#include "GenReport.h"
#include "Main.h"
#include "ReportRenderer.h"
#include "SearchPage.h"
#include "SessionFloor.h"
#include "BenchHome.h"
#include "VitrakApp.h"
#include "VitrakForms.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextStream>
#include <functional>

namespace
{
QTextStream out(stdout);

// A field of /proc/self/status in MB ("VmHWM" the peak, "VmRSS" the present).
double MemoryMb(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field) + 1).trimmed().split(' ').first().toDouble() / 1024;
    return -1;
}

// Lets the peak start again from the present (Linux: writing 5 to clear_refs).
void ResetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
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
        QApplication::processEvents();

        main.SearchPage()->Clear();
        const double fill = Timed([&] { main.RunSearch(); });
        TComplexGrid* grid = main.ResultGrid();
        out << QStringLiteral("search command, grid filled: %1 ms, %2 rows, %3 columns\n")
                   .arg(fill, 0, 'f', 1)
                   .arg(main.ResultCount())
                   .arg(grid->ColCount());

        TfrmPrint* print = PrintReport();
        std::shared_ptr<TGridReport> report;
        const double layout = Timed([&] {
            print->Prepare(grid, QStringLiteral("Aktiviteter"), false);
            report = print->MakeReport();
        });
        out << QStringLiteral("layout (columns, empty columns, page breaks): %1 ms, %2 pages, %3\n")
                   .arg(layout, 0, 'f', 1)
                   .arg(report->PageCount())
                   .arg(report->Orientation() == TReportOrientation::Portrait ? "portrait" : "landscape");
        qsizetype texts = 0;
        const double pages = Timed([&] {
            for (int i = 0; i < report->PageCount(); ++i)
                texts += report->Page(i).Texts.size();
        });
        out << QStringLiteral("every page made, not painted: %1 ms, %2 texts\n")
                   .arg(pages, 0, 'f', 1)
                   .arg(texts);

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("lista.pdf"));
        const double before = MemoryMb("VmRSS");
        ResetPeak();
        const double render = Timed([&] { TReportRenderer::WritePdf(*report, pdf); });
        out << QStringLiteral("layout and render to PDF: %1 ms, %2 MB file\n")
                   .arg(layout + render, 0, 'f', 0)
                   .arg(QFileInfo(pdf).size() / 1048576.0, 0, 'f', 1);
        out << QStringLiteral("memory: %1 MB before the print, peak %2 MB while rendering\n")
                   .arg(before, 0, 'f', 0)
                   .arg(MemoryMb("VmHWM"), 0, 'f', 0);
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
