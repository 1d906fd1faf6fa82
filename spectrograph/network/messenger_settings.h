#pragma once
// The messenger link's stored options: whether tuned frequencies are sent, and where to.

#include <QString>

#include <cstdint>

namespace platform {
class SettingsStore;
}
namespace spectrograph::state {
struct ShellOptions;
}

namespace spectrograph::network {

// "SendFtoHV" (0), "HVMIP" (0.0.0.0) and "HVMPort" (0).
void readMessengerLink(const platform::SettingsStore& store, state::ShellOptions& options);
// The window's entries in the order it stores them: the port as typed, the address, and the send
// switch as 0 or 1 with its sign place.
void storeMessengerLink(platform::SettingsStore& store, const QString& portText, const QString& ip,
                        std::int16_t send);

}  // namespace spectrograph::network
