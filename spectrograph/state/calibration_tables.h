#pragma once
// The calibration tables: the calibrator's step temperatures, the loaded calibration file and the
// noise temperature it gives a raw value.

#include <QString>

namespace spectrograph::state {

class CalibrationTables {
public:
    virtual ~CalibrationTables() = default;
    // The calibrator's temperature table for a calibration point.
    virtual void FillCalTemp(double calibrationPointK) = 0;
    virtual void LoadCalibrationFile(const QString& path) = 0;
    // The noise temperature of a raw value at a frequency; 0 or less: none. The frequency's
    // channel is the one the chart read-out maps it to.
    virtual double GetTempKelvin(double frequencyHz, double rawValue) const = 0;
};

}  // namespace spectrograph::state
