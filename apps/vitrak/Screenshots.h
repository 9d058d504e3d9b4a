#pragma once

#include <QString>
#include <QStringList>

class QWidget;
class TfrmMain;
class TReportDocument;

// Looks at the program's windows one by one, each in a state a person sees it in.
class TWindowVisitor
{
public:
    virtual ~TWindowVisitor() = default;
    // window as it is shown now; name is the name of its picture.
    virtual void Visit(QWidget& window, const QString& name) = 0;
    // A printed page as data, before it is written; only pictures need it.
    virtual void VisitPrint(const TReportDocument& report, const QString& name)
    {
        Q_UNUSED(report);
        Q_UNUSED(name);
    }
};

// Shows every window of the program in turn over the open diary, filled in as a person would, and
// hands each to visitor. Windows added to the program are added here, so the pictures and the
// checks made on every window cover them.
void VisitWindows(TfrmMain& main, TWindowVisitor& visitor);

// Renders every window of the program to PNG files in folder (made when missing), so they can be
// looked at without a screen. Returns the files written.
QStringList RenderWindows(TfrmMain& main, const QString& folder);
