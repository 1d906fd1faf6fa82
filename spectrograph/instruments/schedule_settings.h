#pragma once
// The stored options of the two schedules (the planner-report schedule and the schedule table),
// with their stored forms. Each writer stores what one user action changes, so an action never
// adds a key it did not set.

#include <QString>

namespace platform {
class SettingsStore;
}
namespace spectrograph::state {
struct ShellOptions;
}

namespace spectrograph::instruments {

// "DorvaneDoSchedule" (yes/no), the offsets (minutes), the report, schedule-table and shell files
// into the options.
void readScheduleSettings(const platform::SettingsStore& store, state::ShellOptions& options);
// "SaveOnSchedules" (yes): whether a scheduled run saves its data.
void readSaveOnSchedules(const platform::SettingsStore& store, state::ShellOptions& options);

// The planner-report window's parameters: the offsets with their sign place (" 5"), the report
// and shell files, and the disconnect and save switches.
void storeReportScheduleParams(platform::SettingsStore& store, const state::ShellOptions& options);
// "DorvaneFileName": the planner report the schedule runs from.
void storeReportFile(platform::SettingsStore& store, const QString& path);
// "DorvaneShell": the program run when the schedule starts.
void storeReportShell(platform::SettingsStore& store, const QString& path);
// "DorvaneDoSchedule": whether the planner-report schedule is armed.
void storeReportScheduleArmed(platform::SettingsStore& store, bool armed);
// "SchedFileName": the schedule table last loaded.
void storeScheduleTableFile(platform::SettingsStore& store, const QString& path);

}  // namespace spectrograph::instruments
