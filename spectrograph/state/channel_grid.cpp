/*
 * Maps between frequencies and the values of a sweep. The constructor reduces band, channel count
 * and spacing to a top frequency and a step, and the lookups work from those two alone. A step
 * left at 0 marks a grid that cannot be searched, which positionAt checks before it divides.
 */
#include "spectrograph/state/channel_grid.h"

#include "spectrograph/state/run_state.h"

#include <algorithm>
#include <cmath>

namespace spectrograph::state {

ChannelGrid::ChannelGrid(double lowF, double hiF, int channels, Spacing spacing)
    : m_channels(std::max(channels, 0)), m_top(hiF), m_spacing(spacing) {
    // A degenerate band keeps its channels, all at HiF, but maps no frequency to a value.
    const double span = hiF - lowF;
    // Written as !(span > 0) so that a NaN span is rejected too.
    if (channels <= 0 || !(span > 0) || !std::isfinite(span))
        return;
    // One channel would make the divisor below 0.
    if (spacing == Spacing::EndToEnd && channels < 2)
        return;
    // For 20 to 30 MHz and 5 channels, EndToEnd steps 2.5 MHz and the others 2 MHz; BridgeBins
    // then starts at 28 MHz.
    m_step = span / (spacing == Spacing::EndToEnd ? channels - 1 : channels);
    m_top = spacing == Spacing::BridgeBins ? hiF - m_step : hiF;
}

ChannelGrid::Spacing ChannelGrid::spacingOfKind(std::int32_t kind) {
    switch (static_cast<ReceiverKind>(kind)) {
        case ReceiverKind::FS200:
        case ReceiverKind::FSX10:
        case ReceiverKind::DPS:
        case ReceiverKind::FSX12:
        case ReceiverKind::FSX12Switching:
            return Spacing::ReceiverSteps;
        case ReceiverKind::TcpBridge:
            return Spacing::BridgeBins;
        default:
            return Spacing::EndToEnd;
    }
}

ChannelGrid ChannelGrid::of(const RunState& run) {
    return ChannelGrid(run.LowF, run.HiF, run.geometry.NumChannels,
                       run.RcvrUnknown ? Spacing::EndToEnd : spacingOfKind(run.RCVR));
}

std::optional<int> ChannelGrid::positionAt(double frequencyHz) const {
    if (!valid() || !std::isfinite(frequencyHz))
        return std::nullopt;
    const double at = (m_top - frequencyHz) / m_step;
    if (at < -0.5 || at > m_channels - 0.5)
        return std::nullopt;
    // Half way between two values goes to the upper one, whose row the frequency is on.
    const double nearest = std::ceil(at - 0.5);
    // A position of exactly -0.5 rounds to -1, and the clamp brings it back to 0.
    return std::clamp(static_cast<int>(nearest), 0, m_channels - 1);
}

std::optional<int> ChannelGrid::channelAt(double frequencyHz) const {
    const std::optional<int> k = positionAt(frequencyHz);
    if (!k)
        return std::nullopt;
    return m_channels - 1 - *k;
}

}  // namespace spectrograph::state
