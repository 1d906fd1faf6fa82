#pragma once
// The stored options of the save commands: live saving from the run's start, the save button
// while running, and which chart the snapshot button saves.

namespace platform {
class SettingsStore;
}
namespace spectrograph::state {
struct ShellOptions;
}

namespace spectrograph::datafiles {

// "SaveOnConnect" and "SaveOnDemand": on only for exactly "True" (both default on).
void readSaveSwitches(const platform::SettingsStore& store, state::ShellOptions& options);
void storeSaveOnConnect(platform::SettingsStore& store, bool on);
void storeSaveOnDemand(platform::SettingsStore& store, bool on);

// "SnapShot": 1 top, 2 bottom, 3 both (default 1); a text that is no number reads as 0.
void readSnapShotChoice(const platform::SettingsStore& store, state::ShellOptions& options);
void storeSnapShotChoice(platform::SettingsStore& store, int choice);

}  // namespace spectrograph::datafiles
