#pragma once
// What the clock needs of the automation: its task settings loader, the once-a-minute monitor,
// the daily reset and the Jupiter-altitude window of the activity alert. The automation plugs
// in here; until then nothing runs and the alert is always allowed.

namespace dorvane::planner {

class AutomationHooks {
public:
    virtual ~AutomationHooks() = default;
    virtual void LoadAutomationTasks() {}
    virtual void AutomationMonitor() {}
    // A new day: the timed task may run again.
    virtual void clearTimedTaskDone() {}
    // The task setting JupAlt: when it is on the alert shows only for JupAlt1 < altitude <= JupAlt2.
    virtual bool alertAllowed(double jupAltitudeDeg) const { return true; }
};

}  // namespace dorvane::planner
