#pragma once
// Rebuilds a data file from a live recording that was never saved: the sweep file (.spt)
// chosen in the load command, with its header file (.sph), a header file the user picks, or
// the header the editor last held. The new .sps goes beside the live files, which stay.

#include "common/result.h"
#include "spectrograph/datafiles/datafile_host.h"
#include "spectrograph/state/file_header.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/shell_state.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace platform {
class SettingsStore;
class UserPrompts;
}  // namespace platform

namespace spectrograph::datafiles {

class SpsFile;

// The start time a live file's name gives (yymmddhhnnss...); none when the name does not
// begin with twelve digits or they are not a date.
std::optional<double> startTimeFromLiveName(const QString& fileName);

// Writes header (NotesLength set from the notes), notes and the whole records of the sweep
// file as a new file at outPath, replacing it only once complete. Returns the records copied.
common::Result<int64_t> writeRecoveredFile(const QString& outPath, state::SpsHeader header,
                                           const QByteArray& notes, const QString& sweepPath,
                                           int32_t recordBytes);

class LiveRecovery final : public LiveFileRecovery {
public:
    static constexpr int64_t kCopyChunkBytes = 10'000'000;

    using SaveFileName = std::function<QString(const QString& proposedPath)>;

    LiveRecovery(state::RunState& run, state::ShellState& shell, state::CurrentData& data,
                 platform::SettingsStore& settings, platform::UserPrompts& prompts, state::SessionLog& log,
                 RecoveredHeaderEditor& editor, state::RunCommands& commands, SpsFile& file,
                 SaveFileName saveFileName);

    // From the loader with the path of a .spt: true with path replaced by the new .sps, false
    // when the load ends.
    bool recoverLiveFile(QString& path) override;

private:
    bool endLoad();
    bool takeHeaderFile(const QString& headerPath, const QString& sweepPath);
    bool askForHeader(const QString& sweepPath);
    // Whole records in the sweep file at the run's record length.
    int32_t wholeSweeps(const QString& sweepPath) const;

    state::RunState& m_run;
    state::ShellState& m_shell;
    state::CurrentData& m_data;
    platform::SettingsStore& m_settings;
    platform::UserPrompts& m_prompts;
    state::SessionLog& m_log;
    RecoveredHeaderEditor& m_editor;
    state::RunCommands& m_commands;
    SpsFile& m_file;
    SaveFileName m_saveFileName;
};

}  // namespace spectrograph::datafiles
