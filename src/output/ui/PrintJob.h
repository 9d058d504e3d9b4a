#pragma once

#include "ReportPage.h"

class QStatusBar;
class QWidget;

// Sends a report through the platform's print dialog, where a PDF file is always offered.
namespace PrintJob
{
enum TResult { prPrinted, prDialogCancelled, prStopped };
// The dialog runs through the program's modal seam. A PDF is written whole or not at all; a
// failure shows a Swedish message and ends with a silent abort. Progress and "Avbryt" go in
// status when given.
TResult Print(const TReportDocument& report, const QString& title, QWidget* parent, QStatusBar* status);
// The PDF file offered when the machine has no printer: the title as a file name in the
// documents folder.
QString DefaultPdfName(const QString& title);
} // namespace PrintJob
