#pragma once
// The once-a-minute evaluation of the automation's four tasks: timed, conditions met,
// conditions no longer met, and the altitude/azimuth step of the target.

#include "dorvane/automation/task_settings.h"

#include <QString>

#include <functional>
#include <optional>

namespace dorvane::engine {
class ModeMinuteFlags;
}

namespace dorvane::automation {

// What one evaluation looks at, all taken at the same moment.
struct MonitorInputs {
    double gmt = 0.0;      // the planner's GMT
    double pcClock = 0.0;  // the PC clock's local reading
    int modeCount = 0;
    const engine::ModeMinuteFlags* dayActivity = nullptr;  // the current day's activity
    double jupAltitude = 0.0;
    double jupAzimuth = 0.0;
    double sunAltitude = 0.0;
    double sunAzimuth = 0.0;
};

class AutomationMonitor {
public:
    // Runs a task's script to its end: its error code, or nullopt when it could not run.
    using RunScript = std::function<std::optional<int>(int slot, const QString& path)>;

    void evaluate(const TaskSettings& tasks, const MonitorInputs& in, const RunScript& run,
                  const std::function<void()>& beep);
    // The timed task may run again today (the settings window was closed from its button).
    void clearTimedTaskDone() { m_timedDoneDay.reset(); }
    bool timedTaskDone(const TaskSettings& tasks, const MonitorInputs& in) const;

    bool MainTaskActive() const { return m_mainTaskActive; }
    bool ModeActiveNow() const { return m_modeActiveNow; }
    double LastTargetAlt() const { return m_lastTargetAlt; }
    double LastTargetAz() const { return m_lastTargetAz; }

private:
    // The day of the timed task's own time base on which it ran.
    std::optional<int> m_timedDoneDay;
    bool m_mainTaskActive = false;
    bool m_modeActiveNow = false;
    double m_lastTargetAlt = 0.0;
    double m_lastTargetAz = 0.0;
};

// The Jupiter-altitude window of the activity alert: off, or JupAlt1 < altitude <= JupAlt2.
bool alertAllowedByTasks(const TaskSettings& tasks, double jupAltitude);

}  // namespace dorvane::automation
