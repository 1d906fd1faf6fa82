#pragma once
// The picture menu's commands beside the saves: the format of saved pictures and the review of
// a saved picture's comment block.

#include <QString>

#include "spectrograph/state/shell_options.h"
#include "spectrograph/state/shell_state.h"

namespace platform {
class SettingsStore;
class UserPrompts;
}  // namespace platform

namespace spectrograph::display {

class PictureSaver;

class PictureCommands {
public:
    PictureCommands(PictureSaver& saver, const state::ShellState& shell, state::ShellOptions& options,
                    platform::SettingsStore& settings, platform::UserPrompts& prompts);

    // "BMP", "JPG" or "PNG" becomes the format of saved pictures and is stored (the menu's
    // binding checks its entry).
    void setPicFormat(const QString& format);
    // "Review JPG/PNG Comment": a picture chosen (the dialog starts with the format's filter) and
    // its block shown.
    void mnuReviewJPGcomment_Click();

private:
    PictureSaver& m_saver;
    const state::ShellState& m_shell;
    state::ShellOptions& m_options;
    platform::SettingsStore& m_settings;
    platform::UserPrompts& m_prompts;
};

}  // namespace spectrograph::display
