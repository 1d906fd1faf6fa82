// The per-moment chain gives exactly the bits of its earlier, slower form: date split, sidereal
// time, Sun and Jupiter, CML, Io phase and altitude/azimuth over many moments and sites, and
// the day tables built from it.

#include "dorvane/engine/astro_routines.h"
#include "dorvane/engine/ephemeris.h"
#include "dorvane/engine/tests/ephemeris_before_speedup.h"
#include "dorvane/engine/tests/erfa_reference.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace dorvane::engine {
namespace {

template <typename T>
auto bitsOf(T value) {
    if constexpr (sizeof(T) == sizeof(std::uint32_t)) {
        return std::bit_cast<std::uint32_t>(value);
    } else {
        return std::bit_cast<std::uint64_t>(value);
    }
}

#define EXPECT_SAME_BITS(a, b) EXPECT_EQ(bitsOf(a), bitsOf(b)) << #a << " = " << (a) << " vs " << (b)

struct Site {
    float latitude;
    float longWest;
};

// Far north and south, both sides of Greenwich, and values whose sidereal offsets wrap.
const Site kSites[] = {{29.6f, 82.3f}, {-33.9f, -151.2f}, {51.5f, 0.0f},
                       {0.0f, 179.9f}, {89.9f, -179.9f},  {-75.0f, 360.0f}};

// Returns the number of moments that differed, reporting the first few.
int compareMoment(double moment) {
    const int failuresBefore =
        ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();

    const MomentFields f = splitDateValue(moment);
    const MomentFields o = before_speedup::splitDateValue(moment);
    EXPECT_EQ(f.year, o.year);
    EXPECT_EQ(f.month, o.month);
    EXPECT_EQ(f.day, o.day);
    EXPECT_EQ(f.secondOfDay, o.secondOfDay);
    EXPECT_SAME_BITS(f.dayValue, o.dayValue);

    const double days1900 = moment - 2.5;
    const SunJupiter p = sunJupiterPositions(days1900);
    const SunJupiter po = before_speedup::sunJupiterPositions(days1900);
    // The Sun is no longer the fixed-element model (its place of date is checked against ERFA).
    EXPECT_SAME_BITS(p.jupiter.raHours, po.jupiter.raHours);
    EXPECT_SAME_BITS(p.jupiter.decDegrees, po.jupiter.decDegrees);
    EXPECT_SAME_BITS(p.jupiter.distanceAu, po.jupiter.distanceAu);

    const CmlDetail c = cmlSystemIIIDetail(f);
    const CmlDetail co = before_speedup::cmlSystemIIIDetail(o);
    EXPECT_SAME_BITS(c.alpha, co.alpha);
    EXPECT_SAME_BITS(c.delta, co.delta);
    EXPECT_SAME_BITS(c.distanceAu, co.distanceAu);
    EXPECT_SAME_BITS(c.cml, co.cml);

    EXPECT_SAME_BITS(ioPhaseFor(days1900), before_speedup::ioPhaseFor(days1900));

    for (const Site& site : kSites) {
        const SiderealTime st = siderealTimeFor(f, site.longWest);
        const SiderealTime sto = before_speedup::siderealTimeFor(o, site.longWest);
        EXPECT_SAME_BITS(st.lst0, sto.lst0);
        EXPECT_SAME_BITS(st.lst, sto.lst);
        const SiteLatitude lat(site.latitude);
        for (const EquatorialPosition& e : {p.sun, p.jupiter}) {
            const Horizontal h = equatorialToHorizontal(lat, st.lst, e.raHours, e.decDegrees);
            const Horizontal hl = equatorialToHorizontal(site.latitude, st.lst, e.raHours, e.decDegrees);
            const SiteDeclination body(lat, e.decDegrees);
            const Horizontal hd = equatorialToHorizontal(body, st.lst, e.raHours);
            const Horizontal ho =
                before_speedup::equatorialToHorizontal(site.latitude, sto.lst, e.raHours, e.decDegrees);
            EXPECT_SAME_BITS(h.altitudeDeg, ho.altitudeDeg);
            EXPECT_SAME_BITS(h.azimuthDeg, ho.azimuthDeg);
            EXPECT_SAME_BITS(hl.altitudeDeg, ho.altitudeDeg);
            EXPECT_SAME_BITS(hl.azimuthDeg, ho.azimuthDeg);
            EXPECT_SAME_BITS(hd.altitudeDeg, ho.altitudeDeg);
            EXPECT_SAME_BITS(hd.azimuthDeg, ho.azimuthDeg);
            EXPECT_SAME_BITS(altitudeFor(body, st.lst, e.raHours), ho.altitudeDeg);
        }
    }
    return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() -
           failuresBefore;
}

void compareMoments(const std::vector<double>& moments) {
    int differing = 0;
    for (double moment : moments) {
        if (compareMoment(moment) > 0) {
            ADD_FAILURE() << "moment " << moment;
            if (++differing >= 5)
                return;
        }
    }
}

TEST(ChainRegression, EveryMinuteAcrossDayYearAndCenturyBoundaries) {
    struct Span {
        int year, month, day;
        int days;
    };
    // Midnights, month and year ends, leap days, the Julian/Gregorian switch in the day sum,
    // dates before 2000 (negative centuries in the sidereal sum) and the calendar's far end.
    const Span spans[] = {{1899, 12, 30, 2}, {1900, 2, 27, 3},  {1999, 12, 30, 3}, {2000, 2, 28, 2},
                          {2024, 2, 28, 2},  {2024, 12, 31, 1}, {1582, 10, 14, 2}, {1581, 12, 31, 1},
                          {150, 6, 1, 1},    {9999, 12, 30, 1}};
    std::vector<double> moments;
    for (const Span& s : spans) {
        const double start = dateValueFrom(s.year, s.month, s.day);
        for (int m = 0; m < s.days * 1440; ++m)
            moments.push_back(start + m / 1440.0);
    }
    compareMoments(moments);
}

TEST(ChainRegression, RandomMomentsAndRoundingEdges) {
    std::mt19937_64 random(20240301);
    std::uniform_real_distribution<double> anyMoment(-600000.0, 2900000.0);
    std::uniform_real_distribution<double> modernMoment(0.0, 80000.0);
    std::vector<double> moments;
    for (int i = 0; i < 20000; ++i)
        moments.push_back(anyMoment(random));
    for (int i = 0; i < 20000; ++i)
        moments.push_back(modernMoment(random));
    // Half a second either side of whole seconds and of midnight.
    for (int day = 0; day < 200; ++day) {
        const double midnight = 36526.0 + day * 97.0;
        for (double offset : {-0.5, -0.4999, 0.4999, 0.5, 59.5, 86399.4999, 86399.5})
            moments.push_back(midnight + offset / 86400.0);
    }
    compareMoments(moments);
}

TEST(ChainRegression, SiderealTimeMinuteByMinuteAtOneSite) {
    // Runs through days at one longitude reuse the date's terms; moments going back and forth
    // over midnight and changing longitudes must not keep stale ones.
    for (const Site& site : kSites) {
        for (double start : {36525.0, 45351.0, -1000.0}) {
            for (int m = -30; m < 1500; ++m) {
                const double moment = start + m / 1440.0;
                const MomentFields f = splitDateValue(moment);
                const SiderealTime st = siderealTimeFor(f, site.longWest);
                const SiderealTime sto =
                    before_speedup::siderealTimeFor(before_speedup::splitDateValue(moment), site.longWest);
                ASSERT_EQ(bitsOf(st.lst0), bitsOf(sto.lst0)) << moment;
                ASSERT_EQ(bitsOf(st.lst), bitsOf(sto.lst)) << moment;
            }
        }
    }
    const double moments[] = {45351.9999, 45352.0001, 45351.9999, 45000.5, 45351.9999};
    const float longitudes[] = {0.0f, -0.0f, 15.0f, 82.3f, -0.0f, 0.0f};
    for (double moment : moments) {
        for (float longWest : longitudes) {
            const SiderealTime st = siderealTimeFor(moment, longWest);
            const SiderealTime sto =
                before_speedup::siderealTimeFor(before_speedup::splitDateValue(moment), longWest);
            EXPECT_SAME_BITS(st.lst0, sto.lst0);
            EXPECT_SAME_BITS(st.lst, sto.lst);
        }
    }
}

TEST(ChainRegression, HourAnglesAtTheSineSignEdges) {
    // Hour angles of 0, 12 and 24 h and the doubles around them, and sidereal times beyond a
    // day either side, where the azimuth's side comes from the sine's sign.
    std::vector<double> hourAngles = {0.0, 12.0, 24.0, 36.0, -30.0, 1e-300, 50.0, -1e6, 1e6};
    for (double edge : {0.0, 12.0, 24.0, 11.999999999999998, 23.999999999999996}) {
        double below = edge, above = edge;
        for (int i = 0; i < 40; ++i) {
            below = std::nextafter(below, -100.0);
            above = std::nextafter(above, 100.0);
            hourAngles.push_back(below);
            hourAngles.push_back(above);
        }
    }
    // The hour angles whose radians land next to the double nearest pi and its double.
    for (double radians : {3.141592653589793, 6.283185307179586}) {
        double x = radians;
        for (int i = 0; i < 20; ++i)
            x = std::nextafter(x, 0.0);
        for (int i = 0; i < 40; ++i, x = std::nextafter(x, 10.0))
            hourAngles.push_back(x / kDegToRad / 15.0);
    }
    for (const Site& site : kSites) {
        const SiteLatitude lat(site.latitude);
        for (double dec : {-28.0, 0.0, 17.5, 89.0}) {
            const SiteDeclination body(lat, dec);
            for (double ra : {0.0, 6.5}) {
                for (double ha : hourAngles) {
                    const double lst = ra + ha;
                    const Horizontal h = equatorialToHorizontal(body, lst, ra);
                    const Horizontal ho = before_speedup::equatorialToHorizontal(site.latitude, lst, ra, dec);
                    EXPECT_SAME_BITS(h.altitudeDeg, ho.altitudeDeg) << ha;
                    EXPECT_SAME_BITS(h.azimuthDeg, ho.azimuthDeg) << ha;
                }
            }
        }
    }
}

TEST(ChainRegression, SunAcrossTheEquinoxes) {
    // Where the Sun's declination changes sign it stays the apparent place of date: every quarter
    // hour for two days around each crossing, within 0.01 degree of ERFA's.
    for (double start : {45000.0, 45180.0, 45370.0, 45550.0, 18300.0, 72000.0}) {
        double d = start;
        const bool positive = sunJupiterPositions(d).sun.decDegrees > 0.0;
        while (d < start + 400.0 && (sunJupiterPositions(d).sun.decDegrees > 0.0) == positive)
            d += 1.0;
        ASSERT_LT(d, start + 400.0);
        for (double t = d - 2.0; t <= d + 1.0; t += 1.0 / 96.0) {
            const EquatorialPosition sun = sunJupiterPositions(t).sun;
            const reference::Place erfa = reference::apparentSun(t + 2.5);
            EXPECT_LT(
                reference::separationDegrees(sun.raHours, sun.decDegrees, erfa.raHours, erfa.decDegrees),
                0.01)
                << t;
        }
    }
}

TEST(ChainRegression, RadiansReducedAroundTheTurn) {
    std::vector<double> values = {0.0, -0.0, 1e-300, -1e-300, 1.0, -1.0, 100.0, -100.0, 1e12, -1e12};
    for (double edge : {0.0, kTwoPi, -kTwoPi, 2.0 * kTwoPi}) {
        double below = edge, above = edge;
        for (int i = 0; i < 50; ++i) {
            values.push_back(below = std::nextafter(below, -1e9));
            values.push_back(above = std::nextafter(above, 1e9));
        }
    }
    for (double x : values)
        EXPECT_SAME_BITS(normalizeRadians(x), before_speedup::normalizeRadians(x)) << x;
}

TEST(ChainRegression, DayTablesAsMinuteByMinuteConversions) {
    // The day table's altitudes and hour angles, and the values left in the state, against the
    // earlier chain run for every minute.
    struct Case {
        float latitude, longWest;
        int year, month, day;
    };
    const Case cases[] = {{29.6f, 82.3f, 2024, 3, 20},
                          {-33.9f, -151.2f, 2021, 12, 21},
                          {64.8f, 147.7f, 2030, 6, 21},
                          {0.0f, 0.0f, 1999, 12, 31}};
    for (const Case& c : cases) {
        PlannerState state;
        state.observer.ObserverLat = c.latitude;
        state.observer.ObserverLong = c.longWest;
        AstroRoutines astro(state);
        const double date = dateValueFrom(c.year, c.month, c.day);
        state.clock.ProgramTime = date + 0.3;
        astro.SaveSelectedTime();
        astro.BuildDayTable(date);

        const MomentFields f = before_speedup::splitDateValue(date);
        float lst = before_speedup::siderealTimeFor(f, c.longWest).lst;
        SunJupiter p = before_speedup::sunJupiterPositions(date - 2.5);
        p.sun = sunJupiterPositions(date - 2.5).sun;  // the Sun of date, as the table takes it
        Horizontal jup, sun;
        for (int m = 1; m <= kMinutesPerDay; ++m) {
            const auto i = static_cast<std::size_t>(m);
            lst = static_cast<float>(lst + 0.016712298);
            jup = before_speedup::equatorialToHorizontal(c.latitude, lst, p.jupiter.raHours,
                                                         p.jupiter.decDegrees);
            sun = before_speedup::equatorialToHorizontal(c.latitude, lst, p.sun.raHours, p.sun.decDegrees);
            ASSERT_EQ(state.day.DayJupAlt[i], static_cast<std::int16_t>(std::floor(jup.altitudeDeg))) << m;
            ASSERT_EQ(state.day.DaySunAlt[i], static_cast<std::int16_t>(std::floor(sun.altitudeDeg))) << m;
            // Taken into -12..12 whole turns at a time (the sidereal time passes 24 in the day).
            float h = static_cast<float>(lst - p.jupiter.raHours);
            while (h < -12.0f)
                h = h + 24.0f;
            while (h > 12.0f)
                h = h - 24.0f;
            ASSERT_EQ(bitsOf(state.day.DayJupHA[i]), bitsOf(h)) << m;
        }
        EXPECT_EQ(state.clock.ProgramTime, date + 0.3);
    }
}

TEST(ChainRegression, FieldsOutsideTheCalendarFollowTheSameSums) {
    // Hand-made fields that no date value gives still go through the old arithmetic.
    const MomentFields cases[] = {
        {2024, 13, 1, 0, 0, 0, 0.0, 0},   {2024, 0, 1, 12, 0, 0, 0.0, 43200}, {-5, 3, 1, 0, 0, 0, 0.0, 0},
        {2024, 3, 1, 25, 61, 61, 0.0, 0}, {2024, 3, 40, -1, -1, -1, 0.0, 0},  {1, 1, 1, 0, 0, 0, 0.0, 0},
    };
    for (const MomentFields& f : cases) {
        const CmlDetail c = cmlSystemIIIDetail(f);
        const CmlDetail co = before_speedup::cmlSystemIIIDetail(f);
        EXPECT_SAME_BITS(c.alpha, co.alpha);
        EXPECT_SAME_BITS(c.delta, co.delta);
        EXPECT_SAME_BITS(c.cml, co.cml);
    }
}

}  // namespace
}  // namespace dorvane::engine
