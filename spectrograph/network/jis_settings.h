#pragma once
// The planner information stream's stored options: what is requested, where the answers are
// shown, and whether the stream connects at run start.

namespace platform {
class SettingsStore;
}
namespace spectrograph::state {
struct ShellOptions;
}

namespace spectrograph::network {

// "JISrequest" (the three usual items), "ShowJISinBanner" (yes) and "AnnotateJISdata" (no).
void readJisRequest(const platform::SettingsStore& store, state::ShellOptions& options);
// "ConnectToJISstream" (no) into the stream switch.
void readJisStreamOn(const platform::SettingsStore& store, state::ShellOptions& options);

// The JIS options window's choices: "JISrequest", "ShowJISinBanner", "AnnotateJISdata".
void storeJisRequest(platform::SettingsStore& store, const state::ShellOptions& options);
// "ConnectToJISstream": the stream switch of the Dorvane menu.
void storeJisStreamOn(platform::SettingsStore& store, bool on);

}  // namespace spectrograph::network
