/*
 * One object implements the interfaces that run control talks to, so a test can build run control
 * without a device, chart, file or network. Calls arrive through the references handed out by
 * refs() and reach a derived test's overrides by virtual dispatch. Apart from the control captions
 * the class itself stores nothing: its setters discard their argument and its queries return
 * constants. The object has to outlive the run control that was given its references.
 */
#pragma once
// Every neighbour of run control in one test object, each answering as absent; a test derives
// from it and overrides what it watches.

#include <QHash>

#include "spectrograph/acquisition/run_neighbours.h"
#include "spectrograph/acquisition/tests/test_services.h"
#include "spectrograph/state/control_registry.h"
#include "spectrograph/state/tests/quiet_chart_annotations.h"
#include "spectrograph/state/tests/quiet_chart_banners.h"
#include "spectrograph/state/tests/quiet_controls.h"

namespace spectrograph::acquisition::testing {

// Where two bases declare a virtual function with the same name and parameters, the one override
// here answers for both. Marking the functions override makes a changed interface signature fail
// to compile instead of leaving a stale function behind.
class QuietNeighbours : public SweepProcessor,
                        public state::DataDirectory,
                        public state::SaveFileCommand,
                        public state::LoadedFile,
                        public state::RunCharts,
                        public RunServer,
                        public RunClient,
                        public RunClock,
                        public state::testing::QuietChartAnnotations,
                        public state::testing::QuietChartBanners,
                        public state::PictureSaves,
                        public RunDualControls,
                        public state::InformationStream,
                        public state::Publisher,
                        public state::RunCorrections,
                        public RunStripChart,
                        public state::Messenger,
                        public RunCalibrator,
                        public QuietIcom,
                        public state::ClientLink,
                        public state::ServerLink,
                        public state::ChartSetUp,
                        public state::testing::QuietControls,
                        public state::LiveRecording,
                        public state::SavedData,
                        public state::LiveSaveButton,
                        public state::StationHeader {
public:
    // Every member is bound to this same object, directly or through a parts struct built from it,
    // so an override in a derived test is seen whichever member the call comes through. The
    // designated initialisers must stay in the order in which RunNeighbours declares its members,
    // or the code does not compile.
    RunNeighbours refs() {
        return RunNeighbours{.pipeline = *this,
                             .dataDirectory = *this,
                             .saves = RunSaveParts(*this),
                             .loadedFile = *this,
                             .charts = RunChartParts(*this),
                             .server = RunServerParts(*this),
                             .client = RunClientParts(*this),
                             .clock = *this,
                             .annotations = *this,
                             .banners = *this,
                             .pictures = *this,
                             .dualControls = *this,
                             .informationStream = *this,
                             .publisher = *this,
                             .corrections = *this,
                             .stripChart = *this,
                             .messenger = *this,
                             .calibrator = *this,
                             .icom = *this,
                             .controls = *this,
                             .live = RunLiveParts(*this)};
    }

    // The frequency boxes keep what is typed into them.
    void setCaption(ControlId name, const QString& caption) override { captions[name] = caption; }
    // A control that was never given a caption yields an empty string.
    QString caption(ControlId name) const { return captions.value(name); }
    // The high and low frequency boxes start filled, at 30 and 20, so that code reading them finds
    // a valid band before a test has written anything.
    QHash<ControlId, QString> captions{{ControlId::txtHiF, QStringLiteral("30")},
                                       {ControlId::txtLowF, QStringLiteral("20")}};

    // Sweeps are dropped here, whether live or replayed. A test that wants to see them overrides
    // the function that receives them.
    void ProcessScan(const QByteArray&) override {}
    void replayScan(const QByteArray&) override {}
    void beginRun(double) override {}
    void resetPipelineForRun() override {}
    void correctRunEnd(double) override {}

    // The data directory is the exception to the absent answers: its check succeeds.
    bool CheckDataDirectory() override { return true; }
    bool LoadedHeaderChanged() const override { return false; }
    void clearLoadedHeaderChanged() override {}
    void mnuSave_Click() override {}
    void InitLiveSave() override {}
    // Stays false even after setLiveSaving(true), because the setter keeps nothing. A test that
    // depends on the flag has to override both functions; the same goes for DataSaved and its
    // setter.
    bool LiveSaving() const override { return false; }
    void setLiveSaving(bool) override {}
    void cmdXsave_Click() override {}
    bool liveFileOpen() const override { return false; }
    void closeLiveSaveFile() override {}
    bool DataSaved() const override { return false; }
    void setDataSaved(bool) override {}
    bool SaveInProgress() const override { return false; }
    void CheckForSave() override {}
    void resetSaveRange() override {}
    void closeLoadedFile() override {}
    // Returns false without calling the function it was given, so a caller gets no sweep from the
    // loaded file.
    bool readLoadedSweeps(std::int64_t, std::int64_t,
                          const std::function<void(const QByteArray&)>&) const override {
        return false;
    }
    void takeStationHeader() override {}
    void takeRunNotes(int16_t, const QString&) override {}

    void takeStoredView(const state::StoredView&) override {}
    void SetUpCharts() override {}
    void ShowLowerDisplay() override {}
    void HideLowerDisplay() override {}
    void clearChartPictures() override {}
    void DrawTic() override {}

    void CountClients() override {}
    // Fixed at zero; CountClients does not change it.
    int NumClients() const override { return 0; }
    void SendTextToClients(const QString&) override {}
    void announceRunStart() override {}
    void announceRunStopped() override {}
    void SendParamsToClients() override {}
    // Remains false after cmdConnectClick, so the client side never looks connected unless a test
    // overrides this.
    bool clientConnected() const override { return false; }
    void SendParamsToServer() override {}
    void requestParameters() override {}
    void requestStart() override {}
    void requestInputState() override {}
    void cmdConnectClick() override {}
    bool DisconnectingFromServer() const override { return false; }
    void disconnectClient() override {}

    // With no offset, local time and universal time coincide, which keeps expected times
    // independent of the machine's zone.
    double TimeZoneOffsetHours() const override { return 0; }

    void DoPictureSaves() override {}
    // The first argument is a reference that the caller can read afterwards; it is left as it was.
    void SaveAPicture(int&, std::optional<int>, std::optional<int>) override {}
    void showBottomCharts() override {}
    void setOffsetSliderMaximum(int, int) override {}
    void showDualControls() override {}

    bool jisConnected() const override { return false; }
    void closeJis() override {}
    // The callback is dropped and never run. A test of what follows a connection has to override
    // this and call it.
    void connectJisAsync(std::function<void()>) override {}
    void ConnectToJISstream() override {}
    void writeJis(const QByteArray&) override {}
    QString JISreply() const override { return {}; }
    void clearJISreply() override {}

    // StartPublisher and startPublisher are two functions that differ just in the case of the
    // first letter, so an override must match the spelling of the one to be watched.
    void StartPublisher() override {}
    void EnsurePublisher() override {}
    bool PublisherLoaded() const override { return false; }
    void startPublisher() override {}
    void preparePublication() override {}
    bool IsPublished() const override { return false; }
    void ILSLogout() override {}
    void GetInternetIP() override {}
    void RefreshServer() override {}
    void PublishServer() override {}
    void setPublisherRefresh(bool) override {}
    void GetServerList() override {}
    // No choice of server, so callers take the path for an empty selection.
    std::optional<state::ServerChoice> selectedServer() const override { return std::nullopt; }
    void ShutDown() override {}
    void release() override {}

    void cancelCalibration() override {}
    void armDelayedCalibration() override {}
    // Returns 0 and leaves messengerConnected at false.
    int ConnectToHVM() override { return 0; }
    bool messengerConnected() const override { return false; }
    void SendToHVM(const QString&) override {}
    void setStripChartReceivers(int) override {}
    // Loading fails whatever the file name, and CorrectionLoaded agrees with it by staying false.
    bool LoadCorrectionArray(const QString&) override { return false; }
    bool CorrectionLoaded() const override { return false; }
    void GetSendData(double, int) override {}
    // Not 0, since 0 is itself a calibration step: the tables in the calibration tests are filled
    // for steps 0 to 15, and 16 lies just past them.
    int calibratorStep() const override { return 16; }
    void checkCorrection() override {}
    // Clicking the normalize menu does not turn this on, as the click handler is empty as well.
    bool normalizeOn() const override { return false; }
    void mnuNormalizeClick() override {}
    void mnuUseCorrectionFileClick() override {}
};

}  // namespace spectrograph::acquisition::testing
