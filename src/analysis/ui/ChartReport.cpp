/*
 * Lays out the single print page: a bold, centred title strip 30 units high, with the chart scaled
 * into the space below.
 */
#include "ChartReport.h"

TReportPage TChartReport::Page(int) const
{
    const QSizeF size = ReportGeometry::PrintableSize(Orientation());
    TReportPage page;
    TReportText title;
    title.Rect = QRectF(0, 0, size.width(), 30);
    title.Text = m_title;
    title.Align = Qt::AlignHCenter;
    title.Font.PixelSize = 20;
    title.Font.Bold = true;
    page.Texts << title;
    QSizeF picture = m_picture.size();
    // Fits the picture within the page width and the height less 40, keeping its aspect ratio,
    // then centres it across the width.
    picture.scale(size.width(), size.height() - 40, Qt::KeepAspectRatio);
    page.Pictures << TReportPicture{QRectF(QPointF((size.width() - picture.width()) / 2, 40), picture), m_picture};
    return page;
}
