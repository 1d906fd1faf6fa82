// Day tables, rise and set, mode matching, track tables and the sky-chart conversions.

#include "dorvane/engine/astro_routines.h"
#include "dorvane/engine/ephemeris.h"
#include "dorvane/engine/mode_activity.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dorvane::engine {
namespace {

TEST(ModeMatching, BoxesAreInclusiveAndOnlyTheCmlWraps) {
    struct Case {
        ModeBox box;
        int cml, io;
        bool active;
    };
    const ModeBox wrap{300, 20, 190, 250};
    const ModeBox plain{100, 200, 190, 250};
    const Case cases[] = {
        {wrap, 359, 200, true},
        {wrap, 10, 200, true},
        {wrap, 150, 200, false},
        {wrap, 300, 200, true},
        {wrap, 20, 200, true},
        {wrap, 299, 200, false},
        {wrap, 21, 200, false},
        {wrap, 0, 200, true},
        {plain, 150, 189, false},
        {plain, 150, 190, true},
        {plain, 150, 250, true},
        {plain, 150, 251, false},
        {plain, 100, 200, true},
        {plain, 200, 200, true},
        {plain, 99, 200, false},
        {plain, 201, 200, false},
        // An Io box whose end is below its start never matches.
        {{300, 40, 300, 40}, 10, 350, false},
        {{300, 40, 300, 40}, 10, 20, false},
        // After a wrap the tables hold 0: a box from 0 matches it, and so does one ending at 360.
        {{0, 10, 0, 360}, 0, 0, true},
        {{350, 360, 0, 360}, 0, 100, true},
        {{350, 360, 0, 360}, 1, 100, false},
        {{0, 10, 350, 360}, 5, 0, true},
        // Bounds beyond 360 hold nothing of the tables.
        {{0, 360, 400, 500}, 100, 100, false},
        {{400, 500, 0, 360}, 100, 100, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(modeBoxHolds(c.box, c.cml, c.io), c.active)
            << c.box.cmlStart << ".." << c.box.cmlEnd << " / " << c.box.ioStart << ".." << c.box.ioEnd
            << " at " << c.cml << ", " << c.io;
    }
}

TEST(ModeMatching, LookupAgreesWithTheBoxEverywhere) {
    // Plain, wrapping, empty, single-degree, 0 and 360 ends and out-of-range bounds; degrees
    // outside the tables' range too.
    const ModeBox boxes[] = {
        {100, 200, 190, 250}, {300, 20, 190, 250}, {0, 10, 0, 360},    {350, 360, 0, 360}, {0, 10, 350, 360},
        {300, 40, 300, 40},   {0, 360, 400, 500},  {400, 500, 0, 360}, {137, 137, 90, 90}, {0, 0, 0, 0},
        {360, 360, 360, 360}, {-20, 15, -5, 10},   {359, 0, 0, 359},   {5, 4, 200, 199},
    };
    for (const ModeBox& box : boxes) {
        const ModeBoxLookup lookup(box);
        for (int cml = -2; cml <= 362; ++cml) {
            for (int io = -2; io <= 362; ++io) {
                ASSERT_EQ(lookup.holds(cml, io), modeBoxHolds(box, cml, io))
                    << box.cmlStart << ".." << box.cmlEnd << " / " << box.ioStart << ".." << box.ioEnd
                    << " at " << cml << ", " << io;
            }
        }
    }
}

class DayTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        state.observer.ObserverLat = 29.6f;
        state.observer.ObserverLong = 82.3f;
        selected = dateValueFrom(2020, 6, 15, 13, 45, 0);
        state.clock.ProgramTime = selected;
        astro.SaveSelectedTime();
        astro.BuildDayTable(selected);
    }
    PlannerState state;
    AstroRoutines astro{state};
    double selected = 0.0;
};

TEST_F(DayTableTest, FollowsTheEphemerisMinuteByMinute) {
    EXPECT_EQ(state.clock.ProgramTime, selected);
    const double midnight = dateValueFrom(2020, 6, 15);
    const float longWest = state.observer.ObserverLong;
    for (int m : {1, 2, 360, 721, 1000, 1440}) {
        const auto i = static_cast<std::size_t>(m);
        // CML and Io phase: minute m - 1, extrapolated linearly from midnight.
        const double cml = cmlSystemIII(midnight + (m - 1) / 1440.0);
        EXPECT_LE(std::fabs(std::remainder(state.day.DayCML[i] - cml, 360.0)), 1.05) << m;
        // The Io phase is extrapolated at a fixed rate: it drifts by up to a degree a day.
        const double io = ioPhaseFor(midnight + (m - 1) / 1440.0 - 2.5);
        EXPECT_LE(std::fabs(std::remainder(state.day.DayIo[i] - io, 360.0)), 2.0) << m;
        const double io0 = ioPhaseFor(midnight - 2.5);
        EXPECT_EQ(state.day.DayIo[i], static_cast<int>(std::floor(io0 + kIoPerMinute * (m - 1))) % 360) << m;
        EXPECT_GE(state.day.DayCML[i], 0);
        EXPECT_LT(state.day.DayCML[i], 360);
        EXPECT_LT(state.day.DayIo[i], 360);
        // Altitudes and hour angle: minute m, positions of midnight.
        const double moment = midnight + m / 1440.0;
        const SunJupiter p = sunJupiterPositions(midnight - 2.5);
        const float lst = siderealTimeFor(moment, longWest).lst;
        const Horizontal jup =
            equatorialToHorizontal(state.observer.ObserverLat, lst, p.jupiter.raHours, p.jupiter.decDegrees);
        EXPECT_NEAR(state.day.DayJupAlt[i], std::floor(jup.altitudeDeg), 1.0) << m;
        EXPECT_NEAR(std::remainder(state.day.DayJupHA[i] - (lst - p.jupiter.raHours), 24.0), 0.0, 1e-3) << m;
        EXPECT_GE(state.day.DayJupHA[i], -12.0f);
        EXPECT_LE(state.day.DayJupHA[i], 12.0f);
    }
}

// The sidereal time passes 24 h during the day; the hour angle stays in -12..12 all the same.
TEST(DayTableHourAngle, StaysWithinTwelveHoursEveryMinute) {
    for (const double date :
         {dateValueFrom(2024, 12, 3), dateValueFrom(2020, 6, 15), dateValueFrom(2017, 3, 1)}) {
        PlannerState state;
        state.observer.ObserverLat = 40.0f;
        state.observer.ObserverLong = 75.0f;
        AstroRoutines astro(state);
        astro.SaveSelectedTime();
        astro.BuildDayTable(date);
        for (int m = 1; m <= kMinutesPerDay; ++m) {
            const float h = state.day.DayJupHA[static_cast<std::size_t>(m)];
            ASSERT_TRUE(h >= -12.0f && h <= 12.0f) << date << " minute " << m << " " << h;
        }
        // Minute to minute it moves by one sidereal minute, or wraps from +12 to -12.
        for (int m = 2; m <= kMinutesPerDay; ++m) {
            const float step = state.day.DayJupHA[static_cast<std::size_t>(m)] -
                               state.day.DayJupHA[static_cast<std::size_t>(m - 1)];
            ASSERT_TRUE(std::fabs(step - 0.016712298f) < 1e-3f || std::fabs(step + 23.983f) < 1e-2f) << m;
        }
    }
}

TEST_F(DayTableTest, MatchingMarksTheMinutesInsideTheBox) {
    ModeTable modes;
    modes.ModeCount = 2;
    const std::int16_t c = state.day.DayCML[600];
    const std::int16_t p = state.day.DayIo[600];
    modes.ModeBounds[0] = ModeBox{c, c, p, p};
    modes.ModeBounds[1] = ModeBox{0, 360, 400, 500};
    state.modeMinuteFlags.at(3, 600) = 7;  // modes beyond the table keep their entries
    astro.setModeTable(modes);
    int activeMinutes = 0;
    for (int m = 1; m <= kMinutesPerDay; ++m) {
        const auto i = static_cast<std::size_t>(m);
        const bool expected = state.day.DayCML[i] == c && state.day.DayIo[i] == p;
        EXPECT_EQ(state.modeMinuteFlags.at(1, m), expected ? 1 : 0) << m;
        EXPECT_EQ(state.modeMinuteFlags.at(2, m), 0);
        activeMinutes += expected ? 1 : 0;
    }
    EXPECT_GE(activeMinutes, 1);
    EXPECT_EQ(state.modeMinuteFlags.at(3, 600), 7);
}

TEST(RiseSet, NeverCrossingGivesMinusOneAndEmptyTexts) {
    const float latitude = 80.0f;
    const RiseSet sun = riseSetFor(6.0f, 20.0f, 1.0f, latitude);
    EXPECT_EQ(sun.rise, -1.0);
    EXPECT_EQ(sun.set, -1.0);
    EXPECT_TRUE(sun.riseText.isEmpty());
    EXPECT_TRUE(sun.setText.isEmpty());
    const RiseSet jupiter = riseSetFor(6.0f, 5.0f, 1.0f, latitude);
    EXPECT_NE(jupiter.rise, -1.0);
    EXPECT_FALSE(jupiter.riseText.isEmpty());
    // Never rising, too.
    EXPECT_EQ(riseSetFor(6.0f, -20.0f, 1.0f, latitude).rise, -1.0);
}

TEST(RiseSet, EquatorialBodyIsUpForTwelveHoursAroundTransit) {
    struct Case {
        double ra;
        float lst0;
        double rise, set;
    };
    // On the equator, declination 0: up six hours either side of transit at RA - LST0.
    const Case cases[] = {{10.0, 4.0f, 0.0, 12.0}, {2.0, 4.0f, 16.0, 4.0}, {20.0, 1.0f, 13.0, 1.0}};
    for (const Case& c : cases) {
        const RiseSet jupiter = riseSetFor(static_cast<float>(c.ra), 0.0f, c.lst0, 0.0f);
        EXPECT_NEAR(std::remainder(jupiter.rise - c.rise, 24.0), 0.0, 1e-4) << c.ra;
        EXPECT_NEAR(std::remainder(jupiter.set - c.set, 24.0), 0.0, 1e-4) << c.ra;
        EXPECT_GE(jupiter.rise, 0.0);
        EXPECT_LE(jupiter.set, 24.0);
    }
}

TEST(TrackTables, RowsFollowTheMinutesFromMidnight) {
    PlannerState state;
    AstroRoutines astro(state);
    state.observer.ObserverLat = -33.9f;
    state.observer.ObserverLong = 341.5f;
    const double selected = dateValueFrom(2019, 11, 3, 17, 5, 0);
    state.clock.ProgramTime = selected;
    state.clock.SavedProgramTime = 1.0;
    astro.BuildTrackTables(selected);

    EXPECT_EQ(state.clock.ProgramTime, selected);

    const TrackTables& t = state.track;
    for (int row : {0, 1440}) {
        const double moment = dateValueFrom(2019, 11, 3) + row / 1440.0;
        const auto i = static_cast<std::size_t>(row);
        EXPECT_NEAR(t.TrackCML[i], cmlSystemIII(moment), 0.02) << row;
        EXPECT_NEAR(std::remainder(t.TrackIo[i] - ioPhaseFor(moment - 2.5), 360.0), 0.0, 0.01) << row;
        EXPECT_NEAR(
            std::remainder(t.TrackLST[i] - siderealTimeFor(moment, state.observer.ObserverLong).lst, 24.0),
            0.0, 2e-4)
            << row;
        const SunJupiter p = sunJupiterPositions(moment - 2.5);
        const Horizontal sun = equatorialToHorizontal(state.observer.ObserverLat, t.TrackLST[i],
                                                      p.sun.raHours, p.sun.decDegrees);
        EXPECT_NEAR(t.TrackSunAlt[i], sun.altitudeDeg, 1e-3) << row;
        EXPECT_NEAR(t.TrackSunAz[i], sun.azimuthDeg, 1e-3) << row;
    }
}

TEST(TrackTables, NothingWhileShuttingDown) {
    PlannerState state;
    AstroRoutines astro(state);
    state.clock.ShuttingDown = true;
    state.clock.ProgramTime = 43000.25;
    state.track.TrackCML[5] = 123.0;
    astro.BuildTrackTables(43000.25);
    EXPECT_EQ(state.track.TrackCML[5], 123.0);
    EXPECT_EQ(state.clock.ProgramTime, 43000.25);
    EXPECT_EQ(state.clock.SavedProgramTime, 0.0);
}

// Zenith at the centre, radius (90 - altitude) / 90, north up, east to the left (the sky seen
// from below): alt 45 az 0 is (0, 0.5), alt 30 az 90 is (-2/3, 0). Azimuths wrap at 360.
TEST(SkyChart, PolarProjection) {
    struct Case {
        double alt, az, x, y;
    };
    const Case cases[] = {{90, 123, 0, 0},          {45, 0, 0, 0.5},   {30, 90, -0.667, 0},
                          {60, 180, 0, -1.0 / 3.0}, {45, 630, 0.5, 0}, {45, 270, 0.5, 0}};
    for (const Case& c : cases) {
        double x = 9, y = 9;
        AstroRoutines::AltAzToPolarXY(c.alt, c.az, x, y);
        EXPECT_NEAR(x, c.x, 5e-4) << c.alt << " " << c.az;
        EXPECT_NEAR(y, c.y, 5e-4) << c.alt << " " << c.az;
    }
    for (double alt : {0.0, -10.0}) {
        double x = 9, y = 8;
        AstroRoutines::AltAzToPolarXY(alt, 0, x, y);
        EXPECT_EQ(x, 9);
        EXPECT_EQ(y, 8);
    }
}

// The galactic frame as the IAU defined it in 1958, in B1950 coordinates: the centre (l 0, b 0) at
// RA 17 h 42.4 min, Dec -28 deg 55', the north pole at RA 12 h 49 min (192.25 deg), Dec +27.4 deg.
TEST(SkyChart, GalacticCentreAndPole) {
    double ra = 0;
    float dec = 0;
    AstroRoutines::GalacticToEquatorial(0.0f, 0.0, ra, dec);
    EXPECT_NEAR(ra, 17.71, 0.01);
    EXPECT_NEAR(dec, -28.9, 0.05);
    AstroRoutines::GalacticToEquatorial(123.0f, 90.0, ra, dec);  // the galactic north pole
    EXPECT_NEAR(ra, 192.25 / 15.0, 0.01);
    EXPECT_NEAR(dec, 27.4, 0.01);
}

// The values at 2017-09-01 0h are the worked values of ephemeris_test, each checked there
// against ERFA.
TEST(EphemerisNow, BringsEveryValueToTheSelectedMoment) {
    PlannerState state;
    AstroRoutines astro(state);
    state.observer.ObserverLat = 40.0f;
    const MomentValues m = astro.ephemerisAt(dateValueFrom(2017, 9, 1));
    EXPECT_NEAR(m.cmlIII, 284.12f, 0.005);
    EXPECT_NEAR(m.ioPhase, 261.81f, 0.01);
    EXPECT_NEAR(m.jupiter.raHours, 13.3473, 1e-4);
    EXPECT_FALSE(m.jupiter.riseText.isEmpty());
    EXPECT_FALSE(m.sun.setText.isEmpty());
}

}  // namespace
}  // namespace dorvane::engine
