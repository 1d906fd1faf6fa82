// The chart pop-up's links: "Get Dorvane charts" against a planner stand-in on 127.0.0.1, and
// "Set Halvik UDS Channel" from the frequency under the pointer.
#include <QLineEdit>

#include <gtest/gtest.h>

#include "platform/fakes/manual_clock.h"
#include "platform/fakes/memory_settings_store.h"
#include "platform/tcp_socket.h"
#include "spectrograph/network/chart_links.h"
#include "spectrograph/network/jis_reader.h"
#include "spectrograph/network/strip_chart_source.h"
#include "spectrograph/network/tests/net_test_support.h"
#include "spectrograph/network/tests/quiet_host.h"
#include "spectrograph/network/ui/uds_form.h"
#include "spectrograph/state/display_state.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/shell_options.h"
#include "spectrograph/state/shell_state.h"
#include "spectrograph/state/tests/fixed_ut.h"
#include "tests/support/loopback.h"
#include "tests/support/wait_until.h"

namespace spectrograph::network {
namespace {

// A sweep every 0.864 seconds, in days. The sweep-to-time function and the sweep interval both use
// it, so the moment and the span in the planner's command agree.
constexpr double kSweepDays = 1e-5;

class ChartLinksTest : public ::testing::Test {
protected:
    ChartLinksTest() {
        display.RunStartTime = 46000.0;
        display.ChartWidth = 601;
        display.SweepsPerColumn = 2;
        run.LowF = 20e6;
        run.HiF = 30e6;
        run.geometry.NumChannels = 20;
        run.RCVR = 6;  // a serial receiver: values 500 kHz apart from 30 MHz down
    }
    // Called by each test once its port is known, since a planner's port exists only after it
    // listens. The reader is made first because ChartLinks keeps working on the object behind jis;
    // links is declared after jis, so it is also destroyed first.
    void useJisPort(quint16 port) {
        jis = std::make_unique<JisReader>(JisReader::Services{run, options, shell, settings, clock, log, wait,
                                                              [] { return platform::makeTcpSocket(); }, host,
                                                              host, port});
        links = std::make_unique<ChartLinks>(ChartLinks::Services{
            display, run, *jis, stripChart, [](std::int32_t sweep) { return 46000.0 + sweep * kSweepDays; },
            [] { return kSweepDays; }});
    }

    state::DisplayState display;
    state::RunState run;
    state::ShellOptions options;
    state::ShellState shell;
    platform::fakes::MemorySettingsStore settings;
    platform::fakes::ManualClock clock;
    testing::RecordingLog log;
    testing::LoopWait wait;
    testing::QuietHost host;
    state::testing::FixedUt now{46000.5};
    // Holds references to options, settings and now, which therefore have to be declared above it.
    StripChartSource stripChart{
        StripChartSource::Services{options, settings, now.ut, [] { return platform::makeTcpListener(); }}};
    std::unique_ptr<JisReader> jis;
    std::unique_ptr<ChartLinks> links;
};

TEST_F(ChartLinksTest, DorvaneChartsAskForTheMomentUnderThePointer) {
    support::LoopbackServer planner;
    useJisPort(planner.port());
    options.JISstreamOn = false;  // the command connects on its own
    // Sweep 100 lies at 46000 + 100 * 0.00001 = 46000.001. The chart's end is 601 * 2 = 1202
    // sweeps after the start, which gives 46000.01202.
    display.Click.MouseSweep = 100;
    links->mnuGetDorvaneCharts_Click();
    EXPECT_TRUE(jis->jisConnected());
    // The moment, then the chart's span: 601 columns of 2 sweeps from the run start.
    const QByteArray expected = QByteArrayLiteral("P 46000.001U 46000 46000.01202");
    ASSERT_TRUE(planner.waitForBytes(expected.size()));
    // The whole buffer is compared, so neither a line end nor a second command may have come along
    // with the expected bytes.
    EXPECT_EQ(planner.received(), expected);
    EXPECT_EQ(planner.connectionCount(), 1);
}

TEST_F(ChartLinksTest, DorvaneChartsWithoutAPlannerSendNothing) {
    wait.events = false;  // the connection deadline passes at once
    useJisPort(1);
    links->mnuGetDorvaneCharts_Click();
    EXPECT_FALSE(jis->jisConnected());
    EXPECT_TRUE(log.lines.contains(
        QStringLiteral("Could not connect to JIS server with msg: Could not connect to JIS")));
}

TEST_F(ChartLinksTest, UdsChannelIsTheOneMeasuredNearestThePointer) {
    // No planner is needed here; the call just builds the links, and the port is not used.
    useJisPort(1);
    // Stored before the window is made. Port 0 means a free port of the system's choice, so
    // listening with these settings cannot collide with a program on the default port.
    settings.setValue(QStringLiteral("Zidizedaduve"), QStringLiteral("Settings"), QStringLiteral("Port"),
                      QStringLiteral(" 0"));
    auto* window = new UDSForm(stripChart, options);
    // With 20 channels between 20 and 30 MHz, channel c is measured at 20.5 + 0.5 * c MHz. So
    // 20.74 is 0.24 from channel 0 and 0.26 from channel 1 and gives 0, while 20.76 gives 1. 25
    // MHz is 4.5 above the lowest value, hence channel 9.
    const struct {
        int chart;
        double frequencyHz;
        int channel;
    } cases[] = {
        {0, 10e6, 0},                   // below the lowest channel
        {0, 20.5e6, 0},                 // exactly the lowest value, one step above LowF
        {0, 20.74e6, 0},                // between channels: the nearer one
        {0, 20.76e6, 1}, {1, 25e6, 9},  // from the bottom chart's pointer
        {0, 30e6, 19},                  // the highest
        {0, 31e6, 20},                  // above the highest: NumChannels
    };
    for (const auto& c : cases) {
        // The chart that opened the pop-up decides which pointer counts. The other one is set to
        // -1, which lies below the band and would give channel 0, so reading the wrong pointer
        // fails the cases that expect another channel.
        display.Click.PopupChart = c.chart;
        (c.chart == 1 ? display.Click.BottomMouseY : display.Click.TopMouseY) = c.frequencyHz;
        (c.chart == 1 ? display.Click.TopMouseY : display.Click.BottomMouseY) = -1;
        links->mnuSetHalvikUDSchannel_Click();
        EXPECT_EQ(options.HalvikUDSchannel, c.channel) << c.frequencyHz;
    }
    // After the loop the setting holds the last case's channel. It is stored as text with a
    // leading blank in place of a sign, and the window's field shows the same text.
    EXPECT_EQ(settings.value(QStringLiteral("Zidizedaduve"), QStringLiteral("Settings"),
                             QStringLiteral("HalvikUDSchannel")),
              QStringLiteral(" 20"));
    EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("txtChannel"))->text(), QStringLiteral(" 20"));
    delete window;
}

}  // namespace
}  // namespace spectrograph::network
