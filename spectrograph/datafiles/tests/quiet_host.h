/*
 * Stands in for the window, chart, network and calibration interfaces around the data-file logic,
 * so that logic can run without a user interface. Commands do nothing and queries answer false or
 * zero, apart from a few members. SetNumChannels really rebuilds the geometry of a run given at
 * construction, editRecoveredHeader accepts the header, and uiWait hands out a wait that ends at
 * once.
 */
#pragma once
// Every neighbour of the data-file logic in one test object, each answering as absent; a test
// derives from it and overrides what it watches.

#include "platform/fakes/instant_wait.h"
#include "spectrograph/datafiles/datafile_host.h"
#include "spectrograph/state/control_registry.h"
#include "spectrograph/state/live_recording.h"
#include "spectrograph/state/tests/quiet_chart_annotations.h"
#include "spectrograph/state/tests/quiet_chart_banners.h"
#include "spectrograph/state/tests/quiet_controls.h"

namespace spectrograph::datafiles::testing {

// The overrides remain virtual, so a derived test can replace just the calls it wants to record. A
// new pure virtual method in one of these interfaces needs an answer here or in the quiet bases,
// or the class becomes abstract.
class QuietSaveHost : public state::SessionLog,
                      public DataFileWindow,
                      public state::testing::QuietChartAnnotations,
                      public state::testing::QuietChartBanners,
                      public state::ClientLink,
                      public state::ChartDrawing,
                      public state::ChartColours,
                      public state::PictureSaves,
                      public state::SavedFileLog,
                      public state::RunCommands,
                      public state::CalibrationTables,
                      public state::CalibrationInUse,
                      public state::testing::QuietControls,
                      public state::LiveRecording,
                      public LiveFileRecovery,
                      public RecoveredHeaderEditor,
                      public DataFileExport {
public:
    // Leaves m_run null, which makes SetNumChannels do nothing.
    QuietSaveHost() = default;
    // The run whose geometry a channel count sets.
    explicit QuietSaveHost(state::RunState& run) : m_run(&run) {}
    state::RunButtons runButtons;

    void AddtoLog(const QString&) override {}
    void showStatusText(const QString&) override {}
    void setLastNamedRoutine(const QString&) override {}
    void LogSavedFile(const QString&) override {}
    bool combineWindowOpen() const override { return false; }
    // As the channel-count set-up does.
    void SetNumChannels(int32_t count) override {
        // The receiver kind is read at the moment of the call, so it must be set before the
        // channel count. Changing it later leaves the geometry as it is until the count is set
        // again.
        if (m_run)
            m_run->geometry = state::SweepGeometry::make(count, m_run->twoReceivers());
    }
    void cmdStart_Click() override {}
    void StopChart() override {}
    void FillCalTemp(double) override {}
    double GetTempKelvin(double, double) const override { return 0; }
    void SelectSpecMenu(int32_t) override {}
    void LoadCalibrationFile(const QString&) override {}
    void clearCalibrationFileLoaded() override {}
    void replaySweep(const QByteArray&) override {}
    // Reports no recovery and leaves the path as the caller passed it.
    bool recoverLiveFile(QString&) override { return false; }
    bool LiveSaving() const override { return false; }
    void setLiveSaving(bool) override {}
    void InitLiveSave() override {}
    bool liveFileOpen() const override { return false; }
    void closeLiveSaveFile() override {}
    void LoadColorFile(QString&) override {}
    void scaleToADCres() override {}
    void ResetColorOffset(int) override {}
    void takeStoredColours(double, double, float, float) override {}
    void SetColorOffset(double, int) override {}
    void SetColorGain(double) override {}
    void SetColorGain2(double) override {}
    void ClearScreenBuffer() override {}
    void fillScreenBuffer(const QVector<QByteArray>&) override {}
    void DrawScrn() override {}
    int NumClients() const override { return 0; }
    bool ChartHasData() const override { return false; }
    void setChartHasData(bool) override {}
    void SendTextToClients(const QString&) override {}
    void SaveAPicture(int&, std::optional<int>, std::optional<int>) override {}
    void DoPictureSaves() override {}
    void ExportDataFile(const QString&) override {}
    void showSnapShotMenu() override {}
    void refresh() override {}
    // True means the header was accepted, so recovery goes on; the number passed by reference is
    // not changed.
    bool editRecoveredHeader(const QString&, int32_t&) override { return true; }

    // The program's wait as the data-file logic is given it: no time passes.
    platform::UiWait& uiWait() { return m_wait; }

private:
    // Ends at its deadline at once, without looking at the condition.
    class NoWait final : public platform::fakes::InstantWait {
    public:
        // Code that waits for a condition takes its timed-out branch here, even if the condition
        // already holds. The condition is not called, so nothing it would do happens.
        platform::WaitEnd wait(int, const std::function<bool()>& = {}, int = 10) override {
            return platform::WaitEnd::Deadline;
        }
    };
    // Not owned: a run passed to the constructor must outlive this object.
    state::RunState* m_run = nullptr;
    NoWait m_wait;
};

}  // namespace spectrograph::datafiles::testing
