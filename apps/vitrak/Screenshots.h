#pragma once

#include <QString>

class TfrmMain;

// Renders every window of the program to PNG files in folder (made when missing), so they can be
// looked at without a screen. Returns the files written.
QStringList RenderWindows(TfrmMain& main, const QString& folder);
