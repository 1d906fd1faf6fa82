#pragma once
// The screenfuls of a loaded data file: from a first sweep, one column per SweepsPerColumn
// sweeps, each the average of its synced records, up to the chart's width; in a replay every
// column goes through the movie player instead.

#include "spectrograph/datafiles/datafile_host.h"
#include "spectrograph/datafiles/sps_reader.h"
#include "spectrograph/state/display_state.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/run_times.h"

#include <QByteArray>
#include <QVector>

#include <cstdint>
#include <optional>
#include <vector>

namespace platform {
class UserPrompts;
}  // namespace platform

namespace spectrograph::datafiles {

class RecordReader;
class SpsMoviePlayer;

class SpsScreenfuls {
public:
    // times: the data in hand's, whose count a file's late first record shortens.
    SpsScreenfuls(state::RunState& run, state::DisplayState& chart, state::RunTimes& times,
                  platform::UserPrompts& prompts, state::SessionLog& log, state::BusyPointer& busyPointer,
                  LoadedSps& loaded, SpsMoviePlayer& movie);

    // The screenful from sweep start (or the replay from there); searchSync looks for the first
    // record by its sync bytes. The loaded file must be open.
    void build(int64_t start, bool searchSync);
    void showLoading();
    void showProgress(int32_t lastColumn, double perColumn, int chartWidth);
    const Chunk& lastChunk() const { return m_chunk; }

    struct ColumnRead {
        int64_t count = 0;  // synced records summed
        uint8_t sync0 = 0;  // sync bytes of the last record read
        uint8_t sync1 = 0;
        bool failed = false;  // a read failed: the screenful ends here
    };

private:
    // A whole record with both sync bytes, and a record position wholly inside the loaded file.
    bool recordSynced(const char* record) const;
    bool recordFits(int64_t pos) const;
    bool takeShortenedFile(int64_t start);
    ColumnRead sumColumn(RecordReader& reader, int64_t& p, int64_t columnEnd, int64_t start,
                         std::vector<double>& sums);
    std::optional<int64_t> firstRecordAt(RecordReader& reader, int64_t start, bool searchSync);
    void averageRecord(const std::vector<double>& sums, int64_t count, uint8_t sync0, uint8_t sync1,
                       QByteArray& record, QVector<double>& averages) const;

    state::RunState& m_run;
    state::DisplayState& m_chart;
    state::RunTimes& m_times;
    platform::UserPrompts& m_prompts;
    state::SessionLog& m_log;
    state::BusyPointer& m_busyPointer;
    LoadedSps& m_loaded;
    SpsMoviePlayer& m_movie;
    std::vector<std::uint32_t> m_columnTotals;  // a column's sums, 65536 records at a time
    Chunk m_chunk;
};

}  // namespace spectrograph::datafiles
