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

// A stored text that is not a number (or out of its type's range) leaves a field as it is here.
struct StoredColours {
    bool LinkControls = false;
    // Read only when a station names its section; an offset outside 0 to 2500 reads as 0.
    std::optional<double> FixedColorOffset;
    std::optional<double> FixedColorOffset2;
    // 1 without a station.
    float ColorGain = 1.0f;
    float ColorGain2 = 1.0f;
    // 0 no multiply, 1 multiply (when nothing is stored), 2 non-linear.
    double ColorProcess = 0;

    static StoredColours read(const platform::SettingsStore& store, const QString& home);
};

// "ColorFileName", or fallback when nothing is stored (a stored empty name reads as empty).
QString readColourFile(const platform::SettingsStore& store, const QString& fallback);

// Chart 1 or 2's offset with its sign place ("FixedColorOffset", "FixedColorOffset2"); nothing
// is stored without a station.
// Chart 1 or 2's colour offset kept for a server a client shows in the section named by home: the number the
// text starts with, 100 when none is kept.
double storedServerColourOffset(const platform::SettingsStore& store, const QString& home, int chart);

void storeColourOffset(platform::SettingsStore& store, const QString& home, int chart, double offset);
// Chart 1 or 2's gain as a single with its sign place (" 1"); nothing is stored without a station.
void storeColourGain(platform::SettingsStore& store, const QString& home, int chart, float gain);
void storeLinkControls(platform::SettingsStore& store, bool linked);
// 0 no multiply, 1 multiply, 2 non-linear.
void storeColourProcess(platform::SettingsStore& store, int process);
void storeColourFile(platform::SettingsStore& store, const QString& path);

}  // namespace spectrograph::display
