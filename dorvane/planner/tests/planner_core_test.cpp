/*
 * Takes a whole planner core through start-up, clock ticks, fixed time, the calendar and mode
 * files, using a hand-set clock, a settings store and queued dialog answers. make() gives a core
 * whose startUp() the test calls itself after preparing files and settings, while started() gives
 * one that is already running. Tests call Timer1_Timer() directly instead of waiting for the
 * timer, then look at the shared state and at the texts of the main view. Program time is kept in
 * GMT, and local time appears only in what is shown or typed.
 */
#include "dorvane/planner/planner_core.h"
#include "dorvane/engine/settings_title.h"

#include "common/date_value.h"
#include "dorvane/planner/tests/planner_fixture.h"

#include <QFile>

#include <gtest/gtest.h>

namespace dorvane::planner {
namespace {

using testing::PlannerFixture;

// A moment counted in days, with the time of day as a fraction. Comparisons within 1e-9 days
// therefore allow about 0.09 ms.
double at(int y, int mo, int d, int h, int mi, int s = 0) {
    return common::dateSerial(y, mo, d) + common::timeSerial(h, mi, s);
}

TEST(PlannerStartUp, DefaultsWithAnEmptyStore) {
    PlannerFixture f;
    f.writeObserver();
    f.writeModes();
    // Left over from an earlier run; start-up has to delete it.
    testing::writeFile(f.path("Io-CMLProb.csv"), "stale");
    // Must come before startUp(), which reads the PC zone and, with no settings stored, uses it as
    // the clock's zone.
    f.clock.setZoneOffsetSeconds(-5 * 3600);
    PlannerCore& core = f.make();
    core.startUp();

    EXPECT_EQ(f.settings.value(engine::kSettingsTitle, engine::kSettingsSection, QStringLiteral("AppPath")),
              f.folder());
    EXPECT_FALSE(QFile::exists(f.path("Io-CMLProb.csv")));
    EXPECT_EQ(f.state.ModeFileName, f.folder() + QStringLiteral("/BRASKMODES.JMF"));
    EXPECT_EQ(core.files().ObserverFileName(), f.folder() + QStringLiteral("/viewer.obs"));
    EXPECT_TRUE(f.state.clock.UseGMT);
    EXPECT_TRUE(f.state.clock.RealTimeMode);
    EXPECT_TRUE(f.state.clock.ModeFileLoaded);
    EXPECT_EQ(f.state.DFormat, 0);
    EXPECT_EQ(core.display().DisplayWest(), QStringLiteral("W"));
    EXPECT_DOUBLE_EQ(f.state.zones.DetectedTZ, -5.0);
    EXPECT_DOUBLE_EQ(f.state.zones.SystemClockTZ, -5.0);
    // The clock's own UTC moment: the five hours of the PC zone must cancel out.
    EXPECT_NEAR(f.state.clock.ProgramTime, at(2017, 9, 22, 6, 0, 30), 1e-9);
    EXPECT_TRUE(core.plannerClock().Timer1().isActive());
    EXPECT_EQ(core.plannerClock().Timer1().interval(), 1000);
    EXPECT_EQ(core.display().view().caption,
              QStringLiteral("Dorvane  (GMT)"));  // set before the version is appended
    EXPECT_EQ(core.display().TitleText(), QStringLiteral("Dorvane   3.1.0"));
    EXPECT_EQ(core.display().view().cmdGMTCaption, QStringLiteral("GMT"));
    EXPECT_EQ(core.display().view().LBLOB, QStringLiteral("Lat : 40:00:00.0\nLong: 75:00:00.0 W"));
    EXPECT_FALSE(core.information().JISRunning());
    // With both files present and nothing stored, start-up asks and reports nothing.
    EXPECT_TRUE(f.prompts.messages().isEmpty());
}

TEST(PlannerStartUp, PresentMomentIsServedBeforeTheFirstTick) {
    PlannerFixture f;
    f.writeObserver();
    f.writeModes();
    PlannerCore& core = f.make();
    core.startUp();
    // Taken before a single tick, so start-up itself must have computed the moment for whoever
    // asks first.
    const QByteArray atStart = core.information().currentInfoBlock();
    EXPECT_TRUE(atStart.contains("LMSTTIME = ")) << atStart.toStdString();
    core.plannerClock().Timer1_Timer();  // same moment: the manual clock stands still
    EXPECT_EQ(core.information().currentInfoBlock(), atStart);
    EXPECT_FALSE(core.display().view().Label3.isEmpty());
}

TEST(PlannerStartUp, SettingsAndMissingFiles) {
    PlannerFixture f;
    // Not a whole number on purpose: it is rounded to 2, not cut to 1.
    f.settings.setValue(engine::kSettingsTitle, engine::kSettingsSection, QStringLiteral("DFormat"),
                        QStringLiteral("1.6"));
    // Written as "0" here and as "False" below; both must read as off.
    f.settings.setValue(engine::kSettingsTitle, engine::kStartupSection, QStringLiteral("UseGMT"),
                        QStringLiteral("0"));
    f.settings.setValue(engine::kSettingsTitle, engine::kStartupSection, QStringLiteral("UseDetectedTZ"),
                        QStringLiteral("False"));
    f.writeObserver("40", "75", "-8");
    f.clock.setZoneOffsetSeconds(-5 * 3600);
    // Queued before startUp(), since the message appears while it runs.
    f.prompts.expectMessage(platform::MsgResult::Ok);  // the missing mode file
    PlannerCore& core = f.make();
    core.startUp();
    ASSERT_EQ(f.prompts.messages().size(), 1);
    EXPECT_TRUE(f.prompts.messages().front().contains(QStringLiteral("BRASKMODES.JMF")));
    EXPECT_FALSE(f.state.clock.ModeFileLoaded);
    EXPECT_EQ(f.state.DFormat, 2);
    EXPECT_FALSE(f.state.clock.UseGMT);
    EXPECT_EQ(core.display().view().cmdGMTCaption, QStringLiteral("Local"));
    // No stored clock zone: the observer's zone, so the clock offset is 0 and GMT = PC clock + 8 h.
    EXPECT_DOUBLE_EQ(f.state.zones.SystemClockTZ, -8.0);
    EXPECT_DOUBLE_EQ(f.state.zones.ClockZoneOffset, 0.0);
    // The PC clock shows 06:00:30 - 5 h = 01:00:30. Read as a time in zone -8, that is 09:00:30
    // GMT, three hours from the real moment, because detection is switched off.
    EXPECT_NEAR(f.state.clock.ProgramTime, at(2017, 9, 22, 9, 0, 30), 1e-9);
}

TEST(PlannerClock, DetectedZoneFollowsADaylightSavingChange) {
    PlannerFixture f;
    f.clock.setZoneOffsetSeconds(-5 * 3600);
    PlannerCore& core = f.started();
    // The zone jumps by an hour while the clock moves on by one second. GMT must advance by that
    // second alone, with the new zone picked up by the tick.
    f.clock.setZoneOffsetSeconds(-4 * 3600);
    f.clock.advanceMs(1000);
    core.plannerClock().Timer1_Timer();
    EXPECT_NEAR(f.state.clock.ProgramTime, at(2017, 9, 22, 6, 0, 31), 1e-9);
    EXPECT_DOUBLE_EQ(f.state.zones.SystemClockTZ, -4.0);
    EXPECT_EQ(core.display().view().time.txtH, QStringLiteral("06"));
    core.plannerClock().MnuUseGMT_Click();
    // 06 - 4 = 02; the zone found at start-up would give 01.
    EXPECT_EQ(core.display().view().time.txtH, QStringLiteral("02"));
    EXPECT_EQ(f.settings.value(engine::kSettingsTitle, engine::kStartupSection, QStringLiteral("UseGMT")),
              QStringLiteral("False"));
}

TEST(PlannerClock, TickShowsTimesLabelsAndAlert) {
    PlannerFixture f;
    PlannerCore& core = f.started();
    // From 06:00:30 to 06:01:30, so a new minute begins and the seconds stay at 30.
    f.clock.advanceMs(60 * 1000);  // minute 1: the first per-minute work
    core.plannerClock().Timer1_Timer();
    const MainView& v = core.display().view();
    EXPECT_EQ(v.date.txtY, QStringLiteral("2017"));
    EXPECT_EQ(v.time.txtN, QStringLiteral("01"));
    EXPECT_EQ(v.time.txtS, QStringLiteral("30"));
    EXPECT_TRUE(v.Label3.startsWith(QStringLiteral(" LMST: ")));
    EXPECT_TRUE(v.positions[8].startsWith(QStringLiteral("CML: ")));
    EXPECT_TRUE(v.positions[9].startsWith(QStringLiteral("Io Phase: ")));
    EXPECT_EQ(v.LBLQ, QStringLiteral("Possible Activity:     A"));
    EXPECT_TRUE(v.PicJupIconVisible);
    // The timer must be running again after the tick, or the display would stand still from then
    // on.
    EXPECT_TRUE(core.plannerClock().Timer1().isActive());
}

TEST(PlannerClock, NoModeFileMeansNoAlert) {
    PlannerFixture f;
    f.writeObserver();
    // The observer file exists but no mode file does, so start-up reports just that one.
    f.prompts.expectMessage(platform::MsgResult::Ok);
    PlannerCore& core = f.make();
    core.startUp();
    f.clock.advanceMs(120 * 1000);
    core.plannerClock().Timer1_Timer();
    EXPECT_TRUE(core.display().view().LBLQ.isEmpty());
    // Lacking modes silence the alert only; the time is still shown.
    EXPECT_FALSE(core.display().view().time.txtH.isEmpty());
}

TEST(PlannerClock, TickDoesNotRunInsideItselfAndFixedTimeKeepsTheTimerOff) {
    PlannerFixture f;
    PlannerCore& core = f.started();
    // Counts the signals and lets the first one alone act. The calls made inside the handler may
    // raise the signal again, and without the count it would call itself over and over.
    int nested = 0;
    // A tick that runs while another waits is refused; a switch to fixed time made meanwhile
    // is not undone by the outer tick's end.
    QObject::connect(&core.display(), &MainDisplay::infoChanged, &core, [&] {
        if (nested++ > 0)
            return;
        core.plannerClock().Timer1_Timer();
        // Switches to fixed time at noon while the outer tick is still under way. When that tick
        // ends, it must look at the mode again before it starts the timer.
        core.plannerClock().RefreshOpenDisplays(at(2017, 9, 22, 12, 0), false);
    });
    core.plannerClock().Timer1_Timer();
    EXPECT_FALSE(f.state.clock.RealTimeMode);
    EXPECT_FALSE(core.plannerClock().Timer1().isActive());
    EXPECT_NEAR(f.state.clock.FixedTime, at(2017, 9, 22, 12, 0), 1e-9);
}

TEST(PlannerFixedTime, TypedLocalTimeBecomesGmtAndRealTimeComesBack) {
    PlannerFixture f;
    f.settings.setValue(engine::kSettingsTitle, engine::kStartupSection, QStringLiteral("UseGMT"),
                        QStringLiteral("False"));
    f.clock.setZoneOffsetSeconds(-5 * 3600);
    PlannerCore& core = f.started();
    core.plannerClock().Timer1_Timer();
    core.plannerClock().MnuRealTime_Click();
    EXPECT_FALSE(f.state.clock.RealTimeMode);
    EXPECT_FALSE(core.plannerClock().Timer1().isActive());
    EXPECT_EQ(core.display().view().LBLQ,
              QStringLiteral("Enter Local Date and Time  -  Press Update when finished."));
    EXPECT_EQ(core.display().view().cmdRealCaption, QStringLiteral("Using Fixed Time"));
    EXPECT_TRUE(core.display().view().cmdUpdateTimeVisible);
    EXPECT_EQ(core.display().view().time.txtH, QStringLiteral("01"));  // the PC clock at GMT-5

    // Minute 75 is limited to 59, not carried into the hour, so the local time is 20:59 on the
    // 10th. Adding five hours gives 01:59 GMT on the 11th, while the view keeps showing the local
    // hour and day.
    core.plannerClock().cmdUpdateTime_Click({"2024", "3", "10"}, {"20", "75", "0"});
    EXPECT_NEAR(f.state.clock.FixedTime, at(2024, 3, 11, 1, 59), 1e-9);
    EXPECT_EQ(core.display().view().time.txtH, QStringLiteral("20"));
    EXPECT_EQ(core.display().view().time.txtN, QStringLiteral("59"));
    EXPECT_EQ(core.display().view().date.txtD, QStringLiteral("10"));
    // In fixed time the label reads CMIII; a real-time tick writes CML in the same place.
    EXPECT_TRUE(core.display().view().positions[8].startsWith(QStringLiteral("CMIII: ")));

    // The same click switches back, so it must restart the timer and remove both the prompt and
    // the Update button.
    core.plannerClock().MnuRealTime_Click();
    EXPECT_TRUE(f.state.clock.RealTimeMode);
    EXPECT_TRUE(core.plannerClock().Timer1().isActive());
    EXPECT_TRUE(core.display().view().LBLQ.isEmpty());
    EXPECT_FALSE(core.display().view().cmdUpdateTimeVisible);
    EXPECT_EQ(core.display().view().cmdRealCaption, QStringLiteral("Using Real Time"));
}

TEST(PlannerFixedTime, LeavingRealTimeInGmtKeepsTheMomentShown) {
    PlannerFixture f;
    PlannerCore& core = f.started();
    core.plannerClock().Timer1_Timer();
    // A copy, because the view behind the reference is rewritten by the click.
    const MainView before = core.display().view();
    core.plannerClock().MnuRealTime_Click();
    EXPECT_EQ(core.display().view().time.txtH, before.time.txtH);
    EXPECT_EQ(core.display().view().time.txtN, before.time.txtN);
    // Positions and sidereal time are compared besides the clock fields, since they would move if
    // the switch computed for a slightly different moment.
    EXPECT_EQ(core.display().view().positions[10], before.positions[10]);
    EXPECT_EQ(core.display().view().Label3, before.Label3);
}

TEST(PlannerCalendar, OnlyFixedTimeTakesThePickedDate) {
    PlannerFixture f;
    PlannerCore& core = f.started();
    const double before = f.state.clock.ProgramTime;
    // The planner is still in real time, so the picked date must have no effect.
    core.plannerClock().calendarClosed(false, common::dateSerial(2020, 1, 1), {"10", "0", "0"});
    EXPECT_DOUBLE_EQ(f.state.clock.ProgramTime, before);
    core.plannerClock().MnuRealTime_Click();
    // The first argument says that the calendar was cancelled. Fixed time then stays at the moment
    // held when real time was left.
    core.plannerClock().calendarClosed(true, common::dateSerial(2020, 1, 1), {"10", "0", "0"});
    EXPECT_NEAR(f.state.clock.FixedTime, before, 1e-9);
    // Accepted this time: the picked day is joined with the typed 10:00:00 into one moment.
    core.plannerClock().calendarClosed(false, common::dateSerial(2020, 1, 1), {"10", "0", "0"});
    EXPECT_NEAR(f.state.clock.FixedTime, at(2020, 1, 1, 10, 0), 1e-9);
}

TEST(PlannerModeFile, MenuLoadKeepsTheSettingOnFailure) {
    PlannerFixture f;
    PlannerCore& core = f.started();
    f.prompts.expectMessage(platform::MsgResult::Ok);
    EXPECT_FALSE(core.files().loadModeFile(f.path("nothing.jmf")));
    // Storing the path before the load succeeds would make the next start-up look for a file that
    // cannot be read.
    EXPECT_FALSE(
        f.settings.contains(engine::kSettingsTitle, engine::kStartupSection, QStringLiteral("ModeFileName")));
    // Saving first provides a readable file for the load below, which then may store its path.
    EXPECT_TRUE(core.files().saveModeFile(f.path("copy.jmf")));
    EXPECT_TRUE(core.files().loadModeFile(f.path("copy.jmf")));
    EXPECT_EQ(
        f.settings.value(engine::kSettingsTitle, engine::kStartupSection, QStringLiteral("ModeFileName")),
        f.path("copy.jmf"));
}

}  // namespace
}  // namespace dorvane::planner
