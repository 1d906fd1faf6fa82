/*
 * Opens the header editor on a working copy of the header and decides what of the result is kept.
 * The metadata command refreshes that copy from the loaded header and the current times, and
 * passes it to the loader only after OK and only when no scan was running. The recovery route uses
 * the same editor but takes the working header as it finds it, and hands the sweep count back
 * through its argument.
 */
#include "spectrograph/datafiles/file_info.h"

#include "common/number_text.h"
#include "platform/user_prompts.h"
#include "spectrograph/datafiles/sps_file.h"

namespace spectrograph::datafiles {

FileInfo::FileInfo(state::RunState& run, state::ShellState& shell, state::CurrentData& data,
                   const state::RunTimes& times, SpsFile& file, platform::UserPrompts& prompts,
                   HeaderEditor& editor, DataFileWindows& windows, state::ControlState& controls)
    : m_run(run),
      m_shell(shell),
      m_data(data),
      m_times(times),
      m_file(file),
      m_prompts(prompts),
      m_editor(editor),
      m_windows(&windows),
      m_controls(controls) {}

void FileInfo::mnuInfo_Click(bool chartHasData) {
    if (chartHasData)
        ShowFileInfo();
    else
        m_prompts.message(QStringLiteral("Load File to see metadata."));
}

void FileInfo::ShowFileInfo() {
    m_shell.LastNamedRoutine = QStringLiteral("ShowFileInfo");
    // The editor's working copy: the header with the data in hand's times.
    m_data.WorkHeader = m_data.FileHeader;
    m_data.WorkHeader.StartObTime = m_times.start;
    m_data.WorkHeader.EndObTime = m_times.end;
    // Taken once, so the editor's lock, the caption and the decision after closing agree even if
    // Scanning changes meanwhile.
    const bool inhibit = m_run.Scanning;
    m_editor.open(HeaderEditMode::LoadedData, inhibit, QString(), m_times.sweeps);
    const QString caption =
        inhibit ? QStringLiteral("Header Editing Not Permitted While Scanning") : QString();
    // Every edited field of the header is kept, the two times with them.
    if (m_windows->showHeaderEditor(m_editor, caption) && !inhibit)
        m_file.takeEditedHeader(m_data.WorkHeader);
    m_controls.setCaption(ControlId::txtHiF, common::plainText(m_run.HiF / 1e6));
    m_controls.setCaption(ControlId::txtLowF, common::plainText(m_run.LowF / 1e6));
}

bool FileInfo::editRecoveredHeader(const QString& fileLabel, int32_t& sweeps) {
    m_editor.open(HeaderEditMode::Recovery, false, fileLabel, sweeps);
    if (!m_windows->showHeaderEditor(m_editor, QString()))
        return false;
    // Reached only after OK; on Cancel the caller's count stays as it was.
    sweeps = m_editor.sweeps();
    return true;
}

}  // namespace spectrograph::datafiles
