#pragma once
// The "Metadata" command (mnuInfo, ShowFileInfo) and the recovery's header step: both open the
// header editor on a working copy of the header and decide what of it the data takes.

#include "spectrograph/datafiles/data_file_windows.h"
#include "spectrograph/datafiles/datafile_host.h"
#include "spectrograph/datafiles/header_editor.h"
#include "spectrograph/state/control_state.h"
#include "spectrograph/state/file_header.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/run_times.h"
#include "spectrograph/state/shell_state.h"

#include <QString>

namespace platform {
class UserPrompts;
}  // namespace platform

namespace spectrograph::datafiles {

class SpsFile;

class FileInfo final : public RecoveredHeaderEditor {
public:
    // times: the data in hand's, which the loader (file) takes from an edited header. After the
    // editor closed, the main window's frequency boxes show HiF and LowF.
    FileInfo(state::RunState& run, state::ShellState& shell, state::CurrentData& data,
             const state::RunTimes& times, SpsFile& file, platform::UserPrompts& prompts,
             HeaderEditor& editor, DataFileWindows& windows, state::ControlState& controls);

    void mnuInfo_Click(bool chartHasData);
    void ShowFileInfo();
    // The recovery's step: the editor on WorkHeader and the sweep file's count with the sweep
    // file's name; true on OK, with WorkHeader and sweeps as edited.
    bool editRecoveredHeader(const QString& fileLabel, int32_t& sweeps) override;
    void setWindows(DataFileWindows& windows) { m_windows = &windows; }

private:
    state::RunState& m_run;
    state::ShellState& m_shell;
    state::CurrentData& m_data;
    const state::RunTimes& m_times;
    SpsFile& m_file;
    platform::UserPrompts& m_prompts;
    HeaderEditor& m_editor;
    DataFileWindows* m_windows;
    state::ControlState& m_controls;
};

}  // namespace spectrograph::datafiles
