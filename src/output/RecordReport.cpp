/*
 * Splits a detail band into pages and adds the page header on request. Each text, rule and picture
 * goes to the page its top falls on, moved below the header.
 */
#include "RecordReport.h"
#include "PageHeader.h"
#include "ReportErrors.h"

#include <algorithm>
#include <cmath>

namespace
{
// The page an item of the band lands on, and its place there, so that it is not cut in two.
struct TPlace {
    int page;
    qreal y;
};

TPlace placeOf(const QRectF& rect, qreal room, qreal top)
{
    // Example: with room 941.9, an item at 950 lands on page 1 at 8.1. One at 920 with height 40
    // would cross the bottom, so it starts page 1 instead. An item taller than room stays and runs
    // past the bottom.
    int page = int(std::floor(std::max<qreal>(rect.top(), 0) / room));
    qreal y = rect.top() - page * room;
    if (y + rect.height() > room && rect.height() <= room) {
        ++page;
        y = 0;
    }
    return {page, top + y};
}

template <typename T>
void place(QList<TReportPage>& pages, T item, QList<T> TReportPage::*list, qreal room, qreal top)
{
    const TPlace p = placeOf(item.Rect, room, top);
    while (pages.size() <= p.page)
        pages << TReportPage();
    item.Rect.moveTop(p.y);
    (pages[p.page].*list) << item;
}
} // namespace

TRecordReport::TRecordReport(TReportPage detail, const QSize& sheet, const QString& title,
                             const QDateTime& printed, int fontPixelSize)
    : m_title(title), m_printed(printed), m_fontPixelSize(fontPixelSize)
{
    // Wider than the portrait right edge of 650 means landscape.
    if (sheet.width() > 650) {
        m_orientation = TReportOrientation::Landscape;
        m_pageHeaderHeight = 150;
        m_leftEdge = 15;
        m_rightEdge = 1000;
    }
    m_detailHeight = sheet.height() + 5;
    // Portrait gives about 1046.9 - 105 = 941.9 pixels of band per page. The floor of 1 keeps
    // placeOf from dividing by zero.
    const qreal room =
        std::max<qreal>(1, ReportGeometry::PrintableSize(m_orientation).height() - m_pageHeaderHeight);
    // An empty band still gives one page with its header.
    m_pages << TReportPage();
    for (const TReportText& t : std::as_const(detail.Texts))
        place(m_pages, t, &TReportPage::Texts, room, m_pageHeaderHeight);
    for (const TReportRule& r : std::as_const(detail.Rules))
        place(m_pages, r, &TReportPage::Rules, room, m_pageHeaderHeight);
    for (const TReportPicture& p : std::as_const(detail.Pictures))
        place(m_pages, p, &TReportPage::Pictures, room, m_pageHeaderHeight);
}

TReportPage TRecordReport::Page(int index) const
{
    if (index < 0 || index >= PageCount())
        throw EReportError(QStringLiteral("RecPrint 01"));
    // Stored pages hold no header; each request adds one to a copy.
    TReportPage page = m_pages.at(index);
    PageHeader::Add(page, m_title, m_printed, index + 1, m_leftEdge, m_rightEdge, m_pageHeaderHeight,
                    m_fontPixelSize);
    return page;
}
