// The planner's own worked values for its time base, positions, CML, Io phase and
// horizontal coordinates.

#include "dorvane/engine/ephemeris.h"
#include "common/date_value.h"
#include "dorvane/engine/astro_routines.h"
#include "platform/fakes/manual_clock.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>

namespace dorvane::engine {
namespace {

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
        astro.ComputeSiderealTime();
        EXPECT_DOUBLE_EQ(state.values.JulianDay0, c.julianDay0);
        EXPECT_DOUBLE_EQ(state.values.Days1900, c.days1900);
        EXPECT_NEAR(state.values.LST0, c.lst0, 1e-4);
        EXPECT_NEAR(state.values.LST, c.lst, 1e-4);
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

TEST(SunJupiterPositions, MatchTheWorkedValues) {
    struct Case {
        double days1900;
        double sunRA, sunDec, jupRA, jupDec, jupDistance;
        const char* sunRAText;
        const char* jupDecText;
    };
    const Case cases[] = {
        {42976.5, 10.5745, 8.9870, 13.3473, -7.3359, 6.1157, "10:34", "-07:20"},
        {43828.5, 18.5843, -23.2053, 18.4411, -23.2242, 6.2091, "18:35", "-23:13"},
    };
    for (const Case& c : cases) {
        PlannerState state;
        state.values.Days1900 = c.days1900;
        AstroRoutines astro(state);
        astro.ComputeJupiterSunPositions();
        EXPECT_NEAR(state.values.SunRA, c.sunRA, 1e-4);
        EXPECT_NEAR(state.values.SunDec, c.sunDec, 1e-4);
        EXPECT_NEAR(state.values.JupRA, c.jupRA, 1e-4);
        EXPECT_NEAR(state.values.JupDec, c.jupDec, 1e-4);
        EXPECT_NEAR(state.values.JupDistance, c.jupDistance, 1e-4);
        EXPECT_EQ(state.values.SunRAText, QLatin1String(c.sunRAText));
        EXPECT_EQ(state.values.JupDecText, QLatin1String(c.jupDecText));
    }
}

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
        PlannerState state;
        AstroRoutines astro(state);
        astro.ComputeCmlSystemIII(c.moment);
        EXPECT_NEAR(state.values.CmlIII, c.cml, 0.005) << c.moment;
    }
    const CmlDetail d = cmlSystemIIIDetail(dateValueFrom(2017, 9, 1));
    EXPECT_NEAR(d.alpha * kRadToDeg / 15.0, 13.3825, 1e-4);
    EXPECT_NEAR(d.delta * kRadToDeg, -7.525, 1e-3);
    EXPECT_NEAR(d.distanceAu, 6.1381, 1e-4);
}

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
        PlannerState state;
        AstroRoutines astro(state);
        astro.ComputeGalileanSatellites(c.days1900);
        EXPECT_NEAR(state.values.IoPhase, c.ioPhase, 0.01) << c.days1900;
    }
}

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
    }
}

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
    }
}

TEST(EarthDeclination, StaysWithinTheTiltOfJupitersEquator) {
    PlannerState state;
    AstroRoutines astro(state);
    for (double day = 34000; day < 49000; day += 97) {
        state.values.Days1900 = day;
        astro.ComputeJupiterSunPositions();
        astro.ComputeEarthDeclination();
        EXPECT_LT(std::fabs(state.values.EarthDec), 4.0f) << day;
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
