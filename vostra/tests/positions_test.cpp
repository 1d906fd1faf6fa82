// Sun, Moon and planet positions against the committed reference (python3-ephem, apparent
// geocentric, true equator and equinox of date), rise and set searches, the 1582 calendar rule.

#include "vostra/astronomy.h"
#include "vostra/automation_error.h"
#include "vostra/conversion.h"
#include "vostra/planet_routines.h"
#include "vostra/planets.h"
#include "vostra/sun_moon.h"
#include "vostra/tests/fakes.h"
#include "vostra/vostra.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace vostra {
namespace {

// One row of the reference file. RA is in hours and Dec in degrees, as separation expects, and the
// date is handed unchanged to the position functions.
struct Reference {
    double date;
    std::string body;
    double ra, dec;
};

// Takes the fields in the order date, body, RA, Dec. A field that is not a number makes std::stod
// throw, which fails the calling test. A file that does not open gives an empty vector rather than
// an error, so the Sun and Moon test asks for at least 2000 rows and the planet test for an exact
// count.
std::vector<Reference> loadReference() {
    std::vector<Reference> rows;
    std::ifstream in(VOSTRA_REFERENCE_FILE);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        Reference r;
        std::string date, ra, dec;
        std::getline(fields, date, ',');
        std::getline(fields, r.body, ',');
        std::getline(fields, ra, ',');
        std::getline(fields, dec, ',');
        r.date = std::stod(date);
        r.ra = std::stod(ra);
        r.dec = std::stod(dec);
        rows.push_back(r);
    }
    return rows;
}

// Angular distance in degrees.
double separation(double ra1, double dec1, double ra2, double dec2) {
    const double k = M_PI / 180.0;
    // Spherical law of cosines. RA is in hours, hence the factor 15: two points on the equator 1 h
    // apart give cos 15 degrees, so the result is 15.
    const double c = std::sin(dec1 * k) * std::sin(dec2 * k) +
                     std::cos(dec1 * k) * std::cos(dec2 * k) * std::cos((ra1 - ra2) * 15.0 * k);
    // For two nearly equal directions rounding can lift the cosine just above 1, where acos
    // returns NaN; the cap turns that into a distance of 0.
    return std::acos(std::fmin(1.0, c)) / k;
}

TEST(VostraPositions, SunAndMoonWithinTwoHundredthsOfADegree) {
    const auto rows = loadReference();
    ASSERT_GE(rows.size(), 2000u);
    std::map<std::string, double> worst;
    for (const Reference& r : rows) {
        if (r.body != "Sun" && r.body != "Moon")
            continue;
        SunMoonPosition p;
        ComputeSunMoonPosition(r.date, p);
        const bool sun = r.body == "Sun";
        const double d = separation(sun ? p.sunRA : p.moonRA, sun ? p.sunDec : p.moonDec, r.ra, r.dec);
        // The map creates a missing entry as 0.0, so the first distance for a body becomes its
        // worst so far.
        worst[r.body] = std::fmax(worst[r.body], d);
        EXPECT_LT(d, 0.02) << r.body << " at " << r.date;
    }
    std::printf("worst: Sun %.4f deg, Moon %.4f deg\n", worst["Sun"], worst["Moon"]);
}

// Bounds in arcseconds, about 1.5 times the worst seen (VSOP87 planets 0.7-2.2"). Pluto carries
// the drift between the two Pluto series (21"), not the 10" the other planets meet.
TEST(VostraPositions, PlanetsMatchTheReference) {
    // Each body maps to the planet number that ComputePlanetPosition takes and to its bound in
    // arcseconds. The numbers skip the Earth, so Mars is 2.
    const std::map<std::string, std::pair<int, double>> bodies = {
        {"Mercury", {0, 3}},  {"Venus", {1, 3}},    {"Mars", {2, 3}},      {"Jupiter", {3, 1.5}},
        {"Saturn", {4, 1.5}}, {"Uranus", {5, 1.5}}, {"Neptune", {6, 1.5}}, {"Pluto", {7, 25}},
    };
    DynamicPlanetRoutines routines(ASTRO32_LIBRARY_FILE);
    std::map<std::string, double> worst;
    int count = 0;
    for (const Reference& r : loadReference()) {
        const auto it = bodies.find(r.body);
        if (it == bodies.end())
            continue;
        double ra = 0, dec = 0;
        ComputePlanetPosition(routines, r.date, it->second.first, ra, dec);
        // Degrees to arcseconds: the 3" bound for Mercury is about 0.0008 degrees.
        const double arcsec = separation(ra, dec, r.ra, r.dec) * 3600.0;
        worst[r.body] = std::fmax(worst[r.body], arcsec);
        EXPECT_LT(arcsec, it->second.second) << r.body << " at " << r.date;
        ++count;
    }
    // An empty or shortened reference would let the loop pass without testing much. The eight
    // bodies must add up to 1600 rows, an average of 200 each.
    EXPECT_EQ(count, 1600);
    for (const auto& [body, arcsec] : worst)
        std::printf("worst %s %.1f\"\n", body.c_str(), arcsec);
}

// A time count off by three hours moves Mercury by several arcminutes.
TEST(VostraPositions, MercuryIsNotShiftedByHours) {
    DynamicPlanetRoutines routines(ASTRO32_LIBRARY_FILE);
    for (const Reference& r : loadReference()) {
        if (r.body != "Mercury")
            continue;
        double ra = 0, dec = 0;
        ComputePlanetPosition(routines, r.date, 0, ra, dec);
        double raShifted = 0, decShifted = 0;
        // Dates count in days, so 0.125 is three hours.
        ComputePlanetPosition(routines, r.date - 0.125, 0, raShifted, decShifted);
        const double right = separation(ra, dec, r.ra, r.dec);
        const double shifted = separation(raShifted, decShifted, r.ra, r.dec);
        // Both bounds are needed: the first shows that the time is right, the second that the
        // reference is sharp enough to expose a three-hour error at that date.
        EXPECT_LT(right * 3600, 10) << r.date;
        EXPECT_GT(shifted * 3600, 60) << r.date;
    }
}

TEST(VostraPositions, MissingPlanetLibraryIsReportedToTheCaller) {
    struct Case {
        std::string path;
        ErrorNumber number;
    };
    const Case cases[] = {
        {"/nonexistent/libastro32.so", ErrorNumber::FileNotFound},
        {VOSTRA_LIBRARY_FILE, ErrorNumber::EntryPointNotFound},  // a library without the routines
    };
    for (const Case& c : cases) {
        auto env = std::make_shared<testing::FixedEnvironment>();
        Vostra obj(env, std::make_shared<DynamicPlanetRoutines>(c.path));
        ASSERT_TRUE(obj.setPlanetNum(Variant::integer(3)).ok());
        // RA is kept from before the failing call. UpdateTargetPosition stores a planet's
        // coordinates only after ComputePlanetPosition has returned, so an error must leave the
        // property equal to this copy.
        const Variant ra = obj.RA();
        EXPECT_EQ(obj.RADEC2ALTAZ(Variant::date(45000)).number, c.number) << c.path;
        EXPECT_EQ(obj.RA(), ra);
        // The Sun needs no planet library.
        ASSERT_TRUE(obj.setPlanetNum(Variant::integer(10)).ok());
        // The same object, still holding the unusable library, must succeed here: for target 10
        // neither the position nor the rise and set search calls a planet routine.
        EXPECT_TRUE(obj.RADEC2ALTAZ(Variant::date(45000)).ok());
    }
}

TEST(VostraSeries, DayCountAndTheCalendarReform) {
    // 1 January 2000 0h: DAYS 36524.5, so the Sun stands near RA 18.7 h, Dec -23.0.
    SunMoonPosition p;
    ComputeSunMoonPosition(dateValueFromCivil(2000, 1, 1), p);
    EXPECT_NEAR(p.sunRA, 18.7, 0.05);
    EXPECT_NEAR(p.sunDec, -23.0, 0.1);

    struct Case {
        int year, month, day;
        bool computes;
    };
    // The days from 5 to 14 October 1582 do not exist in the reformed calendar. The cases take
    // both ends of the gap, a day inside it, and the valid days on either side.
    const Case cases[] = {{1582, 10, 4, true},   {1582, 10, 5, false}, {1582, 10, 10, false},
                          {1582, 10, 14, false}, {1582, 10, 15, true}, {1583, 2, 15, true}};
    for (const Case& c : cases) {
        SunMoonPosition q;
        // No RA in hours can be 99, so the value serves as a marker: if it is still there after
        // the call, the date was skipped and the position left untouched.
        q.sunRA = 99;
        ComputeSunMoonPosition(dateValueFromCivil(c.year, c.month, c.day, 6), q);
        EXPECT_EQ(q.sunRA != 99, c.computes) << c.year << "-" << c.month << "-" << c.day;
    }
    // Julian 4 October and Gregorian 15 October 1582 are consecutive days: the Sun moves ~1 degree.
    SunMoonPosition a, b;
    ComputeSunMoonPosition(dateValueFromCivil(1582, 10, 4), a);
    ComputeSunMoonPosition(dateValueFromCivil(1582, 10, 15), b);
    // Times 15 turns hours into degrees. Counting the dropped days as real ones would make the
    // difference about 10 degrees instead of 1.
    EXPECT_NEAR((b.sunRA - a.sunRA) * 15.0, 0.95, 0.1);
}

TEST(VostraSeries, SunContinuousAcrossMidnight) {
    SunMoonPosition before, after;
    // One second before midnight. In that second the Sun moves less than 1e-6 h and the Moon about
    // 1e-5 h, while a day count that slipped by one at midnight would move the Sun by about 0.06
    // h.
    ComputeSunMoonPosition(45000.0 - 1.0 / 86400.0, before);
    ComputeSunMoonPosition(45000.0, after);
    EXPECT_NEAR(after.sunRA, before.sunRA, 1e-4);
    EXPECT_NEAR(after.moonRA, before.moonRA, 1e-3);
}

TEST(VostraRiseSet, SunAtLatitudeEighty) {
    struct Case {
        const char* label;
        int month, day;
        double rise, set;
    };
    // The event that cannot happen is reported as -1, and the other one stays at 0.
    const Case cases[] = {
        {"December: never rises", 12, 21, -1, 0},
        {"June: never sets", 6, 21, 0, -1},
    };
    for (const Case& c : cases) {
        auto env = std::make_shared<testing::FixedEnvironment>();
        Vostra obj(env, std::make_shared<testing::RecordingPlanetRoutines>());
        ASSERT_TRUE(obj.setLat(Variant::number(80)).ok());
        ASSERT_TRUE(obj.setUTDate(Variant::date(dateValueFromCivil(2023, c.month, c.day))).ok());
        ASSERT_TRUE(obj.setPlanetName(Variant::text("Sun")).ok());
        // The date argument is what triggers the rise and set search; without it the call only
        // converts. The search takes its day from UTDate and its target from the planet name, so
        // both are set first.
        ASSERT_TRUE(obj.RADEC2ALTAZ(obj.UTDate()).ok());
        EXPECT_EQ(obj.RiseDate(), Variant::date(c.rise)) << c.label;
        EXPECT_EQ(obj.SetDate(), Variant::date(c.set)) << c.label;
        EXPECT_EQ(obj.RiseAz().rawNumber(), 0.0) << c.label;
        EXPECT_EQ(obj.SetAz().rawNumber(), 0.0) << c.label;
    }
}

TEST(VostraRiseSet, SunRiseWithinAMinuteAfterTheGeometricRise) {
    // The tenth of each month of 2021, to cover the Sun's yearly range of declination.
    for (int k = 0; k < 12; ++k) {
        const double day = dateValueFromCivil(2021, 1 + k, 10);
        RiseSetResult r;
        FindSunRiseSet(day, 48.0, 0.0, r);
        ASSERT_GT(r.rise, day);
        ASSERT_GT(r.set, r.rise);
        EXPECT_GT(r.riseAz, 0.0);
        EXPECT_LT(r.riseAz, 180.0);
        // Altitude at the reported minute is >= 0 and one minute before it is < 0.
        auto altitude = [](double t) {
            SunMoonPosition p;
            ComputeSunMoonPosition(t, p);
            double ra = p.sunRA, dec = p.sunDec, alt = 0, az = 0;
            // Latitude 48 and longitude 0 repeat the arguments of the search, so the altitude
            // belongs to the same observer.
            ConvertHorizonEquatorial(48.0, 0, ComputeLocalSiderealTime(t, 0), ra, dec, alt, az,
                                     Direction::EquatorialToHorizon);
            return alt;
        };
        EXPECT_GE(altitude(r.rise), 0.0);
        EXPECT_LT(altitude(r.rise - 1.0 / 1440.0), 0.0);
        // The reported set is a moment when the Sun is already at or below the horizon, just as
        // the reported rise is one when it is already at or above it.
        EXPECT_LE(altitude(r.set), 0.0);
    }
}

TEST(VostraRiseSet, MoonDaysAtHighLatitudeEndWithinTheDay) {
    // Whatever the Moon does, each reported event lies in the day or is -1; searches end.
    for (int i = 0; i < 60; ++i) {
        // Sixty consecutive days span two circuits of the Moon through its declinations. At
        // latitude 75 it stays up or down all day once its declination passes about 15 degrees, so
        // days without a rise or set are included.
        const double day = 45000.0 + i;
        RiseSetResult r;
        FindMoonRiseSet(day, 75.0, 100.0, r);
        for (double t : {r.rise, r.set}) {
            // A time of 0 is accepted too: it is what the other event holds when one is -1.
            EXPECT_TRUE(t == -1.0 || t == 0.0 || (t >= day && t <= day + 1.0)) << t;
        }
    }
}

}  // namespace
}  // namespace vostra
