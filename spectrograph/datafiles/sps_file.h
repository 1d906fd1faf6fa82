#pragma once
// The .sps data file of the current data: loading it through the bytes-in reader, and what ties
// the parts that share the loaded file: the notes (SpsNotes), the screenfuls (SpsScreenfuls),
// the writer (SpsWriter) and the movie replay (SpsMoviePlayer).

#include "common/result.h"
#include "spectrograph/datafiles/csv_export.h"
#include "spectrograph/datafiles/datafile_host.h"
#include "spectrograph/datafiles/notes_block.h"
#include "spectrograph/datafiles/sps_movie_player.h"
#include "spectrograph/datafiles/sps_notes.h"
#include "spectrograph/datafiles/sps_reader.h"
#include "spectrograph/datafiles/sps_screenfuls.h"
#include "spectrograph/datafiles/sps_writer.h"
#include "spectrograph/state/chunk_loader.h"
#include "spectrograph/state/display_state.h"
#include "spectrograph/state/file_header.h"
#include "spectrograph/state/loaded_file.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/run_times.h"
#include "spectrograph/state/shell_options.h"
#include "spectrograph/state/shell_state.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>

#include <cstdint>
#include <memory>

namespace platform {
class SettingsStore;
class UserPrompts;
}  // namespace platform

namespace spectrograph::datafiles {

struct CsvSource;
struct HvdSource;

// It is also the notes rule an export applies.
class SpsFile final : public state::ChunkLoader, public CsvExportHost, public state::LoadedFile {
public:
    static constexpr int32_t kMaxNotesBytes = kMaxSpsNotesBytes;
    static constexpr int64_t kCopyChunkBytes = SpsWriter::kCopyChunkBytes;

    // wait runs the movie's per-sweep wait; recovery rebuilds a live sweep file chosen for loading;
    // times: the data in hand's, which a load (and a replay, a header edit) sets.
    SpsFile(state::RunState& run, state::ShellState& shell, state::ShellOptions& options,
            state::DisplayState& chart, state::CurrentData& data, state::RunTimes& times,
            state::SaveState& save, platform::SettingsStore& settings, platform::UserPrompts& prompts,
            platform::UiWait& wait, DataFileHost host, LiveFileRecovery& recovery,
            state::LiveRecording& recording);
    ~SpsFile();

    // Notes. sweeps: the count of the data the notes go with (the data in hand's without).
    QByteArray GetModifiedNotes();
    QByteArray GetModifiedNotes(int64_t sweeps);
    // GetModifiedNotes for its side effects (the dual rule, the control-client notice).
    void applyNotesRules() override { (void)GetModifiedNotes(); }
    // Applies the block through the main window's reader and returns the free notes.
    QByteArray StripNotes(const QByteArray& notes);
    void ApplyNoteEntry(const QByteArray& entry);
    void getBlankHeaderInfo();

    // Sweep count and times of the data in hand.
    long NumSweeps() const { return m_times.sweeps; }
    double CalcRate() const;
    double GetSweepTime(int64_t index) const;
    double GetSweepRate() const;
    // What an export reads of the loaded file, its times as the export starts.
    CsvSource csvSource() const;
    HvdSource hvdSource() const;
    // The header editor's OK on the data in hand: the edited header with its times.
    void takeEditedHeader(const state::SpsHeader& edited);

    // Saving
    void SaveDataFile(const QString& path);

    // Loading. path may be replaced by the data file rebuilt from a live sweep file.
    bool LoadData(QString& path);
    // A data file loaded (a live sweep file is recovered first) and shown with its sweep count;
    // nothing while a run scans.
    bool loadDataFile(const QString& path);
    // Loads a data file held in memory, named name in the messages and the caption.
    bool LoadBytes(const QByteArray& bytes, const QString& name);
    // Menu "&Load Data File" / "Load Data as &Movie" and the file choice.
    void mnuLoadDataFile_Click();
    void mnuLoadMovie_Click();
    void LoadDataFile();
    // The checks of a data file, without touching the program state.
    static common::Result<FileLayout> inspectFile(const QString& path, const state::RunState& run);

    // One screenful of the loaded file from firstSweep (negative counts as 0), or the replay.
    void LoadChunk(int64_t firstSweep) override;
    // Key release during a replay; false when no replay runs.
    bool movieKeyUp(MovieKey key);

    // Loaded-file state
    bool ChartHasData() const { return m_chart.ChartHasData; }
    bool MovieMode() const { return m_movie.MovieMode(); }
    const QString& LoadedFileName() const { return m_loaded.name; }
    // The charts show a loaded file (a finished run not saved yet has none).
    bool chartShowsLoadedFile() const { return ChartHasData() && !LoadedFileName().isEmpty(); }
    int64_t LoadedFileLength() const { return m_loaded.length; }
    // 0-based offset of the first record (the 1-based DataStartPos less one).
    int64_t dataStart() const { return m_loaded.dataStart; }
    const Chunk& lastChunk() const { return m_screenfuls.lastChunk(); }
    // Hands on the records of sweeps first .. first + count - 1 of the loaded file in order;
    // false when they cannot be read.
    bool readLoadedSweeps(int64_t first, int64_t count,
                          const std::function<void(const QByteArray&)>& each) const override;
    void closeLoadedFile() override;

private:
    void refuse(const QString& text, const QString& title = QString());
    void closingSteps();
    bool loadDevice(std::unique_ptr<QIODevice> device, const QString& path);
    void resetForLoad();
    void showLoading(const QString& path);
    void takeHeaderAndNotes(const FileLayout& layout);
    // The data in hand: the file's header times and its whole records; false (and said so) when
    // it holds fewer than two.
    bool takeTimes(const state::SpsHeader& header, const QString& path);
    void showLoaded(const QString& path);
    void loadCompanionFiles(const QString& path);
    // The charts now show the loaded file: its sweep count, times and period.
    void showOnChart();

    state::RunState& m_run;
    state::ShellState& m_shell;
    const state::ShellOptions& m_options;
    state::DisplayState& m_chart;
    state::CurrentData& m_data;
    state::RunTimes& m_times;
    state::SaveState& m_save;
    platform::SettingsStore& m_settings;
    platform::UserPrompts& m_prompts;
    DataFileHost m_host;
    LiveFileRecovery& m_recovery;

    LoadedSps m_loaded;
    SpsNotes m_notes;
    SpsMoviePlayer m_movie;
    SpsScreenfuls m_screenfuls;
    SpsWriter m_writer;
};

}  // namespace spectrograph::datafiles
