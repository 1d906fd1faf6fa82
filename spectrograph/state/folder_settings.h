#pragma once
// "LastLoadDir": the folder a file was last loaded from or saved to, shared by the data files'
// and the pictures' dialogs.

#include <QString>

namespace platform {
class SettingsStore;
}

namespace spectrograph::state {

// The stored folder, or otherwise when none is stored.
QString lastLoadDir(const platform::SettingsStore& store, const QString& otherwise = QString());
void storeLastLoadDir(platform::SettingsStore& store, const QString& folder);

}  // namespace spectrograph::state
