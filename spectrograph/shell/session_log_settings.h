#pragma once
// The session log's options as stored: whether the log is saved to its file, and whether the
// publisher's messages go into it.

namespace platform {
class SettingsStore;
}
namespace spectrograph::state {
struct ShellOptions;
}

namespace spectrograph::shell {

// "AutoSaveSessionLog" (yes when absent); a text that is no yes/no leaves the option.
void readSessionLogSettings(const platform::SettingsStore& store, state::ShellOptions& options);
// "LogPublisher" (no when absent); a text that is no yes/no leaves on as it was.
void readLogPublisher(const platform::SettingsStore& store, bool& on);
void storeAutoSaveSessionLog(platform::SettingsStore& store, bool on);
void storeLogPublisher(platform::SettingsStore& store, bool on);

}  // namespace spectrograph::shell
