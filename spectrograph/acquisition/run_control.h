#pragma once
// Run control: the Start/Stop button (cmdStart) as the one entry for starting and stopping a
// run, the run initialisation (InitScanning), the start of every receiver kind in stand-alone
// and server mode, the client's start request, StopChart with its rate report and the run trace.

#include "spectrograph/acquisition/acquisition_services.h"
#include "spectrograph/acquisition/run_neighbours.h"
#include "spectrograph/acquisition/sweep_timer.h"
#include "spectrograph/state/display_state.h"
#include "spectrograph/state/remote_run.h"
#include "spectrograph/state/run_buttons.h"
#include "spectrograph/state/run_commands.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/run_times.h"
#include "spectrograph/state/shell_options.h"
#include "spectrograph/state/shell_state.h"
#include "spectrograph/state/ut_time.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

namespace platform {
class Clock;
class SettingsStore;
class UserPrompts;
}  // namespace platform

namespace spectrograph::acquisition {

class BridgeReceiver;
class CompanionPrograms;
class ReceiverSelection;
class RunTrace;
class Sdr14Receiver;
class SerialReceiver;
class SweepRing;
struct BridgeHeader;

class RunController final : public QObject, public state::RunCommands, public state::RemoteRun {
    Q_OBJECT
public:
    struct Services {
        platform::SettingsStore& settings;
        const platform::Clock& clock;
        // The run's stamps, as its sweeps have them.
        const state::UtTime& ut;
        platform::UserPrompts& prompts;
        platform::UiWait& wait;
        SessionLog& log;
        RunNeighbours neighbours;
        CompanionPrograms& companions;
        // cmdStart and cmdXsave, which the data files also set.
        state::RunButtons& buttons;
    };

    // times: the data in hand's, which the pipeline advances during a run.
    RunController(state::RunState& run, state::DisplayState& display, const state::RunTimes& times,
                  state::ShellState& shell, state::ShellOptions& options, SweepRing& ring, RunTrace& trace,
                  ReceiverSelection& selection, Services services, QObject* parent = nullptr);
    ~RunController() override;

    // What the receivers and neighbours call to end a run or switch the sweep timer.
    RunHooks& hooks() { return m_hooks; }

    void setSerialReceiver(SerialReceiver* serial);
    void setSdr14Receiver(Sdr14Receiver* sdr14) { m_sdr14 = sdr14; }
    // The clock synchronisation around runs; without one a run's clock is left as it is.
    void setClockSync(RunClockSync* clockSync) { m_clockSync = clockSync; }
    void setBridgeReceiver(BridgeReceiver* bridge);

    // The Start/Stop button: its caption decides which half runs.
    void cmdStart_Click() override;
    // Prepares the charts and run state for a new run; true on success.
    bool InitScanning();
    // Client mode: the server's run starts here too, and its sweeps so far are drawn at once.
    void startRemoteRun() override;
    void drainSweeps() override;
    // Ends the run (callable whether or not a run is in progress; not re-entered while it runs).
    void StopChart() override;
    void SelectSpecMenu(int32_t kind) override;
    void SetNumChannels(int32_t count) override;
    void replaySweep(const QByteArray& record) override;
    // Menu "Start Trace File".
    void mnuStartTrace_Click();

    // Receiver menu: bridge address, port, SDRplay configuration file.
    void mnuRadioBridgeIP_Click();
    void mnuRadioBridgePort_Click();
    void mnuSDRPlay_Click();

    QString cmdStartCaption() const { return m_s.buttons.view().startCaption; }
    bool cmdStartEnabled() const { return m_s.buttons.view().startEnabled; }
    // cmdStart and cmdXsave, which the data files and the network modes set too.
    state::RunButtons& runButtons() { return m_s.buttons; }
    SweepTimer& sweepTimer() { return *m_timer; }
    RunTrace& trace() { return m_trace; }

    // Bridge link settings: the options RCVRremoteIP, RCVRremoteport and SDRPlayConfigFile as
    // start-up read them and the receiver menus change them.
    QString& RCVRremoteIP;
    int32_t& RCVRremoteport;
    QString& SDRPlayConfigFile;

    float Finc() const { return m_finc; }
    double RunStartTime() const { return m_runStartTime; }
    // The last rate report: sweeps per second.
    double lastRate() const { return m_lastRate; }

Q_SIGNALS:
    void startButtonChanged(const QString& caption, bool enabled);

private:
    class Hooks;

    void setStartButton(const QString& caption, bool enabled);
    // One receiver path's part of a run (serial, SDR-14, bridge); kinds without a source have none.
    class ReceiverStart;
    class SerialStart;
    class Sdr14Start;
    class BridgeStart;

    ReceiverStart* receiverStartOf(state::ReceiverKind kind);
    void startHalf();
    bool checkBeforeStart();
    void selectRunReceiver();
    bool prepareRunControls();
    bool startLocal(const QString& notes);
    bool initScanningOrRefuse();
    QString notWritableText() const;
    void stopHalf();
    void stopLocalReceiver();
    void reportStop();
    void restoreIdleControls(bool server);
    void startEnds();
    void startRefused();
    void completeStart();
    void clientStart();
    void applyBridgeHeader(const BridgeHeader& header);
    void refreshUtCorrection();
    void status(const QString& text);
    void statusAndLog(const QString& text);
    // A fixed wait that ends at its deadline, on Escape or at program exit.
    void pause(double seconds);
    void syncClockAtStop();

    state::RunState& m_run;
    state::DisplayState& m_display;
    const state::RunTimes& m_times;
    state::ShellState& m_shell;
    state::ShellOptions& m_options;
    SweepRing& m_ring;
    RunTrace& m_trace;
    ReceiverSelection& m_selection;
    Services m_s;
    std::unique_ptr<Hooks> m_hooksImpl;
    RunHooks& m_hooks;
    std::unique_ptr<SweepTimer> m_timer;
    SerialReceiver* m_serial = nullptr;
    Sdr14Receiver* m_sdr14 = nullptr;
    BridgeReceiver* m_bridge = nullptr;
    RunClockSync* m_clockSync = nullptr;
    std::unique_ptr<SerialStart> m_serialStart;
    std::unique_ptr<Sdr14Start> m_sdr14Start;
    std::unique_ptr<BridgeStart> m_bridgeStart;

    bool m_inStopChart = false;
    float m_finc = 0;
    double m_runStartTime = 0;
    double m_lastRate = 0;
};

}  // namespace spectrograph::acquisition
