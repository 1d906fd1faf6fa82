#pragma once
// The planner's automation: the task settings, the monitor the clock calls once a minute, the
// switch that turns it on and off, and the script interpreter run from the menu and the tasks.

#include "dorvane/automation/automation_monitor.h"
#include "dorvane/automation/script_interpreter.h"
#include "dorvane/automation/task_settings.h"
#include "dorvane/planner/automation_hooks.h"
#include "platform/ui_wait.h"

#include <QObject>

#include <functional>
#include <optional>

namespace dorvane::planner {
class PlannerCore;
}

namespace dorvane::automation {

struct AutomationServices {
    platform::SerialPort& serial;
    IoPorts& ioPorts;
    DesktopControl& desktop;
    DdeClient& dde;
    std::function<void()> beep;  // one beep of the speaker
};

class PlannerAutomation : public QObject, public planner::AutomationHooks, private ScriptHost {
    Q_OBJECT
public:
    PlannerAutomation(planner::PlannerCore& core, AutomationServices services, QObject* parent = nullptr);
    ~PlannerAutomation() override;

    // AstroRoutines.LoadAutomationTasks: refused (with its message) without a mode file.
    void LoadAutomationTasks() override;
    void AutomationMonitor() override;
    bool alertAllowed(double jupAltitudeDeg) const override;

    const TaskSettings& tasks() const { return m_tasks; }
    // The settings window's checked result comes into force.
    void setTasks(const TaskSettings& tasks) { m_tasks = tasks; }
    void clearTimedTaskDone() { m_monitor.clearTimedTaskDone(); }
    const automation::AutomationMonitor& monitor() const { return m_monitor; }

    bool AutomationActive() const { return m_active; }
    // MnuActivate_Click: switches automation on or off.
    void MnuActivate_Click();

    // Runs a script from the menu or a task; nullopt when the run was refused.
    std::optional<int> RunScript(const QString& path);
    ScriptInterpreter& interpreter() { return m_interpreter; }
    QString errorLogPath() const;
    // The program ends: running waits end and nothing starts again.
    void shutDown();

Q_SIGNALS:
    void activeChanged(bool active);

private:
    void showStatus(const QString& text) override;
    QString status() const override;
    double pcClockNow() override;
    std::int64_t monotonicMs() override;
    ScriptVariables variables() override;
    QString activeModeNames() override;
    bool wait(int ms) override;
    bool waitFor(int ms, const std::function<bool()>& done) override;
    void wake() override;
    void stepBox(const QString& text) override;

    void logTaskNotRun(int slot, const QString& path);

    planner::PlannerCore& m_core;
    AutomationServices m_services;
    platform::UiWait m_wait;
    ScriptInterpreter m_interpreter;
    TaskSettings m_tasks;
    automation::AutomationMonitor m_monitor;
    bool m_active = false;
    bool m_shuttingDown = false;
};

}  // namespace dorvane::automation
