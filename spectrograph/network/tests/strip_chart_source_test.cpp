// The strip-chart data source over loopback: requests, split requests, data messages, takeover.
#include <gtest/gtest.h>

#include "platform/fakes/memory_settings_store.h"
#include "platform/tcp_socket.h"
#include "spectrograph/network/strip_chart_source.h"
#include "spectrograph/state/shell_options.h"
#include "spectrograph/state/tests/fixed_ut.h"
#include "tests/support/loopback.h"
#include "tests/support/wait_until.h"

namespace spectrograph::network {
namespace {

// Puts the end mark after a text, giving one message as it travels in either direction.
QByteArray msg(const char* text) {
    return QByteArray(text) + kUdsEnd;
}

// The function takes complete messages out of the carry and leaves the unfinished tail there.
// After INIT, GETC and "ST" the tail is "ST"; adding "AT" with its end mark completes STAT.
TEST(UdsMessagesTest, CompleteMessagesAndCarry) {
    QByteArray carry = msg("INIT") + msg("GETC") + "ST";
    EXPECT_EQ(takeUdsMessages(carry), (QList<QByteArray>{"INIT", "GETC"}));
    EXPECT_EQ(carry, QByteArray("ST"));
    carry += msg("AT");
    EXPECT_EQ(takeUdsMessages(carry), QList<QByteArray>{"STAT"});  // a request split over two reads
    EXPECT_TRUE(carry.isEmpty());
    // One byte over the limit with no end mark is thrown away whole, so a peer that never ends a
    // message cannot make the buffer grow without limit.
    carry = QByteArray(kMaxUdsCarryBytes + 1, 'x');
    EXPECT_TRUE(takeUdsMessages(carry).isEmpty());
    EXPECT_TRUE(carry.isEmpty());  // bounded

    // The receiver index follows the "#", then the number with a sign place: a blank for 1234, the
    // minus itself for -7.
    EXPECT_EQ(udsDataMessage(1234, 0), msg("#0 1234"));
    EXPECT_EQ(udsDataMessage(-7, 1), msg("#1-7"));
}

// Runs a real listener on loopback with settings in memory and a fixed time. The options, settings
// and time are declared before the source, so they are built before it and destroyed after it.
class StripChartSourceTest : public ::testing::Test {
protected:
    state::ShellOptions options;
    platform::fakes::MemorySettingsStore settings;
    state::testing::FixedUt now{46000.5};
    StripChartSource source{
        StripChartSource::Services{options, settings, now.ut, [] { return platform::makeTcpListener(); }}};
    QStringList statuses;

    void SetUp() override {
        // Connected before listening starts, so a status sent during that step is recorded too.
        QObject::connect(&source, &StripChartSource::statusChanged,
                         [this](const QString& s) { statuses << s; });
        // Port 0 lets the system choose a free port, which keeps test runs from colliding; clients
        // ask boundPort() for the real one.
        source.GetParamsFromDisplay(QStringLiteral("127.0.0.1"), QStringLiteral("0"), true);
        ASSERT_TRUE(source.listening());
    }
};

TEST_F(StripChartSourceTest, RequestsAndSweeps) {
    support::LoopbackClient recorder;
    ASSERT_TRUE(recorder.connectTo(source.boundPort()));
    // A client's connect can succeed before the source has accepted it, so the test waits until
    // the source knows its recorder.
    ASSERT_TRUE(support::waitUntil([&] { return source.recorderConnected(); }));
    source.setStripChartReceivers(2);
    // GETC is cut after "GE". Waiting for the INIT status proves that the first part has been
    // handled, so "TC" arrives in a later read and must be joined to the carry.
    recorder.send(msg("INIT") + "GE");
    ASSERT_TRUE(
        support::waitUntil([&] { return statuses.contains(QStringLiteral("Init Request Received")); }));
    recorder.send(msg("TC") + msg("STAT") + msg("PEAK 1 2"));  // the rest of the split request
    // Waits for the first two replies and at least one byte more; the status wait that follows
    // covers the time-stamp message. PEAK adds nothing to the expected replies.
    ASSERT_TRUE(recorder.waitForBytes(msg("^^20132").size() + msg("^^1001").size() + 1));
    ASSERT_TRUE(
        support::waitUntil([&] { return statuses.contains(QStringLiteral("Start Timestamp Sent")); }));
    EXPECT_EQ(recorder.received(), msg("^^20132") + msg("^^1001") + msg("^^3002 46000.5"));

    // received() accumulates, so the earlier replies are skipped by their length.
    const qsizetype before = recorder.received().size();
    source.GetSendData(1234, 0);
    // 99.6 goes out as 100. With two receivers, index 1 is the last, and its value is followed by
    // the message that closes the sweep.
    source.GetSendData(99.6, 1);
    const QByteArray sweep = msg("#0 1234") + msg("#1 100") + msg("^^3001");
    ASSERT_TRUE(recorder.waitForBytes(before + sweep.size()));
    EXPECT_EQ(recorder.received().mid(before), sweep);
}

TEST_F(StripChartSourceTest, ASecondRecorderTakesOver) {
    support::LoopbackClient first;
    ASSERT_TRUE(first.connectTo(source.boundPort()));
    ASSERT_TRUE(support::waitUntil([&] { return source.recorderConnected(); }));
    support::LoopbackClient second;
    ASSERT_TRUE(second.connectTo(source.boundPort()));
    // The first client's disconnection shows that the takeover is done, so the values sent next
    // can only go to the second.
    ASSERT_TRUE(first.waitForDisconnect());
    source.setStripChartReceivers(1);
    source.GetSendData(5, 0);
    ASSERT_TRUE(second.waitForBytes(msg("#0 5").size() + msg("^^3001").size()));
    // The second client has sent no request, yet it gets the sweep; with one receiver, the value
    // for index 0 already closes it.
    EXPECT_EQ(second.received(), msg("#0 5") + msg("^^3001"));

    second.close();
    ASSERT_TRUE(support::waitUntil([&] { return statuses.last() == QLatin1String("Disconnected"); }));
    source.GetSendData(5, 0);  // nobody listens: nothing happens
    source.KillMe();
    EXPECT_FALSE(source.listening());
}

// Save as Defaults writes the address, port and switches in their stored forms, and Get
// Defaults reads them back; a port text that is no number keeps the port in force.
TEST_F(StripChartSourceTest, DefaultsAreStoredInTheirTextsAndReadBack) {
    // The blanks around the address are dropped. 1377.5 lies midway between 1377 and 1378 and goes
    // to the even one, 1378.
    source.GetParamsFromDisplay(QStringLiteral(" 127.0.0.1 "), QStringLiteral("1377.5"), true);
    source.SaveDefaults(QStringLiteral("12"), false);
    const auto stored = [&](const char* key) {
        return settings.value(QStringLiteral("Zidizedaduve"), QStringLiteral("Settings"),
                              QString::fromLatin1(key));
    };
    EXPECT_EQ(stored("IP"), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(stored("Port"), QStringLiteral(" 1378"));  // half to even, with the sign place
    EXPECT_EQ(stored("GenerateTimeStamps"), QStringLiteral("True"));
    EXPECT_EQ(stored("HalvikUDSchannel"), QStringLiteral("12"));
    EXPECT_EQ(stored("HalvikUDSuseAverage"), QStringLiteral("False"));
    EXPECT_EQ(options.HalvikUDSchannel, 12);

    // Changes the address, port and switch in force, so the values checked after LoadDefaults must
    // come from the store.
    source.GetParamsFromDisplay(QStringLiteral("0.0.0.0"), QStringLiteral("0"), false);
    source.LoadDefaults();
    EXPECT_EQ(source.ListenAddress(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(source.ListenPort(), 1378);
    EXPECT_TRUE(source.GenerateTimeStamps());

    settings.setValue(QStringLiteral("Zidizedaduve"), QStringLiteral("Settings"), QStringLiteral("Port"),
                      QStringLiteral("none"));
    settings.setValue(QStringLiteral("Zidizedaduve"), QStringLiteral("Settings"),
                      QStringLiteral("GenerateTimeStamps"), QStringLiteral("false"));
    source.LoadDefaults();
    EXPECT_EQ(source.ListenPort(), 1378);
    EXPECT_TRUE(source.GenerateTimeStamps());  // only exactly "False" is no
}

// The Mode menu's switch turns the option over and stores it for the next start.
TEST_F(StripChartSourceTest, ActAsDataSourceIsTurnedOverAndStored) {
    // An absent key reads as a null text, which differs from both "True" and "False".
    const auto stored = [this] {
        return settings.value(QStringLiteral("Zidizedaduve"), QStringLiteral("Settings"),
                              QStringLiteral("ActAsHalvikUDS"), QString());
    };
    // The call returns the new state, so the first one also shows that the option starts out off.
    EXPECT_TRUE(source.mnuActAsHalvikUDS_Click());
    EXPECT_TRUE(options.ActAsHalvikUDS);
    EXPECT_EQ(stored(), QStringLiteral("True"));
    EXPECT_FALSE(source.mnuActAsHalvikUDS_Click());
    EXPECT_FALSE(options.ActAsHalvikUDS);
    EXPECT_EQ(stored(), QStringLiteral("False"));
}

}  // namespace
}  // namespace spectrograph::network
