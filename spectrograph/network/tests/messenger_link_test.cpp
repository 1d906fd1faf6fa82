// The recorder's messenger over loopback: connect, texts sent unchanged, time-out.
#include <gtest/gtest.h>

#include "platform/tcp_socket.h"
#include "spectrograph/network/messenger_link.h"
#include "spectrograph/network/tests/net_test_support.h"
#include "tests/support/loopback.h"
#include "tests/support/wait_until.h"

namespace spectrograph::network {
namespace {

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

TEST_F(MessengerLinkTest, NoMessengerTimesOut) {
    wait.events = false;  // the deadline passes at once
    options.HVMIP = QStringLiteral("127.0.0.1");
    options.HVMPort = 1;
    EXPECT_EQ(link.ConnectToHVM(), 2);
    EXPECT_EQ(log.status, QStringLiteral("Attempt to Connect to Halvik Messenger Timed Out."));
    EXPECT_FALSE(link.connected());
}

}  // namespace
}  // namespace spectrograph::network
