/*
 * Runs the index commands on the shared shell state and reports their outcome. The menu command
 * refills the shell's image lists and then builds the folder's page from them; CreateWebIndex
 * called directly uses the lists as they stand, so they must be filled first. Free functions of
 * the same names build and write the pages.
 */
#include "spectrograph/datafiles/web_image_index.h"

#include <QDir>

#include <utility>

#include "common/file_routines.h"
#include "platform/user_prompts.h"

namespace spectrograph::datafiles {

WebImageIndex::WebImageIndex(state::ShellState& shell, const state::SaveState& save,
                             platform::UserPrompts& prompts, state::SessionLog& log, ImageInfoReader info)
    : m_shell(shell), m_save(save), m_prompts(prompts), m_log(log), m_info(std::move(info)) {}

void WebImageIndex::report(const common::Result<QString>& done) {
    const QString text = done.ok() ? *done : done.errorText();
    m_log.setStatusText(text);
    m_log.AddtoLog(text);
}

void WebImageIndex::CreateWebIndex(const QString& folder) {
    const QString where = folder.isEmpty() ? common::StripFileName(m_save.LiveSaveFile) : folder;
    // Progress goes to the status line only; report() also logs the outcome.
    const auto status = [this](const QString& text) { m_log.setStatusText(text); };
    // The datafiles:: qualifier is needed, since the bare name would find this member function.
    report(datafiles::CreateWebIndex(where, m_shell.TopPics, m_shell.BottomPics, m_info, status));
}

void WebImageIndex::mnuCreateWebImageIndex_Click() {
    const QString folder =
        m_prompts.existingDirectory(QStringLiteral("Select Data Directory."), m_shell.DataDirectory);
    if (folder.isEmpty())
        return;
    listImagesForIndex(folder, m_shell.TopPics, m_shell.BottomPics);
    // Entry 0 of each list is an empty placeholder, so a size of 1 means no images.
    if (m_shell.TopPics.size() <= 1 && m_shell.BottomPics.size() <= 1) {
        m_log.setStatusText(QStringLiteral("Pictures not found."));
        return;
    }
    CreateWebIndex(folder);
}

// The observatory is one of the data folder's sub-folders.
void WebImageIndex::CreateMasterWebIndex(const QString& observatory) {
    const QString data = m_shell.DataDirectory;
    report(datafiles::CreateMasterWebIndex(observatory, data, QDir(data).filePath(observatory)));
}

}  // namespace spectrograph::datafiles
