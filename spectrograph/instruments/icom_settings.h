#pragma once
// The Icom receiver's stored options: the tune-mode and track switches of the main window's
// menu, and the panel's model, port, tuning step, noise blanker and volume. Each reader gives
// the value in force for a stored text (its default for none or one out of range); each writer
// stores what one user action changes.

#include <QString>

#include <cstdint>
#include <optional>

namespace platform {
class SettingsStore;
}
namespace spectrograph::state {
struct RunState;
struct ShellOptions;
}  // namespace spectrograph::state

namespace spectrograph::instruments {

// "TuneMode" into run.TuneMode; only the exact text True switches it on.
void readTuneMode(const platform::SettingsStore& store, state::RunState& run);
// "TrackF" into options.TrackF; only the exact text True switches it on.
void readTrackReceiver(const platform::SettingsStore& store, state::ShellOptions& options);
void storeTuneMode(platform::SettingsStore& store, bool on);
void storeTrackReceiver(platform::SettingsStore& store, bool on);

// The radio's CI-V model letter; the R75's for an empty text.
char storedIcomModel(const platform::SettingsStore& store);
// The panel's own port, 1 to 255; none when the stored number is outside.
std::optional<int> storedIcomPort(const platform::SettingsStore& store);
// The tuning step in kHz: 1, 10 or 100 (1 for any other number).
double storedTuneStep(const platform::SettingsStore& store);
// The noise blanker, 0 or 1.
std::int16_t storedNoiseBlanker(const platform::SettingsStore& store);
// The volume, 0 to 255 (100 outside).
std::int16_t storedIcomVolume(const platform::SettingsStore& store);

void storeIcomModel(platform::SettingsStore& store, char model);
void storeIcomPort(platform::SettingsStore& store, int port);
// The step as the panel shows it ("10").
void storeTuneStep(platform::SettingsStore& store, const QString& step);
void storeNoiseBlanker(platform::SettingsStore& store, int state);
void storeIcomVolume(platform::SettingsStore& store, int volume);
// "R8500on": the power button was pressed.
void storeIcomPowerOn(platform::SettingsStore& store);

}  // namespace spectrograph::instruments
