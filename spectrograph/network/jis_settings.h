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

// The JIS options window's choices: "JISrequest", "ShowJISinBanner", "AnnotateJISdata".
void storeJisRequest(platform::SettingsStore& store, const state::ShellOptions& options);
// "ConnectToJISstream": the stream switch of the Dorvane menu.
void storeJisStreamOn(platform::SettingsStore& store, bool on);

}  // namespace spectrograph::network
