#pragma once
// The clock synchronisation's options as stored: whether the computer clock is set from the
// time server at each run, and which server that is.

#include <QString>

#include <cstdint>

namespace platform {
class SettingsStore;
}
namespace spectrograph::state {
struct ShellOptions;
}

namespace spectrograph::shell {

// "SynchOnRun" (0 off, 1 on; 0 when absent); a text that is no 16-bit number leaves the option.
void readClockSettings(const platform::SettingsStore& store, state::ShellOptions& options);
// As plain digits.
void storeSynchOnRun(platform::SettingsStore& store, std::int16_t synch);
// "SNTPServer": "host" or "host:port".
QString storedSntpServer(const platform::SettingsStore& store);

}  // namespace spectrograph::shell
