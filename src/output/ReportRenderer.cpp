/*
 * Paints report pages on a paged device and writes them to PDF. Render sets the A4 layout, scales
 * the painter from report pixels to the device's resolution and asks the document for one page at
 * a time. WritePdf renders into a QSaveFile, so the target file is only replaced on commit.
 */
#include "ReportRenderer.h"
#include "ReportErrors.h"

#include <QDir>
#include <QFileInfo>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace
{
QFont qtFont(const TReportFont& f)
{
    QFont font(f.Family);
    font.setPixelSize(f.PixelSize);
    font.setBold(f.Bold);
    font.setItalic(f.Italic);
    font.setUnderline(f.Underline);
    return font;
}

QString cannotWrite(const QString& fileName)
{
    return QStringLiteral("Det gick inte att skriva filen ") + QDir::toNativeSeparators(fileName) +
           QStringLiteral(
               ". Kontrollera att mappen finns, att du får skriva i den och att det finns plats på disken.");
}
} // namespace

QPageLayout TReportRenderer::PageLayout(TReportOrientation orientation)
{
    const double m = ReportGeometry::MarginMm;
    return QPageLayout(QPageSize(QPageSize::A4),
                       orientation == TReportOrientation::Portrait ? QPageLayout::Portrait
                                                                   : QPageLayout::Landscape,
                       QMarginsF(m, m, m, m), QPageLayout::Millimeter);
}

void TReportRenderer::PaintPage(QPainter& painter, const TReportPage& page)
{
    // save and restore leave the caller's painter state as it was.
    painter.save();
    painter.setPen(Qt::black);
    // A rule is its rectangle filled black, so its height is its thickness.
    for (const TReportRule& rule : page.Rules)
        painter.fillRect(rule.Rect, Qt::black);
    for (const TReportPicture& picture : page.Pictures)
        if (!picture.Image.isNull())
            painter.drawImage(picture.Rect, picture.Image);
    // Starts from the default font and switches only when a text's font differs, so a run of texts
    // in one font sets it once.
    TReportFont current;
    QFont font = qtFont(current);
    painter.setFont(font);
    for (const TReportText& text : page.Texts) {
        if (text.Text.isEmpty() || text.Rect.width() <= 0)
            continue;
        if (!(text.Font == current)) {
            current = text.Font;
            font = qtFont(current);
            painter.setFont(font);
        }
        // Align already holds the horizontal alignment with Qt::AlignTop; the wrap or single-line
        // flag is added here.
        const int flags = text.Align | (text.MultiLine ? Qt::TextWordWrap : Qt::TextSingleLine);
        // Clipped to its label, as a label of fixed size shows it.
        painter.drawText(text.Rect, flags, text.Text);
    }
    painter.restore();
}

bool TReportRenderer::Render(const TReportDocument& document, QPagedPaintDevice& device,
                             const TProgress& progress)
{
    // The layout is set before begin, so the first page already has it.
    device.setPageLayout(PageLayout(document.Orientation()));
    QPainter painter;
    if (!painter.begin(&device))
        throw EReportError(QStringLiteral("Utskriften kunde inte startas."));
    // A 1200 dpi device gives a scale of 12.5, so one report pixel covers 12.5 device pixels.
    const qreal sx = device.logicalDpiX() / ReportGeometry::PixelsPerInch;
    const qreal sy = device.logicalDpiY() / ReportGeometry::PixelsPerInch;
    const int total = document.PageCount();
    for (int i = 0; i < total; ++i) {
        // The device starts on its first page; each later page needs newPage.
        if (i > 0 && !device.newPage()) {
            painter.end();
            throw EReportError(QStringLiteral("Utskriften kunde inte fortsätta på en ny sida."));
        }
        painter.resetTransform();
        painter.scale(sx, sy);
        const QRectF area(QPointF(0, 0), ReportGeometry::PrintableSize(document.Orientation()));
        // Clipping keeps items past the printable size out of the margins.
        painter.setClipRect(area);
        PaintPage(painter, document.Page(i));
        // Progress is asked after a page is painted, so cancelling keeps pages already sent.
        if (progress && !progress(i + 1, total)) {
            painter.end();
            return false;
        }
    }
    painter.end();
    return true;
}

bool TReportRenderer::WritePdf(const TReportDocument& document, const QString& fileName,
                               const TProgress& progress)
{
    QSaveFile file(fileName);
    // A blank or whitespace name fails before anything is opened.
    if (fileName.trimmed().isEmpty() || !file.open(QIODevice::WriteOnly))
        throw EReportError(cannotWrite(fileName));
    bool done = false;
    {
        // The writer lives in this scope and is gone before the file is committed or cancelled.
        QPdfWriter writer(&file);
        writer.setCreator(QStringLiteral("Kvistra"));
        // The PDF title is the name without its last suffix: "lista.v2.pdf" gives "lista.v2".
        writer.setTitle(QFileInfo(fileName).completeBaseName());
        try {
            done = Render(document, writer, progress);
        } catch (...) {
            // Any failure discards the temporary data and leaves an earlier file untouched.
            file.cancelWriting();
            throw;
        }
    }
    if (!done) {
        file.cancelWriting();
        return false;
    }
    // A write error during rendering also counts as failure, as does a commit that cannot replace
    // the file.
    if (file.error() != QFileDevice::NoError || !file.commit())
        throw EReportError(cannotWrite(fileName));
    return true;
}
