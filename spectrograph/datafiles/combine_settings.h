#pragma once
// The combine window's stored options: the shortest file it keeps and whether processed files
// are renamed.

#include <QString>

namespace platform {
class SettingsStore;
}

namespace spectrograph::datafiles {

// "MinDurationCombineFile": the minutes box as typed (default "10").
QString storedMinDuration(const platform::SettingsStore& store);
void storeMinDuration(platform::SettingsStore& store, const QString& text);

// "RenameCombinedFiles": " 1" or " 0"; any number that does not round to 0 is yes (default yes).
bool storedRename(const platform::SettingsStore& store);
void storeRename(platform::SettingsStore& store, bool rename);

}  // namespace spectrograph::datafiles
