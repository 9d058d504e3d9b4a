/*
 * Lays out a grid's printed columns once, at construction, as label rectangles in band
 * coordinates, then builds each page on request from them. layOut picks the columns, orientation
 * and edges, wraps columns onto continuation lines and derives rows per page. Page adds the page
 * header, shifts the header labels below it and repeats the data labels once per row, reading
 * cells through the reader.
 */
#include "GridReport.h"
#include "PageHeader.h"
#include "ReportErrors.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int HeaderLineHeight = 25;
constexpr int DetailLineHeight = 18;
constexpr int LabelHeight = 17;
constexpr int Gap = 15;
constexpr int ContinuationIndent = 30;
// A column this narrow is the grid's way of hiding it (the result list's session numbers).
constexpr int HiddenWidth = 1;

// Maps the grid's alignment code to Qt flags: 0 right, 2 centred, any other value left, each one
// top-aligned.
int alignmentOf(int colAlignment)
{
    switch (colAlignment) {
    case 0:
        return Qt::AlignRight | Qt::AlignTop;
    case 2:
        return Qt::AlignHCenter | Qt::AlignTop;
    default:
        return Qt::AlignLeft | Qt::AlignTop;
    }
}

// A data label is one line high, so carriage returns and line feeds in a cell become spaces.
QString oneLine(QString text)
{
    return text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
}
} // namespace

TGridReport::TGridReport(QList<TGridReportColumn> columns, int rowCount, TCellReader cell,
                         const QString& title, const QDateTime& printed, bool printEmpty, int fontPixelSize)
    : m_columns(std::move(columns)), m_rowCount(std::max(rowCount, 0)), m_cell(std::move(cell)),
      m_title(title), m_printedAt(printed), m_printEmpty(printEmpty), m_fontPixelSize(fontPixelSize)
{
    layOut();
}

// Each carriage return and each line feed ends a line by itself, so "A\r\nB" gives three lines
// with an empty middle one; the header then prints one line, since it reads only the second line
// and drops it when blank.
QStringList TGridReport::TitleLines(const QString& title)
{
    QStringList lines;
    QString current;
    for (const QChar c : title) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines << current;
            current.clear();
        } else {
            current += c;
        }
    }
    lines << current;
    return lines;
}

void TGridReport::layOut()
{
    // Keeps grid order, skips blank columns unless printEmpty, skips hidden ones, and stops at
    // MaxColumns.
    for (int col = 0; col < m_columns.size() && m_printed.size() < MaxColumns; ++col) {
        const TGridReportColumn& c = m_columns.at(col);
        if ((m_printEmpty || !c.Empty) && c.Width > HiddenWidth)
            m_printed << col;
    }

    m_headerHeight = HeaderLineHeight;
    m_detailHeight = DetailLineHeight;
    m_leftEdge = 60;
    m_widthNeeded = 60;
    for (const int col : std::as_const(m_printed))
        m_widthNeeded += m_columns.at(col).Width + Gap;
    // In portrait no column ever wraps, because the last wrap test, x plus width plus gap, equals
    // m_widthNeeded, which is at most 650.
    if (m_widthNeeded > 650) {
        m_orientation = TReportOrientation::Landscape;
        m_rightEdge = 1000;
        m_pageHeaderHeight = 150;
        m_leftEdge = 15;
    } else {
        m_orientation = TReportOrientation::Portrait;
        m_rightEdge = 650;
        m_pageHeaderHeight = 105;
    }

    const int pageWidth = int(ReportGeometry::PrintableSize(m_orientation).width());
    int x = m_leftEdge;
    int line = 1;
    int headerTop = HeaderLineHeight;
    int dataTop = DetailLineHeight;
    bool lineUsed = false;
    for (const int col : std::as_const(m_printed)) {
        const TGridReportColumn& c = m_columns.at(col);
        // A column wider than a whole line starts a line of its own but never leaves one empty.
        if (x + c.Width + Gap > m_rightEdge && lineUsed) {
            // Example in landscape with three columns 400 wide: x goes 15, 430, 845; 845 + 415 =
            // 1260 passes 1000, so the third starts a new line at 45. headerTop moves two header
            // lines when the line before held a two-line title.
            m_headerHeight += HeaderLineHeight;
            m_detailHeight += DetailLineHeight;
            headerTop += HeaderLineHeight * line;
            dataTop += DetailLineHeight;
            x = m_leftEdge + ContinuationIndent;
            line = 1;
            lineUsed = false;
        }
        // What passes the printable area is cut at its edge.
        const int width = std::max(0, std::min(c.Width, pageWidth - x));
        const QStringList lines = TitleLines(c.Title);
        if (!c.Title.isEmpty()) {
            TGridReportLabel header;
            header.Column = col;
            header.Align = Qt::AlignHCenter | Qt::AlignTop;
            header.Lines << lines.first();
            int height = LabelHeight;
            const QString second = lines.size() > 1 ? lines.at(1).trimmed() : QString();
            if (!second.isEmpty()) {
                height *= 2;
                header.Lines << second;
                // Only a line's first two-line title grows the band; line = 2 stops the others
                // adding again.
                if (line == 1) {
                    m_headerHeight += HeaderLineHeight;
                    line = 2;
                }
            }
            header.Rect = QRectF(x, headerTop - HeaderLineHeight, width, height);
            m_headerLabels << header;
        }
        TGridReportLabel data;
        data.Column = col;
        data.Align = alignmentOf(c.Alignment);
        data.Rect = QRectF(x, dataTop - DetailLineHeight, width, LabelHeight);
        m_dataLabels << data;
        x += c.Width + Gap;
        lineUsed = true;
    }
    m_headerLine = QRectF(m_leftEdge, m_headerHeight - 8, m_rightEdge - m_leftEdge, 2);

    const double room =
        ReportGeometry::PrintableSize(m_orientation).height() - m_pageHeaderHeight - m_headerHeight;
    // At least one row per page even when the headers fill the printable height.
    m_rowsPerPage = std::max(1, int(std::floor(room / m_detailHeight)));
}

int TGridReport::PageCount() const
{
    // Ceiling division, with one page for zero rows so the headers still print: 45 rows at 20 per
    // page give (45 + 19) / 20 = 3.
    return std::max(1, (m_rowCount + m_rowsPerPage - 1) / m_rowsPerPage);
}

TReportPage TGridReport::Page(int index) const
{
    if (index < 0 || index >= PageCount())
        throw EReportError(QStringLiteral("GenReport 04"));
    TReportPage page;
    PageHeader::Add(page, m_title, m_printedAt, index + 1, m_leftEdge, m_rightEdge, m_pageHeaderHeight,
                    m_fontPixelSize);
    TReportFont headerFont;
    headerFont.PixelSize = m_fontPixelSize;
    headerFont.Bold = true;
    headerFont.Italic = true;
    const qreal headerY = m_pageHeaderHeight;
    for (const TGridReportLabel& label : m_headerLabels) {
        TReportText t;
        t.Rect = label.Rect.translated(0, headerY);
        t.Text = label.Lines.join(QLatin1Char('\n'));
        t.Align = label.Align;
        t.Font = headerFont;
        t.MultiLine = label.Lines.size() > 1;
        page.Texts << t;
    }
    page.Rules << TReportRule{m_headerLine.translated(0, headerY)};

    TReportFont dataFont;
    dataFont.PixelSize = m_fontPixelSize;
    const int first = index * m_rowsPerPage;
    const int last = std::min(m_rowCount, first + m_rowsPerPage);
    page.Texts.reserve(page.Texts.size() + (last - first) * m_dataLabels.size());
    for (int row = first; row < last; ++row) {
        // Detail bands start below the page header and the column-header band.
        const qreal y = headerY + m_headerHeight + (row - first) * m_detailHeight;
        for (const TGridReportLabel& label : m_dataLabels) {
            TReportText t;
            t.Rect = label.Rect.translated(0, y);
            t.Text = m_cell ? oneLine(m_cell(label.Column, row)) : QString();
            // Whitespace-only cells, and every cell when no reader is set, add no text.
            if (t.Text.trimmed().isEmpty())
                continue;
            t.Align = label.Align;
            t.Font = dataFont;
            page.Texts << t;
        }
    }
    return page;
}
