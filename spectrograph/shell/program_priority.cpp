/*
 * Turns a menu choice into a process priority. SetPriority checks the class against a fixed table,
 * moves the check marks, makes the request through the nice control, then reports and stores what
 * was granted. The real-time entry puts a question in front of the same path.
 */
#include "spectrograph/shell/program_priority.h"

#include "common/process_priority.h"
#include "platform/user_prompts.h"
#include "spectrograph/shell/priority_settings.h"
#include "spectrograph/state/control_surface.h"
#include "spectrograph/state/session_log.h"
#include "spectrograph/state/shell_state.h"

namespace spectrograph::shell {

namespace {
struct Entry {
    std::int32_t priorityClass;
    ControlId entry;
};
constexpr Entry kEntries[] = {{32, ControlId::mnuPriorityNormal},
                              {32768, ControlId::mnuPriorityAboveNormal},
                              {128, ControlId::mnuPriorityHigh},
                              {256, ControlId::mnuPriorityRealTime}};
}  // namespace

ProgramPriority::ProgramPriority(state::ShellState& shell, state::ControlSurface& controls,
                                 state::SessionLog& log, platform::SettingsStore& settings,
                                 platform::UserPrompts& prompts, common::NiceControl& nice)
    : m_shell(shell),
      m_controls(controls),
      m_log(log),
      m_settings(settings),
      m_prompts(prompts),
      m_nice(nice) {}

void ProgramPriority::SetPriority(std::int32_t priorityClass) {
    m_shell.LastNamedRoutine = QStringLiteral("SetPriority");
    // An unknown class leaves before a mark, the status line or the stored option changes. For
    // example, 64 matches no row, so known stays false.
    bool known = false;
    for (const Entry& e : kEntries)
        known = known || e.priorityClass == priorityClass;
    if (!known)
        return;
    // The four classes differ, so one mark ends up on: 128 gives the High entry true and the other
    // three false.
    for (const Entry& e : kEntries)
        m_controls.setChecked(e.entry, e.priorityClass == priorityClass);
    // The class granted can differ from the one asked for, so the status line and the store both
    // take the returned value.
    const std::int32_t granted = common::SetProcessPriority(0, 0, priorityClass, m_nice);
    m_log.setStatusText(QStringLiteral("Priority is set to ") + common::PriorityClassName(granted));
    storePriority(m_settings, granted);
}

void ProgramPriority::mnuPriorityRealTimeClick() {
    const QString text = QStringLiteral(
        "Setting the program priority to Real Time could affect\r\n"
        "how other programs run.  It is suggested that you use\r\n"
        " this setting only if necessary to achieve adequate performance.\r\n\r\n"
        "Do you still want to set the priority to Real Time?");
    // Any answer but Yes leaves marks, class and stored option as they were.
    if (m_prompts.message(text, QStringLiteral("Real Time Priority"), platform::MsgButtons::YesNo) ==
        platform::MsgResult::Yes)
        SetPriority(256);
}

}  // namespace spectrograph::shell
