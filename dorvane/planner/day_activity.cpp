/*
 * Keeps a table of the modes active in each minute of the present GMT day and turns the current
 * minute's entry into an alert. A minute tick rebuilds the table when the day number changes, then
 * shows or clears the alert if the automation permits it; an edited mode table refreshes the same
 * copy. The minute looked up comes from ProgramTime in the shared state, not from an argument.
 */
#include "dorvane/planner/day_activity.h"

#include "common/date_value.h"
#include "dorvane/planner/automation_link.h"
#include "dorvane/planner/main_display.h"
#include "dorvane/planner/main_texts.h"
#include "dorvane/planner/planner_clock.h"

namespace dorvane::planner {

DayActivity::DayActivity(engine::PlannerState& state, engine::AstroRoutines& astro, PlannerClock& clock,
                         MainDisplay& display, const AutomationLink& automation)
    : m_state(state), m_astro(astro), m_clock(clock), m_display(display), m_automation(automation) {}

void DayActivity::UpdateDayActivity() {
    engine::PlannerState& s = m_state;
    s.clock.ProgramTime = m_clock.currentGmt();
    m_astro.SaveSelectedTime();
    m_astro.BuildDayTable(s.clock.ProgramTime);
    m_astro.MatchModesPerMinute();
    // A separate copy, so today's flags stay put if the shared ones are later built for another
    // date.
    m_dayActivity = s.modeMinuteFlags;
    m_activityDay = common::fieldsFromDate(s.clock.ProgramTime).day;
}

bool DayActivity::CheckForActivity(QString& names) const {
    const common::DateFields f = common::fieldsFromDate(m_state.clock.ProgramTime);
    // The index is the minute of the day: 13:05 gives 785.
    return planner::CheckForActivity(m_dayActivity, m_state.modes, 60 * f.hour + f.minute, names);
}

void DayActivity::VisualAlert() {
    QString names;
    if (CheckForActivity(names))
        m_display.showAlert(names, isMinimized && isMinimized());
    else
        m_display.clearAlert();
}

void DayActivity::alertIfAllowed() {
    if (m_automation.alertAllowed(m_state.moment.jupiter.altitudeDegrees))
        VisualAlert();
}

void DayActivity::minuteStarted(int day) {
    // The day is unset until the first build, so the first tick builds the table whatever the
    // date.
    if (!m_activityDay || *m_activityDay != day)
        UpdateDayActivity();
    alertIfAllowed();
}

void DayActivity::applyModeTable(const engine::ModeTable& table) {
    m_astro.setModeTable(table);
    showModeChange();
}

void DayActivity::showModeChange() {
    // Before the first tick has built the day's activity, that tick builds it for this table.
    if (!m_activityDay)
        return;
    m_dayActivity = m_state.modeMinuteFlags;
    if (m_state.clock.RealTimeMode)
        alertIfAllowed();
}

}  // namespace dorvane::planner
