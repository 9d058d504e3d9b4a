#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

// A printed page as plain data: texts, rules and pictures placed in report pixels (1/96 inch)
// from the top-left corner of the printable area, inside the page margins. Layouts compute pages
// without a printer; the renderer paints them on whatever device prints them.

enum class TReportOrientation { Portrait, Landscape };

struct TReportFont {
    QString Family = QStringLiteral("Arial");
    int PixelSize = 13; // 10 points
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;

    bool operator==(const TReportFont&) const = default;
};

struct TReportText {
    QRectF Rect;
    QString Text;
    // Qt::AlignLeft, Qt::AlignRight or Qt::AlignHCenter, always with Qt::AlignTop.
    int Align = 0x0001;
    TReportFont Font;
    // Lines are kept apart (memos, two-line headings); a single-line text is clipped to its width.
    bool MultiLine = false;
};

struct TReportRule {
    QRectF Rect;
};

struct TReportPicture {
    QRectF Rect;
    QImage Image;
};

struct TReportPage {
    QList<TReportText> Texts;
    QList<TReportRule> Rules;
    QList<TReportPicture> Pictures;
};

// A report as pages made on request, so a long report never holds all its pages at once.
class TReportDocument
{
public:
    virtual ~TReportDocument() = default;
    virtual TReportOrientation Orientation() const = 0;
    virtual int PageCount() const = 0;
    // index counts from 0; EReportError outside 0..PageCount() - 1.
    virtual TReportPage Page(int index) const = 0;
};

// The A4 page the reports are laid out for, 10 mm margins on each side.
namespace ReportGeometry
{
inline constexpr double PixelsPerInch = 96.0;
inline constexpr double MarginMm = 10.0;
inline double MmToPixels(double mm)
{
    return mm / 25.4 * PixelsPerInch;
}
// The printable area inside the margins, in report pixels.
inline QSizeF PrintableSize(TReportOrientation o)
{
    const double w = MmToPixels(210.0 - 2 * MarginMm), h = MmToPixels(297.0 - 2 * MarginMm);
    return o == TReportOrientation::Portrait ? QSizeF(w, h) : QSizeF(h, w);
}
} // namespace ReportGeometry
