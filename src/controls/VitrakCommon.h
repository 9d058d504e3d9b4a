#pragma once

#include "VitrakExceptions.h"

class QLabel;
class TNumericalEdit;

// Lays out the lap-time edits and labels that several windows create at run time, so every lap
// row of the program lines up the same way.
class TVitrakCommon
{
public:
    TVitrakCommon() = delete;
    static void SetLapTimeEditProperties(TNumericalEdit* edit, int width, int index);
    static void SetLapTimeLabelProperties(QLabel* label, int width, const QString& caption, int index);
};
