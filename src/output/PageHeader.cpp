/*
 * Builds the header at the top of a report page: a bold title centred between the edges in at most
 * two lines, "Tid: " with the print time at the left and "Sida: " with the page number at the
 * right. The title's font shrinks until two lines fit above those fields. Positions are measured
 * back from headerHeight, so the caller's header height fixes where everything lands.
 */
#include "PageHeader.h"
#include "OrvelUtilTimeDate.h"

#include <QFont>
#include <QFontMetricsF>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace
{
// From the title's top to the top of "Tid: " and "Sida: ".
constexpr int TitleRoom = 75 - 30;

QFont qtFont(const TReportFont& f)
{
    QFont font(f.Family);
    font.setPixelSize(f.PixelSize);
    font.setBold(f.Bold);
    font.setItalic(f.Italic);
    font.setUnderline(f.Underline);
    return font;
}

// At most two lines of the title within width; the rest is cut with an ellipsis.
QStringList titleLines(const QString& title, const QFont& font, qreal width)
{
    QString text = title;
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QFontMetricsF fm(font);
    if (fm.horizontalAdvance(text) <= width)
        return {text};
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    first.setLineWidth(width);
    // Where the first wrapped line ends; the trimmed rest is cut with an ellipsis to one line, and
    // an empty rest leaves a single line.
    const int rest = first.textStart() + first.textLength();
    layout.endLayout();
    const QString line1 = text.left(rest).trimmed();
    const QString line2 = fm.elidedText(text.mid(rest).trimmed(), Qt::ElideRight, width);
    return line2.isEmpty() ? QStringList{line1} : QStringList{line1, line2};
}
} // namespace

// The date through the shared date formatting, then the time with an unpadded hour, such as
// 9:05:07.
QString PageHeader::TimeText(const QDateTime& time)
{
    return TOrvelUtilTimeDate::DateToStr(time.date()) + QLatin1Char(' ') +
           time.time().toString(QStringLiteral("H:mm:ss"));
}

void PageHeader::Add(TReportPage& page, const QString& title, const QDateTime& time, int pageNumber,
                     int leftEdge, int rightEdge, int headerHeight, int fontPixelSize)
{
    TReportFont titleFont;
    titleFont.PixelSize = TitlePixelSize;
    titleFont.Bold = true;
    QFont font = qtFont(titleFont);
    const qreal width = rightEdge - leftEdge;
    QStringList lines = titleLines(title, font, width);
    // Two lines must stay above the time and page fields: a smaller font where they would not.
    while (lines.size() > 1 && titleFont.PixelSize > 10 &&
           2 * std::ceil(QFontMetricsF(font).lineSpacing()) > TitleRoom) {
        // One pixel at a time, rewrapping each step: a line spacing of 23 gives 46, over 45, and
        // shrinks; 22 gives 44 and stops. The loop also ends at 10 pixels or once the title fits
        // one line.
        --titleFont.PixelSize;
        font = qtFont(titleFont);
        lines = titleLines(title, font, width);
    }
    const QFontMetricsF fm(font);
    qreal used = 0;
    for (const QString& line : lines)
        used = std::max(used, fm.horizontalAdvance(line));
    TReportText t;
    t.Text = lines.join(QLatin1Char('\n'));
    t.Font = titleFont;
    t.Align = Qt::AlignHCenter | Qt::AlignTop;
    t.MultiLine = lines.size() > 1;
    // Auto-sized and centred between the edges.
    const qreal w = std::min(width, std::ceil(used) + 2);
    // The title's top is 75 above headerHeight: 30 with 105, 75 with 150.
    t.Rect =
        QRectF(leftEdge + (width - w) / 2, headerHeight - 75, w, std::ceil(fm.lineSpacing()) * lines.size());
    page.Texts << t;

    TReportFont small;
    small.PixelSize = fontPixelSize;
    const QFontMetricsF sm(qtFont(small));
    const qreal h = std::ceil(sm.lineSpacing());
    TReportText when;
    when.Text = QStringLiteral("Tid: ") + TimeText(time);
    when.Font = small;
    when.Rect = QRectF(leftEdge, headerHeight - 30, std::ceil(sm.horizontalAdvance(when.Text)) + 2, h);
    page.Texts << when;
    TReportText number;
    number.Text = QStringLiteral("Sida: ") + QString::number(pageNumber);
    number.Font = small;
    number.Align = Qt::AlignRight | Qt::AlignTop;
    const qreal nw = std::ceil(sm.horizontalAdvance(number.Text)) + 2;
    // The page number's box ends at the right edge, its width measured from the text.
    number.Rect = QRectF(rightEdge - nw, headerHeight - 30, nw, h);
    page.Texts << number;
}
