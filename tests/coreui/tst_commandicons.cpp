// The program's own command pictures: drawn in the palette's colour, at the screen's pixels.

#include "CommandIcons.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QTest>

namespace
{
// The colour of the most opaque pixel, which is the picture's ink.
QColor Ink(const QImage& image)
{
    // The colour stays invalid if every pixel is fully transparent.
    QColor ink;
    int alpha = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Only a strictly higher alpha wins, so the first of several equally opaque pixels is
            // kept.
            if (c.alpha() > alpha) {
                alpha = c.alpha();
                ink = c;
            }
        }
    return ink;
}
} // namespace

class TestCommandIcons : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Covers both theme icons and the program's own pictures, drawn on light, dark and coloured
    // palettes.
    void drawnInThePalettesTextColour_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("text");
        QTest::newRow("theme icon on a light palette") << "system-search" << QColor(Qt::black);
        QTest::newRow("theme icon on a dark palette") << "document-save" << QColor(0xe8, 0xe8, 0xe8);
        QTest::newRow("own picture on a dark palette") << "kvistra-frequency" << QColor(0xe8, 0xe8, 0xe8);
        QTest::newRow("own picture in another colour") << "kvistra-objectives" << QColor(0x20, 0x60, 0xc0);
    }
    void drawnInThePalettesTextColour()
    {
        QFETCH(QString, name);
        QFETCH(QColor, text);
        const QPalette before = QApplication::palette();
        QPalette palette = before;
        // Only the active ButtonText colour changes. The icon is made after the palette is set.
        palette.setColor(QPalette::Active, QPalette::ButtonText, text);
        QApplication::setPalette(palette);
        const QIcon icon = BundledIcon(name);
        QVERIFY(!icon.isNull());
        const QColor ink = Ink(icon.pixmap(QSize(16, 16)).toImage());
        // The palette is restored before the comparison, so a failing row does not leave it
        // changed for the rows after it.
        QApplication::setPalette(before);
        // rgb ignores alpha, so partly transparent edge pixels do not affect the match.
        QCOMPARE(ink.rgb(), text.rgb());
    }

    void sharpAtTwiceTheScale_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::newRow("scale 1") << 1.0;
        QTest::newRow("scale 1.5") << 1.5;
        QTest::newRow("scale 2") << 2.0;
    }
    // At 18 x 18 logical size the pixmap holds scale times as many device pixels on each side,
    // e.g. 27 x 27 at 1.5.
    void sharpAtTwiceTheScale()
    {
        QFETCH(qreal, scale);
        const QPixmap pixmap = BundledIcon(QStringLiteral("edit-copy")).pixmap(QSize(18, 18), scale);
        QCOMPARE(pixmap.devicePixelRatio(), scale);
        QCOMPARE(pixmap.size(), QSize(18, 18) * scale);
    }

    void aNameWithoutPictureGivesNone()
    {
        QVERIFY(BundledIcon(QStringLiteral("no-such-icon")).isNull());
        // A name shaped like a relative path also gives a null icon.
        QVERIFY(BundledIcon(QStringLiteral("../CMakeLists")).isNull());
    }
};

QTEST_MAIN(TestCommandIcons)
#include "tst_commandicons.moc"
