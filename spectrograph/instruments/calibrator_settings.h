#pragma once
// The noise calibrator's stored options: the delayed calibration armed at run start, the losses
// to the antenna, the calibrator's network address, its serial port, step duration and
// calibration point. Each writer stores what one user action changes.

#include <QString>

namespace platform {
class SettingsStore;
}
namespace spectrograph::state {
struct ShellOptions;
}

namespace spectrograph::instruments {

// "CalDelay" (minutes) and "RunDelayedCal" into the options.
void readDelayedCalibration(const platform::SettingsStore& store, state::ShellOptions& options);
// "CalLoss" (dB), "CAL_IP" and "CAL_PORT" into the options; the loss factor is left to the caller.
void readCalibratorLink(const platform::SettingsStore& store, state::ShellOptions& options);

// The calibrator's own serial port, 1 to 255 (1 outside).
int storedCalibratorPort(const platform::SettingsStore& store);
// The seconds of each step.
double storedStepDuration(const platform::SettingsStore& store);

// "RunDelayedCal" as "1" or "0", as the window's check box stores it.
void storeRunDelayedCal(platform::SettingsStore& store, bool on);
// "CalDelay" as typed in its box.
void storeCalDelay(platform::SettingsStore& store, const QString& typed);
void storeCalLoss(platform::SettingsStore& store, double lossDb);
void storeStepDuration(platform::SettingsStore& store, double seconds);
void storeCalibratorPort(platform::SettingsStore& store, int port);
// The connection window's address and port (plain digits).
void storeCalibratorAddress(platform::SettingsStore& store, const state::ShellOptions& options);

}  // namespace spectrograph::instruments
