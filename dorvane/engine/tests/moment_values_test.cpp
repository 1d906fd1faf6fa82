// The moment's values: computed once for the selected moment and left alone by the tables that
// sweep other moments.

#include "dorvane/engine/moment_values.h"
#include "dorvane/engine/astro_routines.h"
#include "dorvane/engine/ephemeris.h"
#include "dorvane/engine/text_helpers.h"

#include <gtest/gtest.h>

namespace dorvane::engine {
namespace {

// The two modes make the active list predictable for whatever moment is passed in: the first box
// takes the whole circle in CML and Io, the second asks for an Io phase of 400 to 401, beyond a
// full turn.
PlannerState siteAt(double moment) {
    PlannerState s;
    s.observer.ObserverLat = 40.0f;
    s.observer.ObserverLong = 75.0f;
    s.clock.ProgramTime = moment;
    s.modes.ModeCount = 2;
    s.modes.ModeNames = {"All", "None"};
    s.modes.ModeBounds[0] = {0, 360, 0, 360};
    s.modes.ModeBounds[1] = {10, 11, 400, 401};
    return s;
}

TEST(MomentValues, TablesOfOtherMomentsLeaveTheMomentAsComputed) {
    // Date values count days, so adding 0.25 puts the moment at 06:00.
    const double moment = dateValueFrom(2017, 9, 22) + 0.25;
    PlannerState state = siteAt(moment);
    AstroRoutines astro(state);
    // A copy, not a reference into state, so the checks at the end compare state.moment with what
    // it held before the tables were built.
    const MomentValues computed = astro.ComputeMoment();
    EXPECT_DOUBLE_EQ(computed.moment, moment);
    EXPECT_EQ(computed.activeModes, QStringList{QStringLiteral("All")});

    // The same moment by the plain ephemeris functions.
    const SiderealTime st = siderealTimeFor(moment, 75.0f);
    const double days1900 = julianDaysFor(moment).days1900;
    const SunJupiter p = sunJupiterPositions(days1900);
    // Most of these comparisons are exact: the moment has to feed the same inputs through the same
    // functions, and a tolerance would hide a slightly different time or place.
    EXPECT_EQ(computed.lstHours, st.lst);
    EXPECT_EQ(computed.cmlIII, cmlSystemIII(moment));
    EXPECT_EQ(computed.ioPhase, ioPhaseFor(days1900));
    EXPECT_EQ(computed.jupiter.altitudeDegrees,
              equatorialToHorizontal(40.0, st.lst, p.jupiter.raHours, p.jupiter.decDegrees).altitudeDeg);
    EXPECT_EQ(computed.sun.azimuthDegrees,
              equatorialToHorizontal(40.0, st.lst, p.sun.raHours, p.sun.decDegrees).azimuthDeg);
    // Jupiter's rise: the moment's place puts it so many sidereal hours after 0h; the rise is
    // those hours on the clock, within the little Jupiter moves meanwhile.
    const RiseSet fromMomentPlace = riseSetFor(static_cast<float>(p.jupiter.raHours),
                                               static_cast<float>(p.jupiter.decDegrees), st.lst0, 40.0f);
    // Dividing turns sidereal hours into clock hours: 12 become about 11.967, nearly 2 minutes
    // less. The tolerance is half a minute, so leaving out the division would show for a rise that
    // late.
    EXPECT_NEAR(computed.jupiter.riseHours, fromMomentPlace.rise / 1.0027379093, 0.5 / 60.0);
    EXPECT_EQ(computed.jupiter.riseText, DegreesToDDMM(computed.jupiter.riseHours));

    // Each of these calls works at another moment, 3 days later or 1 day earlier. One that left
    // its own results in state.moment would fail the checks below.
    astro.BuildTrackTables(moment + 3.0);
    state.clock.ProgramTime = moment - 1.0;
    astro.SaveSelectedTime();
    astro.BuildDayTable(moment - 1.0);
    EXPECT_EQ(state.moment.cmlIII, computed.cmlIII);
    // Sidereal time gains only about 4 minutes a day, but the exact comparison catches even that.
    EXPECT_EQ(state.moment.lstHours, computed.lstHours);
    EXPECT_EQ(state.moment.jupiter.azimuthDegrees, computed.jupiter.azimuthDegrees);
    EXPECT_DOUBLE_EQ(state.moment.moment, moment);
}

TEST(MomentValues, ANewModeTableUpdatesTheActiveModes) {
    PlannerState state = siteAt(dateValueFrom(2017, 9, 22) + 0.25);
    AstroRoutines astro(state);
    // Has to run before setModeTable: it supplies the CML and Io phase that the new boxes are
    // tested against, and fills the list with the mode that must then vanish.
    astro.ComputeMoment();
    ModeTable none;
    none.ModeCount = 1;
    none.ModeNames = {"B"};
    none.ModeBounds[0] = {10, 11, 400, 401};
    astro.setModeTable(none);
    EXPECT_TRUE(state.moment.activeModes.isEmpty());
}

TEST(MomentValues, ActiveModesUseWholeDegrees) {
    ModeTable modes;
    modes.ModeCount = 2;
    modes.ModeNames = {"Io-B", "Non-Io A"};
    modes.ModeBounds[0] = {100, 200, 50, 60};
    modes.ModeBounds[1] = {300, 20, 0, 360};  // the CML box wraps through 360
    // The end degree counts in full: 200.99 is taken as 200 and lies inside 100 to 200, while
    // 201.0 is outside. Likewise Io 60.9 passes as 60 and 61.0 does not.
    const struct {
        double cml, io;
        const char* names;
    } cases[] = {
        {150.9, 55.5, "Io-B"},    {200.99, 60.9, "Io-B"}, {201.0, 55.0, ""},        {350.0, 10.0, "Non-Io A"},
        {10.0, 10.0, "Non-Io A"}, {150.0, 61.0, ""},      {-9.5, 10.0, "Non-Io A"},  // 350.5
    };
    for (const auto& c : cases)
        EXPECT_EQ(activeModeNames(modes, c.cml, c.io).join(u'|'), QString::fromLatin1(c.names))
            << c.cml << " " << c.io;
}

}  // namespace
}  // namespace dorvane::engine
