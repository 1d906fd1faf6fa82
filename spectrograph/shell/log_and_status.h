#pragma once
// The session log and the status line as the subsystems report to them; the status line is the
// caption of the window's LBLCS.

#include "spectrograph/shell/session_log.h"
#include "spectrograph/state/control_surface.h"
#include "spectrograph/state/session_log.h"
#include "spectrograph/state/shell_state.h"

namespace spectrograph::shell {

class LogAndStatus final : public state::SessionLog {
public:
    LogAndStatus(shell::SessionLog& log, state::ControlSurface& controls, state::ShellState& shell)
        : m_log(log), m_controls(controls), m_shell(shell) {}
    void AddtoLog(const QString& text) override { m_log.addToLog(text); }
    void showStatusText(const QString& text) override { m_controls.setCaption(ControlId::LBLCS, text); }
    void setLastNamedRoutine(const QString& name) override { m_shell.LastNamedRoutine = name; }

private:
    shell::SessionLog& m_log;
    state::ControlSurface& m_controls;
    state::ShellState& m_shell;
};

}  // namespace spectrograph::shell
