#pragma once
// The sweep timer Timer2: at each tick it drains the sweep ring into the per-sweep pipeline in a
// time-boxed batch (what is left waits for the next tick, in order), counts stall seconds,
// restarts a stalled run after StallRestart seconds, drops a silent server in client mode and
// keeps the server's publication renewed. TimerDate redraws the banners during a run.

#include "spectrograph/acquisition/acquisition_services.h"
#include "spectrograph/acquisition/run_neighbours.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/run_times.h"
#include "spectrograph/state/shell_options.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <functional>

namespace platform {
class Clock;
class SettingsStore;
}  // namespace platform

namespace spectrograph::acquisition {

class SweepRing;

class SweepTimer : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultIntervalMs = 500;
    static constexpr int kDateIntervalMs = 30000;
    static constexpr int kRestartWaitMs = 15000;
    static constexpr double kClientSilenceSeconds = 30;
    static constexpr int kPublishEveryMinutes = 3;

    struct Actions {
        std::function<void()> StopChart;
        std::function<void()> cmdStart_Click;
    };

    // times: the run's, whose count tells a tick that drained sweeps from a stalled one.
    SweepTimer(state::RunState& run, const state::RunTimes& times, const state::ShellOptions& options,
               SweepRing& ring, SessionLog& log, const platform::Clock& clock, platform::UiWait& wait,
               platform::SettingsStore& settings, const RunNeighbours& neighbours, Actions actions,
               QObject* parent = nullptr);

    QTimer& Timer2() { return m_timer2; }
    QTimer& TimerDate() { return m_timerDate; }
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_timer2.isActive(); }

    // Tick handlers.
    void Timer2_Timer();
    void TimerDate_Timer();

    // Stall state: seconds without a new record (counted in the timer's interval).
    double StallSeconds() const { return m_stallMs / 1000.0; }
    void resetStall() {
        m_stallMs = 0;
        m_stallShown = false;
    }
    // The sweeps have stalled long enough to be shown: set with the timer's own "Stalled" text,
    // cleared when the sweeps flow again.
    bool Stalled() const { return m_stallShown; }

    // Update interval: the tick interval and its menu.
    int interval() const { return m_timer2.interval(); }
    void setInterval(int ms);
    // A menu entry (100, 200, 500, 1000): interval, option UpdateInterval " 500".
    void mnuUpdateInterval_Click(int ms);
    // The entry to check for the interval: 100, 200, 500, 1000, or 0 for none.
    int UpdateIntervalChecks() const;
    // View menu "Sweep Process Buffer": toggles; true while LBLBuff is shown.
    bool mnuSweepProcessBuffer_Click();
    bool sweepProcessBufferShown() const { return m_showBacklog; }

    // Records taken from the ring but left for the next tick; dropped at run start and stop.
    int pendingRecords() const { return static_cast<int>(m_pending.size()); }
    void dropPending() { m_pending.clear(); }
    // Every record taken or waiting goes through the pipeline now, whatever the tick's budget:
    // before the record length changes, so each is read at the length it came with.
    void drainAll();
    // Longest time a tick spends in the pipeline, ms.
    void setBatchBudgetMs(int ms) { m_budgetMs = ms; }

private:
    void drain();
    void stallRestart();
    void renewPublication();
    double localNowValue() const;

    state::RunState& m_run;
    const state::RunTimes& m_times;
    const state::ShellOptions& m_options;
    SweepRing& m_ring;
    SessionLog& m_log;
    const platform::Clock& m_clock;
    platform::UiWait& m_wait;
    platform::SettingsStore& m_settings;
    RunNeighbours m_neighbours;
    Actions m_actions;
    QTimer m_timer2;
    QTimer m_timerDate;
    std::deque<QByteArray> m_pending;
    int64_t m_stallMs = 0;
    bool m_stallShown = false;
    // The status line's message count when the stall was shown.
    std::uint64_t m_stallMessage = 0;
    int m_budgetMs = 0;  // 0: from the interval
    bool m_showBacklog = false;
    bool m_restartFailed = false;
};

}  // namespace spectrograph::acquisition
