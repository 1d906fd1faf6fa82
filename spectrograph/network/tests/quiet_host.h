/*
 * Gives network code a complete set of collaborators that do nothing. Actions have empty bodies
 * and queries return fixed answers, so code under test can call any of them without a chart, radio
 * or publisher behind it. One object plays nearly all the roles: refs() passes the same object
 * under many names, and virtual dispatch brings the calls back to it. The setters here keep
 * nothing, so a query answers the same before and after its setter is called.
 */
#pragma once
// Every neighbour of the network code in one test object, each answering as absent; a test
// derives from it and overrides what it watches.

#include "spectrograph/network/network_host.h"
#include "spectrograph/state/control_registry.h"
#include "spectrograph/state/tests/quiet_chart_annotations.h"
#include "spectrograph/state/tests/quiet_chart_banners.h"
#include "spectrograph/state/tests/quiet_controls.h"
#include "spectrograph/state/tests/quiet_icom_radio.h"

namespace spectrograph::network::testing {

// The bases are interfaces that network code sees separately; one class implements them together,
// so a derived test can watch calls across several roles in the order they happen. A pure virtual
// method added to one of these interfaces makes this class abstract until a quiet body exists for
// it, and tests that create it then stop compiling.
class QuietHost : public NetCharts,
                  public state::ChartColours,
                  public ChartDescription,
                  public state::ServerCorrections,
                  public state::ReceiverRemote,
                  public state::Publisher,
                  public state::testing::QuietChartBanners,
                  public state::AverageColumn,
                  public state::testing::QuietChartAnnotations,
                  public state::testing::QuietIcomRadio,
                  public NetCalibrator,
                  public state::ChartSetUp,
                  public state::ChartDrawing,
                  public state::RunCommands,
                  public state::testing::QuietControls,
                  public state::LiveRecording,
                  public state::SavedData,
                  public state::LiveSaveButton,
                  public state::StationHeader {
public:
    // A real object, not a quiet override, since it is passed on as a member; a test can look at
    // it directly after the code under test has run.
    state::RunButtons runButtons;

    // Builds the bundle that is handed to the network code. Calls made through it reach the
    // overrides of the most derived test class, so the object has to outlive whatever uses the
    // result.
    NetworkHost refs() {
        // Designated initializers must follow the order in which NetworkHost declares its members,
        // so a new member goes in at its matching place. The drawnCharts, live and saves entries
        // are themselves groups, built from this same object.
        return NetworkHost{.charts = *this,
                           .colours = *this,
                           .description = *this,
                           .corrections = *this,
                           .receivers = *this,
                           .publisher = *this,
                           .banners = *this,
                           .average = *this,
                           .annotations = *this,
                           .icom = *this,
                           .calibrator = *this,
                           .runButtons = runButtons,
                           .drawnCharts = NetChartParts(*this),
                           .runCommands = *this,
                           .controls = *this,
                           .live = NetLiveParts(*this),
                           .saves = NetSaveParts(*this)};
    }

    void setFrequencyBox(bool, const QString&) override {}
    void SetNumChannels(int32_t) override {}
    void SelectSpecMenu(int32_t) override {}
    void cmdStart_Click() override {}
    void StopChart() override {}
    void replaySweep(const QByteArray&) override {}
    void takeStoredView(const state::StoredView&) override {}
    void SetUpCharts() override {}
    void ShowLowerDisplay() override {}
    void HideLowerDisplay() override {}
    void ClearScreenBuffer() override {}
    void fillScreenBuffer(const QVector<QByteArray>&) override {}
    void DrawScrn() override {}
    void SetColorOffset(double, int) override {}
    void SetColorGain(double) override {}
    void SetColorGain2(double) override {}
    void ResetColorOffset(int) override {}
    void takeStoredColours(double, double, float, float) override {}
    // The text is passed by non-const reference, but it is left as the caller gave it.
    void LoadColorFile(QString&) override {}
    void scaleToADCres() override {}
    void setMovieMode(bool) override {}
    // Stays false even after setChartHasData(true); a test that needs the flag to follow its
    // setter overrides both methods.
    bool ChartHasData() const override { return false; }
    void setChartHasData(bool) override {}

    void CheckForSave() override {}
    // True goes with the empty chart above: there is no unsaved data, so code that asks before
    // discarding finds nothing to keep. setDataSaved(false) does not change it.
    bool DataSaved() const override { return true; }
    void setDataSaved(bool) override {}
    void resetSaveRange() override {}
    bool SaveInProgress() const override { return false; }
    bool LoadedHeaderChanged() const override { return false; }
    void clearLoadedHeaderChanged() override {}
    bool LiveSaving() const override { return false; }
    void setLiveSaving(bool) override {}
    void InitLiveSave() override {}
    bool liveFileOpen() const override { return false; }
    void closeLiveSaveFile() override {}
    void cmdXsave_Click() override {}
    ServerParameters serverParameters() const override { return {}; }
    void takeStationHeader() override {}
    void takeRunNotes(std::int16_t, const QString&) override {}

    void markCorrectionAbsent() override {}
    void resetCorrectionArrays(int) override {}
    void setCorrectionValue(int, double, std::optional<double>) override {}
    void correctionComplete() override {}

    void TuneTestRadio(double) override {}
    void FS200_ResetDDS() override {}
    // Gives a one-character text, not an empty one, so a caller always gets some reply.
    QString FS200_GetInput() override { return QStringLiteral("Z"); }
    void FS200_TurnOnPort() override {}
    void FS200_TurnOffPort() override {}

    void RunCal() override {}
    void clearCorrectionFile() override {}
    void setCorrectionFileName(const QString&) override {}

    void GetServerList() override {}
    void ILSLogout() override {}
    bool IsPublished() const override { return false; }
    void EnsurePublisher() override {}
    // No server is chosen, so callers take their path for an empty selection unless a test
    // overrides this.
    std::optional<ServerChoice> selectedServer() const override { return std::nullopt; }
    // Distinct from startPublisher below, which differs only in the case of its first letter. Both
    // exist, so override accepts either spelling and a test must choose the one it means to watch.
    void StartPublisher() override {}
    bool PublisherLoaded() const override { return false; }
    void startPublisher() override {}
    void preparePublication() override {}
    void GetInternetIP() override {}
    void RefreshServer() override {}
    void PublishServer() override {}
    void setPublisherRefresh(bool) override {}
    void ShutDown() override {}
    void release() override {}

    void restartAverage() override {}
};

}  // namespace spectrograph::network::testing
