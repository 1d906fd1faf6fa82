#include "dorvane/skyviews/sky_map.h"

#include "common/label_space.h"
#include "common/number_text.h"
#include "dorvane/engine/astro_routines.h"
#include "dorvane/engine/ephemeris.h"
#include "dorvane/skyviews/sprites.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace dorvane::skyviews {

namespace {

const QColor kGrid(192, 192, 192);
const QColor kYellow(255, 255, 0);
const QColor kOrange(255, 128, 0);
const QColor kGalactic(255, 192, 128);
const QColor kSunOutline(128, 0, 128);

class MapPainter {
public:
    // Texts keep clear of those already in `labels`, shared by the painters of one map.
    MapPainter(QImage& picture, common::LabelSpace* labels = nullptr)
        : m_frame(picture.width(), picture.height()), m_p(&picture), m_labels(labels) {
        QFont font = m_p.font();
        font.setBold(true);
        font.setPixelSize(std::clamp(picture.height() / 40, 8, 14));
        m_p.setFont(font);
    }
    QPainter& painter() { return m_p; }
    const MapFrame& frame() const { return m_frame; }
    QPointF at(double x, double y) const { return m_frame.toPixel(x, y); }
    QPointF at(QPointF p) const { return m_frame.toPixel(p.x(), p.y()); }

    void point(QPointF mapPoint, const QColor& colour, double width) {
        const QPointF c = at(mapPoint);
        if (width <= 1.0) {
            m_p.setPen(QPen(colour, 1));
            m_p.drawPoint(QPoint(static_cast<int>(std::floor(c.x())), static_cast<int>(std::floor(c.y()))));
            return;
        }
        m_p.setPen(Qt::NoPen);
        m_p.setBrush(colour);
        m_p.drawEllipse(c, width / 2.0, width / 2.0);
        m_p.setBrush(Qt::NoBrush);
    }
    void line(QPointF a, QPointF b, const QColor& colour, double width, Qt::PenStyle style = Qt::SolidLine) {
        m_p.setPen(QPen(colour, width, style));
        m_p.drawLine(at(a), at(b));
    }
    void circle(double radius, const QColor& colour) {
        m_p.setPen(QPen(colour, 1));
        m_p.setBrush(Qt::NoBrush);
        m_p.drawEllipse(at(0, 0), radius * m_frame.pixelsPerUnitX(), radius * m_frame.pixelsPerUnitY());
    }
    void disc(double radius, const QColor& colour) {
        m_p.setPen(Qt::NoPen);
        m_p.setBrush(colour);
        m_p.drawEllipse(at(0, 0), radius * m_frame.pixelsPerUnitX(), radius * m_frame.pixelsPerUnitY());
        m_p.setBrush(Qt::NoBrush);
    }
    // Text with its top-left corner at the map point, or another of its corners there where that
    // keeps it whole and clear of the other texts; left out when no corner does.
    void text(QPointF mapPoint, const QString& s, const QColor& colour) {
        const QFontMetricsF metrics(m_p.font(), m_p.device());
        const QSizeF size(metrics.horizontalAdvance(s), metrics.height());
        QRectF box(at(mapPoint), size);
        if (m_labels) {
            const std::optional<QRectF> room = m_labels->takeBeside(at(mapPoint), size);
            if (!room)
                return;
            box = *room;
        }
        m_p.setPen(colour);
        m_p.drawText(box, Qt::AlignLeft | Qt::AlignTop, s);
    }

private:
    MapFrame m_frame;
    QPainter m_p;
    common::LabelSpace* m_labels;
};

void drawBackgroundAndGrid(MapPainter& map, double sunAltitude, bool grid) {
    QPainter& p = map.painter();
    p.fillRect(QRect(0, 0, map.frame().width(), map.frame().height()), Qt::black);
    const int a = skyShade(sunAltitude);
    // 45 discs from the horizon in, r = 1.00, 0.98 ... 0.12.
    for (double r = 1.0; r >= 0.1; r += -0.02) {
        const double b = std::min(255.0, common::roundHalfEven(a * 255 * r));
        map.disc(r, QColor(a, a, static_cast<int>(b)));
    }
    if (grid) {
        map.circle(0.66, kGrid);
        map.circle(0.33, kGrid);
        for (int theta = 30; theta <= 330; theta += 30) {
            const double rad = theta * engine::kDegToRad;
            map.line({0, 0}, {std::cos(rad), std::sin(rad)}, kGrid, 1);
        }
        map.line({0, -1}, {0, 1}, kGrid, 1);
        map.line({-1, 0}, {1, 0}, kGrid, 1);
    }
}

void drawSkyGroup(MapPainter& map, const SkyMapOptions& options, const SkyMapInput& input) {
    drawBackgroundAndGrid(map, input.moment.sun.altitude, options.grid);
    map.text({-0.97, 0.07}, QStringLiteral("E"), kYellow);
    map.text({0.92, 0.08}, QStringLiteral("W"), kYellow);
    map.text({0.02, 0.97}, QStringLiteral("N"), kYellow);
    map.text({0.02, -0.93}, QStringLiteral("S"), kYellow);

    if (!options.stars || !input.stars)
        return;
    const engine::SiteLatitude site(input.observerLat);
    for (const Star& star : *input.stars) {
        const float m = star.magnitude;
        if (!(m < options.starMagnitudeLimit))
            continue;
        const engine::Horizontal h =
            engine::equatorialToHorizontal(site, input.moment.lstHours, star.raHours, star.decDegrees);
        const std::optional<QPointF> at = projectAltAz(h.altitudeDeg, h.azimuthDeg);
        if (!at)
            continue;
        double w = m < 0.0f ? 4.0 : 4.5 - m;
        w = common::roundHalfEven(std::max(w, 1.0));
        map.point(*at, kYellow, w);
    }
}

void drawHorizonLine(MapPainter& map, const std::array<double, 361>& horizon) {
    for (int az = 0; az <= 360; ++az) {
        const double r = 1.0 - horizon[static_cast<std::size_t>(az)] / 90.0;
        double angle = az + 90.0;
        if (angle > 360.0)
            angle -= 360.0;
        angle *= engine::kDegToRad;
        map.point({r * std::cos(angle), r * std::sin(angle)}, kYellow, 2);
    }
}

void drawTrack(MapPainter& map, const std::vector<double>& alt, const std::vector<double>& az,
               const QColor& c, const SkyMapInput& input) {
    const auto at = [&](int i) {
        const auto k = static_cast<std::size_t>(i);
        return *projectAltAz(alt[k], az[k]);
    };
    for (const TrackSegment& segment : trackSegments(alt, input.useGmt, input.observerTz)) {
        const QPointF p1 = at(segment.minute);
        map.point(p1, c, 3);
        map.line(at(segment.minute - 20), p1, c, 1, segment.dotted ? Qt::DotLine : Qt::SolidLine);
        if (!segment.hourLabel.isEmpty()) {
            map.point(p1, c, 1);
            map.text(p1, segment.hourLabel, c);
        }
    }
}

QString altitudeLabel(double v) {
    return QStringLiteral("Alt ") + shownNumber(v, u"##.##");
}
QString azimuthLabel(double v) {
    return QStringLiteral("Az ") + shownNumber(v, u"###.##");
}

void drawGalacticPlane(MapPainter& map, const SkyMapInput& input) {
    const engine::SiteLatitude site(input.observerLat);
    for (float l = 0.0f; l <= 358.0f; l += 2.0f) {
        double ra = 0.0;
        float dec = 0.0f;
        engine::AstroRoutines::GalacticToEquatorial(l, 0.0, ra, dec);
        const engine::Horizontal h = engine::equatorialToHorizontal(site, input.moment.lstHours, ra, dec);
        const std::optional<QPointF> at = projectAltAz(h.altitudeDeg, h.azimuthDeg);
        if (!at)
            continue;
        map.point(*at, kGalactic, 1);
        const long whole = std::lround(common::roundHalfEven(l));
        if (whole % 20 == 0 && h.altitudeDeg > 10.0)
            map.text(*at, QString::number(whole), kGalactic);
    }
}

}  // namespace

std::vector<TrackSegment> trackSegments(const std::vector<double>& altitude, bool useGmt, double observerTz) {
    const int lastRow = std::min<int>(engine::kTrackRows, static_cast<int>(altitude.size())) - 1;
    const auto A = [&](int i) { return altitude[static_cast<std::size_t>(i)]; };
    int i = 0;
    while (i <= lastRow && A(i) < 0)
        ++i;
    while (i % 20 != 0 && i <= lastRow)
        ++i;
    const int last = std::min(i + 1440, lastRow);
    const double midnight = useGmt ? 1440.0 : 1440.0 - observerTz * 60.0;
    std::vector<TrackSegment> segments;
    for (int t = i + 20; t <= last; t += 20) {
        if (!(A(t) > 0 && A(t - 20) > 0))
            continue;
        TrackSegment segment{t, t > midnight, {}};
        if (t % 60 == 0)
            segment.hourLabel = hourText(displayedHour(t, useGmt, observerTz));
        segments.push_back(segment);
    }
    return segments;
}

std::optional<QPointF> projectAltAz(double altitude, double azimuth) {
    double x = 0.0;
    double y = 0.0;
    if (!(altitude > 0.0) || !std::isfinite(azimuth))
        return std::nullopt;
    engine::AstroRoutines::AltAzToPolarXY(altitude, azimuth, x, y);
    return QPointF(x, y);
}

int skyShade(double sunAltitude) {
    const double a = common::roundHalfEven(std::clamp(sunAltitude, -90.0, 90.0));
    return a < 1.0 ? 1 : static_cast<int>(a);
}

void drawSkyBackground(QImage& picture, double sunAltitude, bool grid) {
    MapPainter map(picture);
    drawBackgroundAndGrid(map, sunAltitude, grid);
}

SkyMapLabels drawSkyMap(QImage& picture, const SkyMapOptions& options, const SkyMapInput& input) {
    SkyMapLabels labels;
    common::LabelSpace texts(QRectF(0, 0, picture.width(), picture.height()));
    {
        MapPainter map(picture, &texts);
        drawSkyGroup(map, options, input);
        if (input.antennaLayer)
            input.antennaLayer(map.painter(), map.frame(), texts);
        if (options.horizon && input.horizon)
            drawHorizonLine(map, *input.horizon);
        if (options.jupiterTrack && input.tracks)
            drawTrack(map, input.tracks->TrackJupAlt, input.tracks->TrackJupAz, kOrange, input);
    }
    const BodyPosition& jup = input.moment.jupiter;
    labels.LBLJupAlt = altitudeLabel(jup.altitude);
    labels.LBLJupAz = azimuthLabel(jup.azimuth);
    if (const std::optional<QPointF> at = projectAltAz(jup.altitude, jup.azimuth)) {
        // The sprite is centred on the body's place on the map.
        const QPointF c = MapFrame(picture.width(), picture.height()).toPixel(at->x(), at->y());
        putSprite(picture, static_cast<int>(common::roundHalfEven(c.x() - kSpriteSize / 2.0)),
                  static_cast<int>(common::roundHalfEven(c.y() - kSpriteSize / 2.0)), jupiterPicture());
    }
    MapPainter map(picture, &texts);
    if (options.sunTrack && input.tracks)
        drawTrack(map, input.tracks->TrackSunAlt, input.tracks->TrackSunAz, kYellow, input);
    const BodyPosition& sun = input.moment.sun;
    labels.LBLSunAlt = altitudeLabel(sun.altitude);
    labels.LBLSunAz = azimuthLabel(sun.azimuth);
    if (const std::optional<QPointF> at = projectAltAz(sun.altitude, sun.azimuth)) {
        QPainter& p = map.painter();
        p.setPen(QPen(kSunOutline, 1));
        p.setBrush(kYellow);
        p.drawEllipse(map.at(*at), 0.0357 * map.frame().pixelsPerUnitX(),
                      0.0357 * map.frame().pixelsPerUnitY());
        p.setBrush(Qt::NoBrush);
    }
    if (options.galacticPlane)
        drawGalacticPlane(map, input);
    labels.texts = texts.taken();
    return labels;
}

QString skyMapPointerText(double x, double y) {
    const double r = std::sqrt(x * x + y * y);
    const double altitude = (1.0 - r) * 90.0;
    if (altitude < 0.0)
        return QStringLiteral("Pointer - Off Map");
    double azimuth = 360.0;
    if (x == 0.0) {
        azimuth = y < 0.0 ? 180.0 : 360.0;
    } else if (y == 0.0) {
        azimuth = x < 0.0 ? 90.0 : 270.0;
    } else {
        azimuth = std::atan2(y, x) * engine::kRadToDeg - 90.0;
        while (azimuth <= 0.0)
            azimuth += 360.0;
        while (azimuth > 360.0)
            azimuth -= 360.0;
    }
    return QStringLiteral("Pointer - Alt: ") + shownNumber(altitude, u"###.#") + QStringLiteral("  Az: ") +
           shownNumber(azimuth, u"##.#");
}

}  // namespace dorvane::skyviews
