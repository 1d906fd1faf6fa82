#pragma once
// The one mapping between the values of a sweep and the frequencies they were measured at.
// Position k counts a receiver's values in record order (0 is the first value, the chart's top
// row); channel y counts them from the LowF end (y = channels - 1 - k).

#include <cstdint>
#include <optional>

namespace spectrograph::state {

struct RunState;

class ChannelGrid {
public:
    enum class Spacing {
        // Serial receivers: the DDS starts at HiF and steps down span/N per value, so the first
        // value is at HiF and the last one step above LowF.
        ReceiverSteps,
        // Transform bins of the receiver bridge: LowF upward, span/N apart; the first value is one
        // bin below HiF.
        BridgeBins,
        // Both ends carry a value, span/(N - 1) apart: kinds whose tuning the program does not
        // know, as files of them have always been read.
        EndToEnd,
    };

    ChannelGrid() = default;
    ChannelGrid(double lowF, double hiF, int channels, Spacing spacing);
    // The spacing of a receiver kind's values (RCVR of the data on the charts).
    static Spacing spacingOfKind(std::int32_t receiverKind);
    // The grid of the current data: band, channels per receiver and receiver kind.
    static ChannelGrid of(const RunState& run);

    // Values a frequency can be mapped to: channels, and HiF above LowF.
    bool valid() const { return m_channels > 0 && m_step > 0; }
    int channels() const { return m_channels; }
    Spacing spacing() const { return m_spacing; }
    double stepHz() const { return m_step; }

    double frequencyOfPosition(int k) const { return m_top - k * m_step; }
    double frequencyOfChannel(int y) const { return frequencyOfPosition(m_channels - 1 - y); }
    // The value measured nearest a frequency; nullopt more than half a step outside the grid.
    std::optional<int> positionAt(double frequencyHz) const;
    std::optional<int> channelAt(double frequencyHz) const;

    // The chart shows position r on pixel row r, whose top edge lies at the value's frequency;
    // these map a (fractional) row to its frequency and back.
    double frequencyOfRow(double row) const { return m_top - row * m_step; }
    double rowOfFrequency(double frequencyHz) const { return valid() ? (m_top - frequencyHz) / m_step : 0; }

private:
    int m_channels = 0;
    double m_top = 0;   // frequency of position 0
    double m_step = 0;  // Hz between neighbouring values
    Spacing m_spacing = Spacing::EndToEnd;
};

}  // namespace spectrograph::state
