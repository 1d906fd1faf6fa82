#include "spectrograph/shell/image_auto_save.h"

#include "common/number_text.h"
#include "platform/user_prompts.h"
#include "spectrograph/state/option_reader.h"
#include "spectrograph/state/shell_options.h"

namespace spectrograph::shell {

bool anyImageAutoSave(const state::ShellOptions& o) {
    return o.BottomWithData || o.TopWithData || o.DoRecentBottom || o.DoRecentTop;
}

bool ApplyAutoSaveOptions(const AutoSaveChoices& c, state::ShellOptions& o, platform::UserPrompts& prompts) {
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

void saveAutoSaveDefaults(const state::ShellOptions& o, state::OptionReader& r) {
    auto yesNo = [&](const QString& key, bool value) { r.store(key, common::boolText(value)); };
    yesNo(QStringLiteral("SaveImageOnlyWithRawTop"), o.SaveImageOnlyWithRawTop);
    yesNo(QStringLiteral("SaveImageOnlyWithRawBottom"), o.SaveImageOnlyWithRawBottom);
    r.store(QStringLiteral("RecentPicFilePath"), o.RecentPicFilePath);
    yesNo(QStringLiteral("DoRecentTop"), o.DoRecentTop);
    yesNo(QStringLiteral("DoRecentBottom"), o.DoRecentBottom);
    yesNo(QStringLiteral("TopWithData"), o.TopWithData);
    yesNo(QStringLiteral("BottomWithData"), o.BottomWithData);
    yesNo(QStringLiteral("CreateImageIndex"), o.CreateImageIndex);
    yesNo(QStringLiteral("CreateMasterIndex"), o.CreateMasterIndex);
}

}  // namespace spectrograph::shell
