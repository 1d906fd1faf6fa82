/*
 * Computes local sidereal time, converts between horizon and equatorial coordinates, and searches
 * for the transits, rises and sets of the Sun and the Moon. Each search builds a series for one
 * body and moves a date value forward until the body meets the meridian or the horizon. Sidereal
 * time feeds both searches, and the coordinate conversion gives the rise and set search its
 * altitudes. Nothing is kept here between calls: results go back by value or through reference
 * parameters.
 */
#include "vostra/astronomy.h"

#include "vostra/automation_error.h"
#include "vostra/conversion.h"
#include "vostra/sun_moon.h"

#include <algorithm>
#include <cmath>

namespace vostra {

namespace {

constexpr double kDegToRad = 0.0174532925199433;
constexpr double kRadToDeg = 57.29577951308238;
constexpr double kMinuteDays = 1.0 / 1440.0;
// Bounds on the transit searches: a converging search needs a handful of steps.
constexpr int kTransitStepLimit = 100;

// Hours reduced to [-12, 12).
double wrapHours(double h) {
    // fmod keeps the sign of its argument, hence the correction below: -23.9 gives -11.9, then
    // 12.1, and returns 0.1.
    h = std::fmod(h + 12.0, 24.0);
    if (h < 0)
        h += 24.0;
    return h - 12.0;
}

// Time only moves forward from start, so the result is at or after it. The returned ra and dec
// belong to the returned instant.
TransitResult findTransit(SeriesBody body, double start, double lng) {
    SunMoonSeries series(body);
    TransitResult r;
    double t = start;
    double lst = ComputeLocalSiderealTime(t, lng);
    series.position(t, r.ra, r.dec);
    // Sidereal hours until the meridian reaches the body (0 when it is there now).
    double ahead = r.ra - lst;
    // A body at 1 h with sidereal time 23 h gives -22, which becomes 2 hours ahead.
    if (ahead < 0)
        ahead += 24.0;
    t += ahead / 24.0;
    lst = ComputeLocalSiderealTime(t, lng);
    series.position(t, r.ra, r.dec);
    // The body moves east meanwhile: step on while it is still east of the meridian. Comparing
    // the wrapped difference keeps a right ascension just below 24 h apart from a sidereal
    // time just past 0 h.
    for (int i = 0; i < kTransitStepLimit; ++i) {
        const double diff = wrapHours(r.ra - lst);
        if (diff <= 0.0)
            break;
        // Each step covers only the gap the body opened during the previous one, so the steps
        // shrink quickly.
        t += diff / 24.0;
        lst = ComputeLocalSiderealTime(t, lng);
        series.position(t, r.ra, r.dec);
    }
    r.transit = t;
    return r;
}

struct HorizonPoint {
    double alt = 0.0;
    double az = 0.0;
};

// Leaves the body's ra and dec with the caller; the converter takes them by mutable reference, so
// it is given copies.
HorizonPoint horizonAt(SunMoonSeries& series, double t, double lat, double lng, double& ra, double& dec) {
    const double lmst = ComputeLocalSiderealTime(t, lng);
    series.position(t, ra, dec);
    HorizonPoint p;
    double raCopy = ra;
    double decCopy = dec;
    ConvertHorizonEquatorial(lat, lng, lmst, raCopy, decCopy, p.alt, p.az, Direction::EquatorialToHorizon);
    return p;
}

// The altitude of the Sun or the Moon changes by at most 15.1 degrees an hour (0.252 a minute):
// minutes that cannot reach the horizon are skipped, which finds the same minute as stepping
// through every one.
constexpr double kMaxAltitudeChangePerMinute = 0.3;

// Which event is sought first depends on the altitude at 0h UT. When the first one is missing the
// second is not searched for, and its fields stay as the caller set them.
void findRiseSet(SeriesBody body, double date, double lat, double lng, RiseSetResult& result) {
    SunMoonSeries series(body);
    double ra = 0.0;
    double dec = 0.0;
    const double start = std::floor(date);
    const double end = start + 1.0;
    int minute = 0;
    // Each time is derived from start rather than from the previous time, so rounding does not
    // build up.
    auto at = [&](int k) { return start + k * kMinuteDays; };
    HorizonPoint p = horizonAt(series, at(0), lat, lng, ra, dec);
    auto step = [&] {
        // At altitude 45 this skips 150 minutes, in which the body moves at most 37.8 degrees.
        // Close to the horizon the skip is 0, so at least one minute is forced to keep the loops
        // moving.
        const int skip = static_cast<int>(std::fabs(p.alt) / kMaxAltitudeChangePerMinute);
        minute = std::min(minute + std::max(1, skip), 1440);
        p = horizonAt(series, at(minute), lat, lng, ra, dec);
    };
    // The search covers the minutes of the day (minute 1440 is the next midnight); an event
    // not reached by then does not occur that day.
    if (p.alt < 0) {
        while (p.alt < 0 && at(minute) < end)
            step();
        if (at(minute) > end || p.alt < 0) {
            result.rise = -1.0;
            return;
        }
        // This is the first whole minute not below the horizon, so the crossing itself lies up to
        // a minute earlier.
        result.rise = at(minute);
        result.riseAz = p.az;
        while (p.alt > 0 && at(minute) < end)
            step();
        if (at(minute) > end || p.alt > 0) {
            result.set = -1.0;
            return;
        }
        result.set = at(minute);
        result.setAz = p.az;
    } else {
        // The body starts above the horizon, so the set found here comes before the rise.
        while (p.alt > 0 && at(minute) < end)
            step();
        if (at(minute) > end || p.alt > 0) {
            result.set = -1.0;
            return;
        }
        result.set = at(minute);
        result.setAz = p.az;
        while (p.alt < 0 && at(minute) < end)
            step();
        if (at(minute) > end || p.alt < 0) {
            result.rise = -1.0;
            result.riseAz = -1.0;
            return;
        }
        result.rise = at(minute);
        result.riseAz = p.az;
    }
}

}  // namespace

double ComputeLocalSiderealTime(double date, double lng) {
    const CivilDateTime c = civilFromDateValue(date);
    const double secs = 3600.0 * c.hour + 60.0 * c.minute + c.second;
    // A time that rounds up to the next midnight belongs to the next day.
    const double day =
        std::floor(date) +
        ((c.hour == 0 && c.minute == 0 && c.second == 0 && date - std::floor(date) > 0.5) ? 1.0 : 0.0);
    // 2415018.5 is the Julian date of date value 0; t counts Julian centuries from J2000.
    const double jd0 = day + 2415018.5;
    const double t = (jd0 - 2451545.0) / 36525.0;
    // Greenwich mean sidereal time at 0h UT in seconds, by the IAU 1982 polynomial. Its constant
    // term is added after the wrap, which only negative sums need: -100000 gains two days and
    // becomes 72800.
    double theta = 8640184.812866 * t + 0.093104 * t * t - 6.2e-6 * t * t * t;
    if (theta < 0)
        theta += 86400.0 * std::ceil(-theta / 86400.0);
    theta += 24110.54841;
    // Sidereal time gains on UT, so the seconds since midnight are stretched before being added.
    double g = (theta + 1.002737908 * secs) / 3600.0;
    g = std::fmod(g, 24.0);
    if (g < 0)
        g += 24.0;
    // Longitude is west positive, hence the subtraction: 3 h at Greenwich is -2 h at 75 west,
    // wrapped to 22 h.
    double lmst = g - lng / 15.0;
    if (lmst < 0)
        lmst += 24.0 * std::ceil(-lmst / 24.0);
    return lmst;
}

// The time of day in `day` is ignored. With 20 h at midnight and lst 2 h, 6 sidereal hours remain,
// about 0.2493 of a day.
double SiderealToDate(double lst, double day, double lng) {
    const double d0 = std::floor(day);
    const double l0 = ComputeLocalSiderealTime(d0, lng);
    if (lst == l0)
        return d0;
    if (lst > l0)
        return d0 + (lst - l0) * 0.997269567 / 24.0;
    return d0 + (lst + 24.0 - l0) * 0.997269567 / 24.0;
}

// Both directions solve the same spherical triangle, so azimuth and altitude, or hour angle and
// declination, are loaded into x and y and share one set of formulas.
void ConvertHorizonEquatorial(double lat, double /*lng*/, double lmst, double& ra, double& dec, double& alt,
                              double& az, Direction direction) {
    const double phi = lat * kDegToRad;
    const double sinPhi = std::sin(phi);
    const double cosPhi = std::cos(phi);
    double x = 0.0;
    double y = 0.0;
    if (direction == Direction::HorizonToEquatorial) {
        x = az * kDegToRad;
        y = alt * kDegToRad;
    } else {
        double h = lmst - ra;
        if (h < 0)
            h += 24.0 * std::ceil(-h / 24.0);
        x = h * 15.0 * kDegToRad;
        y = dec * kDegToRad;
    }
    const double s = std::sin(y) * sinPhi + std::cos(y) * cosPhi * std::cos(x);
    const double b = s == 1.0 ? 1.570796327 : ArcSin(s);
    double d = std::cos(b) * cosPhi;
    // Overhead or at a pole of the Earth this divisor approaches 0, and rounding can make it
    // negative; the floor keeps the division below finite.
    if (d < 1e-20)
        d = 1e-20;
    // An arc cosine covers only half the circle. The sign of sin(x) picks the other half: a body
    // west of the meridian gets an azimuth above 180.
    double a = ArcCos((std::sin(y) - s * sinPhi) / d);
    if (std::sin(x) > 0)
        a = 6.283185308 - a;
    if (direction == Direction::HorizonToEquatorial) {
        const double hourAngle = a * kRadToDeg / 15.0;
        dec = b * kRadToDeg;
        double r = lmst - hourAngle;
        if (r < 0)
            r += 24.0 * std::ceil(-r / 24.0);
        if (r > 24)
            r -= 24.0 * std::ceil((r - 24.0) / 24.0);
        ra = r;
    } else {
        double azimuth = a * kRadToDeg;
        // The rounded value of two pi above is slightly too large, so a direction near north can
        // come out just over 360.
        if (azimuth > 360)
            azimuth -= 360.0 * std::ceil((azimuth - 360.0) / 360.0);
        az = azimuth;
        alt = b * kRadToDeg;
    }
}

// Treats ra as fixed, unlike the Sun and Moon searches. For lst 23 and ra 1 the difference is
// negative, so one sidereal day is added, giving about 0.0831 days.
double TimeToTransit(double lst, double ra, bool north) {
    double r = ra;
    if (north) {
        r = ra + 12.0;
        if (r > 24.0)
            r -= 24.0;
    }
    double d = (r - lst) * 0.9972695677 / 24.0;
    if (d < 0)
        d += 0.9972695677;
    return d;
}

TransitResult FindSunTransit(double start, double lng) {
    return findTransit(SeriesBody::Sun, start, lng);
}

TransitResult FindMoonTransit(double start, double lng) {
    return findTransit(SeriesBody::Moon, start, lng);
}

// Measured up from the south point, so a body crossing north of the zenith exceeds 90: declination
// 60 at latitude 40 gives 110.
double TransitElevation(double dec, double lat) {
    return dec + 90.0 - lat;
}

// Arguments at or beyond 1 in size are clamped to a quarter turn, which absorbs rounding and
// avoids a zero divisor or a negative root.
double ArcSin(double x) {
    if (std::fabs(x) >= 1.0)
        return (x > 0 ? 1.0 : -1.0) * 1.570796326794895;
    return std::atan(x / std::sqrt(1.0 - x * x));
}

double ArcCos(double x) {
    return 1.570796327 - ArcSin(x);
}

double SafeArcSin(double x) {
    const double radicand = 1.0 - x * x;
    // Written as a negated test so that NaN raises as well. The tiny term below keeps x = 1 from
    // dividing by zero.
    if (!(radicand >= 0.0))
        raise(ErrorNumber::InvalidProcedureCall);
    return std::atan(x / (std::sqrt(radicand) + 1e-20));
}

void FindSunRiseSet(double date, double lat, double lng, RiseSetResult& result) {
    findRiseSet(SeriesBody::Sun, date, lat, lng, result);
}

void FindMoonRiseSet(double date, double lat, double lng, RiseSetResult& result) {
    findRiseSet(SeriesBody::Moon, date, lat, lng, result);
}

}  // namespace vostra
