/*
 * Checks how a radio bridge's byte stream becomes sweep records, first the header text on its own
 * and then the whole receiver. The header tests run tables of field texts through the validator
 * and the scanner. The receiver tests push bytes through a fake socket, and the last one repeats
 * the path over loopback TCP. In both, the header handler has to set run.geometry, because that
 * gives the length at which the following frames are cut; the records are then read back from the
 * ring and compared with the frames sent.
 */
#include "spectrograph/acquisition/bridge_receiver.h"
#include "spectrograph/acquisition/run_trace.h"
#include "spectrograph/acquisition/sweep_ring.h"
#include "spectrograph/acquisition/tests/test_services.h"

#include "platform/fakes/fake_tcp_socket.h"
#include "platform/tcp_socket.h"
#include "tests/support/bridge_peer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace spectrograph::acquisition;
using namespace spectrograph::acquisition::testing;
using spectrograph::state::RunState;
using spectrograph::state::SweepGeometry;

namespace {

// Band edges are texts in MHz; fullScale 0 stands for a header without an A field.
struct HeaderCase {
    const char* text;
    const char* hiF;
    const char* lowF;
    int channels;
    int receivers;
    int frameBytes;
    int fullScale;
};

TEST(BridgeHeaderTest, FieldsGiveBandChannelsAndFrameSize) {
    // The band is F less O, with half of S on either side: 125 MHz less 95 MHz is 30, and a rate
    // of 1 MHz gives 29.5 to 30.5. A frame has two bytes per channel and receiver plus two more,
    // so 200 channels and 2 receivers give 802. C 0 and R 0 count as absent and give 256 channels
    // and 1 receiver, and F and S may come in either order.
    const HeaderCase cases[] = {
        {"F 100000000|S 2048000|O 0|C 256|", "101.024", "98.976", 256, 1, 514, 0},
        {"F 100000000|S 2048000|O 0|C 200|R 2|", "101.024", "98.976", 200, 2, 802, 0},
        {"S 2048000|F 100000000|", "101.024", "98.976", 256, 1, 514, 0},
        {"F 100000000|S 2048000|A 4095|", "101.024", "98.976", 256, 1, 514, 4095},
        {"F 125000000|S 1000000|O 95000000|C 256|", "30.5", "29.5", 256, 1, 514, 0},
        {"F 100000000|S 2048000|R 0|C 0|", "101.024", "98.976", 256, 1, 514, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto header = validateBridgeFields(QByteArrayView(c.text));
        ASSERT_TRUE(header.ok()) << header.errorText().toStdString();
        EXPECT_EQ(header->hiFText(), QString::fromLatin1(c.hiF));
        EXPECT_EQ(header->lowFText(), QString::fromLatin1(c.lowF));
        EXPECT_EQ(header->channels, c.channels);
        EXPECT_EQ(header->receivers, c.receivers);
        EXPECT_EQ(header->frameBytes(), c.frameBytes);
        EXPECT_EQ(header->fullScale, c.fullScale);
    }
}

TEST(BridgeHeaderTest, OutOfRangeFieldsAreRefused) {
    // A zero or negative rate is reported as one not received. Negative R and A values are
    // refused, unlike R 0 and C 0, which take the defaults.
    const std::pair<const char*, const char*> cases[] = {
        {"F 100000000|S 0|", "Sample Rate not received from SDR."},
        {"F 0|S 2048000|", "Frequency not received from SDR."},
        {"F 100000000|S -5|", "Sample Rate not received from SDR."},
        {"F 100000000|S 2048000|C 49|", "Channel count out of range."},
        {"F 100000000|S 2048000|C 513|", "Channel count out of range."},
        {"F 100000000|S 2048000|C 100000000|", "Channel count out of range."},
        {"F 100000000|S 2048000|R 3|", "Receiver count out of range."},
        {"F 100000000|S 2048000|R -1|", "Receiver count out of range."},
        {"F 100000000|S 2048000|A 65536|", "ADC full scale out of range."},
        {"F 100000000|S 2048000|A -2|", "ADC full scale out of range."},
    };
    for (const auto& [text, reason] : cases) {
        SCOPED_TRACE(text);
        const auto header = validateBridgeFields(QByteArrayView(text));
        ASSERT_FALSE(header.ok());
        EXPECT_EQ(header.errorText(), QString::fromLatin1(reason));
    }
}

TEST(BridgeHeaderTest, ScanWaitsForWholeFieldsAndStopsAtFrameBytes) {
    using State = BridgeHeaderScan::State;
    const QByteArray frame = support::BridgePeer::frame(4, 7);
    // A field counts only once its closing bar has arrived, since "S 20" may yet become "S
    // 2048000", and both F and S are required. The end offset is counted from the start of the
    // buffer, including leading junk: 7 bytes of junk and two fields of 4 give 15.
    const struct {
        QByteArray bytes;
        State state;
        qsizetype end;
    } cases[] = {
        {"F 100000000|S 20", State::NeedMore, 0},
        {"F 100000000|", State::NeedMore, 0},
        {"F 100000000|S 2048000|", State::Found, 22},
        {QByteArray("F 100000000|S 2048000|C 50|") + frame, State::Found, 27},
        {QByteArray("\x01\x02junk F 1|S 2|") + frame, State::Found, 15},
        {QByteArray("F 100000000|") + frame, State::NeedMore, 0},
        {"F 100000000|S 0|", State::Refused, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        const BridgeHeaderScan scan = scanBridgeHeader(c.bytes);
        EXPECT_EQ(scan.state, c.state);
        // The zero offset in the NeedMore rows is only a filler and is not compared.
        if (c.state != State::NeedMore) {
            EXPECT_EQ(scan.end, c.end);
        }
    }
}

// The reader on a fake socket: the bytes are pushed in by the test.
class BridgeReaderTest : public ::testing::Test {
protected:
    // Buffers and handler have to be in place before the first bytes are pushed. Marking the
    // header as pending makes the reader look for header text before it cuts frames.
    void SetUp() override {
        run.Scanning = true;
        ring.InitByteBuffers();
        reader.setHeaderHandler([this](const BridgeHeader& h) {
            headers.push_back(h);
            // Has to happen inside the handler, because frames may follow the header in the same
            // read.
            run.geometry = SweepGeometry::make(h.channels, h.dual());
        });
        socket.simulateConnected();
        reader.setHeaderPending(true);
    }

    // Empties the ring, so a second call returns only records that arrived since.
    std::vector<QByteArray> drained() {
        std::vector<QByteArray> out;
        ring.ProcessBuffer([&](const QByteArray& r) { out.push_back(r); });
        return out;
    }

    // The order matters: the reader holds references to the members above it, so they must be
    // built before it and outlive it.
    RunState run;
    RecordingLog log;
    RecordingHooks hooks{run};
    SweepRing ring{run, log};
    RunTrace trace;
    platform::fakes::FakeTcpSocket socket;
    // The one hooks object fills two of the receiver's roles.
    BridgeReceiver reader{run, ring, trace, log, hooks, hooks, socket};
    std::vector<BridgeHeader> headers;
};

TEST_F(BridgeReaderTest, HeaderAndFramesInOneReadAreBothTaken) {
    trace.setTraceMode(true);
    trace.beginRun();
    const QByteArray f0 = support::BridgePeer::frame(50, 0);
    const QByteArray f1 = support::BridgePeer::frame(50, 1);
    // The first read carries the header, all of f0 and 30 of f1's 102 bytes; the other 72 come
    // with the second, so the reader has to keep the partial frame between reads.
    socket.pushIncoming(QByteArray("F 100000000|S 2048000|C 50|") + f0 + f1.left(30));
    socket.pushIncoming(f1.mid(30));
    ASSERT_EQ(headers.size(), 1u);
    EXPECT_FALSE(reader.BridgeHeaderPending());
    const auto records = drained();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0], f0);
    EXPECT_EQ(records[1], f1);
    EXPECT_EQ(trace.TraceCount(), 2);
}

TEST_F(BridgeReaderTest, LostBytesAreSkippedUpToTheNextSyncPair) {
    socket.pushIncoming("F 100000000|S 2048000|C 50|");
    const QByteArray good = support::BridgePeer::frame(50, 3);
    QByteArray damaged = support::BridgePeer::frame(50, 2);
    // Three missing bytes leave 99 of 102, so cutting by length alone would run three bytes into
    // the good frame.
    damaged.remove(10, 3);
    // The first frame after a realignment is taken once the byte after it confirms it.
    const QByteArray next = support::BridgePeer::frame(50, 4);
    socket.pushIncoming(damaged + good + next);
    const auto records = drained();
    // Whether the damaged stretch yields a record is left open; only the last two records are
    // fixed, which is why they are counted from the end.
    ASSERT_GE(records.size(), 2u);
    EXPECT_EQ(records[records.size() - 2], good);
    EXPECT_EQ(records.back(), next);
    EXPECT_GE(reader.resyncs(), 1);
}

TEST_F(BridgeReaderTest, StreamFaultsOfARunAreLoggedOnce) {
    socket.pushIncoming("F 100000000|S 2048000|C 50|");
    QByteArray stream;
    for (int n = 0; n < 6; ++n) {
        QByteArray f = support::BridgePeer::frame(50, n);
        // Two separate faults with a whole frame between them, so the reader has to realign twice
        // while the log gets a single line.
        if (n == 1 || n == 3)
            f.remove(10, 3);
        stream += f;
    }
    socket.pushIncoming(stream);
    EXPECT_GE(reader.resyncs(), 2);
    EXPECT_EQ(log.lines.filter(QStringLiteral("out of step")).size(), 1)
        << log.lines.join(u'|').toStdString();
}

TEST_F(BridgeReaderTest, RefusedHeaderDropsTheLinkWithoutAPrompt) {
    socket.pushIncoming("F 100000000|S 2048000|C 9999|");
    EXPECT_TRUE(reader.headerRefused());
    // The header stays pending after a refusal, so no frames are cut with a geometry that was
    // never set.
    EXPECT_TRUE(reader.BridgeHeaderPending());
    EXPECT_FALSE(socket.isConnected());
    EXPECT_TRUE(headers.empty());
    EXPECT_EQ(log.status, QStringLiteral("Radio parameters refused: Channel count out of range."));
    EXPECT_TRUE(log.lines.contains(log.status));
}

TEST_F(BridgeReaderTest, PeerLossStopsARunningRunOnly) {
    socket.pushIncoming("F 100000000|S 2048000|");
    socket.simulatePeerClosed();
    EXPECT_EQ(hooks.stops, 1);
    EXPECT_FALSE(run.Scanning);

    // Scanning is set again so that the unchanged stop count shows the reader telling its own
    // close from a loss, and not merely that no run was active.
    run.Scanning = true;
    socket.simulateConnected();
    reader.disconnectFromBridge();  // our own close is not a loss
    EXPECT_EQ(hooks.stops, 1);
}

// Frames from a real bridge peer on 127.0.0.1, written in random pieces.
TEST(BridgeLoopbackTest, FramesCutFromRandomReadBoundaries) {
    const int kFrames = 200;
    // With frames of 802 bytes, pieces of up to 7 spread a frame over many reads, 600 still splits
    // each one, and 5000 can hold several frames and the start of another.
    for (const int maxPiece : {7, 600, 5000}) {
        SCOPED_TRACE(maxPiece);
        RunState run;
        run.Scanning = true;
        RecordingLog log;
        RecordingHooks hooks{run};
        SweepRing ring{run, log};
        ring.InitByteBuffers();
        RunTrace trace;
        auto socket = platform::makeTcpSocket();
        BridgeReceiver reader{run, ring, trace, log, hooks, hooks, *socket};
        reader.setHeaderHandler(
            [&](const BridgeHeader& h) { run.geometry = SweepGeometry::make(h.channels, h.dual()); });
        support::BridgePeer peer("F 100000000|S 2048000|O 0|C 200|R 2|");
        ASSERT_TRUE(peer.isListening());
        // Set before connecting, so the first bytes to arrive are already read as a header.
        reader.setHeaderPending(true);
        reader.connectToBridge(QStringLiteral("127.0.0.1"), peer.port());
        // Frames are sent only after this, when the geometry is known to be in place.
        ASSERT_TRUE(pumpUntil([&] { return !reader.BridgeHeaderPending(); }));
        EXPECT_EQ(run.geometry.SweepBytes, 802);

        std::vector<QByteArray> frames;
        // 400 values are 200 channels for each of 2 receivers, matching the header.
        for (int i = 0; i < kFrames; ++i)
            frames.push_back(support::BridgePeer::frame(400, i));
        peer.sendFrames(frames, maxPiece, static_cast<uint32_t>(maxPiece));
        std::vector<QByteArray> got;
        // The ring is emptied while waiting, so it need not hold all 200 frames at once.
        ASSERT_TRUE(pumpUntil([&] {
            ring.ProcessBuffer([&](const QByteArray& r) { got.push_back(r); });
            return got.size() >= frames.size();
        }));
        // Compares the whole list, so a lost, repeated, reordered or altered frame fails the test.
        EXPECT_EQ(got, frames);

        peer.closeClient();
        // The hooks are new in each pass, so exactly one stop is expected from the peer's close.
        ASSERT_TRUE(pumpUntil([&] { return hooks.stops == 1; }));
    }
}

}  // namespace
