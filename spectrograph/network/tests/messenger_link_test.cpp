// The recorder's messenger over loopback: connect, texts sent unchanged, time-out.
#include <gtest/gtest.h>

#include <QTcpServer>

#include "platform/tcp_socket.h"
#include "spectrograph/network/messenger_link.h"
#include "spectrograph/network/tests/net_test_support.h"
#include "tests/support/loopback.h"
#include "tests/support/wait_until.h"

namespace spectrograph::network {
namespace {

// Runs the link over real sockets against a loopback server that plays the recorder. The address
// and port go into the options first; ConnectToHVM then waits and returns 1 when connected or 2
// when the deadline passes, and SendToHVM writes a text only once connected. The link is declared
// last because it is built from the members above it.
class MessengerLinkTest : public ::testing::Test {
protected:
    state::RunState run;
    state::ShellOptions options;
    state::ShellState shell;
    testing::RecordingLog log;
    testing::LoopWait wait;
    MessengerLink link{
        MessengerLink::Services{run, options, shell, log, wait, [] { return platform::makeTcpSocket(); }}};
};

TEST_F(MessengerLinkTest, ConnectsOnceAndSendsTextsUnchanged) {
    support::LoopbackServer recorder;
    options.HVMIP = QStringLiteral("127.0.0.1");
    // A port above 32767 turns negative here, 50000 into -15536 for example, so the link must read
    // the field back as unsigned to reach the server.
    options.HVMPort = static_cast<std::int16_t>(recorder.port());
    link.SendToHVM(QStringLiteral("dropped"));  // not connected yet
    EXPECT_EQ(link.ConnectToHVM(), 1);
    EXPECT_EQ(log.status, QStringLiteral("Connected to Halvik Messenger"));
    EXPECT_EQ(link.ConnectToHVM(), 1);  // already connected: no second connection
    const QString text = QStringLiteral("Rcvr Freq: 20.1 MHz");
    link.SendToHVM(text);
    ASSERT_TRUE(recorder.waitForBytes(text.size()));
    EXPECT_EQ(recorder.received(), text.toLatin1());
    EXPECT_EQ(recorder.connectionCount(), 1);
}

// The messenger sees the station come from the port two below the server's.
TEST_F(MessengerLinkTest, ConnectsFromThePortTwoBelowTheServerPort) {
    struct Case {
        double serverPort;
        std::uint16_t local;
    };
    // The fraction is cut, not rounded: 5000.7 counts as 5000 and gives 4998. Ports 2 and 0 have
    // no usable port two below, and 70000 is out of range, so these give 0.
    for (const Case c :
         {Case{3627, 3625}, Case{5000, 4998}, Case{5000.7, 4998}, Case{2, 0}, Case{0, 0}, Case{70000, 0}})
        EXPECT_EQ(messengerLocalPort(c.serverPort), c.local) << c.serverPort;

    // A free port for the messenger socket to take.
    QTcpServer probe;
    // Port 0 lets the system pick a free port; closing the probe releases it for the link.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 free = probe.serverPort();
    probe.close();
    support::LoopbackServer recorder;
    quint16 seenPort = 0;
    recorder.onData = [&](QTcpSocket* s, const QByteArray&) { seenPort = s->peerPort(); };
    options.HVMIP = QStringLiteral("127.0.0.1");
    options.HVMPort = static_cast<std::int16_t>(recorder.port());
    options.LocalIP = QStringLiteral("127.0.0.1");
    options.LocalServerPort = free + 2;
    ASSERT_EQ(link.ConnectToHVM(), 1);
    // Sent only to trigger onData, where the server notes the port the link came from.
    link.SendToHVM(QStringLiteral("x"));
    ASSERT_TRUE(recorder.waitForBytes(1));
    EXPECT_EQ(seenPort, free);
}

TEST_F(MessengerLinkTest, NoMessengerTimesOut) {
    wait.events = false;  // the deadline passes at once
    options.HVMIP = QStringLiteral("127.0.0.1");
    options.HVMPort = 1;
    EXPECT_EQ(link.ConnectToHVM(), 2);
    EXPECT_EQ(log.status, QStringLiteral("Attempt to Connect to Halvik Messenger Timed Out."));
    EXPECT_FALSE(link.messengerConnected());
}

}  // namespace
}  // namespace spectrograph::network
