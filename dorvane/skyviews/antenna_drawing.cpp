/*
 * Draws antennas on the polar maps in map units that MapFrame turns into pixels: a small sketch
 * about the zenith, and for the lobes an outline of dots, plus a centre cross and gain on the sky
 * map. drawAntennaLayers serves the sky map and draws on a painter it is given; drawEditorMap
 * paints a whole picture itself. Both rely on outlines computed beforehand and on lobes being
 * counted from index 1.
 */
#include "dorvane/skyviews/antenna_drawing.h"

#include <QFontMetricsF>
#include <QPainter>

#include <optional>

namespace dorvane::skyviews {

namespace {

const QColor kGreen(0, 255, 0);
const QColor kRed(255, 0, 0);
const QColor kCyan(0, 255, 255);
const QColor kYellow(255, 255, 0);

void segment(QPainter& p, const MapFrame& frame, double x1, double y1, double x2, double y2, const QColor& c,
             double width) {
    p.setPen(QPen(c, width));
    p.drawLine(frame.toPixel(x1, y1), frame.toPixel(x2, y2));
}

// A filled circle 3 pixels across. It leaves the painter with no pen, so later drawing must set
// its own.
void dot(QPainter& p, const MapFrame& frame, QPointF at, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(frame.toPixel(at.x(), at.y()), 1.5, 1.5);
    p.setBrush(Qt::NoBrush);
}

}  // namespace

void drawAntennaSketch(QPainter& p, const MapFrame& frame, const QString& pic, bool editorColours) {
    // Used by DANS and DAEW alone, whose two elements carry the two colours in opposite order.
    const QColor second = editorColours ? QColor(0, 0, 0) : kRed;
    const double width = editorColours ? 1.0 : 2.0;
    const auto line = [&](double x1, double y1, double x2, double y2, const QColor& c) {
        segment(p, frame, x1, y1, x2, y2, c, width);
    };
    if (pic == QLatin1String("D1NS")) {
        line(0, 0.1, 0, -0.1, kGreen);
    } else if (pic == QLatin1String("D1EW")) {
        line(-0.1, 0, 0.1, 0, kGreen);
    } else if (pic == QLatin1String("D2NS")) {
        line(0.07, 0.1, 0.07, -0.1, kGreen);
        line(-0.07, 0.1, -0.07, -0.1, kGreen);
    } else if (pic == QLatin1String("D2EW")) {
        line(-0.1, 0.07, 0.1, 0.07, kGreen);
        line(-0.1, -0.07, 0.1, -0.07, kGreen);
    } else if (pic == QLatin1String("DANS")) {
        line(0.07, 0.1, 0.07, 0, kGreen);
        line(0.07, 0, 0.07, -0.1, second);
        line(-0.07, 0.1, -0.07, 0, second);
        line(-0.07, 0, -0.07, -0.1, kGreen);
    } else if (pic == QLatin1String("DAEW")) {
        line(-0.1, 0.07, 0, 0.07, kGreen);
        line(0, 0.07, 0.1, 0.07, second);
        line(-0.1, -0.07, 0, -0.07, second);
        line(0, -0.07, 0.1, -0.07, kGreen);
    }
}

void plotLobeOutline(QPainter& p, const MapFrame& frame, const Lobe& lobe, const QColor& colour) {
    // The loop reads entries 0 to 359, so a shorter outline is skipped whole.
    if (lobe.Outline.size() < 360)
        return;
    for (std::size_t t = 0; t < 360; ++t) {
        const OutlinePoint& o = lobe.Outline[t];
        // One altitude goes with two azimuths, the two sides of the lobe; a side with no map
        // position is skipped.
        if (const std::optional<QPointF> at = projectAltAz(o.Alt, o.Az1))
            dot(p, frame, *at, colour);
        if (const std::optional<QPointF> at = projectAltAz(o.Alt, o.Az2))
            dot(p, frame, *at, colour);
    }
}

void plotBeam(QPainter& p, const MapFrame& frame, const Lobe& lobe, const QColor& textColour,
              common::LabelSpace& labels) {
    // A centre without a map position loses cross and gain, but the outline is still drawn.
    if (const std::optional<QPointF> c = projectAltAz(lobe.ALT, lobe.AZ)) {
        const double x = c->x();
        const double y = c->y();
        // The horizontal arm reaches further to the left.
        segment(p, frame, x - 0.03, y, x + 0.02, y, kGreen, 2);
        segment(p, frame, x, y + 0.02, x, y - 0.02, kGreen, 2);
        if (lobe.GAIN > 0.0) {
            // Beside the cross where it is whole and clear of the map's other texts.
            const QString gain = antennaNumberText(lobe.GAIN) + QStringLiteral(" dBi");
            const QFontMetricsF metrics(p.font(), p.device());
            const std::optional<QRectF> box = labels.takeBeside(
                frame.toPixel(x + 0.01, y - 0.01), QSizeF(metrics.horizontalAdvance(gain), metrics.height()));
            if (box) {
                // segment left a green pen, so the text colour has to be set here.
                p.setPen(textColour);
                p.drawText(*box, Qt::AlignLeft | Qt::AlignTop, gain);
            }
        }
    }
    plotLobeOutline(p, frame, lobe, kGreen);
}

void drawAntennaLayers(QPainter& p, const MapFrame& frame, const AntennaDefinition& antenna,
                       common::LabelSpace& labels) {
    drawAntennaSketch(p, frame, antenna.Pic, false);
    // Index 0 is a placeholder, which lets lobe k sit at index k; an empty list draws no beams.
    for (std::size_t k = 1; k < antenna.Lobes.size(); ++k)
        plotBeam(p, frame, antenna.Lobes[k], kCyan, labels);
}

void drawEditorMap(QImage& picture, double sunAltitude, const AntennaDefinition& antenna, int currentLobe) {
    // Must come first: the layers below are drawn over it.
    drawSkyBackground(picture, sunAltitude, true);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing, false);
    const MapFrame frame(picture.width(), picture.height());
    drawAntennaSketch(p, frame, antenna.Pic, true);
    // Lobes are drawn in order, so a later one can cover dots of the yellow one. A currentLobe
    // outside the held range colours none yellow.
    for (std::size_t k = 1; k < antenna.Lobes.size(); ++k)
        plotLobeOutline(p, frame, antenna.Lobes[k],
                        static_cast<int>(k) == currentLobe ? kYellow : QColor(0, 0, 0));
}

}  // namespace dorvane::skyviews
