/*
 * Draws the alt-az chart: a fixed background, then the day's path of a body with hour marks and
 * labels. degreePoint turns azimuth and altitude into pixels for background, scale and paths
 * alike. altAzLabelSpace sets the scale's texts aside; drawAltAzPath reads what is taken, keeps
 * its drawing off it and adds its own hour labels. Passing the same label space for both bodies is
 * what keeps the second body's path and labels clear of the first's labels.
 */
#include "dorvane/skyviews/altaz_chart.h"

#include "common/date_value.h"
#include "common/number_text.h"
#include "dorvane/skyviews/chart_moment.h"
#include "dorvane/skyviews/sprites.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLineF>
#include <QPainter>
#include <QRegion>

#include <cmath>

namespace dorvane::skyviews {

namespace {

// Degree frame: x = azimuth, y = altitude (90 at the top, -10 at the bottom).
QPointF degreePoint(double azimuth, double altitude) {
    // One pixel per degree of azimuth and two per degree of altitude: altitude 90 gives y = 0, 0
    // gives 180 and -10 gives 200.
    return {azimuth, (90.0 - altitude) * kAltAzHeight / 100.0};
}

// True if an end lies in the box or the line crosses one of its edges; the edge test alone would
// miss a line wholly inside.
bool lineMeetsBox(const QLineF& line, const QRectF& box) {
    if (box.contains(line.p1()) || box.contains(line.p2()))
        return true;
    const QLineF edges[] = {{box.topLeft(), box.topRight()},
                            {box.topRight(), box.bottomRight()},
                            {box.bottomRight(), box.bottomLeft()},
                            {box.bottomLeft(), box.topLeft()}};
    for (const QLineF& edge : edges)
        if (line.intersects(edge, nullptr) == QLineF::BoundedIntersection)
            return true;
    return false;
}

QFont chartFont() {
    QFont font;
    font.setPixelSize(9);
    return font;
}

}  // namespace

std::vector<AltAzScaleLabel> altAzScaleLabels() {
    const QFontMetricsF metrics(chartFont());
    std::vector<AltAzScaleLabel> labels;
    // Each text's baseline as the background has always set it; the box holds the text whole.
    const auto add = [&](QPointF baseline, const QString& text) {
        const QRectF box(baseline.x(), baseline.y() - metrics.ascent(), metrics.horizontalAdvance(text),
                         metrics.height());
        labels.push_back({box, text});
    };
    for (int alt = 0; alt <= 80; alt += 10)
        add(degreePoint(2, alt) + QPointF(0, -2), QString::number(alt));
    for (int az = 30; az <= 330; az += 30)
        add(degreePoint(az - 7, -10) + QPointF(0, -3), QString::number(az));
    return labels;
}

common::LabelSpace altAzLabelSpace() {
    common::LabelSpace room(QRectF(0, 0, kAltAzWidth, kAltAzHeight));
    for (const AltAzScaleLabel& label : altAzScaleLabels())
        room.reserve(label.box);
    return room;
}

namespace {

QImage drawBackground() {
    QImage image(kAltAzWidth, kAltAzHeight, QImage::Format_RGB32);
    // The horizon is row 180, so rows 0 to 179 are sky. Row 0 has t = 1 and colour (20, 90, 245);
    // row 90 has t = 0.5 and colour (10, 45, 127).
    const int horizonRow = static_cast<int>(degreePoint(0, 0).y());
    for (int row = 0; row < kAltAzHeight; ++row) {
        QRgb colour = qRgb(0, 110, 40);  // the ground
        if (row < horizonRow) {
            const double t = 1.0 - static_cast<double>(row) / horizonRow;  // 1 at the top
            colour = qRgb(static_cast<int>(20 * t), static_cast<int>(90 * t), static_cast<int>(10 + 235 * t));
        }
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
        for (int x = 0; x < kAltAzWidth; ++x)
            line[x] = colour;
    }
    QPainter p(&image);
    p.setFont(chartFont());
    p.setPen(QColor(192, 192, 192));
    for (int az = 30; az < 360; az += 30)
        p.drawLine(degreePoint(az, 90), degreePoint(az, -10));
    for (int alt = 10; alt < 90; alt += 10)
        p.drawLine(degreePoint(0, alt), degreePoint(360, alt));
    for (const AltAzScaleLabel& label : altAzScaleLabels())
        p.drawText(label.box, Qt::AlignLeft | Qt::AlignTop, label.text);
    return image;
}

}  // namespace

const QImage& altAzBackground() {
    // Built on the first call, which must come after the QGuiApplication exists because the
    // drawing uses fonts.
    static const QImage background = drawBackground();
    return background;
}

QString altAzHourLabel(int minute, bool useGmt, double observerTz) {
    // Whole hours: minute 90 gives 1, and minute 1440 gives 0 again. With a zone of 5, hour 22
    // becomes 27 and then 3; a zone of -6 turns hour 2 into -4 and then 20. A sum of exactly 24
    // stays 24.
    double h = (minute / 60) % 24;
    if (!useGmt) {
        h += observerTz;
        if (h > 24)
            h -= 24;
        if (h < 0)
            h += 24;
    }
    return common::strText(h);
}

QString altAzFirstLabel(bool useGmt, double observerTz) {
    return useGmt ? QStringLiteral("0") : altAzHourLabel(0, false, observerTz);
}

// Both tables are read by minute up to index 1440, so they need at least 1441 entries.
void drawAltAzPath(QImage& chart, AltAzBody body, const std::vector<double>& altitude,
                   const std::vector<double>& azimuth, bool useGmt, double observerTz,
                   common::LabelSpace& labels) {
    const bool sun = body == AltAzBody::Sun;
    const QColor marks = sun ? QColor(255, 255, 0) : QColor(192, 192, 192);
    const QColor up = sun ? QColor(255, 255, 0) : QColor(255, 255, 255);
    const QColor down(0, 255, 255);
    QPainter p(&chart);
    p.setFont(chartFont());
    const QFontMetricsF metrics(p.font(), &chart);
    // The path runs under the texts already there (the scale, the other body's hours), not over them.
    QRegion clear(chart.rect());
    // Read before this path adds labels, so its own hour labels are not clipped away.
    for (const QRectF& box : labels.taken())
        clear -= box.toAlignedRect();
    p.setClipRegion(clear);
    const auto A = [&](int i) { return altitude[static_cast<std::size_t>(i)]; };
    const auto Z = [&](int i) { return azimuth[static_cast<std::size_t>(i)]; };
    const auto point = [&](int i, int width) {
        p.setPen(Qt::NoPen);
        p.setBrush(marks);
        p.drawEllipse(degreePoint(Z(i), A(i)), width / 2.0, width / 2.0);
        p.setBrush(Qt::NoBrush);
    };
    // A step of 180 degrees or more in azimuth is the wrap through north: from 355 to 2 the
    // difference is 353, and a line would run across the chart. A step that ends at altitude -10
    // or lower is left out too.
    const auto drawnStep = [&](int i) { return std::fabs(Z(i) - Z(i - 15)) < 180 && A(i) > -10; };
    // Whether the path runs through a box (its edge but for a pixel, where the mark is, aside).
    const auto onPath = [&](const QRectF& box) {
        const QRectF inner = box.adjusted(1, 1, -1, -1);
        for (int j = 15; j <= 1440; j += 15)
            if (drawnStep(j) &&
                lineMeetsBox(QLineF(degreePoint(Z(j - 15), A(j - 15)), degreePoint(Z(j), A(j))), inner))
                return true;
        return false;
    };
    // Beside its hour mark, whole, clear of the scale and of every label drawn before, and where
    // it can, off its own path.
    const auto label = [&](int i, const QString& text, const QColor& colour) {
        // A margin on both sides keeps the text off its mark whichever side it goes to.
        constexpr double kMargin = 2.0;
        const QString shown = text.trimmed();
        const std::optional<QRectF> box = labels.takeBeside(
            degreePoint(Z(i), A(i)), QSizeF(metrics.horizontalAdvance(shown) + 2 * kMargin, metrics.height()),
            onPath);
        if (!box)
            return;
        p.setPen(colour);
        p.drawText(box->adjusted(kMargin, 0, -kMargin, 0), Qt::AlignLeft | Qt::AlignTop, shown);
    };
    p.setPen(sun ? down : up);
    p.drawLine(degreePoint(0, 0), degreePoint(360, 0));
    point(0, 1);
    label(0, altAzFirstLabel(useGmt, observerTz), sun ? down : up);
    for (int i = 15; i <= 1440; i += 15) {
        point(i, 1);
        const QColor colour = A(i) < 0 ? down : up;
        if (drawnStep(i)) {
            p.setPen(QPen(colour, 1));
            p.drawLine(degreePoint(Z(i - 15), A(i - 15)), degreePoint(Z(i), A(i)));
        }
        if (i % 60 == 0)
            point(i, 3);
        // Minute 1440 gets a mark but no label, as its hour is that of minute 0.
        if (i % 60 == 0 && i < 1440)
            label(i, altAzHourLabel(i, useGmt, observerTz), colour);
    }
}

QPoint altAzSpriteCorner(double azimuth, double altitude, int height) {
    // The corner lies half a sprite left of and above the body's point. The azimuth drops its
    // fraction first; at height 200 an altitude of 45 puts the centre at y = 90.
    const double left = common::roundHalfEven(std::floor(azimuth) - kSpriteSize / 2.0);
    const double top = common::roundHalfEven((90.0 - altitude) * height / 100.0 - kSpriteSize / 2.0);
    return {static_cast<int>(left), static_cast<int>(top)};
}

QString altAzLabel(double altitude, double azimuth) {
    return QStringLiteral("Alt: ") + shownNumber(altitude, u"##.##") + QStringLiteral("   Az: ") +
           shownNumber(azimuth, u"###.##");
}

QString altAzTimeLabel(double gmt, bool useGmt, double observerTz) {
    // Times count in days, so a zone of -6 hours shifts by -0.25.
    const double shown = useGmt ? gmt : gmt + observerTz / 24.0;
    return (useGmt ? QStringLiteral("GMT:") : QStringLiteral("Local :")) +
           common::formatDate(shown, u"hh:nn:ss  mm/dd/yyyy");
}

}  // namespace dorvane::skyviews
