#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QThread>
#include <QUdpSocket>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/clock.h"
#include "platform/fakes/instant_wait.h"
#include "spectrograph/shell/clock_sync.h"
#include "spectrograph/shell/sntp_client.h"
#include "spectrograph/shell/tests/shell_harness.h"
#include "tests/support/wait_until.h"

namespace spectrograph::shell::testing {
namespace {

// Stands in for the computer's clock: corrections are recorded rather than made, so a test can
// count them and the machine's time stays untouched.
class FakeSetter : public ClockSetter {
public:
    bool maySetClock() const override { return allowed; }
    bool adjustClock(double offsetMs) override {
        adjustments.push_back(offsetMs);
        return true;
    }
    bool allowed = true;
    std::vector<double> adjustments;
};

// Answers each request with a server clock offsetMs ahead of the request's transmit stamp.
class SntpResponder : public QObject {
public:
    explicit SntpResponder(std::int64_t offsetMs, bool answer = true)
        : m_offsetMs(offsetMs), m_answer(answer) {
        // Port 0 makes the system pick a free port, which port() then reads back, so tests running
        // side by side do not collide.
        m_socket.bind(QHostAddress::LocalHost, 0);
        connect(&m_socket, &QUdpSocket::readyRead, this, [this] { respond(); });
    }
    quint16 port() const { return m_socket.localPort(); }
    int requests = 0;
    QByteArray replyOverride;

private:
    void respond() {
        while (m_socket.hasPendingDatagrams()) {
            QHostAddress from;
            quint16 fromPort = 0;
            QByteArray request(static_cast<int>(m_socket.pendingDatagramSize()), '\0');
            m_socket.readDatagram(request.data(), request.size(), &from, &fromPort);
            // Counted before the check for silence, so a responder told not to answer still shows
            // that the request reached it.
            ++requests;
            if (!m_answer || request.size() < 48)
                continue;
            // The transmit stamp is the last eight bytes of the 48-byte header, high byte first:
            // trailing bytes 01 02 after six zeros give 0x0102, or 258.
            std::uint64_t transmit = 0;
            for (int i = 40; i < 48; ++i)
                transmit = (transmit << 8) | static_cast<std::uint8_t>(request[i]);
            // Built on the request's own stamp and not on the machine's time, so the result holds
            // even for a client whose clock is set to a fixed date.
            const std::uint64_t serverTime = ntpFromUnixMs(unixMsFromNtp(transmit) + m_offsetMs);
            QByteArray reply(48, '\0');
            reply[0] = static_cast<char>((4 << 3) | 4);  // version 4, server
            reply[1] = 2;                                // stratum
            // Writes big-endian by filling the last byte first and shifting down: 0x0102 puts 02
            // at at+7 and 01 at at+6.
            auto put = [&reply](int at, std::uint64_t v) {
                for (int i = 7; i >= 0; --i, v >>= 8)
                    reply[at + i] = static_cast<char>(v & 0xFF);
            };
            // The request's stamp goes back as the originate stamp, by which the client knows the
            // reply as its own; a reply with another value there is refused. Equal receive and
            // transmit stamps mean no processing time at the server.
            put(24, transmit);
            put(32, serverTime);
            put(40, serverTime);
            if (!replyOverride.isEmpty())
                reply = replyOverride;
            m_socket.writeDatagram(reply, from, fromPort);
        }
    }
    QUdpSocket m_socket;
    std::int64_t m_offsetMs;
    bool m_answer;
};

SntpClockClient::Config loopback(quint16 port, int timeoutMs = 3000) {
    SntpClockClient::Config c;
    c.server = SntpServer{QStringLiteral("127.0.0.1"), port};
    c.timeoutMs = timeoutMs;
    return c;
}

TEST(SntpClient, MeasuresTheOffsetAgainstALoopbackServer) {
    struct Case {
        std::int64_t offsetMs;
        bool allowed;
        bool corrected;
    };
    // The first two cases are corrected, one in each direction. An offset of 3 ms is measured but
    // is too small to be acted on, and the last case is large enough but permission is refused.
    for (const Case c :
         {Case{2500, true, true}, Case{-1200, true, true}, Case{3, true, false}, Case{2500, false, false}}) {
        SCOPED_TRACE(c.offsetMs);
        platform::fakes::ManualClock clock(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 250), Qt::UTC));
        FakeSetter setter;
        setter.allowed = c.allowed;
        SntpResponder responder(c.offsetMs);
        SntpClockClient client(loopback(responder.port()), clock, setter);
        // The spy is attached before the request goes out, so a message sent at once is still
        // counted.
        QSignalSpy messages(&client, &ClockClient::SNTPMsg);
        client.updateClockNow();
        ASSERT_TRUE(support::waitUntil([&] { return messages.count() == 1; }, 5000));
        // The measured offset is kept whether or not it is applied, while correction() stays 0
        // unless the clock was adjusted.
        EXPECT_NEAR(client.lastOffsetMs(), static_cast<double>(c.offsetMs), 1.0);
        EXPECT_EQ(setter.adjustments.size(), c.corrected ? 1u : 0u);
        EXPECT_NEAR(client.correction(), c.corrected ? static_cast<double>(c.offsetMs) : 0.0, 1.0);
        if (!c.allowed) {
            EXPECT_TRUE(messages.first().first().toString().contains(QStringLiteral("no permission")));
        }
    }
}

// A time server on 127.0.0.1 in a thread of its own, offsetMs ahead of the request's stamp, so it
// answers while the client's thread is busy.
class ThreadedSntpServer {
public:
    explicit ThreadedSntpServer(std::int64_t offsetMs) : m_offsetMs(offsetMs) {
        m_fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof at;
        // A receive gives up after 50,000 microseconds, or 50 ms, so that serve() comes round to
        // look at m_stop. With an endless receive the join in the destructor would hang once
        // requests stop.
        timeval tick{0, 50000};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tick, sizeof tick);
        // The address still holds port 0 when bound, so the system chooses the port and
        // getsockname tells which. If either call fails m_port stays 0, which the test checks
        // before going on.
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 &&
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&at), &length) == 0)
            m_port = ntohs(at.sin_port);
        // Started last, when the socket is set up and the members serve() reads have their values.
        m_thread = std::thread([this] { serve(); });
    }
    ~ThreadedSntpServer() {
        // The order matters: the thread must have ended before the socket is closed, or it could
        // receive on a descriptor that is closed or already reused.
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }
    quint16 port() const { return m_port; }

private:
    void serve() {
        while (!m_stop) {
            unsigned char request[48];
            sockaddr_in from{};
            socklen_t length = sizeof from;
            // A time-out returns -1 and a short datagram less than 48; both go back to the stop
            // check without an answer.
            if (::recvfrom(m_fd, request, sizeof request, 0, reinterpret_cast<sockaddr*>(&from), &length) !=
                48)
                continue;
            // Stamped as soon as the request is in, so that the time spent building the reply
            // falls between the receive and transmit stamps.
            const std::uint64_t received = serverNow();
            std::uint64_t transmit = 0;
            for (int i = 40; i < 48; ++i)
                transmit = (transmit << 8) | request[i];
            unsigned char reply[48] = {};
            reply[0] = (4 << 3) | 4;  // version 4, server
            reply[1] = 2;             // stratum
            auto put = [&reply](int at, std::uint64_t v) {
                for (int i = 7; i >= 0; --i, v >>= 8)
                    reply[at + i] = static_cast<unsigned char>(v & 0xFF);
            };
            put(24, transmit);
            put(32, received);
            put(40, serverNow());
            ::sendto(m_fd, reply, sizeof reply, 0, reinterpret_cast<sockaddr*>(&from), length);
        }
    }
    // This server's clock: the PC's, kAheadMs ahead. A reply it is slow to send carries its own
    // later time, so its delay cancels as a real server's does.
    std::uint64_t serverNow() const {
        const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::system_clock::now().time_since_epoch());
        return ntpFromUnixMs(now.count() + m_offsetMs);
    }
    std::int64_t m_offsetMs;
    int m_fd = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// A request made without waiting, as the first run start makes it, whose reply is read only after
// the thread's other work: the offset is that of the moment the reply came, not of its reading.
TEST(SntpClient, ReplyReadLateGivesTheOffsetOfItsArrival) {
    constexpr std::int64_t kAheadMs = 250;
    ThreadedSntpServer server(kAheadMs);
    ASSERT_NE(server.port(), 0);
    platform::SystemClock clock;
    FakeSetter setter;
    SntpClockClient client(loopback(server.port()), clock, setter);
    QSignalSpy messages(&client, &ClockClient::SNTPMsg);
    client.updateClockNow();
    // Sleeping keeps this thread's event loop from running. The offset is half the sum of (receive
    // - sent) and (transmit - arrival), so an arrival stamped after the sleep would give about
    // (250 + 250 - 400) / 2 = 50 ms in place of 250, far outside the margin of 60.
    QThread::msleep(400);  // the run start's own work; the reply waits in the socket meanwhile
    ASSERT_TRUE(support::waitUntil([&] { return messages.count() == 1; }, 5000));
    // Read at its reading, the 400 ms wait would take 200 ms off the offset. The margin is for the
    // test server's thread, which a busy machine may hold up between its stamps and its sends.
    EXPECT_NEAR(client.lastOffsetMs(), static_cast<double>(kAheadMs), 60.0)
        << messages.first().first().toString().toStdString();
}

TEST(SntpClient, SilentServerGivesTheTimeOutMessage) {
    platform::fakes::ManualClock clock;
    FakeSetter setter;
    SntpResponder silent(0, false);
    // A time-out of 200 ms in place of the default 3000 keeps the test short and well inside the
    // 5000 ms allowed for the message.
    SntpClockClient client(loopback(silent.port(), 200), clock, setter);
    QSignalSpy messages(&client, &ClockClient::SNTPMsg);
    client.updateClockNow();
    ASSERT_TRUE(support::waitUntil([&] { return messages.count() == 1; }, 5000));
    // One request did arrive, so the message comes from the missing answer and not from a failed
    // send.
    EXPECT_EQ(silent.requests, 1);
    EXPECT_TRUE(
        messages.first().first().toString().startsWith(QStringLiteral("SNTP: no answer from time server")));
    EXPECT_TRUE(setter.adjustments.empty());
}

TEST(SntpClient, RejectsBadReplies) {
    const std::uint64_t sent = ntpFromUnixMs(1700000000000);
    QByteArray good(48, '\0');
    good[0] = static_cast<char>((4 << 3) | 4);
    good[1] = 1;
    auto put = [](QByteArray& d, int at, std::uint64_t v) {
        for (int i = 7; i >= 0; --i, v >>= 8)
            d[at + i] = static_cast<char>(v & 0xFF);
    };
    put(good, 24, sent);
    put(good, 32, sent);
    put(good, 40, sent);
    // Each bad reply below starts as a copy of the good one and differs in one respect, so a
    // refusal can be put down to that alone.
    QByteArray kiss = good;
    // Stratum 0 marks a kiss-o'-death packet, which carries no usable time.
    kiss[1] = 0;
    QByteArray client = good;
    // The low three bits are the mode: 3 is a client, 4 a server.
    client[0] = static_cast<char>((4 << 3) | 3);
    QByteArray unsynced = good;
    // The top two bits are the leap indicator, and 3 there means that the server's own clock is
    // not synchronised.
    unsynced[0] = static_cast<char>((3 << 6) | (4 << 3) | 4);
    QByteArray otherRequest = good;
    // One unit of the stamp is 2^-32 of a second, so this near miss shows that the originate stamp
    // must match exactly and not merely to the millisecond.
    put(otherRequest, 24, sent + 1);
    struct Case {
        const char* name;
        QByteArray data;
        bool ok;
    };
    const Case cases[] = {{"good", good, true},
                          {"short", good.left(47), false},
                          {"kiss-o'-death", kiss, false},
                          {"client mode", client, false},
                          {"unsynchronised", unsynced, false},
                          {"other request", otherRequest, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseSntpReply(c.data, sent).ok, c.ok);
    }
    // Milliseconds must survive the trip through binary fractions. 0.123 s is 528280977.4 units of
    // 2^-32 s; cutting that to a whole number and cutting again on the way back would give 122.
    EXPECT_EQ(unixMsFromNtp(ntpFromUnixMs(1700000000123)), 1700000000123);
}

TEST(SntpClient, ServerSettingText) {
    struct Case {
        const char* text;
        const char* host;
        std::uint16_t port;
    };
    // Port 123 is used when none is given or the text after the colon is not a number, and the
    // host is kept in both cases. Brackets separate an IPv6 address, itself full of colons, from
    // its port.
    const Case cases[] = {{"pool.ntp.org", "pool.ntp.org", 123},
                          {"127.0.0.1:1123", "127.0.0.1", 1123},
                          {"[::1]:999", "::1", 999},
                          {"host:notaport", "host", 123}};
    for (const auto& c : cases) {
        const SntpServer s = parseSntpServer(QString::fromLatin1(c.text));
        EXPECT_EQ(s.host, QString::fromLatin1(c.host)) << c.text;
        EXPECT_EQ(s.port, c.port) << c.text;
    }
}

// The client is made for the server the settings file names, the public pool when it names none.
TEST(Sntp, ClientTalksToTheStoredServer) {
    struct Case {
        const char* stored;  // nullptr: no such line in the file
        const char* host;
        std::uint16_t port;
    };
    for (const Case c :
         {Case{nullptr, "pool.ntp.org", 123}, Case{"time.example.net:4123", "time.example.net", 4123}}) {
        platform::fakes::MemorySettingsStore store;
        // For nullptr nothing is stored, so the default is tested against an absent key and not an
        // empty value.
        if (c.stored)
            store.setValue(state::kSettingsApp, state::kSettingsSection, QStringLiteral("SNTPServer"),
                           QString::fromLatin1(c.stored));
        const SntpClockClient::Config config = SntpClockClient::configFromSettings(store);
        EXPECT_EQ(config.server.host, QString::fromLatin1(c.host)) << c.host;
        EXPECT_EQ(config.server.port, c.port) << c.host;
    }
}

// A clock client that answers only when told to.
class QuietClient : public ClockClient {
public:
    bool autoUpdate() const override { return false; }
    void setAutoUpdate(bool) override {}
    // This value appears in the run-start report as "010.00 ms", which tests below look for.
    double minCorrection() const override { return 10; }
    QString lastCorrection() const override { return QStringLiteral("none"); }
    double correction() const override { return 0; }
    // Counts the request but sends no message, so an update times out unless the test emits
    // SNTPMsg itself.
    void updateClockNow() override { ++updates; }
    void showWindow(bool) override {}
    void shutDown() override { ++shutDowns; }
    int updates = 0;
    int shutDowns = 0;
};

// The order of the members matters: sync takes references to h and wait, so it is declared after
// them and destroyed before them.
struct ClockSyncFixture : ::testing::Test {
    platform::fakes::MemorySettingsStore store;
    ShellHarness h{store};
    QuietClient* client = nullptr;
    std::function<void()> duringWait;
    platform::fakes::InstantWait wait;
    platform::WaitEnd& waitResult = wait.end;
    ClockSyncFixture() {
        // The hook looks up duringWait at the time of the wait, so a test can set it after the
        // fixture is built; left empty, the wait passes with nothing happening.
        wait.onWait = [this](int) {
            if (duringWait)
                duringWait();
        };
    }
    ClockSync sync{h.shell,
                   h.logAndStatus,
                   h.ut,
                   h.controls,
                   h.run,
                   h.settings,
                   [this]() -> common::Result<std::unique_ptr<ClockClient>> {
                       // Ownership goes to the caller with the result, and the fixture keeps a
                       // plain pointer to drive the client. That pointer is null until sync has
                       // loaded a client, so tests load one before using it.
                       auto c = std::make_unique<QuietClient>();
                       client = c.get();
                       return std::unique_ptr<ClockClient>(std::move(c));
                   },
                   wait};
};

TEST_F(ClockSyncFixture, UpdateThatTimesOutIsReportedEverywhere) {
    // The click both loads the client and stores the choice, as the two checks after it show.
    sync.mnuAtomicClockClick();
    ASSERT_TRUE(h.shell.AtomicClockAlive);
    EXPECT_EQ(store.value(state::kSettingsApp, state::kSettingsSection, QStringLiteral("SynchOnRun")),
              QStringLiteral("1"));
    h.run.EscPressed = false;
    sync.UpdateClock();
    const QString timedOut = QStringLiteral("Timed out trying to update the computer clock.");
    EXPECT_EQ(client->updates, 1);
    EXPECT_EQ(h.status(), timedOut);
    EXPECT_EQ(h.shell.ClockMsgs.last(), timedOut);
    EXPECT_TRUE(h.shell.SessionLogText.contains(timedOut));
    EXPECT_FALSE(h.run.EscPressed);  // the time-out consumes no Escape
}

TEST_F(ClockSyncFixture, ClientMessageEndsTheWaitEvenWhenTheStatusTextIsUnchanged) {
    h.shell.SynchOnRun = 1;
    sync.LoadAtomicClock();
    h.run.Scanning = true;
    // The message arrives in the middle of the wait. A wait that watched for a change in the
    // status text would miss a message repeating what is already shown, and would report a
    // time-out.
    duringWait = [this] { Q_EMIT client->SNTPMsg(QStringLiteral("Please wait. Updating computer clock.")); };
    sync.UpdateClock();
    EXPECT_EQ(client->updates, 1);
    EXPECT_EQ(h.shell.ClockMsgs.size(), 2);
    EXPECT_FALSE(
        h.shell.ClockMsgs.contains(QStringLiteral("Timed out trying to update the computer clock.")));
}

TEST_F(ClockSyncFixture, EmptyMessageDuringARunIsLoggedButNotKept) {
    sync.LoadAtomicClock();
    h.run.Scanning = true;
    // Loading the client may write to the log too, so the lines are counted afterwards and just
    // the growth is checked.
    const int before = h.shell.SessionLogText.count(QStringLiteral("\r\n"));
    Q_EMIT client->SNTPMsg(QString());
    EXPECT_EQ(h.shell.SessionLogText.count(QStringLiteral("\r\n")), before + 1);
    // The expected list holds one empty string, which is not the same as an empty list.
    EXPECT_EQ(h.shell.ClockMsgs, QStringList{QString()});
}

// A connection to a server reports and updates the clock as a run start does: the run-start
// report with its update request, then the update with its wait.
TEST_F(ClockSyncFixture, ConnectionReportsAndUpdatesTheClockAsARunStartDoes) {
    h.shell.SynchOnRun = 1;
    // Called through the network interface, as connection code would see it. No client is loaded
    // beforehand: the call does that itself.
    network::NetClock& forConnections = sync;
    forConnections.prepareClockForRun();
    EXPECT_TRUE(h.shell.SessionLogText.contains(QStringLiteral("  Running - Min Correction: 010.00 ms")));
    // One update is the request made with the report, the other is the update that waits and here
    // times out.
    EXPECT_EQ(client->updates, 2);
    EXPECT_EQ(h.status(), QStringLiteral("Timed out trying to update the computer clock."));
}

TEST_F(ClockSyncFixture, RunStartReportAndFailedLoad) {
    h.shell.SynchOnRun = 1;
    sync.InitSyncOnRun();  // loads the client and asks for an update without waiting
    // The digits are the time as yyMMddHHmmss: 5 March 2024, 14:07:09.
    EXPECT_TRUE(h.shell.SessionLogText.contains(QStringLiteral("Atomic Clock:240305140709 Started")));
    EXPECT_TRUE(h.shell.SessionLogText.contains(QStringLiteral("  Running - Min Correction: 010.00 ms")));
    EXPECT_EQ(client->updates, 1);

    // A second harness has its own shell state, so the client loaded above does not count as alive
    // here.
    ShellHarness other(store);
    ClockSync failing(
        other.shell, other.logAndStatus, other.ut, other.controls, other.run, other.settings,
        [] { return common::Result<std::unique_ptr<ClockClient>>::failure(QStringLiteral("missing")); },
        wait);
    failing.mnuAtomicClockClick();
    EXPECT_FALSE(other.shell.AtomicClockAlive);
    // After a failed load the menu item must not be left ticked, as no client stands behind it.
    EXPECT_FALSE(other.controls.checked.value(ControlId::mnuAtomicClock));
    EXPECT_TRUE(other.shell.SessionLogText.contains(QStringLiteral("Error loading Atomic Clock: missing")));
}

TEST(UtTime, TimeTextsAndRounding) {
    // Times are fractions of a day of 86400000 ms, so noon is 0.5 and half a second adds 500 /
    // 86400000.
    EXPECT_DOUBLE_EQ(state::timeOfDayMs(QTime(12, 0, 0, 500)), 0.5 + 500 / 86400000.0);
    // Whole days are dropped: 1.5 days shows as the 12 hours of its fraction.
    EXPECT_EQ(state::durationText(1.5), QStringLiteral("12:00:00.000"));
    EXPECT_EQ(state::durationText(0.75), QStringLiteral("18:00:00.000"));
    // Halves go upwards, not away from zero: 22.5 becomes 23, but -22.5 becomes -22.
    EXPECT_DOUBLE_EQ(state::roundToPlaces(2.25, 1), 2.3);
    EXPECT_DOUBLE_EQ(state::roundToPlaces(-2.25, 1), -2.2);
    // Scaling 1e300 by 10^100 exceeds the range of a double, and the result is then 0 rather than
    // infinity.
    EXPECT_EQ(state::roundToPlaces(1e300, 100), 0);
}

TEST(UtTime, DetectedZoneReadsTheUtcClockFixedZoneUsesTheCorrection) {
    platform::fakes::ManualClock clock(QDateTime(QDate(2024, 3, 31), QTime(0, 30), Qt::UTC), 3600);
    state::ShellState s;
    state::UtTime ut(clock, s);
    s.DetectTZ = true;
    // The correction is in days and is added to local time: with the zone one hour ahead, local
    // 01:30 less 1/24 day gives 00:30 UT.
    s.UTCorrection = -1.0 / 24;
    clock.setZoneOffsetSeconds(7200);  // a daylight-saving change after the correction was computed
    EXPECT_EQ(ut.utNow().time(), QTime(0, 30));
    s.DetectTZ = false;
    EXPECT_EQ(ut.utNow().time(), QTime(1, 30));  // local 02:30 less the stale one hour
    EXPECT_DOUBLE_EQ(timeZoneOffsetHours(clock), 2.0);
}

}  // namespace
}  // namespace spectrograph::shell::testing
