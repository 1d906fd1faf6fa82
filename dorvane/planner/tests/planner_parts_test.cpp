// The parts the planner core connects: the clock's day change and minute work, and the alert
// gate of the day's activity, checked against ERFA's figures for the fixture's site.

#include "dorvane/engine/tests/erfa_reference.h"
#include "dorvane/planner/planner_core.h"
#include "dorvane/planner/tests/planner_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace dorvane::planner {
namespace {

namespace ref = engine::reference;
using testing::PlannerFixture;

// The fixture's observer file: 40 N, 75 W.
constexpr double kLatitude = 40.0;
constexpr double kLongitudeWest = 75.0;

double lmstHours(double moment) {
    return std::fmod(ref::gmstHours(moment) - kLongitudeWest / 15.0 + 48.0, 24.0);
}

struct RecordingAutomation : AutomationHooks {
    void LoadAutomationTasks() override { ++loads; }
    void AutomationMonitor() override { ++monitors; }
    bool alertAllowed(double jupAltitudeDeg) const override {
        altitudes.push_back(jupAltitudeDeg);
        return true;
    }
    int loads = 0;
    int monitors = 0;
    mutable std::vector<double> altitudes;
};

// A tick on a new GMT day lays the track tables from that day's 0h.
TEST(PlannerClockPart, ANewDayRebuildsTheTrackTablesFromItsMidnight) {
    PlannerFixture f;
    PlannerCore& core = f.started();
    const double firstMidnight = std::floor(f.state.clock.ProgramTime);
    // Sidereal time kept in single precision: a few milliseconds over a day.
    const double tolerance = (ref::kSiderealSeconds + 0.01) / 3600.0;
    EXPECT_NEAR(f.state.track.TrackLST[0], lmstHours(firstMidnight), tolerance);

    f.clock.advanceMs(18LL * 3600 * 1000);  // 00:00:30 GMT of the next day
    core.plannerClock().Timer1_Timer();
    const double nextMidnight = firstMidnight + 1.0;
    EXPECT_NEAR(f.state.clock.ProgramTime, nextMidnight + 30.0 / 86400.0, 1e-9);
    EXPECT_NEAR(f.state.track.TrackLST[0], lmstHours(nextMidnight), tolerance);
    EXPECT_NEAR(f.state.track.TrackLST[60], lmstHours(nextMidnight + 1.0 / 24.0), tolerance);
}

// Minute work runs once per new minute: the automation's monitor, and the alert gated on the
// altitude of the moment shown, also when a mode table is put in force after a report has swept
// other moments.
TEST(PlannerClockPart, MinuteWorkAndTheAlertGateFollowTheMomentShown) {
    PlannerFixture f;
    RecordingAutomation automation;
    f.writeObserver();
    f.writeModes();
    PlannerCore& core = f.make();
    core.setAutomation(&automation);
    core.startUp();
    EXPECT_EQ(automation.loads, 1);

    f.clock.advanceMs(30 * 1000);  // 06:01:00
    core.plannerClock().Timer1_Timer();
    f.clock.advanceMs(20 * 1000);  // the same minute
    core.plannerClock().Timer1_Timer();
    EXPECT_EQ(automation.monitors, 1);
    ASSERT_EQ(automation.altitudes.size(), 1u);

    const double moment = f.state.clock.ProgramTime;
    const ref::AltAz jupiter =
        ref::altAz(ref::sunJupiterPlaces(moment).jupiter, lmstHours(moment), kLatitude);
    // The alert was asked at 06:01:00, the moment is 20 s later: Jupiter moves 0.1 degree at most.
    EXPECT_NEAR(automation.altitudes.back(), jupiter.altitudeDegrees, ref::kJupiterDegrees + 0.1);

    // A day report sweeps the minutes of a day; the selected time comes back.
    core.astro().SaveSelectedTime();
    core.astro().BuildDayTable(moment + 0.5);
    engine::ModeTable table = f.state.modes;
    table.ModeCount = 1;
    core.activity().applyModeTable(table);
    ASSERT_EQ(automation.altitudes.size(), 2u);
    EXPECT_NEAR(automation.altitudes.back(), jupiter.altitudeDegrees, ref::kJupiterDegrees);
    EXPECT_EQ(core.display().view().LBLQ, QStringLiteral("Possible Activity:     A"));
}

}  // namespace
}  // namespace dorvane::planner
