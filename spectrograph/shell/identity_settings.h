#pragma once
// The station's identity as stored: its name (HOME, which also names the section of its colour
// settings), the observer and place, the time zone, the antenna, the published caption and the
// notes. Readers fill the options with the stored values; a text that does not convert leaves
// the option as it was. Each writer stores what one change of the identity window changes.

#include <QString>

namespace platform {
class SettingsStore;
}
namespace spectrograph::state {
struct ShellOptions;
}

namespace spectrograph::shell {

// HOME, trimmed.
void readStationHome(const platform::SettingsStore& store, state::ShellOptions& options);
// The notes, the antenna (type, azimuth, elevation, both polarizations) and the published caption.
void readStationDescription(const platform::SettingsStore& store, state::ShellOptions& options);
// Observatory, observer, latitude, longitude, location, time zone and its auto-detect switch.
void readStationPlace(const platform::SettingsStore& store, state::ShellOptions& options);
// The published caption as stored, its placeholders unexpanded.
QString storedPubCaption(const platform::SettingsStore& store);

// "DetectTZ" (True/False) then "TZ" in hours as a plain number.
void storeTimeZone(platform::SettingsStore& store, bool detect, double hours);
// "Observer", "Observatory", "HOME" (the observatory's name) and "Location".
void storeObserverAndPlace(platform::SettingsStore& store, const state::ShellOptions& options);
// The antenna's type, polarizations, elevation and azimuth (the angles with their sign place).
void storeAntenna(platform::SettingsStore& store, const state::ShellOptions& options);
// Degrees as plain numbers.
void storeLatitude(platform::SettingsStore& store, double degrees);
void storeLongitude(platform::SettingsStore& store, double degrees);
void storePubCaption(platform::SettingsStore& store, const QString& caption);

}  // namespace spectrograph::shell
