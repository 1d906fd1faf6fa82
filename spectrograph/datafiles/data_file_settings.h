#pragma once
// The stored options of the data files' folders and names: the support and data folders, the
// observatory at the end of a file name, the saved-files log, and the folder the file dialogs
// start in. Each writer stores what one user action changes.

#include <QString>

namespace platform {
class SettingsStore;
}
namespace spectrograph::state {
struct ShellOptions;
}

namespace spectrograph::datafiles {

// "AppendLocal": yes/no (default yes); a text that is neither leaves the option as it was.
void readAppendLocal(const platform::SettingsStore& store, state::ShellOptions& options);
void storeAppendLocal(platform::SettingsStore& store, bool on);

// "LogSavedFiles": yes/no (default no); a text that is neither leaves the option as it was.
void readLogSavedFiles(const platform::SettingsStore& store, state::ShellOptions& options);
void storeLogSavedFiles(platform::SettingsStore& store, bool on);

// "SupportDir" and "DataDirectory" as stored, "" for none.
void readFolderSettings(const platform::SettingsStore& store, state::ShellOptions& options);
void storeSupportDir(platform::SettingsStore& store, const QString& folder);
void storeDataDirectory(platform::SettingsStore& store, const QString& folder);

}  // namespace spectrograph::datafiles
