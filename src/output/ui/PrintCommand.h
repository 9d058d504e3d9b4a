#pragma once

// The print and preview commands of a window with an edit page and a result grid: the page being
// edited prints as a record; otherwise the grid prints as a report under a title the person
// confirms, suggested from the rows (the grid's last column holds their keys).

#include <QString>
#include <functional>

class QMainWindow;
class QWidget;
class TComplexGrid;

struct TPrintCommand {
    QMainWindow* Window = nullptr;
    // The first status panel; emptied however the print ends.
    std::function<void(const QString&)> SetStatus;
    QWidget* EditPage = nullptr; // null when another page is shown
    QString EditTitle;
    TComplexGrid* Grid = nullptr;
    QString ReportTitle;
    // The columns the title suggestions look at; -1 for all but the last (the rows' keys).
    int ColumnLimit = -1;
};

// print false: a preview instead.
void RunPrintCommand(const TPrintCommand& command, bool print);
