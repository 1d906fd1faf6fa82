#include "spectrograph/datafiles/combine_settings.h"

#include "common/number_text.h"
#include "platform/settings_store.h"
#include "spectrograph/state/settings_title.h"

namespace spectrograph::datafiles {

namespace {

const QString kMinDuration = QStringLiteral("MinDurationCombineFile");
const QString kRename = QStringLiteral("RenameCombinedFiles");

QString option(const platform::SettingsStore& store, const QString& key, const QString& fallback) {
    return store.value(state::kSettingsApp, state::kSettingsSection, key, fallback);
}

void store(platform::SettingsStore& settings, const QString& key, const QString& value) {
    settings.setValue(state::kSettingsApp, state::kSettingsSection, key, value);
}

}  // namespace

QString storedMinDuration(const platform::SettingsStore& store) {
    return option(store, kMinDuration, QStringLiteral("10"));
}

void storeMinDuration(platform::SettingsStore& settings, const QString& text) {
    store(settings, kMinDuration, text);
}

bool storedRename(const platform::SettingsStore& store) {
    return common::roundHalfEven(common::val(option(store, kRename, QStringLiteral("1")))) != 0;
}

void storeRename(platform::SettingsStore& settings, bool rename) {
    store(settings, kRename, common::strText(rename ? 1 : 0));
}

}  // namespace spectrograph::datafiles
