#include "spectrograph/datafiles/file_info.h"

#include "common/number_text.h"
#include "platform/user_prompts.h"

namespace spectrograph::datafiles {

FileInfo::FileInfo(state::RunState& run, state::ShellState& shell, state::CurrentData& data,
                   state::DisplayState& display, platform::UserPrompts& prompts, HeaderEditor& editor,
                   DataFileWindows& windows, state::ControlState& controls)
    : m_run(run),
      m_shell(shell),
      m_data(data),
      m_display(display),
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
    m_data.WorkHeader = m_data.FileHeader;
    m_display.StartObTime = m_data.FileHeader.StartObTime;
    m_display.EndObTime = m_data.FileHeader.EndObTime;
    const bool inhibit = m_run.Scanning;
    m_editor.open(HeaderEditMode::LoadedData, inhibit, QString());
    const QString caption =
        inhibit ? QStringLiteral("Header Editing Not Permitted While Scanning") : QString();
    // Every edited field of the header is kept, not only the two times.
    if (m_windows->showHeaderEditor(m_editor, caption) && !inhibit)
        m_data.FileHeader = m_data.WorkHeader;
    m_controls.setCaption(ControlId::txtHiF, common::plainText(m_run.HiF / 1e6));
    m_controls.setCaption(ControlId::txtLowF, common::plainText(m_run.LowF / 1e6));
}

bool FileInfo::editRecoveredHeader(const QString& fileLabel) {
    m_editor.open(HeaderEditMode::Recovery, false, fileLabel);
    return m_windows->showHeaderEditor(m_editor, QString());
}

}  // namespace spectrograph::datafiles
