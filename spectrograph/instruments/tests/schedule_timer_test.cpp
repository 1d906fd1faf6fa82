// Timer1 under a manual UT clock with a fake run controller.

#include <gtest/gtest.h>

#include "spectrograph/instruments/tests/schedule_fakes.h"

using namespace spectrograph::instruments;
using namespace spectrograph::instruments::testing;
using common::dateSerial;
using common::timeSerial;

namespace {

// Serials count days, so a minute is 1/1440. A fresh ScheduleWorld reads 12:00:00 on 2024-12-02,
// as the logged times below show.
constexpr double kMinute = 1.0 / 1440.0;

// Fields not set here keep their defaults, which leave the run's settings alone. With SaveSPS on,
// a table's run also puts "live on" and "live off" in the journal.
ScheduleRec window(double start, double stop) {
    ScheduleRec rec;
    rec.StartTime = start;
    rec.StopTime = stop;
    rec.SaveSPS = true;
    return rec;
}

// The table is filled in before arming, because the ticks that follow pick their window from it.
void armTable(ScheduleWorld& w, std::vector<ScheduleRec> entries, bool daily) {
    w.data.table.entries = std::move(entries);
    w.data.table.daily = daily;
    w.timer.armScheduleTable();
}

}  // namespace

TEST(TimedObservation, RefusesWindowsThatCannotRun) {
    struct Case {
        double startMin, endMin;
        const char* refusal;
    };
    // Offsets are minutes from now. An end equal to now counts as passed, and a start equal to the
    // end is refused. {0, 0} breaks both rules and gets the first message, so the end is checked
    // against the clock first.
    const Case cases[] = {
        {-60, -1, "The End Time for the Observation has Already Passed!"},
        {0, 0, "The End Time for the Observation has Already Passed!"},
        {30, 10, "The Start time is greater or equal to the end time! "},
        {10, 10, "The Start time is greater or equal to the end time! "},
    };
    for (const Case& c : cases) {
        ScheduleWorld w;
        w.data.skdStartDateTime = w.now() + c.startMin * kMinute;
        w.data.skdEndDateTime = w.now() + c.endMin * kMinute;
        QString refusal;
        EXPECT_FALSE(w.timer.armTimedObservation(refusal));
        EXPECT_EQ(refusal, QString::fromLatin1(c.refusal));
        EXPECT_EQ(w.run.ScheduleState, 0);
        EXPECT_FALSE(w.view.timer);
    }
}

// ScheduleState is 0 for idle, 1 for a chosen window that waits, 2 for a run in progress. The
// ticks fall at 12:01, 12:02 (start), 12:04:59 and 12:05 (end).
TEST(TimedObservation, WaitsStartsSavesEndsAndRepeatsDaily) {
    ScheduleWorld w;
    w.options.SaveOnSchedules = true;
    w.data.TimedRunDaily = true;
    w.data.table.entries = {window(0, 0)};  // a loaded table's settings never reach a timed run
    w.data.table.entries[0].Channels = 200;
    w.data.skdStartDateTime = w.now() + 2 * kMinute;
    w.data.skdEndDateTime = w.now() + 5 * kMinute;
    QString refusal;
    ASSERT_TRUE(w.timer.armTimedObservation(refusal));
    EXPECT_EQ(w.view.logLines.last(), QStringLiteral("Running Schedule: 241202 12:02:00 - 241202 12:05:00"));

    w.tickAfter(60);
    EXPECT_TRUE(w.journal.isEmpty());
    EXPECT_TRUE(
        w.view.statusLine.startsWith(QStringLiteral("Schedule waiting: 12/02/2024 - 12:02:00 12/02/2024")));
    EXPECT_TRUE(w.view.timer);
    w.tickAfter(60);
    EXPECT_EQ(w.journal, (QStringList{"start", "live on"}));
    EXPECT_EQ(w.run.ScheduleState, 2);
    EXPECT_EQ(w.view.statusLine, QStringLiteral("Schedule Running Until 12/02/2024   12:05:00 Esc Cancels."));
    // One second before the end the run still goes on; the next tick falls on the end time itself
    // and stops it.
    w.tickAfter(179);
    EXPECT_EQ(w.run.ScheduleState, 2);
    w.tickAfter(1);
    EXPECT_EQ(w.journal, (QStringList{"start", "live on", "live off", "stop"}));
    EXPECT_TRUE(w.view.logLines.contains(QStringLiteral("Timed Observation .. Ended 12:05:00")));
    EXPECT_EQ(w.view.statusLine, QStringLiteral("Running daily timed observation - Starts at 12:02:00"));
    // A daily run does not return to idle: its start moves on by a whole day and state 1 waits for
    // it.
    EXPECT_EQ(w.run.ScheduleState, 1);
    EXPECT_NEAR(w.data.skdStartDateTime, dateSerial(2024, 12, 3) + timeSerial(12, 2, 0), 1e-9);
    EXPECT_TRUE(w.launcher.launches().isEmpty());
}

TEST(TimedObservation, EscapeWhileWaitingCancelsWithoutARun) {
    ScheduleWorld w;
    w.data.TimedRunDaily = true;
    w.data.skdStartDateTime = w.now() + 2 * kMinute;
    w.data.skdEndDateTime = w.now() + 5 * kMinute;
    QString refusal;
    ASSERT_TRUE(w.timer.armTimedObservation(refusal));
    w.run.EscPressed = true;
    // 150 seconds is past the start at 120, so this tick finds both a due start and a pressed
    // Escape, and Escape has to win. The further 300 seconds pass the end, where a daily run would
    // otherwise set itself up for the next day.
    w.tickAfter(150);  // the start time has come
    for (int i = 0; i < 5; ++i)
        w.tickAfter(60);
    EXPECT_TRUE(w.journal.isEmpty());
    EXPECT_EQ(w.run.ScheduleState, 0);
    EXPECT_FALSE(w.view.timer);
}

TEST(DailySchedule, WindowsRepeatEveryDay) {
    struct Case {
        const char* name;
        double start, stop;  // times of day
        double nowTime;
        double expectStart, expectEnd;  // days from today
    };
    const double h = 1.0 / 24.0;
    // Times are in days, h being one hour. Equal start and stop mean a full day: 06:00 to 06:00
    // seen at noon runs from now until 06:00 tomorrow. A window already open has its start moved
    // to now. At 01:00 the 22:00-02:00 window that opened yesterday is not joined; tonight's is
    // taken, ending at 1 + 2h.
    const Case cases[] = {
        {"round the clock", 6 * h, 6 * h, 12 * h, 12 * h, 1 + 6 * h},
        {"open now", 10 * h, 14 * h, 12 * h, 12 * h, 14 * h},
        {"later today", 22 * h, 2 * h, 12 * h, 22 * h, 1 + 2 * h},
        {"after midnight still opens tonight", 22 * h, 2 * h, 1 * h, 22 * h, 1 + 2 * h},
    };
    for (const Case& c : cases) {
        ScheduleWorld w;
        const double today = dateSerial(2024, 12, 2);
        w.setNow(today + c.nowTime);
        armTable(w, {window(c.start, c.stop)}, true);
        w.timer.Timer1_Timer();
        EXPECT_NEAR(w.data.skdStartDateTime, today + c.expectStart, 1e-9) << c.name;
        EXPECT_NEAR(w.data.skdEndDateTime, today + c.expectEnd, 1e-9) << c.name;
        // The exact comparison of doubles holds because both values come from the same expression,
        // 12 * h. One tick chooses an open window and starts it as well, hence state 2.
        EXPECT_EQ(w.run.ScheduleState, c.expectStart == c.nowTime ? 2 : 1) << c.name;
    }
}

TEST(DailySchedule, RoundTheClockRunsAgainAtItsEnd) {
    ScheduleWorld w;
    const double today = dateSerial(2024, 12, 2);
    w.setNow(today + timeSerial(12, 0, 0));
    armTable(w, {window(timeSerial(6, 0, 0), timeSerial(6, 0, 0))}, true);
    w.timer.Timer1_Timer();
    EXPECT_EQ(w.journal, (QStringList{"start", "live on"}));
    // The two ticks at the end time cover stopping the run and starting the next; the journal is
    // compared after both. The new end is a full day on, 06:00 two days after the first.
    w.setNow(today + 1 + timeSerial(6, 0, 0));
    w.timer.Timer1_Timer();
    w.timer.Timer1_Timer();
    EXPECT_EQ(w.journal, (QStringList{"start", "live on", "live off", "stop", "start", "live on"}));
    EXPECT_NEAR(w.data.skdEndDateTime, today + 2 + timeSerial(6, 0, 0), 1e-9);
}

TEST(DailySchedule, WaitingForTomorrowIsLoggedOnce) {
    ScheduleWorld w;
    const double today = dateSerial(2024, 12, 2);
    // At 15:00 today's 10:00-14:00 window is over, so no window is chosen: the state stays 0 while
    // the timer keeps ticking.
    w.setNow(today + timeSerial(15, 0, 0));
    armTable(w, {window(timeSerial(10, 0, 0), timeSerial(14, 0, 0))}, true);
    for (int i = 0; i < 5; ++i)
        w.tickAfter(1);
    const QString waiting = QStringLiteral("Waiting for 12/03/2024 schedule.     Esc Cancels.");
    EXPECT_EQ(w.view.statusLine, waiting);
    EXPECT_EQ(w.view.logLines.count(waiting), 1);
    EXPECT_TRUE(w.view.timer);  // a daily schedule never expires
    EXPECT_EQ(w.run.ScheduleState, 0);
}

// Another text on the status line meanwhile (a message of the run, the network) is replaced
// again by the wait, which the log still holds once; a schedule armed again logs it anew.
TEST(DailySchedule, WaitingForTomorrowComesBackToTheStatusLineButIsLoggedOnce) {
    ScheduleWorld w;
    const double today = dateSerial(2024, 12, 2);
    w.setNow(today + timeSerial(15, 0, 0));
    armTable(w, {window(timeSerial(10, 0, 0), timeSerial(14, 0, 0))}, true);
    const QString waiting = QStringLiteral("Waiting for 12/03/2024 schedule.     Esc Cancels.");
    w.tickAfter(1);
    ASSERT_EQ(w.view.statusLine, waiting);
    for (int i = 0; i < 3; ++i) {
        w.view.setStatusText(QStringLiteral("Server started"));
        w.tickAfter(1);
        EXPECT_EQ(w.view.statusLine, waiting);
    }
    EXPECT_EQ(w.view.logLines.count(waiting), 1);

    // Cancelled with Escape and armed again: a new wait.
    w.run.EscPressed = true;
    w.tickAfter(1);
    ASSERT_FALSE(w.options.DorvaneDoSchedule);
    w.timer.armScheduleTable();
    w.tickAfter(1);
    EXPECT_EQ(w.view.statusLine, waiting);
    EXPECT_EQ(w.view.logLines.count(waiting), 2);
}

TEST(DatedSchedule, RunsTheEarliestWindowNotBegunThenExpires) {
    ScheduleWorld w;
    const double now = w.now();
    // The quotes keep the blank in the path, and the doubled blank before quick must not make an
    // empty argument.
    w.options.DorvaneShell = QStringLiteral("\"/opt/after tools/notify\" --done  quick");
    // In minutes from now, entry 0 runs from -60 to -30, 1 from 30 to 40, 2 from 10 to 20 and 3
    // from -5 to 50. Entry 0 is over and 3 has begun, so neither is taken, though 3 is still open;
    // of the rest, 2 starts first.
    armTable(w,
             {window(now - 60 * kMinute, now - 30 * kMinute), window(now + 30 * kMinute, now + 40 * kMinute),
              window(now + 10 * kMinute, now + 20 * kMinute), window(now - 5 * kMinute, now + 50 * kMinute)},
             false);
    w.timer.Timer1_Timer();
    EXPECT_EQ(w.data.CurrentScheduleEntry, 2);
    w.tickAfter(10 * 60);
    EXPECT_EQ(w.run.ScheduleState, 2);
    w.tickAfter(10 * 60);
    ASSERT_EQ(w.launcher.launches().size(), 1);
    EXPECT_EQ(w.launcher.launches()[0].program, QStringLiteral("/opt/after tools/notify"));
    EXPECT_EQ(w.launcher.launches()[0].arguments, (QStringList{"--done", "quick"}));
    // The running process is found by the bare name notify, without the directory of the command,
    // so the second run ends without another launch.
    w.finder.addProcess(QStringLiteral("notify"), 77);  // still running: not started again

    w.tickAfter(1);
    EXPECT_EQ(w.data.CurrentScheduleEntry, 1);
    // The clock stands 20 minutes and a second on, so these two ticks land a second after entry
    // 1's start and end: a tick need not hit a time exactly.
    w.tickAfter(10 * 60);
    w.tickAfter(10 * 60);
    EXPECT_EQ(w.journal.count(QStringLiteral("start")), 2);
    EXPECT_EQ(w.launcher.launches().size(), 1);

    w.tickAfter(1);
    EXPECT_EQ(w.view.statusLine, QStringLiteral("Schedule expired."));
    EXPECT_EQ(w.view.expiredShown, 1);
    EXPECT_EQ(w.view.reportWindowsClosed, 1);
    EXPECT_FALSE(w.options.DorvaneDoSchedule);
    EXPECT_FALSE(w.view.checked);
    EXPECT_EQ(w.storedDoSchedule(), QStringLiteral("False"));
    EXPECT_FALSE(w.view.timer);
}

TEST(ScheduleClock, AClockSteppedBackNeverRunsAWindowTwice) {
    // Both kinds use a window from 12:01 to 12:03. The dated table has a second one an hour away,
    // so it stays armed after the first instead of expiring.
    for (const bool daily : {false, true}) {
        ScheduleWorld w;
        const double now = w.now();
        if (daily)
            armTable(w, {window(timeSerial(12, 1, 0), timeSerial(12, 3, 0))}, true);
        else
            armTable(
                w, {window(now + kMinute, now + 3 * kMinute), window(now + 60 * kMinute, now + 70 * kMinute)},
                false);
        w.tickAfter(60);
        w.tickAfter(120);
        EXPECT_EQ(w.journal.count(QStringLiteral("stop")), 1) << daily;
        w.setNow(now);  // the clock synchronisation steps three minutes back
        // 200 one-second ticks from 12:00 reach 12:03:20 and so pass the finished window's start
        // and stop a second time.
        for (int i = 0; i < 200; ++i)
            w.tickAfter(1);
        EXPECT_EQ(w.journal.count(QStringLiteral("start")), 1) << daily;
    }
}

TEST(ScheduledRun, ARunThatCouldNotStartIsRetriedWhileTheWindowLasts) {
    ScheduleWorld w;
    const double now = w.now();
    w.options.SaveOnSchedules = true;
    armTable(w, {window(now + kMinute, now + 3 * kMinute)}, false);
    // The fake writes "start" to the journal even when it fails, so the counts below are attempts.
    w.runControl.startSucceeds = false;
    w.tickAfter(1);
    w.tickAfter(59);
    EXPECT_EQ(w.run.ScheduleState, 1);
    EXPECT_EQ(w.view.logLines.count(QStringLiteral("Scheduled run could not start")), 1);
    w.tickAfter(1);  // too soon for another try
    EXPECT_EQ(w.journal.count(QStringLiteral("start")), 1);
    w.runControl.startSucceeds = true;
    w.tickAfter(ScheduleTimer::kStartRetrySeconds);
    EXPECT_EQ(w.run.ScheduleState, 2);
    EXPECT_EQ(w.journal.count(QStringLiteral("start")), 2);
    EXPECT_TRUE(w.runControl.live);

    // A window that passes without a run is dropped, and the schedule expires.
    ScheduleWorld never;
    armTable(never, {window(never.now() + kMinute, never.now() + 2 * kMinute)}, false);
    never.runControl.startSucceeds = false;
    for (int i = 0; i < 200; ++i)
        never.tickAfter(1);
    EXPECT_EQ(never.run.ScheduleState, 0);
    EXPECT_EQ(never.view.expiredShown, 1);
}

TEST(ScheduledRun, EntrySettingsWithinTheirRanges) {
    struct Case {
        const char* name;
        int opMode, spec;
        int16_t channels, offset;
        double gain, hif, lof;
        QStringList applied;
    };
    // 99 and 501 channels are left out without spoiling the rest of the entry. Zero gain, offset
    // or band edge applies nothing. With Spec 7 the channels are skipped, and with OpMode 2 both
    // the channels and the band edges are, while banner and offset still go through.
    const Case cases[] = {
        {"all",
         1,
         0,
         300,
         5,
         1.5,
         28e6,
         18e6,
         {"channels 300", "banner 0 Top", "gain 1.5", "offset 5", "HiF 28000000", "LowF 18000000"}},
        {"edges", 1, 0, 100, 0, 0, 0, 0, {"channels 100", "banner 0 Top"}},
        {"too few", 1, 0, 99, 0, 0, 0, 0, {"banner 0 Top"}},
        {"too many", 1, 0, 501, 0, 0, 0, 0, {"banner 0 Top"}},
        {"bridge", 1, 7, 300, 0, 0, 0, 0, {"banner 0 Top"}},
        {"client", 2, 0, 300, 3, 0, 28e6, 18e6, {"banner 0 Top", "offset 3"}},
    };
    for (const Case& c : cases) {
        ScheduleWorld w;
        w.run.OpMode = c.opMode;
        w.run.Spec = c.spec;
        w.client.isConnected = true;
        w.run.Scanning = c.opMode == 2;  // a client's server is already running
        ScheduleRec rec = window(w.now() + kMinute, w.now() + 2 * kMinute);
        rec.Channels = c.channels;
        rec.ColorOffset = c.offset;
        rec.ColorGain = c.gain;
        rec.HiF = c.hif;
        rec.LoF = c.lof;
        rec.BannerTop = QStringLiteral("Top");
        // Live saving is off so that the journal holds only the applied settings and "start",
        // which is removed before the comparison.
        rec.SaveSPS = false;
        armTable(w, {rec}, false);
        w.tickAfter(1);
        w.tickAfter(60);
        w.journal.removeAll(QStringLiteral("start"));
        EXPECT_EQ(w.journal, c.applied) << c.name;
        EXPECT_EQ(w.run.ScheduleState, 2) << c.name;
    }
}

// An entry's band edges are whole hertz, rounded half to even, and their boxes show them in MHz.
TEST(ScheduledRun, BandEdgesAreRoundedToWholeHertzAndShownInMegahertz) {
    struct Case {
        double hif, lof;
        double storedHiF, storedLowF;
        const char* hifBox;
        const char* lowfBox;
    };
    // Halves go to the even neighbour: 28,000,000.5 down to 28,000,000, 18,000,001.5 up to
    // 18,000,002. The boxes show the rounded value divided by a million, with a blank in front and
    // no trailing zeros; below 1 MHz there is no zero before the point, so 123,456 Hz is "
    // .123456".
    const Case cases[] = {
        {28e6, 18e6, 28e6, 18e6, " 28", " 18"},
        {28'000'000.5, 18'000'001.5, 28e6, 18'000'002, " 28", " 18.000002"},
        {30'000'000.49, 20'000'000.51, 30e6, 20'000'001, " 30", " 20.000001"},
        {1'234'567.8, 123'456.2, 1'234'568, 123'456, " 1.234568", " .123456"},
    };
    for (const Case& c : cases) {
        ScheduleWorld w;
        w.client.isConnected = true;
        ScheduleRec rec = window(w.now() + kMinute, w.now() + 2 * kMinute);
        rec.HiF = c.hif;
        rec.LoF = c.lof;
        rec.SaveSPS = false;
        armTable(w, {rec}, false);
        // This first tick falls on the start itself; the window still counts as not begun, so one
        // tick both chooses and starts it.
        w.tickAfter(60);
        ASSERT_EQ(w.run.ScheduleState, 2) << c.hif;
        EXPECT_EQ(w.run.HiF, c.storedHiF) << c.hif;
        EXPECT_EQ(w.run.LowF, c.storedLowF) << c.lof;
        EXPECT_EQ(w.view.captions[spectrograph::ControlId::txtHiF], QString::fromLatin1(c.hifBox)) << c.hif;
        EXPECT_EQ(w.view.captions[spectrograph::ControlId::txtLowF], QString::fromLatin1(c.lowfBox)) << c.lof;
    }
}

// Every scheduled run may be saved on demand: the switch is on, checked, and the live-save
// button shows.
TEST(ScheduledRun, StartingTurnsSaveOnDemandOnAndShowsTheLiveSaveButton) {
    ScheduleWorld w;
    w.options.SaveOnDemand = false;
    armTable(w, {window(w.now() + kMinute, w.now() + 2 * kMinute)}, false);
    w.tickAfter(1);
    EXPECT_FALSE(w.options.SaveOnDemand);
    EXPECT_FALSE(w.runButtons.view().saveVisible);
    w.tickAfter(60);
    ASSERT_EQ(w.run.ScheduleState, 2);
    EXPECT_TRUE(w.options.SaveOnDemand);
    EXPECT_TRUE(w.view.checks.value(spectrograph::ControlId::mnuSaveOnDemand));
    EXPECT_TRUE(w.runButtons.view().saveVisible);
}

// A client starts no run of its own, so "start" is missing from the journal: the window connects,
// waits for the server's scanning, and then counts as running. Until then the state stays 1
// although the start time has passed.
TEST(ClientSchedule, JoinsTheServersRunAndDisconnectsAfter) {
    ScheduleWorld w;
    w.run.OpMode = 2;
    w.options.ClientScheduleDisconnect = true;
    w.options.SaveOnSchedules = true;
    armTable(w, {window(w.now() + kMinute, w.now() + 3 * kMinute)}, false);
    w.tickAfter(60);
    EXPECT_EQ(w.journal, QStringList{"connect"});
    EXPECT_EQ(w.view.statusLine, QStringLiteral("Waiting for Connection....Esc Cancels"));
    EXPECT_TRUE(w.view.logLines.contains(QStringLiteral("Running Timed Observation.")));
    w.tickAfter(1);
    EXPECT_EQ(w.view.statusLine, QStringLiteral("Waiting for Scanning....Esc Cancels"));
    EXPECT_EQ(w.run.ScheduleState, 1);
    w.run.Scanning = true;  // the server's sweeps arrive
    w.tickAfter(1);
    EXPECT_EQ(w.run.ScheduleState, 2);
    EXPECT_EQ(w.journal, (QStringList{"connect", "live on"}));
    // This tick is at 12:03:02, just past the end. Saving stops first, then the run, and the
    // connection is dropped last because ClientScheduleDisconnect is set.
    w.tickAfter(120);
    EXPECT_EQ(w.journal,
              (QStringList{"connect", "live on", "live off", "stop", "disconnect after schedule"}));
    EXPECT_TRUE(w.view.logLines.contains(QStringLiteral("Schedule Finished - Disconnecting.")));
}

TEST(ClientSchedule, FailedJoinsTryAgainWhileArmed) {
    struct Case {
        const char* name;
        bool connectWorks;
        bool timed;
        const char* status;
    };
    // After a failed join a table stays armed, in state 0 with its timer on; a timed observation
    // is given up and its timer stops.
    const Case cases[] = {
        {"no connection", false, false, "Can't Connect - Will Try Again Soon."},
        {"server not running", true, false, "Remote Not Scanning - Will Try Again Soon."},
        {"timed observation", false, true, "Can't Connect - Schedule Canceled"},
    };
    for (const Case& c : cases) {
        ScheduleWorld w;
        w.run.OpMode = 2;
        w.client.connectWorks = c.connectWorks;
        if (c.timed) {
            w.data.skdStartDateTime = w.now() + kMinute;
            w.data.skdEndDateTime = w.now() + 5 * kMinute;
            QString refusal;
            ASSERT_TRUE(w.timer.armTimedObservation(refusal));
        } else {
            armTable(w, {window(w.now() + kMinute, w.now() + 5 * kMinute)}, false);
        }
        w.tickAfter(60);
        // The number of ticks before giving up is left open: the loop ends once the message shows,
        // after 20 ticks at the latest. The window lasts until minute 5, so there is time left to
        // join again.
        for (int i = 0; i < 20 && w.view.statusLine != QString::fromLatin1(c.status); ++i)
            w.tickAfter(1);
        EXPECT_EQ(w.view.statusLine, QString::fromLatin1(c.status)) << c.name;
        EXPECT_EQ(w.run.ScheduleState, 0) << c.name;
        EXPECT_EQ(w.view.timer, !c.timed) << c.name;
        if (c.timed)
            continue;
        // The same window is joined again while it lasts.
        w.client.connectWorks = true;
        w.run.Scanning = true;
        w.tickAfter(1);
        w.tickAfter(1);
        EXPECT_EQ(w.run.ScheduleState, 2) << c.name;
    }
}

TEST(ClientSchedule, AScheduleDisarmedWhileJoiningIsNotRun) {
    ScheduleWorld w;
    w.run.OpMode = 2;
    armTable(w, {window(w.now() + kMinute, w.now() + 5 * kMinute)}, false);
    w.tickAfter(60);
    ASSERT_EQ(w.journal, QStringList{"connect"});
    w.options.DorvaneDoSchedule = false;  // the Escape key's own handler
    w.run.Scanning = true;
    w.tickAfter(1);
    EXPECT_EQ(w.run.ScheduleState, 0);
    EXPECT_FALSE(w.view.timer);
    EXPECT_FALSE(w.runControl.live);
}

TEST(ClientSchedule, WaitsForAServerToBeChosen) {
    ScheduleWorld w;
    w.run.OpMode = 2;
    w.client.selected = false;
    // One answer is queued for three ticks, and the list below holds one message: the request is
    // not repeated while the schedule goes on waiting.
    w.prompts.expectMessage(::platform::MsgResult::Ok);
    armTable(w, {window(w.now() + kMinute, w.now() + 5 * kMinute)}, false);
    for (int i = 0; i < 3; ++i)
        w.tickAfter(1);
    EXPECT_EQ(
        w.prompts.messages(),
        QStringList{"Select a server in the list... do not double click unless you want to connect now."});
    EXPECT_EQ(w.run.ScheduleState, 0);
    EXPECT_TRUE(w.view.timer);
}

TEST(ScheduleCancel, EscapeDisarmsTheScheduleAndDropsItsPendingWindow) {
    ScheduleWorld w;
    armTable(w, {window(w.now() + kMinute, w.now() + 5 * kMinute)}, false);
    w.tickAfter(1);
    ASSERT_EQ(w.run.ScheduleState, 1);
    w.run.EscPressed = true;
    w.tickAfter(1);
    EXPECT_EQ(w.view.statusLine, QStringLiteral(" Schedule CANCELED by lifeform!"));
    EXPECT_FALSE(w.options.DorvaneDoSchedule);
    // The key press is used up; left set, it would still be pending when a schedule is armed
    // again.
    EXPECT_FALSE(w.run.EscPressed);
    EXPECT_EQ(w.view.reportWindowsClosed, 1);
    EXPECT_EQ(w.storedDoSchedule(), QStringLiteral("False"));
    EXPECT_EQ(w.run.ScheduleState, 0);
    EXPECT_FALSE(w.view.timer);

    // Disarmed elsewhere (the Escape key's own handler): the chosen window is not run either.
    ScheduleWorld other;
    armTable(other, {window(other.now() + kMinute, other.now() + 5 * kMinute)}, false);
    other.tickAfter(1);
    other.options.DorvaneDoSchedule = false;
    // The first of these ticks is already past the start at 60 seconds, so the pending window
    // would run if the option were not looked at.
    for (int i = 0; i < 3; ++i)
        other.tickAfter(60);
    EXPECT_TRUE(other.journal.isEmpty());
    EXPECT_FALSE(other.view.timer);
}

TEST(ScheduleCancel, AScheduledRunStoppedByHandLeavesTheScheduleResting) {
    ScheduleWorld w;
    const double today = dateSerial(2024, 12, 2);
    w.setNow(today + timeSerial(12, 0, 0));
    armTable(w, {window(timeSerial(10, 0, 0), timeSerial(14, 0, 0))}, true);
    w.tickAfter(1);
    ASSERT_EQ(w.run.ScheduleState, 2);
    w.run.ScheduleState = 0;  // the start/stop command
    w.run.Scanning = false;
    // The window is open until 14:00, so a schedule still choosing windows would start it again in
    // this tick. Instead the timer stops.
    w.tickAfter(1);
    EXPECT_FALSE(w.view.timer);
    EXPECT_EQ(w.journal.count(QStringLiteral("start")), 1);
}

TEST(ScheduleCancel, QuittingOrStoppingTicksDoNothing) {
    ScheduleWorld w;
    armTable(w, {window(w.now() + kMinute, w.now() + 5 * kMinute)}, false);
    w.run.Stopping = true;
    // The start at one minute is passed, yet nothing is chosen: the state is 0, not 1. The timer
    // stays on, unlike after a cancel.
    w.tickAfter(120);
    EXPECT_TRUE(w.journal.isEmpty());
    EXPECT_TRUE(w.view.timer);
    EXPECT_EQ(w.run.ScheduleState, 0);
}

TEST(AfterScheduleProgram, CommandLinesSplitWithoutAShell) {
    // Only blanks and double quotes have meaning here: the semicolon stays part of "now;", and rm
    // is a plain argument, not a second command.
    EXPECT_EQ(afterScheduleCommand(QStringLiteral("  /usr/bin/notify-send  \"Run ended\" now; rm -rf x ")),
              (QStringList{"/usr/bin/notify-send", "Run ended", "now;", "rm", "-rf", "x"}));
    // An empty pair of quotes is one empty argument, while a line of blanks gives none.
    EXPECT_EQ(afterScheduleCommand(QStringLiteral("\"\"")), QStringList{QString()});
    EXPECT_TRUE(afterScheduleCommand(QStringLiteral("   ")).isEmpty());
}
