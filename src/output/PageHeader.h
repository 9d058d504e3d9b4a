#pragma once

#include "ReportPage.h"

#include <QDateTime>

// The page header every report shares: the title centred between the edges, "Tid: " with the
// printing time at the left edge and "Sida: " with the page number ending at the right edge.
namespace PageHeader
{
inline constexpr int TitlePixelSize = 19; // 14 points, bold
// The printing time as the program writes dates and long times: "2026-12-15 9:05:00".
QString TimeText(const QDateTime& time);
// Adds the header of page pageNumber (counted from 1) to page. A title wider than the edges
// wraps onto a second line and is shortened with "…" after that, so it never leaves the page.
void Add(TReportPage& page, const QString& title, const QDateTime& time, int pageNumber, int leftEdge,
         int rightEdge, int headerHeight, int fontPixelSize);
} // namespace PageHeader
