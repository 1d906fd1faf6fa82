#pragma once
// The antenna controller's stored address, and the plain password an earlier version kept in
// the settings file until it moves to the secret store.

#include <QString>

#include <optional>

namespace platform {
class SettingsStore;
}
namespace spectrograph::state {
struct ShellOptions;
}

namespace spectrograph::network {

// "ANT_IP" (empty).
void readAntennaIp(const platform::SettingsStore& store, state::ShellOptions& options);
void storeAntennaIp(platform::SettingsStore& store, const QString& ip);

// The plain "ANT_PW" when the settings file holds one, even an empty one.
std::optional<QString> storedPlainAntennaPassword(const platform::SettingsStore& store);
void removePlainAntennaPassword(platform::SettingsStore& store);

}  // namespace spectrograph::network
