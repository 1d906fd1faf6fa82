/*
 * Renders one day's minute tables into images, painting in layers where later ones cover earlier
 * ones: altitude background, grid lines, mode bars, then the two hour bands. Time runs across the
 * full width and heights are counted in units of a 9.5-unit chart. renderSunBar uses the same
 * minute columns and colours, so at equal width both pictures line up.
 */
#include "dorvane/planner/ui/day_chart.h"

#include "common/number_text.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace dorvane::planner::ui {

// Needs one entry for each mode up to kMaxModes; entries not listed would be default, invalid
// colours.
const std::array<QColor, engine::kMaxModes> kModeColours = {
    QColor(255, 255, 0), QColor(255, 0, 255), QColor(255, 0, 0),
    QColor(0, 255, 255), QColor(0, 255, 0),   QColor(255, 128, 0),
};

namespace {

// 1.5 units for the upper hour band, 6.5 for the modes and 1.5 for the lower band.
constexpr double kChartHeightUnits = 9.5;
constexpr double kSecondsPerDay = 86400.0;

int channel(double value) {
    return std::clamp(static_cast<int>(std::lround(value)), 0, 255);
}

// Minute columns of the background: minute i (1..1440) covers x = i - 1 .. i of the day.
QRectF minuteColumn(int minute, const QSize& size) {
    // The width stays fractional: in a chart 720 pixels wide a minute is half a pixel.
    const double w = size.width() / static_cast<double>(engine::kMinutesPerDay);
    return QRectF((minute - 1) * w, 0.0, w, size.height());
}

}  // namespace

QColor altitudeColour(int altitudeDeg) {
    // At 0 degrees this gives (255, 200, 0), at 90 degrees (255, 254, 252). channel rounds and
    // keeps each part within 0 to 255.
    return QColor(255, channel(200 + 0.6 * altitudeDeg), channel(2.8 * altitudeDeg));
}

QImage renderDayChart(const engine::DayTables& day, const engine::ModeMinuteFlags& flags, double observerTZ,
                      QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 1; i <= engine::kMinutesPerDay; ++i) {
        // The tables are read from index 1, the first minute of the day. Altitude 0 counts as up;
        // blue marks negative values.
        const int alt = day.DayJupAlt[static_cast<std::size_t>(i)];
        p.fillRect(minuteColumn(i, size), alt < 0 ? QColor(0, 0, 255) : altitudeColour(alt));
    }

    const double xs = size.width() / kSecondsPerDay;
    const double ys = size.height() / kChartHeightUnits;
    const auto line = [&](double seconds, const QColor& colour) {
        p.setPen(colour);
        p.drawLine(QPointF(seconds * xs, 1.0 * ys), QPointF(seconds * xs, 8.0 * ys));
    };
    // A grey line every 20 minutes; the 72nd falls on 86400 seconds, the right edge. The hour
    // lines come second because every third grey line lies where an hour line belongs.
    for (int i = 1; i <= 72; ++i)
        line(1200.0 * i, QColor(192, 192, 192));
    for (int i = 1; i <= 23; ++i)
        line(3600.0 * i, QColor(128, 0, 0));

    // Each active minute at its own place in the day; mode m + 1 paints over the lower half of m.
    for (int i = 1; i <= engine::kMinutesPerDay; ++i) {
        for (int m = 1; m <= engine::kMaxModes; ++m) {
            if (flags.at(m, i) == 0)
                continue;
            // Rows step by 1 unit but bars are 1.5 high: mode 1 covers 1.5 to 3.0, mode 2 covers
            // 2.5 to 4.0 and mode 6 ends at 8.0, where the lower band begins. Modes must be
            // painted in rising order to keep this overlap.
            const QRectF bar(QPointF(60.0 * (i - 1) * xs, (m + 0.5) * ys),
                             QPointF(60.0 * i * xs, (m + 2.0) * ys));
            p.fillRect(bar, kModeColours[static_cast<std::size_t>(m - 1)]);
        }
    }

    // Hour bands: GMT above, the observer's zone below.
    p.fillRect(QRectF(0, 0, size.width(), 1.5 * ys), QColor(0, 128, 0));
    p.fillRect(QRectF(0, 8.0 * ys, size.width(), 1.5 * ys), QColor(128, 128, 128));
    QFont font = p.font();
    font.setPointSize(8);
    p.setFont(font);
    p.setPen(Qt::white);
    const QFontMetricsF metrics(font);
    for (int h = 1; h <= 23; ++h) {
        // Brings the hour back into the day: with zone -5, hour 3 gives -2 and is shown as 22; a
        // sum of 24 is shown as 0.
        double local = h + observerTZ;
        if (local < 0)
            local += 24;
        if (local > 23)
            local -= 24;
        const QString gmtText = common::strText(h);
        const QString localText = common::strText(local);
        // Half the text width is taken off to centre it on its hour line, and the ascent is added
        // because drawText places the baseline.
        p.drawText(
            QPointF(3600.0 * h * xs - metrics.horizontalAdvance(gmtText) / 2, 0.05 * ys + metrics.ascent()),
            gmtText);
        p.drawText(
            QPointF(3600.0 * h * xs - metrics.horizontalAdvance(localText) / 2, 8.05 * ys + metrics.ascent()),
            localText);
    }
    return image;
}

QImage renderSunBar(const engine::DayTables& day, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 1; i <= engine::kMinutesPerDay; ++i) {
        const int alt = day.DaySunAlt[static_cast<std::size_t>(i)];
        // Minutes with the Sun below the horizon are not painted and keep the black ground.
        if (alt >= 0)
            p.fillRect(minuteColumn(i, size), altitudeColour(alt));
    }
    return image;
}

}  // namespace dorvane::planner::ui
