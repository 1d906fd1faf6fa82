#pragma once
// Clock synchronisation around runs through the clock client: loading and unloading it, the
// run-start report, the clock update with its 8-second wait, and the client's messages.

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

#include "common/result.h"
#include "platform/ui_wait.h"
#include "spectrograph/acquisition/run_neighbours.h"
#include "spectrograph/network/network_host.h"
#include "spectrograph/state/ut_time.h"

namespace platform {
class SettingsStore;
}
namespace spectrograph::state {
class ControlSurface;
struct RunState;
class SessionLog;
struct ShellState;
}  // namespace spectrograph::state

namespace spectrograph::shell {

class ClockClient;

// Keeps the window system running for at most timeoutMs or until the condition holds.
using ClockClientFactory = std::function<common::Result<std::unique_ptr<ClockClient>>()>;

class ClockSync : public QObject, public acquisition::RunClockSync, public network::NetClock {
    Q_OBJECT
public:
    static constexpr int kUpdateWaitMs = 8000;
    static constexpr int kUnloadWaitMs = 2000;

    ClockSync(state::ShellState& state, state::SessionLog& log, const state::UtTime& ut,
              state::ControlSurface& controls, state::RunState& run, platform::SettingsStore& settings,
              ClockClientFactory factory, platform::UiWait& wait, QObject* parent = nullptr);
    ~ClockSync() override;

    void LoadAtomicClock();
    void UnloadAtomicClock();
    void InitSyncOnRun() override;
    void UpdateClock() override;
    // A connection to a server reports and sets the clock as a run start does.
    void prepareClockForRun() override {
        InitSyncOnRun();
        UpdateClock();
    }
    void mnuAtomicClockClick();
    void mnuShowAtomicClockClick();
    // Program exit: the client's ShutDown without waiting.
    void shutDownAtExit();
    // Run start keeps the client's auto update and switches it off; run stop puts it back.
    void keepAutoUpdate() override;
    void restoreAutoUpdate() override;
    // The correction (ms) of the client's last update, 0 without a client.
    double correctionMs() const override;

    ClockClient* client() const { return m_client.get(); }

private:
    void onSntpMsg(const QString& newSNTPMsg);
    QString stamp() const;

    state::ShellState& m_state;
    state::SessionLog& m_log;
    const state::UtTime& m_ut;
    state::ControlSurface& m_controls;
    state::RunState& m_run;
    platform::SettingsStore& m_settings;
    ClockClientFactory m_factory;
    platform::UiWait& m_wait;
    std::unique_ptr<ClockClient> m_client;
    bool m_updateFinished = false;
};

}  // namespace spectrograph::shell
