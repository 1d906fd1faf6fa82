#pragma once
// Saving the current data as a .sps file: the header and notes, then the records of a view, of
// the whole loaded file or of the live sweep file, written beside the old file and put in its
// place only when complete.

#include "spectrograph/datafiles/datafile_host.h"
#include "spectrograph/datafiles/sps_reader.h"
#include "spectrograph/state/file_header.h"
#include "spectrograph/state/live_recording.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/run_times.h"
#include "spectrograph/state/saved_file_log.h"
#include "spectrograph/state/shell_options.h"
#include "spectrograph/state/shell_state.h"

#include <QIODevice>
#include <QString>

#include <cstdint>

namespace platform {
class SettingsStore;
}  // namespace platform

namespace spectrograph::datafiles {

class SpsNotes;

class SpsWriter {
public:
    // The live sweep file is copied in pieces of this size.
    static constexpr int64_t kCopyChunkBytes = 10'000'000;

    // times: the data in hand's; options name the station (HOME) whose sweep period they follow.
    SpsWriter(state::RunState& run, state::ShellState& shell, state::CurrentData& data,
              const state::RunTimes& times, state::SaveState& save, platform::SettingsStore& settings,
              state::SessionLog& log, state::BusyPointer& busyPointer, state::ClientLink& clients,
              SpsNotes& notes, const LoadedSps& loaded, const state::ShellOptions& options,
              state::LiveRecording& recording, state::SavedFileLog& savedFiles);

    void SaveDataFile(const QString& path);

private:
    // Where a save's records come from.
    enum class Source { View, WholeFile, LiveFile, LoadedFile, None };
    Source sourceFor(const QString& path) const;
    // The count and times of what the source holds: the live file's own, else the data in hand's.
    const state::RunTimes& timesOf(Source source) const;
    bool copyRecords(QIODevice& out, int64_t firstRecord, int64_t count, QString& error);
    bool copyFileInChunks(QIODevice& source, int64_t length, QIODevice& out, QString& error);
    state::SpsHeader headerForSave(int32_t notesLength, const state::RunTimes& times) const;
    bool writeRecords(QIODevice& out, Source source, int64_t sweeps, QString& error, bool& liveMissing);
    void reportSave(const QString& path, bool written, bool liveMissing, int errorCode, const QString& error,
                    int step);
    void removeRecoveryFiles(const QString& path, bool written, int32_t notesLength);

    state::RunState& m_run;
    state::ShellState& m_shell;
    state::CurrentData& m_data;
    const state::RunTimes& m_times;
    state::SaveState& m_save;
    platform::SettingsStore& m_settings;
    state::SessionLog& m_log;
    state::BusyPointer& m_busyPointer;
    state::ClientLink& m_clients;
    SpsNotes& m_notes;
    const LoadedSps& m_loaded;
    const state::ShellOptions& m_options;
    state::LiveRecording& m_recording;
    state::SavedFileLog& m_savedFiles;
};

}  // namespace spectrograph::datafiles
