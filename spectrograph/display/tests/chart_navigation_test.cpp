// The navigation commands, averages and scope views of a finished or loaded chart.

#include <gtest/gtest.h>

#include "common/date_value.h"
#include "spectrograph/display/chart_navigation.h"
#include "spectrograph/display/tests/display_fixture.h"
#include "spectrograph/state/settings_title.h"

namespace spectrograph::display {
namespace {

using testing::DisplayFixture;

enum class Command { FullLeft, Left, Right, FullRight, FullView };

// One row of the table below: the view before a command, the command, and the view expected after
// it. The left and right limits are sweep numbers.
struct NavigationCase {
    const char* what;
    Command command;
    int numSweeps;
    int left;
    int right;
    double sweepsPerColumn;
    // Tells whether the command has to ask for a chunk of sweeps; a command that leaves the view
    // alone must ask for none.
    bool reloads;
    int expectedLeft;
    int expectedRight;  // as set before the reload (the redraw sets it again from the same view)
};

class NavigationLimits : public ::testing::TestWithParam<NavigationCase> {};

// Sets the view directly on a chart 100 columns wide, runs one command and compares the limits.
// The fixture's neighbours keep the first sweep of each chunk asked for, so a needless reload is
// caught as well as a missing one.
TEST_P(NavigationLimits, MovesTheViewOrLeavesIt) {
    const NavigationCase& c = GetParam();
    DisplayFixture f(50, 100);
    f.times.sweeps = c.numSweeps;
    f.d.LeftSweep = c.left;
    f.d.RightSweep = c.right;
    f.d.SweepsPerColumn = c.sweepsPerColumn;
    ChartNavigation nav(*f.waterfall);
    switch (c.command) {
        case Command::FullLeft:
            nav.cmdFullLeft_Click();
            break;
        case Command::Left:
            nav.cmdLeft_Click();
            break;
        case Command::Right:
            nav.cmdRight_Click();
            break;
        case Command::FullRight:
            nav.cmdFullRight_Click();
            break;
        case Command::FullView:
            nav.cmdFullView_Click();
            break;
    }
    EXPECT_EQ(f.d.LeftSweep, c.expectedLeft) << c.what;
    EXPECT_EQ(f.d.RightSweep, c.expectedRight) << c.what;
    if (c.reloads) {
        ASSERT_EQ(f.neighbours.chunks.size(), 1) << c.what;
        // The chunk has to begin at the new left limit, otherwise the picture would not match the
        // view.
        EXPECT_EQ(f.neighbours.chunks.front(), c.expectedLeft) << c.what;
    } else {
        EXPECT_TRUE(f.neighbours.chunks.isEmpty()) << c.what;
    }
}

// A step moves by the chart width times the factor: 100 columns at factor 2 take the left limit
// from 500 to 300. Near the edges the step is shortened, as with 250 sweeps, where the last view
// starts at 250 - 100 = 150. From sweep 1 the single step stays put although the jump to the start
// still moves. The jump to the end lands on 899 to 999, while a view already at 900 to 1000 is
// left alone.
INSTANTIATE_TEST_SUITE_P(
    ChartNavigation, NavigationLimits,
    ::testing::Values(
        NavigationCase{"| < at the start", Command::FullLeft, 1000, 0, 100, 1, false, 0, 100},
        NavigationCase{"| < from later", Command::FullLeft, 1000, 250, 350, 1, true, 0, 100},
        NavigationCase{"| < from sweep 1", Command::FullLeft, 1000, 1, 101, 1, true, 0, 100},
        NavigationCase{"< from sweep 1 stays", Command::Left, 1000, 1, 101, 1, false, 1, 101},
        NavigationCase{"< one view back", Command::Left, 1000, 150, 250, 1, true, 50, 150},
        NavigationCase{"< stops at 0", Command::Left, 1000, 60, 160, 1, true, 0, 100},
        NavigationCase{"< by a compressed view", Command::Left, 1000, 500, 700, 2, true, 300, 500},
        NavigationCase{"> one view on", Command::Right, 1000, 0, 100, 1, true, 100, 200},
        NavigationCase{"> ends the last view at the last sweep", Command::Right, 250, 100, 200, 1, true, 150,
                       250},
        NavigationCase{"> at the end stays", Command::Right, 250, 150, 250, 1, false, 150, 250},
        NavigationCase{"> on data shorter than a view", Command::Right, 80, 0, 100, 1, false, 0, 100},
        NavigationCase{"> | to the end", Command::FullRight, 1000, 0, 100, 1, true, 899, 999},
        NavigationCase{"> | on data shorter than a view", Command::FullRight, 50, 0, 0, 1, true, 0, 100},
        NavigationCase{"> | at the end stays", Command::FullRight, 1000, 900, 1000, 1, false, 900, 1000},
        NavigationCase{"full view compresses", Command::FullView, 1000, 300, 400, 1, true, 0, 1000},
        NavigationCase{"full view of short data keeps 1", Command::FullView, 60, 0, 100, 1, true, 0, 100}));

TEST(ChartNavigationTest, FullViewShowsItsFactorInTheBox) {
    DisplayFixture f(50, 100);
    f.times.sweeps = 1234;
    ChartNavigation nav(*f.waterfall);
    nav.cmdFullView_Click();
    // 1234 sweeps over 100 columns give 12.34, and the box shows the same figure the state holds.
    EXPECT_DOUBLE_EQ(f.d.SweepsPerColumn, 12.34);
    EXPECT_EQ(f.controls.caption(ControlId::txtSFactor), QStringLiteral("12.34"));
}

// The clicked column is relative to the view, so the sweep it means is left plus column times
// sweepsPerColumn.
struct StartHereCase {
    const char* what;
    int numSweeps;
    int left;
    double sweepsPerColumn;
    float clickedColumn;
    bool reloads;
    int expectedLeft;
};

TEST(ChartNavigationTest, StartChartViewHere) {
    // The first row means sweep 100 + 30 * 2 = 160. The second means 930, which would leave only
    // 70 sweeps for 100 columns, so the view moves back to 900. The third means 1050, past the
    // data, and nothing happens. The fourth has 60 sweeps and can only start at 0, but is still
    // reloaded.
    const StartHereCase cases[] = {
        {"a later column", 1000, 100, 2, 30, true, 160},
        {"near the end moves back to a full view", 1000, 880, 1, 50, true, 900},
        {"beyond the last sweep", 1000, 900, 1, 150, false, 900},
        {"data shorter than the chart", 60, 0, 1, 20, true, 0},
    };
    for (const StartHereCase& c : cases) {
        DisplayFixture f(50, 100);
        f.times.sweeps = c.numSweeps;
        f.d.LeftSweep = c.left;
        f.d.SweepsPerColumn = c.sweepsPerColumn;
        f.d.Click.PopupChart = 1;
        f.d.Click.BottomMouseX = c.clickedColumn;
        // The top chart's column is set to 0 so that reading the wrong chart's click would show:
        // the first case would then start at 100 instead of 160.
        f.d.Click.TopMouseX = 0;
        // A temporary object is enough, because the view, the click and the controls live in the
        // fixture.
        ChartNavigation(*f.waterfall).mnuStartChartViewHere_Click();
        EXPECT_EQ(f.d.LeftSweep, c.expectedLeft) << c.what;
        EXPECT_EQ(f.neighbours.chunks.size(), c.reloads ? 1 : 0) << c.what;
        if (c.reloads) {
            // The new view starts uncompressed whatever the factor was before, and the box has to
            // follow.
            EXPECT_DOUBLE_EQ(f.d.SweepsPerColumn, 1.0) << c.what;
            EXPECT_EQ(f.controls.caption(ControlId::txtSFactor), QStringLiteral("1")) << c.what;
        }
    }
}

TEST(ChartNavigationTest, ManualViewOpensOnlyForLongIdleDataOnTheViewsTimes) {
    DisplayFixture f(50, 100);
    f.times.start = common::DateValue(45000.5);
    // 1000 sweeps over 1000 seconds make one sweep a second, so sweep numbers read directly as
    // seconds after noon.
    f.times.end = f.times.start + 1000 * (1.0 / 86400);
    f.times.sweeps = 1000;
    f.d.LeftSweep = 200;
    f.d.RightSweep = 300;
    ChartNavigation nav(*f.waterfall);
    EXPECT_FALSE(nav.mnuChartPeriod_Click(true));
    f.run.Scanning = true;
    EXPECT_FALSE(nav.mnuChartPeriod_Click(false));
    f.run.Scanning = false;
    // Exactly as many sweeps as the chart has columns is still too few, as the whole data is
    // already in view.
    f.times.sweeps = 100;
    EXPECT_FALSE(nav.mnuChartPeriod_Click(false));
    // The refusals above must not leave entry times behind.
    EXPECT_FALSE(f.d.DateEntryStart.has_value());
    f.times.sweeps = 1000;
    ASSERT_TRUE(nav.mnuChartPeriod_Click(false));
    EXPECT_NEAR(*f.d.DateEntryStart, f.times.start + 200.0 / 86400, 1e-9);
    EXPECT_NEAR(*f.d.DateEntryEnd, f.times.start + 300.0 / 86400, 1e-9);
    // The view's limits 200 and 300 are 3 min 20 s and 5 min after 12:00.
    EXPECT_EQ(nav.chartPeriodCaption(), QStringLiteral("12:03:20 - 12:05:00"));
}

TEST(ChartNavigationTest, SweepsToAverageTakesOnlyWholeNumbersOfTwoOrMore) {
    DisplayFixture f(50, 100);
    ChartNavigation nav(*f.waterfall);
    nav.useStoredBavg(10);
    // Empty, not a number or below 2: refused without a word; a fraction: refused with the reason.
    const std::pair<const char*, bool> refused[] = {{"", false},   {"1", false},  {"abc", false},
                                                    {"-4", false}, {"2.5", true}, {"3.5", true}};
    for (const auto& [answer, told] : refused) {
        // The fake prompts hand out scripted answers, so the input and, for a fraction, the
        // message have to be queued before the click that uses them.
        f.prompts.expectInput(QString::fromLatin1(answer));
        if (told)
            f.prompts.expectMessage(platform::MsgResult::Ok);
        nav.mnuAverageBottom_Click();
        EXPECT_DOUBLE_EQ(f.d.Bavg, 10) << answer;
        // Shows that the explanation was really given where one was queued.
        EXPECT_TRUE(f.prompts.allAnswered()) << answer;
    }
    // Two entries in total: the four silent refusals added no message.
    EXPECT_EQ(f.prompts.messages(), (QStringList{kSweepsWholeNumber, kSweepsWholeNumber}));
    f.prompts.expectInput(std::nullopt);
    nav.mnuAverageBottom_Click();
    EXPECT_DOUBLE_EQ(f.d.Bavg, 10);
    // Neither a refused answer nor a cancelled prompt may reach the settings, or the next start
    // would read it back.
    EXPECT_FALSE(f.settings.contains(state::kSettingsApp, state::kSettingsSection, QStringLiteral("Bavg")));

    f.prompts.expectInput(QStringLiteral("3"));
    nav.mnuAverageBottom_Click();
    // An accepted number has to arrive in four places together: the state, the stored setting, the
    // menu entry and the check box caption.
    EXPECT_DOUBLE_EQ(f.d.Bavg, 3);
    EXPECT_EQ(f.settings.value(state::kSettingsApp, state::kSettingsSection, QStringLiteral("Bavg")),
              QStringLiteral("3"));
    EXPECT_EQ(f.controls.caption(ControlId::mnuAverageBottom),
              QStringLiteral("Number of Spectra to Average: 3"));
    EXPECT_EQ(f.controls.caption(ControlId::chkAvg), QStringLiteral("Avg 3"));
}

TEST(ChartNavigationTest, StoredBavgThatIsNoWholeNumberOfTwoOrMoreKeepsTheDefault) {
    for (const double stored : {0.0, 1.0, 2.5}) {
        DisplayFixture f(50, 100);
        // An unusable stored value is passed over without a prompt, and the caption is still
        // written with the 10 in force.
        ChartNavigation(*f.waterfall).useStoredBavg(stored);
        EXPECT_DOUBLE_EQ(f.d.Bavg, 10) << stored;
        EXPECT_EQ(f.controls.caption(ControlId::chkAvg), QStringLiteral("Avg 10"));
    }
    DisplayFixture f(50, 100);
    ChartNavigation(*f.waterfall).useStoredBavg(4);
    EXPECT_DOUBLE_EQ(f.d.Bavg, 4);
}

TEST(ChartNavigationTest, ScopeViewOnAndOffRestoresScalesAndStrips) {
    // Receiver kind 5 differs in one point: its PicTic strip is hidden with the others, while kind
    // 0 keeps it in scope view.
    for (const int kind : {0, 5}) {
        DisplayFixture f(50, 100);
        f.run.RCVR = kind;
        ChartNavigation nav(*f.waterfall);
        nav.mnuScopeView_Click();
        EXPECT_TRUE(f.d.ScopeView);
        EXPECT_TRUE(f.controls.isChecked(ControlId::mnuScopeView));
        EXPECT_FALSE(f.controls.isVisible(ControlId::PicVscale));
        EXPECT_FALSE(f.controls.isVisible(ControlId::PicTic2));
        EXPECT_EQ(f.controls.isVisible(ControlId::PicTic), kind != 5) << kind;
        nav.mnuScopeView_Click();
        EXPECT_FALSE(f.d.ScopeView);
        // Leaving scope view shows all three strips again for both kinds, including the one that
        // kind 0 never hid.
        for (const ControlId name : {ControlId::PicVscale, ControlId::PicTic2, ControlId::PicTic})
            EXPECT_TRUE(f.controls.isVisible(name)) << name;
    }
}

TEST(ChartNavigationTest, ScopeViewThisSweepReportsTheMeanOfTheClickedColumn) {
    struct Case {
        int value;
        const char* status;
    };
    // Zero is a case of its own: it has to print with two digits before the point and still draw a
    // trace. 512 comes out as 50.0%, a share of a full scale of about 1024.
    for (const Case& c : {Case{0, "Avg value: 00.0   00.0%"}, Case{512, "Avg value: 512.0   50.0%"}}) {
        DisplayFixture f(50, 100);
        f.times.start = common::DateValue(45000.25);
        f.times.end = f.times.start + 100.0 / 86400;
        f.times.sweeps = 100;
        // With the same value in all 50 channels the mean equals that value, so the expected text
        // does not depend on which channels are averaged.
        for (int i = 0; i < 100; ++i)
            f.waterfall->storeInScreenBuffer(testing::record(std::vector<int>(50, c.value)));
        f.d.Click.PopupChart = 0;
        f.d.Click.TopMouseX = 40;
        f.d.Click.MouseSweep = 40;
        ChartNavigation(*f.waterfall).mnuScopeViewThisSweep_Click();
        EXPECT_TRUE(f.d.ScopeSweepTaken);
        // At one sweep a second from 06:00:00, column 40 is 06:00:40.
        EXPECT_NEAR(f.d.ScopeSweepTime, f.times.start + 40.0 / 86400, 1e-9);
        EXPECT_EQ(f.neighbours.lastStatus(),
                  QStringLiteral("Time: 06:00:40  ") + QString::fromLatin1(c.status));
        // The bottom chart has to be showing the scope picture itself, not merely have it drawn
        // somewhere out of view.
        EXPECT_TRUE(f.waterfall->picShowBottom().shows(f.waterfall->picScopeDraw1()));
        // The trace lies 3 units above the value: a yellow pixel in the lower part of the picture.
        const QImage shown = f.waterfall->picShowBottom().image();
        bool yellow = false;
        // One column in the middle of the picture is enough, since a level trace crosses the full
        // width.
        for (int y = 0; y < shown.height(); ++y)
            yellow = yellow || shown.pixel(shown.width() / 2, y) == qRgb(255, 255, 0);
        EXPECT_TRUE(yellow) << c.value;
    }
}

TEST(ChartNavigationTest, ScopeViewThisSweepOfTwoReceiversPlotsTheClickedChartsReceiver) {
    struct Case {
        int chart;
        const char* mean;
    };
    for (const Case& c : {Case{0, "Avg value: 100.0"}, Case{1, "Avg value: 900.0"}}) {
        // The third argument sets the fixture up for two receivers, whose values alternate within
        // each stored record.
        DisplayFixture f(50, 100, true);
        f.run.DualSpecFile = true;
        f.times.sweeps = 10;
        std::vector<int> values;
        for (int channel = 0; channel < 50; ++channel) {
            values.push_back(900);  // receiver 2 first
            values.push_back(100);
        }
        for (int i = 0; i < 10; ++i)
            f.waterfall->storeInScreenBuffer(testing::record(values));
        f.d.Click.PopupChart = c.chart;
        // Both charts get the same column, so the result can differ only through PopupChart: the
        // top chart has to give receiver 1's 100 and the bottom one receiver 2's 900.
        f.d.Click.TopMouseX = 4;
        f.d.Click.BottomMouseX = 4;
        ChartNavigation(*f.waterfall).mnuScopeViewThisSweep_Click();
        EXPECT_TRUE(f.neighbours.lastStatus().contains(QString::fromLatin1(c.mean)))
            << f.neighbours.lastStatus().toStdString();
    }
}

}  // namespace
}  // namespace spectrograph::display
