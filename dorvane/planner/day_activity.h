#pragma once
// The day's mode activity: which modes are active at each minute of the present GMT day, and the
// alert on the main window when one is active now.

#include "dorvane/engine/astro_routines.h"
#include "dorvane/engine/planner_state.h"

#include <QString>

#include <functional>
#include <optional>

namespace dorvane::planner {

class AutomationLink;
class MainDisplay;
class PlannerClock;

class DayActivity {
public:
    DayActivity(engine::PlannerState& state, engine::AstroRoutines& astro, PlannerClock& clock,
                MainDisplay& display, const AutomationLink& automation);

    const engine::ModeMinuteFlags& dayActivity() const { return m_dayActivity; }

    // The window reports whether it is minimised (the alert then goes into the caption).
    std::function<bool()> isMinimized;

    // The activity of the present GMT day from its day tables.
    void UpdateDayActivity();
    bool CheckForActivity(QString& names) const;
    void VisualAlert();
    // Once a minute: the activity follows a new day, then the alert (where the automation allows it).
    void minuteStarted(int day);
    // Puts an edited mode table in force; the day's activity and the alert follow it at once.
    void applyModeTable(const engine::ModeTable& table);
    // The day's activity and the alert for the mode table now in force.
    void showModeChange();

private:
    void alertIfAllowed();

    engine::PlannerState& m_state;
    engine::AstroRoutines& m_astro;
    PlannerClock& m_clock;
    MainDisplay& m_display;
    const AutomationLink& m_automation;

    engine::ModeMinuteFlags m_dayActivity;
    std::optional<int> m_activityDay;
};

}  // namespace dorvane::planner
