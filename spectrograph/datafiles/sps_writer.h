#pragma once
// Saving the current data as a .sps file: the header and notes, then the records of a view, of
// the whole loaded file or of the live sweep file, written beside the old file and put in its
// place only when complete.

#include "spectrograph/datafiles/datafile_host.h"
#include "spectrograph/datafiles/sps_reader.h"
#include "spectrograph/state/file_header.h"
#include "spectrograph/state/live_recording.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/saved_file_log.h"
#include "spectrograph/state/shell_state.h"

#include <QIODevice>
#include <QString>

#include <cstdint>
#include <functional>

namespace platform {
class SettingsStore;
}  // namespace platform

namespace spectrograph::datafiles {

class SpsNotes;

class SpsWriter {
public:
    // The live sweep file is copied in pieces of this size.
    static constexpr int64_t kCopyChunkBytes = 10'000'000;

    SpsWriter(state::RunState& run, state::ShellState& shell, state::CurrentData& data,
              state::SaveState& save, platform::SettingsStore& settings, state::SessionLog& log,
              state::BusyPointer& busyPointer, state::ClientLink& clients, SpsNotes& notes,
              const LoadedSps& loaded, std::function<double(int64_t)> sweepTime,
              state::LiveRecording& recording, state::SavedFileLog& savedFiles);

    void SaveDataFile(const QString& path);

private:
    bool copyRecords(QIODevice& out, int64_t firstRecord, int64_t count, QString& error);
    bool copyFileInChunks(QIODevice& source, int64_t length, QIODevice& out, QString& error);
    state::SpsHeader headerForSave(int32_t notesLength) const;
    bool writeRecords(QIODevice& out, const QString& path, QString& error, bool& liveMissing);
    void reportSave(const QString& path, bool written, bool liveMissing, int errorCode, const QString& error,
                    int step);
    void removeRecoveryFiles(const QString& path, bool written, int32_t notesLength);

    state::RunState& m_run;
    state::ShellState& m_shell;
    state::CurrentData& m_data;
    state::SaveState& m_save;
    platform::SettingsStore& m_settings;
    state::SessionLog& m_log;
    state::BusyPointer& m_busyPointer;
    state::ClientLink& m_clients;
    SpsNotes& m_notes;
    const LoadedSps& m_loaded;
    std::function<double(int64_t)> m_sweepTime;
    state::LiveRecording& m_recording;
    state::SavedFileLog& m_savedFiles;
};

}  // namespace spectrograph::datafiles
