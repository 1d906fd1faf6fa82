/*
 * Evaluates trigonometric series for the Sun and the Moon and turns the sums into right ascension
 * and declination. A date value is first split into a day count at 0h UT and hours that include
 * delta T; the day count alone gives nutation and obliquity, and both parts give the ecliptic
 * longitude. One conversion to equatorial coordinates then serves both bodies.
 * ComputeSunMoonPosition works everything out afresh, while SunMoonSeries keeps nutation and
 * obliquity until the day count changes. Angles pass between the helpers in degrees, except for
 * the Moon's latitude, which is in radians.
 */
#include "vostra/sun_moon.h"

#include "vostra/astronomy.h"
#include "vostra/conversion.h"
#include "vostra/delta_t.h"

#include <cmath>

namespace vostra {

namespace {

constexpr double kDegToRad = 0.01745329252;
constexpr double kRadToDeg = 57.29577951;
constexpr double kTwoPi = 6.283185308;
constexpr double kPi = 3.14159265358979;
constexpr int kKeplerIterationLimit = 50;

// floor() rounds downwards, so the result is not negative even for dates before 1900: frac(-0.25)
// is 0.75. Dropping whole turns before multiplying by 360 also keeps the angles small and their
// digits intact.
double frac(double x) {
    return x - std::floor(x);
}
double sinDeg(double x) {
    return std::sin(x * kDegToRad);
}
double cosDeg(double x) {
    return std::cos(x * kDegToRad);
}

struct DayCount {
    double days = 0.0;  // from 1900 January 0.5 to 0h UT
    // Includes delta T, so it can pass 24 shortly before midnight while days stays on the same
    // date.
    double hours = 0.0;
};

// False for the days that the calendar reform dropped.
bool dayCount(double date, DayCount& out) {
    const CivilDateTime c = civilFromDateValue(date);
    double b = 0.0;
    // The two tests are not complements: 5 to 14 October 1582 satisfies neither, which is how the
    // dropped days are recognized.
    const bool afterReform =
        c.year > 1582 || (c.year == 1582 && (c.month > 10 || (c.month == 10 && c.day >= 15)));
    const bool beforeReform =
        c.year < 1582 || (c.year == 1582 && (c.month < 10 || (c.month == 10 && c.day <= 4)));
    if (!afterReform && !beforeReform)
        return false;
    double y = c.year;
    double m = c.month;
    // January and February count as months 13 and 14 of the year before, which puts the leap day
    // at the end of the counting year.
    if (m < 3) {
        y -= 1;
        m += 12;
    }
    // Century correction of the Gregorian calendar; b stays 0 for Julian dates. For January 2000,
    // y is 1999, a is 19 and b is 2 - 19 + 4 = -13.
    if (afterReform) {
        const double a = std::floor(y / 100.0);
        b = 2.0 - a + std::floor(a / 4.0);
    }
    // For 1 January 2000: -13 + 730134 - 694025 + 428 + 1 - 0.5 = 36524.5. The result is a whole
    // number less one half for any date.
    out.days = b + std::floor(365.25 * y) - 694025.0 + std::floor(30.6001 * (m + 1.0)) + c.day - 0.5;
    // The series run on dynamical time; the date is UT.
    const double year = c.year + (c.month - 1) / 12.0 + (c.day - 1) / 365.25;
    out.hours = c.hour + c.minute / 60.0 + c.second / 3600.0 + deltaTSeconds(year) / 3600.0;
    return true;
}

// Nutation in longitude and true obliquity (degrees) at 0h UT of the day.
void nutationAndObliquity(double days, double& dpsiDegrees, double& epsDegrees) {
    // Julian centuries of 36525 days since the 1900 epoch, negative before it.
    const double t0 = days / 36525.0;
    const double t02 = t0 * t0;
    const double l = 279.6967 + 360.0 * frac(100.0021358 * t0) + 0.000303 * t02;
    const double l1 = 270.4342 + 360.0 * frac(1336.855231 * t0) - 0.001133 * t02;
    const double m = 358.4758 + 360.0 * frac(99.99736056 * t0) - 0.00015 * t02;
    const double m1 = 296.1046 + 360.0 * frac(1325.552359 * t0) + 0.009192 * t02;
    const double om = 259.1833 - 360.0 * frac(5.372616667 * t0) + 0.002078 * t02;
    // Both sums, dpsi and deps, are in arcseconds and are divided by 3600 further down to give
    // degrees.
    const double dpsi =
        -(17.2327 + 0.01737 * t0) * sinDeg(om) - (1.2729 + 0.00013 * t0) * sinDeg(2 * l) +
        0.2088 * sinDeg(2 * om) - 0.2037 * sinDeg(2 * l1) + (0.1261 - 0.00031 * t0) * sinDeg(m) +
        0.0675 * sinDeg(m1) - (0.0497 - 0.00012 * t0) * sinDeg(2 * l + m) - 0.0342 * sinDeg(2 * l1 - om) -
        0.0261 * sinDeg(2 * l1 + m1) + 0.0214 * sinDeg(2 * l - m) - 0.0149 * sinDeg(2 * l - 2 * l1 + m1) +
        0.0124 * sinDeg(2 * l - om) + 0.0114 * sinDeg(2 * l1 - m1);
    const double deps = (9.21 + 0.00091 * t0) * cosDeg(om) + (0.5522 - 0.00029 * t0) * cosDeg(2 * l) -
                        0.0904 * cosDeg(2 * om) + 0.0884 * cosDeg(2 * l1) + 0.0216 * cosDeg(2 * l + m) +
                        0.0183 * cosDeg(2 * l1 - om) + 0.0113 * cosDeg(2 * l1 + m1) -
                        0.0093 * cosDeg(2 * l - m) - 0.0066 * cosDeg(2 * l - om);
    dpsiDegrees = dpsi / 3600.0;
    // The obliquity polynomial counts its centuries from noon on 1 January 2000, which is 36525
    // days after the 1900 epoch; hence the shift by one.
    const double t1 = t0 - 1.0;
    epsDegrees =
        23.43929167 - (46.815 * t1 + 0.0006 * t1 * t1 - 0.00181 * t1 * t1 * t1) / 3600.0 + deps / 3600.0;
}

// A periodic term: coefficient (degrees) x E^ePower x sin(d D + m M + mp M' + f F).
struct Term {
    double coefficient;
    // ePower indexes a table of three, so it must be 0 to 2. The four multipliers must lie in -4
    // to 4, the range that Multiples holds; a larger one would read outside its arrays.
    int ePower, d, m, mp, f;
};

// As an example, {0.057212, 1, 2, -1, -1, 0} stands for 0.057212 x E x sin(2D - M - M'). The
// multiples of F are even throughout this table.
constexpr Term kLongitudeTerms[] = {
    {6.28875, 0, 0, 0, 1, 0},    {1.274018, 0, 2, 0, -1, 0},  {0.658309, 0, 2, 0, 0, 0},
    {0.213616, 0, 0, 0, 2, 0},   {-0.185596, 1, 0, 1, 0, 0},  {-0.114336, 0, 0, 0, 0, 2},
    {0.058793, 0, 2, 0, -2, 0},  {0.057212, 1, 2, -1, -1, 0}, {0.05332, 0, 2, 0, 1, 0},
    {0.045874, 1, 2, -1, 0, 0},  {0.041024, 1, 0, -1, 1, 0},  {-0.034718, 0, 1, 0, 0, 0},
    {-0.030465, 1, 0, 1, 1, 0},  {0.015326, 0, 2, 0, 0, -2},  {-0.012528, 0, 0, 0, 1, 2},
    {-0.01098, 0, 0, 0, -1, 2},  {0.010674, 0, 4, 0, -1, 0},  {0.010034, 0, 0, 0, 3, 0},
    {0.008548, 0, 4, 0, -2, 0},  {-0.00791, 1, 2, 1, -1, 0},  {-0.006783, 1, 2, 1, 0, 0},
    {0.005162, 0, -1, 0, 1, 0},  {0.005, 1, 1, 1, 0, 0},      {0.003862, 0, 4, 0, 0, 0},
    {0.004049, 1, 2, -1, 1, 0},  {0.003996, 0, 2, 0, 2, 0},   {0.003665, 0, 2, 0, -3, 0},
    {0.002695, 1, 0, -1, 2, 0},  {0.002602, 0, -2, 0, 1, -2}, {0.002396, 1, 2, -1, -2, 0},
    {-0.002349, 0, 1, 0, 1, 0},  {0.002249, 2, 2, -2, 0, 0},  {-0.002125, 1, 0, 1, 2, 0},
    {-0.002079, 2, 0, 2, 0, 0},  {0.002059, 2, 2, -2, -1, 0}, {-0.001773, 0, 2, 0, 1, -2},
    {-0.001595, 0, 2, 0, 0, 2},  {0.00122, 1, 4, -1, -1, 0},  {-0.00111, 0, 0, 0, 2, 2},
    {0.000892, 0, -3, 0, 1, 0},  {-0.000811, 1, 2, 1, 1, 0},  {0.000761, 1, 4, -1, -2, 0},
    {0.000704, 2, -2, -2, 1, 0}, {0.000693, 1, 2, 1, -2, 0},  {0.000598, 1, 2, -1, 0, -2},
    {0.00055, 0, 4, 0, 1, 0},    {0.000538, 0, 0, 0, 4, 0},   {0.000521, 1, 4, -1, 0, 0},
    {0.000486, 0, -1, 0, 2, 0},  {0.000717, 2, 0, -2, 1, 0},
};

// The multiples of F are odd throughout this table, so adding 180 degrees to F reverses the
// latitude and leaves the longitude sum unchanged.
constexpr Term kLatitudeTerms[] = {
    {5.128189, 0, 0, 0, 0, 1},   {0.280606, 0, 0, 0, 1, 1},    {0.277693, 0, 0, 0, 1, -1},
    {0.173238, 0, 2, 0, 0, -1},  {0.055413, 0, 2, 0, -1, 1},   {0.046272, 0, 2, 0, -1, -1},
    {0.032573, 0, 2, 0, 0, 1},   {0.017198, 0, 0, 0, 2, 1},    {0.009267, 0, 2, 0, 1, -1},
    {0.008823, 0, 0, 0, 2, -1},  {0.008247, 1, 2, -1, 0, -1},  {0.004323, 0, 2, 0, -2, -1},
    {0.0042, 0, 2, 0, 1, 1},     {0.003372, 1, -2, -1, 0, 1},  {0.002472, 1, 2, -1, -1, 1},
    {0.002222, 1, 2, -1, 0, 1},  {0.002072, 1, 2, -1, -1, -1}, {0.001877, 1, 0, -1, 1, 1},
    {0.001828, 0, 4, 0, -1, -1}, {-0.001803, 1, 0, 1, 0, 1},   {-0.00175, 0, 0, 0, 0, 3},
    {0.00157, 1, 0, -1, 1, -1},  {-0.001487, 0, 1, 0, 0, 1},   {-0.001481, 1, 0, 1, 1, 1},
    {0.001417, 1, 0, -1, -1, 1}, {0.00135, 1, 0, -1, 0, 1},    {0.00133, 0, -1, 0, 0, 1},
    {0.001106, 0, 0, 0, 3, 1},   {0.00102, 0, 4, 0, 0, -1},    {0.000833, 0, 4, 0, -1, 1},
    {0.000781, 0, 0, 0, 1, -3},  {0.00067, 0, 4, 0, -2, 1},    {0.000606, 0, 2, 0, 0, -3},
    {0.000597, 0, 2, 0, 2, -1},  {0.000492, 1, 2, -1, 1, -1},  {0.00045, 0, -2, 0, 2, -1},
    {0.000439, 0, 0, 0, 3, -1},  {0.000423, 0, 2, 0, 2, 1},    {0.000422, 0, 2, 0, -3, -1},
    {-0.000367, 1, 2, 1, -1, 1}, {-0.000353, 1, 2, 1, 0, 1},   {0.000331, 0, 4, 0, 0, 1},
    {0.000317, 1, 2, -1, 1, 1},  {0.000306, 2, 2, -2, 0, -1},  {-0.000283, 0, 0, 0, 1, 3},
};

// cos and sin of k x angle for k = -4..4 (index k + 4), by repeated rotation.
struct Multiples {
    double c[9];
    double s[9];
    explicit Multiples(double angle) {
        c[4] = 1.0;
        s[4] = 0.0;
        const double c1 = std::cos(angle);
        const double s1 = std::sin(angle);
        for (int k = 1; k <= 4; ++k) {
            // Angle addition: index 3 + k holds the values for k - 1, and turning them by one more
            // angle gives those for k. The loop must therefore run upwards from k = 1.
            c[4 + k] = c[3 + k] * c1 - s[3 + k] * s1;
            s[4 + k] = s[3 + k] * c1 + c[3 + k] * s1;
            // Cosine is even and sine is odd, so the negative multiples are mirrored instead of
            // computed.
            c[4 - k] = c[4 + k];
            s[4 - k] = -s[4 + k];
        }
    }
};

// Needs no trigonometric call per term: the sine of the combined angle is built from the tables by
// adding one angle at a time. N is deduced from the table, so adding a term needs no other change.
template <std::size_t N>
double sumTerms(const Term (&terms)[N], const Multiples& d, const Multiples& m, const Multiples& mp,
                const Multiples& f, double e) {
    const double ePowers[3] = {1.0, e, e * e};
    double sum = 0.0;
    for (const Term& t : terms) {
        // Angle sum of four multiples: combine (cos, sin) pairs.
        double c = d.c[4 + t.d] * m.c[4 + t.m] - d.s[4 + t.d] * m.s[4 + t.m];
        double s = d.s[4 + t.d] * m.c[4 + t.m] + d.c[4 + t.d] * m.s[4 + t.m];
        double c2 = c * mp.c[4 + t.mp] - s * mp.s[4 + t.mp];
        double s2 = s * mp.c[4 + t.mp] + c * mp.s[4 + t.mp];
        const double sine = s2 * f.c[4 + t.f] + c2 * f.s[4 + t.f];
        sum += t.coefficient * ePowers[t.ePower] * sine;
    }
    return sum;
}

// Apparent ecliptic longitude of the Moon (degrees) and its latitude (radians).
void moonEcliptic(const DayCount& dc, double dpsiDegrees, double& lambdaDegrees, double& beta) {
    // 876600 is the number of hours in a Julian century, 36525 x 24. Unlike the nutation, the
    // Moon's angles need the time of day.
    const double t = dc.days / 36525.0 + dc.hours / 876600.0;
    const double td = dc.days + dc.hours / 24.0;
    const double t2 = t * t;
    // Dividing the elapsed days by a period gives turns, of which the fraction is kept. The t2
    // part is the slow drift of that rate.
    double lp = 270.434164 + 360.0 * frac(td / 27.32158213) - (0.001133 - 0.0000019 * t) * t2;
    double m = 358.475833 + 360.0 * frac(td / 365.2596407) - (0.00015 + 0.0000033 * t) * t2;
    double mp = 296.104608 + 360.0 * frac(td / 27.55455094) + (0.009192 + 0.0000144 * t) * t2;
    double d = 350.737486 + 360.0 * frac(td / 29.53058868) - (0.001436 - 0.0000019 * t) * t2;
    double f = 11.250889 + 360.0 * frac(td / 27.21222039) - (0.003211 + 0.0000003 * t) * t2;
    const double om = 259.183275 - 360.0 * frac(td / 6798.363307) + (0.002078 + 0.0000022 * t) * t2;
    const double s1 = sinDeg(51.2 + 20.2 * t);
    const double g = 0.003964 * sinDeg(346.56 + (132.87 - 0.0091731 * t) * t);
    const double so = sinDeg(om);
    const double s3 = sinDeg(om + 275.05 - 2.3 * t);
    // These small corrections must be in place before the Multiples below are built, because those
    // capture the angles at construction.
    lp += 0.000233 * s1 + g + 0.001964 * so;
    m -= 0.001778 * s1;
    mp += 0.000817 * s1 + g + 0.002541 * so;
    d += 0.002011 * s1 + g + 0.001964 * so;
    f += g - 0.024691 * so - 0.004328 * s3;
    // Scales the terms that have a nonzero ePower. At t = 1 it is 1 - 0.00250252 = 0.99749748.
    const double e = 1.0 - (0.002495 + 0.00000752 * t) * t;
    const Multiples md(d * kDegToRad);
    const Multiples mm(m * kDegToRad);
    const Multiples mmp(mp * kDegToRad);
    const Multiples mf(f * kDegToRad);
    double lambda = (lp + sumTerms(kLongitudeTerms, md, mm, mmp, mf, e)) * kDegToRad;
    if (lambda > kTwoPi) {
        lambda -= kTwoPi;
    } else if (lambda < 0.0) {
        lambda += kTwoPi;
    }
    const double latitudeSum = sumTerms(kLatitudeTerms, md, mm, mmp, mf, e);
    beta =
        latitudeSum * (1.0 - 0.0004664 * cosDeg(om) - 0.0000754 * cosDeg(om + 275.05 - 2.3 * t)) * kDegToRad;
    // The nutation is added after the wrap, so the result may lie slightly outside 0 to 360. The
    // conversion takes its sine and cosine, which do not mind.
    lambdaDegrees = lambda * kRadToDeg + dpsiDegrees;
}

// Apparent ecliptic longitude of the Sun, degrees.
double sunLongitude(const DayCount& dc, double dpsiDegrees) {
    const double t = dc.days / 36525.0 + dc.hours / 876600.0;
    const double t2 = t * t;
    const double l = 279.69668 + 360.0 * frac(100.0021359 * t) + 0.0003025 * t2;
    const double m = 358.47583 + 360.0 * frac(99.99736042 * t) - (0.00015 + 0.0000033 * t) * t2;
    const double e = 0.01675104 - 0.0000418 * t - 0.000000126 * t2;
    double mr = m * kDegToRad;
    // Brings the mean anomaly into one turn, where it also serves as the first guess for the
    // iteration.
    mr -= kTwoPi * std::floor(mr / kTwoPi);
    double ek = mr;
    // Newton's method for Kepler's equation, E - e sin E = M. With M = pi/2 and e = 0.01675 the
    // first step adds 0.01675 and leaves an error of about 2.3e-06; the second brings it below the
    // tolerance. The limit ends the loop for a NaN, which would fail the tolerance test each time.
    for (int i = 0; i < kKeplerIterationLimit; ++i) {
        const double delta = ek - e * std::sin(ek) - mr;
        if (std::fabs(delta) < 1e-06)
            break;
        ek -= delta / (1.0 - e * std::cos(ek));
    }
    // Half-angle formula from eccentric to true anomaly. For ek above pi the tangent is negative
    // and v comes out a full turn lower, which makes no difference to the later sines and cosines.
    const double v = 2.0 * std::atan(std::sqrt((1.0 + e) / (1.0 - e)) * std::tan(ek / 2.0));
    const double a = 153.23 + 360.0 * frac(62.55209472 * t);
    const double b = 216.57 + 360.0 * frac(125.1041894 * t);
    const double c = 312.69 + 360.0 * frac(91.56766028 * t);
    const double d = 350.74 + 360.0 * frac(1236.853095 * t) - 0.00144 * t2;
    const double g = 231.19 + 20.2 * t;
    const double dl = 0.00134 * cosDeg(a) + 0.00154 * cosDeg(b) + 0.002 * cosDeg(c) + 0.00179 * sinDeg(d) +
                      0.00178 * sinDeg(g);
    // l - m is the longitude of perihelion; adding the true anomaly gives the true longitude. dl
    // is in degrees like l and m, so it is summed before the conversion.
    double lambda = v + (l - m + dl) * kDegToRad;
    if (lambda > kTwoPi) {
        lambda -= kTwoPi;
    } else if (lambda < 0.0) {
        lambda += kTwoPi;
    }
    return lambda * kRadToDeg + dpsiDegrees - 0.00669;
}

// Ecliptic (degrees) to equatorial: right ascension hours, declination degrees.
void eclipticToEquatorial(double lambdaDegrees, double beta, double epsDegrees, double& raHours,
                          double& decDegrees) {
    const double lambda = lambdaDegrees * kDegToRad;
    const double eps = epsDegrees * kDegToRad;
    double cb = std::cos(beta);
    // Keeps the division sb / cb finite at a pole of the ecliptic.
    if (std::fabs(cb) < 1e-20)
        cb = 1e-20;
    const double sb = std::sin(beta);
    const double dec = SafeArcSin(sb * std::cos(eps) + cb * std::sin(eps) * std::sin(lambda));
    const double cl = std::cos(lambda);
    double ra = std::atan((std::sin(lambda) * std::cos(eps) - (sb / cb) * std::sin(eps)) / cl);
    // atan() covers only half a circle. The cosine of the right ascension has the sign of cl, so a
    // negative cl means the other half: longitude 180 with latitude 0 gives atan 0, then pi, which
    // is 12 hours.
    if (cl < 0)
        ra += kPi;
    // Bounded: ra starts within (-pi/2, 3pi/2).
    while (ra > 2.0 * kPi)
        ra -= 2.0 * kPi;
    while (ra < 0.0)
        ra += 2.0 * kPi;
    // 15 degrees of rotation make one hour.
    raHours = ra * kRadToDeg / 15.0;
    decDegrees = dec * kRadToDeg;
}

}  // namespace

void ComputeSunMoonPosition(double date, SunMoonPosition& position) {
    DayCount dc;
    if (!dayCount(date, dc))
        return;
    double dpsi = 0.0;
    double eps = 0.0;
    nutationAndObliquity(dc.days, dpsi, eps);
    double lambda = 0.0;
    double beta = 0.0;
    moonEcliptic(dc, dpsi, lambda, beta);
    SunMoonPosition out;
    eclipticToEquatorial(lambda, beta, eps, out.moonRA, out.moonDec);
    // The Sun's latitude is taken as zero, so its longitude alone fixes the position.
    eclipticToEquatorial(sunLongitude(dc, dpsi), 0.0, eps, out.sunRA, out.sunDec);
    position = out;
}

bool SunMoonSeries::position(double date, double& ra, double& dec) {
    DayCount dc;
    if (!dayCount(date, dc))
        return false;
    // Comparing doubles exactly works here, since times on the same date yield the identical day
    // count. The method writes these members, so threads must not share an object without a lock.
    if (!m_haveDay || m_cachedDays != dc.days) {
        nutationAndObliquity(dc.days, m_dpsiDegrees, m_epsDegrees);
        m_cachedDays = dc.days;
        m_haveDay = true;
    }
    if (m_body == SeriesBody::Moon) {
        double lambda = 0.0;
        double beta = 0.0;
        moonEcliptic(dc, m_dpsiDegrees, lambda, beta);
        eclipticToEquatorial(lambda, beta, m_epsDegrees, ra, dec);
    } else {
        eclipticToEquatorial(sunLongitude(dc, m_dpsiDegrees), 0.0, m_epsDegrees, ra, dec);
    }
    return true;
}

}  // namespace vostra
