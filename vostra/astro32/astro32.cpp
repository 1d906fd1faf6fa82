// Planet positions: VSOP87 from libnova; Earth, light time, aberration, precession and nutation on ERFA.

#include "vostra/astro32/astro32.h"
#include "vostra/astro32/node_cache.h"
#include "vostra/delta_t.h"

#include <erfa.h>
#include <libnova/jupiter.h>
#include <libnova/mars.h>
#include <libnova/mercury.h>
#include <libnova/neptune.h>
#include <libnova/saturn.h>
#include <libnova/uranus.h>
#include <libnova/venus.h>

#include <array>
#include <cmath>
#include <mutex>

#define ASTRO32_API __attribute__((visibility("default")))

namespace {

using astro32::NodeCache;

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;
// Julian date of day count 0: 1899-12-31 15:00 UT.
constexpr double kJulianDateOfZero = 2415020.125;
constexpr double kMjdZero = 2400000.5;
constexpr double kLightDaysPerAu = 0.0057755183;  // 1 AU / c, days
// Obliquity of the FK5 J2000 ecliptic, the frame of both planetary series below.
constexpr double kJ2000Obliquity = 84381.448 / 3600.0 * kDegToRad;

using astro32::Vec;

// Terrestrial time as (2400000.5, days) for ERFA.
double ttDaysSinceMjd(double mj) {
    const double jdUt = mj + kJulianDateOfZero;
    const double year = 2000.0 + (jdUt - 2451545.0) / 365.25;
    return jdUt - kMjdZero + vostra::deltaTSeconds(year) / 86400.0;
}

// Ecliptic J2000 longitude and latitude (degrees) and radius to equatorial J2000.
Vec fromEclipticJ2000(double lonDeg, double latDeg, double r) {
    const double l = lonDeg * kDegToRad;
    const double b = latDeg * kDegToRad;
    const double x = r * std::cos(b) * std::cos(l);
    const double y = r * std::cos(b) * std::sin(l);
    const double z = r * std::sin(b);
    const double ce = std::cos(kJ2000Obliquity);
    const double se = std::sin(kJ2000Obliquity);
    return {x, y * ce - z * se, y * se + z * ce};
}

// Pluto: heliocentric ecliptic J2000 longitude/latitude (degrees) and radius (AU).
struct PlutoTerm {
    int j, s, p;
    double lonA, lonB, latA, latB, radA, radB;
};
constexpr PlutoTerm kPlutoTerms[] = {
    {0, 0, 1, -19799805, 19850055, -5452852, -14974862, 66865439, 68951812},
    {0, 0, 2, 897144, -4954829, 3527812, 1672790, -11827535, -332538},
    {0, 0, 3, 611149, 1211027, -1050748, 327647, 1593179, -1438890},
    {0, 0, 4, -341243, -189585, 178690, -292153, -18444, 483220},
    {0, 0, 5, 129287, -34992, 18650, 100340, -65977, -85431},
    {0, 0, 6, -38164, 30893, -30697, -25823, 31174, -6032},
    {0, 1, -1, 20442, -9987, 4878, 11248, -5794, 22161},
    {0, 1, 0, -4063, -5071, 226, -64, 4601, 4032},
    {0, 1, 1, -6016, -3336, 2030, -836, -1729, 234},
    {0, 1, 2, -3956, 3039, 69, -604, -415, 702},
    {0, 1, 3, -667, 3572, -247, -567, 239, 723},
    {0, 2, -2, 1276, 501, -57, 1, 67, -67},
    {0, 2, -1, 1152, -917, -122, 175, 1034, -451},
    {0, 2, 0, 630, -1277, -49, -164, -129, 504},
    {1, -1, 0, 2571, -459, -197, 199, 480, -231},
    {1, -1, 1, 899, -1449, -25, 217, 2, -441},
    {1, 0, -3, -1016, 1043, 589, -248, -3359, 265},
    {1, 0, -2, -2343, -1012, -269, 711, 7856, -7832},
    {1, 0, -1, 7042, 788, 185, 193, 36, 45763},
    {1, 0, 0, 1199, -338, 315, 807, 8663, 8547},
    {1, 0, 1, 418, -67, -130, -43, -809, -769},
    {1, 0, 2, 120, -274, 5, 3, 263, -144},
    {1, 0, 3, -60, -159, 2, 17, -126, 32},
    {1, 0, 4, -82, -29, 2, 5, -35, -16},
    {1, 1, -3, -36, -29, 2, 3, -19, -4},
    {1, 1, -2, -40, 7, 3, 1, -15, 8},
    {1, 1, -1, -14, 22, 2, -1, -4, 12},
    {1, 1, 0, 4, 13, 1, -1, 5, 6},
    {1, 1, 1, 5, 2, 0, -1, 3, 1},
    {1, 1, 3, -1, 0, 0, 0, 6, -2},
    {2, 0, -6, 2, 0, 0, -2, 2, 2},
    {2, 0, -5, -4, 5, 2, 2, -2, -2},
    {2, 0, -4, 4, -7, -7, 0, 14, 13},
    {2, 0, -3, 14, 24, 10, -8, -63, 13},
    {2, 0, -2, -49, -34, -3, 20, 136, -236},
    {2, 0, -1, 163, -48, 6, 5, 273, 1065},
    {2, 0, 0, 9, -24, 14, 17, 251, 149},
    {2, 0, 1, -4, 1, -2, 0, -25, -9},
    {2, 0, 2, -3, 1, 0, 0, 9, -2},
    {2, 0, 3, 1, 3, 0, 0, -8, 7},
    {3, 0, -2, -3, -1, 0, 1, 9, -9},
    {3, 0, -1, 5, -3, 0, 0, -2, -3},
    {3, 0, 0, 0, 0, 0, 0, 19, -6},
};

// Heliocentric position of Pluto, equatorial J2000 (AU), at TT given as MJD days.
Vec plutoHeliocentric(double ttMjd) {
    const double t = (ttMjd + kMjdZero - 2451545.0) / 36525.0;
    const double jArg = 34.35 + 3034.9057 * t;
    const double sArg = 50.08 + 1222.1138 * t;
    const double pArg = 238.96 + 144.9600 * t;
    double lon = 0.0;
    double lat = 0.0;
    double rad = 0.0;
    for (const PlutoTerm& term : kPlutoTerms) {
        const double a = (term.j * jArg + term.s * sArg + term.p * pArg) * kDegToRad;
        const double sa = std::sin(a);
        const double ca = std::cos(a);
        lon += term.lonA * sa + term.lonB * ca;
        lat += term.latA * sa + term.latB * ca;
        rad += term.radA * sa + term.radB * ca;
    }
    return fromEclipticJ2000(238.958116 + 144.96 * t + lon * 1e-6, -3.908239 + lat * 1e-6,
                             40.7241346 + rad * 1e-7);
}

// VSOP87 (libnova): heliocentric longitude and latitude (degrees) and radius (AU) of Mercury..
// Neptune, mean ecliptic and equinox J2000 (FK5), at a Julian date in dynamical time.
using HelioFn = void (*)(double, ln_helio_posn*);
constexpr HelioFn kVsop87[] = {ln_get_mercury_helio_coords, ln_get_venus_helio_coords,
                               ln_get_mars_helio_coords,    ln_get_jupiter_helio_coords,
                               ln_get_saturn_helio_coords,  ln_get_uranus_helio_coords,
                               ln_get_neptune_helio_coords};

Vec vsop87Heliocentric(int planet, double ttMjd) {
    // libnova does not document its routines as thread-safe.
    static std::mutex mutex;
    ln_helio_posn h{};
    {
        const std::lock_guard<std::mutex> lock(mutex);
        kVsop87[planet](ttMjd + kMjdZero, &h);
    }
    return fromEclipticJ2000(h.L, h.B, h.R);
}

struct Vsop87Of {
    int planet;
    Vec operator()(double ttMjd) const { return vsop87Heliocentric(planet, ttMjd); }
};

Vec vsop87FromNodes(int planet, double ttMjd) {
    thread_local NodeCache<Vsop87Of> caches[] = {{astro32::kVsop87NodeSpacingDays[2], {2}},
                                                 {astro32::kVsop87NodeSpacingDays[3], {3}},
                                                 {astro32::kVsop87NodeSpacingDays[4], {4}},
                                                 {astro32::kVsop87NodeSpacingDays[5], {5}},
                                                 {astro32::kVsop87NodeSpacingDays[6], {6}}};
    return caches[planet - 2].at(ttMjd);
}

// Heliocentric position of planet code 0..7 (equatorial J2000, AU): VSOP87 for Mercury..Neptune,
// the series above for Pluto.
Vec heliocentric(int planet, double ttMjd) {
    if (planet == 7)
        return plutoHeliocentric(ttMjd);
    return astro32::kVsop87NodeSpacingDays[planet] > 0 ? vsop87FromNodes(planet, ttMjd)
                                                       : vsop87Heliocentric(planet, ttMjd);
}

// The same from eraPlan94 (errors up to ~90", far cheaper), only to find the light time.
Vec approximateHeliocentric(int planet, double ttMjd) {
    static constexpr int kPlan94Numbers[] = {1, 2, 4, 5, 6, 7, 8};
    if (planet == 7)
        return plutoHeliocentric(ttMjd);
    double pv[2][3];
    eraPlan94(kMjdZero, ttMjd, kPlan94Numbers[planet], pv);
    return {pv[0][0], pv[0][1], pv[0][2]};
}

// Earth's state and the precession of one instant, kept per thread for the next routine
// called with the same time (a position takes plans, ab_ecl, ecl_eq and nut_eq in turn).
struct InstantCache {
    double ttMjd = -1e300;
    double pvh[2][3];
    double pvb[2][3];
    double pmat[3][3];
    double eps = 0.0;
    double nutation[3][3];
};

InstantCache& instant(double ttMjd) {
    thread_local InstantCache cache;
    if (cache.ttMjd != ttMjd) {
        eraEpv00(kMjdZero, ttMjd, cache.pvh, cache.pvb);
        eraPmat06(kMjdZero, ttMjd, cache.pmat);
        cache.eps = eraObl06(kMjdZero, ttMjd);
        // IAU 2000B nutation: 1 mas, far below the other errors here.
        eraNum00b(kMjdZero, ttMjd, cache.nutation);
        cache.ttMjd = ttMjd;
    }
    return cache;
}

// Rotation from J2000 equatorial to the mean ecliptic and equinox of date.
void toEclipticOfDate(double ttMjd, const Vec& v, Vec& out) {
    InstantCache& c = instant(ttMjd);
    double mean[3];
    double in[3] = {v[0], v[1], v[2]};
    eraRxp(c.pmat, in, mean);
    const double eps = c.eps;
    const double ce = std::cos(eps);
    const double se = std::sin(eps);
    out = {mean[0], mean[1] * ce + mean[2] * se, -mean[1] * se + mean[2] * ce};
}

void toSpherical(const Vec& v, double& lon, double& lat) {
    lon = std::atan2(v[1], v[0]);
    if (lon < 0)
        lon += 2.0 * kPi;
    lat = std::atan2(v[2], std::hypot(v[0], v[1]));
}

}  // namespace

extern "C" {

ASTRO32_API void plans(double mj, int planet, double* lpd0, double* psi0, double* rp0, double* rho0,
                       double* lam, double* bet, double* dia, double* mag) {
    if (planet < 0 || planet > 7)
        return;
    const double tt = ttDaysSinceMjd(mj);
    InstantCache& c = instant(tt);
    const Vec earth{c.pvh[0][0], c.pvh[0][1], c.pvh[0][2]};
    auto distance = [](const Vec& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); };

    // Light time: the planet where it was when the light left it. The cheap positions fix the
    // light time to within 2 s (under 0.01" of motion); the planet is then taken from VSOP87 once.
    double lightDays = 0.0;
    for (int i = 0; i < 3; ++i) {
        const Vec approx = approximateHeliocentric(planet, tt - lightDays);
        lightDays =
            distance({approx[0] - earth[0], approx[1] - earth[1], approx[2] - earth[2]}) * kLightDaysPerAu;
    }
    const Vec body = heliocentric(planet, tt - lightDays);
    const Vec geo{body[0] - earth[0], body[1] - earth[1], body[2] - earth[2]};
    Vec helioOfDate{};
    Vec geoOfDate{};
    toEclipticOfDate(tt, body, helioOfDate);
    toEclipticOfDate(tt, geo, geoOfDate);
    toSpherical(helioOfDate, *lpd0, *psi0);
    toSpherical(geoOfDate, *lam, *bet);
    *rp0 = distance(body);
    *rho0 = distance(geo);
    static constexpr double kDiameterAt1AuArcsec[] = {6.74, 16.92, 9.36, 196.94, 165.6, 65.8, 62.2, 0.11};
    *dia = kDiameterAt1AuArcsec[planet] / *rho0;
    *mag = 0.0;
}

ASTRO32_API void ab_ecl(double mj, double /*sunLongitude*/, double* lam, double* bet) {
    const double tt = ttDaysSinceMjd(mj);
    InstantCache& c = instant(tt);
    Vec velocity{};
    toEclipticOfDate(tt, {c.pvb[1][0], c.pvb[1][1], c.pvb[1][2]}, velocity);
    const double cb = std::cos(*bet);
    Vec u{cb * std::cos(*lam), cb * std::sin(*lam), std::sin(*bet)};
    // First-order annual aberration: u' = u + v/c - (u.v/c) u.
    Vec beta{velocity[0] * kLightDaysPerAu, velocity[1] * kLightDaysPerAu, velocity[2] * kLightDaysPerAu};
    const double dot = u[0] * beta[0] + u[1] * beta[1] + u[2] * beta[2];
    for (int i = 0; i < 3; ++i)
        u[i] = u[i] + beta[i] - dot * u[i];
    toSpherical(u, *lam, *bet);
}

ASTRO32_API void ecl_eq(double mj, double bet, double lam, double* ra, double* dec) {
    const double eps = instant(ttDaysSinceMjd(mj)).eps;
    const double cb = std::cos(bet);
    const Vec e{cb * std::cos(lam), cb * std::sin(lam), std::sin(bet)};
    const double ce = std::cos(eps);
    const double se = std::sin(eps);
    const Vec q{e[0], e[1] * ce - e[2] * se, e[1] * se + e[2] * ce};
    toSpherical(q, *ra, *dec);
}

ASTRO32_API void nut_eq(double mj, double* ra, double* dec) {
    InstantCache& c = instant(ttDaysSinceMjd(mj));
    const double cd = std::cos(*dec);
    double mean[3] = {cd * std::cos(*ra), cd * std::sin(*ra), std::sin(*dec)};
    double truePos[3];
    eraRxp(c.nutation, mean, truePos);
    Vec v{truePos[0], truePos[1], truePos[2]};
    toSpherical(v, *ra, *dec);
}

ASTRO32_API void riset(double ra, double dec, double lat, double dis, double* lstr, double* lsts, double* azr,
                       double* azs, int* status) {
    const double cosH = (std::sin(-dis) - std::sin(lat) * std::sin(dec)) / (std::cos(lat) * std::cos(dec));
    if (!(cosH <= 1.0)) {  // also NaN at the poles
        *status = -1;
        return;
    }
    if (cosH < -1.0) {
        *status = 1;
        return;
    }
    const double h = std::acos(cosH);
    const double twoPi = 2.0 * kPi;
    double rise = std::fmod(ra - h, twoPi);
    if (rise < 0)
        rise += twoPi;
    double set = std::fmod(ra + h, twoPi);
    if (set < 0)
        set += twoPi;
    *lstr = rise * 12.0 / kPi;
    *lsts = set * 12.0 / kPi;
    // Azimuth of the crossing from north through east.
    const double cosAz = (std::sin(dec) + std::sin(lat) * std::sin(dis)) / (std::cos(lat) * std::cos(dis));
    const double az = std::acos(std::fmax(-1.0, std::fmin(1.0, cosAz)));
    *azr = az;
    *azs = twoPi - az;
    *status = 0;
}

}  // extern "C"
