#pragma once
// The stored options of the correction arrays and the calibration tables: the correction file,
// whether it is applied, the sampling time of a new one, the calibration point and the last
// calibration file loaded. Each store is one user action's.

#include <QString>

namespace platform {
class SettingsStore;
}

namespace spectrograph::state {
struct CorrectionState;
struct ShellOptions;
}  // namespace spectrograph::state

namespace spectrograph::acquisition {

// "CalibrationPoint", Hz.
void readCalibrationPointSettings(const platform::SettingsStore& store, state::ShellOptions& options);
// As the calibrator's window stores it.
void storeCalibrationPoint(platform::SettingsStore& store, double point);
// "CorrectionFile": the path of the file start-up loads.
void readCorrectionFileSettings(const platform::SettingsStore& store, state::CorrectionState& correction);
// "ApplyCorrection" and "CorrectionFileDuration" (seconds).
void readCorrectionUseSettings(const platform::SettingsStore& store, state::CorrectionState& correction,
                               state::ShellOptions& options);

// The stored path as it is, read afresh at each run start.
QString storedCorrectionFile(const platform::SettingsStore& store);
void storeCorrectionFile(platform::SettingsStore& store, const QString& path);
void storeApplyCorrection(platform::SettingsStore& store, bool on);
// The seconds with their sign place (" 60").
void storeCorrectionFileDuration(platform::SettingsStore& store, double seconds);
void storeLastCalibrationFile(platform::SettingsStore& store, const QString& path);

}  // namespace spectrograph::acquisition
