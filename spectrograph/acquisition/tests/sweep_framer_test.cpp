#include "spectrograph/acquisition/sweep_framer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using spectrograph::acquisition::SweepFramer;

namespace {

// Record n: value 0 carries n, the other values a pattern up to 4095.
QByteArray makeRecord(int n, int values, int lastLowByte = -1) {
    QByteArray r(2 * values + 2, '\0');
    for (int k = 0; k < values; ++k) {
        const int v = k == 0 ? n : (n * 31 + k * 17) % 4096;
        r[2 * k] = static_cast<char>(v >> 8);
        r[2 * k + 1] = static_cast<char>(v & 0xFF);
    }
    if (lastLowByte >= 0)
        r[2 * values - 1] = static_cast<char>(lastLowByte);
    r[2 * values] = static_cast<char>(0xFE);
    r[2 * values + 1] = static_cast<char>(0xFE);
    return r;
}

int tagOf(QByteArrayView r) {
    return (static_cast<uint8_t>(r[0]) << 8) | static_cast<uint8_t>(r[1]);
}

struct Collected {
    std::vector<int> tags;
    std::vector<QByteArray> records;
};

Collected feedInPieces(SweepFramer& framer, const QByteArray& stream, const std::vector<int>& cuts) {
    Collected out;
    int from = 0;
    auto take = [&](int to) {
        framer.feed(QByteArrayView(stream.constData() + from, to - from), [&](QByteArrayView r) {
            out.tags.push_back(tagOf(r));
            out.records.emplace_back(r.data(), r.size());
        });
        from = to;
    };
    for (int cut : cuts)
        take(cut);
    take(static_cast<int>(stream.size()));
    return out;
}

std::vector<int> range(int from, int to) {
    std::vector<int> v;
    for (int i = from; i < to; ++i)
        v.push_back(i);
    return v;
}

TEST(SweepFramer, RecordsSplitAndMergedArriveWhole) {
    constexpr int kValues = 200;
    QByteArray stream;
    for (int n = 0; n < 20; ++n)
        stream += makeRecord(n, kValues);
    const std::vector<std::vector<int>> cutSets = {
        {}, {1}, {401}, {402}, {403}, {100, 200, 300, 500, 3000}, range(1, static_cast<int>(stream.size())),
    };
    for (const auto& cuts : cutSets) {
        SweepFramer framer(402);
        const Collected got = feedInPieces(framer, stream, cuts);
        EXPECT_EQ(got.tags, range(0, 20)) << cuts.size() << " cuts";
        for (size_t i = 0; i < got.records.size(); ++i)
            EXPECT_EQ(got.records[i], makeRecord(static_cast<int>(i), kValues));
        EXPECT_EQ(framer.droppedBytes(), 0);
    }
}

TEST(SweepFramer, RealignsAfterALostOrInsertedByteAtRandomCuts) {
    constexpr int kValues = 200;
    constexpr int kRecords = 40;
    std::mt19937 rng(12345);
    for (int trial = 0; trial < 200; ++trial) {
        const int damaged = 1 + static_cast<int>(rng() % (kRecords - 2));
        const int at = static_cast<int>(rng() % 402);
        const bool lose = trial % 2 == 0;
        QByteArray stream;
        for (int n = 0; n < kRecords; ++n) {
            QByteArray r = makeRecord(n, kValues);
            if (n == damaged) {
                if (lose)
                    r.remove(at, 1);
                else
                    r.insert(at, static_cast<char>(0x11));
            }
            stream += r;
        }
        std::vector<int> cuts;
        for (int c = 0; c < 12; ++c)
            cuts.push_back(static_cast<int>(rng() % stream.size()));
        std::sort(cuts.begin(), cuts.end());

        SweepFramer framer(402);
        const Collected got = feedInPieces(framer, stream, cuts);
        // Everything before the damage, and everything from two records after it, arrives whole.
        std::vector<int> before = range(0, damaged);
        ASSERT_GE(got.tags.size(), before.size()) << trial;
        EXPECT_TRUE(std::equal(before.begin(), before.end(), got.tags.begin())) << trial;
        const std::vector<int> tail = range(damaged + 2, kRecords);
        ASSERT_GE(got.tags.size(), tail.size()) << trial;
        EXPECT_TRUE(std::equal(tail.rbegin(), tail.rend(), got.tags.rbegin())) << trial << " at " << at;
        for (const QByteArray& r : got.records) {
            ASSERT_EQ(r.size(), 402);
            EXPECT_EQ(static_cast<uint8_t>(r[400]), 0xFE);
            EXPECT_EQ(static_cast<uint8_t>(r[401]), 0xFE);
        }
        if (lose && at < 400) {  // a lost value byte costs only the shortened record
            EXPECT_EQ(got.tags.size(), static_cast<size_t>(kRecords - 1)) << trial << " at " << at;
        }
    }
}

TEST(SweepFramer, RunOfThreeSyncBytesAfterALowByteOfFE) {
    // Misaligned start, then a record whose last value's low byte is 0xFE.
    QByteArray stream =
        QByteArray("\x01\x02\x03", 3) + makeRecord(1, 50, 0xFE) + makeRecord(2, 50) + makeRecord(3, 50);
    SweepFramer framer(102);
    const Collected got = feedInPieces(framer, stream, {});
    EXPECT_EQ(got.tags, (std::vector<int>{2, 3}));

    // The same run split between two reads.
    SweepFramer split(102);
    const int syncEnd = 3 + 102;
    EXPECT_EQ(feedInPieces(split, stream, {syncEnd - 2}).tags, (std::vector<int>{2, 3}));
    SweepFramer split2(102);
    EXPECT_EQ(feedInPieces(split2, stream, {syncEnd - 1}).tags, (std::vector<int>{2, 3}));
}

TEST(SweepFramer, ValueByteOfFEBeforeADamagedSyncPairNeverShiftsLaterRecords) {
    // Every record's last value has the low byte 0xFE; record 1 has its second sync byte
    // damaged (FE 00). The pair formed by that low byte and the first sync byte must not be
    // taken as an alignment: records from 2 on arrive whole, not shifted by one byte.
    constexpr int kValues = 50;
    constexpr int kRecords = 12;
    QByteArray stream;
    for (int n = 0; n < kRecords; ++n) {
        QByteArray r = makeRecord(n, kValues, 0xFE);
        if (n == 1)
            r[2 * kValues + 1] = '\0';
        stream += r;
    }
    const std::vector<std::vector<int>> cutSets = {
        {}, {102 * 2 + 1}, {102 * 3 - 1, 102 * 3}, range(1, 102 * 4)};
    for (const auto& cuts : cutSets) {
        SweepFramer framer(102);
        const Collected got = feedInPieces(framer, stream, cuts);
        std::vector<int> expected = range(2, kRecords);
        expected.insert(expected.begin(), 0);
        EXPECT_EQ(got.tags, expected) << cuts.size() << " cuts";
        for (const QByteArray& r : got.records)
            EXPECT_EQ(r, makeRecord(tagOf(r), kValues, 0xFE)) << cuts.size() << " cuts";
    }
}

TEST(SweepFramer, GarbageWithoutSyncStaysBounded) {
    SweepFramer framer(402);
    QByteArray noise(100000, '\x12');
    noise[noise.size() - 1] = static_cast<char>(0xFE);
    int records = 0;
    for (int i = 0; i < 10; ++i)
        records += framer.feed(noise, [](QByteArrayView) {});
    EXPECT_EQ(records, 0);
    EXPECT_LE(framer.pendingBytes(), 402);
    // The stream recovers once real records come.
    QByteArray good;
    for (int n = 0; n < 3; ++n)
        good += makeRecord(n, 200);
    std::vector<int> tags;
    framer.feed(good, [&](QByteArrayView r) { tags.push_back(tagOf(r)); });
    EXPECT_EQ(tags, (std::vector<int>{1, 2}));
}

TEST(SweepFramer, LongRunOfSyncBytesAfterARealignmentStaysBounded) {
    // Out of step, then a record whose pair is followed by a long run of 0xFE: the record's
    // confirming byte keeps not coming. Nothing may wait beyond one record plus one read, and
    // every byte fed is either delivered, dropped or pending.
    constexpr int kRecord = 102;
    for (const int readSize : {1, 4, 7, 4096}) {
        const QByteArray run(256 * 1024, static_cast<char>(0xFE));
        const QByteArray stream =
            QByteArray("\x01\x02\x03", 3) + makeRecord(1, 50) + run + makeRecord(2, 50) + makeRecord(3, 50);
        SweepFramer framer(kRecord);
        std::vector<int> tags;
        int maxPending = 0;
        for (qsizetype p = 0; p < stream.size(); p += readSize) {
            framer.feed(QByteArrayView(stream).sliced(p, std::min<qsizetype>(readSize, stream.size() - p)),
                        [&](QByteArrayView r) { tags.push_back(tagOf(r)); });
            maxPending = std::max(maxPending, framer.pendingBytes());
        }
        EXPECT_LE(maxPending, kRecord + readSize) << "read " << readSize;
        // The run's last 102 bytes form a record by the framer's rule (a pair confirmed by a
        // byte that is no sync byte); the records after the run arrive whole.
        ASSERT_GE(tags.size(), 2u) << "read " << readSize;
        EXPECT_EQ(std::vector<int>(tags.end() - 2, tags.end()), (std::vector<int>{2, 3}))
            << "read " << readSize;
        EXPECT_EQ(framer.pendingBytes(), 0) << "read " << readSize;
        EXPECT_EQ(framer.droppedBytes() + static_cast<int64_t>(tags.size()) * kRecord, stream.size())
            << "read " << readSize;
        EXPECT_FALSE(framer.takeResyncReport().isEmpty());
        EXPECT_TRUE(framer.takeResyncReport().isEmpty());
    }
}

TEST(SweepFramer, ResetDropsPendingBytesAndTakesTheNewSize) {
    SweepFramer framer(402);
    const QByteArray r = makeRecord(5, 200);
    framer.feed(QByteArrayView(r.constData(), 100), [](QByteArrayView) {});
    EXPECT_EQ(framer.pendingBytes(), 100);
    framer.reset(802);
    EXPECT_EQ(framer.pendingBytes(), 0);
    std::vector<int> tags;
    framer.feed(makeRecord(9, 400), [&](QByteArrayView v) { tags.push_back(tagOf(v)); });
    EXPECT_EQ(tags, (std::vector<int>{9}));
}

}  // namespace
