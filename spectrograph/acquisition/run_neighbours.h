#pragma once
// What run control and the sweep timer ask of the rest of the program, one small interface per
// concern. The program wires each to its owner.

#include <QByteArray>
#include <QString>
#include <functional>

#include <cstdint>
#include "spectrograph/state/control_registry.h"
#include "spectrograph/state/control_surface.h"

namespace spectrograph::acquisition {

// The main window's frequency boxes.
class RunWindow {
public:
    virtual ~RunWindow() = default;
    // The frequency boxes txtHiF / txtLowF (MHz text).
    virtual QString frequencyBoxText(bool high) const = 0;
    virtual void setFrequencyBoxText(bool high, const QString& text) = 0;
};

// The per-sweep pipeline the sweep timer drains into.
class SweepProcessor {
public:
    virtual ~SweepProcessor() = default;
    virtual void ProcessScan(const QByteArray& record) = 0;
    // Bad-sweep counts, UnsavedData and the averaging sums start again.
    virtual void resetPipelineForRun() = 0;
};

// The data files and the recording of the run.
class RunFiles {
public:
    virtual ~RunFiles() = default;
    virtual bool CheckDataDirectory() = 0;
    virtual bool LoadedHeaderChanged() const = 0;
    virtual void clearLoadedHeaderChanged() = 0;
    virtual void mnuSave_Click() = 0;
    virtual bool saveOnConnectChecked() const = 0;
    virtual bool SaveOnDemand() const = 0;
    virtual void InitLiveSave() = 0;
    virtual bool LiveSaving() const = 0;
    virtual void setLiveSaving(bool on) = 0;
    virtual void cmdXsave_Click() = 0;
    virtual bool liveFileOpen() const = 0;
    virtual void closeLiveFile() = 0;
    virtual bool DataSaved() const = 0;
    virtual void setDataSaved(bool saved) = 0;
    virtual void CheckForSave() = 0;
    virtual void resetSaveRange() = 0;
    virtual void clearLoadedFileName() = 0;
    // The station's identity and channel count into FileHeader; notes of the run.
    virtual void takeStationHeader(int16_t timeZone, const QString& notes) = 0;
    // Days per sweep of a run.
    virtual double CalcRate(int32_t numSweeps, double startObTime, double endObTime) const = 0;
};

// Days per sweep: the measured period from ten sweeps on, a fixed one before.
inline double runSweepPeriod(int32_t numSweeps, double startObTime, double endObTime) {
    return numSweeps > 9 ? (endObTime - startObTime) / numSweeps : 1.075E-6;
}

// The waterfall charts.
class RunCharts {
public:
    virtual ~RunCharts() = default;
    virtual void SetUpCharts() = 0;
    // Set-up, an empty screen buffer and no column drawn yet.
    virtual void clearChartPictures() = 0;
    virtual void DrawTic() = 0;
    virtual QString bannerInUse(int which) const = 0;
    virtual void setBannerInUse(int which, const QString& text) = 0;
    virtual void setChannelCount(int32_t channels) = 0;
};

// The server's clients and the client's server.
class RunNetwork {
public:
    virtual ~RunNetwork() = default;
    virtual void CountClients() = 0;
    virtual int NumClients() const = 0;
    // Server mode: a text to every client's status line; a run's start (run started, then
    // sweeping) and its end, to every client.
    virtual void SendTextToClients(const QString& text) = 0;
    virtual void announceRunStart() = 0;
    virtual void announceRunStopped() = 0;
    // The parameters (band, receiver kind, channel count, ...) again to every connected client.
    virtual void SendParamsToClients() = 0;
    virtual bool clientConnected() const = 0;
    virtual void SendParamsToServer() = 0;
    // Client mode: the requests for the server's parameters, a run start and the input state.
    virtual void requestParameters() = 0;
    virtual void requestStart() = 0;
    virtual void requestInputState() = 0;
    virtual void cmdConnect_Click() = 0;
    virtual bool DisconnectingFromServer() const = 0;
    virtual void disconnectClient() = 0;
};

// UT, the clock synchronisation and fixed waits.
class RunClock {
public:
    virtual ~RunClock() = default;
    virtual double TimeZoneOffsetHours() const = 0;
    virtual void UpdateClock() = 0;
    virtual void InitSyncOnRun() = 0;
    virtual void keepClockAutoUpdate() = 0;
    virtual void restoreClockAutoUpdate() = 0;
    virtual double clockCorrectionMs() const = 0;
    // A fixed short wait that ends only at its deadline or at program exit.
    virtual void Pause(double seconds) = 0;
};

// Chart annotations, the slope notepad and the date-entry charts.
class RunAnnotations {
public:
    virtual ~RunAnnotations() = default;
    virtual void clearAnnotations() = 0;
    virtual void UpdateSlopeNotePad() = 0;
    virtual void UnLoadDateEntryCharts() = 0;
    virtual bool ShowAnnotations() const = 0;
    virtual void DrawAnnotations() = 0;
    virtual void cancelSlopes() = 0;
    virtual void LoadAnnotationFile(const QString& path) = 0;
    virtual void updateAnnotationList() = 0;
};

// The banners drawn on the charts.
class RunBanners {
public:
    virtual ~RunBanners() = default;
    virtual void DrawBanner(int which) = 0;
    virtual void clearBanners() = 0;
    virtual bool bannersLocked() const = 0;
};

// Picture saves of the charts every chart width of sweeps.
class RunPictures {
public:
    virtual ~RunPictures() = default;
    virtual void DoPictureSaves() = 0;
    // A picture of the charts: 1 top, 4 bottom, 3 both; negative when the user asked.
    virtual void SaveAPicture(int chartCode) = 0;
};

// The controls of a two-receiver run: bottom charts, offset sliders, second receiver's panel.
class RunDualControls {
public:
    virtual ~RunDualControls() = default;
    virtual void showBottomCharts() = 0;
    virtual void setOffsetSliderMaximum(int which, int maximum) = 0;
    virtual void showDualControls() = 0;
};

// The planner's information stream.
class RunInformationStream {
public:
    virtual ~RunInformationStream() = default;
    virtual bool jisConnected() const = 0;
    virtual void closeJis() = 0;
    virtual void ConnectToJISstream() = 0;
    // Starts connecting without waiting; onConnected runs once the link is up.
    virtual void connectJisAsync(std::function<void()> onConnected) = 0;
    virtual void writeJis(const QByteArray& request) = 0;
};

// The publisher of the server's address.
class RunPublisher {
public:
    virtual ~RunPublisher() = default;
    virtual bool PublisherLoaded() const = 0;
    virtual void startPublisher() = 0;
    virtual void preparePublication() = 0;
    virtual bool IsPublished() const = 0;
    virtual void ILSLogout() = 0;
    virtual void GetInternetIP() = 0;
    virtual void RefreshServer() = 0;
    virtual void PublishServer() = 0;
    virtual void setPublisherRefresh(bool enabled) = 0;
};

// The noise calibrator around a run.
class RunCalibrator {
public:
    virtual ~RunCalibrator() = default;
    // Ends a measuring window in progress (the calibrator's Cancel).
    virtual void cancelCalibration() = 0;
    // Shows the calibrator and arms its delayed calibration.
    virtual void armDelayedCalibration() = 0;
    // The step of the calibrator run in progress (16 when none).
    virtual int calibratorStep() const = 0;
};

// The Icom receiver beside the spectrograph's receiver.
class RunIcom {
public:
    virtual ~RunIcom() = default;
    // Reads the radio's frequency and passes it on (scales, clients, messenger).
    virtual void Read8500() = 0;
    virtual void showIcomPanel() = 0;
};

// The schedule timer (Timer1).
class RunSchedules {
public:
    virtual ~RunSchedules() = default;
    virtual void stopScheduleTimer() = 0;
};

// The correction arrays and the normalisation and correction-file switches of the charts.
class RunCorrections {
public:
    virtual ~RunCorrections() = default;
    virtual bool LoadCorrectionArray(const QString& path) = 0;
    virtual bool CorrectionLoaded() const = 0;
    // The correction arrays checked against a new geometry.
    virtual void checkCorrection() = 0;
    virtual bool normalizeOn() const = 0;
    virtual void mnuNormalizeClick() = 0;
    virtual void mnuUseCorrectionFileClick() = 0;
};

// The calibration tables: step temperatures and the loaded calibration file.
class RunCalibration {
public:
    virtual ~RunCalibration() = default;
    // The calibrator's temperature table for a calibration point.
    virtual void FillCalTemp(double calibrationPointK) = 0;
    virtual void LoadCalibrationFile(const QString& path) = 0;
};

// The strip-chart recorder's data source: one value per receiver and sweep.
class RunStripChart {
public:
    virtual ~RunStripChart() = default;
    // The number of receivers in the sweeps, 1 or 2.
    virtual void setStripChartReceivers(int count) = 0;
    // The sweep's value for receiver 0 or 1.
    virtual void GetSendData(double value, int channel) = 0;
};

// The strip-chart recorder's messenger, told the receiver frequency.
class RunMessenger {
public:
    virtual ~RunMessenger() = default;
    // 1 connected (or already), 2 timed out, 0 failed.
    virtual int ConnectToHVM() = 0;
    // A text to the messenger while it is connected.
    virtual void SendToHVM(const QString& text) = 0;
};

// Everything run control reaches, by concern.
struct RunNeighbours {
    RunWindow& window;
    SweepProcessor& pipeline;
    RunFiles& files;
    RunCharts& charts;
    RunNetwork& network;
    RunClock& clock;
    RunAnnotations& annotations;
    RunBanners& banners;
    RunPictures& pictures;
    RunDualControls& dualControls;
    RunInformationStream& informationStream;
    RunPublisher& publisher;
    RunCorrections& corrections;
    RunStripChart& stripChart;
    RunMessenger& messenger;
    RunCalibrator& calibrator;
    RunIcom& icom;
    RunSchedules& schedules;
    state::ControlSurface& controls;
};

}  // namespace spectrograph::acquisition
