// The instruments' options as the settings file holds them, read by the start-up: the receiver
// menu's switches, the calibrator's delay, losses and address, and the schedule's files.

#include <gtest/gtest.h>

#include <QDir>

#include <cmath>

#include "spectrograph/shell/tests/shell_harness.h"

namespace spectrograph::shell::testing {
namespace {

// Writes into the application and section that the start-up reads. It has to be called before
// start(), which takes the options from the store.
void store(platform::fakes::MemorySettingsStore& s, const QString& key, const char* value) {
    s.setValue(state::kSettingsApp, state::kSettingsSection, key, QString::fromLatin1(value));
}

// The comparison is exact, case included: "true" and "1" leave both switches off. Each option is
// checked twice, in the program's state and in the menu's check mark, because the two must agree
// after the start-up.
TEST(StartupInstrumentOptions, TuneModeAndTrackAreOnOnlyForExactlyTrue) {
    struct Case {
        const char* stored;  // nullptr: not stored
        bool on;
    };
    const Case cases[] = {{nullptr, false}, {"True", true}, {"true", false}, {"1", false}, {"False", false}};
    for (const Case& c : cases) {
        // Names the stored text in a failure message; a null pointer can't be traced, hence the
        // substitute.
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        platform::fakes::MemorySettingsStore s;
        // The temporary byte array lives until the end of this statement, so the pointer stays
        // valid for the call.
        store(s, QStringLiteral("SupportDir"), QDir::tempPath().toLatin1().constData());
        if (c.stored) {
            store(s, QStringLiteral("TuneMode"), c.stored);
            store(s, QStringLiteral("TrackF"), c.stored);
        }
        ShellHarness h(s);
        h.start();
        EXPECT_EQ(h.run.TuneMode, c.on);
        EXPECT_EQ(h.controls.checked.value(ControlId::mnu8500TuneMode), c.on);
        EXPECT_EQ(h.options.TrackF, c.on);
        EXPECT_EQ(h.controls.checked.value(ControlId::mnuTrack), c.on);
    }
}

// Covers defaults, ordinary values, tolerated spellings and rejected ones. A leading blank before
// a number is accepted, and "1" switches the delayed calibration on, although the same text leaves
// TuneMode off.
TEST(StartupInstrumentOptions, CalibratorDelayLossAndAddress) {
    struct Case {
        // This pointer decides for the whole row: when it is null, none of the calibrator's keys
        // is stored and the expected values are the defaults, such as a delay of 10 minutes.
        const char* delay;  // nullptr: nothing of the calibrator stored
        const char* runDelayed;
        const char* loss;
        const char* port;
        double delayMinutes;
        bool delayed;
        // Also feeds the expected power ratio, 10 to the power of dB / 10: 0 dB gives 1, and -1.5
        // dB gives about 0.708.
        double lossDb;
        int portNumber;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, nullptr, 10, false, 0, 0},
        {"7.5", "True", "3", "4711", 7.5, true, 3, 4711},
        {" 20", "1", "-1.5", "80", 20, true, -1.5, 80},
        // A port beyond 16 bits or a switch that is no yes/no leaves the start-up's own values.
        {"5", "maybe", "0", "70000", 5, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay ? c.delay : "(none)");
        platform::fakes::MemorySettingsStore s;
        store(s, QStringLiteral("SupportDir"), QDir::tempPath().toLatin1().constData());
        if (c.delay) {
            store(s, QStringLiteral("CalDelay"), c.delay);
            store(s, QStringLiteral("RunDelayedCal"), c.runDelayed);
            store(s, QStringLiteral("CalLoss"), c.loss);
            store(s, QStringLiteral("CAL_IP"), "192.0.2.44");
            store(s, QStringLiteral("CAL_PORT"), c.port);
        }
        ShellHarness h(s);
        h.start();
        EXPECT_DOUBLE_EQ(h.options.CalDelay, c.delayMinutes);
        EXPECT_EQ(h.options.RunDelayedCal, c.delayed);
        EXPECT_DOUBLE_EQ(h.options.CalLoss, c.lossDb);
        // The loss as a power ratio: 3 dB is very nearly 2.
        EXPECT_NEAR(h.options.CalLossFactor, std::exp(c.lossDb / 10.0 * std::log(10.0)), 1e-12);
        EXPECT_EQ(h.options.CAL_IP, c.delay ? QStringLiteral("192.0.2.44") : QString());
        EXPECT_EQ(h.options.CAL_PORT, c.portNumber);
    }
}

// Runs the same stored options twice, with and without a report name. The schedule is stored as on
// both times, so a difference in the outcome comes from the name alone.
TEST(StartupInstrumentOptions, ScheduleFilesAndOffsets) {
    for (const bool withReport : {true, false}) {
        SCOPED_TRACE(withReport);
        platform::fakes::MemorySettingsStore s;
        store(s, QStringLiteral("SupportDir"), QDir::tempPath().toLatin1().constData());
        store(s, QStringLiteral("DorvaneDoSchedule"), "True");
        store(s, QStringLiteral("DorvaneStartOffset"), "-10");
        // Offsets may be negative, fractional or preceded by a blank.
        store(s, QStringLiteral("DorvaneEndOffset"), " 5.5");
        store(s, QStringLiteral("DorvaneFileName"), withReport ? "/tmp/20241202JP.TXT" : "");
        store(s, QStringLiteral("SchedFileName"), "/tmp/nightly.skd");
        store(s, QStringLiteral("DorvaneShell"), "/usr/bin/notify done");
        ShellHarness h(s);
        h.start();
        // Without its report the schedule is switched off; the other options are read all the same.
        EXPECT_EQ(h.options.DorvaneDoSchedule, withReport);
        // The timer has to follow the switch: it runs with the schedule and stays off without it.
        EXPECT_EQ(h.controls.timers.value(ControlId::Timer1), withReport);
        EXPECT_DOUBLE_EQ(h.options.DorvaneStartOffset, -10);
        EXPECT_DOUBLE_EQ(h.options.DorvaneEndOffset, 5.5);
        EXPECT_EQ(h.options.SchedFileName, QStringLiteral("/tmp/nightly.skd"));
        EXPECT_EQ(h.options.DorvaneShell, QStringLiteral("/usr/bin/notify done"));
        if (!withReport) {
            // The default of true makes this fail if the start-up never touched the menu entry, so
            // it must have been unchecked explicitly.
            EXPECT_FALSE(h.controls.checked.value(ControlId::mnuRunFromScheduleFile, true));
        }
    }
}

}  // namespace
}  // namespace spectrograph::shell::testing
