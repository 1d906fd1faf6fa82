#pragma once
// The stored options of the links between stations: this station's address and server port and
// its address on the Internet, the server a client connects to (the last one listed or the one
// typed in), whether a client leaves its server when a schedule ends, and the colour offsets a
// client keeps for each server.

#include <QString>

namespace platform {
class SettingsStore;
}
namespace spectrograph::state {
struct ShellOptions;
}

namespace spectrograph::network {

// "LocalIP" (0.0.0.0).
void readLocalIp(const platform::SettingsStore& store, state::ShellOptions& options);
// "RemoteIP", "RemotePort" (3627) and the server port under its lower-case name
// "localserverport" (3627).
void readRemoteServer(const platform::SettingsStore& store, state::ShellOptions& options);
// "CheckIP" (no), "InternetIP" and the server port as the local-connection window stores it,
// "LocalServerPort" (3627).
void readInternetAddress(const platform::SettingsStore& store, state::ShellOptions& options);
// "ClientScheduleDisconnect" (yes).
void readClientScheduleDisconnect(const platform::SettingsStore& store, state::ShellOptions& options);
void storeClientScheduleDisconnect(platform::SettingsStore& store, bool on);
// "ManualIP" (0.0.0.0) and "ManualPort" (0): the server the user typed in.
void readManualServer(const platform::SettingsStore& store, state::ShellOptions& options);

// "LocalIP" and "LocalServerPort", the port as the user typed it.
void storeLocalAddress(platform::SettingsStore& store, const QString& lanIp, const QString& portText);
void storeInternetIp(platform::SettingsStore& store, const QString& ip);
void storeCheckIp(platform::SettingsStore& store, bool check);
// "ManualIP" and "ManualPort", the port as plain digits.
void storeManualServer(platform::SettingsStore& store, const QString& ip, int port);

}  // namespace spectrograph::network
