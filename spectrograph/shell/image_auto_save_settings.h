#pragma once
// The image auto-save options as stored: the folder of the most recent pictures, which charts
// are saved as the most recent picture or with each data file, and whether only with raw data.

namespace platform {
class SettingsStore;
}
namespace spectrograph::state {
struct ShellOptions;
}

namespace spectrograph::shell {

// The folder and the four save switches; true when a folder is stored at all (an empty one too).
bool readRecentPictureSettings(const platform::SettingsStore& store, state::ShellOptions& options);
// The two "only with raw data" switches.
void readRawOnlySettings(const platform::SettingsStore& store, state::ShellOptions& options);
// Everything the image auto-save window sets, the index switches too (True/False).
void storeAutoSaveDefaults(platform::SettingsStore& store, const state::ShellOptions& options);

}  // namespace spectrograph::shell
