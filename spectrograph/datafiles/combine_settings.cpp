/*
 * Keeps the combine window's two options in the settings store under fixed keys, with defaults for
 * values not yet stored.
 */
#include "spectrograph/datafiles/combine_settings.h"

#include "common/number_text.h"
#include "platform/settings_store.h"
#include "spectrograph/state/option_reader.h"

namespace spectrograph::datafiles {

namespace {

const QString kMinDuration = QStringLiteral("MinDurationCombineFile");
const QString kRename = QStringLiteral("RenameCombinedFiles");

}  // namespace

QString storedMinDuration(const platform::SettingsStore& store) {
    return state::storedOption(store, kMinDuration, QStringLiteral("10"));
}

void storeMinDuration(platform::SettingsStore& settings, const QString& text) {
    state::storeOption(settings, kMinDuration, text);
}

// The stored text is read as a number and rounded half to even, so "0.5" gives 0 and means no,
// while "1.5" gives 2 and means yes.
bool storedRename(const platform::SettingsStore& store) {
    return common::roundHalfEven(common::val(state::storedOption(store, kRename, QStringLiteral("1")))) != 0;
}

void storeRename(platform::SettingsStore& settings, bool rename) {
    state::storeOption(settings, kRename, common::strText(rename ? 1 : 0));
}

}  // namespace spectrograph::datafiles
