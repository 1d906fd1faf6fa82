#pragma once
// The menus' web image index commands: the index page of a folder of saved chart images and the
// master page of an observatory. Progress and the outcome go to the status line and the log.

#include <QString>

#include "spectrograph/datafiles/master_web_index.h"
#include "spectrograph/datafiles/web_index.h"
#include "spectrograph/state/file_header.h"
#include "spectrograph/state/session_log.h"
#include "spectrograph/state/shell_state.h"
#include "spectrograph/state/web_index_page.h"

namespace platform {
class UserPrompts;
}

namespace spectrograph::datafiles {

class WebImageIndex final : public MasterWebIndex, public state::WebIndexPage {
public:
    // info reads an image's comment block (the picture code knows its forms).
    WebImageIndex(state::ShellState& shell, const state::SaveState& save, platform::UserPrompts& prompts,
                  state::SessionLog& log, ImageInfoReader info);

    // The page of a folder from the image lists; an empty folder is the live file's.
    void CreateWebIndex(const QString& folder) override;
    // "Create Web Image Index": a folder chosen, its images listed, its page written.
    void mnuCreateWebImageIndex_Click();
    // "Create Master Web Index", from the observatory chooser; the page goes into the data folder.
    void CreateMasterWebIndex(const QString& observatory) override;

private:
    void report(const common::Result<QString>& done);

    state::ShellState& m_shell;
    const state::SaveState& m_save;
    platform::UserPrompts& m_prompts;
    state::SessionLog& m_log;
    ImageInfoReader m_info;
};

}  // namespace spectrograph::datafiles
