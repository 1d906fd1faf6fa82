// The prediction's per-minute pass: activity, observing limits and the minimum duration.

#include "dorvane/engine/mode_activity.h"

#include <gtest/gtest.h>

#include <string>

namespace dorvane::engine {
namespace {

// A day where every minute is observable and inside the box of mode 1 (CML 100..200, Io 50..60),
// unless a test changes it.
struct Day {
    // Each value clears its limit by a margin (Jupiter at 40 against 10, Sun at -20 against -6),
    // so a test can trip one limit by changing one value.
    Day() {
        // Minutes run from 1 to kMinutesPerDay inclusive, so the tables need one slot more than
        // there are minutes.
        for (std::size_t m = 1; m <= kMinutesPerDay; ++m) {
            tables.DayCML[m] = 150;
            tables.DayIo[m] = 55;
            tables.DayJupAlt[m] = 40;
            tables.DaySunAlt[m] = -20;
            tables.DayJupHA[m] = 0.0f;
        }
        modes.ModeCount = 1;
        // Boxes are indexed from 0 but flags from 1: ModeBounds[0] is reported as flags.at(1, m).
        modes.ModeBounds[0] = ModeBox{100, 200, 50, 60};
        limits.jupAltMin = 10.0f;
        limits.sunAltMax = -6.0f;
    }
    // Marks minutes [from, to] inactive (CML outside the box).
    void inactive(int from, int to) {
        // 300 is outside the default box of 100 to 200; a test that replaces the box cannot count
        // on it.
        for (int m = from; m <= to; ++m)
            tables.DayCML[static_cast<std::size_t>(m)] = 300;
    }
    // The flags of mode 1 for minutes [from, to] as a string of "+", "-" and ".".
    std::string flagsOf(int from, int to) const {
        std::string out;
        for (int m = from; m <= to; ++m) {
            // 1 is active and observable, -1 is active but ruled out by a limit, 0 is inactive.
            const int f = flags.at(1, m);
            out += f == 1 ? '+' : (f == -1 ? '-' : '.');
        }
        return out;
    }
    // Reads the members as they stand, so a test makes its changes first. Flags are updated in
    // place, not started afresh.
    void run() { ComputeReportEvents(tables, modes, limits, flags); }

    DayTables tables;
    ModeTable modes;
    ReportLimits limits;
    ModeMinuteFlags flags;
};

TEST(ReportEvents, BoundsAndWraps) {
    struct Case {
        ModeBox box;
        int cml, io;
        int flag;
    };
    // Both bounds are inclusive. A CML box may wrap: 300 to 40 takes in 359 and 10 but not 200. An
    // Io box does not wrap, so with 300 to 40 both 350 and 10 give 0.
    const Case cases[] = {
        {{100, 200, 50, 60}, 100, 55, 1},  {{100, 200, 50, 60}, 200, 55, 1},
        {{100, 200, 50, 60}, 150, 50, 1},  {{100, 200, 50, 60}, 150, 60, 1},
        {{100, 200, 50, 60}, 99, 55, 0},   {{100, 200, 50, 60}, 150, 61, 0},
        {{300, 40, 50, 60}, 359, 55, 1},   {{300, 40, 50, 60}, 10, 55, 1},
        {{300, 40, 50, 60}, 200, 55, 0},   {{100, 200, 300, 40}, 150, 350, 0},
        {{100, 200, 300, 40}, 150, 10, 0},
    };
    for (const Case& c : cases) {
        // A fresh Day for each case keeps flags and table changes from leaking into the next one.
        Day d;
        d.modes.ModeBounds[0] = c.box;
        d.tables.DayCML[100] = static_cast<std::int16_t>(c.cml);
        d.tables.DayIo[100] = static_cast<std::int16_t>(c.io);
        d.run();
        EXPECT_EQ(d.flags.at(1, 100), c.flag)
            << c.box.cmlStart << ".." << c.box.cmlEnd << " at " << c.cml << ", " << c.io;
    }
}

TEST(ReportEvents, ObservingLimitsMarkMinusOne) {
    struct Case {
        const char* what;
        std::int16_t jupAlt, sunAlt;
        float hourAngle;
        int flag;
    };
    // A value equal to its limit still passes: altitude 10 gives 1 and 9 gives -1, Sun at -6 gives
    // 1 and -5 gives -1. The hour angle is held to 6 hours on either side, a limit that Day does
    // not set.
    const Case cases[] = {
        {"Jupiter at the limit", 10, -20, 0.0f, 1},
        {"Jupiter a degree low", 9, -20, 0.0f, -1},
        {"Sun at the limit", 40, -6, 0.0f, 1},
        {"Sun a degree high", 40, -5, 0.0f, -1},
        {"hour angle at the limit", 40, -20, 6.0f, 1},
        {"hour angle past the west limit", 40, -20, 6.5f, -1},
        {"hour angle past the east limit", 40, -20, -6.5f, -1},
    };
    for (const Case& c : cases) {
        Day d;
        d.tables.DayJupAlt[500] = c.jupAlt;
        d.tables.DaySunAlt[500] = c.sunAlt;
        d.tables.DayJupHA[500] = c.hourAngle;
        d.run();
        EXPECT_EQ(d.flags.at(1, 500), c.flag) << c.what;
    }
    // Limits never turn an inactive minute into -1.
    Day d;
    d.inactive(500, 500);
    // On an active minute this altitude would give -1, so the 0 below shows that the box decides
    // first.
    d.tables.DayJupAlt[500] = -30;
    d.run();
    EXPECT_EQ(d.flags.at(1, 500), 0);
}

TEST(ReportEvents, MinimumDurationInReports) {
    struct Case {
        const char* what;
        bool report;
        float minDuration;
        int activeFrom, activeTo;  // the one active run (all else inactive)
        int excludedMinute;        // 0: none
        int from, to;
        const char* expected;
    };
    // Minutes 100 to 108 are 9 long and go, 100 to 109 are 10 and stay. With 108 excluded, the 8
    // minutes before it are too short and go, the -1 itself stays, and the 16 from 109 to 124
    // stay.
    const Case cases[] = {
        {"outside a report nothing is removed", false, 10, 100, 108, 0, 99, 109, ".+++++++++."},
        {"a duration of 0 removes nothing", true, 0, 100, 108, 0, 99, 109, ".+++++++++."},
        {"a run of 9 goes", true, 10, 100, 108, 0, 99, 109, "..........."},
        {"a run of 10 stays", true, 10, 100, 109, 0, 99, 110, ".++++++++++."},
        {"a -1 minute splits the run", true, 10, 100, 124, 108, 99, 125, ".........-++++++++++++++++."},
        {"a run to the day's end keeps its last minute", true, 10, 1435, 1440, 0, 1434, 1440, "......+"},
    };
    for (const Case& c : cases) {
        Day d;
        d.inactive(1, kMinutesPerDay);
        // Has to follow inactive(), which would otherwise overwrite the run.
        for (int m = c.activeFrom; m <= c.activeTo; ++m)
            d.tables.DayCML[static_cast<std::size_t>(m)] = 150;
        // Excluded by altitude rather than CML: the minute stays inside the box and so becomes -1
        // instead of 0.
        if (c.excludedMinute)
            d.tables.DayJupAlt[static_cast<std::size_t>(c.excludedMinute)] = -30;
        d.limits.reportInProgress = c.report;
        d.limits.minDurationMinutes = c.minDuration;
        d.run();
        EXPECT_EQ(d.flagsOf(c.from, c.to), c.expected) << c.what;
    }
}

TEST(ReportEvents, OnlyTheModesOfTheTableAreWritten) {
    Day d;
    d.modes.ModeCount = 2;
    d.modes.ModeBounds[1] = ModeBox{0, 10, 0, 10};
    // Modes 3 and 6 lie beyond ModeCount, so these marks must survive the run. A caller that
    // shrinks the mode table therefore still finds the old flags in the rows beyond it.
    d.flags.at(3, 50) = 1;
    d.flags.at(6, 50) = -1;
    d.run();
    EXPECT_EQ(d.flags.at(1, 50), 1);
    EXPECT_EQ(d.flags.at(2, 50), 0);
    EXPECT_EQ(d.flags.at(3, 50), 1);
    EXPECT_EQ(d.flags.at(6, 50), -1);
}

}  // namespace
}  // namespace dorvane::engine
