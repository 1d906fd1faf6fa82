// The server on real loopback sockets: slots, refusal, parameters, sweeps, the access gate.

#include "spectrograph/network/tests/net_test_support.h"

#include "tests/support/loopback.h"
#include "tests/support/wait_until.h"

#include <QTcpSocket>

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <vector>

namespace spectrograph::network {
namespace {

using testing::codesOf;
using testing::Station;

// Gives each test a listening server built on a Station. The server works on the Station's own
// state, so a test can still change st.run or the settings after SetUp and the server sees it.
// server is declared after st and so is destroyed first, while the state and host it was built on
// still exist.
struct ServerFixture : ::testing::Test {
    Station st;
    std::unique_ptr<NetServer> server;

    void SetUp() override {
        st.run.OpMode = 3;
        server = st.makeServer();
        ASSERT_TRUE(server->startListening());
        // The Station asks for port 0, which lets the system pick a free one, so the real number
        // is known only once listening has begun and has to be read from the server.
        ASSERT_NE(server->listeningPort(), 0);
    }
    // Uses EXPECT because a fatal ASSERT is only possible in a function returning void. A failed
    // connect is reported and the test goes on with the unconnected client.
    std::unique_ptr<support::LoopbackClient> connectClient() {
        auto c = std::make_unique<support::LoopbackClient>();
        EXPECT_TRUE(c->connectTo(server->listeningPort()));
        return c;
    }
    // A connect can succeed on the client's side before the server has accepted it, so tests wait
    // on the server's own count. Waiting between two connects also fixes which client gets which
    // slot.
    bool waitClients(int n) {
        return support::waitUntil([&] { return st.net.NumClients == n; });
    }
};

TEST_F(ServerFixture, ClientOverTheLimitGets1002AndIsClosed) {
    std::vector<std::unique_ptr<support::LoopbackClient>> clients;
    for (int i = 0; i < 5; ++i)
        clients.push_back(connectClient());
    // All five slots, the Station's MaxClients, must be held before the extra client comes, or it
    // could take one of them itself.
    ASSERT_TRUE(waitClients(5));
    auto extra = std::make_unique<support::LoopbackClient>();
    (void)extra->connectTo(server->listeningPort());  // may already be closed again when it returns
    ASSERT_TRUE(extra->waitForDisconnect())
        << st.shell.SessionLogText.toStdString() << st.log.status.toStdString();
    // The refused client must get this frame and nothing else: four marker bytes, the code 1002 as
    // the ASCII digits 31 30 30 32, then FF FF, ten bytes in all.
    EXPECT_EQ(extra->received(), QByteArray::fromHex("FEFEFCFC31303032FFFF"));
    EXPECT_EQ(st.net.NumClients, 5);
    EXPECT_TRUE(st.shell.SessionLogText.contains(QLatin1String("Excess Client Rejected")));
    EXPECT_TRUE(st.log.logged(QStringLiteral(" Added Client  5  Client 5 on Port: ")));
}

// Clients connecting at the same instant are all taken: those within the limit get their parameters,
// the others the 1002 frame, none is left connected but unserved.
TEST(ServerBurst, TwoHundredSimultaneousConnectsAreAllServed) {
    Station st;
    st.run.OpMode = 3;
    st.options.MaxClients = 150;
    auto server = st.makeServer();
    ASSERT_TRUE(server->startListening());
    constexpr int kClients = 200;
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    // Sized once before the loop, because the readyRead handlers hold a reference to this vector
    // and index it by client. An answer gathers in its own element however many pieces it arrives
    // in.
    std::vector<QByteArray> received(kClients);
    for (int i = 0; i < kClients; ++i) {
        auto c = std::make_unique<QTcpSocket>();
        // The handler needs the plain pointer because c is moved into the vector below; the socket
        // itself keeps its address.
        QTcpSocket* raw = c.get();
        QObject::connect(raw, &QTcpSocket::readyRead, [raw, &received, i] { received[i] += raw->readAll(); });
        c->connectToHost(QStringLiteral("127.0.0.1"), server->listeningPort());
        clients.push_back(std::move(c));
    }
    const QByteArray full = QByteArray::fromHex("FEFEFCFC31303032FFFF");
    // A client counts as served only when its answer is complete: the bare 1002 frame, or a
    // parameter sequence that has reached its closing 2025.
    const auto served = [&](const QByteArray& r) { return r == full || codesOf(r).contains(2025); };
    const bool allServed =
        support::waitUntil([&] { return std::all_of(received.begin(), received.end(), served); }, 20000);
    const auto count = std::count_if(received.begin(), received.end(), served);
    EXPECT_TRUE(allServed) << count << " of " << kClients << " served";
    // 200 connects against a limit of 150 must leave exactly 50 refusals, and the refused clients
    // must not show up in NumClients.
    EXPECT_EQ(std::count(received.begin(), received.end(), full), kClients - 150);
    EXPECT_EQ(st.net.NumClients, 150);
}

TEST_F(ServerFixture, NewClientReceivesTheParameterSequenceInOrder) {
    st.host.params.observatory = QStringLiteral("Obs");
    auto c = connectClient();
    ASSERT_TRUE(waitClients(1));
    // 2025 closes the sequence, so once it is here the codes before it have arrived too and the
    // whole list can be compared.
    ASSERT_TRUE(support::waitUntil([&] { return codesOf(c->received()).contains(2025); }));
    const QList<int> expected = {2005, 2006, 2007, 1019, 1010, 1011, 1012, 1013, 1014, 1015,
                                 1017, 1016, 1018, 2001, 2002, 2026, 2032, 2041, 2042, 2043,
                                 2044, 2047, 2048, 1022, 1024, 1025, 1026, 1027, 2025};
    EXPECT_EQ(codesOf(c->received()), expected);
    const QList<Frame> frames = testing::framesOf(c->received());
    // Index 5 is code 1011 in the list above; the three letters are padded with 17 spaces. Index
    // 13 is 2001, which carries the host's first banner.
    EXPECT_EQ(frames[5].bytes, QByteArray("Obs                 "));  // text 20
    EXPECT_EQ(frames[13].bytes, QByteArray("Top banner"));
}

TEST_F(ServerFixture, ParametersCarryCorrectionValuesAndRunningState) {
    st.run.Scanning = true;
    st.run.geometry = state::SweepGeometry::make(50, false);
    st.host.params.correctionLoaded = st.host.params.applyCorrection = true;
    // The correction goes out as one 2045 frame per entry, so these 51 entries, one more than the
    // 50 channels, must give 51 frames.
    st.host.params.correction.assign(51, 1.5);
    auto c = connectClient();
    ASSERT_TRUE(waitClients(1));
    ASSERT_TRUE(support::waitUntil([&] { return codesOf(c->received()).contains(2025); }));
    const QList<int> codes = codesOf(c->received());
    EXPECT_EQ(codes.count(2045), 51);
    EXPECT_TRUE(codes.contains(2031));
    EXPECT_EQ(codes.indexOf(2010), codes.indexOf(1027) + 1);  // a run is in progress
}

TEST_F(ServerFixture, SweepsReachEveryClientAndTheRecordKeepsItsSync) {
    auto a = connectClient();
    auto b = connectClient();
    ASSERT_TRUE(waitClients(2));
    // Lets the parameter frames finish arriving, so that the sizes taken next are a steady base
    // and later growth comes from sweeps alone.
    support::pumpEvents(50);
    const qsizetype before = a->received().size();
    const qsizetype beforeB = b->received().size();
    const QByteArray record = testing::sweepRecord(400);
    for (int i = 0; i < 3; ++i)
        server->SendScantoClients(record);
    EXPECT_TRUE(record.endsWith("\xFE\xFE"));
    // A record of 400 two-byte values plus FE FE is 802 bytes and its frame adds 6, so three
    // sweeps bring 3 * 808 = 2424 bytes to each client.
    ASSERT_TRUE(a->waitForBytes(before + 3 * 808));
    ASSERT_TRUE(b->waitForBytes(beforeB + 3 * 808));
    const QByteArray tail = a->received().mid(before);
    EXPECT_EQ(tail.left(808), sweepFrame(record, 802));
    // A record shorter than the geometry is not sent.
    server->SendScantoClients(record.left(100));
    // Gives a frame sent by mistake time to arrive before the size is compared. At 400 channels a
    // record needs 802 bytes, so 100 must add nothing.
    support::pumpEvents(50);
    EXPECT_EQ(a->received().size(), before + 3 * 808);
}

TEST_F(ServerFixture, AccessRightGatesCommandsButNotQueries) {
    // obeyed is false where the server must answer 1005 with the refusal text. The queries 5020
    // and 5023 are answered even with the setting at False, while 7000 is refused even at True.
    struct Case {
        const char* allow;
        int code;
        QByteArray payload;
        bool obeyed;
    } cases[] = {
        {"False", 5010, {}, false}, {"True", 5010, {}, true},      {"False", 5005, "12", false},
        {"True", 5005, "12", true}, {"False", 5020, {}, true},     {"False", 5023, {}, true},
        {"True", 7000, {}, false},  {"False", 5004, "1e6", false},
    };
    for (const auto& c : cases) {
        st.settings.setValue(QStringLiteral("Zidizedaduve"), QStringLiteral("Settings"),
                             QStringLiteral("AllowRemoteControl"), QString::fromLatin1(c.allow));
        // An obeyed 5010 leaves Scanning on and the recorders keep what they hold, so each row
        // starts by clearing what an earlier one left.
        st.run.Scanning = false;
        st.runControl.starts = 0;
        st.host.lowFBox.clear();
        st.host.calls.clear();
        auto client = connectClient();
        ASSERT_TRUE(waitClients(1));
        ASSERT_TRUE(support::waitUntil([&] { return codesOf(client->received()).contains(2025); }));
        const qsizetype before = client->received().size();
        client->send(commandFrame(c.code, c.payload));
        // The result is ignored on purpose: a command may be obeyed without any reply, and then
        // the 500 ms simply run out before the checks below.
        support::waitUntil([&] { return client->received().size() > before; }, 500);
        const QList<int> answer = codesOf(client->received().mid(before));
        const bool refused = answer.contains(1005) &&
                             client->received().contains("Remote control is not allowed on this server.");
        EXPECT_EQ(refused, !c.obeyed) << c.allow << ' ' << c.code;
        if (c.code == 5010) {
            EXPECT_EQ(st.runControl.starts, c.obeyed ? 1 : 0) << c.allow;
        }
        if (c.code == 5005) {
            EXPECT_EQ(st.host.lowFBox, c.obeyed ? QStringLiteral("12") : QString()) << c.allow;
        }
        if (c.code == 5020) {
            EXPECT_TRUE(answer.contains(2005));
        }
        if (c.code == 5023) {
            EXPECT_TRUE(answer.contains(2023));
        }
        if (c.code == 7000) {
            EXPECT_FALSE(st.host.calls.contains(QStringLiteral("cal")));
        }
        client->close();
        // The old client must be gone before the next row, or its waitClients(1) could be met by
        // this one instead of the new one.
        ASSERT_TRUE(waitClients(0));
    }
}

TEST_F(ServerFixture, CommandsSplitOverTwoSegmentsAreObeyed) {
    st.settings.setValue(QStringLiteral("Zidizedaduve"), QStringLiteral("Settings"),
                         QStringLiteral("AllowRemoteControl"), QStringLiteral("True"));
    auto c = connectClient();
    ASSERT_TRUE(waitClients(1));
    // The 01 byte between the two words must not survive into the stored name, which is expected
    // as RemoteViewer.
    const QByteArray frame = commandFrame(5030, "Remote\x01Viewer");
    c->send(frame.left(5));
    // Lets the first five bytes travel and be read alone; without the pause both writes could
    // arrive together and the split would go untested.
    support::pumpEvents(30);
    c->send(frame.mid(5));
    ASSERT_TRUE(support::waitUntil([&] { return server->ClientName(1) == QStringLiteral("RemoteViewer"); }));
    EXPECT_EQ(server->ControlAllowed(1), 1);
}

TEST_F(ServerFixture, FrequencyCommandsNeedNoRunAndSaneValues) {
    st.settings.setValue(QStringLiteral("Zidizedaduve"), QStringLiteral("Settings"),
                         QStringLiteral("AllowRemoteControl"), QStringLiteral("True"));
    auto c = connectClient();
    ASSERT_TRUE(waitClients(1));
    struct Case {
        bool scanning;
        int code;
        QByteArray payload;
        double lowF, hiF;
    } cases[] = {
        {true, 5005, "20", 10e6, 30e6},   // ignored during a run
        {false, 5005, "20", 20e6, 30e6},  // MHz to Hz
        {false, 5005, "35", 20e6, 30e6},  // not below the high frequency
        {false, 5006, "-5", 20e6, 30e6},  // not positive
        {false, 5006, "40,5", 20e6, 40.5e6},
    };
    // Rows build on one another, since the frequencies are set only before the first. The 20 MHz
    // accepted in the second row is still the low limit when 35 is refused against 30 MHz, and the
    // last row shows a decimal comma read as 40.5 MHz.
    for (const auto& k : cases) {
        st.run.Scanning = k.scanning;
        if (&k == &cases[0]) {
            st.run.LowF = 10e6;
            st.run.HiF = 30e6;
        }
        c->send(commandFrame(k.code, k.payload));
        // A fixed pause, because a refused command changes nothing that could be waited for.
        support::pumpEvents(60);
        EXPECT_EQ(st.run.LowF, k.lowF) << k.code << ' ' << k.payload.constData();
        EXPECT_EQ(st.run.HiF, k.hiF) << k.code << ' ' << k.payload.constData();
    }
}

TEST_F(ServerFixture, FreedSlotIsTakenAgainAndTheListShowsAnEmptyLine) {
    auto a = connectClient();
    ASSERT_TRUE(waitClients(1));
    auto b = connectClient();
    ASSERT_TRUE(waitClients(2));
    a->close();
    ASSERT_TRUE(waitClients(1));
    // Slot 1 is free but keeps its line, so Client 2 stays on the second line and line numbers
    // still match slot numbers.
    EXPECT_EQ(server->clientListText(), QStringLiteral("\r\nClient 2\r\n"));
    auto c = connectClient();
    ASSERT_TRUE(waitClients(2));
    // The newcomer must get the freed slot 1, not a third one, and that slot's default name with
    // it.
    EXPECT_TRUE(server->ClientConnected(1));
    EXPECT_EQ(server->ClientName(1), QStringLiteral("Client 1"));
}

TEST_F(ServerFixture, ClientThatStopsReadingIsDroppedWithoutDelayingOthers) {
    // A small limit makes the drop come soon: one burst below is 50 * 808 = 40400 bytes, so two
    // bursts that nobody reads already exceed 65536.
    server->setMaxQueuedBytes(64 * 1024);
    auto reader = connectClient();
    auto stalled = connectClient();
    ASSERT_TRUE(waitClients(2));
    // The stalled client's socket stops reading: its kernel buffers fill, then our queue.
    stalled->socket().setReadBufferSize(1);
    stalled->socket().setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
    const QByteArray record = testing::sweepRecord(400);
    const qsizetype before = reader->received().size();
    int sent = 0;
    support::waitUntil(
        [&] {
            // The condition itself does the sending, so every poll adds another burst until the
            // drop is seen. sent keeps the total for the byte check at the end.
            for (int i = 0; i < 50; ++i, ++sent)
                server->SendScantoClients(record);
            return server->droppedSlowClients() == 1;
        },
        20000);
    EXPECT_EQ(server->droppedSlowClients(), 1);
    EXPECT_EQ(st.net.NumClients, 1);
    // The reader connected first and holds slot 1, so this shows that the stalled client was the
    // one dropped.
    EXPECT_TRUE(server->ClientConnected(1));
    ASSERT_TRUE(reader->waitForBytes(before + qsizetype(sent) * 808, 20000));
}

// The Icom panel's frequency reaches the clients (1033, whole Hz) only while ICOM Tune Mode is on.
TEST_F(ServerFixture, IcomFrequencyGoesOutOnlyInTuneMode) {
    auto c = connectClient();
    ASSERT_TRUE(waitClients(1));
    ASSERT_TRUE(support::waitUntil([&] { return codesOf(c->received()).contains(2025); }));
    const qsizetype before = c->received().size();
    st.run.TuneMode = false;
    server->SendFtoClients(20'100'000.4);
    support::pumpEvents(50);
    EXPECT_EQ(c->received().size(), before);
    st.run.TuneMode = true;
    server->SendFtoClients(20'100'000.4);
    ASSERT_TRUE(support::waitUntil([&] { return codesOf(c->received().mid(before)).contains(1033); }));
    const QList<Frame> frames = testing::framesOf(c->received().mid(before));
    ASSERT_EQ(frames.size(), 1);
    // The 0.4 Hz is cut off and the digits follow one leading space. Exactly one frame is
    // expected, as the call made with TuneMode off must have sent nothing.
    EXPECT_EQ(frames[0].bytes, QByteArray(" 20100000"));
}

TEST_F(ServerFixture, GoodbyeSendsAlohaAndClosesEveryClient) {
    auto a = connectClient();
    ASSERT_TRUE(waitClients(1));
    server->SayGoodByeToClients();
    // Waiting for the close first means the farewell text, sent before it, is already in the
    // received bytes.
    ASSERT_TRUE(a->waitForDisconnect());
    EXPECT_TRUE(a->received().contains("Server Closing Connections - Aloha"));
}

}  // namespace
}  // namespace spectrograph::network
