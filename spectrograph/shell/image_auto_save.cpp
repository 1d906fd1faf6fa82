/*
 * Tells whether any chart image is saved automatically and copies the auto-save window's choices
 * into the options, all of them or none.
 */
#include "spectrograph/shell/image_auto_save.h"

#include "platform/user_prompts.h"
#include "spectrograph/state/shell_options.h"

namespace spectrograph::shell {

bool anyImageAutoSave(const state::ShellOptions& o) {
    // The raw-only and index switches do not count, as they save no image by themselves.
    return o.BottomWithData || o.TopWithData || o.DoRecentBottom || o.DoRecentTop;
}

bool ApplyAutoSaveOptions(const AutoSaveChoices& c, state::ShellOptions& o, platform::UserPrompts& prompts) {
    // Checked before the first assignment, so a refusal leaves the options untouched. Trimming
    // serves the test alone: a path of blanks is refused, but an accepted one keeps its outer
    // blanks.
    if ((c.doRecentTop || c.doRecentBottom) && c.recentPicFilePath.trimmed().isEmpty()) {
        prompts.message(QStringLiteral("You must specify a file path for the most recent image files."),
                        QString(), platform::MsgButtons::Ok);
        return false;
    }
    o.CreateMasterIndex = c.createMasterIndex;
    o.CreateImageIndex = c.createImageIndex;
    o.SaveImageOnlyWithRawTop = c.saveImageOnlyWithRawTop;
    o.SaveImageOnlyWithRawBottom = c.saveImageOnlyWithRawBottom;
    o.DoRecentTop = c.doRecentTop;
    o.DoRecentBottom = c.doRecentBottom;
    o.TopWithData = c.topWithData;
    o.BottomWithData = c.bottomWithData;
    o.RecentPicFilePath = c.recentPicFilePath;
    return true;
}

}  // namespace spectrograph::shell
