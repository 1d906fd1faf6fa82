#pragma once
// The program's priority class as stored: read at start and applied, stored again whenever a
// priority entry is chosen.

#include <cstdint>

namespace platform {
class SettingsStore;
}
namespace spectrograph::state {
struct ShellOptions;
}

namespace spectrograph::shell {

// "Priority" (normal, &H20, when absent) as a number; a text that is none leaves the option.
void readPrioritySettings(const platform::SettingsStore& store, state::ShellOptions& options);
// The class granted, as plain digits.
void storePriority(platform::SettingsStore& store, std::int32_t priorityClass);

}  // namespace spectrograph::shell
