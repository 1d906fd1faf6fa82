/*
 * Computes where the Sun and Jupiter stand, which meridian of Jupiter faces the Earth, the phase
 * of Io, sidereal time, and altitude with azimuth. splitDateValue turns a date value into calendar
 * fields, which feed siderealTimeFor and cmlSystemIIIDetail; sunJupiterPositions and ioPhaseFor
 * take a plain day count instead. A right ascension and declination, joined with the lst of
 * siderealTimeFor, go on to equatorialToHorizontal. Jupiter is modelled twice, by a fixed ellipse
 * in sunJupiterPositions and by a periodic series in cmlSystemIIIDetail, so the two places differ
 * slightly. The functions work from their arguments and constants alone and keep no state between
 * calls.
 */
#include "dorvane/engine/tests/ephemeris_before_speedup.h"

#include "common/date_value.h"

#include <algorithm>
#include <cmath>

namespace dorvane::engine::before_speedup {

namespace {

// Days since 1899-12-30 (not negative) to a Gregorian date.
void civilFromDays(std::int64_t dayValue, int& year, int& month, int& day) {
    // Shifts the count to start at 0000-03-01, so that a leap day falls at the end of its year.
    // Day 25569 gives z 719468, era 4, yoe 369, doy 306 and mp 10, which is 1970-01-01.
    const std::int64_t z = dayValue - 25569 + 719468;
    const std::int64_t era = z / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the March-based year before, hence the extra 1.
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

// "While x > limit, subtract step" without an unbounded loop for far-off values.
template <typename T>
T reduceDownWhileAbove(T x, T limit, T step) {
    // Far-off values drop by whole steps in one go. The floor keeps x at or above the limit, so
    // the loop below still decides the last step. A value equal to the limit stays: 24 h is not
    // turned into 0.
    if (x > limit + step * T(4096))
        x -= step * std::floor((x - limit) / step);
    while (x > limit)
        x -= step;
    return x;
}

// Mirror of reduceDownWhileAbove: a value below the limit ends in limit to limit + step, and one
// already at or above it comes back unchanged, however large.
template <typename T>
T raiseWhileBelow(T x, T limit, T step) {
    if (x < limit - step * T(4096))
        x += step * std::floor((limit - x) / step);
    while (x < limit)
        x += step;
    return x;
}

// Lies in 0 to 1 for negative input too: -0.25 gives 0.75.
double fraction(double x) {
    return x - std::floor(x);
}

double arcSin(double x) {
    // At 1 and beyond, the root below would be zero or undefined; rounding can push a sine
    // slightly past 1, so it is clamped to a right angle.
    if (std::fabs(x) >= 1.0)
        return (x > 0.0 ? 1.0 : -1.0) * kRightAngle;
    return std::atan(x / std::sqrt(1.0 - x * x));
}

double arcCos(double x) {
    return 1.570796327 - arcSin(x);
}

double reduce360(double x) {
    return (x / 360.0 - std::floor(x / 360.0)) * 360.0;
}

// Period and epochOffset are in days, semiMajorAxis in astronomical units, the three angles in
// radians.
struct OrbitalElements {
    double period;
    double eccentricity;
    double semiMajorAxis;
    double perihelion;
    double node;
    double inclination;
    double epochOffset;
};

constexpr OrbitalElements kEarth{365.2564, 0.016719, 1.0, 1.789792, 0.0, 0.0, 101.9};
constexpr OrbitalElements kJupiter{4332.0446, 0.0479528, 5.202168, 0.244685, 1.748931, 0.022786, 2875.5};

struct Rectangular {
    double x, y, z;
};

// Position relative to the Sun in ecliptic axes, from a fixed ellipse.
Rectangular heliocentric(double d, const OrbitalElements& el) {
    const double meanLongitude = ((d + el.epochOffset) / el.period) * kTwoPi;
    const double q = (1.0 + el.eccentricity) / (1.0 - el.eccentricity);
    const double meanAnomaly = meanLongitude - el.perihelion;
    // Goes straight from mean to true anomaly without solving Kepler's equation, which is good to
    // first order in the eccentricity. The mean anomaly needs no reducing, because the tangent of
    // its half repeats every full turn.
    double nu = 2.0 * std::atan(std::tan(meanAnomaly / 2.0) * q);
    if (nu < 0.0)
        nu += kTwoPi;
    const double r =
        el.semiMajorAxis * (1.0 - el.eccentricity * el.eccentricity) / (1.0 + el.eccentricity * std::cos(nu));
    const double lambda = nu + el.perihelion;
    const double beta = el.inclination * std::sin(lambda - el.node);
    return {r * std::cos(lambda) * std::cos(beta), r * std::sin(lambda) * std::cos(beta), r * std::sin(beta)};
}

// Turns ecliptic axes into equatorial ones by rotating about x through the obliquity, 0.40928 rad.
// Returns right ascension in hours, declination in degrees and the distance in the input's unit.
EquatorialPosition toEquatorial(double x, double y, double z) {
    const double rho = std::sqrt(y * y + z * z);
    // The Sun comes in with z 0. With y negative, z / y would then be -0.0, which fails the test
    // below and leaves theta at 0 instead of pi; the tiny positive z makes the quotient truly
    // negative.
    if (z == 0.0)
        z = 1e-30;
    double theta = std::atan(z / y);
    // Two separate half turns rebuild the quadrant that atan loses. For y > 0 and z < 0 both
    // apply, giving an angle between 1.5 pi and 2 pi. Alpha is handled the same way below.
    if (theta < 0.0)
        theta += kPi;
    if (z < 0.0)
        theta += kPi;
    theta += 0.40928;
    z = rho * std::sin(theta);
    y = rho * std::cos(theta);
    const double distance = std::sqrt(x * x + y * y + z * z);
    double alpha = std::atan(y / x);
    if (alpha < 0.0)
        alpha += kPi;
    if (y < 0.0)
        alpha += kPi;
    const double s = z / distance;
    const double delta = std::atan(s / std::sqrt(1.0 - s * s));
    return {(alpha / 15.0) * kRadToDeg, delta * kRadToDeg, distance};
}

}  // namespace

MomentFields splitDateValue(double dateValue) {
    MomentFields f;
    if (!common::isValidDateValue(dateValue))
        return f;
    if (dateValue >= 0.0) {
        // Fast path for the planner's usual dates (the per-minute tables split a moment per
        // row); common::fieldsFromDate gives the same fields, more slowly.
        const double whole = std::trunc(dateValue);
        std::int64_t dayValue = static_cast<std::int64_t>(whole);
        std::int64_t seconds = std::llround((dateValue - whole) * 86400.0);
        // Rounding can reach a full day: a fraction of 0.999999 is 86399.91 s, which becomes
        // 86400. The carry must come before civilFromDays so that date and time agree.
        if (seconds >= 86400) {
            seconds -= 86400;
            ++dayValue;
        }
        f.secondOfDay = static_cast<int>(seconds);
        f.dayValue = static_cast<double>(dayValue);
        civilFromDays(dayValue, f.year, f.month, f.day);
    } else {
        // Below zero the fraction taken above would be negative, so the shared conversion splits
        // the value, and dayValue is rebuilt from the rounded date.
        const common::DateFields c = common::fieldsFromDate(dateValue, common::TimeRounding::Second);
        f.year = c.year;
        f.month = c.month;
        f.day = c.day;
        f.secondOfDay = c.hour * 3600 + c.minute * 60 + c.second;
        f.dayValue = common::dateSerial(c.year, c.month, c.day);
    }
    f.hour = f.secondOfDay / 3600;
    f.minute = (f.secondOfDay / 60) % 60;
    f.second = f.secondOfDay % 60;
    return f;
}

// Gives local sidereal time in hours, lst0 at midnight of the date and lst at the moment itself.
// Longitude counts positive to the west, 15 degrees to the hour; from 0 upward, both results stay
// within 0 to 24.
SiderealTime siderealTimeFor(const MomentFields& f, float observerLongWest) {
    // Date and seconds come from the same rounded moment, so the value cannot jump a day
    // in the last half second before midnight.
    const double seconds = f.secondOfDay;
    // Day 0 of the date values, at 0h, is Julian date 2415018.5; t is then in centuries from 2000.
    const double julianDay0 = f.dayValue + 2415018.5;
    const double t = (julianDay0 - 2451545.0) / 36525.0;
    double x = 8640184.812866 * t + 0.093104 * t * t - 6.2e-06 * t * t * t;
    x = raiseWhileBelow(x, 0.0, 86400.0);
    const double g = 24110.54841 + x;

    SiderealTime st;
    float lst0 = static_cast<float>(g / 3600.0);
    lst0 = reduceDownWhileAbove(lst0, 24.0f, 24.0f);
    lst0 = lst0 - observerLongWest / 15.0f;
    lst0 = raiseWhileBelow(lst0, 0.0f, 24.0f);
    st.lst0 = lst0;

    // Clock seconds run slower than sidereal ones: 86400 of them make about 86636.6 sidereal
    // seconds.
    double z = (seconds * 1.002737908 + g) / 3600.0;
    z = reduceDownWhileAbove(z, 24.0, 24.0);
    z = raiseWhileBelow(z, 0.0, 24.0);
    const float longHours = observerLongWest / 15.0f;
    float lst = static_cast<float>(z - static_cast<double>(longHours));
    lst = raiseWhileBelow(lst, 0.0f, 24.0f);
    st.lst = lst;
    return st;
}

SunJupiter sunJupiterPositions(double days1900) {
    const Rectangular earth = heliocentric(days1900, kEarth);
    const Rectangular jupiter = heliocentric(days1900, kJupiter);
    SunJupiter out;
    // Seen from the Earth, the Sun lies opposite to the Earth's own vector. Earth's inclination is
    // 0, so its z is 0 and needs no subtracting for Jupiter either.
    out.sun = toEquatorial(-earth.x, -earth.y, 0.0);
    out.jupiter = toEquatorial(jupiter.x - earth.x, jupiter.y - earth.y, jupiter.z);
    return out;
}

CmlDetail cmlSystemIIIDetail(const MomentFields& f) {
    const double year = f.year;
    const double month = f.month;

    // Calendar to days from 2000 January 1, 12h.
    const double dd = f.day + f.hour / 24.0 + f.minute / 1440.0 + f.second / 86400.0;
    // The Gregorian correction applies from the year 1582 as a whole, not from a day within it.
    const double g = f.year < 1582 ? 0.0 : 1.0;
    const double d0 = std::floor(dd);
    double frac = (dd - d0) - 0.5;
    double j = -std::floor(7.0 * (std::floor((month + 9.0) / 12.0) + year) / 4.0);
    double j1 = 0.0;
    if (g != 0.0) {
        const double s = (month > 9.0) ? 1.0 : (month < 9.0 ? -1.0 : 0.0);
        const double a = std::fabs(month - 9.0);
        j1 = std::floor(year + s * std::floor(a / 7.0));
        j1 = -std::floor(std::floor(j1 / 100.0 + 1.0) * 3.0 / 4.0);
    }
    j = j + std::floor(275.0 * month / 9.0) + d0 + g * j1;
    j = j + 1721027.0 + 2.0 * g + 367.0 * year;
    // Julian days begin at noon, so a morning belongs to the day before: 2000-01-01 0h has frac
    // -0.5, which becomes 0.5 with j 2451544, so d is -0.5.
    if (frac < 0.0) {
        frac += 1.0;
        j -= 1.0;
    }
    const double d = (j - 2451545.0) + frac;

    // Here t counts centuries from 1900, as the series and the obliquity need; it is moved to 2000
    // further down for Jupiter's pole.
    double t = d / 36525.0 + 1.0;
    double ls = fraction(0.779072 + 0.00273790931 * d) * kTwoPi;
    const double gs = fraction(0.993126 + 0.0027377785 * d) * kTwoPi;
    double lj = fraction(0.089608 + 0.00023080893 * d) * kTwoPi;
    const double gj = fraction(0.056531 + 0.00023080893 * d) * kTwoPi;
    const double ga = fraction(0.882987 + 9.294371e-05 * d) * kTwoPi;

    // Each sine and cosine is taken once and reused (the same values, in the same order).
    const double sinGs = std::sin(gs), cosGs = std::cos(gs);
    const double sinGj = std::sin(gj), cosGj = std::cos(gj);
    const double cos2Gj = std::cos(2.0 * gj);
    const double sin2Gj2Ga = std::sin(2.0 * gj - 2.0 * ga);

    // The Sun.
    double p = 6910.0 * sinGs;
    p = p + 72.0 * std::sin(2.0 * gs);
    p = p - 17.0 * t * sinGs;
    p = p - 7.0 * std::cos(gs - gj);
    double rs = 1.00014 - 0.01675 * cosGs;
    rs = rs - 0.00014 * std::cos(2.0 * gs);
    // The series sums are in arcseconds; 206265 of them make a radian.
    ls = ls + p / 206265.0;

    // Jupiter.
    p = 19934.0 * sinGj;
    p = p + 5023.0 * t + 2511.0;
    p = p + 1093.0 * std::cos(2.0 * gj - 5.0 * ga);
    p = p + 601.0 * std::sin(2.0 * gj);
    p = p - 479.0 * std::sin(2.0 * gj - 5.0 * ga);
    p = p - 185.0 * sin2Gj2Ga;
    p = p + 137.0 * std::sin(3.0 * gj - 5.0 * ga);
    p = p - 131.0 * std::sin(gj - 2.0 * ga);
    double b = -4692.0 * cosGj;
    b = (b + 227.0) - 227.0 * cos2Gj;
    b = b + 30.0 * t * sinGj;
    double rj = 5.20883 - 0.25122 * cosGj;
    rj = rj - 0.00604 * cos2Gj;
    rj = rj + 0.0026 * std::cos(2.0 * gj - 2.0 * ga);
    rj = rj - 0.0017 * std::cos(3.0 * gj - 5.0 * ga);
    rj = rj - 0.00106 * sin2Gj2Ga;
    rj = rj - 0.00091 * t * sinGj;
    rj = rj - 0.00084 * t * cosGj;
    lj = lj + p / 206265.0;
    const double bj = b / 206265.0;

    // Geocentric ecliptic position.
    const double cosBj = std::cos(bj);
    // Works in axes turned so that x points from the Earth to the Sun. Adding rs along x moves the
    // origin from Sun to Earth, and lambda adds the Sun's longitude back afterwards.
    const double yy = rj * cosBj * std::sin(lj - ls);
    const double xx = rj * cosBj * std::cos(lj - ls) + rs;
    double l = std::atan(yy / xx);
    if (xx < 0.0)
        l += kPi;
    const double lambda = l + ls;
    const double zj = rj * std::sin(bj);
    const double delta = std::sqrt(yy * yy + xx * xx + zj * zj);
    const double q = zj / delta;
    const double beta = std::atan(q / std::sqrt(1.0 - q * q));

    // Equatorial position.
    const double eps = (84428.0 - 47.0 * t) / 206265.0;
    const double sinEps = std::sin(eps), cosEps = std::cos(eps);
    const double sinLambda = std::sin(lambda);
    const double n = sinLambda * cosEps - std::tan(beta) * sinEps;
    const double c = std::cos(lambda);
    double alpha = std::atan(n / c);
    // Alpha ends between -pi/2 and 3 pi/2, so the value handed out can be negative.
    if (c < 0.0)
        alpha += kPi;
    const double k = std::sin(beta) * cosEps + std::cos(beta) * sinEps * sinLambda;
    const double dec = std::atan(k / std::sqrt(1.0 - k * k));

    // Must stay after the obliquity, which uses t from 1900.
    t = t - 1.0;
    const double alphaPole = reduce360(268.05 + 0.107 * t) * kDegToRad;
    const double deltaPole = reduce360(64.49 - 0.015 * t) * kDegToRad;
    const double cosDec = std::cos(dec);
    const double nn =
        std::sin(deltaPole) * cosDec * std::cos(alphaPole - alpha) - std::cos(deltaPole) * std::sin(dec);
    const double ee = cosDec * std::sin(alphaPole - alpha);
    double xi = kRadToDeg * std::atan(nn / ee);
    if (ee < 0.0)
        xi += 180.0;
    // Takes the rotation at the time the light left Jupiter: at 5 AU that is 0.0289 day earlier,
    // or about 25 degrees of turning.
    const double w = 284.894 + 870.536 * (d - 0.0057755 * delta) + 1.291 * t;
    double cml = reduce360(w - xi);
    // Rounds to hundredths after the reduction, so 359.996 comes out as 360 and not 0.
    cml = std::floor(100.0 * cml + 0.5) / 100.0;

    CmlDetail out;
    out.alpha = alpha;
    out.delta = dec;
    out.distanceAu = delta;
    out.cml = static_cast<float>(cml);
    return out;
}

double normalizeRadians(double x) {
    return x - std::floor(x / kTwoPi) * kTwoPi;
}

float ioPhaseFor(double days1900) {
    const double d = 1.0 + days1900;
    const double v = normalizeRadians(1.94756e-05 * d + 2.34974);
    const double sinV = std::sin(v);
    const double m = normalizeRadians(0.01720197 * d + 6.256586);
    const double nj = normalizeRadians(0.0014501127 * d + 3.93272126 + 0.00576 * sinV);
    const double j = normalizeRadians(0.015751909 * d + 3.8684699 - 0.00576 * sinV);
    // A negative correction wraps to just under a full turn, which does no harm: a and b enter
    // only sums that are normalized again.
    const double a = normalizeRadians(0.0334405 * std::sin(m) + 0.000349 * std::sin(2.0 * m));
    const double b = normalizeRadians(0.0969007 * std::sin(nj) + 0.0029147 * std::sin(2.0 * nj));
    const double k = normalizeRadians((j + a) - b);
    const double r = 1.00014 - 0.01672 * std::cos(m) - 0.00014 * std::cos(2.0 * m);
    const double rj = 5.20867 - 0.25192 * std::cos(nj) - 0.0061 * std::cos(2.0 * nj);
    const double delta = std::sqrt(r * r + rj * rj - 2.0 * r * rj * std::cos(k));
    const double psi = arcSin(r * std::sin(k) / delta);
    // Light covers 173.1446 AU a day, so the moon's angles are taken for the moment the light
    // left.
    const double t = d - delta / 173.1446;
    double u1 = normalizeRadians(1.475686 + 3.550102027 * t + psi - b);
    const double u2 = normalizeRadians(0.724338 + 1.767872488 * t + psi - b);
    // Corrects Io's angle by its pull with the second moon, using twice the angle between them.
    u1 = normalizeRadians(u1 + 0.0082296 * std::sin(2.0 * (u1 - u2)));
    // The half turn puts the phase in 180 to 540, so one subtraction is enough: 380 becomes 20.
    // Exactly 360 is kept, and 0 does not occur.
    float phase = static_cast<float>(u1 * kRadToDeg + 180.0);
    if (phase > 360.0f)
        phase = phase - 360.0f;
    return phase;
}

// Azimuth runs from north through east. At latitude 0 and declination 0, three hours past transit,
// the altitude is 45 and the azimuth 270.
Horizontal equatorialToHorizontal(double latitudeDeg, double lstHours, double raHours, double decDeg) {
    const double phi = latitudeDeg * kDegToRad;
    const double hourAngle = raiseWhileBelow(lstHours - raHours, 0.0, 24.0);
    const double x = hourAngle * kDegToRad * 15.0;
    const double y = decDeg * kDegToRad;
    const double sinY = std::sin(y), sinPhi = std::sin(phi), cosPhi = std::cos(phi);
    const double s = sinY * sinPhi + std::cos(y) * cosPhi * std::cos(x);
    const double h = (s == 1.0) ? 1.570796327 : arcSin(s);
    double dd = std::cos(h) * cosPhi;
    // The divisor nears zero at the zenith and at the poles, where azimuth has no meaning; the
    // floor keeps the quotient finite and arcCos clamps it.
    if (dd < 1e-20)
        dd = 1e-20;
    double a = arcCos((sinY - s * sinPhi) / dd);
    // The arc cosine covers only the eastern half; a positive sine of the hour angle means the
    // body is west of the meridian.
    if (std::sin(x) > 0.0)
        a = 6.283185308 - a;
    Horizontal out;
    out.azimuthDeg = reduceDownWhileAbove(a * kRadToDeg, 360.0, 360.0);
    out.altitudeDeg = h * kRadToDeg;
    return out;
}

}  // namespace dorvane::engine::before_speedup
