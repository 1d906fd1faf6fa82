#pragma once
// The operating-mode options: the mode, the server's client limit, its run start on entering
// server mode and its remote control, with their defaults and stored forms. Each is written alone
// at the moment it changes, so a mode switch never adds a key the user has not set.

#include <cstdint>

namespace platform {
class SettingsStore;
}
namespace spectrograph::state {
struct RunState;
struct ShellOptions;
}  // namespace spectrograph::state

namespace spectrograph::network {

// "OpMode" (1, stand-alone) into the run's mode code.
void readOperatingMode(const platform::SettingsStore& store, state::RunState& run);
// "MaxClients" (5) as stored; the caller refuses a count out of range.
void readMaxClients(const platform::SettingsStore& store, state::ShellOptions& options);
// "ServerAutoStart" (no).
void readServerAutoStart(const platform::SettingsStore& store, state::ShellOptions& options);
// "AllowRemoteControl": yes only for "True" in any case, blanks around it allowed.
bool storedRemoteControlAllowed(const platform::SettingsStore& store);

// What a mode switch takes back from the store: the channel count ("NumChannels", 200) and the
// receiver ("Spec", or the given default), each as the number the text starts with.
double storedChannelCount(const platform::SettingsStore& store);
double storedReceiver(const platform::SettingsStore& store, int defaultReceiver);

// "OpMode": the mode's code with its sign place (" 3").
void storeOperatingMode(platform::SettingsStore& store, std::int32_t code);
// "MaxClients": the count as plain digits.
void storeMaxClients(platform::SettingsStore& store, std::int16_t count);
// "ServerAutoStart": True or False.
void storeServerAutoStart(platform::SettingsStore& store, bool on);

}  // namespace spectrograph::network
