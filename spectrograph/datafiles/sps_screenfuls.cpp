#include "spectrograph/datafiles/sps_screenfuls.h"

#include "common/number_text.h"
#include "platform/user_prompts.h"
#include "spectrograph/datafiles/chunk_reader.h"
#include "spectrograph/datafiles/sps_movie_player.h"

#include <QFileDevice>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>
#include <system_error>
#include <thread>

namespace spectrograph::datafiles {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString str(double value) {
    return common::strText(value);
}

using ColumnRead = SpsScreenfuls::ColumnRead;

// Where the machine allows, the values of a record are added in wider vectors (the form is
// chosen once at load time); whole numbers, so every form gives the same totals.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define SPS_WIDE_LOOPS __attribute__((target_clones("avx2", "default")))
#else
#define SPS_WIDE_LOOPS
#endif

// The count big-endian 16-bit values of a record added to totals.
SPS_WIDE_LOOPS void addRecord(std::uint32_t* totals, const char* record, int count) {
    for (int v = 0; v < count; ++v)
        totals[v] += qFromBigEndian<quint16>(record + 2 * v);
}

bool synced(const char* rec, const state::SweepGeometry& g) {
    return static_cast<uint8_t>(rec[g.SyncPos]) == state::SweepGeometry::kSyncByte &&
           static_cast<uint8_t>(rec[g.SweepUBound]) == state::SweepGeometry::kSyncByte;
}

// Sums the synced records from p up to columnEnd, stepping byte by byte over broken ones; p
// ends after the last record read. totals is scratch space.
template <class Reader>
ColumnRead sumRecords(Reader& reader, const state::SweepGeometry& g, int64_t& p, int64_t columnEnd,
                      std::vector<double>& sums, std::vector<std::uint32_t>& totalsStore) {
    const int sweepBytes = g.SweepBytes;
    ColumnRead out;
    std::fill(sums.begin(), sums.end(), 0.0);
    // The values are whole numbers: summed exactly in 32 bits, up to 65536 records at a time,
    // then into the sums, which hold them exactly too (far below 2^53), so the result is the
    // same as adding each value to the sums directly.
    const int summed = std::min(g.NumSteps, static_cast<int>(sums.size()));
    totalsStore.assign(static_cast<size_t>(std::max(summed, 0)), 0);
    std::uint32_t* totals = totalsStore.data();
    int inTotals = 0;
    const auto flushTotals = [&] {
        for (int v = 0; v < summed; ++v) {
            sums[static_cast<size_t>(v)] += totals[v];
            totals[v] = 0;
        }
        inTotals = 0;
    };
    do {
        const char* rec = reader.at(p, sweepBytes);
        if (!rec) {
            out.failed = true;
            break;
        }
        out.sync0 = static_cast<uint8_t>(rec[g.SyncPos]);
        out.sync1 = static_cast<uint8_t>(rec[g.SweepUBound]);
        if (synced(rec, g)) {
            addRecord(totals, rec, summed);
            if (++inTotals == 65536)
                flushTotals();
            ++out.count;
            p += sweepBytes;
        } else {
            ++p;
        }
    } while (p < columnEnd);
    flushTotals();
    return out;
}

// A long screenful's columns worked out ahead, a batch at a time on several threads, each from
// where the column before it ends when the records lie in step. The reading in turn takes a
// column only when it reaches it at that very position, so the screenful is the same as one
// read in turn; after a column that did not end in step the next batch starts from where it did.
class ColumnsAhead {
public:
    // Below this much of the file a screenful is read in turn: threads would not pay.
    static constexpr int64_t kMinBytes = 1 << 20;
    static constexpr int kMaxThreads = 8;
    static constexpr int64_t kWindowBytes = 256 << 10;
    static constexpr int64_t kBatchBytes = int64_t(64) << 20;
    // Columns out of step more often than this (a badly broken file) are read in turn.
    static constexpr int kMaxMisses = 8;

    ColumnsAhead(int fd, int64_t length, const state::SweepGeometry& g, int64_t base,
                 std::vector<int64_t> ends)
        : m_length(length), m_geometry(g), m_base(base), m_ends(std::move(ends)) {
        const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
        const int threads = std::min(cores, kMaxThreads);
        for (int t = 0; t < threads; ++t)
            m_readers.emplace_back(fd, length, kWindowBytes);
        const auto columns = static_cast<int64_t>(m_ends.size());
        const int64_t columnBytes = std::max<int64_t>((m_ends.back() - m_base) / columns, 1);
        m_batchColumns = std::max<int64_t>(4 * threads, (kBatchBytes + columnBytes - 1) / columnBytes);
    }

    // Column (1-based) as read from p, unless a read of it failed: its sums, and p past it.
    bool take(int64_t column, int64_t& p, ColumnRead& read, std::vector<double>& sums) {
        if (m_misses > kMaxMisses || column < 1 || column > static_cast<int64_t>(m_ends.size()))
            return false;
        int64_t i = column - m_batchFirst;
        if (m_batchFirst == 0 || i < 0 || i >= static_cast<int64_t>(m_batch.size())) {
            workOut(column, p);
            i = 0;
        } else if (m_batch[static_cast<size_t>(i)].start != p) {
            if (++m_misses > kMaxMisses)
                return false;
            workOut(column, p);
            i = 0;
        }
        if (m_batch.empty())
            return false;
        const Worked& w = m_batch[static_cast<size_t>(i)];
        if (w.read.failed || w.start != p)
            return false;
        read = w.read;
        std::copy(w.sums.begin(), w.sums.end(), sums.begin());
        p = w.next;
        return true;
    }

private:
    struct Worked {
        int64_t start = 0;
        int64_t next = 0;
        ColumnRead read;
        std::vector<double> sums;
    };

    int64_t nominalStart(int64_t column) const { return column == 1 ? m_base : m_ends[size_t(column - 2)]; }

    // The batch from column, which starts at p; the ones after it start in step with it.
    void workOut(int64_t column, int64_t p) {
        const int64_t shift = p - nominalStart(column);
        const int64_t columns =
            std::min<int64_t>(m_batchColumns, static_cast<int64_t>(m_ends.size()) - column + 1);
        const int64_t lastFit = m_length - m_geometry.SweepBytes;
        m_batch.clear();
        for (int64_t k = 0; k < columns; ++k) {
            const int64_t start = k == 0 ? p : nominalStart(column + k) + shift;
            if (start < 0 || start > lastFit)
                break;
            Worked w;
            w.start = start;
            w.sums.assign(static_cast<size_t>(m_geometry.NumSteps), 0.0);
            m_batch.push_back(std::move(w));
        }
        m_batchFirst = column;
        std::atomic<size_t> next{0};
        const auto work = [this, &next, column](PositionedReader& reader) {
            std::vector<std::uint32_t> totals;
            for (size_t k = next++; k < m_batch.size(); k = next++) {
                Worked& w = m_batch[k];
                int64_t q = w.start;
                w.read = sumRecords(reader, m_geometry, q, m_ends[size_t(column - 1) + k], w.sums, totals);
                w.next = q;
            }
        };
        const size_t helpers = std::min(m_readers.size(), m_batch.size());
        std::vector<std::thread> threads;
        for (size_t t = 1; t < helpers; ++t) {
            try {
                threads.emplace_back(work, std::ref(m_readers[t]));
            } catch (const std::system_error&) {
                break;  // fewer threads: the rest is done here
            }
        }
        work(m_readers[0]);
        for (std::thread& t : threads)
            t.join();
    }

    int64_t m_length;
    state::SweepGeometry m_geometry;
    int64_t m_base;
    std::vector<int64_t> m_ends;  // column k ends at m_ends[k - 1]
    std::vector<PositionedReader> m_readers;
    int64_t m_batchColumns = 1;
    std::vector<Worked> m_batch;
    int64_t m_batchFirst = 0;
    int m_misses = 0;
};

// The columns of a screenful summed ahead on several threads, where the file is read through a
// descriptor and the screenful is long enough to gain from it.
void startColumnsAhead(std::optional<ColumnsAhead>& ahead, const LoadedSps& loaded,
                       const state::SweepGeometry& g, int64_t base, double perColumn, int chartWidth) {
    const auto* fileDevice = dynamic_cast<const QFileDevice*>(loaded.device.get());
    if (chartWidth < 2 || !fileDevice || fileDevice->handle() < 0)
        return;
    // Column ends as the column loop works them out.
    std::vector<int64_t> ends;
    double t = 0;
    for (int k = 0; k < chartWidth; ++k) {
        t += perColumn;
        ends.push_back(base + static_cast<int64_t>(std::floor(t)) * g.SweepBytes);
    }
    if (std::min(ends.back(), loaded.length) - base >= ColumnsAhead::kMinBytes)
        ahead.emplace(fileDevice->handle(), loaded.length, g, base, std::move(ends));
}

}  // namespace

SpsScreenfuls::SpsScreenfuls(state::RunState& run, state::DisplayState& chart, state::RunTimes& times,
                             platform::UserPrompts& prompts, state::SessionLog& log,
                             state::BusyPointer& busyPointer, LoadedSps& loaded, SpsMoviePlayer& movie)
    : m_run(run),
      m_chart(chart),
      m_times(times),
      m_prompts(prompts),
      m_log(log),
      m_busyPointer(busyPointer),
      m_loaded(loaded),
      m_movie(movie) {}

void SpsScreenfuls::showLoading() {
    if (m_movie.MovieMode())
        m_movie.showSpeed();
    else
        m_log.setStatusText(QStringLiteral("Loading Data ...."));
    m_busyPointer.setBusyPointer(true);
}

void SpsScreenfuls::showProgress(int32_t lastColumn, double perColumn, int chartWidth) {
    m_log.setStatusText(QStringLiteral("Loading Sweep ") + str(std::floor(lastColumn * perColumn)) +
                        QStringLiteral(" of ") + str(std::floor(chartWidth * perColumn)) +
                        QStringLiteral("  Please wait.."));
}

void SpsScreenfuls::build(int64_t start, bool searchSync) {
    const state::SweepGeometry& g = m_run.geometry;
    const int sweepBytes = g.SweepBytes;
    const int values = g.NumSteps;
    m_chunk = Chunk{};
    if (m_chart.SweepsPerColumn < 1.0)
        m_chart.SweepsPerColumn = 1.0;
    const double perColumn = m_chart.SweepsPerColumn;
    const int chartWidth = m_chart.ChartWidth;
    showLoading();

    auto fits = [this](int64_t pos) { return recordFits(pos); };

    if (!takeShortenedFile(start)) {
        m_busyPointer.setBusyPointer(false);
        return;
    }
    RecordReader reader(*m_loaded.device, m_loaded.length);
    const auto first = firstRecordAt(reader, start, searchSync);
    if (!first) {
        m_busyPointer.setBusyPointer(false);
        m_prompts.message(QStringLiteral("error loading file...bad file structure."));
        return;
    }
    int64_t p = *first;
    const int64_t base = p;

    std::vector<double> sums(static_cast<size_t>(values));
    QByteArray record(sweepBytes, '\0');
    std::optional<ColumnsAhead> ahead;
    if (!m_movie.MovieMode())
        startColumnsAhead(ahead, m_loaded, g, base, perColumn, chartWidth);
    double total = 0;
    int32_t lastColumn = 0;
    int32_t pixelColumn = 0;
    bool atEnd = false;
    for (int64_t column = 1;; ++column) {
        total += perColumn;
        const int64_t columnEnd = base + static_cast<int64_t>(std::floor(total)) * sweepBytes;
        ColumnRead read;
        if (!ahead || !ahead->take(column, p, read, sums))
            read = sumColumn(reader, p, columnEnd, start, sums);
        const int64_t count = read.count;
        const uint8_t sync0 = read.sync0;
        const uint8_t sync1 = read.sync1;
        if (read.failed)
            atEnd = true;
        if (!fits(p))
            atEnd = true;
        if (count == 0)
            break;

        QVector<double> averages(values);
        averageRecord(sums, count, sync0, sync1, record, averages);
        if (!m_movie.MovieMode() && pixelColumn < chartWidth) {
            ++pixelColumn;
            m_chunk.averages.append(averages);
        }
        if (sync0 != state::SweepGeometry::kSyncByte || sync1 != state::SweepGeometry::kSyncByte)
            break;
        if (!m_movie.MovieMode()) {
            ++lastColumn;
            m_chunk.columns.append(record);
            if (lastColumn % 5 == 0)
                showProgress(lastColumn, perColumn, chartWidth);
            // Columns fill the screen buffer from its first entry, so a file shorter than the
            // chart ends with its last sweep in the column of the count.
            if (lastColumn == m_times.sweeps || lastColumn == chartWidth || atEnd)
                break;
        } else if (!m_movie.playSweep(record) || atEnd || m_run.Quitting) {
            break;
        }
    }
    m_chunk.LastColumn = lastColumn;
    m_busyPointer.setBusyPointer(false);
}

// A file cut short since it was opened is said so, and what is gone is no longer read or counted:
// the sweeps left keep their times. False when the screenful starts past its new end.
bool SpsScreenfuls::takeShortenedFile(int64_t start) {
    const int64_t now = m_loaded.device->size();
    if (now >= m_loaded.length || m_loaded.device->isSequential())
        return true;
    const int sweepBytes = m_run.geometry.SweepBytes;
    const auto wholeRecords = [&](int64_t length) {
        return std::max<int64_t>(0, (length - m_loaded.dataStart) / std::max(sweepBytes, 1));
    };
    const int64_t before = m_movie.MovieMode() ? wholeRecords(m_loaded.length) : m_times.sweeps;
    const int64_t left = wholeRecords(now);
    m_loaded.length = now;
    if (!m_movie.MovieMode() && m_times.sweeps > left) {
        const double period = m_times.sweeps > 0 ? (m_times.end - m_times.start) / m_times.sweeps : 0.0;
        m_times.sweeps = static_cast<int32_t>(left);
        m_times.end = m_times.start + period * static_cast<double>(left);
    }
    m_busyPointer.setBusyPointer(false);
    m_prompts.message(QStringLiteral("The file: ") + m_loaded.name + kCrLf +
                      QStringLiteral("Is shorter than when it was opened: ") + QString::number(left) +
                      QStringLiteral(" of its ") + QString::number(before) +
                      QStringLiteral(" sweeps are left."));
    m_busyPointer.setBusyPointer(true);
    return start < left;
}

// Sums the synced records from p up to columnEnd; p ends after the last record read. A read
// that fails inside the file is reported.
SpsScreenfuls::ColumnRead SpsScreenfuls::sumColumn(RecordReader& reader, int64_t& p, int64_t columnEnd,
                                                   int64_t start, std::vector<double>& sums) {
    const ColumnRead out = sumRecords(reader, m_run.geometry, p, columnEnd, sums, m_columnTotals);
    if (out.failed && recordFits(p)) {
        m_prompts.message(QStringLiteral("An error occurred while loading data chunk  ") + str(start) +
                              kCrLf + m_loaded.device->errorString() + kCrLf + QStringLiteral("Line:") +
                              str(7),
                          QString(), platform::MsgButtons::OkCancel);
    }
    return out;
}

// The first record of a screenful at sweep start; the file's first one may lie a few bytes
// later than its header says, and is searched for by its sync bytes. Empty when there is none.
std::optional<int64_t> SpsScreenfuls::firstRecordAt(RecordReader& reader, int64_t start, bool searchSync) {
    const state::SweepGeometry& g = m_run.geometry;
    const int sweepBytes = g.SweepBytes;
    auto synced = [this](const char* rec) { return recordSynced(rec); };
    auto fits = [this](int64_t pos) { return recordFits(pos); };
    int64_t p = start * sweepBytes + m_loaded.dataStart;
    if (!fits(p))
        return std::nullopt;
    if (!searchSync)
        return p;
    const char* rec = reader.at(p, sweepBytes);
    int tries = 0;
    while (rec && !synced(rec) && tries < 2 * sweepBytes && fits(p + 1)) {
        ++p;
        ++tries;
        rec = reader.at(p, sweepBytes);
    }
    if (!rec || !synced(rec))
        return std::nullopt;
    if (p != m_loaded.dataStart) {
        m_loaded.dataStart = p;
        // Whole records from the true start only: a save of the file never reads past its end.
        if (!m_movie.MovieMode())
            m_times.sweeps =
                static_cast<int32_t>(std::min<int64_t>(m_times.sweeps, (m_loaded.length - p) / sweepBytes));
    }
    return p;
}

// One column's record: the average of each value over its sweeps, big-endian, with the sync
// bytes of its last sweep.
void SpsScreenfuls::averageRecord(const std::vector<double>& sums, int64_t count, uint8_t sync0,
                                  uint8_t sync1, QByteArray& record, QVector<double>& averages) const {
    const state::SweepGeometry& g = m_run.geometry;
    for (int v = 0; v < g.NumSteps; ++v) {
        const double avg = sums[static_cast<size_t>(v)] / static_cast<double>(count);
        averages[v] = avg;
        const int high = static_cast<int>(std::floor(avg / 256.0));
        const int low = static_cast<int>(std::floor(avg)) - 256 * high;
        record[2 * v] = static_cast<char>(high);
        record[2 * v + 1] = static_cast<char>(low);
    }
    record[g.SyncPos] = static_cast<char>(sync0);
    record[g.SweepUBound] = static_cast<char>(sync1);
}

bool SpsScreenfuls::recordSynced(const char* record) const {
    return synced(record, m_run.geometry);
}

bool SpsScreenfuls::recordFits(int64_t pos) const {
    return pos >= 0 && pos <= m_loaded.length - m_run.geometry.SweepBytes;
}

}  // namespace spectrograph::datafiles
