#pragma once
// The options for saving chart images automatically, as the auto-save window edits them.

#include <QString>
#include "spectrograph/state/option_reader.h"

namespace platform {
class UserPrompts;
}
namespace spectrograph::state {
struct ShellOptions;
}

namespace spectrograph::shell {

struct AutoSaveChoices {
    QString recentPicFilePath;
    bool doRecentTop = false;
    bool doRecentBottom = false;
    bool topWithData = false;
    bool bottomWithData = false;
    bool saveImageOnlyWithRawTop = false;
    bool saveImageOnlyWithRawBottom = false;
    bool createImageIndex = false;
    bool createMasterIndex = false;
};

// True when any image is saved automatically (the menu entry's tick).
bool anyImageAutoSave(const state::ShellOptions& options);
// Takes the choices, or refuses them all (after saying why) when an overwritten image is asked
// for without a folder.
bool ApplyAutoSaveOptions(const AutoSaveChoices& choices, state::ShellOptions& options,
                          platform::UserPrompts& prompts);
}  // namespace spectrograph::shell
