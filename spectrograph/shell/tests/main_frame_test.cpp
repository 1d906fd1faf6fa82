/*
 * Tests the main window's key handling and shutdown, and the arithmetic that places its controls.
 * The frame tests set state by hand in a harness, call escapePressed, keyReleased or shutdown, and
 * then read the changed state and a journal in which the harness's parts record their calls; the
 * journal's order shows which step came first. The layout tests need no window: they hand a
 * FrameLayoutInput to layoutFrame and examine the rectangles it returns, looked up by control
 * name.
 */
#include <gtest/gtest.h>

#include "spectrograph/shell/tests/shell_harness.h"

namespace spectrograph::shell::testing {
namespace {

// Members are built from top to bottom, each on the one before: the harness uses the store, and
// the frame uses the harness. The harness isn't started, so each test sets the state it depends
// on.
struct FrameFixture : ::testing::Test {
    platform::fakes::MemorySettingsStore store;
    ShellHarness h{store};
    MainFrame frame{h.services, h.shell, h.options, nullptr};
};

TEST_F(FrameFixture, EscapeWithAnArmedScheduleCancelsItAndUsesUpTheKey) {
    h.options.DorvaneDoSchedule = true;
    // With a calibration running, cancelling the schedule has to cancel the calibrator too, which
    // shows in the journal below.
    h.run.CalibrationRunning = true;
    h.shell.UseManualIP = true;
    frame.escapePressed();
    // The waits look at this flag, so a key that only cancels the schedule must not leave it set.
    EXPECT_FALSE(h.run.EscPressed);
    EXPECT_FALSE(h.shell.UseManualIP);
    EXPECT_FALSE(h.options.DorvaneDoSchedule);
    EXPECT_EQ(h.status(), QStringLiteral(" Schedule CANCELED by lifeform!"));
    // Stored as well as cleared in memory, so the next start-up doesn't arm the schedule again.
    EXPECT_EQ(store.value(state::kSettingsApp, state::kSettingsSection, QStringLiteral("DorvaneDoSchedule")),
              QStringLiteral("False"));
    // Compares the whole journal, so this also rules out further calls and fixes their order.
    EXPECT_EQ(h.journal.calls,
              (QStringList{QStringLiteral("unloadWindows Dorvane"), QStringLiteral("calibratorCancel")}));

    frame.escapePressed();  // nothing armed now: the key reaches the waits
    EXPECT_TRUE(h.run.EscPressed);
}

// A server with clients and a live file: the timers stop, the recording and the changed header
// are each saved once, the clients are told goodbye before the link drops, and the live file is
// closed before the data file is named from it.
TEST_F(FrameFixture, ShutdownSaysGoodbyeBeforeDisconnectingAndClosesTheLiveFileBeforeNamingIt) {
    h.run.OpMode = 3;
    h.run.Scanning = true;
    h.options.MaxClients = 5;
    h.publisher.loaded = true;
    h.network.connected = true;
    h.network.clients = 2;
    h.datafiles.liveSaving = true;
    h.datafiles.liveFile = 3;
    h.display.chartHasData = true;
    h.datafiles.headerChanged = true;
    h.controls.timers[ControlId::Timer1] = true;
    h.controls.timers[ControlId::Timer2] = true;
    // Answers the question about the modified header; with Yes the loaded file is saved as well.
    h.prompts.expectMessage(platform::MsgResult::Yes);

    frame.shutdown();

    EXPECT_FALSE(h.controls.isTimerEnabled(ControlId::Timer1));
    EXPECT_FALSE(h.controls.isTimerEnabled(ControlId::Timer2));
    EXPECT_FALSE(h.network.connected);
    EXPECT_FALSE(h.datafiles.liveFileOpen());
    // Filtering keeps the order of the calls: the recording is saved under its new name first, the
    // loaded file with the changed header second.
    EXPECT_EQ(
        h.journal.calls.filter(QStringLiteral("SaveDataFile ")),
        (QStringList{QStringLiteral("SaveDataFile named.sps"), QStringLiteral("SaveDataFile loaded.sps")}));
    // Gives a step's position in the journal, where a smaller number means an earlier call.
    const auto at = [&](const char* step) { return h.journal.indexOf(QString::fromLatin1(step)); };
    EXPECT_LT(at("SayGoodByeToClients"), at("disconnectClient"));
    EXPECT_LT(at("closeLiveSaveFile"), at("NameDataFile"));
    EXPECT_LT(at("NameDataFile"), at("SaveDataFile named.sps"));
    EXPECT_TRUE(h.run.Quitting);
    // Shutdown raises the same flag as the Escape key, so that waits still in progress see it.
    EXPECT_TRUE(h.run.EscPressed);
    EXPECT_FALSE(h.datafiles.liveSaving);
    // The client link was dropped, so no run was left to stop.
    EXPECT_FALSE(h.journal.calls.contains(QStringLiteral("StopChart")));
    EXPECT_EQ(
        h.prompts.messages(),
        QStringList{QStringLiteral("The header was manually modified. Do you want to save the changes?")});
}

// The counterpart of the server case: with no clients to part from, the running chart itself has
// to be stopped, and nobody is told goodbye.
TEST_F(FrameFixture, ShutdownStopsARunningStandAloneRun) {
    h.run.OpMode = 1;
    h.run.Scanning = true;
    frame.shutdown();
    EXPECT_TRUE(h.journal.calls.contains(QStringLiteral("StopChart")));
    EXPECT_FALSE(h.journal.calls.contains(QStringLiteral("SayGoodByeToClients")));
}

// A plain arrow moves by half the chart's width and Shift by all of it, here 50 and 100 sweeps.
// The left edge stays between 0 and 1000 - 100 = 900: from 850 a full step would reach 950 and
// stops at 900, and from 40 a full step back stops at 0. When the edge doesn't change, no data is
// loaded.
TEST_F(FrameFixture, ArrowKeysMoveTheViewWithinTheFile) {
    h.display.chartHasData = true;
    h.datafiles.numSweeps = 1000;
    h.display.chartWidth = 100;
    h.display.perColumn = 1;
    struct Case {
        long left;
        FrameKey key;
        bool shift;
        long expectedLeft;
        bool moves;
    };
    const Case cases[] = {
        {0, FrameKey::Right, false, 50, true},   {0, FrameKey::Right, true, 100, true},
        {850, FrameKey::Right, true, 900, true}, {900, FrameKey::Right, false, 900, false},
        {0, FrameKey::Left, false, 0, false},    {40, FrameKey::Left, true, 0, true},
        {200, FrameKey::Left, false, 150, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        // Needed because the check below searches the whole journal: the load at 900 from one case
        // would otherwise make the next, which must not load, fail.
        h.journal.calls.clear();
        h.display.left = c.left;
        // The view is held as two edges, so both must be set to keep it 100 sweeps wide.
        h.display.right = c.left + 100;
        frame.keyReleased(c.key, c.shift);
        EXPECT_EQ(h.display.left, c.expectedLeft);
        EXPECT_EQ(h.journal.calls.contains(QStringLiteral("LoadChunk %1").arg(c.expectedLeft)), c.moves);
    }
}

// No chart data or file is set up here, and the keys must work all the same. The exact journal
// shows that the A key only changes state and saves no picture.
TEST_F(FrameFixture, PictureKeysAndAvgToggleWorkInAnyState) {
    frame.keyReleased(FrameKey::F2, false);
    frame.keyReleased(FrameKey::F5, false);
    frame.keyReleased(FrameKey::A, false);
    EXPECT_EQ(h.journal.calls,
              (QStringList{QStringLiteral("SaveAPicture -1 1 0"), QStringLiteral("SaveAPicture -4 1 0")}));
    EXPECT_TRUE(h.controls.checked.value(ControlId::chkAvg));
    // The check box and the display state are held apart, so each press has to change both.
    EXPECT_TRUE(h.displayState.ShowAvg);
    frame.keyReleased(FrameKey::A, false);
    EXPECT_FALSE(h.controls.checked.value(ControlId::chkAvg));
    EXPECT_FALSE(h.displayState.ShowAvg);
}

TEST_F(FrameFixture, MovieKeysPauseResumeAndClampTheSpeed) {
    h.datafiles.movieMode = true;
    // Larger values are slower, and 9 is the slowest: the status line shows it as speed 1.
    h.shell.MovieSpeed = 9;
    frame.keyReleased(FrameKey::P, false);
    EXPECT_TRUE(h.shell.MoviePaused);
    frame.keyReleased(FrameKey::P, false);  // P during a pause keeps it paused
    EXPECT_TRUE(h.shell.MoviePaused);
    // One key press does both jobs here, ending the pause and asking for a lower speed.
    frame.keyReleased(FrameKey::Left, false);  // any other key resumes; slower stops at 9
    EXPECT_FALSE(h.shell.MoviePaused);
    EXPECT_EQ(h.shell.MovieSpeed, 9);
    EXPECT_EQ(h.status(), QStringLiteral("Speed  1     Left Slow     Right Fast      P Pause     Esc Quit"));
}

// Controls of one coordinate space, for the overlap checks.
const QStringList kSurface{"LBLCS",      "LBLSweeps",     "LBLClients",   "LBLXY",
                           "LBLADCres",  "LBLBuff",       "cmdSnapShot",  "PicBanner0",
                           "picShowTop", "PicVscale1",    "SliderLimit",  "PicTic",
                           "PicBanner1", "picShowBottom", "PicVscale",    "PicTic2",
                           "chkAvg",     "FrameControls", "LBLnormalize", "LBLCorrectionArray"};
// These places are relative to the control panel's corner, not to the window, so they are checked
// against the panel's size alone.
const QStringList kPanel{"cmdStart",
                         "cmdConnect",
                         "cmdXsave",
                         "LBLLowF",
                         "LBLHiF",
                         "LBLSFactor",
                         "txtLowF",
                         "txtHiF",
                         "txtSFactor",
                         "cmdShowRTLWconfig",
                         "FrameColorControls1",
                         "FrameColorControls2",
                         "chkLinkControls",
                         "LBLColorFile"};
// Relative to the receiver panel, as the two lists below are to their own colour panels.
const QStringList kReceiverPanel{"txtDDSFreq",   "LBLMHz",   "cmdSetDDStoF",
                                 "cmdReadInput", "LBLiNPUT", "cmdResetDDS"};
// The typed values' boxes lie over their sliders, placed by the window.
const QStringList kColours1{"LBLCO", "Slider1", "LBLColorGain", "SliderColorGain"};
const QStringList kColours2{"LBLCO2", "Slider2", "LBLColorGain2", "SliderColorGain2"};

// A control's place by its name; the banners by their number.
QRect placeOf(const FrameLayout& layout, const QString& name) {
    // Banners sit in an array outside the map of places, so the last character of the name serves
    // as the index: PicBanner1 reads banners[1].
    if (name == QLatin1String("PicBanner0") || name == QLatin1String("PicBanner1"))
        return layout.banners[name.back().digitValue()];
    // An unknown name or a control without a place gives an empty rectangle, which firstOverlap
    // reports. A misspelled name in a list therefore fails the test.
    const std::optional<ControlId> id = controlByName(name);
    return id ? layout.places.value(*id) : QRect();
}

// Returns a description of the first problem, or an empty string if there is none. Rectangles that
// merely touch pass: one covering x 0 to 9 and another starting at x 10 share no pixel.
QString firstOverlap(const FrameLayout& layout, const QStringList& names, const QRect& within) {
    for (int i = 0; i < names.size(); ++i) {
        const QRect a = placeOf(layout, names[i]);
        // This has to come first, because an empty rectangle intersects nothing and would slip
        // through the overlap check.
        if (a.isEmpty())
            return names[i] + " has no place";
        if (!within.contains(a))
            return names[i] + " lies outside";
        // Starting after i tests each pair once; a later control without a place is caught when
        // its own turn comes.
        for (int j = i + 1; j < names.size(); ++j)
            if (a.intersects(placeOf(layout, names[j])))
                return names[i] + " overlaps " + names[j];
    }
    return {};
}
// Converted so that a failed comparison prints the message as readable text.
std::string text(const QString& s) {
    return s.toStdString();
}

// Runs narrow, wide and lowest windows through the same checks. The window takes the larger of
// what the charts and the menu need: a menu of 988 widens a window of 900 to 988 but leaves one of
// 1500 alone.
TEST(FrameLayoutTest, EveryControlHasItsOwnPlaceInsideTheWindow) {
    struct Case {
        int sw;
        int height;
        int width;
        int menuWidth = 0;  // what the menu bar needs for one row
    };
    // A menu bar wider than the charts need widens the window, the panel staying at its right edge.
    for (const Case c : {Case{300, 555, 900}, Case{600, 555, 900}, Case{600, minimumWindowHeight(22), 900},
                         Case{1200, 900, 1500}, Case{600, 555, 988, 988}, Case{1200, 900, 1500, 988}}) {
        FrameLayoutInput in;
        in.sw = c.sw;
        in.windowHeight = c.height;
        in.menuWidth = c.menuWidth;
        const FrameLayout layout = layoutFrame(in);
        EXPECT_EQ(layout.windowWidth, c.width) << c.sw;
        const QRect panel = placeOf(layout, "FrameControls");
        // The panel's right edge stays 20 px inside the window, whatever its width.
        EXPECT_EQ(panel.x(), c.width - (panel.width() + 20)) << c.sw;
        // The height follows the window less 75 px: 555 gives 480, and 900 gives 825.
        EXPECT_EQ(panel.height(), c.height - 75) << c.sw;
        // The surface lies below a menu bar of some 22 px.
        EXPECT_EQ(text(firstOverlap(layout, kSurface, QRect(0, 0, c.width, c.height - 22))), "") << c.sw;
        EXPECT_EQ(text(firstOverlap(layout, kPanel, QRect(QPoint(0, 0), panel.size()))), "")
            << c.sw << " " << c.height;
        EXPECT_EQ(text(firstOverlap(layout, kColours1,
                                    QRect(QPoint(0, 0), placeOf(layout, "FrameColorControls1").size()))),
                  "");
        EXPECT_EQ(text(firstOverlap(layout, kColours2,
                                    QRect(QPoint(0, 0), placeOf(layout, "FrameColorControls2").size()))),
                  "");
        // The receiver panel takes the first colour panel's place; its caption line stays clear.
        const QRect receiverPanel = placeOf(layout, "FrameFS200");
        // Both panels share one rectangle, so only one of them can be visible at a time.
        EXPECT_EQ(receiverPanel, placeOf(layout, "FrameColorControls1"));
        EXPECT_EQ(text(firstOverlap(layout, kReceiverPanel,
                                    QRect(0, 14, receiverPanel.width(), receiverPanel.height() - 14))),
                  "");
        // The colour scale sits inside the panel's foot, clear of the panel's controls.
        const QRect scale = placeOf(layout, "PicColorScale").translated(-panel.topLeft());
        EXPECT_TRUE(layout.colourScaleShown) << c.sw;
        EXPECT_TRUE(QRect(QPoint(0, 0), panel.size()).contains(scale)) << c.height;
        for (const QString& name : kPanel)
            EXPECT_FALSE(scale.intersects(placeOf(layout, name))) << name.toStdString();
    }
}

// Checks relations between neighbours instead of fixed positions, so a changed base size doesn't
// break the test as long as the gaps are kept.
TEST(FrameLayoutTest, ControlsFollowTheirNeighbours) {
    FrameLayoutInput in;
    in.sw = 800;
    // Three distinct label widths, so that a mix-up between the read-outs would show in the
    // positions below.
    in.sweepsWidth = 70;
    in.clientsWidth = 40;
    in.xyWidth = 100;
    const FrameLayout l = layoutFrame(in);
    auto at = [&](const char* name) { return placeOf(l, QString::fromLatin1(name)); };
    const QRect cs = at("LBLCS");
    // Status line and read-outs together span the top chart's width.
    EXPECT_EQ(cs.width(), at("picShowTop").width() - (70 + 40 + 100 + 5));
    EXPECT_EQ(at("LBLSweeps").topLeft(), QPoint(cs.x() + cs.width() + 5, cs.y()));
    EXPECT_EQ(at("LBLClients").topLeft(), QPoint(at("LBLSweeps").x() + 70 + 5, cs.y()));
    EXPECT_EQ(at("LBLXY").topLeft(), QPoint(at("LBLClients").x() + 40 + 5, cs.y()));
    EXPECT_EQ(at("LBLADCres").y(), cs.y() + cs.height() + 1);
    // The backlog just below the sweep count, here clear of the ADC label.
    EXPECT_EQ(at("LBLBuff").topLeft(), QPoint(at("LBLSweeps").x(), at("LBLADCres").y()));
    EXPECT_EQ(at("PicBanner0").width(), at("picShowTop").width());
    EXPECT_EQ(at("PicBanner1").width(), at("picShowTop").width());
    EXPECT_EQ(at("cmdSnapShot").topLeft(),
              QPoint(at("PicBanner0").x() + at("PicBanner0").width() + 15, cs.y()));
    EXPECT_EQ(at("chkAvg").topLeft(), QPoint(at("PicBanner0").x() + at("PicBanner0").width() + 5,
                                             at("PicTic2").y() + at("PicTic2").height() + 5));
    const QRect scale1 = at("PicVscale1");
    // The slider adjoins the scale's right side and takes its height, so that the two line up.
    EXPECT_EQ(at("SliderLimit"),
              QRect(scale1.x() + scale1.width(), scale1.y(), at("SliderLimit").width(), scale1.height()));
    EXPECT_EQ(at("chkLinkControls").y(),
              at("FrameColorControls2").y() + at("FrameColorControls2").height() + 30);
    // Placed upwards from the colour panel: subtracting the button's own height leaves 25 px
    // between its lower edge and the panel.
    EXPECT_EQ(at("cmdShowRTLWconfig").y(),
              at("FrameColorControls1").y() - (at("cmdShowRTLWconfig").height() + 25));
    for (const char* label : {"LBLnormalize", "LBLCorrectionArray"})
        EXPECT_EQ(at(label).x(), at("FrameControls").x() - (at(label).width() + 5)) << label;
    const QRect panel = at("FrameControls");
    EXPECT_EQ(at("LBLColorFile").y(), panel.height() - (at("LBLColorFile").height() + 10));
    // The label above is placed within the panel and the scale within the window, hence the added
    // panel.y(). The scale ends 15 px above the label's height and the label starts 10 px above
    // it, which leaves a gap of 5 px.
    EXPECT_EQ(at("PicColorScale").y(),
              panel.y() + panel.height() - (at("LBLColorFile").height() + at("PicColorScale").height() + 15));
    // Each chart spans the displayed sweeps, the tick strips the chart and its scale.
    EXPECT_GE(at("picShowBottom").width(), 800);
    EXPECT_EQ(at("PicTic").width(), at("picShowTop").width() + scale1.width());
}

// Room is decided first: in a window that is too low, the scale and the second panel are hidden
// even with two receivers. With enough room the scale shows, and the second panel follows the
// number of receivers.
TEST(FrameLayoutTest, SecondColourPanelNeedsRoomAndTwoReceivers) {
    // Taken from the default layout instead of being written as a number, so the limit moves with
    // the panel. One pixel less than this must already count as too low.
    const int bottom = [] {
        const FrameLayout l = layoutFrame(FrameLayoutInput{});
        const QRect r = placeOf(l, "FrameColorControls2");
        return r.y() + r.height() + 25;
    }();
    struct Case {
        int height;
        // No value means the number of receivers is left open. With room enough, the result for
        // the second panel is then left open too, instead of being set to hidden.
        std::optional<bool> two;
        bool scale;
        std::optional<bool> second;
    };
    for (const Case c : {Case{bottom - 1, true, false, false}, Case{bottom - 1, std::nullopt, false, false},
                         Case{700, true, true, true}, Case{700, false, true, false},
                         Case{700, std::nullopt, true, std::nullopt}}) {
        FrameLayoutInput in;
        in.windowHeight = c.height;
        in.twoReceivers = c.two;
        const FrameLayout l = layoutFrame(in);
        EXPECT_EQ(l.colourScaleShown, c.scale) << c.height;
        EXPECT_EQ(l.secondColourPanelShown, c.second) << c.height;
    }
}

}  // namespace
}  // namespace spectrograph::shell::testing
