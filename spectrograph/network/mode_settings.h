#pragma once
// The operating-mode options the network modes store, with their stored forms. Each is written
// alone at the moment it changes, so a mode switch never adds a key the user has not set.

#include <cstdint>

namespace platform {
class SettingsStore;
}

namespace spectrograph::network {

// "OpMode": the mode's code with its sign place (" 3").
void storeOperatingMode(platform::SettingsStore& store, std::int32_t code);
// "MaxClients": the count as plain digits.
void storeMaxClients(platform::SettingsStore& store, std::int16_t count);
// "ServerAutoStart": True or False.
void storeServerAutoStart(platform::SettingsStore& store, bool on);

}  // namespace spectrograph::network
