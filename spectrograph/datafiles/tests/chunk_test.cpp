#include "spectrograph/datafiles/tests/test_host.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

using namespace spectrograph;
using namespace spectrograph::datafiles;
using namespace spectrograph::datafiles::testing;

namespace {

constexpr int kChannels = 50;

// Value 0 of column k when it averages sweeps first..last (value v of sweep n is 7n + v).
double meanOfSweeps(int first, int last) {
    return 7.0 * (first + last) / 2.0;
}

int firstValue(const QByteArray& record) {
    return qFromBigEndian<quint16>(record.constData());
}

class ChunkTest : public ::testing::Test {
protected:
    QString writeData(int count, bool dual, const QByteArray& freeNotes = QByteArray()) {
        const QString p = m_dir.path() + "/chunk.sps";
        EXPECT_TRUE(writeFile(p, spsBytes(kChannels, count, notesFor(freeNotes, dual), dual)));
        return p;
    }
    QTemporaryDir m_dir;
};

}  // namespace

TEST_F(ChunkTest, ColumnsAverageTheirSweeps) {
    struct Case {
        const char* name;
        bool dual;
        int sweeps;
        int chartWidth;
        double perColumn;                // 0: the whole file in the chart
        QList<QPair<int, int>> columns;  // first and last sweep of each column
    };
    const Case cases[] = {
        {"one per column", false, 6, 601, 1, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}},
        {"2.5 per column", false, 20, 4, 2.5, {{0, 1}, {2, 4}, {5, 6}, {7, 9}}},
        {"whole file", false, 20, 4, 0, {{0, 4}, {5, 9}, {10, 14}, {15, 19}}},
        {"dual, 2.5 per column", true, 20, 3, 2.5, {{0, 1}, {2, 4}, {5, 6}}},
        {"dual, whole file", true, 12, 3, 0, {{0, 3}, {4, 7}, {8, 11}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        w.chart.ChartWidth = c.chartWidth;
        QString p = writeData(c.sweeps, c.dual);
        ASSERT_TRUE(w.file.LoadData(p));
        w.chart.SweepsPerColumn = c.perColumn > 0 ? c.perColumn : double(w.times.sweeps) / c.chartWidth;
        w.file.LoadChunk(0);
        const Chunk& chunk = w.file.lastChunk();
        ASSERT_EQ(chunk.columns.size(), c.columns.size());
        EXPECT_EQ(chunk.LastColumn, c.columns.size());
        const int values = c.dual ? 2 * kChannels : kChannels;
        for (int k = 0; k < c.columns.size(); ++k) {
            const auto [first, last] = c.columns[k];
            const double mean = meanOfSweeps(first, last);
            ASSERT_EQ(chunk.averages[k].size(), values);
            EXPECT_DOUBLE_EQ(chunk.averages[k][0], mean) << "column " << k + 1;
            EXPECT_DOUBLE_EQ(chunk.averages[k][values - 1], mean + values - 1);
            EXPECT_EQ(firstValue(chunk.columns[k]), static_cast<int>(std::floor(mean)));
            EXPECT_TRUE(chunk.columns[k].endsWith("\xfe\xfe"));
            EXPECT_EQ(chunk.columns[k].size(), 2 * values + 2);
        }
    }
}

// A column of more sweeps than the exact 32-bit totals take at a time (65536) averages to the
// plain sum of every value in doubles divided by the count, bit for bit.
TEST_F(ChunkTest, ColumnOfManySweepsAveragesThePlainSums) {
    constexpr int kSweeps = 140001;
    const QByteArray recordBytes = records(kChannels, kSweeps);
    const QString p = m_dir.path() + "/many.sps";
    const QByteArray notes = notesFor(QByteArray(), false);
    ASSERT_TRUE(
        writeFile(p, header(kChannels, static_cast<int>(notes.size())).encode() + notes + recordBytes));
    std::vector<double> sums(kChannels, 0.0);
    const int bytesPerRecord = 2 * kChannels + 2;
    const auto* b = reinterpret_cast<const std::uint8_t*>(recordBytes.constData());
    for (int n = 0; n < kSweeps; ++n)
        for (int v = 0; v < kChannels; ++v)
            sums[static_cast<size_t>(v)] +=
                b[n * bytesPerRecord + 2 * v] * 256 + b[n * bytesPerRecord + 2 * v + 1];

    World w;
    w.chart.ChartWidth = 1;
    QString path = p;
    ASSERT_TRUE(w.file.LoadData(path));
    w.chart.SweepsPerColumn = double(w.times.sweeps);
    w.file.LoadChunk(0);
    const Chunk& chunk = w.file.lastChunk();
    ASSERT_EQ(chunk.averages.size(), 1);
    ASSERT_EQ(chunk.averages[0].size(), kChannels);
    for (int v = 0; v < kChannels; ++v)
        EXPECT_EQ(chunk.averages[0][v], sums[static_cast<size_t>(v)] / kSweeps) << "value " << v;
}

// Screenfuls over megabytes of a file, each column the plain average of the whole records in its
// span, worked out here straight from the records' bytes: across read windows, with a truncated
// last sweep, stray bytes between two records (the rest lies out of step) and a record whose
// sync byte is broken (it is left out of its column).
TEST_F(ChunkTest, LongScreenfulsAverageEveryRecordOfTheirSpans) {
    struct Case {
        const char* name;
        bool dual;
        int sweeps;
        int chartWidth;
        double perColumn;  // exact in binary, so the spans' edges are plain
        int trailingBytes;
        int strayAfter;  // sweep after which strayBytes bytes lie, -1: none
        int strayBytes;
        int brokenSweep;  // -1: none
    };
    const Case cases[] = {
        {"whole file, truncated last sweep", false, 30000, 480, 62.5, 2 * kChannels - 3, -1, 0, -1},
        {"wide columns, chart not filled", false, 30011, 9, 4500.25, 17, -1, 0, -1},
        {"one column", false, 30011, 2, 32768, 0, -1, 0, -1},
        {"stray bytes", false, 30011, 50, 700.5, 0, 12345, 3, -1},
        {"stray bytes in the first column", false, 30011, 50, 700.5, 5, 10, 2 * kChannels + 1, -1},
        {"broken sync byte", false, 30011, 50, 700.5, 0, -1, 0, 20000},
        {"dual, whole file", true, 20011, 40, 500.5, 11, -1, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int values = c.dual ? 2 * kChannels : kChannels;
        const int bytesPerRecord = 2 * values + 2;
        const QByteArray clean = records(values, c.sweeps);
        QByteArray data = clean;
        if (c.brokenSweep >= 0)
            data[c.brokenSweep * bytesPerRecord + 2 * values] = 0;
        if (c.strayAfter >= 0)
            data.insert((c.strayAfter + 1) * bytesPerRecord, QByteArray(c.strayBytes, '\x21'));
        data += QByteArray(c.trailingBytes, '\x33');
        const QByteArray notes = notesFor(QByteArray(), c.dual);
        QString p = m_dir.path() + "/long.sps";
        ASSERT_TRUE(writeFile(p, header(kChannels, static_cast<int>(notes.size())).encode() + notes + data));

        World w;
        w.chart.ChartWidth = c.chartWidth;
        ASSERT_TRUE(w.file.LoadData(p));
        w.chart.SweepsPerColumn = c.perColumn;
        w.file.LoadChunk(0);
        const Chunk& chunk = w.file.lastChunk();

        const auto* b = reinterpret_cast<const std::uint8_t*>(clean.constData());
        int expectedColumns = 0;
        for (int k = 1; k <= c.chartWidth; ++k) {
            const int first = static_cast<int>(std::floor((k - 1) * c.perColumn));
            const int end = std::min(c.sweeps, static_cast<int>(std::floor(k * c.perColumn)));
            if (first >= c.sweeps)
                break;
            ++expectedColumns;
            if (chunk.averages.size() < k)
                continue;
            std::vector<std::int64_t> sums(static_cast<size_t>(values), 0);
            int count = 0;
            for (int n = first; n < end; ++n) {
                if (n == c.brokenSweep)
                    continue;
                ++count;
                for (int v = 0; v < values; ++v)
                    sums[static_cast<size_t>(v)] +=
                        b[n * bytesPerRecord + 2 * v] * 256 + b[n * bytesPerRecord + 2 * v + 1];
            }
            ASSERT_EQ(chunk.averages[k - 1].size(), values);
            for (int v = 0; v < values; ++v) {
                const double mean = double(sums[static_cast<size_t>(v)]) / count;
                ASSERT_EQ(chunk.averages[k - 1][v], mean) << "column " << k << " value " << v;
                const int whole = static_cast<int>(std::floor(mean));
                ASSERT_EQ(qFromBigEndian<quint16>(chunk.columns[k - 1].constData() + 2 * v), whole)
                    << "column " << k << " value " << v;
            }
            EXPECT_TRUE(chunk.columns[k - 1].endsWith("\xfe\xfe"));
        }
        EXPECT_EQ(chunk.averages.size(), expectedColumns);
        EXPECT_EQ(chunk.columns.size(), expectedColumns);
        EXPECT_EQ(chunk.LastColumn, expectedColumns);
        EXPECT_TRUE(w.prompts.messages().isEmpty());
    }
}

// A file that fits in the chart shows every whole sweep, the last one included, one per column
// from the left edge, exactly as recorded; a trailing partial record is not a sweep.
TEST_F(ChunkTest, FirstScreenOfAShortFileEndsWithItsLastSweep) {
    struct Case {
        const char* name;
        bool dual;
        int sweeps;
        int chartWidth;
        int trailingBytes;
        int columns;
    };
    const Case cases[] = {
        {"six sweeps, wide chart", false, 6, 601, 0, 6},
        {"sixty sweeps, wide chart", false, 60, 600, 0, 60},
        {"chart exactly as wide as the file", false, 60, 60, 0, 60},
        {"chart one narrower than the file", false, 60, 59, 0, 59},
        {"two sweeps", false, 2, 601, 0, 2},
        {"dual", true, 7, 601, 0, 7},
        {"trailing partial record", false, 10, 601, 2 * kChannels, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        w.chart.ChartWidth = c.chartWidth;
        const int values = c.dual ? 2 * kChannels : kChannels;
        QString p = m_dir.path() + "/short.sps";
        ASSERT_TRUE(writeFile(p, spsBytes(kChannels, c.sweeps, notesFor(QByteArray(), c.dual), c.dual) +
                                     QByteArray(c.trailingBytes, '\x11')));
        ASSERT_TRUE(w.file.LoadData(p));
        ASSERT_EQ(w.times.sweeps, c.sweeps);
        ASSERT_EQ(w.host.screenfuls.size(), 1);
        const QVector<QByteArray>& shown = w.host.screenfuls.first();
        const Chunk& chunk = w.file.lastChunk();
        EXPECT_EQ(shown.size(), c.columns);
        EXPECT_EQ(chunk.LastColumn, c.columns);
        EXPECT_EQ(chunk.averages.size(), c.columns);
        for (int k = 0; k < std::min<int>(c.columns, shown.size()); ++k)
            EXPECT_EQ(shown[k], sweepRecord(values, k)) << "column " << k + 1;
    }
}

// A file longer than 2 GB: its sweep count and the sweeps beyond the 2 GB mark read back. The file
// is sparse, so the hole costs no disk; the sweeps around the mark are written.
TEST_F(ChunkTest, SweepsBeyondTwoGigabytesLoad) {
    const QByteArray notes = notesFor(QByteArray(), false);
    const int recordBytes = 2 * kChannels + 2;
    const qint64 start = state::SpsHeader::kBytes + notes.size();
    const int far = static_cast<int>((qint64(1) << 31) / recordBytes) + 50;  // past the 2 GB mark
    const int tail = 20;
    QString p = m_dir.path() + "/large.sps";
    {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray head =
            header(kChannels, static_cast<int>(notes.size())).encode() + notes + records(kChannels, 2);
        ASSERT_EQ(f.write(head), head.size());
        ASSERT_TRUE(f.seek(start + qint64(far) * recordBytes));
        const QByteArray last = records(kChannels, tail, far);
        ASSERT_EQ(f.write(last), last.size());
    }
    ASSERT_GT(QFileInfo(p).size(), qint64(1) << 31);

    World w;
    w.chart.ChartWidth = 10;
    ASSERT_TRUE(w.file.LoadData(p));
    EXPECT_EQ(w.times.sweeps, far + tail);
    w.chart.SweepsPerColumn = 1;
    w.file.LoadChunk(far + 5);
    const Chunk& chunk = w.file.lastChunk();
    ASSERT_EQ(chunk.columns.size(), 10);
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(chunk.columns[k], sweepRecord(kChannels, far + 5 + k)) << "column " << k + 1;
}

TEST_F(ChunkTest, StartSweepAndCompressionLimits) {
    World w;
    QString p = writeData(30, false);
    ASSERT_TRUE(w.file.LoadData(p));
    w.chart.ChartWidth = 5;
    w.chart.SweepsPerColumn = 0.5;
    w.file.LoadChunk(-5);
    EXPECT_EQ(w.chart.SweepsPerColumn, 1.0);
    EXPECT_EQ(firstValue(w.file.lastChunk().columns.at(0)), 0);
    w.file.LoadChunk(10);
    EXPECT_EQ(firstValue(w.file.lastChunk().columns.at(0)), 70);
    EXPECT_EQ(w.file.lastChunk().columns.size(), 5);

    // A start that leaves no whole record is refused.
    w.prompts.expectMessage(platform::MsgResult::Ok);
    w.file.LoadChunk(30);
    EXPECT_EQ(w.prompts.messages(), QStringList({"error loading file...bad file structure."}));
}

TEST_F(ChunkTest, ShortNotesLengthIsFoundBySyncSearch) {
    // The header claims three notes bytes fewer than there are; free text follows the block.
    const QByteArray notes = notesFor(QByteArray(), false) + "xyz";
    state::SpsHeader h = header(kChannels, static_cast<int>(notes.size()) - 3);
    QString p = m_dir.path() + "/shifted.sps";
    ASSERT_TRUE(writeFile(p, h.encode() + notes + records(kChannels, 8)));
    World w;
    w.chart.ChartWidth = 4;
    ASSERT_TRUE(w.file.LoadData(p));
    EXPECT_EQ(w.file.dataStart(), 156 + notes.size());
    EXPECT_EQ(firstValue(w.file.lastChunk().columns.at(0)), 0);
    w.file.LoadChunk(2);
    EXPECT_EQ(firstValue(w.file.lastChunk().columns.at(0)), 14);
}

TEST_F(ChunkTest, DamagedRecordEndsTheView) {
    QByteArray data = records(kChannels, 10);
    data[5 * (2 * kChannels + 2) + 2 * kChannels] = 0;  // sync byte of sweep 5
    QString p = m_dir.path() + "/damaged.sps";
    const QByteArray notes = notesFor(QByteArray(), false);
    ASSERT_TRUE(writeFile(p, header(kChannels, static_cast<int>(notes.size())).encode() + notes + data));
    World w;
    w.chart.ChartWidth = 20;
    ASSERT_TRUE(w.file.LoadData(p));
    // Sweeps 0..4, then the skipped bytes of sweep 5 run into sweep 6, whose sync bytes end it.
    const Chunk& chunk = w.file.lastChunk();
    ASSERT_GE(chunk.columns.size(), 5);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(firstValue(chunk.columns[k]), 7 * k);
}

// A file cut short after it was opened: each screenful says so once it finds it out, counts only
// the whole sweeps left (their times unchanged), and a view that starts past them shows nothing.
TEST_F(ChunkTest, AFileCutShortSinceItWasOpenedIsSaidSo) {
    struct Case {
        const char* name;
        int keptBytes;  // of the records
        int start;      // first sweep of the next screenful
        int columns;    // it shows
        int left;       // sweeps counted
    };
    constexpr int kRecord = 2 * kChannels + 2;
    const Case cases[] = {
        {"cut inside sweep 12", 12 * kRecord + 40, 5, 7, 12},
        {"cut before the view", 4 * kRecord, 5, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString p = writeData(30, false);
        World w;
        w.chart.ChartWidth = 20;
        ASSERT_TRUE(w.file.LoadData(p));
        const double period = (w.times.end - w.times.start) / w.times.sweeps;
        const qint64 firstRecord = QFileInfo(p).size() - 30 * kRecord;
        ASSERT_TRUE(QFile::resize(p, firstRecord + c.keptBytes));
        w.prompts.expectMessage(platform::MsgResult::Ok);
        w.file.LoadChunk(c.start);
        ASSERT_EQ(w.prompts.messages().size(), 1);
        EXPECT_EQ(w.prompts.messages()[0], QStringLiteral("The file: ") + p +
                                               QStringLiteral("\r\nIs shorter than when it was opened: ") +
                                               QString::number(c.left) +
                                               QStringLiteral(" of its 30 sweeps are left."));
        EXPECT_EQ(w.times.sweeps, c.left);
        EXPECT_DOUBLE_EQ(w.times.end - w.times.start, period * c.left);
        const Chunk& chunk = w.file.lastChunk();
        ASSERT_EQ(chunk.columns.size(), c.columns);
        for (int k = 0; k < c.columns; ++k)
            EXPECT_EQ(firstValue(chunk.columns[k]), 7 * (c.start + k));
        // Known from now on: the next screenful says nothing more.
        w.file.LoadChunk(0);
        EXPECT_EQ(w.prompts.messages().size(), 1);
    }
}

TEST_F(ChunkTest, MovieStepsUnderTheClockWithPauseSpeedAndEscape) {
    World w;
    QString p = writeData(12, false);
    w.shell.MovieSpeed = 3;
    w.prompts.expectOpenFile(p);
    int pausedWaits = 0;
    w.host.onReplay = [&] {
        const int n = static_cast<int>(w.host.replayed.size());
        if (n == 2)
            w.file.movieKeyUp(MovieKey::P);
        if (n == 4)
            w.file.movieKeyUp(MovieKey::Left);  // slower
        if (n == 6) {
            w.file.movieKeyUp(MovieKey::Right);
            w.file.movieKeyUp(MovieKey::Right);  // faster
        }
        if (n == 8)
            w.run.EscPressed = true;
    };
    w.host.onWait = [&] {
        if (w.shell.MoviePaused && ++pausedWaits == 5)
            w.file.movieKeyUp(MovieKey::Other);
    };
    w.file.mnuLoadMovie_Click();

    ASSERT_EQ(w.host.replayed.size(), 8);
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(w.host.replayed[n], sweepRecord(kChannels, n));
    EXPECT_EQ(w.times.sweeps, 8);
    // 30 ms per sweep, the pause in 10 ms steps (its first step is the wait after sweep 2),
    // 40 ms after Left, 20 ms after two Rights; Escape after sweep 8 ends before sweep 9.
    EXPECT_EQ(w.host.waits, QList<int>({30, 30, 10, 10, 10, 10, 30, 40, 40, 20, 20, 20}));
    EXPECT_EQ(w.host.clock.monotonicMs(), 30 * 3 + 40 + 40 * 2 + 20 * 3);
    EXPECT_TRUE(w.host.status.contains(
        QStringLiteral("Speed  6     Left Slow     Right Fast      P Pause     Esc Quit")));
    EXPECT_EQ(w.host.status.last(), QStringLiteral("Movie Ended"));
    EXPECT_FALSE(w.file.MovieMode());
    EXPECT_FALSE(w.file.ChartHasData());
    EXPECT_TRUE(w.file.LoadedFileName().isEmpty());
    EXPECT_FALSE(w.file.movieKeyUp(MovieKey::P));
}

TEST_F(ChunkTest, MovieRunsToTheEndOfTheFile) {
    World w;
    QString p = writeData(7, true);
    w.shell.MovieSpeed = 0;
    w.prompts.expectOpenFile(p);
    w.file.mnuLoadMovie_Click();
    EXPECT_EQ(w.host.replayed.size(), 7);
    EXPECT_EQ(w.host.replayed.last(), sweepRecord(2 * kChannels, 6));
}
