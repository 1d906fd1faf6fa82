// The sweep period and the sweep times of the data in hand.

#include <gtest/gtest.h>

#include "spectrograph/state/run_times.h"

namespace spectrograph::state {
namespace {

constexpr double kStart = 45000.25;
constexpr double kSecond = 1.0 / 86400.0;

// Half a second per sweep, measured from ten sweeps on; a fixed period per station before.
TEST(RunTimesTest, SweepPeriodIsMeasuredFromTenSweepsOnAndFixedBefore) {
    const struct {
        std::int32_t sweeps;
        const char16_t* home;
        double period;
    } cases[] = {
        {0, u"E2E", 1.075e-6},         {9, u"E2E", 1.075e-6},         {9, u"TOVRA", 1.168e-6},
        {10, u"TOVRA", 0.5 * kSecond}, {1000, u"E2E", 0.5 * kSecond},
    };
    for (const auto& c : cases) {
        const RunTimes t{kStart, kStart + c.sweeps * 0.5 * kSecond, c.sweeps};
        EXPECT_NEAR(t.sweepPeriod(c.home), c.period, 1e-11) << c.sweeps;  // a date value carries ~1e-11 days
    }
    // The rate report and the picture comment take every station's fixed period as the default one.
    EXPECT_EQ((RunTimes{kStart, kStart + 0.1, 9}.sweepPeriod()), 1.075e-6);
    EXPECT_NEAR((RunTimes{kStart, kStart + 0.1, 10}.sweepPeriod()), 0.01, 1e-11);
}

TEST(RunTimesTest, SweepTimesStepFromTheStartAndTheLastIsTheEndItself) {
    const RunTimes t{kStart, kStart + 1000 * 0.3 * kSecond, 1000};
    EXPECT_EQ(t.sweepTime(0, u"E2E"), kStart);
    EXPECT_NEAR(t.sweepTime(400, u"E2E"), kStart + 120 * kSecond, 1e-11);
    EXPECT_EQ(t.sweepTime(1000, u"E2E"), t.end);
    // Ten sweeps over 0.1781 days: ten periods add up to 0.17809999999999998.
    const RunTimes rounding{0.0, 0.1781, 10};
    EXPECT_NE(10 * rounding.sweepPeriod(u"E2E"), rounding.end);
    EXPECT_EQ(rounding.sweepTime(10, u"E2E"), 0.1781);
    EXPECT_NEAR(rounding.sweepTime(5, u"E2E"), 0.08905, 1e-15);
    // Nine sweeps or fewer step at the fixed period, up to and including the count.
    const RunTimes few{kStart, kStart + 1.0, 9};
    EXPECT_NEAR(few.sweepTime(9, u"TOVRA"), kStart + 9 * 1.168e-6, 1e-11);
    EXPECT_NEAR(few.sweepTime(9, u"E2E"), kStart + 9 * 1.075e-6, 1e-11);
}

TEST(RunTimesTest, SweepsPerDayNeedASpan) {
    EXPECT_DOUBLE_EQ((RunTimes{kStart, kStart + 0.5, 100}.sweepsPerDay()), 200.0);
    EXPECT_EQ((RunTimes{kStart, kStart, 100}.sweepsPerDay()), 0.0);
    EXPECT_EQ((RunTimes{kStart, kStart - 1, 100}.sweepsPerDay()), 0.0);
}

}  // namespace
}  // namespace spectrograph::state
