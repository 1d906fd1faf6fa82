#pragma once
// What the shell calls of the instrument and schedule subsystem: the planner-report schedule
// window and reader, and the calibrator's cancel. NullInstrumentServices stands for the
// correction arrays, normalisation and calibration arrays until they land: nothing loads, no
// calibration file is written.

#include <QString>

#include "spectrograph/acquisition/run_neighbours.h"
#include "spectrograph/network/network_host.h"

namespace spectrograph::instruments {

class InstrumentServices {
public:
    virtual ~InstrumentServices() = default;
    // Shows FormRunFromSchedFile without blocking.
    virtual void showRunFromSchedFile() = 0;
    // Reads a planner report into the schedule table; false when nothing usable was read.
    virtual bool LoadReportSchedule(const QString& path) = 0;
    // The click handler of FormCalibrator.cmdCancel.
    virtual void calibratorCancel() = 0;
};

// The calibration arrays a calibrator run is handed to.
class CalibrationArrays {
public:
    virtual ~CalibrationArrays() = default;
    // CalTemp(step) := temperature (290 for step 0).
    virtual void SetCalTemp(int step, double temperatureK) = 0;
    virtual double CalTemp(int step) const = 0;
    // The finished run's sums into the calibration file beside the live data file, plotted.
    virtual void ProcessCal() = 0;
    virtual void PlotCal() = 0;
    virtual QString CalFileName() const = 0;
    virtual double GetTempKelvin(double frequencyHz, double rawValue) const = 0;
};

class NullInstrumentServices final : public acquisition::RunInstruments,
                                     public network::NetInstruments,
                                     public CalibrationArrays {
public:
    bool LoadCorrectionArray(const QString&) override { return false; }
    bool CorrectionLoaded() const override { return false; }
    void checkCorrection() override {}
    void FillCalTemp(double) override {}
    bool normalizeOn() const override { return false; }
    void mnuNormalizeClick() override {}
    void mnuUseCorrectionFileClick() override {}
    void LoadCalibrationFile(const QString&) override {}
    void clearCorrectionFile() override {}
    void setCorrectionFileName(const QString&) override {}
    void SetCalTemp(int, double) override {}
    double CalTemp(int) const override { return 0; }
    void ProcessCal() override {}
    void PlotCal() override {}
    QString CalFileName() const override { return {}; }
    double GetTempKelvin(double, double) const override { return 0; }
};

}  // namespace spectrograph::instruments
