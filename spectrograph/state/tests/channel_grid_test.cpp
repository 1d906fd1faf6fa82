// Which frequency each stored value of a sweep belongs to, per receiver kind.

#include <gtest/gtest.h>

#include "spectrograph/state/channel_grid.h"
#include "spectrograph/state/run_state.h"

#include <optional>

namespace spectrograph::state {
namespace {

using Spacing = ChannelGrid::Spacing;

TEST(ChannelGridTest, ReceiverKindsTakeTheirTuning) {
    const struct {
        std::int32_t kind;
        Spacing spacing;
    } cases[] = {
        {0, Spacing::ReceiverSteps}, {1, Spacing::ReceiverSteps}, {5, Spacing::ReceiverSteps},
        {6, Spacing::ReceiverSteps}, {8, Spacing::ReceiverSteps}, {7, Spacing::BridgeBins},
        {2, Spacing::EndToEnd},      {3, Spacing::EndToEnd},      {4, Spacing::EndToEnd},
        {9, Spacing::EndToEnd},      {10, Spacing::EndToEnd},     {-1, Spacing::EndToEnd},
        {42, Spacing::EndToEnd},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChannelGrid::spacingOfKind(c.kind), c.spacing) << c.kind;

    RunState run;
    run.RCVR = 7;
    run.LowF = 98.976e6;
    run.HiF = 101.024e6;
    run.geometry.NumChannels = 256;
    const ChannelGrid bridge = ChannelGrid::of(run);
    EXPECT_EQ(bridge.spacing(), Spacing::BridgeBins);
    EXPECT_EQ(bridge.channels(), 256);
}

// Frequencies of values worked out from the tuning: a serial receiver's DDS starts at HiF and steps
// down span/N per value; the bridge's transform bins run from LowF upward, span/N apart, the
// highest first in the frame; other kinds put both ends on a value.
TEST(ChannelGridTest, EveryValueAtTheFrequencyItWasMeasuredAt) {
    const struct {
        Spacing spacing;
        double lowF, hiF;
        int channels;
        int position;
        double frequency;
    } cases[] = {
        {Spacing::ReceiverSteps, 18e6, 28e6, 200, 0, 28e6},
        {Spacing::ReceiverSteps, 18e6, 28e6, 200, 100, 23e6},
        {Spacing::ReceiverSteps, 18e6, 28e6, 200, 199, 18.05e6},
        {Spacing::BridgeBins, 98.976e6, 101.024e6, 256, 0, 101.016e6},
        {Spacing::BridgeBins, 98.976e6, 101.024e6, 256, 255, 98.976e6},
        {Spacing::BridgeBins, 18e6, 28e6, 200, 99, 23e6},
        {Spacing::EndToEnd, 18e6, 28e6, 200, 0, 28e6},
        {Spacing::EndToEnd, 18e6, 28e6, 200, 199, 18e6},
    };
    for (const auto& c : cases) {
        const ChannelGrid grid(c.lowF, c.hiF, c.channels, c.spacing);
        EXPECT_NEAR(grid.frequencyOfPosition(c.position), c.frequency, 1e-3) << c.position;
        EXPECT_NEAR(grid.frequencyOfChannel(c.channels - 1 - c.position), c.frequency, 1e-3);
        EXPECT_EQ(grid.positionAt(c.frequency), c.position) << c.frequency;
        EXPECT_EQ(grid.channelAt(c.frequency), c.channels - 1 - c.position) << c.frequency;
        // The chart row showing the value has its top edge on the value's frequency.
        EXPECT_NEAR(grid.frequencyOfRow(c.position), c.frequency, 1e-3);
        EXPECT_NEAR(grid.rowOfFrequency(c.frequency), c.position, 1e-9);
    }
}

TEST(ChannelGridTest, AFrequencyNamesTheNearestValueAndNothingBeyondHalfAStep) {
    const ChannelGrid grid(18e6, 28e6, 200, Spacing::ReceiverSteps);  // 50 kHz apart
    const struct {
        double f;
        std::optional<int> position;
    } cases[] = {
        {23.024e6, 100}, {22.976e6, 100},         {22.975e6, 100},  // half way: the row it is on
        {22.974e6, 101}, {28.025e6, 0},           {28.0251e6, std::nullopt},
        {18.025e6, 199}, {18.02e6, std::nullopt}, {18e6, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(grid.positionAt(c.f), c.position) << c.f;
    // A pointer on a pixel row (whole or half logical pixels) names the value drawn on it.
    for (const double row : {100.0, 100.25, 100.5})
        EXPECT_EQ(grid.positionAt(grid.frequencyOfRow(row)), 100) << row;
}

TEST(ChannelGridTest, DegenerateBandsMapNoFrequency) {
    const ChannelGrid cases[] = {
        ChannelGrid(20e6, 20e6, 50, Spacing::ReceiverSteps),
        ChannelGrid(30e6, 20e6, 50, Spacing::ReceiverSteps),
        ChannelGrid(20e6, 30e6, 0, Spacing::ReceiverSteps),
        ChannelGrid(20e6, 30e6, 1, Spacing::EndToEnd),
        ChannelGrid(),
    };
    for (const ChannelGrid& grid : cases) {
        EXPECT_FALSE(grid.valid());
        EXPECT_EQ(grid.positionAt(25e6), std::nullopt);
        EXPECT_EQ(grid.channelAt(20e6), std::nullopt);
        EXPECT_EQ(grid.rowOfFrequency(25e6), 0);
    }
    EXPECT_EQ(ChannelGrid(20e6, 20e6, 50, Spacing::EndToEnd).channels(), 50);
}

}  // namespace
}  // namespace spectrograph::state
