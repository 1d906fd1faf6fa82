/*
 * Reads and writes the image auto-save options as settings keys. Reading comes in two parts, the
 * recent-picture group and the raw-only pair, while storing writes both groups and the index
 * switches in one call. Every switch read here falls back to "False", so an empty store turns no
 * saving on.
 */
#include "spectrograph/shell/image_auto_save_settings.h"

#include <QString>

#include "common/number_text.h"
#include "platform/settings_store.h"
#include "spectrograph/state/option_reader.h"
#include "spectrograph/state/shell_options.h"

namespace spectrograph::shell {

namespace {

// One constant for the presence test, the read and the write, so the three cannot drift apart.
const QString kRecentPath = QStringLiteral("RecentPicFilePath");

}  // namespace

bool readRecentPictureSettings(const platform::SettingsStore& store, state::ShellOptions& o) {
    const state::OptionReader r(store);
    // Asked separately because the read below falls back to an empty text, after which a missing
    // folder and one stored as empty would look alike.
    const bool pathStored = r.contains(kRecentPath);
    r.text(kRecentPath, QString(), o.RecentPicFilePath);
    r.yesNo(QStringLiteral("DoRecentTop"), QStringLiteral("False"), o.DoRecentTop);
    r.yesNo(QStringLiteral("DoRecentBottom"), QStringLiteral("False"), o.DoRecentBottom);
    r.yesNo(QStringLiteral("TopWithData"), QStringLiteral("False"), o.TopWithData);
    r.yesNo(QStringLiteral("BottomWithData"), QStringLiteral("False"), o.BottomWithData);
    return pathStored;
}

void readRawOnlySettings(const platform::SettingsStore& store, state::ShellOptions& o) {
    const state::OptionReader r(store);
    r.yesNo(QStringLiteral("SaveImageOnlyWithRawTop"), QStringLiteral("False"), o.SaveImageOnlyWithRawTop);
    r.yesNo(QStringLiteral("SaveImageOnlyWithRawBottom"), QStringLiteral("False"),
            o.SaveImageOnlyWithRawBottom);
}

// Writes the options as they stand, without checking the folder; that check belongs to
// ApplyAutoSaveOptions, which has to accept the choices first.
void storeAutoSaveDefaults(platform::SettingsStore& settings, const state::ShellOptions& o) {
    const auto yesNo = [&](const QString& key, bool on) {
        state::storeOption(settings, key, common::boolText(on));
    };
    yesNo(QStringLiteral("SaveImageOnlyWithRawTop"), o.SaveImageOnlyWithRawTop);
    yesNo(QStringLiteral("SaveImageOnlyWithRawBottom"), o.SaveImageOnlyWithRawBottom);
    state::storeOption(settings, kRecentPath, o.RecentPicFilePath);
    yesNo(QStringLiteral("DoRecentTop"), o.DoRecentTop);
    yesNo(QStringLiteral("DoRecentBottom"), o.DoRecentBottom);
    yesNo(QStringLiteral("TopWithData"), o.TopWithData);
    yesNo(QStringLiteral("BottomWithData"), o.BottomWithData);
    // The two index switches are stored here, but neither reader above loads them.
    yesNo(QStringLiteral("CreateImageIndex"), o.CreateImageIndex);
    yesNo(QStringLiteral("CreateMasterIndex"), o.CreateMasterIndex);
}

}  // namespace spectrograph::shell
