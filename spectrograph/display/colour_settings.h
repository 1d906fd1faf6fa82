#pragma once
// The colour options as stored: the offsets and gains in the station's section (named by HOME),
// and the linked-controls switch, processing and colour table under Settings. Each writer stores
// what one user action changes.

#include <QString>

#include <optional>

namespace platform {
class SettingsStore;
}

namespace spectrograph::display {

struct StoredColours {
    bool LinkControls = false;
    // Read only when a station names its section; an offset outside 0 to 2500 reads as 0.
    std::optional<double> FixedColorOffset;
    std::optional<double> FixedColorOffset2;
    std::optional<float> ColorGain;
    std::optional<float> ColorGain2;
    double ColorProcess = 1;

    static StoredColours read(const platform::SettingsStore& store, const QString& home);
};

// Chart 1 or 2's offset with its sign place ("FixedColorOffset", "FixedColorOffset2"); nothing
// is stored without a station.
void storeColourOffset(platform::SettingsStore& store, const QString& home, int chart, double offset);
// Chart 1 or 2's gain as a single with its sign place (" 1"); nothing is stored without a station.
void storeColourGain(platform::SettingsStore& store, const QString& home, int chart, float gain);
void storeLinkControls(platform::SettingsStore& store, bool linked);
// 0 no multiply, 1 multiply, 2 non-linear.
void storeColourProcess(platform::SettingsStore& store, int process);
void storeColourFile(platform::SettingsStore& store, const QString& path);

}  // namespace spectrograph::display
