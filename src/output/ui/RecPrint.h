#pragma once

#include "PrintJob.h"
#include "RecordReport.h"

#include <QPointer>
#include <memory>

class QStatusBar;
class QWidget;
class TfrmPreview;

// One page of a window printed as a picture of it: each visible control becomes a label, a
// memo, a check-box picture or an image at its place. Made for one print.
class TfrmRecordPrint
{
public:
    static constexpr int TopOffset = 10;
    static constexpr int LeftOffset = 10;

    void Prepare(QWidget* page, const QString& title);
    std::shared_ptr<TRecordReport> MakeReport() const;
    PrintJob::TResult Print(QWidget* parent, QStatusBar* status);
    // A new preview window of its own, gone when it is closed.
    TfrmPreview* Preview(QWidget* parent);

    // The visible controls of parent, in child order, into band; positions from the offsets.
    static void CopyControls(TReportPage& band, const QWidget* parent, int top, int left);
    // The 16 × 16 pictures of a check box with and without its tick.
    static QImage CheckBoxPicture(bool checked);

private:
    QPointer<QWidget> m_page;
    QString m_title;
};
