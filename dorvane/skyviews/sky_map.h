#pragma once
// The sky map: a polar map of the sky above the observer's horizon (zenith at the centre,
// north up, east left) drawn on a square picture. The picture's frame runs from -1.02 to 1.02
// on both axes, y upwards, the horizon the unit circle.

#include "common/label_space.h"
#include "dorvane/engine/planner_state.h"
#include "dorvane/skyviews/chart_moment.h"
#include "dorvane/skyviews/star_catalogue.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QPainter;

namespace dorvane::skyviews {

// User coordinates of the map to pixels of a picture of the given size.
class MapFrame {
public:
    MapFrame(int width, int height) : m_width(width), m_height(height) {}
    QPointF toPixel(double x, double y) const {
        return {(x + 1.02) / 2.04 * m_width, (1.02 - y) / 2.04 * m_height};
    }
    QPointF toMap(double px, double py) const {
        return {px / m_width * 2.04 - 1.02, 1.02 - py / m_height * 2.04};
    }
    double pixelsPerUnitX() const { return m_width / 2.04; }
    double pixelsPerUnitY() const { return m_height / 2.04; }
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    int m_width;
    int m_height;
};

// Where a point of the sky lies on the map; none at or below the horizon.
std::optional<QPointF> projectAltAz(double altitude, double azimuth);

struct SkyMapOptions {
    bool grid = true;
    bool stars = true;
    bool jupiterTrack = true;
    bool sunTrack = true;
    bool galacticPlane = true;
    bool horizon = false;
    float starMagnitudeLimit = 5.0f;
};

struct SkyMapInput {
    ChartMoment moment;
    const engine::TrackTables* tracks = nullptr;
    float observerLat = 0.0f;
    bool useGmt = true;
    double observerTz = 0.0;
    const std::vector<Star>* stars = nullptr;
    // Horizon altitude per whole degree of azimuth (0 to 360).
    const std::array<double, 361>* horizon = nullptr;
    // The antenna sketch and beams, drawn over the sky and under the horizon line; their texts
    // take their room among the map's texts.
    std::function<void(QPainter&, const MapFrame&, common::LabelSpace&)> antennaLayer;
};

// One 20-minute piece of a body's track over the day: from minute `minute` - 20 to `minute`.
struct TrackSegment {
    int minute = 0;
    bool dotted = false;  // after the displayed day's midnight
    QString hourLabel;    // the hour in the displayed zone at full hours, else empty
};
// The pieces of a track (altitudes and azimuths per minute, 0 to 1800): from the first 20-minute
// mark at which the body is up, for at most 24 hours, each with both ends above the horizon.
std::vector<TrackSegment> trackSegments(const std::vector<double>& altitude, bool useGmt, double observerTz);

struct SkyMapLabels {
    QString LBLJupAlt, LBLJupAz, LBLSunAlt, LBLSunAz;
    std::vector<QRectF> texts;  // pixel boxes of the texts drawn on the map, in drawing order
};

// The blue of the sky for the Sun's altitude: the red and green part, at least 1.
int skyShade(double sunAltitude);

// The sky's background for the Sun's altitude and, when asked, the altitude-azimuth grid.
void drawSkyBackground(QImage& picture, double sunAltitude, bool grid);

// Draws every layer of the map in order onto the picture and returns the body labels.
SkyMapLabels drawSkyMap(QImage& picture, const SkyMapOptions& options, const SkyMapInput& input);

// The read-out for a point of the map: "Pointer - Alt: 45.  Az: 90." or "Pointer - Off Map".
QString skyMapPointerText(double x, double y);

}  // namespace dorvane::skyviews
