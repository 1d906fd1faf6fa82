#pragma once
// The main window's schedule commands: "Run Timed Observation" and "Run From Schedule File".

#include <QString>

#include <functional>

#include "spectrograph/instruments/schedule_loader.h"
#include "spectrograph/instruments/schedule_timer.h"

namespace platform {
class UserPrompts;
}

namespace spectrograph::instruments {

struct ScheduleCommandServices {
    state::RunState& run;
    state::ShellOptions& options;
    ScheduleData& data;
    ScheduleTimer& timer;
    ScheduleLoader& loader;
    ScheduleView& view;
    platform::UserPrompts& prompts;
    platform::SettingsStore& store;
    // The support folder's "Schedule Files" folder.
    std::function<QString()> scheduleFilesDir;
    const state::UtTime& ut;
    // Closes every open date-entry window, then shows the timed-observation date entry modally;
    // it sets skdStartDateTime, skdEndDateTime, TimedRunDaily and DateEntryCanceled.
    std::function<void()> runDateEntry;
    // Timer1 ticks the schedule.
    state::ControlSurface& controls;
};

class ScheduleCommands {
public:
    explicit ScheduleCommands(ScheduleCommandServices services) : m_s(std::move(services)) {}

    void mnuRunTimedSweep_Click();
    void mnuRunFromScheduleFile_Click();

private:
    ScheduleCommandServices m_s;
};

}  // namespace spectrograph::instruments
