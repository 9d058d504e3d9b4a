#pragma once

#include "ReportPage.h"

#include <QPageLayout>
#include <functional>

class QPagedPaintDevice;
class QPainter;

// Paints report pages on any paged device: a printer, a PDF file, the preview.
class TReportRenderer
{
public:
    TReportRenderer() = delete;

    // Called after each page with the pages done and the page count; false cancels the print.
    using TProgress = std::function<bool(int done, int total)>;

    // A4 in the report's orientation with 10 mm margins.
    static QPageLayout PageLayout(TReportOrientation orientation);
    // Sets the device's page layout and paints every page, one at a time. False when progress
    // cancelled it; EReportError when the device cannot be painted on.
    static bool Render(const TReportDocument& document, QPagedPaintDevice& device,
                       const TProgress& progress = {});
    // The same into a PDF file that is only replaced once the whole report is written: a
    // cancelled or failed print leaves any earlier file as it was. EReportError with a Swedish
    // text when the file cannot be written.
    static bool WritePdf(const TReportDocument& document, const QString& fileName,
                         const TProgress& progress = {});
    // One page on a painter whose unit is the report pixel, origin at the printable area.
    static void PaintPage(QPainter& painter, const TReportPage& page);
};
