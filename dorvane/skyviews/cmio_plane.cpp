/*
 * Draws the plane of CML against Io phase and reads values back from it, at one pixel per degree
 * with Io phase growing upward. A background picture is coloured from the probability table, the
 * scale is laid over it, and the day's track follows, keeping clear of the boxes it is given, such
 * as those of the scale labels. The sprite corner and the readouts use the same frame. A shift
 * moves the CML axis left, so every function that takes one must fold positions back into the
 * plane in the same sense.
 */
#include "dorvane/skyviews/cmio_plane.h"

#include "common/label_space.h"
#include "common/number_text.h"
#include "dorvane/skyviews/chart_moment.h"
#include "dorvane/skyviews/sprites.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace dorvane::skyviews {

namespace {

// Degree frame: x = 0 at the left edge, y = 0 at the bottom edge.
QPointF degreePoint(double x, double y) {
    // Image rows grow downward, so the Io phase is subtracted from the height.
    return {x, kPlaneSize - y};
}

// Folds by one turn only, so the input must lie within a turn of the range: 370 gives 10 and -45
// gives 315.
double wrapDegrees(double v) {
    if (v >= 360.0)
        v -= 360.0;
    if (v < 0.0)
        v = 360.0 - std::fabs(v);
    return v;
}

// The exponent 0.6 lifts red early so that small chances still differ: 0 percent gives (0, 0,
// 200), 10 percent (58, 1, 191) and 100 percent (230, 60, 110).
QRgb probabilityColour(double percent) {
    const double t = std::clamp(percent / 100.0, 0.0, 1.0);
    // Deep blue for little chance, through violet to warm red for the likely regions.
    const int r = static_cast<int>(std::lround(230 * std::pow(t, 0.6)));
    const int g = static_cast<int>(std::lround(60 * t * t));
    const int b = static_cast<int>(std::lround(110 + 90 * (1.0 - t)));
    return qRgb(r, g, b);
}

// The bounds are degrees on the unshifted plane; the shift is applied when the box is drawn.
struct Region {
    const char* name;
    int cmlStart, cmlEnd, ioStart, ioEnd;
};
// The known emission sources, as boxes of CML and Io phase.
constexpr Region kRegions[] = {
    {"Io-B", 105, 185, 60, 115}, {"Io-A", 205, 275, 195, 250},   {"Io-C", 295, 350, 225, 255},
    {"Io-D", 10, 190, 100, 130}, {"non-Io A", 232, 262, 0, 360},
};

// Left of this the Io-phase scale's labels stand when the scale is shown.
constexpr double kNameLeftmost = 40.0;

}  // namespace

// The names do not follow one pattern: the shifted picture with a scale but no zones lacks the
// "with" that the unshifted one has. They are therefore spelled out, not assembled from parts.
QString planePictureName(bool shift45, bool legend, bool zones) {
    if (shift45) {
        if (legend)
            return zones ? QStringLiteral("pp45-with-scale-and-zones-360.bmp")
                         : QStringLiteral("pp45-scale-360.bmp");
        return zones ? QStringLiteral("pp45-with-zones-360.bmp") : QStringLiteral("pp45-360.bmp");
    }
    if (legend)
        return zones ? QStringLiteral("pp-with-scale-and-zones-360.bmp")
                     : QStringLiteral("pp-with-scale-360.bmp");
    return zones ? QStringLiteral("pp-with-zones-360.bmp") : QStringLiteral("pp-360.bmp");
}

QImage drawPlanePicture(const engine::ProbabilityTable& table, bool shift45, bool legend, bool zones) {
    const int shift = shift45 ? 45 : 0;
    QImage image(kPlaneSize, kPlaneSize, QImage::Format_RGB32);
    for (int row = 0; row < kPlaneSize; ++row) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
        // The top row reads the table at kPlaneSize and the bottom row at 1, so Io phase 0 is
        // never looked up.
        const int io = kPlaneSize - row;
        for (int column = 0; column < kPlaneSize; ++column) {
            // Column 315 of a plane shifted by 45 comes to 360, which the remainder makes 0 and
            // the next line turns back into 360. CML 0 is thus read from the table's entry 360.
            const int cml = (column + shift) % 360;
            line[column] = probabilityColour(table.at(io, cml == 0 ? 360 : cml));
        }
    }
    QPainter p(&image);
    QFont font = p.font();
    // A size in pixels keeps the lettering in proportion to the fixed picture whatever the
    // screen's resolution.
    font.setPixelSize(10);
    p.setFont(font);
    if (zones) {
        p.setPen(QPen(QColor(255, 255, 160), 1, Qt::DashLine));
        for (const Region& r : kRegions) {
            for (int pass = 0; pass < 2; ++pass) {
                // A box may run across the left edge of a shifted plane: draw both copies.
                const double left = r.cmlStart - shift + pass * 360.0;
                // The higher Io phase comes first because it is the upper edge. With a shift of
                // 45, Io-D runs from -35 to 145 in the first pass and from 325 to 505 in the
                // second; the image cuts off what lies outside.
                const QRectF box(degreePoint(left, r.ioEnd),
                                 degreePoint(left + r.cmlEnd - r.cmlStart, r.ioStart));
                p.drawRect(box);
                // The name keeps to the right of the Io-phase scale that stands along the left edge.
                QRectF nameBox = box.adjusted(3, 2, 0, 0);
                // This also brings a name back into view when its box starts left of the picture,
                // as the shifted Io-D does.
                nameBox.setLeft(std::max(nameBox.left(), kNameLeftmost));
                // A box narrower than its name (non-Io A is 30 degrees wide) takes it on two lines.
                p.drawText(nameBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextDontClip,
                           QString::fromLatin1(r.name));
            }
        }
    }
    if (legend) {
        // Colour key in the top-right corner: 0 to 100 percent.
        const QRect key(300, 8, 50, 80);
        p.fillRect(key.adjusted(-4, -4, 4, 14), QColor(0, 0, 40));
        for (int y = 0; y < key.height(); ++y) {
            // The top line stands for 100 percent and the last for exactly 0, hence the division
            // by height minus one.
            p.setPen(QColor::fromRgb(probabilityColour(100.0 * (key.height() - 1 - y) / (key.height() - 1))));
            p.drawLine(key.left(), key.top() + y, key.left() + 12, key.top() + y);
        }
        p.setPen(Qt::white);
        p.drawText(key.left() + 16, key.top() + 8, QStringLiteral("100%"));
        p.drawText(key.left() + 16, key.bottom(), QStringLiteral("0%"));
        p.drawText(key.left() - 2, key.bottom() + 12, QStringLiteral("Prob."));
    }
    return image;
}

namespace {

const QColor kLabelGround(0, 0, 40);

QFont scaleFont(int fontPoints) {
    QFont font;
    // Qt refuses a point size of zero or less.
    font.setPointSize(std::max(1, fontPoints));
    return font;
}

// A text's box with its top-left corner at the point, moved inside the plane.
QRectF boxInside(const QFontMetricsF& metrics, QPointF topLeft, const QString& text) {
    QRectF box(topLeft, QSizeF(metrics.horizontalAdvance(text), metrics.height()));
    // The inner maximum keeps the upper bound from falling below the lower one when a text is
    // wider than the plane, which std::clamp does not allow.
    box.moveLeft(std::clamp(box.left(), 0.0, std::max(0.0, kPlaneSize - box.width())));
    box.moveTop(std::clamp(box.top(), 0.0, std::max(0.0, kPlaneSize - box.height())));
    return box;
}

}  // namespace

// Only works out the boxes, so a caller can have the same positions without drawing. The image is
// passed to the metrics so that widths match its resolution.
std::vector<PlaneLabel> planeScaleLabels(const QImage& plane, int cmlShift, int fontPoints) {
    const QFontMetricsF metrics(scaleFont(fontPoints), &plane);
    const double f = fontPoints;
    common::LabelSpace room(QRectF(0, 0, kPlaneSize, kPlaneSize));
    std::vector<PlaneLabel> labels;
    const auto place = [&](QPointF topLeft, const QString& text) {
        const QRectF box = boxInside(metrics, topLeft, text);
        // A label whose place is taken is dropped, not moved.
        if (room.take(box))
            labels.push_back({box, text});
    };
    // The CML labels first: in the corner an Io-phase label gives way to them.
    for (int v = 0; v <= 315; v += 45) {
        // With a shift of 45, the label 0 goes to -45 and folds to 315, while 45 stands at the
        // left edge.
        double u = v - cmlShift;
        if (u > 360)
            u -= 360;
        if (u < 0)
            u += 360;
        const QString text = common::strText(v);
        // Half the text is estimated as font size times characters over two, the sign's blank
        // included; boxInside pulls in labels that would cross an edge.
        place(degreePoint(u - f * text.size() / 2, 20), text);
    }
    // Starting at 12 clears the ticks, which are 10 long, and half the font size upward roughly
    // centres the text on its tick.
    for (int v = 0; v <= 315; v += 45)
        place(degreePoint(12, v + f / 2), common::strText(v));
    return labels;
}

void drawPlaneScale(QImage& plane, int cmlShift, int fontPoints) {
    const std::vector<PlaneLabel> labels = planeScaleLabels(plane, cmlShift, fontPoints);
    QPainter p(&plane);
    p.setFont(scaleFont(fontPoints));
    p.setPen(QPen(Qt::white, 1));
    for (int v = 0; v <= 315; v += 45) {
        // The same fold as in planeScaleLabels; if the two differ, the ticks leave their labels.
        double u = v - cmlShift;
        if (u > 360)
            u -= 360;
        if (u < 0)
            u += 360;
        p.drawLine(degreePoint(0, v), degreePoint(10, v));
        p.drawLine(degreePoint(360, v), degreePoint(350, v));
        p.drawLine(degreePoint(u, 0), degreePoint(u, 10));
        p.drawLine(degreePoint(u, 360), degreePoint(u, 350));
    }
    // Each label on its own dark ground, so no outline of the background runs through it.
    for (const PlaneLabel& label : labels) {
        p.fillRect(label.box.toAlignedRect(), kLabelGround);
        p.drawText(label.box, Qt::AlignLeft | Qt::AlignTop, label.text);
    }
}

// Puts a dot every 20 minutes, joins neighbours by a line and labels full hours. Returns only the
// labels that found room, with their boxes.
std::vector<PlaneLabel> drawDayTrack(QImage& plane, const engine::TrackTables& tracks, int cmlShift,
                                     bool useGmt, double observerTz, const std::vector<QRectF>& keepClear) {
    QPainter p(&plane);
    QFont font = p.font();
    font.setPixelSize(10);
    p.setFont(font);
    const QFontMetricsF metrics(font, &plane);
    common::LabelSpace room(QRectF(0, 0, plane.width(), plane.height()));
    QRegion clear(plane.rect());
    // An hour label right beside a scale label would read as one number with it ("180 1"): a
    // digit's width keeps them apart.
    const double gap = metrics.horizontalAdvance(QLatin1Char('0'));
    for (const QRectF& box : keepClear) {
        // The reservation keeps hour labels away, while the clip region below stops dots and lines
        // from crossing the kept boxes.
        room.reserve(box.adjusted(-gap, -1, gap, 1));
        clear -= box.toAlignedRect();
    }
    std::vector<PlaneLabel> drawn;
    p.setClipRegion(clear);
    const QColor grey(192, 192, 192);
    const auto point = [&](double x, double y, int width) {
        p.setPen(Qt::NoPen);
        p.setBrush(grey);
        const QPointF at = degreePoint(x, y);
        p.drawEllipse(at, width / 2.0, width / 2.0);
        p.setBrush(Qt::NoBrush);
    };
    // A margin on each side keeps two hour labels from running together.
    constexpr double kMargin = 2.0;
    const auto text = [&](double x, double y, const QString& s, const QColor& colour) {
        // The dot is the box's top-left corner, so the label hangs to its right and below.
        const QRectF box(degreePoint(x, y),
                         QSizeF(metrics.horizontalAdvance(s) + 2 * kMargin, metrics.height()));
        if (!room.take(box))
            return;
        const QRectF inner = box.adjusted(kMargin, 0, -kMargin, 0);
        p.setPen(colour);
        p.drawText(inner, Qt::AlignLeft | Qt::AlignTop, s);
        drawn.push_back({inner, s});
    };
    const auto cml = [&](int i) {
        return wrapDegrees(tracks.TrackCML[static_cast<std::size_t>(i)] - cmlShift);
    };
    const auto io = [&](int i) { return tracks.TrackIo[static_cast<std::size_t>(i)]; };
    p.setRenderHint(QPainter::Antialiasing, false);
    // Minute 0 is drawn ahead of the loop because each later step looks back at the one before.
    point(cml(0), io(0), 2);
    text(cml(0), io(0), hourText(displayedHour(0, useGmt, observerTz)), Qt::white);
    // The GMT minute at which the displayed day ends: an offset of +2 gives 1320, and later
    // segments are dotted. An offset of -5 gives 1740, past the day's 1440 minutes.
    const double dayEnd = useGmt ? 1440.0 : 1440.0 - 60.0 * observerTz;
    QColor colour = Qt::white;
    for (int i = 20; i <= engine::kTrackRows - 1; i += 20) {
        const double x2 = cml(i);
        const double x1 = cml(i - 20);
        point(x2, io(i), 3);
        // A segment is drawn only when both values grow. When CML wraps from 355 to 7, a line
        // would otherwise run back across the whole plane.
        if (x2 > x1 && io(i) > io(i - 20)) {
            // Cyan marks Jupiter below the horizon at the segment's end. The colour outlives the
            // step, so an hour label after a skipped segment takes that of the last one drawn.
            colour =
                tracks.TrackJupAlt[static_cast<std::size_t>(i)] < 0 ? QColor(0, 255, 255) : QColor(Qt::white);
            p.setPen(QPen(colour, 1, i > dayEnd ? Qt::DotLine : Qt::SolidLine));
            p.drawLine(degreePoint(x1, io(i - 20)), degreePoint(x2, io(i)));
        }
        if (i % 60 == 0)
            text(x2, io(i), hourText(displayedHour(i, useGmt, observerTz)), colour);
    }
    return drawn;
}

QPoint planeSpriteCorner(double cml, double ioPhase, int cmlShift, int width, int height) {
    // The fold acts on the corner, not the centre: at CML 0 without a shift the corner is half a
    // sprite left of the plane and moves to the right edge.
    double left = common::roundHalfEven(cml * width / 360.0 - kSpriteSize / 2.0 - cmlShift);
    if (left > 360)
        left -= 360;
    if (left < 0)
        left += 360;
    const double top = common::roundHalfEven(height - ioPhase * height / 360.0 - kSpriteSize / 2.0);
    return {static_cast<int>(left), static_cast<int>(top)};
}

PlaneReadout planeReadout(double cml, double ioPhase, const engine::ProbabilityTable& table) {
    const auto index = [](double v) {
        // Picks the nearest whole degree, with ties going to the even one: 104.5 reads entry 104
        // and 105.5 entry 106. The clamp guards the table only; the texts show the values as
        // given.
        return static_cast<int>(
            std::clamp(common::roundHalfEven(v), 0.0, engine::ProbabilityTable::kSize - 1.0));
    };
    const double percent = table.at(index(ioPhase), index(cml));
    return {QStringLiteral("CML: ") + shownNumber(cml, u"###.#"),
            QStringLiteral("Io Phase: ") + shownNumber(ioPhase, u"###.#"),
            QStringLiteral("Prob: ") + common::strText(percent) + QLatin1Char('%')};
}

PlaneReadout planePointerReadout(int x, int y, int cmlShift, const engine::ProbabilityTable& table) {
    // Undoes the shift: x 350 on a plane shifted by 45 gives 395, which folds to 35.
    double cml = x + cmlShift;
    if (cml >= 360)
        cml -= 360;
    return planeReadout(cml, kPlaneSize - y, table);
}

}  // namespace dorvane::skyviews
