// The planner's information answers: their banner text, and the reader against a server on
// 127.0.0.1 that answers like the planner.
#include <gtest/gtest.h>

#include "platform/fakes/manual_clock.h"
#include "platform/fakes/memory_settings_store.h"
#include "platform/tcp_socket.h"
#include "spectrograph/network/jis_peer.h"
#include "spectrograph/network/jis_reader.h"
#include "spectrograph/network/tests/net_test_support.h"
#include "spectrograph/network/tests/quiet_host.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/session_log.h"
#include "spectrograph/state/shell_options.h"
#include "spectrograph/state/shell_state.h"
#include "tests/support/loopback.h"
#include "tests/support/wait_until.h"

namespace spectrograph::network {
namespace {

// An answer as the planner writes it with every group on.
const QString kAnswer = QStringLiteral(
    "Year = 2026\r\nMonth = 12\r\nDay = 18\r\nHour = 03\r\nMinute = 15\r\nSecond = 00\r\n"
    "LMSTTIME =  LMST: 08:15:00\r\nJUP ALT = 41\r\nJUP AZ = 152\r\nCML3 = 123.4\r\nIO PHASE = 056.7\r\n"
    "MODE =    Io-B   Non-Io-A\r\nSUN ALT = -40\r\nSUNAZ = 010\r\n");

// Runs FormatJIS over the answer once jisBannerForm has turned it into banner form. Request words
// are only looked up, so their order does not matter, and DATE, TIME, JHA and SHA add nothing even
// though the answer holds date and time groups.
TEST(FormatJisTest, RequestedItemsInTheirOrder) {
    const QString banner = jisBannerForm(kAnswer);
    const struct {
        const char* request;
        const char* expected;
    } cases[] = {
        {"CML3    IOPHASE", "     CML3 123.4     IOPHASE 056.7"},
        {"IOPHASE CML3", "     CML3 123.4     IOPHASE 056.7"},  // table order, not request order
        {"ACTIVEMODE", "     ACTIVE MODE    Io-B   Non-Io-A"},
        {"JUPALT SUNAZ", "     JUPALT 41     SUNAZ 010"},
        {"DATE TIME JHA SHA", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatJIS(banner, QString::fromLatin1(c.request)), QString::fromLatin1(c.expected))
            << c.request;

    // A group the planner left out gives its label and nothing after it; NONE is a value.
    const QString partial = jisBannerForm(QStringLiteral("MODE = NONE\r\n"));
    // The missing CML3 value leaves its label and one space, and the next item opens with five
    // spaces, which makes the six spaces before ACTIVE MODE.
    EXPECT_EQ(FormatJIS(partial, QStringLiteral("CML3 ACTIVEMODE")),
              QStringLiteral("     CML3      ACTIVE MODE NONE"));
    // A wholly empty answer gives an empty text, without even the bare label seen above.
    EXPECT_EQ(FormatJIS(QString(), QStringLiteral("CML3")), QString());
}

// Host double that records what the reader asks to have shown. The fixture passes the same object
// for both host services, so annotations and banner drawing end up side by side.
class Display final : public testing::QuietHost {
public:
    // Every text is kept, but only the latest start, frequency, slope and chart, so check that
    // annotations holds a single entry before relying on the last values.
    void AddLiveAnnotation(const QString& text, double start, double, double f1, double, double slope,
                           int chart) override {
        annotations << text;
        lastStart = start;
        lastFrequency = f1;
        lastSlope = slope;
        lastChart = chart;
    }
    void DrawBanner(int which) override { drawn << which; }
    QStringList annotations;
    QList<int> drawn;
    double lastStart = 0;
    double lastFrequency = 0;
    double lastSlope = 0;
    // Starts at -1 so that an annotation on chart 0 can be told from no annotation at all.
    int lastChart = -1;
};

// The predicate only says whether a word is chosen; the order comes from jisRequestText itself, so
// IOPHASE ends up last although it is first in the list. Each chosen word has a space on both
// sides, hence two between neighbours, and no choice gives an empty string.
TEST(FormatJisTest, OptionsWriteTheRequestInTheirOrder) {
    const QStringList chosen{QStringLiteral("IOPHASE"), QStringLiteral("LMST"), QStringLiteral("CML3"),
                             QStringLiteral("DATE")};
    const QString request = jisRequestText([&](const QString& word) { return chosen.contains(word); });
    EXPECT_EQ(request, QStringLiteral(" DATE  LMST  CML3  IOPHASE "));
    EXPECT_EQ(jisRequestText([](const QString&) { return false; }), QString());
}

// Sets up the state in which an answer has the most effect: a run under way, banner and
// annotations both on, and two banner texts of which only the first holds the JIS token. Tests
// switch parts off from there. Each reader is a local of its test, so it is destroyed before the
// members it was given.
class JisReaderTest : public ::testing::Test {
protected:
    JisReaderTest() {
        run.Scanning = true;
        run.HiF = 30e6;
        options.JISrequest = QStringLiteral("CML3    IOPHASE    LMST");
        options.ShowJISinBanner = true;
        options.AnnotateJISdata = true;
        options.BannerInUse = {QStringLiteral("<DATE> <JIS>"), QStringLiteral("<DATE>")};
    }
    // Only the port varies: that of a loopback server for a real exchange, or 1 where no
    // connection is expected.
    JisReader::Services services(quint16 port) {
        return JisReader::Services{run,     options, shell, settings,
                                   clock,   log,     wait,  [] { return platform::makeTcpSocket(); },
                                   display, display, port};
    }
    state::RunState run;
    state::ShellOptions options;
    state::ShellState shell;
    platform::fakes::MemorySettingsStore settings;
    platform::fakes::ManualClock clock;
    testing::RecordingLog log;
    testing::LoopWait wait;
    Display display;
};

// Follows one answer from the socket to its outlets, then an answer outside a run, then the loss
// of the server. The stages share one reader, so their order matters.
TEST_F(JisReaderTest, AnswersDuringARunReachAnnotationBannerAndLog) {
    support::LoopbackServer planner;
    planner.onData = [&](QTcpSocket* peer, const QByteArray& request) {
        if (request.contains('J') || request.startsWith('P')) {
            // The block in two pieces, as a busy planner may send it.
            const QByteArray bytes = kAnswer.toLatin1();
            // The Year, Month and Day lines take 13 + 12 + 10 bytes, so 40 bytes end just after
            // "Hour " and neither piece is whole by itself. The flush pushes the first piece out
            // before the second is queued.
            peer->write(bytes.left(40));
            peer->flush();
            peer->write(bytes.mid(40));
        }
    };
    JisReader reader(services(planner.port()));
    reader.ConnectToJISstream();
    ASSERT_TRUE(reader.jisConnected());
    EXPECT_EQ(log.status, QStringLiteral("Connected to JIS"));

    reader.writeJis(QByteArrayLiteral("J"));
    ASSERT_TRUE(support::waitUntil([&] { return !display.annotations.isEmpty(); }, 5000));
    // Two joining periods give a wrongly separate second annotation time to appear before the list
    // is compared.
    support::pumpEvents(2 * JisReader::kJoinMs);
    EXPECT_EQ(display.annotations, QStringList{kAnswer});  // joined into one answer
    // Four fifths of the 30e6 that the fixture sets as HiF.
    EXPECT_DOUBLE_EQ(display.lastFrequency, 24e6);
    EXPECT_EQ(display.lastSlope, -99999);
    EXPECT_EQ(display.lastChart, 0);
    EXPECT_EQ(display.drawn, QList<int>{0});  // only the banner that holds the token
    EXPECT_EQ(FormatJIS(reader.JISreply(), options.JISrequest),
              QStringLiteral("    LMST: 08:15:00     CML3 123.4     IOPHASE 056.7"));
    EXPECT_TRUE(log.lines.contains(kAnswer));
    // The user's options stay as they were.
    EXPECT_TRUE(options.ShowJISinBanner);
    EXPECT_TRUE(options.AnnotateJISdata);

    // Outside a run an answer only replaces the text.
    run.Scanning = false;
    display.annotations.clear();
    const qsizetype logged = log.lines.size();
    // The handler is called directly and the reply is read without running events, so outside a
    // run the text must be replaced at once, with no joining delay.
    reader.SocketJIS_OnDataArrived(QByteArrayLiteral("CML3 = 200.0\r\n"));
    EXPECT_EQ(reader.JISreply(), QStringLiteral("CML3 = 200.0\r\n"));
    EXPECT_TRUE(display.annotations.isEmpty());
    EXPECT_EQ(log.lines.size(), logged);

    planner.closeClients();
    // The close reaches the reader through the event loop, so the test waits for the status text
    // before asking for the connection state.
    ASSERT_TRUE(support::waitUntil([&] { return log.status == QLatin1String("JIS Disconnected!"); }, 5000));
    EXPECT_FALSE(reader.jisConnected());
}

// The annotations' view of the server: absent until the reader is set, then the reader's answer.
TEST_F(JisReaderTest, PeerIsAbsentUntilTheReaderIsSetThenShowsItsAnswer) {
    JisPeer peer;
    EXPECT_FALSE(peer.jisConnected());
    // With no reader set, these calls must return without effect and the reply and banner text
    // stay empty.
    peer.ConnectToJISstream();
    peer.writeJis(QByteArrayLiteral("J"));
    peer.clearJISreply();
    EXPECT_TRUE(peer.JISreply().isEmpty());
    EXPECT_TRUE(peer.bannerText(options.JISrequest).isEmpty());

    // Port 1 is never contacted, because nothing asks this reader to connect; its answer is handed
    // straight to the handler below.
    JisReader reader(services(1));
    peer.setReader(&reader);
    EXPECT_FALSE(peer.jisConnected());
    run.Scanning = false;
    reader.SocketJIS_OnDataArrived(kAnswer.toLatin1());
    EXPECT_EQ(peer.JISreply(), kAnswer);
    EXPECT_EQ(peer.bannerText(options.JISrequest), FormatJIS(kAnswer, options.JISrequest));
    EXPECT_FALSE(peer.bannerText(options.JISrequest).isEmpty());
    // Clearing through the peer must empty the reader's own text, not a copy held by the peer.
    peer.clearJISreply();
    EXPECT_TRUE(reader.JISreply().isEmpty());
}

// The callback must run once, and only when the connection is up: writeJis does nothing while
// disconnected, so a J arriving at the server proves the order.
TEST_F(JisReaderTest, AsynchronousConnectionAsksOnceUp) {
    support::LoopbackServer planner;
    JisReader reader(services(planner.port()));
    int told = 0;
    reader.connectJisAsync([&] {
        ++told;
        reader.writeJis(QByteArrayLiteral("J"));
    });
    EXPECT_FALSE(reader.jisConnected());  // it did not wait
    ASSERT_TRUE(planner.waitForBytes(1));
    EXPECT_EQ(planner.received(), QByteArrayLiteral("J"));
    EXPECT_EQ(told, 1);
}

TEST_F(JisReaderTest, NoPlannerTimesOutAndTheMenuStoresTheChoice) {
    wait.events = false;  // the deadline passes at once
    JisReader reader(services(1));
    // The click switches the option on and stores it although the connection then times out, so an
    // absent planner does not undo the user's choice. The second click below switches it off
    // again.
    reader.mnuConnectToDorvane_Click();
    EXPECT_TRUE(options.JISstreamOn);
    EXPECT_EQ(log.status, QStringLiteral("Timed out connecting to JIS. Make sure Dorvane is running."));
    EXPECT_EQ(settings.value(QStringLiteral("Zidizedaduve"), QStringLiteral("Settings"),
                             QStringLiteral("ConnectToJISstream")),
              QStringLiteral("True"));
    reader.writeJis(QByteArrayLiteral("J"));  // not connected: nothing happens
    reader.mnuConnectToDorvane_Click();
    EXPECT_FALSE(options.JISstreamOn);
}

}  // namespace
}  // namespace spectrograph::network
