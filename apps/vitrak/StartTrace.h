#pragma once

#include <QString>

class TfrmMain;

// The start-up milestones of one run, for the start benchmark: when the environment names a file
// in KVISTRA_START_TRACE, the times (CLOCK_MONOTONIC, nanoseconds) of the main window's first
// paint, of the diary being open and of the whole diary listed are written to it, with the peak
// memory of the process, and the program then ends. "Listed" is reached the way a person gets
// there: the search page with every kind chosen and no dates, the search command, and the result
// list filled and sorted.
class TStartTrace
{
public:
    // The file asked for, or empty when no trace is wanted.
    static QString RequestedFile();
    // Follows main from its construction on; main must outlive the event loop.
    static void Follow(TfrmMain& main, const QString& file);
};
