// Frame bytes, and the reader fed in pieces.

#include "spectrograph/network/frames.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

namespace spectrograph::network {
namespace {

QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}

// A sweep record of `channels` big-endian values closed by FE FE.
QByteArray record(int channels, quint16 first = 0x0100) {
    QByteArray r;
    for (int i = 0; i < channels; ++i) {
        const quint16 v = static_cast<quint16>((first + i * 7) & 0x0FFF);
        r.append(char(v >> 8)).append(char(v & 0xFF));
    }
    r.append("\xFE\xFE", 2);
    return r;
}

TEST(Frames, GoldenCommandFrames) {
    struct Case {
        int code;
        QByteArray payload;
        QByteArray bytes;
    } cases[] = {
        {5021, {}, hex("FEFEFCFC35303231FFFF")},
        {1002, {}, hex("FEFEFCFC31303032FFFF")},
        {1018, numberPayload(400), hex("FEFEFCFC3130313820343030FFFF")},
        {1013, numberPayload(-81.3),
         QByteArray("\xFE\xFE\xFC\xFC"
                    "1013-81.3\xFF\xFF")},
        {20,
         {},
         QByteArray("\xFE\xFE\xFC\xFC"
                    "0020\xFF\xFF")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(commandFrame(c.code, c.payload), c.bytes) << c.code;
    EXPECT_EQ(commandFrameText("5030Jo"), QByteArray("\xFE\xFE\xFC\xFC"
                                                     "5030Jo\xFF\xFF"));
}

TEST(Frames, PayloadForms) {
    EXPECT_EQ(numberPayload(400), " 400");
    EXPECT_EQ(trimmedNumberPayload(400), "400");
    EXPECT_EQ(pairPayload(3, -1.5), " 3|-1.5");
    EXPECT_EQ(triplePayload(0, 2, 3), " 0| 2| 3");
    EXPECT_EQ(fixedWidthPayload(QStringLiteral("Obs"), 6), "Obs   ");
    EXPECT_EQ(fixedWidthPayload(QStringLiteral("ObservatoryName"), 4), "Obse");
    EXPECT_EQ(payloadValue(" 20.5MHz"), 20.5);
    EXPECT_EQ(payloadValue("abc"), 0);
}

TEST(Frames, SweepFrameOf400ChannelsIs808BytesAndReadsBack) {
    const QByteArray r = record(400);
    const QByteArray frame = sweepFrame(r, 802);
    ASSERT_EQ(frame.size(), 808);
    EXPECT_TRUE(frame.startsWith("\xFE\xFE\xFD\xFD"));
    EXPECT_TRUE(frame.endsWith("\xFF\xFF\xFF\xFF"));
    EXPECT_TRUE(r.endsWith("\xFE\xFE"));  // the caller's record is unchanged

    FrameReader reader;
    reader.setSweepBytes(802);
    const QList<Frame> frames = reader.feed(frame);
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(sweepRecordOf(frames[0], 802), r);
    EXPECT_TRUE(sweepRecordOf(frames[0], 402).isEmpty());  // another geometry does not fit
    EXPECT_TRUE(sweepFrame(r.left(100), 802).isEmpty());
}

TEST(Frames, LastValueWithLowByteFFArrivesIntact) {
    QByteArray r = record(50);
    r[r.size() - 3] = '\xFF';
    FrameReader reader;
    reader.setSweepBytes(r.size());
    const QList<Frame> frames = reader.feed(sweepFrame(r, r.size()));
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(sweepRecordOf(frames[0], r.size()), r);
}

// What a reader makes of one read.
TEST(Frames, ReaderCasesInOneRead) {
    const QByteArray a = commandFrame(1005, "one");
    const QByteArray b = commandFrame(2025, "2");
    struct Case {
        const char* name;
        QByteArray input;
        QList<int> codes;  // codes of the command frames found, in order
        qsizetype kept;
    } cases[] = {
        {"two frames", a + b, {1005, 2025}, 0},
        {"garbage between", QByteArray("xx") + a + QByteArray("\x01\xFF junk") + b, {1005, 2025}, 0},
        {"garbage alone", QByteArray("no markers here"), {}, 0},
        {"short code ignored",
         QByteArray("\xFE\xFE\xFC\xFC"
                    "50\xFF\xFF") +
             b,
         {2025},
         0},
        {"body of one byte then a frame", QByteArray("\xFE\xFE\x41\xFF\xFF") + b, {2025}, 0},
        {"stray start marker before a frame", QByteArray("\xFE\xFE\x41\x42") + a, {1005}, 0},
        {"run of start bytes", QByteArray("\xFE") + a, {1005}, 0},
        {"digits then letter",
         QByteArray("\xFE\xFE\xFC\xFC"
                    "50a0\xFF\xFF"),
         {50},
         0},
        {"unfinished frame kept",
         a + QByteArray("\xFE\xFE\xFC\xFC"
                        "10"),
         {1005},
         6},
        {"trailing FE kept", a + QByteArray("\xFE"), {1005}, 1},
    };
    for (const auto& c : cases) {
        FrameReader reader;
        QList<int> codes;
        for (const Frame& f : reader.feed(c.input))
            if (f.kind == Frame::Kind::Command)
                codes << f.code;
        EXPECT_EQ(codes, c.codes) << c.name;
        EXPECT_EQ(reader.keptBytes(), c.kept) << c.name;
    }
}

TEST(Frames, GarbageLeavesKeptBytesAsTheyWere) {
    FrameReader reader;
    reader.feed(
        QByteArray("\xFE\xFE\xFC\xFC"
                   "10"));
    EXPECT_EQ(reader.keptBytes(), 6);
    reader.feed(QByteArray("05hello"));
    EXPECT_EQ(reader.keptBytes(), 13);
    const QList<Frame> frames = reader.feed(QByteArray("\xFF\xFF"));
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames[0].code, 1005);
    EXPECT_EQ(frames[0].bytes, "hello");
}

// A stream of mixed frames cut at random places gives the same frames as one read.
TEST(Frames, RandomSplitsGiveTheSameFrames) {
    QByteArray stream;
    QList<Frame> expected;
    for (int i = 0; i < 60; ++i) {
        if (i % 3 == 0) {
            QByteArray r = record(400, quint16(i * 13));
            if (i % 2 == 0)
                r[r.size() - 3] = '\xFF';
            stream += sweepFrame(r, 802);
            expected.append(Frame{Frame::Kind::Sweep, 0, r});
        } else {
            const QByteArray payload = numberPayload(i * 1.5);
            stream += commandFrame(1000 + i, payload);
            expected.append(Frame{Frame::Kind::Command, 1000 + i, payload});
        }
    }
    QRandomGenerator rng(1234);
    for (int round = 0; round < 200; ++round) {
        FrameReader reader;
        reader.setSweepBytes(802);
        QList<Frame> got;
        qsizetype pos = 0;
        while (pos < stream.size()) {
            const qsizetype n = 1 + rng.bounded(round % 2 ? 900 : 40);
            for (const Frame& f :
                 reader.feed(QByteArrayView(stream).sliced(pos, std::min(n, stream.size() - pos))))
                got << f;
            pos += n;
        }
        ASSERT_EQ(got.size(), expected.size()) << "round " << round;
        for (int i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].kind, expected[i].kind) << round << ':' << i;
            if (got[i].kind == Frame::Kind::Sweep)
                EXPECT_EQ(sweepRecordOf(got[i], 802), expected[i].bytes) << round << ':' << i;
            else
                EXPECT_EQ(got[i].code, expected[i].code) << round << ':' << i;
        }
        EXPECT_EQ(reader.keptBytes(), 0);
    }
}

TEST(Frames, KeptBytesAreBoundedAndTheReaderResyncs) {
    FrameReader reader(1024);
    reader.feed(
        QByteArray("\xFE\xFE\xFC\xFC"
                   "1005"));
    for (int i = 0; i < 10; ++i)
        reader.feed(QByteArray(300, 'a'));
    EXPECT_LE(reader.keptBytes(), 1024);
    EXPECT_GE(reader.resyncs(), 1);
    const QList<Frame> frames = reader.feed(commandFrame(2025, "3"));
    ASSERT_FALSE(frames.isEmpty());
    EXPECT_EQ(frames.last().code, 2025);
}

}  // namespace
}  // namespace spectrograph::network
