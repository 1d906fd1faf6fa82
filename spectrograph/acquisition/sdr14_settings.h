#pragma once
// The SDR-14 receiver's stored options and their stored forms. Reading gives the stored numbers
// as they are; the receiver fits them to its panel's choices.

#include <QString>

#include <cstdint>

namespace platform {
class SettingsStore;
}

namespace spectrograph::acquisition {

struct StoredSdr14 {
    bool invert = false;
    double ifOffsetHz = 0;
    std::int32_t inputSource = 1;
    double hfGain = 0;
    QString fftSize = QStringLiteral("32768");  // trimmed
    double fftAverages = 2;
    double maxDb = 0;
    double minDb = -130;

    static StoredSdr14 read(const platform::SettingsStore& store);
};

// The options in force, as the receiver keeps them.
struct Sdr14Options {
    double ifOffsetHz = 0;
    bool invert = false;
    std::int32_t inputSource = 1;
    std::int32_t hfGain = 0;
    std::int32_t fftSize = 32768;
    std::int32_t fftAverages = 2;
    double maxDb = 0;
    double minDb = -130;

    // The offset as plain digits, the other numbers with their sign place (" 2").
    void write(platform::SettingsStore& store) const;
};

// "SDR14InputSource" alone, as the source buttons store it.
void storeSdr14InputSource(platform::SettingsStore& store, std::int32_t source);

}  // namespace spectrograph::acquisition
