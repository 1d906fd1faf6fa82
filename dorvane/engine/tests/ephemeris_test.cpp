// The planner's time base, positions, CML, Io phase and horizontal coordinates against worked
// values, each with its source: ERFA with the inputs named (erfa_reference.h), a published
// constant, or plain arithmetic shown beside it.

#include "dorvane/engine/ephemeris.h"
#include "common/date_value.h"
#include "dorvane/engine/astro_routines.h"
#include "dorvane/engine/tests/erfa_reference.h"
#include "platform/fakes/manual_clock.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace dorvane::engine {
namespace {

// Date value 0 is 1899-12-30 0h (JD 2415018.5); below zero the whole part counts days back and the
// fraction still runs forward from that day's 0h (-1.25 is 1899-12-29 6h). Each case's fields are
// those of eraD2dtf for that JD rounded to the second (ndp 0); the table states them, ERFA checks.
TEST(DateFields, SplitsAndRoundsToTheNearestSecond) {
    struct Case {
        double value;
        int y, mo, d, h, mi, s;
    };
    const Case cases[] = {
        {0.0, 1899, 12, 30, 0, 0, 0},
        {36526.0, 2000, 1, 1, 0, 0, 0},
        {36526.5, 2000, 1, 1, 12, 0, 0},
        {dateValueFrom(2017, 9, 1, 21, 30, 0), 2017, 9, 1, 21, 30, 0},
        // Half a second before midnight rounds into the next day.
        {36526.0 - 0.4 / 86400.0, 2000, 1, 1, 0, 0, 0},
        {36526.0 - 0.6 / 86400.0, 1999, 12, 31, 23, 59, 59},
        {dateValueFrom(2024, 2, 29, 23, 59, 59), 2024, 2, 29, 23, 59, 59},
        {-1.25, 1899, 12, 29, 6, 0, 0},
    };
    for (const Case& c : cases) {
        const MomentFields f = splitDateValue(c.value);
        EXPECT_EQ(f.year, c.y) << c.value;
        EXPECT_EQ(f.month, c.mo) << c.value;
        EXPECT_EQ(f.day, c.d) << c.value;
        EXPECT_EQ(f.hour, c.h) << c.value;
        EXPECT_EQ(f.minute, c.mi) << c.value;
        EXPECT_EQ(f.second, c.s) << c.value;

        int iy = 0, im = 0, id = 0, ihmsf[4] = {0, 0, 0, 0};
        const double days = std::trunc(c.value);
        const double julianDay = reference::kJulianDayOfDateZero + days + std::fabs(c.value - days);
        ASSERT_EQ(eraD2dtf("TAI", 0, julianDay, 0.0, &iy, &im, &id, ihmsf), 0);
        EXPECT_EQ(std::vector<int>({c.y, c.mo, c.d, c.h, c.mi, c.s}),
                  std::vector<int>({iy, im, id, ihmsf[0], ihmsf[1], ihmsf[2]}))
            << c.value;
    }
}

TEST(DateFields, AgreeWithTheCommonDateValueEveryDay) {
    // The day number the sidereal time starts from is the day of the shared date value's fields,
    // rounding to the second included.
    const double timesOfDay[] = {0.0, 0.73, 0.5 / 86400.0, 1.0 - 0.4 / 86400.0, 1.0 - 0.6 / 86400.0};
    for (double day = 0; day < 80000; day += 1.0) {
        for (double time : timesOfDay) {
            const double moment = day + time;
            const MomentFields f = splitDateValue(moment);
            const common::DateFields c = common::fieldsFromDate(moment);
            ASSERT_EQ(f.year, c.year) << moment;
            ASSERT_EQ(f.month, c.month) << moment;
            ASSERT_EQ(f.day, c.day) << moment;
            ASSERT_EQ(f.secondOfDay, c.hour * 3600 + c.minute * 60 + c.second) << moment;
            ASSERT_EQ(f.dayValue, common::dateSerial(c.year, c.month, c.day)) << moment;
        }
    }
}

// julianDay0: JD of the date's 0h (eraCal2jd). days1900: days from JD 2415021.0 (1900 January 1,
// 12h), that is the date value less 2.5. lst0 / lst: ERFA's mean
// sidereal time (eraGmst82) at 0h of the date / at the moment, each less the west longitude / 15, to
// 1e-4 h (0.36 s; the planner keeps them as floats) for the table and the planner alike.
TEST(SiderealTime, MatchesTheWorkedValues) {
    struct Case {
        double programTime;
        float longWest;
        double julianDay0, days1900, lst0, lst;
    };
    const Case cases[] = {
        {dateValueFrom(2000, 1, 1), 0.0f, 2451544.5, 36523.5, 6.6645, 6.6645},
        {dateValueFrom(2017, 9, 1, 21, 30, 0), 81.5f, 2457997.5, dateValueFrom(2017, 9, 1, 21, 30, 0) - 2.5,
         17.2567, 14.8155},
    };
    for (const Case& c : cases) {
        PlannerState state;
        state.clock.ProgramTime = c.programTime;
        state.observer.ObserverLong = c.longWest;
        AstroRoutines astro(state);
        const JulianDays days = julianDaysFor(state.clock.ProgramTime);
        const SiderealTime st = astro.siderealTimeAt(state.clock.ProgramTime);
        EXPECT_DOUBLE_EQ(days.julianDay0, c.julianDay0);
        EXPECT_DOUBLE_EQ(days.days1900, c.days1900);
        EXPECT_NEAR(st.lst0, c.lst0, 1e-4);
        EXPECT_NEAR(st.lst, c.lst, 1e-4);

        const MomentFields f = splitDateValue(c.programTime);
        double mjd0 = 0.0, mjd = 0.0;
        ASSERT_EQ(eraCal2jd(f.year, f.month, f.day, &mjd0, &mjd), 0);
        EXPECT_DOUBLE_EQ(c.julianDay0, mjd0 + mjd);
        EXPECT_NEAR(c.days1900, reference::kJulianDayOfDateZero + c.programTime - 2415021.0, 1e-6);
        const double lst0 =
            std::fmod(reference::gmstHours(std::floor(c.programTime)) - c.longWest / 15.0 + 24.0, 24.0);
        const double lst = std::fmod(reference::gmstHours(c.programTime) - c.longWest / 15.0 + 24.0, 24.0);
        EXPECT_NEAR(c.lst0, lst0, 1e-4);
        EXPECT_NEAR(c.lst, lst, 1e-4);
        EXPECT_NEAR(st.lst0, lst0, 1e-4);
        EXPECT_NEAR(st.lst, lst, 1e-4);
    }
}

TEST(SiderealTime, LongitudeOf360IsGreenwichAndValuesStayInRange) {
    for (double t : {dateValueFrom(1995, 3, 4, 5, 6, 7), dateValueFrom(2017, 9, 1, 21, 30, 0),
                     dateValueFrom(2035, 12, 31, 23, 59, 59)}) {
        const SiderealTime a = siderealTimeFor(t, 0.0f);
        const SiderealTime b = siderealTimeFor(t, 360.0f);
        EXPECT_NEAR(a.lst0, b.lst0, 1e-4);
        EXPECT_NEAR(a.lst, b.lst, 1e-4);
        for (const SiderealTime& s : {a, b}) {
            EXPECT_GE(s.lst, 0.0f);
            EXPECT_LE(s.lst, 24.0f);
            EXPECT_GE(s.lst0, 0.0f);
            EXPECT_LE(s.lst0, 24.0f);
        }
    }
}

TEST(SiderealTime, DoesNotJumpInTheLastHalfSecondOfTheDay) {
    const double midnight = dateValueFrom(2021, 6, 1);
    const float before = siderealTimeFor(midnight - 0.4 / 86400.0, 0.0f).lst;
    const float at = siderealTimeFor(midnight, 0.0f).lst;
    EXPECT_FLOAT_EQ(before, at);
    // One second earlier is about one sidereal second earlier, not a day's drift.
    const float second = siderealTimeFor(midnight - 1.0 / 86400.0, 0.0f).lst;
    EXPECT_NEAR(std::fmod(at - second + 24.0f, 24.0f), 1.0027 / 3600.0, 2e-5);
}

// RA (h), Dec (deg), distance (AU) as the planner gives them, to 1e-4: the Sun's apparent place
// of date (within 0.01 degree of ERFA's, reference::apparentSun), Jupiter's by its series, which
// lies within reference::kJupiterDegrees of ERFA's geocentric J2000 place
// (reference::sunJupiterPlaces at the date value days1900 + 2.5), its distance within 0.05 AU.
// The texts are the RA in h:mm and the Dec in +-dd:mm of the values, truncated
// (10.6914 h = 10 h 41.5 min, -7.3359 deg = -7 deg 20.2').
TEST(SunJupiterPositions, MatchTheWorkedValues) {
    struct Case {
        double days1900;
        double sunRA, sunDec, jupRA, jupDec, jupDistance;
        const char* sunRAText;
        const char* jupDecText;
    };
    const Case cases[] = {
        {42976.5, 10.6914, 8.2849, 13.3473, -7.3359, 6.1157, "10:41", "-07:20"},
        {43828.5, 18.7259, -23.0588, 18.4411, -23.2242, 6.2091, "18:43", "-23:13"},
    };
    for (const Case& c : cases) {
        const SunJupiterPlaces places = sunJupiterPlaces(c.days1900);
        EXPECT_NEAR(places.sun.raHours, c.sunRA, 1e-4);
        EXPECT_NEAR(places.sun.decDegrees, c.sunDec, 1e-4);
        EXPECT_NEAR(places.jupiter.raHours, c.jupRA, 1e-4);
        EXPECT_NEAR(places.jupiter.decDegrees, c.jupDec, 1e-4);
        EXPECT_NEAR(places.jupiterDistanceAu, c.jupDistance, 1e-4);
        EXPECT_EQ(places.sun.raText, QLatin1String(c.sunRAText));
        EXPECT_EQ(places.jupiter.decText, QLatin1String(c.jupDecText));

        const reference::Place sun = reference::apparentSun(c.days1900 + 2.5);
        EXPECT_LT(reference::separationDegrees(c.sunRA, c.sunDec, sun.raHours, sun.decDegrees), 0.01);
        const reference::SunJupiterPlaces erfa = reference::sunJupiterPlaces(c.days1900 + 2.5);
        EXPECT_LT(
            reference::separationDegrees(c.jupRA, c.jupDec, erfa.jupiter.raHours, erfa.jupiter.decDegrees),
            reference::kJupiterDegrees);
        EXPECT_NEAR(c.jupDistance, erfa.jupiter.distanceAu, 0.05);
    }
}

// The Sun is its apparent geocentric place of date: within 0.01 degree of ERFA's (the CIO-based
// chain of reference::apparentSun) at moments spread over 1950 to 2100, at every time of day.
TEST(SunJupiterPositions, SunIsTheApparentPlaceOfDateFrom1950To2100) {
    const double first = dateValueFrom(1950, 1, 1);
    const double last = dateValueFrom(2100, 12, 31);
    int count = 0;
    double worst = 0.0;
    for (double moment = first; moment <= last; moment += 137.29) {
        const SunJupiterPlaces places = sunJupiterPlaces(moment - 2.5);
        const reference::Place erfa = reference::apparentSun(moment);
        const double off = reference::separationDegrees(places.sun.raHours, places.sun.decDegrees,
                                                        erfa.raHours, erfa.decDegrees);
        worst = std::max(worst, off);
        EXPECT_LT(off, 0.01) << common::formatDate(moment, u"yyyy-mm-dd hh:nn:ss").toStdString();
        EXPECT_LT(std::fabs(reference::wrap180((places.sun.raHours - erfa.raHours) * 15.0)) *
                      std::cos(erfa.decDegrees * kDegToRad),
                  0.01);
        EXPECT_NEAR(places.sun.decDegrees, erfa.decDegrees, 0.01);
        ++count;
    }
    EXPECT_GT(count, 350);
    RecordProperty("WorstSunDegrees", std::to_string(worst));
}

// The CML (System III, degrees) to 0.005 as the planner gives it; ERFA's sub-Earth longitude by the
// IAU rotation model (reference::cmlSystemIII) plus reference::kCmlOffsetDegrees is within
// reference::kCmlDegrees of each. The detail's Jupiter place (light time applied) is within
// reference::kJupiterDegrees and 0.05 AU of ERFA's J2000 place.
TEST(CmlSystemIII, MatchesTheWorkedValues) {
    struct Case {
        double moment;
        float cml;
    };
    const Case cases[] = {
        {dateValueFrom(2000, 1, 1, 12, 0, 0), 54.68f},
        {dateValueFrom(2017, 9, 1), 284.12f},
        {dateValueFrom(2017, 9, 1, 21, 30, 0), 343.76f},
        {dateValueFrom(2020, 1, 1), 305.70f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(cmlSystemIII(c.moment), c.cml, 0.005) << c.moment;
        EXPECT_LT(std::fabs(reference::wrap180(c.cml - reference::cmlSystemIII(c.moment) -
                                               reference::kCmlOffsetDegrees)),
                  reference::kCmlDegrees)
            << c.moment;
    }
    const CmlDetail d = cmlSystemIIIDetail(dateValueFrom(2017, 9, 1));
    EXPECT_NEAR(d.alpha * kRadToDeg / 15.0, 13.3825, 1e-4);
    EXPECT_NEAR(d.delta * kRadToDeg, -7.525, 1e-3);
    EXPECT_NEAR(d.distanceAu, 6.1381, 1e-4);
    const reference::Place jupiter = reference::sunJupiterPlaces(dateValueFrom(2017, 9, 1)).jupiter;
    EXPECT_LT(reference::separationDegrees(13.3825, -7.525, jupiter.raHours, jupiter.decDegrees),
              reference::kJupiterDegrees);
    EXPECT_NEAR(6.1381, jupiter.distanceAu, 0.05);
}

// System III turns 870.536 degrees a day (IAU rotation model, erfa_reference.h): 0.60454 degrees a
// minute, less the small change of Jupiter's direction from Earth (within 0.011).
TEST(CmlSystemIII, StaysWithinItsRangeAndAdvancesAtTheRotationRate) {
    double previous = cmlSystemIII(dateValueFrom(2010, 5, 5));
    for (int minute = 1; minute <= 600; ++minute) {
        const float cml = cmlSystemIII(dateValueFrom(2010, 5, 5) + minute / 1440.0);
        ASSERT_GE(cml, 0.0f);
        ASSERT_LE(cml, 360.0f);
        const double step = std::fmod(cml - previous + 360.0, 360.0);
        EXPECT_NEAR(step, 0.6045, 0.011) << minute;
        previous = cml;
    }
    // Julian calendar years still give a value in range.
    const float old = cmlSystemIII(dateValueFrom(1500, 3, 1));
    EXPECT_GE(old, 0.0f);
    EXPECT_LE(old, 360.0f);
}

// Io's phase (degrees from superior conjunction) to 0.01 as the planner's series gives it; the
// mean-longitude reference of erfa_reference.h (reference::ioPhase at the date value
// days1900 + 2.5) is within kIoDegrees of each, and of the planner across fifty years. (The
// reference tests hold the planner to half a degree of a PyEphem table as well.)
constexpr double kIoDegrees = 2.0;

TEST(IoPhase, MatchesTheWorkedValues) {
    struct Case {
        double days1900;
        float ioPhase;
    };
    const Case cases[] = {
        {42976.5, 261.81f},
        {43828.5, 38.95f},
        {36524.0, 347.01f},
        {42977.3958333, 83.45f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(ioPhaseFor(c.days1900), c.ioPhase, 0.01) << c.days1900;
        EXPECT_LT(std::fabs(reference::wrap180(c.ioPhase - reference::ioPhase(c.days1900 + 2.5))), kIoDegrees)
            << c.days1900;
    }
    for (double moment = dateValueFrom(1990, 1, 1); moment < dateValueFrom(2040, 1, 1); moment += 13.37) {
        EXPECT_LT(std::fabs(reference::wrap180(ioPhaseFor(moment - 2.5) - reference::ioPhase(moment))),
                  kIoDegrees)
            << moment;
    }
}

// On the meridian the altitude is 90 - |latitude - declination| (south of the zenith azimuth 180,
// north of it 0); one hour either side the values are ERFA's (eraHd2ae, azimuth from north
// through east). Every case is also checked against eraHd2ae to 1e-4 degrees.
TEST(Horizontal, MatchesTheWorkedValues) {
    struct Case {
        double lat, lst, ra, dec, alt, az, tolerance;
    };
    const Case cases[] = {
        {45, 10, 10, 20, 65, 180, 1e-5},
        {45, 10, 10, 50, 85, 0, 1e-5},
        {-33, 4, 4, -60, 63, 180, 1e-5},
        {45, 10, 9, 20, 62.09, 211.30, 0.005},
        {45, 10, 11, 20, 62.09, 148.70, 0.005},
        // Hour angle below zero: 24 h is added.
        {45, 0.5, 23.5, 20, 62.09, 211.30, 0.005},
    };
    for (const Case& c : cases) {
        double alt = 0, az = 0;
        AstroRoutines::EquatorialToHorizontal(c.lat, 0.0, c.lst, c.ra, c.dec, alt, az, 0);
        EXPECT_NEAR(alt, c.alt, c.tolerance) << c.lat << " " << c.ra << " " << c.dec;
        EXPECT_NEAR(az, c.az, c.tolerance) << c.lat << " " << c.ra << " " << c.dec;
        const reference::AltAz erfa = reference::altAz({c.ra, c.dec, 1.0}, c.lst, c.lat);
        EXPECT_NEAR(alt, erfa.altitudeDegrees, 1e-4) << c.lat << " " << c.ra << " " << c.dec;
        EXPECT_NEAR(reference::wrap180(az - erfa.azimuthDegrees), 0.0, 1e-4)
            << c.lat << " " << c.ra << " " << c.dec;
    }
}

// arcSin saturates at pi/2 written to 15 places (1.570796326794895); arcCos is pi/2 to 9 places
// (1.570796327) less arcSin, so arcCos(1) is their difference, 2.05e-10. normalizeRadians(-0.5)
// is 2 pi - 0.5. The magnetic latitude term is 10 degrees (the dipole tilt) times
// cos(CML - 200 degrees). Separations are eraSeps's, and by geometry on the equator.
TEST(AngleHelpers, MatchTheWorkedValues) {
    EXPECT_EQ(arcSin(1.0), 1.570796326794895);
    EXPECT_EQ(arcSin(-1.5), -1.570796326794895);
    EXPECT_NEAR(arcCos(1.0), 2.05e-10, 1e-11);
    EXPECT_NEAR(normalizeRadians(-0.5), 5.78318530717958, 1e-12);
    EXPECT_EQ(normalizeRadians(6.28318530717958), 0.0);
    EXPECT_FLOAT_EQ(magneticLatitudeTerm(200.0f), 10.0f);
    EXPECT_NEAR(magneticLatitudeTerm(20.0f), -10.0f, 1e-5);

    struct Sep {
        double ra1, dec1, ra2, dec2, degrees;
    };
    const Sep seps[] = {
        {0, 0, 6, 0, 90},
        {0, 0, 0, 0, 0},
        {0, 0, 12, 0, 180},  // opposite points
        {5, 30, 5, -30, 60},
    };
    for (const Sep& s : seps) {
        double sep = -1;
        AstroRoutines::AngularSeparation(s.ra1, s.dec1, s.ra2, s.dec2, sep);
        EXPECT_NEAR(sep, s.degrees, 1e-9);
        EXPECT_NEAR(s.degrees, reference::separationDegrees(s.ra1, s.dec1, s.ra2, s.dec2), 1e-9);
    }
}

// Jupiter's equator is tilted 3.13 degrees to its orbit and the orbit 1.3 degrees to the ecliptic,
// so the Earth's jovicentric declination stays below 4 degrees.
TEST(EarthDeclination, StaysWithinTheTiltOfJupitersEquator) {
    for (double day = 34000; day < 49000; day += 97) {
        const SunJupiterPlaces places = sunJupiterPlaces(day);
        const float earthDec = earthDeclination(places.jupiter.raHours, places.jupiter.decDegrees);
        EXPECT_LT(std::fabs(earthDec), 4.0f) << day;
    }
}

TEST(SelectedTime, HasOneSaveSlot) {
    PlannerState state;
    AstroRoutines astro(state);
    state.clock.ProgramTime = 1.0;
    astro.SaveSelectedTime();
    state.clock.ProgramTime = 2.0;
    astro.SaveSelectedTime();
    state.clock.ProgramTime = 3.0;
    astro.RestoreSelectedTime();
    EXPECT_EQ(state.clock.ProgramTime, 2.0);
}

TEST(ClockZones, OffsetsFollowTheZones) {
    struct Case {
        int zoneOffsetSeconds;
        double hoursBehind;
    };
    // Standard time five hours west; daylight time (one hour less behind); east of Greenwich.
    const Case cases[] = {{-5 * 3600, 5.0}, {-4 * 3600, 4.0}, {2 * 3600 + 1800, -2.5}, {0, 0.0}};
    for (const Case& c : cases) {
        platform::fakes::ManualClock clock(QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC),
                                           c.zoneOffsetSeconds);
        EXPECT_DOUBLE_EQ(AstroRoutines::GetSystemTimeZoneHours(clock), c.hoursBehind);
    }

    struct Zones {
        double observerTZ, systemClockTZ, offset;
    };
    const Zones zones[] = {{-5, -5, 0}, {-5, 0, -5}, {1, -3, 4}};
    for (const Zones& z : zones) {
        PlannerState state;
        state.observer.ObserverTZ = z.observerTZ;
        state.zones.SystemClockTZ = z.systemClockTZ;
        AstroRoutines(state).ComputeClockZoneOffset();
        EXPECT_DOUBLE_EQ(state.zones.ClockZoneOffset, z.offset);
    }
}

TEST(FileExists, IsTrueOnlyForReadableFiles) {
    const QString home = qEnvironmentVariable("HOME");
    const QString file = home + QStringLiteral("/present.txt");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    EXPECT_TRUE(AstroRoutines::FileExists(file));
    EXPECT_FALSE(AstroRoutines::FileExists(home));
    EXPECT_FALSE(AstroRoutines::FileExists(QString()));
    EXPECT_FALSE(AstroRoutines::FileExists(home + QStringLiteral("/missing.txt")));
}

}  // namespace
}  // namespace dorvane::engine
