#pragma once
// Normalisation, correction arrays and calibration tables of the charts: the "Normalize" switch
// and its pop-up commands, the correction files (load, use, save) and the correction seeds from
// live data or from a view of the loaded file, the calibration CSV of a calibrator run, its
// loader and the noise temperature of a raw value.

#include <QByteArray>
#include <QString>
#include <functional>

#include <cstdint>
#include <optional>

#include "common/result.h"
#include "spectrograph/acquisition/correction_files.h"
#include "spectrograph/acquisition/run_neighbours.h"
#include "spectrograph/display/chart_commands.h"
#include "spectrograph/state/calibration_in_use.h"
#include "spectrograph/state/calibration_tables.h"
#include "spectrograph/state/chunk_loader.h"
#include "spectrograph/state/control_registry.h"
#include "spectrograph/state/control_surface.h"
#include "spectrograph/state/display_state.h"
#include "spectrograph/state/file_header.h"
#include "spectrograph/state/loaded_file.h"
#include "spectrograph/state/run_commands.h"
#include "spectrograph/state/run_corrections.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/run_times.h"
#include "spectrograph/state/server_corrections.h"
#include "spectrograph/state/session_log.h"
#include "spectrograph/state/shell_options.h"
#include "spectrograph/state/shell_state.h"
#include "spectrograph/state/ut_time.h"

namespace platform {
class SettingsStore;
class UiWait;
class UserPrompts;
}  // namespace platform

namespace spectrograph::display {
class ColourControls;
class Waterfall;
}  // namespace spectrograph::display

namespace spectrograph::acquisition {

class SweepStatistics;

// The calibrator window's side of an evaluation.
class CalibratorView {
public:
    virtual ~CalibratorView() = default;
    // The step curve: places 1..15 are drawn.
    virtual void DrawCal(const std::array<double, kCalSteps>& curve) = 0;
    // The step indicators reset.
    virtual void ClearLEDs() = 0;
};

struct CorrectionServices {
    state::RunState& run;
    state::DisplayState& display;
    const state::RunTimes& times;  // the data in hand's
    state::ShellState& shell;
    state::ShellOptions& options;
    platform::SettingsStore& settings;
    platform::UserPrompts& prompts;
    // The window kept running while a live seed is collected.
    platform::UiWait& uiWait;
    display::Waterfall& waterfall;
    display::ColourControls& colours;
    SweepStatistics& statistics;
    // UT now, for the seeds' times.
    const state::UtTime& ut;
    // The loaded file a seed is taken from, and the live sweep file of the run (LiveSaveFile).
    state::LoadedFile& loadedFile;
    const state::SaveState& save;
    CalibratorView& calibrator;
    state::SessionLog& log;
    state::RunCommands& commands;
    state::ChunkLoader& chunks;
    state::ControlSurface& controls;
};

class CorrectionControls final : public state::RunCorrections,
                                 public state::CalibrationTables,
                                 public state::CalibrationInUse,
                                 public state::ServerCorrections,
                                 public display::ChartNormalisationCommands {
public:
    explicit CorrectionControls(CorrectionServices services);

    // Correction arrays.
    bool LoadCorrectionArray(const QString& path) override;
    bool CorrectionLoaded() const override { return m_s.run.correction.CorrectionLoaded; }
    void checkCorrection() override;
    bool SaveCorrectionArray(const QString& path);

    // The arrays from a server.
    void markCorrectionAbsent() override { m_s.run.correction.CorrectionLoaded = false; }
    void resetCorrectionArrays(int channels) override { m_s.run.correction.resize(channels); }
    void setCorrectionValue(int index, double value, std::optional<double> value2) override;
    void correctionComplete() override;
    // Connecting to a server: no local correction file.
    void clearCorrectionFile() override;
    // The server's correction file name.
    void setCorrectionFileName(const QString& name) override;

    // The menu entries and labels.
    bool normalizeOn() const override;
    void mnuNormalizeClick() override;
    void LBLnormalize_Click() { mnuNormalizeClick(); }
    void mnuUseCorrectionFileClick() override;
    void LBLCorrectionArray_Click() { mnuUseCorrectionFileClick(); }
    // The chart pop-up's entries, at the column where the pop-up opened.
    void mnuOffsetFromSweep_Click() override { mnuOffsetFromSweep_Click(popupColumn()); }
    void mnuNormalizeFrom10Scans_Click() override { mnuNormalizeFrom10Scans_Click(popupColumn()); }
    void mnuOffsetFromSweep_Click(int column);
    void mnuNormalizeFrom10Scans_Click(int column);
    void mnuCorrectionFileDuration_Click();
    void mnuSaveCalibrationFile_Click();
    void mnuSaveSeedFromView_Click();
    void mnuLoadCorrectionFile_Click();

    // Calibration.
    void FillCalTemp(double calibrationPointK) override;
    void LoadCalibrationFile(const QString& path) override;
    // The calibrator's report of a step's temperature.
    void SetCalTemp(int step, double kelvin);
    void EraseCalArrays();
    common::Result<void> ProcessCal();
    void PlotCal();
    double GetTempKelvin(double frequencyHz, double rawValue) const override;
    const CalTemps& CalTemp() const { return m_calTemp; }
    // One step's temperature; 0 for a step outside the table.
    double CalTemp(int step) const;
    bool CalibrationFileLoaded() const { return m_calibrationFileLoaded; }
    // A loaded data file drops the calibration in use.
    void clearCalibrationFileLoaded() override { m_calibrationFileLoaded = false; }
    const QString& CalFileName() const { return m_calFileName; }

private:
    int popupColumn() const;
    void showCorrectionLabel();
    void hideCorrectionLabel();
    bool finishedOrLoadedChart() const;
    bool twoReceiverData() const;
    void redrawIfLoaded();
    void normalizeOff();
    void markNormalize(bool on);
    void switchNormalizeOn();
    void showNormalizeLabel();
    // Receiver 1 and 2 values at position p of a record.
    int recordValue(const QByteArray& record, int position, int receiver) const;
    void divideSeed();
    // Keeps window events running while the live seed is collected.
    void waitForSeed();
    void saveSeed(const QString& suggestedName, const QString& folder);

    CorrectionServices m_s;
    CalTemps m_calTemp{};
    bool m_calibrationFileLoaded = false;
    QString m_calFileName;
};

}  // namespace spectrograph::acquisition
