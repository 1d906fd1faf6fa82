#pragma once
// The planner's hold on the automation: its tasks loaded at start-up, its monitor run once a
// minute and its Jupiter-altitude window for the activity alert. Until an automation is set
// no task runs and the alert is always allowed.

#include "dorvane/planner/automation_hooks.h"

namespace dorvane::planner {

class AutomationLink {
public:
    void setAutomation(AutomationHooks* automation) { m_automation = automation; }

    void loadTasks() {
        if (m_automation)
            m_automation->LoadAutomationTasks();
    }
    void monitor() {
        if (m_automation)
            m_automation->AutomationMonitor();
    }
    bool alertAllowed(double jupAltitudeDeg) const {
        return !m_automation || m_automation->alertAllowed(jupAltitudeDeg);
    }

private:
    AutomationHooks* m_automation = nullptr;
};

}  // namespace dorvane::planner
