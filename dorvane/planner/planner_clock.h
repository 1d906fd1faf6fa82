#pragma once
// The planner's clock: the selected moment in real or fixed time, GMT or local display, the
// clock zones and the once-a-second tick that recomputes the moment shown. A new day rebuilds
// the track tables; a new minute and every tick are announced for the other parts.

#include "dorvane/engine/astro_routines.h"
#include "dorvane/engine/gmt_clock.h"
#include "dorvane/engine/planner_state.h"
#include "dorvane/planner/main_texts.h"

#include <QObject>
#include <QTimer>

#include <optional>

namespace platform {
class Clock;
class SettingsStore;
class UserPrompts;
}  // namespace platform

namespace dorvane::planner {

class MainDisplay;

class PlannerClock final : public QObject, public engine::GmtClock {
    Q_OBJECT
public:
    PlannerClock(engine::PlannerState& state, engine::AstroRoutines& astro, MainDisplay& display,
                 platform::SettingsStore& settings, platform::UserPrompts& prompts,
                 const platform::Clock& clock, QObject* parent = nullptr);

    QTimer& Timer1() { return m_timer; }

    // GMT now: from the system's UTC clock when the detected zone is used (so a daylight-saving
    // change is followed at once), else from the PC clock and the configured clock zone.
    double currentGmt() override;
    // The PC clock's own reading as a date value.
    double pcClockNow() const;

    // Start-up: real time in the display chosen; the clock zone from the settings (or the
    // detected one); the moment now and the track tables of its day; the tick running.
    void enterRealTime();
    void takeZonesFromSettings();
    void startAtPresentMoment();
    void startTicking() { m_timer.start(); }
    // Form_Activate / Form_GotFocus: real time runs on.
    void Form_Activate();
    void shutDown();

    void Timer1_Timer();
    void MnuRealTime_Click();
    void SwitchToFixedTime();
    void NewTime();
    void cmdUpdateTime_Click(const DateBoxes& date, const TimeBoxes& time);
    void MnuUseGMT_Click();
    // The date the calendar opens at, and what it gave back.
    double calendarStartDate() const;
    void calendarClosed(bool cancelled, double pickedDate, const TimeBoxes& time);
    // Sets the planner to a moment in fixed time and redraws the charts (opening them when show).
    void RefreshOpenDisplays(double moment, bool show);
    // Sidereal time and ephemeris of ProgramTime, shown on the labels.
    void ShowPresentMoment();
    // In real time, ProgramTime and its values brought to this second (an answer given between
    // two ticks is not a second old); in fixed time nothing changes.
    void followPresentSecond();
    // The values of another moment, computed apart: the moment shown and the clock stay as they are.
    engine::MomentValues valuesAt(double moment) { return m_astro.shownValuesAt(moment); }

Q_SIGNALS:
    // The tick reached a new minute while a mode file is loaded (day is the GMT day of the month).
    void minuteStarted(int day);
    // After the tick of a new minute: the automation's turn.
    void minuteTasksDue();
    // The tick has shown the present moment.
    void ticked();
    void closeFormsRequested();
    void chartsRefreshRequested(bool show);

private:
    void followNewDay(int day);

    engine::PlannerState& m_state;
    engine::AstroRoutines& m_astro;
    MainDisplay& m_display;
    platform::SettingsStore& m_settings;
    platform::UserPrompts& m_prompts;
    const platform::Clock& m_clock;

    QTimer m_timer;
    int m_lastClockDay = 0;
    std::optional<int> m_lastMinute;
    bool m_firstFixedEntry = false;
    bool m_inTick = false;
};

}  // namespace dorvane::planner
