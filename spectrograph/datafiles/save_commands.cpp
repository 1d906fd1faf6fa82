/*
 * Carries out the save, export and snapshot commands. The commands describe what they want in the
 * shared SaveState flags, and CheckForSave reads those flags, picks a name, asks the user if
 * needed and has SpsFile write. The flags must therefore be set before CheckForSave is called and
 * cleared after it. Live saving takes its own way through cmdXsave_Click, which starts the
 * recorder or stops it and turns the recording into a data file. Menu choices are applied to the
 * options and controls and then stored in the settings.
 */
#include "spectrograph/datafiles/save_commands.h"

#include "common/file_routines.h"
#include "common/number_text.h"
#include "platform/clock.h"
#include "platform/settings_store.h"
#include "platform/user_prompts.h"
#include "spectrograph/datafiles/data_file_names.h"
#include "spectrograph/datafiles/datafile_host.h"
#include "spectrograph/datafiles/live_recorder.h"
#include "spectrograph/datafiles/save_settings.h"
#include "spectrograph/datafiles/sps_file.h"

#include <QFileInfo>

namespace spectrograph::datafiles {

namespace {

// A chosen name without an extension gets the default one.
QString withDefaultExtension(const QString& path, const QString& ext) {
    // Any suffix counts as an extension: "run" becomes "run.csv", but "run.12" stays as it is.
    return QFileInfo(path).suffix().isEmpty() ? path + u'.' + ext : path;
}

}  // namespace

SaveCommands::SaveCommands(state::RunState& run, state::ShellState& shell, state::CurrentData& data,
                           state::SaveState& save, state::ShellOptions& options,
                           const state::DisplayState& display, platform::SettingsStore& settings,
                           platform::UserPrompts& prompts, const platform::Clock& clock,
                           state::SessionLog& log, DataFileWindow& window, state::ControlSurface& controls,
                           state::RunButtons& runButtons, state::PictureSaves& pictures,
                           DataFileExport& exporter, SpsFile& file, LiveRecorder& live, DataFileNames& names)
    : m_run(run),
      m_shell(shell),
      m_data(data),
      m_save(save),
      m_options(options),
      m_display(display),
      m_settings(settings),
      m_prompts(prompts),
      m_clock(clock),
      m_log(log),
      m_window(window),
      m_controls(controls),
      m_runButtons(runButtons),
      m_pictures(pictures),
      m_exporter(exporter),
      m_file(file),
      m_live(live),
      m_names(names) {}

// Tested by the view save, the whole-file save and the snapshot. CheckForSave and CheckForExport
// do not test it themselves.
bool SaveCommands::chartHasData() const {
    return m_display.ChartHasData;
}

// One button does both: with no live save running it starts one and returns, otherwise it ends the
// running one and writes the data file.
void SaveCommands::cmdXsave_Click() {
    m_shell.LastNamedRoutine = QStringLiteral("cmdXsave");
    if (m_shell.DetectTZ) {
        m_shell.TZ = platform::timeZoneOffsetHours(m_clock);
        // The correction is in days and has the opposite sign of the offset: -5 hours gives 5/24,
        // about 0.208. Without DetectTZ both values stay as they were set.
        m_shell.UTCorrection = -m_shell.TZ / 24.0;
    }
    if (!m_live.LiveSaving()) {
        m_live.InitLiveSave();
        return;
    }
    m_log.AddtoLog(QStringLiteral("Closing LiveSaveFile: ") + m_save.LiveSaveFile);
    // Live saving is switched off and its file closed before SaveDataFile runs. LiveSaveFile is
    // still read after the close, because the target name is derived from it.
    m_live.setLiveSaving(false);
    m_live.closeLiveSaveFile();
    // The live base name, unless a file took it meanwhile.
    QString target = spsPathFor(m_save.LiveSaveFile);
    if (QFileInfo::exists(target))
        target = m_names.freePath(target);
    if (target.isEmpty())
        m_log.AddtoLog(QStringLiteral("No free data file name; the live files are kept: ") +
                       m_save.LiveSaveFile);
    else
        m_file.SaveDataFile(target);
    // The caption goes back even when no free name was found, since live saving has ended either
    // way.
    m_runButtons.setSaveCaption(QStringLiteral("&Start Saving"));
}

// Shared by GetSaveFileName and CheckForSave. An empty result means the user cancelled, and no
// extension is added to it.
QString SaveCommands::dataFileDialog(const QString& proposedPath) {
    const QString chosen = m_prompts.saveFileName(QStringLiteral("Save Data File (Cancel to Abort Save)"),
                                                  proposedPath, QStringLiteral("spectrograph data (*.sps)"));
    return chosen.isEmpty() ? QString() : withDefaultExtension(chosen, QStringLiteral("sps"));
}

QString SaveCommands::GetSaveFileName(const QString& proposedPath) {
    m_shell.LastNamedRoutine = QStringLiteral("GetSaveFileName");
    return dataFileDialog(proposedPath);
}

// Does nothing unless a live save is running or a save was requested. While live saving, the name
// follows the live file; otherwise a new one is made from the data.
void SaveCommands::CheckForSave() {
    m_shell.LastNamedRoutine = QStringLiteral("CheckForSave");
    if (m_live.LiveSaving()) {
        m_saveFileName = spsPathFor(m_save.LiveSaveFile);
        if (QFileInfo::exists(m_saveFileName))
            m_saveFileName = m_names.freePath(m_saveFileName);
    } else if (!m_save.SaveRequested && !m_save.RemoteSaveRequest) {
        return;
    } else {
        // A name offered in the dialog gets its folders only once a file is written there.
        m_saveFileName = m_names.NameDataFile(QString(), m_save.RemoteSaveRequest || !m_save.SaveRequested);
    }
    if (m_saveFileName.isEmpty()) {
        m_log.setStatusText(QStringLiteral("No free data file name: nothing saved."));
        m_log.AddtoLog(QStringLiteral("CheckForSave found no free data file name."));
        return;
    }
    // A remote request wins over a local one: with both set, the file is written under the
    // proposed name without asking.
    if (m_save.SaveRequested && !m_save.RemoteSaveRequest) {
        const QString chosen = dataFileDialog(m_saveFileName);
        if (chosen.isEmpty()) {
            // Cancel writes nothing but sets DataSaved all the same.
            m_save.DataSaved = true;
            return;
        }
        m_saveFileName = chosen;
        m_window.refresh();
    }
    // Comes after the dialog because the user may have chosen another folder, and a cancelled save
    // should leave no new folder behind.
    m_names.makeFolderFor(m_saveFileName);
    m_file.SaveDataFile(m_saveFileName);
    // Success is judged by the file being present. If it is missing, one more attempt is made and
    // its outcome goes only to the log.
    if (QFileInfo::exists(m_saveFileName))
        return;
    m_log.AddtoLog(QStringLiteral("CheckForSave failed to create: ") + m_saveFileName);
    m_log.AddtoLog(QStringLiteral("Re-trying to save file."));
    m_file.SaveDataFile(m_saveFileName);
    m_log.AddtoLog(QFileInfo::exists(m_saveFileName) ? QStringLiteral("Re-try succeeded.")
                                                     : QStringLiteral("Re-try also failed."));
}

void SaveCommands::CheckForExport() {
    m_shell.LastNamedRoutine = QStringLiteral("CheckForExport");
    // The export of a loaded file is named after the file, whose name its first sweep's second
    // need not give (a live recording is named when it opens).
    const QString loaded = m_file.LoadedFileName();
    // The last argument is false because the name is only a proposal for the dialog; the folder is
    // made further down, once a name has been accepted.
    m_saveFileName = loaded.isEmpty() ? m_names.NameDataFile(QStringLiteral("csv"), false)
                                      : m_names.nameLike(loaded, QStringLiteral("csv"), false);
    const QString chosen =
        m_prompts.saveFileName(QStringLiteral("Export Data to CSV file(Cancel to Abort)"), m_saveFileName,
                               QStringLiteral("comma separated value file (*.csv)"));
    if (chosen.isEmpty())
        return;
    m_saveFileName = withDefaultExtension(chosen, QStringLiteral("csv"));
    m_names.makeFolderFor(m_saveFileName);
    m_window.refresh();
    m_exporter.ExportDataFile(m_saveFileName);
}

// Limits the save to the sweeps now on view by noting the left and right ends. Without chart data
// it drops through to the lines that clear the flags; StartSave and EndSave keep their values.
void SaveCommands::cmdSaveView_Click() {
    m_save.SaveRequested = true;
    m_save.SaveView = true;
    m_save.StartSave = m_display.LeftSweep;
    m_save.EndSave = m_display.RightSweep;
    if (chartHasData())
        CheckForSave();
    m_save.SaveRequested = false;
    m_save.SaveView = false;
}

// Tests for data before setting any flag, so the early return has nothing to undo.
void SaveCommands::mnuSave_Click() {
    if (!chartHasData()) {
        m_log.setStatusText(QStringLiteral("No File Loaded!"));
        return;
    }
    m_save.SaveRequested = true;
    m_save.SaveWholeFile = true;
    CheckForSave();
    m_save.SaveRequested = false;
    m_save.SaveWholeFile = false;
}

void SaveCommands::cmdSnapShot_Click() {
    const int choice = static_cast<int>(m_options.SnapShot);
    // Maps the stored choice to the chart code: 1 gives 1, 2 gives 4, 3 gives 3, and any other
    // value falls back to 1. With chart data, choice 2 is sent as -4; while scanning without chart
    // data it is sent as 4.
    const int code = choice == 2 ? 4 : choice == 3 ? 3 : 1;
    int chart = chartHasData() ? -code : code;
    if (chartHasData() || m_run.Scanning)
        m_pictures.SaveAPicture(chart);
}

void SaveCommands::cmdSnapShot_MouseDown(int button) {
    if (button == 2)
        m_window.showSnapShotMenu();
}

// Keeps exactly one of the three menu items checked for a choice of 1 to 3 and remembers it, both
// for the next cmdSnapShot_Click and in the settings.
void SaveCommands::snapChoice(int which) {
    m_controls.setChecked(ControlId::mnuSnapSaveTop, which == 1);
    m_controls.setChecked(ControlId::mnuSnapSaveBottom, which == 2);
    m_controls.setChecked(ControlId::mnuSnapSaveBoth, which == 3);
    m_options.SnapShot = which;
    storeSnapShotChoice(m_settings, which);
}

void SaveCommands::mnuSnapSaveTop_Click() {
    snapChoice(1);
}
void SaveCommands::mnuSnapSaveBottom_Click() {
    snapChoice(2);
}
void SaveCommands::mnuSnapSaveBoth_Click() {
    snapChoice(3);
}

void SaveCommands::mnuSaveOnDemand_Click() {
    m_options.SaveOnDemand = !m_options.SaveOnDemand;
    m_controls.setChecked(ControlId::mnuSaveOnDemand, m_options.SaveOnDemand);
    if (m_options.SaveOnDemand) {
        // A live save already running keeps offering its stop.
        if (m_live.LiveSaving())
            m_runButtons.setSaveCaption(QStringLiteral("&Stop Saving"));
        else
            m_runButtons.setSaveCaption(QStringLiteral("&Start Saving"));
        // The button is shown at once only during a scan; otherwise its visibility is left alone
        // here.
        if (m_run.Scanning)
            m_runButtons.setSaveVisible(true);
    } else {
        // Hides the button only; a live save that is running is not stopped by it.
        m_runButtons.setSaveVisible(false);
    }
    storeSaveOnDemand(m_settings, m_options.SaveOnDemand);
}

void SaveCommands::mnuSaveOnConnect_Click() {
    m_options.SaveOnConnect = !m_options.SaveOnConnect;
    m_controls.setChecked(ControlId::mnuSaveOnConnect, m_options.SaveOnConnect);
    storeSaveOnConnect(m_settings, m_options.SaveOnConnect);
}

}  // namespace spectrograph::datafiles
