/*
 * Writes the start benchmark's milestones to a trace file and then ends the program. A Tracer is
 * parented to the main window and filters its events: the first paint writes "shown", and
 * DiaryOpened writes "open". A zero-delay timer then runs the search as a person would, writes
 * "listed" with the row count, peak memory and library-load counts, and ends the program. Each
 * line is written by reopening the file for appending.
 */
#include "StartTrace.h"
#include "LibraryLoads.h"
#include "Main.h"
#include "SearchPage.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTextStream>
#include <QTimer>
#include "ProcessStatus.h"

#include <ctime>

namespace {
qint64 now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    // Seconds and nanoseconds folded into one count, e.g. 2 s and 5 ns give 2000000005.
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

qint64 peakKb()
{
    return ProcessStatusKb("VmHWM");
}

class Tracer : public QObject
{
public:
    // Parented to main, so the object made with new in Follow is deleted together with the window.
    Tracer(TfrmMain& main, const QString& file) : QObject(&main), m_main(main), m_file(file)
    {
        main.installEventFilter(this);
        connect(&main, &TfrmMain::DiaryOpened, this, [this] {
            write("open");
            // After the opening's own events, as a person's click would come.
            QTimer::singleShot(0, this, [this] { listEverything(); });
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // m_shown keeps "shown" to the first paint only; later paints pass through untouched.
        if (!m_shown && watched == &m_main && e->type() == QEvent::Paint) {
            m_shown = true;
            write("shown");
        }
        // Never swallows the event, so main still paints.
        return QObject::eventFilter(watched, e);
    }

private:
    void write(const char* milestone)
    {
        // An open that fails drops the milestone silently rather than stopping the run.
        QFile out(m_file);
        if (out.open(QIODevice::Append | QIODevice::Text))
            QTextStream(&out) << milestone << ' ' << now() << '\n';
    }

    void listEverything()
    {
        m_main.activateWindow();
        m_main.ShowPage(pgSearch);
        m_main.SearchPage()->Clear();
        QAction* search = m_main.Command(QStringLiteral("mnuiSearch"));
        // The command answers only in the active window; a window system that never activates
        // it would otherwise leave the benchmark waiting.
        if (search && m_main.isActiveWindow())
            search->trigger();
        else
            m_main.RunSearch();
        write("listed");
        {
            QFile out(m_file);
            if (out.open(QIODevice::Append | QIODevice::Text))
                QTextStream(&out) << "rows " << m_main.ResultCount() << '\n'
                                  << "peak_kb " << peakKb() << '\n'
                                  << "refused_loads " << LibraryLoads::RefusedCount() << '\n'
                                  << "failed_loads " << LibraryLoads::FailedCount() << '\n';
        }
        // Reached only after every figure is written, so the trace is complete when the program
        // ends.
        m_main.EndWithoutAsking();
    }

    TfrmMain& m_main;
    QString m_file;
    bool m_shown = false;
};
} // namespace

QString TStartTrace::RequestedFile()
{
    return qEnvironmentVariable("KVISTRA_START_TRACE");
}

void TStartTrace::Follow(TfrmMain& main, const QString& file)
{
    new Tracer(main, file);
}
