#pragma once

#include "ReportPage.h"

#include <QDateTime>
#include <QSize>

// One page of the window as a report: the page header, then one detail band holding what was
// copied from the page's controls. A band taller than a page goes on over the next pages, each
// with its own header; an item is never cut between two pages.
class TRecordReport : public TReportDocument
{
public:
    // detail holds the copied items in band coordinates; sheet is the printed page's size.
    TRecordReport(TReportPage detail, const QSize& sheet, const QString& title, const QDateTime& printed,
                  int fontPixelSize = 13);

    TReportOrientation Orientation() const override { return m_orientation; }
    int PageCount() const override { return int(m_pages.size()); }
    TReportPage Page(int index) const override;

    int LeftEdge() const { return m_leftEdge; }
    int RightEdge() const { return m_rightEdge; }
    int PageHeaderHeight() const { return m_pageHeaderHeight; }
    int DetailHeight() const { return m_detailHeight; }

private:
    TReportOrientation m_orientation = TReportOrientation::Portrait;
    int m_leftEdge = 60;
    int m_rightEdge = 650;
    int m_pageHeaderHeight = 105;
    int m_detailHeight = 0;
    QString m_title;
    QDateTime m_printed;
    int m_fontPixelSize = 13;
    QList<TReportPage> m_pages; // the band's share of each page, already moved below the header
};
