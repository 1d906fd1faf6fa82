#pragma once
// Independent figures from ERFA for the planner's moment: mean sidereal time, the sub-Earth
// System III longitude by the IAU rotation model, and geocentric J2000 places of the Sun and
// Jupiter. The tolerances are those the engine's reference tests establish.

#include <erfa.h>
#include <erfam.h>

#include <cmath>

namespace dorvane::engine::reference {

inline constexpr double kJulianDayOfDateZero = 2415018.5;

// Planner against ERFA: sidereal time within 0.05 s; CML a steady -0.74 degree offset, within
// 0.05 of it on average and 0.15 at most from the average; Sun within 2 degrees, Jupiter
// within 1 degree.
inline constexpr double kSiderealSeconds = 0.05;
inline constexpr double kCmlOffsetDegrees = -0.74;
inline constexpr double kCmlDegrees = 0.05 + 0.15;
inline constexpr double kSunDegrees = 2.0;
inline constexpr double kJupiterDegrees = 1.0;

inline double wrap180(double degrees) {
    double d = std::fmod(degrees, 360.0);
    if (d > 180.0)
        d -= 360.0;
    if (d <= -180.0)
        d += 360.0;
    return d;
}

// Greenwich mean sidereal time in hours for a GMT date value.
inline double gmstHours(double moment) {
    return eraGmst82(kJulianDayOfDateZero, moment) * 12.0 / ERFA_DPI;
}

// Sub-Earth System III longitude (west, degrees) by the IAU rotation model, Earth by eraEpv00,
// Jupiter by eraPlan94, light time iterated, at dynamical time (TT from the leap-second table).
inline double cmlSystemIII(double moment) {
    const double jdUtc = kJulianDayOfDateZero + moment;
    int iy = 0, im = 0, id = 0;
    double fd = 0.0, taiMinusUtc = 0.0;
    eraJd2cal(jdUtc, 0.0, &iy, &im, &id, &fd);
    eraDat(iy, im, id, fd, &taiMinusUtc);
    const double jdTt = jdUtc + (32.184 + taiMinusUtc) / 86400.0;

    double earthHelio[2][3], earthBary[2][3];
    eraEpv00(jdTt, 0.0, earthHelio, earthBary);
    double jupiter[2][3];
    double toJupiter[3] = {0, 0, 0};
    double lightDays = 0.0;
    for (int i = 0; i < 4; ++i) {
        eraPlan94(jdTt - lightDays, 0.0, 5, jupiter);
        eraPmp(jupiter[0], earthHelio[0], toJupiter);
        lightDays = eraPm(toJupiter) / 173.1446326846693;
    }
    const double d = jdTt - lightDays - 2451545.0;
    const double centuries = d / 36525.0;
    const double poleRa = (268.056595 - 0.006499 * centuries) * ERFA_DD2R;
    const double poleDec = (64.495303 + 0.002413 * centuries) * ERFA_DD2R;
    const double w = (284.95 + 870.5360000 * d) * ERFA_DD2R;

    double r[3][3];
    eraIr(r);
    eraRz(ERFA_DPI / 2.0 + poleRa, r);
    eraRx(ERFA_DPI / 2.0 - poleDec, r);
    eraRz(w, r);
    double toEarth[3], body[3];
    eraSxp(-1.0, toJupiter, toEarth);
    eraRxp(r, toEarth, body);
    const double west = -std::atan2(body[1], body[0]) * ERFA_DR2D;
    return std::fmod(west + 720.0, 360.0);
}

struct Place {
    double raHours = 0.0;
    double decDegrees = 0.0;
    double distanceAu = 0.0;
};
struct SunJupiterPlaces {
    Place sun;
    Place jupiter;
};

// Geocentric places in the J2000 frame, no light time, for a date value.
inline SunJupiterPlaces sunJupiterPlaces(double moment) {
    const double jd = kJulianDayOfDateZero + moment;
    double earthHelio[2][3], earthBary[2][3], jupiter[2][3], toJupiter[3], toSun[3];
    eraEpv00(jd, 0.0, earthHelio, earthBary);
    eraPlan94(jd, 0.0, 5, jupiter);
    eraPmp(jupiter[0], earthHelio[0], toJupiter);
    eraSxp(-1.0, earthHelio[0], toSun);
    SunJupiterPlaces out;
    double ra = 0.0, dec = 0.0;
    eraC2s(toSun, &ra, &dec);
    out.sun = {eraAnp(ra) * 12.0 / ERFA_DPI, dec * ERFA_DR2D, eraPm(toSun)};
    eraC2s(toJupiter, &ra, &dec);
    out.jupiter = {eraAnp(ra) * 12.0 / ERFA_DPI, dec * ERFA_DR2D, eraPm(toJupiter)};
    return out;
}

// The Sun's apparent geocentric place on the true equator and equinox of date, by the CIO-based
// chain: ERFA's astrometry parameters for the moment (IAU 2006/2000A), the Sun's direction with
// annual aberration rotated to the intermediate system, then the equation of the origins taken
// off the intermediate right ascension. Dynamical time from the leap-second table.
inline Place apparentSun(double moment) {
    const double jdUtc = kJulianDayOfDateZero + moment;
    int iy = 0, im = 0, id = 0;
    double fd = 0.0, taiMinusUtc = 0.0;
    eraJd2cal(jdUtc, 0.0, &iy, &im, &id, &fd);
    eraDat(iy, im, id, fd, &taiMinusUtc);
    const double jdTt = jdUtc + (32.184 + taiMinusUtc) / 86400.0;

    eraASTROM astrom;
    double eo = 0.0;
    eraApci13(jdTt, 0.0, &astrom, &eo);
    double toSun[3], aberrated[3], intermediate[3];
    eraSxp(-1.0, astrom.eh, toSun);
    eraAb(toSun, astrom.v, astrom.em, astrom.bm1, aberrated);
    eraRxp(astrom.bpn, aberrated, intermediate);
    double ra = 0.0, dec = 0.0;
    eraC2s(intermediate, &ra, &dec);
    return {eraAnp(ra - eo) * 12.0 / ERFA_DPI, dec * ERFA_DR2D, astrom.em};
}

// Io's phase (degrees from superior conjunction, increasing with its motion): Io's mean longitude
// l1 = 106.07719 + 203.488955790 (JD - 2443000.5 - light time) degrees (Lieske's E5 theory as
// given in Meeus, Astronomical Algorithms, 2nd ed., chapter 44) less Jupiter's geocentric
// longitude on the ecliptic of date (eraPlan94, eraEpv00, light time iterated, eraEcm06). Io's
// orbit is taken in the ecliptic and circular, so this is good to about two degrees.
inline double ioPhase(double moment) {
    const double jd = kJulianDayOfDateZero + moment;
    double earthHelio[2][3], earthBary[2][3], jupiter[2][3];
    double toJupiter[3] = {0, 0, 0};
    double lightDays = 0.0;
    eraEpv00(jd, 0.0, earthHelio, earthBary);
    for (int i = 0; i < 4; ++i) {
        eraPlan94(jd - lightDays, 0.0, 5, jupiter);
        eraPmp(jupiter[0], earthHelio[0], toJupiter);
        lightDays = eraPm(toJupiter) / 173.1446326846693;
    }
    double toEcliptic[3][3], ecliptic[3];
    eraEcm06(jd, 0.0, toEcliptic);
    eraRxp(toEcliptic, toJupiter, ecliptic);
    double longitude = 0.0, latitude = 0.0;
    eraC2s(ecliptic, &longitude, &latitude);
    const double meanLongitude = 106.07719 + 203.488955790 * (jd - lightDays - 2443000.5);
    return std::fmod(std::fmod(meanLongitude - longitude * ERFA_DR2D, 360.0) + 360.0, 360.0);
}

// Angle in degrees between two places.
inline double separationDegrees(double ra1Hours, double dec1Degrees, double ra2Hours, double dec2Degrees) {
    return eraSeps(ra1Hours * ERFA_DPI / 12.0, dec1Degrees * ERFA_DD2R, ra2Hours * ERFA_DPI / 12.0,
                   dec2Degrees * ERFA_DD2R) *
           ERFA_DR2D;
}

struct AltAz {
    double altitudeDegrees = 0.0;
    double azimuthDegrees = 0.0;  // from north through east
};

inline AltAz altAz(const Place& place, double lstHours, double latitudeDegrees) {
    double az = 0.0, el = 0.0;
    eraHd2ae((lstHours - place.raHours) * ERFA_DPI / 12.0, place.decDegrees * ERFA_DD2R,
             latitudeDegrees * ERFA_DD2R, &az, &el);
    return {el * ERFA_DR2D, az * ERFA_DR2D};
}

}  // namespace dorvane::engine::reference
