/*
 * Fills a chart's values from one of two sources, the track row of a minute or the values of the
 * fixed moment, so the charts need not know which mode is on. The remaining functions turn minutes
 * and numbers into what a chart prints.
 */
#include "dorvane/skyviews/chart_moment.h"

#include "common/number_text.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace dorvane::skyviews {

int minuteIndex(double gmt) {
    // The divisor is slightly under 1/1440 day, so noon gives 720.0005 and floors to 720. The last
    // instants before midnight can reach 1440, hence the clamp.
    const double minutes = std::floor((gmt - std::floor(gmt)) / 0.000694444);
    return static_cast<int>(std::clamp(minutes, 0.0, static_cast<double>(engine::kTrackRows - 1)));
}

ChartMoment chartMoment(const engine::PlannerState& state, int pointer) {
    ChartMoment m;
    m.realTime = state.clock.RealTimeMode;
    if (m.realTime) {
        m.pointer = std::clamp(pointer, 0, engine::kTrackRows - 1);
        const auto i = static_cast<std::size_t>(m.pointer);
        const engine::TrackTables& t = state.track;
        m.jupiter = {t.TrackJupAlt[i], t.TrackJupAz[i]};
        m.sun = {t.TrackSunAlt[i], t.TrackSunAz[i]};
        m.lstHours = t.TrackLST[i];
        m.cmlIII = t.TrackCML[i];
        m.ioPhase = t.TrackIo[i];
    } else {
        const engine::MomentValues& v = state.moment;
        m.jupiter = {v.jupiter.altitudeDegrees, v.jupiter.azimuthDegrees};
        m.sun = {v.sun.altitudeDegrees, v.sun.azimuthDegrees};
        m.lstHours = v.lstHours;
        m.cmlIII = v.cmlIII;
        m.ioPhase = v.ioPhase;
    }
    return m;
}

QString shownNumber(double value, const char16_t* pattern) {
    const QString point = QLocale().decimalPoint();
    return common::formatNumber(value, pattern, point.isEmpty() ? QChar(u'.') : point.front());
}

QString hourText(double hour) {
    return common::strText(hour).trimmed();
}

double displayedHour(int minute, bool useGmt, double observerTz) {
    // One correction suffices for offsets within a day: minute 30 at -5 gives -4.5, then 19.5.
    double h = minute / 60.0;
    if (!useGmt)
        h += observerTz;
    if (h > 24.0)
        h -= 24.0;
    if (h < 0.0)
        h += 24.0;
    if (h == 24.0)
        h = 0.0;
    return h;
}

}  // namespace dorvane::skyviews
