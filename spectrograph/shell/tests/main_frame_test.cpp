#include <gtest/gtest.h>

#include "spectrograph/shell/tests/shell_harness.h"

namespace spectrograph::shell::testing {
namespace {

struct FrameFixture : ::testing::Test {
    platform::fakes::MemorySettingsStore store;
    ShellHarness h{store};
    MainFrame frame{h.services, h.shell, h.options, h.reader, nullptr};
};

TEST_F(FrameFixture, EscapeWithAnArmedScheduleCancelsItAndUsesUpTheKey) {
    h.options.DorvaneDoSchedule = true;
    h.run.CalibrationRunning = true;
    h.shell.UseManualIP = true;
    frame.escapePressed();
    EXPECT_FALSE(h.run.EscPressed);
    EXPECT_FALSE(h.shell.UseManualIP);
    EXPECT_FALSE(h.options.DorvaneDoSchedule);
    EXPECT_EQ(h.controls.statusText, QStringLiteral(" Schedule CANCELED by lifeform!"));
    EXPECT_EQ(store.value(kAppTitle, kSettingsSection, QStringLiteral("DorvaneDoSchedule")), QStringLiteral("False"));
    EXPECT_EQ(h.journal.calls, (QStringList{QStringLiteral("unloadWindows Dorvane"), QStringLiteral("calibratorCancel")}));

    frame.escapePressed();  // nothing armed now: the key reaches the waits
    EXPECT_TRUE(h.run.EscPressed);
}

TEST_F(FrameFixture, ShutdownRunsEveryStepInOrder) {
    h.run.OpMode = 3;
    h.run.Scanning = true;
    h.options.MaxClients = 5;
    h.publisher.loaded = true;
    h.network.connected = true;
    h.network.clients = 2;
    h.datafiles.liveSaving = true;
    h.datafiles.liveFile = 3;
    h.datafiles.chartHasData = true;
    h.datafiles.headerChanged = true;
    h.prompts.expectMessage(platform::MsgResult::Yes);

    frame.shutdown();

    const QStringList expected{
        QStringLiteral("timer Timer1 off"),  QStringLiteral("timer Timer2 off"),
        QStringLiteral("publisher ShutDown"), QStringLiteral("SayGoodByeToClients"),
        QStringLiteral("disconnectClient"),  QStringLiteral("processEvents"),
        QStringLiteral("closeLiveSaveFile"), QStringLiteral("NameDataFile"),
        QStringLiteral("SaveDataFile named.sps"), QStringLiteral("publisher release"),
        QStringLiteral("disconnectServerSockets 5"), QStringLiteral("SaveDataFile loaded.sps"),
        QStringLiteral("unloadWindows "),
    };
    EXPECT_EQ(h.journal.calls, expected);
    EXPECT_TRUE(h.run.Quitting);
    EXPECT_TRUE(h.run.EscPressed);
    EXPECT_FALSE(h.datafiles.liveSaving);
    // The client link was dropped, so no run was left to stop.
    EXPECT_FALSE(h.journal.calls.contains(QStringLiteral("StopChart")));
    EXPECT_EQ(h.prompts.messages(),
              QStringList{QStringLiteral("The header was manually modified. Do you want to save the changes?")});
}

TEST_F(FrameFixture, ShutdownStopsARunningStandAloneRun) {
    h.run.OpMode = 1;
    h.run.Scanning = true;
    frame.shutdown();
    EXPECT_TRUE(h.journal.calls.contains(QStringLiteral("StopChart")));
    EXPECT_FALSE(h.journal.calls.contains(QStringLiteral("SayGoodByeToClients")));
}

TEST_F(FrameFixture, ArrowKeysMoveTheViewWithinTheFile) {
    h.datafiles.chartHasData = true;
    h.datafiles.numSweeps = 1000;
    h.shell.ChartWidth = 100;
    h.shell.SweepsPerColumn = 1;
    struct Case {
        long left;
        FrameKey key;
        bool shift;
        long expectedLeft;
        bool moves;
    };
    const Case cases[] = {
        {0, FrameKey::Right, false, 50, true},   {0, FrameKey::Right, true, 100, true},
        {850, FrameKey::Right, true, 900, true},  {900, FrameKey::Right, false, 900, false},
        {0, FrameKey::Left, false, 0, false},     {40, FrameKey::Left, true, 0, true},
        {200, FrameKey::Left, false, 150, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        h.journal.calls.clear();
        h.display.left = c.left;
        h.display.right = c.left + 100;
        frame.keyReleased(c.key, c.shift);
        EXPECT_EQ(h.display.left, c.expectedLeft);
        EXPECT_EQ(h.journal.calls.contains(QStringLiteral("LoadChunk %1").arg(c.expectedLeft)), c.moves);
    }
}

TEST_F(FrameFixture, PictureKeysAndAvgToggleWorkInAnyState) {
    frame.keyReleased(FrameKey::F2, false);
    frame.keyReleased(FrameKey::F5, false);
    frame.keyReleased(FrameKey::A, false);
    EXPECT_EQ(h.journal.calls, (QStringList{QStringLiteral("SaveAPicture -1 1 0"), QStringLiteral("SaveAPicture -4 1 0")}));
    EXPECT_TRUE(h.controls.checked.value(QStringLiteral("chkAvg")));
    frame.keyReleased(FrameKey::A, false);
    EXPECT_FALSE(h.controls.checked.value(QStringLiteral("chkAvg")));
}

TEST_F(FrameFixture, MovieKeysPauseResumeAndClampTheSpeed) {
    h.datafiles.movieMode = true;
    h.shell.MovieSpeed = 9;
    frame.keyReleased(FrameKey::P, false);
    EXPECT_TRUE(h.shell.MoviePaused);
    frame.keyReleased(FrameKey::P, false);  // P during a pause keeps it paused
    EXPECT_TRUE(h.shell.MoviePaused);
    frame.keyReleased(FrameKey::Left, false);  // any other key resumes; slower stops at 9
    EXPECT_FALSE(h.shell.MoviePaused);
    EXPECT_EQ(h.shell.MovieSpeed, 9);
    EXPECT_EQ(h.controls.statusText,
              QStringLiteral("Speed  1     Left Slow     Right Fast      P Pause     Esc Quit"));
}

}  // namespace
}  // namespace spectrograph::shell::testing
