#pragma once
// Loads schedule files and planner reports from disk into the schedule table, with the session
// log lines of their failures.

#include <QString>

#include <functional>

#include "spectrograph/instruments/schedule_table.h"
#include "spectrograph/instruments/schedule_timer.h"

namespace spectrograph::instruments {

struct ScheduleLoaderServices {
    state::ShellOptions& options;
    ScheduleData& data;
    platform::SettingsStore& store;
    const state::UtTime& ut;
    std::function<void(const QString&)> log;
};

class ScheduleLoader {
public:
    explicit ScheduleLoader(ScheduleLoaderServices services) : m_s(std::move(services)) {}

    // Reads a .skd file into the schedule table; false (the table unchanged) when the path is
    // blank, the file is missing or it cannot be read as a schedule.
    bool LoadScheduleFile(const QString& path);

    // Reads the planner report at path with the current offsets, changing nothing.
    ReportSchedule readReport(const QString& path) const;
    // Reads the report into the schedule table. A report without a window from today on is
    // logged and disarms the schedule; other failures are logged except a bad time, which the
    // caller shows.
    ReportSchedule LoadReportSchedule(const QString& path);

private:
    ScheduleLoaderServices m_s;
};

}  // namespace spectrograph::instruments
