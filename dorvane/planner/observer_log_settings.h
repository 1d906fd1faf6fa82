#pragma once
// The observer log window's stored options: quick logging, UT stamps, the default folder for
// logs and the folder a file was last appended from. Each writer stores one user action and
// writes the file out.

#include <QString>

namespace platform {
class SettingsStore;
}

namespace dorvane::planner {

// "QuickLog" and "OLogUT": on only for exactly "True"; on when missing.
bool readQuickLog(const platform::SettingsStore& store);
bool readLogUseUT(const platform::SettingsStore& store);
// "DefaultLogDirectory"; empty when none is stored.
QString readDefaultLogDirectory(const platform::SettingsStore& store);
// "LastLoadDir" as stored, "\" when missing.
QString readLastLoadDir(const platform::SettingsStore& store);

void storeQuickLog(platform::SettingsStore& store, bool on);
void storeLogUseUT(platform::SettingsStore& store, bool on);
void storeDefaultLogDirectory(platform::SettingsStore& store, const QString& folder);
void storeLastLoadDir(platform::SettingsStore& store, const QString& folder);

}  // namespace dorvane::planner
