#pragma once
// The colour of one channel value: correction, clamps, normalisation, offset, gain or the
// non-linear curve, and the palette index. Three variants share the inputs: the full redraw,
// the live column of the sweep pipeline and the average column.

#include <algorithm>
#include <cstdint>

namespace spectrograph::display {

enum class ColourMode { None, Multiply, NonLinear };

// What one chart's mapping reads. Arrays may be null; an index outside them skips the step.
struct ReceiverMapping {
    const double* correction = nullptr;  // indexed by channel + 1 (channel 0 at LowF); null: off
    int correctionCount = 0;
    const std::int16_t* normalize = nullptr;  // indexed by chart row (0 = top)
    int normalizeCount = 0;
    double offset = 0;
    float gain = 1.0f;
};

struct MappingContext {
    int adcRes = 4095;
    ColourMode mode = ColourMode::None;
    int paletteSize = 1;  // entries, the last one black
    double paletteScale = 0;
};

// Overflow markers of the redraw: receiver 1 at a high byte of 255, receiver 2 from 128.
inline bool redrawOverflow(int receiver, std::uint8_t hi) { return receiver == 1 ? hi == 255 : hi >= 128; }

// redrawIndex: the full redraw; hi/lo are the value's bytes (an overflowing high byte counts as 0).
// liveIndex: the live column of the sweep pipeline (value: the whole 16-bit record value).
// averageIndex: the average column (value: the channel's average).
// Each returns the palette index, or -1 when it lies outside the table (pixel left unchanged).
// paletteIndex: the index of an already mapped value (halves to even).
// paletteScaleFor: entries per data unit, (highest index) / (adcRes + 1); `current` when adcRes <= 0.

namespace detail {

inline double applyCurve(double v, float gain, const MappingContext& c) {
    switch (c.mode) {
    case ColourMode::Multiply: return v * static_cast<double>(gain);
    case ColourMode::NonLinear: return c.adcRes > 0 ? 2.0 * v - v * v / c.adcRes : v;
    case ColourMode::None: break;
    }
    return v;
}

inline double correctionOf(const ReceiverMapping& m, int channel) {
    const int index = channel + 1;
    if (!m.correction || index < 0 || index >= m.correctionCount) return 0.0;
    return m.correction[index];
}

inline double normalizeOf(const ReceiverMapping& m, int row) {
    if (!m.normalize || row < 0 || row >= m.normalizeCount) return 0.0;
    return m.normalize[row];
}

// Keeps v * scale within the table: the live and average columns never index past the end.
inline double tableLimit(double v, const MappingContext& c) {
    const double last = c.paletteSize - 1;
    if (c.paletteScale > 0 && v * c.paletteScale > last) return last / c.paletteScale;
    return v;
}

}  // namespace detail

inline int paletteIndex(double v, const MappingContext& c) {
    const double x = v * c.paletteScale;
    if (!(x >= -0.5)) return -1;  // NaN too
    if (x < 0) return 0;
    if (!(x < c.paletteSize)) return -1;
    // Nearest whole number, a half going to the even neighbour.
    int i = static_cast<int>(x);
    const double fraction = x - i;
    if (fraction > 0.5 || (fraction == 0.5 && (i & 1))) ++i;
    return i < c.paletteSize ? i : -1;
}

inline double paletteScaleFor(int paletteSize, int adcRes, double current) {
    if (adcRes <= 0) return current;
    return static_cast<double>(paletteSize - 1) / (static_cast<double>(adcRes) + 1.0);
}

inline int redrawIndex(int receiver, std::uint8_t hi, std::uint8_t lo, int row, int numChannels,
                const ReceiverMapping& m, const MappingContext& c) {
    if (redrawOverflow(receiver, hi)) hi = 0;
    const int channel = numChannels - 1 - row;
    double v = hi * 256.0 + lo;
    const double adc = c.adcRes;
    v += detail::correctionOf(m, channel);
    if (receiver == 1) {
        v = std::clamp(v, 0.0, adc);
        v = v - detail::normalizeOf(m, row) - m.offset;
        if (v < 0) v = 0;
        v = detail::applyCurve(v, m.gain, c);
        if (v > adc) v = adc;
    } else {
        v = std::clamp(v - detail::normalizeOf(m, row) - m.offset, 0.0, adc);
        v = detail::applyCurve(v, m.gain, c);
        v = std::clamp(v, 0.0, adc);
    }
    return paletteIndex(v, c);
}

inline int liveIndex(int receiver, double v, int row, int numChannels, const ReceiverMapping& m,
              const MappingContext& c) {
    const int channel = numChannels - 1 - row;
    const double adc = c.adcRes;
    v += detail::correctionOf(m, channel);
    if (receiver == 1) v = std::clamp(v, 0.0, adc);
    v = v - detail::normalizeOf(m, row) - m.offset;
    if (v < 0) v = 0;
    v = detail::applyCurve(v, m.gain, c);
    if (v > adc) v = adc;
    return paletteIndex(detail::tableLimit(v, c), c);
}

inline int averageIndex(int receiver, double a, int row, int numChannels, const ReceiverMapping& m,
                 const MappingContext& c) {
    const int channel = numChannels - 1 - row;
    const double adc = c.adcRes;
    a += detail::correctionOf(m, channel);
    a = a - detail::normalizeOf(m, row) - m.offset;
    if (a < 0) a = 0;
    if (receiver == 1 && a > adc) a = adc;
    a = detail::applyCurve(a, m.gain, c);
    if (receiver == 2 && a < 0) a = 0;
    if (c.paletteScale > 0 && a > adc / c.paletteScale) a = adc / c.paletteScale;
    return paletteIndex(detail::tableLimit(a, c), c);
}

}  // namespace spectrograph::display
