#include "dorvane/engine/ephemeris.h"

#include "common/date_value.h"
#include "dorvane/engine/sun_of_date.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace dorvane::engine {

namespace {

// Below this size every whole number is a multiple of the value's last place, so taking a
// whole-number step off is exact and k steps at once give the same bits as k single steps.
template <typename T>
constexpr T kExactStepRange = sizeof(T) == sizeof(float) ? T(16777216.0) : T(9007199254740992.0);

// "While x > limit, subtract step" (step a whole number) without an unbounded loop for far-off
// values. Nearer values skip all but the last step or two at once: every value passed on the
// way lies between limit and x, so each single step was exact and the jump gives the same bits.
template <typename T>
T reduceDownWhileAbove(T x, T limit, T step) {
    if (x > limit + step * T(4096)) {
        x -= step * std::floor((x - limit) / step);
    } else if (x > limit + step && x < kExactStepRange<T> && limit >= T(0)) {
        // One short of the quotient, so the loop below still takes the final step.
        const T k = std::floor((x - limit) / step) - T(1);
        if (k > T(0))
            x -= step * k;
    }
    while (x > limit)
        x -= step;
    return x;
}

template <typename T>
T raiseWhileBelow(T x, T limit, T step) {
    if (x < limit - step * T(4096)) {
        x += step * std::floor((limit - x) / step);
    } else if (x < limit - step && -x < kExactStepRange<T> && limit <= T(0)) {
        const T k = std::floor((limit - x) / step) - T(1);
        if (k > T(0))
            x += step * k;
    }
    while (x < limit)
        x += step;
    return x;
}

double fraction(double x) {
    return x - std::floor(x);
}

double reduce360(double x) {
    return (x / 360.0 - std::floor(x / 360.0)) * 360.0;
}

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

// Heliocentric longitude (radians) and distance (AU) in the orbit's plane.
struct OrbitPoint {
    double lambda, r;
};

OrbitPoint orbitPoint(double d, const OrbitalElements& el) {
    const double meanLongitude = ((d + el.epochOffset) / el.period) * kTwoPi;
    const double q = (1.0 + el.eccentricity) / (1.0 - el.eccentricity);
    const double meanAnomaly = meanLongitude - el.perihelion;
    double nu = 2.0 * std::atan(std::tan(meanAnomaly / 2.0) * q);
    if (nu < 0.0)
        nu += kTwoPi;
    const double r =
        el.semiMajorAxis * (1.0 - el.eccentricity * el.eccentricity) / (1.0 + el.eccentricity * std::cos(nu));
    return {nu + el.perihelion, r};
}

Rectangular heliocentric(double d, const OrbitalElements& el) {
    const OrbitPoint p = orbitPoint(d, el);
    const double beta = el.inclination * std::sin(p.lambda - el.node);
    return {p.r * std::cos(p.lambda) * std::cos(beta), p.r * std::sin(p.lambda) * std::cos(beta),
            p.r * std::sin(beta)};
}

// x and y of an orbit without inclination: the latitude is zero, its cosine exactly 1.
Rectangular heliocentricInEcliptic(double d, const OrbitalElements& el) {
    const OrbitPoint p = orbitPoint(d, el);
    return {p.r * std::cos(p.lambda), p.r * std::sin(p.lambda), 0.0};
}

// The ecliptic-to-equator step once the rotated angle's sine and cosine are known.
EquatorialPosition rotatedToEquatorial(double x, double rho, double sinTheta, double cosTheta) {
    const double z = rho * sinTheta;
    const double y = rho * cosTheta;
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

EquatorialPosition toEquatorial(double x, double y, double z) {
    const double rho = std::sqrt(y * y + z * z);
    if (z == 0.0)
        z = 1e-30;
    double theta = std::atan(z / y);
    if (theta < 0.0)
        theta += kPi;
    if (z < 0.0)
        theta += kPi;
    theta += 0.40928;
    return rotatedToEquatorial(x, rho, std::sin(theta), std::cos(theta));
}

// Hours, minutes and seconds as fractions of a day, divided once ahead of time (the same
// correctly rounded quotients as dividing at run time).
template <int Count>
struct DayParts {
    double value[Count];
};
template <int Count>
constexpr DayParts<Count> dayParts(double perDay) {
    DayParts<Count> parts{};
    for (int i = 0; i < Count; ++i)
        parts.value[i] = i / perDay;
    return parts;
}
constexpr DayParts<24> kHourDays = dayParts<24>(24.0);
constexpr DayParts<60> kMinuteDays = dayParts<60>(1440.0);
constexpr DayParts<60> kSecondDays = dayParts<60>(86400.0);

template <int Count>
double partOfDay(int value, const DayParts<Count>& parts, double perDay) {
    return value >= 0 && value < Count ? parts.value[value] : value / perDay;
}

// The whole-day terms of the calendar-to-day-number sum, without the day itself. Every term
// is a whole number, so for ordinary years and months integer division gives the same value
// as the floors of quotients.
double calendarDayTerms(int yearField, int monthField) {
    if (yearField >= 1 && yearField <= 1000000 && monthField >= 1 && monthField <= 12) {
        const std::int64_t year = yearField, month = monthField;
        const std::int64_t g = year < 1582 ? 0 : 1;
        std::int64_t j = -(7 * ((month + 9) / 12 + year) / 4);
        std::int64_t j1 = 0;
        if (g != 0) {
            const std::int64_t s = month > 9 ? 1 : (month < 9 ? -1 : 0);
            j1 = year + s * ((month > 9 ? month - 9 : 9 - month) / 7);
            j1 = -((j1 / 100 + 1) * 3 / 4);
        }
        j += 275 * month / 9 + g * j1 + 1721027 + 2 * g + 367 * year;
        return static_cast<double>(j);
    }
    const double year = yearField;
    const double month = monthField;
    const double g = yearField < 1582 ? 0.0 : 1.0;
    double j = -std::floor(7.0 * (std::floor((month + 9.0) / 12.0) + year) / 4.0);
    double j1 = 0.0;
    if (g != 0.0) {
        const double s = (month > 9.0) ? 1.0 : (month < 9.0 ? -1.0 : 0.0);
        const double a = std::fabs(month - 9.0);
        j1 = std::floor(year + s * std::floor(a / 7.0));
        j1 = -std::floor(std::floor(j1 / 100.0 + 1.0) * 3.0 / 4.0);
    }
    j = j + std::floor(275.0 * month / 9.0) + g * j1;
    return j + 1721027.0 + 2.0 * g + 367.0 * year;
}

}  // namespace

MomentFields splitDateValue(double dateValue) {
    MomentFields f;
    if (!common::isValidDateValue(dateValue))
        return f;
    const common::DateFields c = common::fieldsFromDate(dateValue, common::TimeRounding::Second);
    f.year = c.year;
    f.month = c.month;
    f.day = c.day;
    f.hour = c.hour;
    f.minute = c.minute;
    f.second = c.second;
    f.secondOfDay = c.hour * 3600 + c.minute * 60 + c.second;
    // The day the rounded moment falls in: the date part, one more when the time of day rounded
    // up to midnight.
    const bool roundedToNextDay = f.secondOfDay == 0 && common::timeOfDay(dateValue) > 0.5;
    f.dayValue = common::datePart(dateValue) + (roundedToNextDay ? 1.0 : 0.0);
    return f;
}

double dateValueFrom(int year, int month, int day, int hour, int minute, int second) {
    return common::combineDayAndTime(common::dateSerial(year, month, day),
                                     common::timeSerial(hour, minute, second));
}

JulianDays julianDaysFor(double programTime) {
    return {std::floor(programTime) + 2415018.5, programTime - 2.5};
}

SiderealTime siderealTimeFor(double programTime, float observerLongWest) {
    return siderealTimeFor(splitDateValue(programTime), observerLongWest);
}

namespace {

// The terms of the sidereal time that depend on the date and longitude only.
struct SiderealDayTerms {
    double g = 0.0;
    float lst0 = 0.0f;
};

SiderealDayTerms siderealDayTerms(double dayValue, float observerLongWest) {
    const double julianDay0 = dayValue + 2415018.5;
    const double t = (julianDay0 - 2451545.0) / 36525.0;
    double x = 8640184.812866 * t + 0.093104 * t * t - 6.2e-06 * t * t * t;
    x = raiseWhileBelow(x, 0.0, 86400.0);
    SiderealDayTerms terms;
    terms.g = 24110.54841 + x;
    float lst0 = static_cast<float>(terms.g / 3600.0);
    lst0 = reduceDownWhileAbove(lst0, 24.0f, 24.0f);
    lst0 = lst0 - observerLongWest / 15.0f;
    lst0 = raiseWhileBelow(lst0, 0.0f, 24.0f);
    terms.lst0 = lst0;
    return terms;
}

// The last date and longitude of this thread, for minute-by-minute runs through a day.
struct SiderealDayCache {
    std::uint64_t dayBits = 0;
    std::uint32_t longitudeBits = 0;
    bool valid = false;
    SiderealDayTerms terms;
};
thread_local SiderealDayCache tlsSiderealDay;

const SiderealDayTerms& cachedSiderealDayTerms(double dayValue, float observerLongWest) {
    SiderealDayCache& cache = tlsSiderealDay;
    const auto dayBits = std::bit_cast<std::uint64_t>(dayValue);
    const auto longitudeBits = std::bit_cast<std::uint32_t>(observerLongWest);
    if (!cache.valid || cache.dayBits != dayBits || cache.longitudeBits != longitudeBits) {
        cache.terms = siderealDayTerms(dayValue, observerLongWest);
        cache.dayBits = dayBits;
        cache.longitudeBits = longitudeBits;
        cache.valid = true;
    }
    return cache.terms;
}

}  // namespace

SiderealTime siderealTimeFor(const MomentFields& f, float observerLongWest) {
    // Date and seconds come from the same rounded moment, so the value cannot jump a day
    // in the last half second before midnight.
    const double seconds = f.secondOfDay;
    const SiderealDayTerms& day = cachedSiderealDayTerms(f.dayValue, observerLongWest);
    const double g = day.g;

    SiderealTime st;
    st.lst0 = day.lst0;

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
    static_assert(kEarth.inclination == 0.0);
    const Rectangular earth = heliocentricInEcliptic(days1900, kEarth);
    const Rectangular jupiter = heliocentric(days1900, kJupiter);
    SunJupiter out;
    const SunOfDate sun = apparentSunOfDate(days1900);
    out.sun = {sun.raHours, sun.decDegrees, sun.distanceAu};
    out.jupiter = toEquatorial(jupiter.x - earth.x, jupiter.y - earth.y, jupiter.z);
    return out;
}

CmlDetail cmlSystemIIIDetail(double moment) {
    return cmlSystemIIIDetail(splitDateValue(moment));
}

CmlDetail cmlSystemIIIDetail(const MomentFields& f) {
    // Calendar to days from 2000 January 1, 12h.
    const double dd = f.day + partOfDay(f.hour, kHourDays, 24.0) + partOfDay(f.minute, kMinuteDays, 1440.0) +
                      partOfDay(f.second, kSecondDays, 86400.0);
    const double d0 = std::floor(dd);
    double frac = (dd - d0) - 0.5;
    double j = calendarDayTerms(f.year, f.month) + d0;
    if (frac < 0.0) {
        frac += 1.0;
        j -= 1.0;
    }
    const double d = (j - 2451545.0) + frac;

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
    if (c < 0.0)
        alpha += kPi;
    const double k = std::sin(beta) * cosEps + std::cos(beta) * sinEps * sinLambda;
    const double dec = std::atan(k / std::sqrt(1.0 - k * k));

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
    const double w = 284.894 + 870.536 * (d - 0.0057755 * delta) + 1.291 * t;
    double cml = reduce360(w - xi);
    cml = std::floor(100.0 * cml + 0.5) / 100.0;

    CmlDetail out;
    out.alpha = alpha;
    out.delta = dec;
    out.distanceAu = delta;
    out.cml = static_cast<float>(cml);
    return out;
}

float ioPhaseFor(double days1900) {
    const double d = 1.0 + days1900;
    const double v = normalizeRadians(1.94756e-05 * d + 2.34974);
    const double sinV = std::sin(v);
    const double m = normalizeRadians(0.01720197 * d + 6.256586);
    const double nj = normalizeRadians(0.0014501127 * d + 3.93272126 + 0.00576 * sinV);
    const double j = normalizeRadians(0.015751909 * d + 3.8684699 - 0.00576 * sinV);
    const double a = normalizeRadians(0.0334405 * std::sin(m) + 0.000349 * std::sin(2.0 * m));
    const double b = normalizeRadians(0.0969007 * std::sin(nj) + 0.0029147 * std::sin(2.0 * nj));
    const double k = normalizeRadians((j + a) - b);
    const double r = 1.00014 - 0.01672 * std::cos(m) - 0.00014 * std::cos(2.0 * m);
    const double rj = 5.20867 - 0.25192 * std::cos(nj) - 0.0061 * std::cos(2.0 * nj);
    const double delta = std::sqrt(r * r + rj * rj - 2.0 * r * rj * std::cos(k));
    const double psi = arcSin(r * std::sin(k) / delta);
    const double t = d - delta / 173.1446;
    double u1 = normalizeRadians(1.475686 + 3.550102027 * t + psi - b);
    const double u2 = normalizeRadians(0.724338 + 1.767872488 * t + psi - b);
    u1 = normalizeRadians(u1 + 0.0082296 * std::sin(2.0 * (u1 - u2)));
    float phase = static_cast<float>(u1 * kRadToDeg + 180.0);
    if (phase > 360.0f)
        phase = phase - 360.0f;
    return phase;
}

SiteLatitude::SiteLatitude(double latitudeDeg) {
    const double phi = latitudeDeg * kDegToRad;
    sinPhi = std::sin(phi);
    cosPhi = std::cos(phi);
}

Horizontal equatorialToHorizontal(double latitudeDeg, double lstHours, double raHours, double decDeg) {
    return equatorialToHorizontal(SiteLatitude(latitudeDeg), lstHours, raHours, decDeg);
}

Horizontal equatorialToHorizontal(const SiteLatitude& site, double lstHours, double raHours, double decDeg) {
    return equatorialToHorizontal(SiteDeclination(site, decDeg), lstHours, raHours);
}

SiteDeclination::SiteDeclination(const SiteLatitude& site, double decDeg)
    : sinPhi(site.sinPhi), cosPhi(site.cosPhi) {
    const double y = decDeg * kDegToRad;
    sinDec = std::sin(y);
    sinDecSinPhi = sinDec * sinPhi;
    cosDecCosPhi = std::cos(y) * cosPhi;
}

namespace {

// Kept out of line: inlined, the compiler would pair it with the caller's cosine of the same
// angle and take both every time.
[[gnu::noinline]] bool sineTakenIsPositive(double x) {
    return std::sin(x) > 0.0;
}

// Whether sin(x) > 0. The double nearest pi lies below pi and twice it below two pi, so on
// (0, pi_d] the sine is positive and on (pi_d, 2 pi_d] negative, far from zero in the last
// place; elsewhere the sine is taken.
bool sineIsPositive(double x) {
    constexpr double kPiDouble = 3.141592653589793;
    if (x > 0.0 && x <= kPiDouble)
        return true;
    if (x > kPiDouble && x <= 2.0 * kPiDouble)
        return false;
    return sineTakenIsPositive(x);
}

// The hour angle in radians, sin(altitude) and the altitude in radians.
struct AltitudeTerms {
    double x, s, h;
};

AltitudeTerms altitudeTerms(const SiteDeclination& body, double lstHours, double raHours) {
    const double hourAngle = raiseWhileBelow(lstHours - raHours, 0.0, 24.0);
    const double x = hourAngle * kDegToRad * 15.0;
    const double s = body.sinDecSinPhi + body.cosDecCosPhi * std::cos(x);
    const double h = (s == 1.0) ? 1.570796327 : arcSin(s);
    return {x, s, h};
}

}  // namespace

Horizontal equatorialToHorizontal(const SiteDeclination& body, double lstHours, double raHours) {
    const auto [x, s, h] = altitudeTerms(body, lstHours, raHours);
    double dd = std::cos(h) * body.cosPhi;
    if (dd < 1e-20)
        dd = 1e-20;
    double a = arcCos((body.sinDec - s * body.sinPhi) / dd);
    if (sineIsPositive(x))
        a = 6.283185308 - a;
    Horizontal out;
    out.azimuthDeg = reduceDownWhileAbove(a * kRadToDeg, 360.0, 360.0);
    out.altitudeDeg = h * kRadToDeg;
    return out;
}

double altitudeFor(const SiteDeclination& body, double lstHours, double raHours) {
    return altitudeTerms(body, lstHours, raHours).h * kRadToDeg;
}

double arcSin(double x) {
    if (std::fabs(x) >= 1.0)
        return (x > 0.0 ? 1.0 : -1.0) * kRightAngle;
    return std::atan(x / std::sqrt(1.0 - x * x));
}

double arcCos(double x) {
    return 1.570796327 - arcSin(x);
}

double normalizeRadians(double x) {
    // On (0, 2 pi) the rounded quotient stays below 1, on [-2 pi, -1e-300) within [-1, 0): the
    // floor is 0 or -1 and the division can be skipped. (Nearer zero a negative quotient can
    // round to -0, whose floor is not -1.)
    if (x > 0.0 && x < kTwoPi)
        return x;
    if (x < -1e-300 && x >= -kTwoPi)
        return x + kTwoPi;
    return x - std::floor(x / kTwoPi) * kTwoPi;
}

float earthDeclination(double jupRaHours, double jupDecDeg) {
    const double alphaPole = 268.04 * kDegToRad;
    const double deltaPole = 64.49 * kDegToRad;
    const double alpha = jupRaHours * 15.0 * kDegToRad;
    const double delta = jupDecDeg * kDegToRad;
    const double k = -std::sin(deltaPole) * std::sin(delta) -
                     std::cos(delta) * std::cos(deltaPole) * std::cos(alphaPole - alpha);
    return static_cast<float>(std::asin(std::clamp(k, -1.0, 1.0)) * kRadToDeg);
}

double angularSeparation(double ra1Hours, double dec1Deg, double ra2Hours, double dec2Deg) {
    const double a1 = ra1Hours * 15.0 * kDegToRad;
    const double d1 = dec1Deg * kDegToRad;
    const double a2 = ra2Hours * 15.0 * kDegToRad;
    const double d2 = dec2Deg * kDegToRad;
    const double sd = std::sin((d1 - d2) / 2.0);
    const double sa = std::sin((a1 - a2) / 2.0);
    const double a = sd * sd + std::cos(d2) * std::cos(d1) * sa * sa;
    const double r = std::sqrt(a);
    const double q = std::sqrt(std::max(0.0, 1.0 - r * r));
    // Opposite points (q = 0) give 180 degrees through atan(+inf).
    return 2.0 * std::atan(r / q) / kDegToRad;
}

float magneticLatitudeTerm(float cmlIII) {
    return static_cast<float>(std::cos((cmlIII - 200.0) * kDegToRad) * 0.17453292519943278 * kRadToDeg);
}

}  // namespace dorvane::engine
