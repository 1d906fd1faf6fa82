#include "dorvane/skyviews/earth_declination.h"

#include "common/number_text.h"
#include "dorvane/engine/ephemeris.h"

#include <cmath>
#include <optional>
#include <utility>

namespace dorvane::skyviews {

namespace {

// A whole year within the ephemeris's range, written as a number.
std::optional<int> yearFrom(const QString& text) {
    const common::Result<double> number = common::parseNumber(text);
    if (!number.ok() || number.value() != std::floor(number.value()))
        return std::nullopt;
    const double year = number.value();
    if (year < kDeFirstYear || year > kDeLastYear)
        return std::nullopt;
    return static_cast<int>(year);
}

float earthDecAt(double moment) {
    const engine::SunJupiter p = engine::sunJupiterPositions(engine::julianDaysFor(moment).days1900);
    return engine::earthDeclination(p.jupiter.raHours, p.jupiter.decDegrees);
}

}  // namespace

common::Result<DeRange> deRangeFrom(const QString& firstYearText, const QString& lastYearText) {
    const QString message = QStringLiteral("You must enter a valid year (YYYY)");
    const std::optional<int> first = yearFrom(firstYearText);
    if (!first)
        return common::Result<DeRange>::failure(message, kStartYearError);
    const std::optional<int> last = yearFrom(lastYearText);
    if (!last)
        return common::Result<DeRange>::failure(message, kEndYearError);
    DeRange range;
    range.firstYear = *first;
    range.lastYear = *last;
    range.stepDays = *first == *last ? 1 : 10;
    if (range.firstYear > range.lastYear) {
        std::swap(range.firstYear, range.lastYear);
        range.swapped = true;
    }
    range.startDate = engine::dateValueFrom(range.firstYear, 1, 1);
    range.endDate = engine::dateValueFrom(range.lastYear, 12, 31);
    return range;
}

void EarthDeclinationSeries::computeNext(int count) {
    const double t0 = m_range.startDate + 0.5;
    for (int n = 0; n < count && !m_done; ++n) {
        if (m_points.empty()) {
            m_points.push_back({0.0, earthDecAt(t0), 0});
            m_previousYear = engine::splitDateValue(t0).year;
            continue;
        }
        const double d = m_points.back().day + m_range.stepDays;
        DePoint point{d, earthDecAt(t0 + d), 0};
        const int year = engine::splitDateValue(t0 + d).year;
        if (year > m_previousYear) {
            point.newYear = year;
            m_previousYear = year;
        }
        m_points.push_back(point);
        if (t0 + d >= m_range.endDate)
            m_done = true;
    }
}

}  // namespace dorvane::skyviews
