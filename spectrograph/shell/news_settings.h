#pragma once
// The news check's options as stored: whether it runs at start, the issue date last shown, and
// the host whose installers a news link may start.

#include <QString>

namespace platform {
class SettingsStore;
}

namespace spectrograph::shell {

// "AutoNews" (yes when absent); a text that is no yes/no leaves on as it was.
void readAutoNews(const platform::SettingsStore& store, bool& on);
void storeAutoNews(platform::SettingsStore& store, bool on);
// "LastNewsDate": the issue date of the news last shown at start; empty when none was.
QString storedLastNewsDate(const platform::SettingsStore& store);
void storeLastNewsDate(platform::SettingsStore& store, const QString& date);
// "NewsHost".
QString storedNewsHost(const platform::SettingsStore& store);

}  // namespace spectrograph::shell
