/*
 * Keeps ProgramTime, a GMT date value in the shared planner state, either following the clock once
 * a second or held at a chosen moment. A tick reads the time, rebuilds the track tables if the day
 * changed, computes the moment and then updates the labels. Fixed moments mostly pass through
 * SwitchToFixedTime, which stops the timer. At start-up the zones must be taken before
 * startAtPresentMoment, which needs their offset and records the day that ticks compare with.
 */
#include "dorvane/planner/planner_clock.h"

#include "common/date_value.h"
#include "common/number_text.h"
#include "dorvane/engine/text_helpers.h"
#include "dorvane/planner/main_display.h"
#include "dorvane/planner/planner_settings.h"
#include "platform/clock.h"
#include "platform/settings_store.h"
#include "platform/user_prompts.h"

#include <cmath>

namespace dorvane::planner {

namespace {

int dayOfMonth(double t) {
    return common::fieldsFromDate(t).day;
}

}  // namespace

PlannerClock::PlannerClock(engine::PlannerState& state, engine::AstroRoutines& astro, MainDisplay& display,
                           platform::SettingsStore& settings, platform::UserPrompts& prompts,
                           const platform::Clock& clock, QObject* parent)
    : QObject(parent),
      m_state(state),
      m_astro(astro),
      m_display(display),
      m_settings(settings),
      m_prompts(prompts),
      m_clock(clock) {
    m_timer.setObjectName(QStringLiteral("Timer1"));
    // Only configured here; ticking begins later through startTicking, Form_Activate or a switch
    // to real time.
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &PlannerClock::Timer1_Timer);
}

double PlannerClock::pcClockNow() const {
    return common::fromQDateTime(m_clock.localNow());
}

double PlannerClock::currentGmt() {
    if (m_state.zones.UseDetectedTZ) {
        m_state.zones.DetectedTZ = -engine::AstroRoutines::GetSystemTimeZoneHours(m_clock);
        m_state.zones.SystemClockTZ = m_state.zones.DetectedTZ;
        // The returned time does not need this offset, but the conversion of local entries in
        // cmdUpdateTime_Click and calendarClosed does, so it is kept in step with the detected
        // zone.
        m_astro.ComputeClockZoneOffset();
        return common::fromQDateTime(m_clock.utcNow().toUTC());
    }
    // ObserverTZ is what local time adds to GMT, so it is subtracted here. With ObserverTZ = -5
    // and an offset of 0, 20:00 on the PC clock becomes 01:00 GMT of the next day.
    return pcClockNow() + (m_state.zones.ClockZoneOffset - m_state.observer.ObserverTZ) / 24.0;
}

void PlannerClock::enterRealTime() {
    m_display.showGmtChoice(m_state.clock.UseGMT);
    m_state.clock.RealTimeMode = true;
    m_display.showRealTimeChecked(true);
}

void PlannerClock::takeZonesFromSettings() {
    engine::ClockZones& zones = m_state.zones;
    zones.SystemClockTZ = readSystemClockTZ(m_settings, m_state.observer.ObserverTZ);
    // A detected zone overrides the stored one. It is used as last detected; currentGmt is what
    // refreshes it.
    if (zones.UseDetectedTZ)
        zones.SystemClockTZ = zones.DetectedTZ;
    m_astro.ComputeClockZoneOffset();
}

void PlannerClock::startAtPresentMoment() {
    m_state.clock.ProgramTime = currentGmt();
    // Recorded along with the tables, so the first tick does not rebuild them for the same day.
    m_lastClockDay = dayOfMonth(m_state.clock.ProgramTime);
    m_astro.BuildTrackTables(m_state.clock.ProgramTime);
}

void PlannerClock::Form_Activate() {
    if (m_state.clock.RealTimeMode && !m_state.clock.ShuttingDown)
        m_timer.start();
}

void PlannerClock::shutDown() {
    // Set before the timer stops, so a tick still in progress sees it and does not start the timer
    // again.
    m_state.clock.ShuttingDown = true;
    m_timer.stop();
}

void PlannerClock::followNewDay(int day) {
    m_astro.BuildTrackTables(m_state.clock.ProgramTime);
    m_lastClockDay = day;
}

void PlannerClock::Timer1_Timer() {
    // A tick never runs inside another (a script started by a new minute may let events run).
    if (m_inTick)
        return;
    m_inTick = true;
    // Stopped for the length of the tick, so slow work delays the next tick instead of piling up
    // timeouts.
    m_timer.stop();
    engine::PlannerState& s = m_state;
    s.clock.ProgramTime = currentGmt();

    const int day = dayOfMonth(s.clock.ProgramTime);
    if (day != m_lastClockDay)
        followNewDay(day);
    const int minute = common::fieldsFromDate(s.clock.ProgramTime).minute;
    // Compared for difference, so 59 to 0 counts as a new minute. Before any minute has been
    // announced 0 stands in: a first tick at minute 7 is new, one at minute 0 is not.
    const bool newMinute = s.clock.ModeFileLoaded && minute != m_lastMinute.value_or(0);
    if (newMinute) {
        // Listeners run with ProgramTime and the day's tables already current, but before
        // ComputeMoment has brought the moment's values up to date.
        Q_EMIT minuteStarted(day);
        m_lastMinute = minute;
    }
    ShowPresentMoment();
    Q_EMIT ticked();
    m_inTick = false;
    // Only the clock of real time runs on; a switch to fixed time made meanwhile keeps it off.
    if (s.clock.RealTimeMode && !s.clock.ShuttingDown)
        m_timer.start();
    // Last, with the tick over and the clock running: a script a task starts may wait for long,
    // and the ticks go on inside its waits.
    if (newMinute)
        Q_EMIT minuteTasksDue();
}

void PlannerClock::ShowPresentMoment() {
    m_astro.ComputeMoment();
    m_display.DisplayTimes();
    m_display.DisplayInfo();
}

void PlannerClock::followPresentSecond() {
    if (!m_state.clock.RealTimeMode || m_state.clock.ShuttingDown)
        return;
    // Updates the state without touching the labels, which follow at the next tick.
    m_state.clock.ProgramTime = currentGmt();
    m_astro.ComputeMoment();
}

void PlannerClock::MnuRealTime_Click() {
    engine::PlannerState& s = m_state;
    if (s.clock.RealTimeMode) {
        m_display.showRealTimeChecked(false);
        s.clock.RealTimeMode = false;
        Q_EMIT closeFormsRequested();
        // Makes SwitchToFixedTime freeze the present moment instead of computing a new one. The
        // flag is used up there, so later calls take the other branch.
        m_firstFixedEntry = true;
        s.clock.ProgramTime = currentGmt();
        SwitchToFixedTime();
        m_display.DisplayCaption();
        return;
    }
    m_display.showRealTimeChecked(true);
    s.clock.RealTimeMode = true;
    Q_EMIT closeFormsRequested();
    s.clock.ProgramTime = currentGmt();
    // The fixed moment may have been on another day, so the tables are rebuilt before the present
    // is shown.
    m_astro.BuildTrackTables(s.clock.ProgramTime);
    ShowPresentMoment();
    m_display.showRealTimeRunning();
    m_timer.start();
    m_display.DisplayCaption();
}

// Stops the clock and shows ProgramTime as the fixed moment. RealTimeMode is left to the callers,
// which have it off before they come here.
void PlannerClock::SwitchToFixedTime() {
    engine::PlannerState& s = m_state;
    m_timer.stop();
    m_display.showFixedTimeEntry(s.clock.UseGMT);
    if (m_firstFixedEntry) {
        // The moment keeps the values the clock computed last.
        s.clock.FixedTime = s.clock.ProgramTime;
    } else {
        NewTime();
        m_astro.BuildTrackTables(s.clock.ProgramTime);
    }
    m_firstFixedEntry = false;
    m_display.DisplayTimes();
    m_display.DisplayInfo();
    m_display.DisplayCaption();
    m_display.showRealTimeChecked(false);
    m_display.redrawStatus();
}

void PlannerClock::NewTime() {
    m_state.clock.FixedTime = m_state.clock.ProgramTime;
    ShowPresentMoment();
}

void PlannerClock::cmdUpdateTime_Click(const DateBoxes& date, const TimeBoxes& time) {
    engine::PlannerState& s = m_state;
    Q_EMIT closeFormsRequested();
    const TimeFromBoxes t = GetTimeFromBox(time);
    m_display.showTimeBoxes(t.boxes);
    QString entry = common::formatDate(t.timeOfDay, u"hh:nn:ss");
    const common::Result<QString> checked = engine::ParseTimeEntry(entry);
    // The time is checked before ProgramTime is touched, so a rejected entry leaves the current
    // moment as it was.
    if (!checked.ok()) {
        m_prompts.message(checked.errorText(), QString::fromLatin1(engine::kTimeFormatErrorTitle));
        m_display.redrawTimes();
        return;
    }
    const DateFromBoxes d = GetDateFromBox(date, std::floor(pcClockNow()));
    for (const QString& message : d.messages)
        m_prompts.message(message, QString());
    s.clock.ProgramTime = d.date + t.timeOfDay;
    // The boxes are filled before the conversion below, so they keep the time as entered while
    // ProgramTime becomes GMT. With ObserverTZ = -5 and an offset of 0, an entry of 20:00 is
    // stored as 01:00 of the next day.
    m_display.showClockBoxes(PutDateInBox(s.clock.ProgramTime), PutTimeInBox(s.clock.ProgramTime));
    if (!s.clock.UseGMT)
        s.clock.ProgramTime -= (s.observer.ObserverTZ - s.zones.ClockZoneOffset) / 24.0;
    NewTime();
    m_astro.BuildTrackTables(s.clock.FixedTime);
    m_display.redrawStatus();
}

void PlannerClock::MnuUseGMT_Click() {
    engine::PlannerState& s = m_state;
    // ProgramTime stays in GMT either way; the choice changes how times are shown and how later
    // entries are converted.
    s.clock.UseGMT = !s.clock.UseGMT;  // the option, which the check mark shows
    m_display.showGmtChoice(s.clock.UseGMT);
    storeUseGMT(m_settings, s.clock.UseGMT);
    Q_EMIT closeFormsRequested();
    m_display.DisplayTimes();
    m_display.DisplayInfo();
    m_display.DisplayCaption();
}

double PlannerClock::calendarStartDate() const {
    return std::floor(m_state.clock.ProgramTime);
}

void PlannerClock::calendarClosed(bool cancelled, double pickedDate, const TimeBoxes& time) {
    engine::PlannerState& s = m_state;
    if (s.clock.RealTimeMode || cancelled)
        return;
    const TimeFromBoxes t = GetTimeFromBox(time);
    // The floor drops any time carried by the picked date, so the time of day comes from the boxes
    // alone: 45000.75 with noon gives 45000.5.
    s.clock.ProgramTime = std::floor(pickedDate) + t.timeOfDay;
    m_display.showClockBoxes(PutDateInBox(s.clock.ProgramTime), PutTimeInBox(s.clock.ProgramTime));
    if (!s.clock.UseGMT)
        s.clock.ProgramTime -= (s.observer.ObserverTZ - s.zones.ClockZoneOffset) / 24.0;
    SwitchToFixedTime();
}

void PlannerClock::RefreshOpenDisplays(double moment, bool show) {
    // Cleared first, so that a tick still under way does not restart the timer. The charts are
    // asked to refresh last, once the tables and values belong to the new moment.
    m_state.clock.RealTimeMode = false;
    m_state.clock.ProgramTime = moment;
    SwitchToFixedTime();
    Q_EMIT chartsRefreshRequested(show);
}

}  // namespace dorvane::planner
