#pragma once
// The publisher's stored options: the locator service and the address-check page it is given,
// whether this server is made public, and whether its window is shown.

namespace platform {
class SettingsStore;
}
namespace spectrograph::state {
struct ShellOptions;
}

namespace spectrograph::network {

// "ILS" and "IpCheckURL", each with its service's usual address.
void readPublisherAddresses(const platform::SettingsStore& store, state::ShellOptions& options);
// "MakePublic" (no).
void readMakePublic(const platform::SettingsStore& store, state::ShellOptions& options);
// "ShowPublisher" (yes).
void readShowPublisher(const platform::SettingsStore& store, state::ShellOptions& options);

void storeMakePublic(platform::SettingsStore& store, bool on);
void storeShowPublisher(platform::SettingsStore& store, bool on);

}  // namespace spectrograph::network
