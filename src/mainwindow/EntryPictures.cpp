/*
 * Paints the small pictures that sit beside the entry page's weather, wind and sleep bars, plus a
 * body outline, and builds the HTML hint tables for weather and wind. Each picture function starts
 * from a transparent pixmap sized for the screen's pixel ratio and paints on it with antialiasing;
 * a position outside a function's range gives an empty picture. Weather looks up a bitmask of
 * parts for its position and draws those parts in a fixed order, so later parts lie over earlier
 * ones. Nothing is shared but constant tables.
 */
#include "EntryPictures.h"
#include "LumoTexts.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace EntryPictures
{

namespace
{
// Side of the square pictures in logical pixels; 14.5, used as a centre below, is half of it.
constexpr int Size = 29;

// Bit flags, so one table entry can hold several parts combined with bitwise or.
enum TPart { pSun = 1, pCloud = 2, pDark = 4, pRain = 8, pSnow = 16, pThunder = 32, pFog = 64 };

// What each weather position shows, in the order of the weather texts.
const int WeatherParts[15] = {0,
                              pSun,
                              pCloud | pDark | pRain,
                              pCloud | pDark,
                              pSun | pCloud | pRain,
                              pCloud,
                              pSun | pCloud,
                              pSun | pCloud,
                              pSun | pCloud | pRain | pSnow,
                              pCloud | pDark | pRain | pSnow,
                              pSun | pCloud | pSnow,
                              pCloud | pDark | pSnow,
                              pSun | pCloud | pThunder,
                              pCloud | pDark | pRain | pThunder,
                              pFog};

// An empty picture of width by height in logical pixels, with the screen's pixels behind them, so
// what is drawn on it is sharp at any scale.
QPixmap Blank(int width = Size, int height = Size)
{
    // Without an application object the ratio is 1; with a ratio of 2 the pixmap holds 58 by 58
    // device pixels but still lays out as 29 by 29.
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(width, height) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// y is the top of the cloud; simplified() merges the three ellipses and the rounded base into one
// outline, so no inner seams are stroked.
void DrawCloud(QPainter& p, bool dark, qreal y)
{
    QPainterPath path;
    path.addEllipse(QRectF(4, y + 4, 11, 9));
    path.addEllipse(QRectF(9, y, 13, 12));
    path.addEllipse(QRectF(16, y + 4, 10, 9));
    path.addRoundedRect(QRectF(4, y + 7, 22, 7), 3, 3);
    p.setPen(QPen(QColor(90, 90, 100), 1));
    p.setBrush(dark ? QColor(140, 145, 155) : QColor(235, 238, 242));
    p.drawPath(path.simplified());
}
} // namespace

QPixmap Weather(int position)
{
    QPixmap pixmap = Blank();
    // Positions outside 1 to 14 never index the table and give no parts; entry 0 is blank as well.
    const int parts = position >= 1 && position <= 14 ? WeatherParts[position] : 0;
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Fog returns early, so no sun or cloud is drawn with it. Its lines fall at y 7, 11, 15, 19
    // and 23; y % 8 alternates between 7 and 3, so the lines run 11 to 22 and 7 to 24 in turn,
    // giving a staggered look.
    if (parts & pFog) {
        p.setPen(QPen(QColor(130, 130, 140), 2));
        for (int y = 7; y <= 23; y += 4)
            p.drawLine(QPointF(4 + (y % 8), y), QPointF(25 - (y % 8) / 2, y));
        return pixmap;
    }
    // A lone sun is centred and larger; beside a cloud it shrinks to the upper right, where the
    // cloud, drawn later, covers part of it.
    if (parts & pSun) {
        const bool alone = !(parts & pCloud);
        const QPointF centre = alone ? QPointF(14.5, 14.5) : QPointF(19, 9);
        const qreal r = alone ? 6.5 : 5;
        p.setPen(QPen(QColor(230, 160, 0), 1.5));
        // Eight rays at 45 degree steps, each running from 2 to 5 pixels outside the disc.
        for (int a = 0; a < 360; a += 45) {
            const qreal rad = qDegreesToRadians(qreal(a));
            p.drawLine(centre + QPointF(qCos(rad), qSin(rad)) * (r + 2),
                       centre + QPointF(qCos(rad), qSin(rad)) * (r + 5));
        }
        p.setBrush(QColor(255, 205, 40));
        p.drawEllipse(centre, r, r);
    }
    // When something falls, the cloud rises from y 9 to y 4, leaving room for rain between y 20
    // and 26 and snow at y 24.
    const bool falling = parts & (pRain | pSnow | pThunder);
    if (parts & pCloud)
        DrawCloud(p, parts & pDark, falling ? 4 : 9);
    if (parts & pRain) {
        p.setPen(QPen(QColor(40, 100, 210), 1.5));
        for (int x : {8, 14, 20})
            p.drawLine(QPointF(x, 20), QPointF(x - 2, 26));
    }
    if (parts & pSnow) {
        p.setPen(QPen(QColor(70, 130, 200), 1));
        p.setBrush(Qt::white);
        for (int x : {11, 17, 23})
            p.drawEllipse(QPointF(x, 24), 1.8, 1.8);
    }
    // The bolt reaches y 29, the bottom edge of the picture.
    if (parts & pThunder) {
        p.setPen(QPen(QColor(200, 140, 0), 1));
        p.setBrush(QColor(255, 210, 0));
        p.drawPolygon(QPolygonF({QPointF(15, 18), QPointF(11, 24), QPointF(14, 24), QPointF(12, 29),
                                 QPointF(19, 22), QPointF(16, 22), QPointF(18, 18)}));
    }
    return pixmap;
}

QPixmap Wind(int position)
{
    QPixmap pixmap = Blank();
    // Position 1 is calm and positions 2 to 9 are eight compass directions.
    if (position < 1 || position > 9)
        return pixmap;
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(150, 150, 160), 1));
    p.setBrush(QColor(245, 245, 248));
    p.drawEllipse(QRectF(1.5, 1.5, 26, 26));
    if (position == 1) {
        p.setPen(QPen(QColor(60, 60, 70), 1.5));
        p.drawEllipse(QPointF(14.5, 14.5), 4, 4);
        return pixmap;
    }
    // The arrow flies with the wind: a southerly wind blows towards the north.
    const qreal fromDegrees = 180 + 45 * (position - 2); // compass bearing the wind comes from
    // Moving the origin to the centre makes the rotation turn the arrow about the middle of the
    // ring.
    p.translate(14.5, 14.5);
    p.rotate(fromDegrees + 180);
    p.setPen(QPen(QColor(30, 80, 160), 2));
    p.drawLine(QPointF(0, 9), QPointF(0, -8));
    p.setBrush(QColor(30, 80, 160));
    p.drawPolygon(QPolygonF({QPointF(0, -11), QPointF(-4, -4), QPointF(4, -4)}));
    return pixmap;
}

QPixmap Sleep(int position)
{
    QPixmap pixmap = Blank();
    // Positions 1 to 3 pick red, yellow or green from the colours array below.
    if (position < 1 || position > 3)
        return pixmap;
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colours[3] = {QColor(200, 60, 50), QColor(220, 170, 40), QColor(60, 160, 80)};
    p.setPen(QPen(colours[position - 1].darker(130), 1));
    p.setBrush(colours[position - 1]);
    p.drawEllipse(QRectF(2, 2, 25, 25));
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(Qt::NoBrush);
    // The mouth bends with the quality of the rest.
    QPainterPath mouth;
    mouth.moveTo(8, 18);
    // The control point sits at y 13 for position 1 (a frown, since y grows downwards), 18 for
    // position 2 (straight) and 23 for position 3 (a smile).
    mouth.quadTo(14.5, 18 + 5 * (position - 2), 21, 18);
    p.drawPath(mouth);
    p.drawPoint(QPointF(10, 11));
    p.drawPoint(QPointF(19, 11));
    return pixmap;
}

QPixmap Body()
{
    // Taller than the square pictures: 70 by 150 logical pixels.
    QPixmap pixmap = Blank(70, 150);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 110), 1.5));
    p.setBrush(QColor(225, 230, 240));
    p.drawEllipse(QRectF(26, 2, 18, 20));            // head
    p.drawRoundedRect(QRectF(20, 24, 30, 50), 8, 8); // trunk
    p.drawRoundedRect(QRectF(9, 26, 9, 46), 4, 4);   // arms
    p.drawRoundedRect(QRectF(52, 26, 9, 46), 4, 4);
    p.drawRoundedRect(QRectF(21, 76, 12, 70), 5, 5); // legs
    p.drawRoundedRect(QRectF(37, 76, 12, 70), 5, 5);
    p.setPen(QPen(QColor(200, 60, 60), 1, Qt::DashLine));
    // Seven dashed lines cross the figure at fixed heights from the neck down.
    for (int y : {22, 30, 40, 56, 70, 88, 112})
        p.drawLine(QPointF(6, y), QPointF(64, y));
    return pixmap;
}

QString WeatherHint()
{
    QString html =
        QStringLiteral("<table><tr><th align=left>Vädersymbol</th><th align=left>Betydelse</th></tr>");
    // Starts at 1, skipping the first weather text, just as weather position 0 draws nothing.
    for (int i = 1; i < WeatherTexts.size(); ++i)
        html += QStringLiteral("<tr><td>") + WeatherTexts.at(i) + QStringLiteral("</td><td>") +
                QStringLiteral("Symbolen visar vädret under passet: ") + WeatherTexts.at(i).toLower() +
                QStringLiteral(".</td></tr>");
    return html + QStringLiteral("</table>");
}

QString WindHint()
{
    // Each row holds a speed range, its words and its effects, in rising order of speed.
    const char* const rows[][3] = {
        {"0–0,2", "Lugnt", "Röken stiger rakt upp."},
        {"0,3–1,5", "Lugnt", "Vindriktningen syns på röken."},
        {"1,6–3,3", "Lugnt", "Vinden känns mot ansiktet, löven prasslar."},
        {"3,4–5,4", "Måttlig vind", "Löv och kvistar rör sig hela tiden."},
        {"5,5–7,9", "Måttlig vind", "Damm och papper lyfter, små grenar rör sig."},
        {"8,0–10,7", "Frisk vind", "Små träd svajar, vågor med vita skumtoppar."},
        {"10,8–13,8", "Frisk vind", "Stora grenar rör sig, det viner i ledningar."},
        {"13,9–17,1", "Hård vind", "Hela träd rör sig, det är svårt att gå mot vinden."},
        {"17,2–20,7", "Hård vind", "Kvistar bryts av, det går trögt att gå."},
        {"20,8–24,4", "Hård vind", "Mindre skador på hus, takpannor lossnar."},
        {"24,5–28,4", "Storm", "Träd rycks upp, betydande skador på hus."},
        {"28,5–32,6", "Svår storm", "Omfattande skador."},
        {"över 32,6", "Orkan", "Förödande skador."},
    };
    QString html =
        QStringLiteral("<table><tr><th align=left>Vindhastighet (m/s)</th><th align=left>I ord</th>"
                       "<th align=left>Vindens verkningar</th></tr>");
    // fromUtf8 keeps characters such as ä and the dash intact; the three-argument arg fills %1 to
    // %3 in one pass.
    for (const auto& row : rows)
        html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td></tr>")
                    .arg(QString::fromUtf8(row[0]), QString::fromUtf8(row[1]), QString::fromUtf8(row[2]));
    return html + QStringLiteral("</table>");
}

} // namespace EntryPictures
