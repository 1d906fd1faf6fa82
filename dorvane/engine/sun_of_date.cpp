#include "dorvane/engine/sun_of_date.h"

#include <erfa.h>
#include <erfam.h>

#include <array>
#include <cmath>
#include <cstdint>

namespace dorvane::engine {

namespace {

constexpr double kJulianDayOfDays1900 = 2415021.0;  // days1900 = 0 is 1900-01-01 12h UT

// TT - UT in seconds: 32.184 s plus TAI - UTC from ERFA's leap-second table (its last value
// after the table ends, nothing before 1960). Off by at most a minute or two at the ends of the
// range, where the Sun moves a few thousandths of a degree.
double ttMinusUtSeconds(double julianDay) {
    int year = 0, month = 0, day = 0;
    double fraction = 0.0;
    if (eraJd2cal(julianDay, 0.0, &year, &month, &day, &fraction) != 0)
        return 69.184;
    double taiMinusUtc = 0.0;
    if (eraDat(year, month, day, fraction, &taiMinusUtc) < 0)
        taiMinusUtc = 37.0;
    return 32.184 + taiMinusUtc;
}

// The Sun's apparent geocentric vector (AU) on the true equator and equinox of date.
std::array<double, 3> sunVectorOfDate(double days1900) {
    const double jdUt = kJulianDayOfDays1900 + days1900;
    const double jdTt = jdUt + ttMinusUtSeconds(jdUt) / 86400.0;
    double heliocentric[2][3], barycentric[2][3];
    eraEpv00(jdTt, 0.0, heliocentric, barycentric);

    double toSun[3];
    eraSxp(-1.0, heliocentric[0], toSun);
    double distance = 0.0, direction[3];
    eraPn(toSun, &distance, direction);

    // Annual aberration from the Earth's barycentric velocity (in units of c).
    double velocity[3];
    eraSxp(ERFA_AULT / ERFA_DAYSEC, barycentric[1], velocity);
    const double bm1 = std::sqrt(1.0 - eraPdp(velocity, velocity));
    double aberrated[3];
    eraAb(direction, velocity, distance, bm1, aberrated);

    double toDate[3][3], ofDate[3];
    eraPnm00b(jdTt, 0.0, toDate);
    eraRxp(toDate, aberrated, ofDate);
    return {ofDate[0] * distance, ofDate[1] * distance, ofDate[2] * distance};
}

// Nodes every few days (days1900 multiples of kNodeDays, at 12h UT); the Earth's series is by
// far the costliest step, and cubic interpolation over this spacing stays within a thousandth of
// a degree (the Moon's monthly pull on the Earth included). A few recent nodes are kept.
constexpr double kNodeDays = 4.0;

struct NodeCache {
    static constexpr std::size_t kSlots = 8;
    std::array<std::int64_t, kSlots> node{};
    std::array<std::array<double, 3>, kSlots> vector{};
    std::array<bool, kSlots> filled{};

    const std::array<double, 3>& at(std::int64_t n) {
        const auto slot = static_cast<std::size_t>(n) & (kSlots - 1);
        if (!filled[slot] || node[slot] != n) {
            vector[slot] = sunVectorOfDate(static_cast<double>(n) * kNodeDays);
            node[slot] = n;
            filled[slot] = true;
        }
        return vector[slot];
    }
};

}  // namespace

SunOfDate apparentSunOfDate(double days1900) {
    thread_local NodeCache cache;
    const double position = days1900 / kNodeDays;
    if (!(std::fabs(position) < 1e12))
        return {};  // no moment of any calendar the planner takes
    const double below = std::floor(position);
    const auto n = static_cast<std::int64_t>(below);
    const double u = position - below;  // 0 to 1, between nodes n and n + 1
    // Four-point (cubic) Lagrange interpolation over nodes n - 1 to n + 2.
    const double w[4] = {-u * (u - 1.0) * (u - 2.0) / 6.0, (u + 1.0) * (u - 1.0) * (u - 2.0) / 2.0,
                         -(u + 1.0) * u * (u - 2.0) / 2.0, (u + 1.0) * u * (u - 1.0) / 6.0};
    const std::array<double, 3>* nodes[4] = {&cache.at(n - 1), &cache.at(n), &cache.at(n + 1),
                                             &cache.at(n + 2)};
    double p[3];
    for (std::size_t i = 0; i < 3; ++i)
        p[i] = w[0] * (*nodes[0])[i] + w[1] * (*nodes[1])[i] + w[2] * (*nodes[2])[i] + w[3] * (*nodes[3])[i];
    SunOfDate out;
    out.distanceAu = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    double ra = std::atan2(p[1], p[0]);
    if (ra < 0.0)
        ra += 2.0 * ERFA_DPI;
    out.raHours = ra * 12.0 / ERFA_DPI;
    out.decDegrees = std::atan2(p[2], std::sqrt(p[0] * p[0] + p[1] * p[1])) * ERFA_DR2D;
    return out;
}

}  // namespace dorvane::engine
