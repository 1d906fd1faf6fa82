#pragma once
// Run control: the Start/Stop button (cmdStart) as the one entry for starting and stopping a
// run, the run initialisation (InitScanning), the start of every receiver kind in stand-alone
// and server mode, the client's start request, StopChart with its rate report and the run trace.

#include "spectrograph/acquisition/acquisition_services.h"
#include "spectrograph/acquisition/sweep_timer.h"
#include "spectrograph/shell/state/display_state.h"
#include "spectrograph/shell/state/run_state.h"
#include "spectrograph/shell/state/shell_options.h"
#include "spectrograph/shell/state/shell_state.h"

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

// What the run control asks of the main window and of the other subsystems. Every member has
// a do-nothing default so runs work before the neighbours are wired in.
class RunNeighbours {
public:
    virtual ~RunNeighbours() = default;

    // Controls of the main window by object name.
    virtual void setControlCaption(const QString& name, const QString& caption) { (void)name, (void)caption; }
    virtual void setControlEnabled(const QString& name, bool enabled) { (void)name, (void)enabled; }
    virtual void setControlVisible(const QString& name, bool visible) { (void)name, (void)visible; }
    virtual void setControlChecked(const QString& name, bool checked) { (void)name, (void)checked; }
    virtual void setWindowCaption(const QString& caption) { (void)caption; }
    // Lets pending window events run once.
    virtual void processEvents() {}
    // The frequency boxes txtHiF / txtLowF (MHz text).
    virtual QString frequencyBoxText(bool high) const { return high ? m_hiFText : m_lowFText; }
    virtual void setFrequencyBoxText(bool high, const QString& text) {
        (high ? m_hiFText : m_lowFText) = text;
    }

    // The per-sweep pipeline.
    virtual void ProcessScan(const QByteArray& record) { (void)record; }
    // Pipeline run counters: bad-sweep counts, UnsavedData, averaging count and sums.
    virtual void resetPipelineForRun() {}

    // Data files.
    virtual bool CheckDataDirectory() { return true; }
    virtual bool LoadedHeaderChanged() const { return false; }
    virtual void clearLoadedHeaderChanged() {}
    virtual void mnuSave_Click() {}
    virtual bool saveOnConnectChecked() const { return false; }
    virtual bool SaveOnDemand() const { return false; }
    virtual void InitLiveSave() {}
    virtual bool LiveSaving() const { return false; }
    virtual void setLiveSaving(bool on) { (void)on; }
    virtual void cmdXsave_Click() {}
    virtual bool liveFileOpen() const { return false; }
    virtual void closeLiveFile() {}
    virtual bool DataSaved() const { return false; }
    virtual void setDataSaved(bool saved) { (void)saved; }
    virtual void CheckForSave() {}
    virtual void DoPictureSaves() {}
    virtual void resetSaveRange() {}
    virtual void clearLoadedFileName() {}
    // The station's identity and channel count into FileHeader; notes of the run.
    virtual void takeStationHeader(int16_t timeZone, const QString& notes) { (void)timeZone, (void)notes; }
    // Days per sweep; below 10 sweeps a fixed period.
    virtual double CalcRate(int32_t numSweeps, double startObTime, double endObTime) const {
        return numSweeps > 9 ? (endObTime - startObTime) / numSweeps : 1.075E-6;
    }

    // Display.
    virtual void clearAnnotations() {}
    virtual void UpdateSlopeNotePad() {}
    virtual void UnLoadDateEntryCharts() {}
    virtual void SetUpCharts() {}
    virtual void clearChartPictures() {}
    virtual void showBottomCharts() {}
    virtual QString bannerInUse(int which) const {
        (void)which;
        return {};
    }
    virtual void setBannerInUse(int which, const QString& text) { (void)which, (void)text; }
    virtual void DrawBanner(int which) { (void)which; }
    virtual void DrawTic() {}
    virtual void setOffsetSliderMaximum(int which, int maximum) { (void)which, (void)maximum; }
    virtual void setChannelCount(int32_t channels) { (void)channels; }
    virtual void showDualControls() {}

    // Network: clients, server link, planner stream, strip-chart links.
    virtual void CountClients() {}
    virtual int NumClients() const { return 0; }
    virtual void SendtoClients(const QString& code) { (void)code; }
    virtual bool clientConnected() const { return false; }
    virtual void SendParamsToServer() {}
    virtual void writeToServer(const QString& code) { (void)code; }
    virtual void cmdConnect_Click() {}
    virtual bool DisconnectingFromServer() const { return false; }
    virtual void disconnectClient() {}
    virtual bool jisConnected() const { return false; }
    virtual void closeJis() {}
    virtual void ConnectToJISstream() {}
    virtual void writeJis(const QByteArray& request) { (void)request; }
    virtual void ConnectToHVM() {}
    virtual void setStripChartReceivers(int count) { (void)count; }

    // Publisher.
    virtual bool PublisherLoaded() const { return false; }
    virtual void startPublisher() {}
    virtual void preparePublication() {}
    virtual bool IsPublished() const { return false; }
    virtual void ILSLogout() {}
    virtual void GetInternetIP() {}
    virtual void RefreshServer() {}
    virtual void PublishServer() {}
    virtual void setPublisherRefresh(bool enabled) { (void)enabled; }

    // Shell: clock and waits.
    virtual double TimeZoneOffsetHours() const { return 0; }
    virtual void UpdateClock() {}
    virtual void InitSyncOnRun() {}
    virtual void keepClockAutoUpdate() {}
    virtual void restoreClockAutoUpdate() {}
    virtual double clockCorrectionMs() const { return 0; }
    // A fixed short wait that ends only at its deadline or at program exit.
    virtual void Pause(double seconds) { (void)seconds; }

    // Instruments, schedules and corrections.
    virtual void cancelCalibration() {}
    virtual void armDelayedCalibration() {}
    virtual void Read8500() {}
    virtual void stopScheduleTimer() {}
    virtual bool LoadCorrectionArray(const QString& path) {
        (void)path;
        return false;
    }
    virtual bool CorrectionLoaded() const { return false; }

private:
    QString m_hiFText = QStringLiteral("30");
    QString m_lowFText = QStringLiteral("20");
};

class RunController : public QObject {
    Q_OBJECT
public:
    struct Services {
        platform::SettingsStore& settings;
        const platform::Clock& clock;
        platform::UserPrompts& prompts;
        ReplyWait& wait;
        SessionLog& log;
        RunNeighbours& neighbours;
        CompanionPrograms& companions;
    };

    RunController(state::RunState& run, state::DisplayState& display, state::ShellState& shell,
                  const state::ShellOptions& options, SweepRing& ring, RunTrace& trace,
                  ReceiverSelection& selection, Services services, QObject* parent = nullptr);
    ~RunController() override;

    // What the receivers and neighbours call to end a run or switch the sweep timer.
    RunHooks& hooks() { return m_hooks; }

    void setSerialReceiver(SerialReceiver* serial);
    void setSdr14Receiver(Sdr14Receiver* sdr14) { m_sdr14 = sdr14; }
    void setBridgeReceiver(BridgeReceiver* bridge);

    // The Start/Stop button: its caption decides which half runs.
    void cmdStart_Click();
    // Prepares the charts and run state for a new run; true on success.
    bool InitScanning();
    // Ends the run (callable whether or not a run is in progress; not re-entered while it runs).
    void StopChart();
    // Menu "Start Trace File".
    void mnuStartTrace_Click();

    // Receiver menu: bridge address, port, SDRplay configuration file.
    void mnuRadioBridgeIP_Click();
    void mnuRadioBridgePort_Click();
    void mnuSDRPlay_Click();

    QString cmdStartCaption() const { return m_startCaption; }
    bool cmdStartEnabled() const { return m_startEnabled; }
    SweepTimer& sweepTimer() { return *m_timer; }
    RunTrace& trace() { return m_trace; }

    // Bridge link settings (options RCVRremoteIP, RCVRremoteport, SDRPlayConfigFile).
    QString RCVRremoteIP = QStringLiteral("127.0.0.1");
    int32_t RCVRremoteport = 8888;
    QString SDRPlayConfigFile;

    float Finc() const { return m_finc; }
    double RunStartTime() const { return m_runStartTime; }
    // The last rate report: sweeps per second.
    double lastRate() const { return m_lastRate; }

Q_SIGNALS:
    void startButtonChanged(const QString& caption, bool enabled);

private:
    class Hooks;

    void setStartButton(const QString& caption, bool enabled);
    void startHalf();
    void stopHalf();
    void startEnds();
    bool startReceiver();
    bool startSerial();
    bool startBridge();
    void startCompanion();
    void completeStart();
    void clientStart();
    void applyBridgeHeader(const BridgeHeader& header);
    void refreshUtCorrection();
    double localNowValue() const;
    double utNowValue() const;
    void status(const QString& text);
    void statusAndLog(const QString& text);
    QString option(const QString& key, const QString& fallback) const;

    state::RunState& m_run;
    state::DisplayState& m_display;
    state::ShellState& m_shell;
    const state::ShellOptions& m_options;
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

    QString m_startCaption = QStringLiteral("&Start");
    bool m_startEnabled = true;
    bool m_inStopChart = false;
    bool m_kind10OpeningShown = false;
    float m_finc = 0;
    double m_runStartTime = 0;
    double m_lastRate = 0;
};

}  // namespace spectrograph::acquisition
