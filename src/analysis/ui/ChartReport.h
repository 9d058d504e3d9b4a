#pragma once

#include "ReportPage.h"

#include <QImage>
#include <QString>

// A one-page print of a chart under its title, shared by the windows that print their charts.
class TChartReport : public TReportDocument
{
public:
    TChartReport(const QString& title, QImage picture) : m_title(title), m_picture(std::move(picture)) {}
    TReportOrientation Orientation() const override { return TReportOrientation::Landscape; }
    int PageCount() const override { return 1; }
    TReportPage Page(int) const override;

private:
    QString m_title;
    QImage m_picture;
};
