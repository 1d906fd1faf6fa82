#pragma once
// The stored options of a run: the band, the receiver chosen and its channel count, the receiver
// bridge, the SDRplay configuration, the sweep timer, and what run start takes afresh from the
// settings file. Reading fills the fields start-up keeps; each store is one user action's.

#include <QString>

#include <cstdint>

namespace platform {
class SettingsStore;
}

namespace spectrograph::state {
struct BandTexts;
struct RunState;
struct ShellOptions;
}  // namespace spectrograph::state

namespace spectrograph::acquisition {

// "LowF" and "HiF": the frequency boxes' texts, MHz.
void readBandSettings(const platform::SettingsStore& store, state::ShellOptions& options);
void storeBand(platform::SettingsStore& store, const state::BandTexts& band);

// "RCVRremoteIP" and "RCVRremoteport"; a port outside 1 to 65535 is kept as read, for start-up to refuse.
void readBridgeSettings(const platform::SettingsStore& store, state::ShellOptions& options);
// The stored port text, trimmed, as the start-up log names it.
QString storedBridgePortText(const platform::SettingsStore& store);
void storeBridgeIP(platform::SettingsStore& store, const QString& ip);
// Plain digits with the sign place of a number (" 8888").
void storeBridgePort(platform::SettingsStore& store, std::int32_t port);

// "IFfreq", "Spec" and "SDRPlayConfigFile".
void readReceiverSettings(const platform::SettingsStore& store, state::ShellOptions& options,
                          state::RunState& run);
void storeSdrPlayConfigFile(platform::SettingsStore& store, const QString& path);
// "Spec" and "SpecBaud", as a receiver chosen stores them.
void storeReceiverChoice(platform::SettingsStore& store, std::int32_t spec, const QString& baud);
// "SpecBaud".
void readSpecBaud(const platform::SettingsStore& store, state::RunState& run);

// "NumChannels": start-up's, the count a receiver's section stores, and the count the user chose.
void readChannelSettings(const platform::SettingsStore& store, state::ShellOptions& options);
QString storedChannelCount(const platform::SettingsStore& store, const QString& section);
void storeChannelCount(platform::SettingsStore& store, std::int32_t channels);

// "UpdateInterval" and "StallRestart".
void readSweepTimerSettings(const platform::SettingsStore& store, state::ShellOptions& options);
void storeUpdateInterval(platform::SettingsStore& store, int ms);

// Read again at each run start: another program may have written them meanwhile.
struct RunStartSettings {
    static QString spec(const platform::SettingsStore& store, const QString& otherwise = QStringLiteral("2"));
    static QString channels(const platform::SettingsStore& store);  // "200" when none
    // The station's notes, which a run and a server's description carry.
    static QString notes(const platform::SettingsStore& store);
};

// The station's notes, as its window stores them.
void storeNotes(platform::SettingsStore& store, const QString& notes);

}  // namespace spectrograph::acquisition
