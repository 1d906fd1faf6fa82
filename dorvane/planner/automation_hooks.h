#pragma once
// What the clock needs of the automation: its task settings loader, the once-a-minute monitor
// and the Jupiter-altitude window of the activity alert. Without an automation the clock runs
// no task and the alert is always allowed.

namespace dorvane::planner {

class AutomationHooks {
public:
    virtual ~AutomationHooks() = default;
    virtual void LoadAutomationTasks() = 0;
    virtual void AutomationMonitor() = 0;
    // The task setting JupAlt: when it is on the alert shows only for JupAlt1 < altitude <= JupAlt2.
    virtual bool alertAllowed(double jupAltitudeDeg) const = 0;
};

}  // namespace dorvane::planner
