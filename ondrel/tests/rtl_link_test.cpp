// The rtl_tcp link's sample hand-over: whatever the wake-ups, the reads it hands on are the ones
// reading each wake-up in reads of kReadChunkBytes gives, header taken off.
#include <gtest/gtest.h>

#include <QList>

#include <string>
#include <vector>

#include "ondrel/rtl_link.h"
#include "platform/fakes/fake_tcp_socket.h"
#include "tests/support/wait_until.h"

namespace ondrel {
namespace {

using platform::fakes::FakeTcpSocket;

constexpr std::size_t kRead = static_cast<std::size_t>(RtlTcpLink::kReadChunkBytes);

QByteArray dongleHeader() {
    return QByteArray::fromHex("52544C300000000500000013");
}

QByteArray stream(int sampleBytes) {
    QByteArray s = dongleHeader();
    for (int i = 0; i < sampleBytes; ++i)
        s.append(static_cast<char>((i * 7 + i / 300) & 0xFF));
    return s;
}

// The reads each wake-up gives when read kRead bytes at a time, the header taken off the first.
QList<QByteArray> readsOneByOne(const QByteArray& all, const std::vector<int>& wakeUps) {
    QList<QByteArray> reads;
    DongleHeaderParser header;
    int pos = 0;
    for (std::size_t w = 0; pos < all.size(); ++w) {
        const int end = std::min<int>(pos + wakeUps[w % wakeUps.size()], int(all.size()));
        for (; pos < end; pos = std::min<int>(pos + int(kRead), end)) {
            const QByteArray samples = header.feed(all.mid(pos, std::min<int>(int(kRead), end - pos)));
            if (!samples.isEmpty())
                reads.append(samples);
        }
    }
    return reads;
}

struct LinkRig {
    FakeTcpSocket* socket = nullptr;
    RtlTcpLink link{[this] {
        auto s = std::make_unique<FakeTcpSocket>();
        s->autoConnect = true;
        socket = s.get();
        return s;
    }};
    QList<QByteArray> reads;

    LinkRig() { link.connectTo(QStringLiteral("127.0.0.1"), 1234); }
    // Every call's bytes cut into reads of kRead from their start; takes `takeReads` reads of a
    // call (0: all).
    void record(std::size_t takeReads = 0) {
        link.setOnSamples([this, takeReads](const char* data, std::size_t size) {
            std::size_t taken = takeReads == 0 ? size : std::min(size, takeReads * kRead);
            for (std::size_t at = 0; at < taken; at += kRead)
                reads.append(QByteArray(data + at, int(std::min(kRead, taken - at))));
            return taken;
        });
    }
    void deliver(const QByteArray& all, const std::vector<int>& wakeUps) {
        int pos = 0;
        for (std::size_t w = 0; pos < all.size(); ++w) {
            const int size = std::min<int>(wakeUps[w % wakeUps.size()], int(all.size()) - pos);
            socket->pushIncoming(all.mid(pos, size));
            pos += size;
        }
    }
};

TEST(RtlTcpLinkSamples, HandsOnTheReadsOfEachWakeUp) {
    const QByteArray all = stream(40000);
    const std::vector<std::vector<int>> patterns = {
        {100000}, {512}, {5, 7, 20000}, {12, 1}, {513, 511, 4096, 3}, {1000, 16384}, {11, 2, 700}};
    for (const auto& wakeUps : patterns) {
        for (std::size_t takeReads : {0, 1, 3}) {  // all at once, or the rest in further calls
            LinkRig rig;
            rig.record(takeReads);
            rig.deliver(all, wakeUps);
            const std::string what =
                "first wake-up " + std::to_string(wakeUps[0]) + ", taking " + std::to_string(takeReads);
            EXPECT_EQ(rig.reads, readsOneByOne(all, wakeUps)) << what;
            EXPECT_TRUE(rig.link.header().headerSeen()) << what;
        }
    }
}

TEST(RtlTcpLinkSamples, NothingMoreAfterTheCallbackDropsTheLink) {
    LinkRig rig;
    int calls = 0;
    rig.link.setOnSamples([&](const char*, std::size_t) {
        ++calls;
        rig.link.disconnectLink();
        return kRead;  // one read taken, the rest would follow while the link stood
    });
    rig.deliver(stream(20 * int(kRead)), {100000});
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(rig.link.isConnected());
}

TEST(RtlTcpLinkSamples, AStreamWithoutTheHeaderFailsBeforeAnySample) {
    LinkRig rig;
    rig.record();
    QList<QString> reasons;
    QObject::connect(&rig.link, &RtlTcpLink::failed, [&](const QString& r) { reasons.append(r); });
    rig.deliver(QByteArray(5000, 'x'), {5000});
    EXPECT_TRUE(rig.reads.isEmpty());
    ASSERT_EQ(reasons.size(), 1);
    EXPECT_TRUE(reasons[0].contains(QStringLiteral("is not rtl_tcp"))) << reasons[0].toStdString();
}

// A peer that accepts and says nothing is reported and closed after the header wait; one whose
// header came is never closed by it, whenever its samples follow.
TEST(RtlTcpLinkHeaderWait, ASilentPeerIsClosedAndAnAnsweringOneKept) {
    for (const bool answers : {false, true}) {
        SCOPED_TRACE(answers ? "header sent" : "silent");
        FakeTcpSocket* socket = nullptr;
        RtlTcpLink link(
            [&socket] {
                auto s = std::make_unique<FakeTcpSocket>();
                s->autoConnect = true;
                socket = s.get();
                return s;
            },
            nullptr, 50);
        QList<QString> reasons;
        QObject::connect(&link, &RtlTcpLink::failed, [&](const QString& r) { reasons.append(r); });
        link.connectTo(QStringLiteral("127.0.0.1"), 1234);
        ASSERT_TRUE(link.isConnected());
        if (answers) {
            socket->pushIncoming(dongleHeader());
            ASSERT_TRUE(link.header().headerSeen());
            support::pumpEvents(300);
            EXPECT_TRUE(link.isConnected());
            EXPECT_TRUE(reasons.isEmpty());
        } else {
            ASSERT_TRUE(support::waitUntil([&] { return !reasons.isEmpty(); }, 10000));
            EXPECT_FALSE(link.isConnected());
            EXPECT_EQ(
                reasons.value(0),
                QStringLiteral("127.0.0.1:1234 sent no \"RTL0\" header within 0.05 s: it is not rtl_tcp, or "
                               "it is stuck. Connection closed."));
            support::pumpEvents(100);
            EXPECT_EQ(reasons.size(), 1);
        }
    }
}

}  // namespace
}  // namespace ondrel
