#pragma once

#include "VitrakExceptions.h"

class QLabel;
class QWidget;
class TNumericalEdit;

// Lays out the lap-time edits and labels that several windows create at run time, so every lap
// row of the program lines up the same way.
class TVitrakCommon
{
public:
    TVitrakCommon() = delete;
    static void SetLapTimeEditProperties(TNumericalEdit* edit, int width, int index);
    static void SetLapTimeLabelProperties(QLabel* label, int width, const QString& caption, int index);

    // The clipboard commands every window's edit menu offers (tag 1 cut, 2 copy, 3 paste), acting
    // on the focused text control.
    static bool HasTextSelection(QWidget* control);
    static bool ClipboardHasText();
    static void RunClipboardCommand(QWidget* control, int tag);
};
