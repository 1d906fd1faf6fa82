#pragma once

#include <cstdint>

namespace spectrograph::state {

// Layout of one sweep record for the current data. Every receiver path cuts
// its byte stream by these numbers; SetNumChannels is the only writer.
struct SweepGeometry {
    static constexpr int32_t kMinChannels = 50;
    static constexpr int32_t kMaxChannels = 512;
    static constexpr uint8_t kSyncByte = 0xFE;

    int32_t NumChannels = 200;  // channels per receiver, never doubled
    int32_t NumSteps = 200;     // values per sweep: NumChannels, twice that for two receivers
    int32_t SyncPos = 400;      // index of the first sync byte
    int32_t SweepUBound = 401;  // last index of a record
    int32_t SweepBytes = 402;   // bytes per record
    int32_t LastDataByte = 399;
    int32_t LastDataPos = 398;
    int32_t LastStep = 199;
    int32_t ChartHeight = 200;  // rows of each chart

    // Clamps channelCount to 50..512 and derives everything else.
    static SweepGeometry make(int32_t channelCount, bool twoReceivers);
    static int32_t clampChannels(int32_t channelCount);

    bool operator==(const SweepGeometry&) const = default;
};

}  // namespace spectrograph::state
