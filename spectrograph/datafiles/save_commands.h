/*
 * Declares the handler for the save clicks and file prompts. Other code reaches it through three
 * state interfaces: saved data, the live-save button and the save-file command. It keeps no
 * saved-state flags itself: the inline accessors read and write the shared SaveState, so a change
 * made through them is visible to the other holders of that object. Of its own it holds just a
 * file name; the data, controls, exporter, file and recorder it works with are passed in by
 * reference.
 */
#pragma once
// The save commands of the main window: the live-save button, "Save Data File", the view
// save, the snapshot button and its pop-up, the two live-saving options, and the file prompts
// for data and CSV files.

#include "spectrograph/datafiles/datafile_host.h"
#include "spectrograph/state/display_state.h"
#include "spectrograph/state/file_header.h"
#include "spectrograph/state/live_save_button.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/save_file_command.h"
#include "spectrograph/state/saved_data.h"
#include "spectrograph/state/shell_options.h"
#include "spectrograph/state/shell_state.h"

#include <QString>

namespace platform {
class Clock;
class SettingsStore;
class UserPrompts;
}  // namespace platform

namespace spectrograph::datafiles {

class DataFileNames;
class LiveRecorder;
class SpsFile;

class SaveCommands : public state::SavedData, public state::LiveSaveButton, public state::SaveFileCommand {
public:
    SaveCommands(state::RunState& run, state::ShellState& shell, state::CurrentData& data,
                 state::SaveState& save, state::ShellOptions& options, const state::DisplayState& display,
                 platform::SettingsStore& settings, platform::UserPrompts& prompts,
                 const platform::Clock& clock, state::SessionLog& log, DataFileWindow& window,
                 state::ControlSurface& controls, state::RunButtons& runButtons,
                 state::PictureSaves& pictures, DataFileExport& exporter, SpsFile& file, LiveRecorder& live,
                 DataFileNames& names);

    void cmdXsave_Click() override;
    void cmdSaveView_Click();
    void mnuSave_Click() override;
    void CheckForSave() override;
    bool DataSaved() const override { return m_save.DataSaved; }
    void setDataSaved(bool saved) override { m_save.DataSaved = saved; }
    bool SaveInProgress() const override { return m_save.SaveInProgress; }
    bool LoadedHeaderChanged() const override { return m_save.LoadedHeaderChanged; }
    // Callers of this interface can lower the flag but not raise it. SpsFile also lowers it at the
    // end of a load, because a freshly read header has no edits yet.
    void clearLoadedHeaderChanged() override { m_save.LoadedHeaderChanged = false; }
    // Both ends return to 0 together, so half of an earlier range cannot pair with a new one. The
    // saved flags stay as they are.
    void resetSaveRange() override {
        m_save.StartSave = 0;
        m_save.EndSave = 0;
    }
    // The data-file save dialog on a proposed path; "" when cancelled.
    QString GetSaveFileName(const QString& proposedPath);
    void CheckForExport();
    void cmdSnapShot_Click();
    // button 2 is the right mouse button.
    void cmdSnapShot_MouseDown(int button);
    void mnuSnapSaveTop_Click();
    void mnuSnapSaveBottom_Click();
    void mnuSnapSaveBoth_Click();
    void mnuSaveOnDemand_Click();
    void mnuSaveOnConnect_Click();

    // Returns a reference to the member, so copy it if the text must outlast this object or a
    // later change of name.
    const QString& SaveFileName() const { return m_saveFileName; }

private:
    bool chartHasData() const;
    QString dataFileDialog(const QString& proposedPath);
    void snapChoice(int which);

    // The references are bound at construction and cannot be pointed elsewhere, so the objects
    // behind them must outlive this one. The display state and the clock are const: they are read
    // here, not changed.
    state::RunState& m_run;
    state::ShellState& m_shell;
    state::CurrentData& m_data;
    state::SaveState& m_save;
    state::ShellOptions& m_options;
    const state::DisplayState& m_display;
    platform::SettingsStore& m_settings;
    platform::UserPrompts& m_prompts;
    const platform::Clock& m_clock;
    state::SessionLog& m_log;
    DataFileWindow& m_window;
    state::ControlSurface& m_controls;
    state::RunButtons& m_runButtons;
    state::PictureSaves& m_pictures;
    DataFileExport& m_exporter;
    SpsFile& m_file;
    LiveRecorder& m_live;
    DataFileNames& m_names;
    QString m_saveFileName;
};

}  // namespace spectrograph::datafiles
