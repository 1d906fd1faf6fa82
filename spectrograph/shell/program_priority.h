#pragma once
// The "&Program Priority" menu of the main window: the spectrograph's own priority class, its
// check marks, the status line and the stored option.

#include <cstdint>

namespace common {
class NiceControl;
}
namespace platform {
class SettingsStore;
class UserPrompts;
}  // namespace platform

namespace spectrograph::state {
class ControlSurface;
class SessionLog;
struct ShellState;
}  // namespace spectrograph::state

namespace spectrograph::shell {

class ProgramPriority {
public:
    ProgramPriority(state::ShellState& shell, state::ControlSurface& controls, state::SessionLog& log,
                    platform::SettingsStore& settings, platform::UserPrompts& prompts,
                    common::NiceControl& nice);

    // 32, 32768, 128 or 256: checks its entry, sets the class, shows and stores the class granted;
    // any other value does nothing.
    void SetPriority(std::int32_t priorityClass);
    void mnuPriorityNormalClick() { SetPriority(32); }
    void mnuPriorityAboveNormalClick() { SetPriority(32768); }
    void mnuPriorityHighClick() { SetPriority(128); }
    // Asks first.
    void mnuPriorityRealTimeClick();

private:
    state::ShellState& m_shell;
    state::ControlSurface& m_controls;
    state::SessionLog& m_log;
    platform::SettingsStore& m_settings;
    platform::UserPrompts& m_prompts;
    common::NiceControl& m_nice;
};

}  // namespace spectrograph::shell
