#include "spectrograph/datafiles/sps_screenfuls.h"

#include "common/number_text.h"
#include "platform/user_prompts.h"
#include "spectrograph/datafiles/chunk_reader.h"
#include "spectrograph/datafiles/sps_movie_player.h"

#include <algorithm>
#include <cmath>

namespace spectrograph::datafiles {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString str(double value) {
    return common::strText(value);
}

}  // namespace

SpsScreenfuls::SpsScreenfuls(state::RunState& run, state::DisplayState& chart, state::CurrentData& data,
                             platform::UserPrompts& prompts, state::SessionLog& log, DataFileWindow& window,
                             LoadedSps& loaded, SpsMoviePlayer& movie)
    : m_run(run),
      m_chart(chart),
      m_data(data),
      m_prompts(prompts),
      m_log(log),
      m_window(window),
      m_loaded(loaded),
      m_movie(movie) {}

void SpsScreenfuls::build(int64_t start, bool searchSync) {
    const state::SweepGeometry& g = m_run.geometry;
    const int sweepBytes = g.SweepBytes;
    const int values = g.NumSteps;
    RecordReader reader(*m_loaded.device, m_loaded.length);
    m_chunk = Chunk{};
    if (m_chart.SweepsPerColumn < 1.0)
        m_chart.SweepsPerColumn = 1.0;
    const double perColumn = m_chart.SweepsPerColumn;
    const int chartWidth = m_chart.ChartWidth;
    if (m_movie.MovieMode())
        m_movie.showSpeed();
    else
        m_log.setStatusText(QStringLiteral("Loading Data ...."));
    m_window.setBusyPointer(true);

    auto fits = [this](int64_t pos) { return recordFits(pos); };

    const auto first = firstRecordAt(reader, start, searchSync);
    if (!first) {
        m_window.setBusyPointer(false);
        m_prompts.message(QStringLiteral("error loading file...bad file structure."));
        return;
    }
    int64_t p = *first;
    const int64_t base = p;

    std::vector<double> sums(static_cast<size_t>(values));
    QByteArray record(sweepBytes, '\0');
    double total = 0;
    int32_t lastColumn = 0;
    int32_t pixelColumn = 0;
    bool atEnd = false;
    for (int64_t column = 1;; ++column) {
        total += perColumn;
        const int64_t columnEnd = base + static_cast<int64_t>(std::floor(total)) * sweepBytes;
        const ColumnRead read = sumColumn(reader, p, columnEnd, start, sums);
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
            if (lastColumn % 5 == 0) {
                m_log.setStatusText(QStringLiteral("Loading Sweep ") +
                                    str(std::floor(lastColumn * perColumn)) + QStringLiteral(" of ") +
                                    str(std::floor(chartWidth * perColumn)) +
                                    QStringLiteral("  Please wait.."));
            }
            // Columns fill the screen buffer from its first entry, so a file shorter than the
            // chart ends with its last sweep in column NumSweeps.
            if (lastColumn == m_data.NumSweeps || lastColumn == chartWidth || atEnd)
                break;
        } else if (!m_movie.playSweep(record) || atEnd || m_run.Quitting) {
            break;
        }
    }
    m_chunk.LastColumn = lastColumn;
    m_window.setBusyPointer(false);
}

// Sums the synced records from p up to columnEnd, stepping byte by byte over broken ones; p
// ends after the last record read.
SpsScreenfuls::ColumnRead SpsScreenfuls::sumColumn(RecordReader& reader, int64_t& p, int64_t columnEnd,
                                                   int64_t start, std::vector<double>& sums) {
    const state::SweepGeometry& g = m_run.geometry;
    const int sweepBytes = g.SweepBytes;
    const int values = g.NumSteps;
    ColumnRead out;
    std::fill(sums.begin(), sums.end(), 0.0);
    // The values are whole numbers: summed exactly in 32 bits, up to 65536 records at a time,
    // then into the sums, which hold them exactly too (far below 2^53), so the result is the
    // same as adding each value to the sums directly.
    const int summed = std::min(values, static_cast<int>(sums.size()));
    m_columnTotals.assign(static_cast<size_t>(std::max(summed, 0)), 0);
    std::uint32_t* totals = m_columnTotals.data();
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
            if (recordFits(p)) {
                m_prompts.message(QStringLiteral("An error occurred while loading data chunk  ") +
                                      str(start) + kCrLf + m_loaded.device->errorString() + kCrLf +
                                      QStringLiteral("Line:") + str(7),
                                  QString(), platform::MsgButtons::OkCancel);
            }
            break;
        }
        out.sync0 = static_cast<uint8_t>(rec[g.SyncPos]);
        out.sync1 = static_cast<uint8_t>(rec[g.SweepUBound]);
        if (recordSynced(rec)) {
            const auto* u = reinterpret_cast<const uint8_t*>(rec);
            for (int v = 0; v < summed; ++v)
                totals[v] += static_cast<std::uint32_t>(u[2 * v]) << 8 | u[2 * v + 1];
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
            m_data.NumSweeps =
                static_cast<int32_t>(std::min<int64_t>(m_data.NumSweeps, (m_loaded.length - p) / sweepBytes));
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
    const state::SweepGeometry& g = m_run.geometry;
    return static_cast<uint8_t>(record[g.SyncPos]) == state::SweepGeometry::kSyncByte &&
           static_cast<uint8_t>(record[g.SweepUBound]) == state::SweepGeometry::kSyncByte;
}

bool SpsScreenfuls::recordFits(int64_t pos) const {
    return pos >= 0 && pos <= m_loaded.length - m_run.geometry.SweepBytes;
}

}  // namespace spectrograph::datafiles
