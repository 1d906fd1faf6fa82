#pragma once
// The schedule subsystem plugged into the spectrograph: Timer1 and the schedule readers over the
// core's run control, live recording, colours, channel count and client, the main window's
// controls and the session log.

#include <QString>

#include <functional>
#include <memory>

#include "spectrograph/instruments/calibrator_link.h"
#include "spectrograph/instruments/instrument_services.h"
#include "spectrograph/instruments/schedule_commands.h"
#include "spectrograph/instruments/schedule_loader.h"
#include "spectrograph/instruments/schedule_timer.h"
#include "spectrograph/state/ut_time.h"

namespace platform {
class ProcessFinder;
class ProcessLauncher;
}  // namespace platform

namespace spectrograph::shell {

class SessionLog;
class SpectrographCore;

struct ScheduleWiringServices {
    SpectrographCore& core;
    SessionLog& log;
    const state::UtTime& ut;
    platform::ProcessLauncher& launcher;
    platform::ProcessFinder& finder;
    // The calibrator, cancelled with an armed planner-report schedule.
    instruments::CalibratorLink& calibrator;
    // Shows the report-schedule window without blocking.
    std::function<void()> showReportWindow;
    // Shows the timed-observation date entry modally.
    std::function<void()> runDateEntry;
    // The message window with "The Schedule Has Expired.".
    std::function<void()> showExpired;
};

class ScheduleWiring final : public instruments::InstrumentServices {
public:
    explicit ScheduleWiring(ScheduleWiringServices services);
    ~ScheduleWiring() override;

    instruments::ScheduleData& data() { return m_data; }
    instruments::ScheduleTimer& timer() { return *m_timer; }
    instruments::ScheduleLoader& loader() { return *m_loader; }
    instruments::ScheduleCommands& commands() { return *m_commands; }

    void showRunFromSchedFile() override { m_s.showReportWindow(); }
    bool LoadReportSchedule(const QString& path) override;
    void calibratorCancel() override { m_s.calibrator.calibratorCancel(); }

private:
    class Adapters;
    ScheduleWiringServices m_s;
    instruments::ScheduleData m_data;
    std::unique_ptr<Adapters> m_adapters;
    std::unique_ptr<instruments::ScheduleTimer> m_timer;
    std::unique_ptr<instruments::ScheduleLoader> m_loader;
    std::unique_ptr<instruments::ScheduleCommands> m_commands;
};

}  // namespace spectrograph::shell
