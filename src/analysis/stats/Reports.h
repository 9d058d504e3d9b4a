#pragma once

#include "VitrakExceptions.h"

#include <QString>
#include <array>

// One fixed report: the column Index of its X values and of each Y series, in drawing order;
// unused entries are -1 and stand after the used ones.
struct TReport {
    QString Title;
    int XColumn = -1;
    std::array<int, 10> YColumns{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

// The twelve reports ready to draw ("Färdiga rapporter"); set when made and never changed.
class TReports
{
public:
    static constexpr int ReportCount = 12;
    TReports();
    void ClearReport(int index);
    TReport GetReport(int index) const;
    int Count() const { return ReportCount; }
    // The Y series in use, 0 to 10.
    int YCount(int index) const;

private:
    void set(int index, const char* title, int x, std::initializer_list<int> ys);
    std::array<TReport, ReportCount> m_reports;
};
