/*
 * Supplies command icons: the platform theme's icon of a name when it has one, otherwise a bundled
 * SVG whose single drawing colour is replaced by a palette colour chosen by icon mode.
 * TTintedSvgEngine keeps the raw SVG and recolours it on every paint or pixmap request, so palette
 * changes show at the next paint.
 */
#include "CommandIcons.h"

#include <QFile>
#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>

namespace {
// The one fill colour the bundled pictures are drawn with, replaced when they are painted.
const QByteArray DrawnColour = QByteArrayLiteral("#2e3436");

class TTintedSvgEngine : public QIconEngine
{
public:
    explicit TTintedSvgEngine(const QByteArray& svg) : m_svg(svg) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        // Replaced in a copy, so the stored bytes keep the original colour for the next paint.
        QByteArray svg = m_svg;
        // A plain text replacement: only that exact colour string changes.
        svg.replace(DrawnColour, BundledIconColour(mode).name().toLatin1());
        QSvgRenderer renderer(svg);
        renderer.render(painter, QRectF(rect));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }
    // Drawn at the screen's pixels: Qt asks with size already in them (twice the points at a
    // scale of 2), and scale says how many there are to a point.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // size is already in device pixels; the ratio makes a 32×32 image at scale 2 display as
        // 16×16 points.
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            paint(&p, image.rect(), mode, state);
        }
        QPixmap pixmap = QPixmap::fromImage(image);
        pixmap.setDevicePixelRatio(scale);
        return pixmap;
    }
    // Any size is offered, since the SVG scales.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine* clone() const override { return new TTintedSvgEngine(m_svg); }
    QString key() const override { return QStringLiteral("KvistraTintedSvg"); }

private:
    QByteArray m_svg;
};
} // namespace

QColor BundledIconColour(QIcon::Mode mode)
{
    const QPalette palette = QGuiApplication::palette();
    // Normal and Active modes fall through to the default colour.
    switch (mode) {
    case QIcon::Disabled:
        return palette.color(QPalette::Disabled, QPalette::ButtonText);
    case QIcon::Selected:
        return palette.color(QPalette::Active, QPalette::HighlightedText);
    default:
        return palette.color(QPalette::Active, QPalette::ButtonText);
    }
}

QIcon BundledIcon(const QString& name)
{
    QFile file(QStringLiteral(":/icons/") + name + QStringLiteral(".svg"));
    // A missing resource gives a null icon, which then serves as CommandIcon's fallback.
    if (!file.open(QIODevice::ReadOnly))
        return QIcon();
    return QIcon(new TTintedSvgEngine(file.readAll()));
}

QIcon CommandIcon(const QString& name)
{
    // fromTheme returns the bundled icon when the theme has no icon of this name.
    return QIcon::fromTheme(name, BundledIcon(name));
}
