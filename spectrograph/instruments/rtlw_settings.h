#pragma once
// The wide-spectrum receiver's stored options, read when its window opens and written whole
// by its Update button. Whole numbers that do not fit read as -1.

namespace platform {
class SettingsStore;
}

namespace spectrograph::instruments {

struct StoredRtlw {
    int spikeRemoval = 0;
    int widthMode = 0;
    double lowerFreqMhz = 100;
    int outputMode = 1;
    double postFftGain = 500;
    double gain = 14;  // the position in the tuner's gain list
    int tuner = 1;
    int channels = 0;

    static StoredRtlw read(const platform::SettingsStore& store);
    // Every number with its sign place (" 1").
    void write(platform::SettingsStore& store) const;
};

}  // namespace spectrograph::instruments
