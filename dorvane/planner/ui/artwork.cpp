/*
 * Paints the planner's pictures into images and pixmaps. worldMap supplies the base map, from disk
 * or drawn, and timeZoneMap resamples it and lays the columns of zoneBarColumns over it. The
 * sprites share one size convention and are reused inside toolbarIcon, which picks a drawing by
 * button name.
 */
#include "dorvane/planner/ui/artwork.h"

#include "dorvane/planner/observer_editor.h"
#include "dorvane/planner/time_zone_bar.h"

#include <QFile>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace dorvane::planner::ui {

QImage worldMap(const QString& shareFolder) {
    const QString path = shareFolder + QStringLiteral("/dorvane/worldmap.bmp");
    QImage image;
    // A picture of another size is refused, because kDegreesPerPixel ties pixels to degrees for
    // one size alone.
    if (QFile::exists(path) && image.load(path) && image.width() == kWorldMapWidth &&
        image.height() == kWorldMapHeight) {
        return image;
    }
    return drawnWorldMap();
}

QImage drawnWorldMap() {
    QImage image(kWorldMapWidth, kWorldMapHeight, QImage::Format_RGB32);
    image.fill(QColor(24, 56, 112));
    QPainter p(&image);
    p.setPen(QColor(90, 120, 170));
    // Pixels in 15 degrees, kept as a double so that rounding does not add up from line to line.
    const double step = 15.0 / kDegreesPerPixel;
    for (double x = 0; x < kWorldMapWidth; x += step)
        p.drawLine(QPointF(x, 0), QPointF(x, kWorldMapHeight));
    for (double y = 0; y < kWorldMapHeight; y += step)
        p.drawLine(QPointF(0, y), QPointF(kWorldMapWidth, y));
    // The two centre lines come after the grid so that their colour lies on top of it.
    p.setPen(QColor(200, 200, 80));
    p.drawLine(0, kWorldMapHeight / 2, kWorldMapWidth, kWorldMapHeight / 2);
    p.drawLine(kWorldMapWidth / 2, 0, kWorldMapWidth / 2, kWorldMapHeight);
    return image;
}

namespace {

// The picker's zone 0 column is centred on pixel 280.5; 25 pixels to 15 degrees.
constexpr double kZoneMapDegreesPerPixel = 0.6;
// Halfway between the zone 0 borders 268 and 293. At 0.6 degrees a pixel the 600 columns cover
// exactly 360 degrees.
constexpr double kZoneMapGreenwichX = 280.5;

// The largest font, up to 11 pixels, whose labels fit every column.
QFont barFont(const std::vector<ZoneBarColumn>& columns) {
    QFont font;
    // Tries 11 down to 6 pixels; when none fits, the font stays at 6.
    for (int px = 11; px > 5; --px) {
        font.setPixelSize(px);
        const QFontMetrics m(font);
        const bool fits = std::all_of(columns.begin(), columns.end(), [&m](const ZoneBarColumn& c) {
            // Two pixels are kept free beside the text. The tightest column is -11, 17 pixels
            // wide, which leaves 15.
            const int room = c.right - c.left - 2;
            return m.horizontalAdvance(c.zoneText) <= room && m.horizontalAdvance(c.noonText) <= room;
        });
        if (fits)
            break;
    }
    return font;
}

}  // namespace

// Works in two passes: the map rows above the bar are copied pixel by pixel, then a painter adds
// tints, borders and labels. The conversion to RGB32 is needed because the rows are read as QRgb
// values of four bytes.
QImage timeZoneMap(const QString& shareFolder) {
    const QImage world = worldMap(shareFolder).convertToFormat(QImage::Format_RGB32);
    QImage image(kZoneMapWidth, kZoneMapHeight, QImage::Format_RGB32);
    // The world map, resampled so that the zone columns sit on their meridians.
    for (int y = 0; y < kZoneBarTop; ++y) {
        // Takes the latitude at the middle of the row: row 0 gives about 89.7 and row 309 about
        // -89.7, so neither pole is overshot.
        const double lat = 90.0 - (y + 0.5) * 180.0 / kZoneBarTop;
        const int sy = std::clamp(static_cast<int>((90.0 - lat) / kDegreesPerPixel), 0, world.height() - 1);
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const auto* source = reinterpret_cast<const QRgb*>(world.constScanLine(sy));
        for (int x = 0; x < kZoneMapWidth; ++x) {
            double lon = (x + 0.5 - kZoneMapGreenwichX) * kZoneMapDegreesPerPixel;
            // Wraps into -180 up to but not including 180, as Greenwich is left of the picture's
            // middle. Pixel 599 gives 191.4 degrees, which becomes -168.6 and is read from the
            // world map's left side.
            lon -= 360.0 * std::floor((lon + 180.0) / 360.0);
            const int sx =
                std::clamp(static_cast<int>((lon + 180.0) / kDegreesPerPixel), 0, world.width() - 1);
            line[x] = source[sx];
        }
    }
    const std::vector<ZoneBarColumn> columns = zoneBarColumns();
    // The low alpha of 70 lets the map show through. Four colours taken in turn keep neighbouring
    // columns different.
    static const QColor tints[] = {QColor(255, 80, 80, 70), QColor(255, 220, 60, 70), QColor(80, 220, 80, 70),
                                   QColor(80, 200, 255, 70)};
    QPainter p(&image);
    p.fillRect(QRect(0, kZoneBarTop, kZoneMapWidth, kZoneMapHeight - kZoneBarTop), QColor(32, 32, 32));
    p.setFont(barFont(columns));
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const ZoneBarColumn& c = columns[i];
        const QColor tint = tints[i % 4];
        p.fillRect(QRect(c.left, 0, c.right - c.left, kZoneBarTop), tint);
        // The same tint at alpha 150 is stronger over the bar's dark ground, which keeps the white
        // text readable.
        p.fillRect(QRect(c.left, kZoneBarTop, c.right - c.left, kZoneMapHeight - kZoneBarTop),
                   QColor(tint.red(), tint.green(), tint.blue(), 150));
        p.setPen(QColor(0, 0, 0));
        p.drawLine(c.left, kZoneBarTop, c.left, kZoneMapHeight - 1);
        // The bar has 351 - 310 = 41 rows, so each of the two text lines gets 20.
        const int half = (kZoneMapHeight - kZoneBarTop) / 2;
        p.setPen(QColor(255, 255, 255));
        p.drawText(QRect(c.left + 1, kZoneBarTop + 1, c.right - c.left - 1, half), Qt::AlignCenter,
                   c.zoneText);
        p.drawText(QRect(c.left + 1, kZoneBarTop + half, c.right - c.left - 1, half), Qt::AlignCenter,
                   c.noonText);
    }
    p.setPen(QColor(0, 0, 0));
    p.drawLine(0, kZoneBarTop, kZoneMapWidth - 1, kZoneBarTop);
    return image;
}

// The bands and the ground are plain rectangles running the full width; the clip path set first
// cuts them to the disc and leaves the corners transparent.
QPixmap jupiterSprite(int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath disc;
    disc.addEllipse(QRectF(0.5, 0.5, size - 1.0, size - 1.0));
    p.setClipPath(disc);
    p.fillRect(pm.rect(), QColor(222, 184, 135));
    // Sevenths of the height place the dark bands at 2/7 and 4/7, so they scale with the size. The
    // spot has the lower band's top and height and therefore lies within it.
    const double band = size / 7.0;
    p.fillRect(QRectF(0, 2 * band, size, band * 0.8), QColor(170, 110, 60));
    p.fillRect(QRectF(0, 4 * band, size, band * 0.8), QColor(170, 110, 60));
    p.setBrush(QColor(190, 70, 40));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(size * 0.55, 4 * band, band * 1.4, band * 0.8));
    return pm;
}

QPixmap sunSprite(int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(255, 255, 0));
    p.setPen(QColor(255, 128, 0));
    // The inset of 1.5 leaves room for the outline, which reaches half a pixel beyond the ellipse
    // and would otherwise be cut at the edge.
    p.drawEllipse(QRectF(1.5, 1.5, size - 3.0, size - 3.0));
    return pm;
}

// Uses the same ellipse as the disc of jupiterSprite. Antialiasing stays off so that the mask
// holds pure black and white, with no grey rim.
QPixmap spriteMask(int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setBrush(Qt::black);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(0.5, 0.5, size - 1.0, size - 1.0));
    return pm;
}

// Names are compared exactly, including the mixed "cmd" and "Cmd" spelling. A name without a
// branch of its own, such as CmdAutomation, ends in the last one and gets the grey wheel.
QIcon toolbarIcon(const QString& name) {
    constexpr int kSize = 32;
    QPixmap pm(kSize, kSize);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QPen ink(QColor(20, 20, 60), 2);
    p.setPen(ink);
    if (name == QLatin1String("cmdObserver")) {
        p.setBrush(QColor(80, 140, 220));
        p.drawEllipse(4, 4, 24, 24);
        p.drawLine(16, 4, 16, 28);
        p.drawLine(4, 16, 28, 16);
    } else if (name == QLatin1String("CmdPredict")) {
        p.drawPixmap(4, 4, jupiterSprite(24));
        p.drawLine(22, 6, 28, 2);
        p.drawLine(25, 10, 31, 8);
    } else if (name == QLatin1String("cmdCMLiOPlane")) {
        p.drawRect(3, 3, 26, 26);
        p.setBrush(QColor(255, 128, 0));
        p.drawRect(9, 8, 8, 10);
        p.drawRect(18, 15, 6, 8);
    } else if (name == QLatin1String("cmdSkyMap")) {
        p.setBrush(QColor(10, 20, 70));
        p.drawEllipse(3, 3, 26, 26);
        p.setPen(QPen(Qt::white, 2));
        p.drawPoint(10, 12);
        p.drawPoint(20, 9);
        p.drawPoint(17, 20);
    } else if (name == QLatin1String("cmdAltAz")) {
        p.drawLine(4, 28, 28, 28);
        p.drawLine(4, 28, 4, 4);
        p.setPen(QPen(QColor(255, 128, 0), 2));
        // Qt counts arc angles in sixteenths of a degree, so 180 * 16 is the upper half of the
        // ellipse, from its right end over the top to the left.
        p.drawArc(6, 8, 20, 36, 0, 180 * 16);
    } else if (name == QLatin1String("cmdEphemeris")) {
        p.setBrush(Qt::white);
        p.drawRect(5, 3, 22, 26);
        for (int y = 9; y < 27; y += 5)
            p.drawLine(8, y, 24, y);
    } else if (name == QLatin1String("cmdDsubE")) {
        p.drawLine(4, 16, 28, 16);
        p.setPen(QPen(QColor(0, 140, 0), 2));
        QPainterPath wave;
        wave.moveTo(4, 16);
        // Two curves join on the axis at (16, 16), the first bulging up and the second down, to
        // give one full wave.
        wave.cubicTo(10, 2, 16, 2, 16, 16);
        wave.cubicTo(16, 30, 22, 30, 28, 16);
        p.drawPath(wave);
    } else if (name == QLatin1String("cmdVisibility")) {
        // The Sun goes first, so Jupiter covers it where the two overlap.
        p.drawPixmap(3, 7, sunSprite(18));
        p.drawPixmap(13, 7, jupiterSprite(18));
    } else if (name == QLatin1String("cmdObserverlog")) {
        p.setBrush(QColor(250, 240, 200));
        p.drawRect(6, 3, 20, 26);
        p.drawLine(10, 10, 22, 10);
        p.drawLine(10, 16, 22, 16);
    } else {
        // Automation buttons: a gear-like wheel, green to run, red to stop.
        const QColor fill = name == QLatin1String("cmdRunAutomation")    ? QColor(0, 170, 0)
                            : name == QLatin1String("cmdStopAutomation") ? QColor(200, 0, 0)
                                                                         : QColor(160, 160, 160);
        p.setBrush(fill);
        p.drawEllipse(6, 6, 20, 20);
        p.setBrush(Qt::white);
        p.drawEllipse(12, 12, 8, 8);
    }
    // Painting on pm has to end before it serves as the source for the faint copy and the icon.
    p.end();
    // The style's own greyed picture of these grey drawings hardly differs from the live one:
    // a button that cannot be used shows a faint picture.
    QPixmap faint(pm.size());
    faint.fill(Qt::transparent);
    QPainter f(&faint);
    f.setOpacity(0.25);
    f.drawPixmap(0, 0, pm);
    f.end();
    QIcon icon(pm);
    // Registered for the disabled mode, so Qt takes this picture instead of greying the normal one
    // itself.
    icon.addPixmap(faint, QIcon::Disabled);
    return icon;
}

}  // namespace dorvane::planner::ui
