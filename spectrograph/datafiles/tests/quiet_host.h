#pragma once
// Every neighbour of the data-file logic in one test object, each answering as absent; a test
// derives from it and overrides what it watches.

#include "spectrograph/datafiles/datafile_host.h"
#include "spectrograph/state/control_registry.h"
#include "spectrograph/state/tests/quiet_controls.h"

namespace spectrograph::datafiles::testing {

class QuietSaveHost : public state::SessionLog,
                      public DataFileWindow,
                      public DataFileClock,
                      public DataFileRun,
                      public DataFileCharts,
                      public DataFileAnnotations,
                      public DataFileFiles,
                      public DataFileNetwork,
                      public state::testing::QuietControls {
public:
    state::RunButtons runButtons;

    void AddtoLog(const QString&) override {}
    void setStatusText(const QString&) override {}
    QString statusText() const override { return {}; }
    void setLastNamedRoutine(const QString&) override {}
    void waitMs(int) override {}
    QString HOME() const override { return {}; }
    void LogSavedFile(const QString&) override {}
    void unloadDateEntryCharts() override {}
    bool combineWindowOpen() const override { return false; }
    // As the channel-count set-up does.
    void SetNumChannels(state::RunState& run, int32_t count) override {
        run.geometry = state::SweepGeometry::make(count, run.twoReceivers());
    }
    void SelectSpecMenu(int32_t) override {}
    state::CorrectionState& correction() override { return m_correction; }
    void LoadCalibrationFile(const QString&) override {}
    void clearCalibrationFileLoaded() override {}
    void replaySweep(const QByteArray&) override {}
    bool recoverLiveFile(QString&) override { return false; }
    void closeLiveSaveFile() override {}
    DisplayValues displayValues() const override { return {}; }
    void setBanner(int, const QString&) override {}
    void LoadColorFile(const QString&) override {}
    void applyFileColorOffset(int, const QString&, int16_t) override {}
    void applyFileColorGain(int, float) override {}
    void resetRemoteColors() override {}
    void ClearScreenBuffer() override {}
    void showChunk(const Chunk&) override {}
    void DrawScrn() override {}
    void clearAnnotations() override {}
    void LoadAnnotationFile(const QString&) override {}
    void updateAnnotationList() override {}
    void SendTextToClients(const QString&) override {}
    void setSaveButton(const QString&, const QString&) override {}
    void SaveAPicture(int) override {}
    void ExportDataFile(const QString&) override {}
    void showSnapShotMenu() override {}
    void refresh() override {}
    double timeZoneOffsetHours() const override { return 0.0; }
    bool editHeader(const QString&) override { return true; }

private:
    state::CorrectionState m_correction;
};

}  // namespace spectrograph::datafiles::testing
