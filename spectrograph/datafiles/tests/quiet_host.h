#pragma once
// Every neighbour of the data-file logic in one test object, each answering as absent; a test
// derives from it and overrides what it watches.

#include "spectrograph/datafiles/datafile_host.h"
#include "spectrograph/state/control_registry.h"
#include "spectrograph/state/live_recording.h"
#include "spectrograph/state/tests/quiet_chart_annotations.h"
#include "spectrograph/state/tests/quiet_controls.h"

namespace spectrograph::datafiles::testing {

class QuietSaveHost : public state::SessionLog,
                      public DataFileWindow,
                      public DataFileClock,
                      public DataFileRun,
                      public DataFileCharts,
                      public state::testing::QuietChartAnnotations,
                      public DataFileFiles,
                      public state::ClientLink,
                      public state::ChartDrawing,
                      public state::ChartColours,
                      public state::PictureSaves,
                      public state::SavedFileLog,
                      public state::RunCommands,
                      public state::CalibrationTables,
                      public state::testing::QuietControls,
                      public state::LiveRecording {
public:
    QuietSaveHost() = default;
    // The run whose geometry a channel count sets.
    explicit QuietSaveHost(state::RunState& run) : m_run(&run) {}
    state::RunButtons runButtons;

    void AddtoLog(const QString&) override {}
    void setStatusText(const QString&) override {}
    QString statusText() const override { return {}; }
    void setLastNamedRoutine(const QString&) override {}
    void waitMs(int) override {}
    QString HOME() const override { return {}; }
    void LogSavedFile(const QString&) override {}
    bool combineWindowOpen() const override { return false; }
    // As the channel-count set-up does.
    void SetNumChannels(int32_t count) override {
        if (m_run)
            m_run->geometry = state::SweepGeometry::make(count, m_run->twoReceivers());
    }
    void cmdStart_Click() override {}
    void StopChart() override {}
    void FillCalTemp(double) override {}
    double GetTempKelvin(double, double) const override { return 0; }
    void SelectSpecMenu(int32_t) override {}
    state::CorrectionState& correction() override { return m_correction; }
    void LoadCalibrationFile(const QString&) override {}
    void clearCalibrationFileLoaded() override {}
    void replaySweep(const QByteArray&) override {}
    bool recoverLiveFile(QString&) override { return false; }
    bool LiveSaving() const override { return false; }
    void setLiveSaving(bool) override {}
    void InitLiveSave() override {}
    bool liveFileOpen() const override { return false; }
    void closeLiveSaveFile() override {}
    DisplayValues displayValues() const override { return {}; }
    void setBanner(int, const QString&) override {}
    void LoadColorFile(QString&) override {}
    void ResetColorOffset(int) override {}
    void applyFileColorOffset(int, const QString&, int16_t) override {}
    void applyFileColorGain(int, float) override {}
    void resetRemoteColors() override {}
    void ClearScreenBuffer() override {}
    void showChunk(const Chunk&) override {}
    void DrawScrn() override {}
    int NumClients() const override { return 0; }
    bool ChartHasData() const override { return false; }
    void setChartHasData(bool) override {}
    void SendTextToClients(const QString&) override {}
    void setSaveButton(const QString&, const QString&) override {}
    void SaveAPicture(int&, std::optional<int>, std::optional<int>) override {}
    void DoPictureSaves() override {}
    void ExportDataFile(const QString&) override {}
    void showSnapShotMenu() override {}
    void refresh() override {}
    double timeZoneOffsetHours() const override { return 0.0; }
    bool editHeader(const QString&, int32_t&) override { return true; }

private:
    state::CorrectionState m_correction;
    state::RunState* m_run = nullptr;
};

}  // namespace spectrograph::datafiles::testing
