/*
 * Keeps one folder path in the settings store under the program's own title and section. Reader
 * and writer share one key, so each load finds the last stored folder.
 */
#include "spectrograph/state/folder_settings.h"

#include "platform/settings_store.h"
#include "spectrograph/state/settings_title.h"

namespace spectrograph::state {

namespace {
const QString kLastLoadDir = QStringLiteral("LastLoadDir");
}

QString lastLoadDir(const platform::SettingsStore& store, const QString& otherwise) {
    return store.value(kSettingsApp, kSettingsSection, kLastLoadDir, otherwise);
}

void storeLastLoadDir(platform::SettingsStore& store, const QString& folder) {
    store.setValue(kSettingsApp, kSettingsSection, kLastLoadDir, folder);
}

}  // namespace spectrograph::state
