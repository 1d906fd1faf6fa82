#pragma once
// Timer1: runs observations at set times without the user's hand. Each tick (once a second
// while something is pending) handles the cancel, the choice of the next window of the schedule
// table or the timed observation, the wait, the start (in client mode after joining the server's
// run), the entry's settings, live saving, the end, the after-schedule program and the daily
// repeat. Times are UT date values from the injected clock; the tick itself never waits.

#include <QString>
#include <QStringList>

#include <functional>

#include "spectrograph/instruments/schedule_table.h"
#include "spectrograph/state/control_surface.h"
#include "spectrograph/state/live_recording.h"
#include "spectrograph/state/live_save_button.h"
#include "spectrograph/state/run_buttons.h"
#include "spectrograph/state/run_commands.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/schedule_connection.h"
#include "spectrograph/state/server_link.h"
#include "spectrograph/state/session_log.h"
#include "spectrograph/state/shell_options.h"
#include "spectrograph/state/ut_time.h"

namespace platform {
class ProcessFinder;
class ProcessLauncher;
class SettingsStore;
class UserPrompts;
}  // namespace platform

namespace spectrograph::instruments {

// The settings a schedule entry carries onto the charts.
class ScheduleEntrySettings {
public:
    virtual ~ScheduleEntrySettings() = default;
    // BannerInUse(which) = text: the banner the run draws at its start.
    virtual void setRunBanner(int which, const QString& text) = 0;
    virtual void setColorGain(double gain) = 0;
    // The top chart's colour offset.
    virtual void setColorOffset(int offset) = 0;
};

// What the timer shows and the windows it closes.
class ScheduleView {
public:
    virtual ~ScheduleView() = default;
    // LBLXY.
    virtual void setTimeLabel(const QString& text) = 0;
    // The check of "Run From Schedule File"; only shown; the commands go by DorvaneDoSchedule.
    virtual void setRunFromFileChecked(bool checked) = 0;
    // Unloads every open report-schedule window.
    virtual void closeReportWindows() = 0;
    // The message window with "The Schedule Has Expired.", modeless.
    virtual void showExpired() = 0;
};

// The state of pending and running observations that the schedule subsystem owns.
struct ScheduleData {
    ScheduleTable table;
    double skdStartDateTime = 0;
    double skdEndDateTime = 0;
    bool TimedObservationSet = false;
    bool TimedRunDaily = false;
    int CurrentScheduleEntry = 0;
    bool DateEntryCanceled = false;
    // The period the date-entry window opens with (0: now and an hour later).
    double DateEntryStart = 0;
    double DateEntryEnd = 0;
};

struct ScheduleTimerServices {
    state::RunState& run;
    state::ShellOptions& options;
    ScheduleData& data;
    ScheduleEntrySettings& settings;
    // Client mode: the connection to the server whose run a scheduled run joins.
    state::ServerLink& server;
    state::ScheduleConnection& connection;
    ScheduleView& view;
    state::SessionLog& log;
    platform::SettingsStore& store;
    // "Select a server in the list..." (once per arming).
    platform::UserPrompts& prompts;
    platform::ProcessLauncher& launcher;
    platform::ProcessFinder& finder;
    const state::UtTime& ut;
    // Start and stop of the run, and an entry's channel count.
    state::RunCommands& runCommands;
    // Timer1 ticks the schedule; an entry's band edges go to their boxes; save on demand is
    // checked for a scheduled run.
    state::ControlSurface& controls;
    // A scheduled run is recorded live through the live-save button, which it shows.
    state::LiveRecording& recording;
    state::LiveSaveButton& liveSaveButton;
    state::RunButtons& runButtons;
};

// The after-schedule program's command line split into its program and arguments: blanks
// separate, double quotes group ("C:\My Tools\run.exe" -x). Empty when there is no program.
QStringList afterScheduleCommand(const QString& commandLine);

class ScheduleTimer {
public:
    explicit ScheduleTimer(ScheduleTimerServices services);

    // The tick handler of Timer1.
    void Timer1_Timer();

    // Arms the timed observation the date-entry window gave (skdStartDateTime, skdEndDateTime);
    // false with the user's message when the window is not usable.
    bool armTimedObservation(QString& refusal);
    // Arms the schedule table just loaded ("Run From Schedule File").
    void armScheduleTable();
    // Arms or disarms the planner-report schedule (the report window's activate button).
    void setReportScheduleArmed(bool armed);

    // Seconds between two tries of a scheduled run that could not start.
    static constexpr double kStartRetrySeconds = 10;
    // Seconds a client waits for the connection, then for the server's sweeps.
    static constexpr double kJoinSeconds = 8;

private:
    enum class Join { None, Connecting, AwaitingSweeps };

    bool cancelArmedSchedule();
    void finishTick();
    void dropStalePending(double now);
    void chooseEntry(double now);
    bool chooseDaily(double now);
    bool chooseDated(double now);
    void expire();
    bool joinServer(double now);
    void joinFailed(const QString& armedText, const QString& cancelledText);
    void startScheduledRun(double now);
    // SaveOnDemand on, its menu entry checked, the live-save button shown.
    void enableSaveOnDemand();
    void applyEntrySettings();
    // HiF (high) or LowF in whole Hz, with its box in MHz.
    void setBandEdge(bool high, double hz);
    void endScheduledRun(double now);
    void runAfterScheduleProgram();
    void storeDoSchedule(bool armed);
    bool windowAlreadyRun(double end) const;

    ScheduleTimerServices m_s;
    Join m_join = Join::None;
    double m_joinDeadline = 0;
    double m_nextStartTry = 0;
    bool m_serverAsked = false;
    // A run this timer started and has not ended yet.
    bool m_runInProgress = false;
    // The dated entry whose start failed: it may start late while its window lasts.
    int m_retryEntry = -1;
    // End of the last window run, so that a clock stepped back never runs a window twice.
    double m_lastEndedWindow = -1e9;
    // The day a daily schedule with nothing left today waits for (0: none), logged once.
    double m_waitingForDay = 0;
};

}  // namespace spectrograph::instruments
