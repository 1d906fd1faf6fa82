/*
 * Derives the byte layout of a sweep record from the clamped channel count, so every index stays
 * consistent: two bytes per step, then two sync bytes.
 */
#include "spectrograph/state/sweep_geometry.h"

#include <algorithm>

namespace spectrograph::state {

int32_t SweepGeometry::clampChannels(int32_t channelCount) {
    return std::clamp(channelCount, kMinChannels, kMaxChannels);
}

SweepGeometry SweepGeometry::make(int32_t channelCount, bool twoReceivers) {
    SweepGeometry g;
    g.NumChannels = clampChannels(channelCount);
    // 200 channels with two receivers give 400 steps, SyncPos 800 and SweepBytes 802.
    g.NumSteps = twoReceivers ? 2 * g.NumChannels : g.NumChannels;
    g.SyncPos = 2 * g.NumSteps;
    g.SweepUBound = 2 * g.NumSteps + 1;
    g.SweepBytes = 2 * g.NumSteps + 2;
    g.LastDataByte = 2 * g.NumSteps - 1;
    g.LastDataPos = 2 * g.NumSteps - 2;
    g.LastStep = g.NumSteps - 1;
    g.ChartHeight = g.NumChannels;
    return g;
}

}  // namespace spectrograph::state
