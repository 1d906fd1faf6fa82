/*
 * Builds a year's chart one day at a time: computeNextDay appends one row of samples, and paintRow
 * later stretches a finished row across one scan line of a picture. Rows are made strictly in date
 * order, because the next day is the number of rows already held and the last sample's state
 * carries over into the next row. The grid is drawn over what the picture already holds, so it
 * goes on after the rows.
 */
#include "dorvane/skyviews/yearly_visibility.h"

#include "dorvane/engine/ephemeris.h"

#include <QDate>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace dorvane::skyviews {

QColor visibilityColour(Visibility v) {
    switch (v) {
        case Visibility::JupiterOnly:
            return {0, 128, 128};
        case Visibility::Both:
            return {0, 128, 0};
        case Visibility::SunOnly:
            return {255, 255, 0};
        case Visibility::Neither:
            return {255, 255, 255};
        case Visibility::Unknown:
            break;
    }
    // Unknown is black: it shows only for samples before the first one with both altitudes off
    // zero.
    return {0, 0, 0};
}

YearlyVisibility::YearlyVisibility(Site site, int year)
    : m_site(site),
      m_year(year),
      m_dayCount(QDate::isLeapYear(year) ? 366 : 365),
      m_base(engine::dateValueFrom(year, 1, 1)) {
    m_rows.reserve(static_cast<std::size_t>(m_dayCount));
}

void YearlyVisibility::computeNextDay(bool hiRes) {
    if (done())
        return;
    const int day = daysDone();
    // Subtracting the hours east turns local midnight into universal time: at -5 hours, 5/24 of a
    // day is added and the row starts at 05:00.
    const double midnight = m_base + day - m_site.timeZone / 24.0;
    // The positions are taken once a day, at local midnight; the altitudes at every sample.
    const engine::SunJupiter positions =
        engine::sunJupiterPositions(engine::julianDaysFor(midnight).days1900);
    const engine::SiteLatitude site(m_site.latitude);
    const engine::SiteDeclination jupiter(site, positions.jupiter.decDegrees);
    const engine::SiteDeclination sun(site, positions.sun.decDegrees);
    const int samples = hiRes ? 1440 : 72;
    const double step = 1.0 / samples;
    std::vector<Visibility> row(static_cast<std::size_t>(samples));
    double t = midnight;
    for (int k = 0; k < samples; ++k) {
        const double lst = engine::siderealTimeFor(t, m_site.longitudeWest).lst;
        const double jup = engine::altitudeFor(jupiter, lst, positions.jupiter.raHours);
        const double sol = engine::altitudeFor(sun, lst, positions.sun.raHours);
        // An altitude of exactly 0 keeps the colour of the sample before.
        if (jup > 0 && sol < 0)
            m_previous = Visibility::JupiterOnly;
        else if (jup > 0 && sol > 0)
            m_previous = Visibility::Both;
        else if (jup < 0 && sol > 0)
            m_previous = Visibility::SunOnly;
        else if (jup < 0 && sol < 0)
            m_previous = Visibility::Neither;
        row[static_cast<std::size_t>(k)] = m_previous;
        t += step;
    }
    // Adding the row also advances daysDone, so the next call takes the following day.
    m_rows.push_back(std::move(row));
}

void YearlyVisibility::paintRow(QImage& chart, int day) const {
    if (day < 0 || day >= daysDone() || day >= chart.height())
        return;
    const std::vector<Visibility>& samples = row(day);
    // The picture must have a 32-bit format, since the scan line is written as whole QRgb pixels.
    auto* line = reinterpret_cast<QRgb*>(chart.scanLine(day));
    const int width = chart.width();
    const auto n = static_cast<int>(samples.size());
    // Each sample holds from its own time to the next sample's.
    for (int k = 0; k < n; ++k) {
        // Both edges use the same formula, so neighbouring spans meet without gap or overlap. At
        // width 225, 72 samples give sample 0 pixels 0 to 2 and sample 1 pixels 3 to 5. With 1440
        // samples many spans are empty, and pixel 0 takes its colour from sample 6.
        const int from = static_cast<int>(std::floor(static_cast<double>(k) * width / n));
        const int to = std::min(width, static_cast<int>(std::floor(static_cast<double>(k + 1) * width / n)));
        const QRgb colour = visibilityColour(samples[static_cast<std::size_t>(k)]).rgb();
        for (int x = from; x < to; ++x)
            line[x] = colour;
    }
}

void paintYearlyGrid(QImage& chart) {
    QPainter p(&chart);
    p.setPen(QColor(192, 192, 192));
    for (int hour = 3; hour <= 21; hour += 3) {
        const int x = static_cast<int>(std::lround(hour * chart.width() / 24.0));
        p.drawLine(x, 0, x, chart.height() - 1);
    }
}

}  // namespace dorvane::skyviews
