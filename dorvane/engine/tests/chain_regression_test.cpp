// The per-moment chain gives exactly the bits of its earlier, slower form: date split, sidereal
// time, Sun and Jupiter, CML, Io phase and altitude/azimuth over many moments and sites.

#include "dorvane/engine/ephemeris.h"
#include "dorvane/engine/tests/original_ephemeris.h"

#include <gtest/gtest.h>

#include <bit>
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
const Site kSites[] = {{29.6f, 82.3f}, {-33.9f, -151.2f}, {51.5f, 0.0f}, {0.0f, 179.9f}, {89.9f, -179.9f}, {-75.0f, 360.0f}};

// Returns the number of moments that differed, reporting the first few.
int compareMoment(double moment) {
    const int failuresBefore = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();

    const MomentFields f = splitDateValue(moment);
    const MomentFields o = original::splitDateValue(moment);
    EXPECT_EQ(f.year, o.year);
    EXPECT_EQ(f.month, o.month);
    EXPECT_EQ(f.day, o.day);
    EXPECT_EQ(f.secondOfDay, o.secondOfDay);
    EXPECT_SAME_BITS(f.dayValue, o.dayValue);

    const double days1900 = moment - 2.5;
    const SunJupiter p = sunJupiterPositions(days1900);
    const SunJupiter po = original::sunJupiterPositions(days1900);
    EXPECT_SAME_BITS(p.sun.raHours, po.sun.raHours);
    EXPECT_SAME_BITS(p.sun.decDegrees, po.sun.decDegrees);
    EXPECT_SAME_BITS(p.sun.distanceAu, po.sun.distanceAu);
    EXPECT_SAME_BITS(p.jupiter.raHours, po.jupiter.raHours);
    EXPECT_SAME_BITS(p.jupiter.decDegrees, po.jupiter.decDegrees);
    EXPECT_SAME_BITS(p.jupiter.distanceAu, po.jupiter.distanceAu);

    const CmlDetail c = cmlSystemIIIDetail(f);
    const CmlDetail co = original::cmlSystemIIIDetail(o);
    EXPECT_SAME_BITS(c.alpha, co.alpha);
    EXPECT_SAME_BITS(c.delta, co.delta);
    EXPECT_SAME_BITS(c.distanceAu, co.distanceAu);
    EXPECT_SAME_BITS(c.cml, co.cml);

    EXPECT_SAME_BITS(ioPhaseFor(days1900), original::ioPhaseFor(days1900));

    for (const Site& site : kSites) {
        const SiderealTime st = siderealTimeFor(f, site.longWest);
        const SiderealTime sto = original::siderealTimeFor(o, site.longWest);
        EXPECT_SAME_BITS(st.lst0, sto.lst0);
        EXPECT_SAME_BITS(st.lst, sto.lst);
        const SiteLatitude lat(site.latitude);
        for (const EquatorialPosition& e : {p.sun, p.jupiter}) {
            const Horizontal h = equatorialToHorizontal(lat, st.lst, e.raHours, e.decDegrees);
            const Horizontal hl = equatorialToHorizontal(site.latitude, st.lst, e.raHours, e.decDegrees);
            const Horizontal ho = original::equatorialToHorizontal(site.latitude, sto.lst, e.raHours, e.decDegrees);
            EXPECT_SAME_BITS(h.altitudeDeg, ho.altitudeDeg);
            EXPECT_SAME_BITS(h.azimuthDeg, ho.azimuthDeg);
            EXPECT_SAME_BITS(hl.altitudeDeg, ho.altitudeDeg);
            EXPECT_SAME_BITS(hl.azimuthDeg, ho.azimuthDeg);
        }
    }
    return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() - failuresBefore;
}

void compareMoments(const std::vector<double>& moments) {
    int differing = 0;
    for (double moment : moments) {
        if (compareMoment(moment) > 0) {
            ADD_FAILURE() << "moment " << moment;
            if (++differing >= 5) return;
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
    const Span spans[] = {{1899, 12, 30, 2}, {1900, 2, 27, 3}, {1999, 12, 30, 3}, {2000, 2, 28, 2},
                          {2024, 2, 28, 2},  {2024, 12, 31, 1}, {1582, 10, 14, 2}, {1581, 12, 31, 1},
                          {150, 6, 1, 1},    {9999, 12, 30, 1}};
    std::vector<double> moments;
    for (const Span& s : spans) {
        const double start = dateValueFrom(s.year, s.month, s.day);
        for (int m = 0; m < s.days * 1440; ++m) moments.push_back(start + m / 1440.0);
    }
    compareMoments(moments);
}

TEST(ChainRegression, RandomMomentsAndRoundingEdges) {
    std::mt19937_64 random(20240301);
    std::uniform_real_distribution<double> anyMoment(-600000.0, 2900000.0);
    std::uniform_real_distribution<double> modernMoment(0.0, 80000.0);
    std::vector<double> moments;
    for (int i = 0; i < 20000; ++i) moments.push_back(anyMoment(random));
    for (int i = 0; i < 20000; ++i) moments.push_back(modernMoment(random));
    // Half a second either side of whole seconds and of midnight.
    for (int day = 0; day < 200; ++day) {
        const double midnight = 36526.0 + day * 97.0;
        for (double offset : {-0.5, -0.4999, 0.4999, 0.5, 59.5, 86399.4999, 86399.5}) moments.push_back(midnight + offset / 86400.0);
    }
    compareMoments(moments);
}

TEST(ChainRegression, FieldsOutsideTheCalendarFollowTheSameSums) {
    // Hand-made fields that no date value gives still go through the old arithmetic.
    const MomentFields cases[] = {
        {2024, 13, 1, 0, 0, 0, 0.0, 0},   {2024, 0, 1, 12, 0, 0, 0.0, 43200}, {-5, 3, 1, 0, 0, 0, 0.0, 0},
        {2024, 3, 1, 25, 61, 61, 0.0, 0}, {2024, 3, 40, -1, -1, -1, 0.0, 0},  {1, 1, 1, 0, 0, 0, 0.0, 0},
    };
    for (const MomentFields& f : cases) {
        const CmlDetail c = cmlSystemIIIDetail(f);
        const CmlDetail co = original::cmlSystemIIIDetail(f);
        EXPECT_SAME_BITS(c.alpha, co.alpha);
        EXPECT_SAME_BITS(c.delta, co.delta);
        EXPECT_SAME_BITS(c.cml, co.cml);
    }
}

}  // namespace
}  // namespace dorvane::engine
