/*
 * Turns one channel value into an index into the colour table. The redraw, live and average paths
 * each add the channel's correction, subtract the row's normalisation and the offset, apply the
 * gain or curve, and finish in paletteIndex. They differ in where they clamp, so the same value
 * can get a different index per path and receiver. The functions keep no state; everything comes
 * from the two mapping structs.
 */
#include "spectrograph/display/colour_mapping.h"

#include <algorithm>
#include <cmath>

namespace spectrograph::display {
namespace {

double applyCurve(double v, float gain, const MappingContext& c) {
    switch (c.mode) {
    case ColourMode::Multiply: return v * static_cast<double>(gain);
    // Rises to exactly adcRes at v = adcRes and falls beyond it; with adcRes 4000, 1000 becomes
    // 1750.
    case ColourMode::NonLinear: return c.adcRes > 0 ? 2.0 * v - v * v / c.adcRes : v;
    case ColourMode::None: break;
    }
    return v;
}

double correctionOf(const ReceiverMapping& m, int channel) {
    const int index = channel + 1;
    if (!m.correction || index < 0 || index >= m.correctionCount) return 0.0;
    return m.correction[index];
}

double normalizeOf(const ReceiverMapping& m, int row) {
    if (!m.normalize || row < 0 || row >= m.normalizeCount) return 0.0;
    return m.normalize[row];
}

// Keeps v * scale within the table: the live and average columns never index past the end.
double tableLimit(double v, const MappingContext& c) {
    const double last = c.paletteSize - 1;
    if (c.paletteScale > 0 && v * c.paletteScale > last) return last / c.paletteScale;
    return v;
}

}  // namespace

int paletteIndex(double v, const MappingContext& c) {
    const double scaled = std::nearbyint(v * c.paletteScale);  // default rounding: half to even
    // The negated test also rejects NaN, which must not reach the integer cast.
    if (!(scaled >= 0) || scaled >= c.paletteSize) return -1;
    return static_cast<int>(scaled);
}

double paletteScaleFor(int paletteSize, int adcRes, double current) {
    if (adcRes <= 0) return current;
    // With 257 entries and adcRes 4095 the scale is 256 / 4096 = 0.0625.
    return static_cast<double>(paletteSize - 1) / (static_cast<double>(adcRes) + 1.0);
}

int redrawIndex(int receiver, std::uint8_t hi, std::uint8_t lo, int row, int numChannels,
                const ReceiverMapping& m, const MappingContext& c) {
    // Only the high byte is dropped: for receiver 1, 0xFF10 goes on as 16.
    if (redrawOverflow(receiver, hi)) hi = 0;
    // Row 0 is the top of the chart and holds the highest channel.
    const int channel = numChannels - 1 - row;
    double v = hi * 256.0 + lo;
    const double adc = c.adcRes;
    v += correctionOf(m, channel);
    if (receiver == 1) {
        v = std::clamp(v, 0.0, adc);
        v = v - normalizeOf(m, row) - m.offset;
        if (v < 0) v = 0;
        v = applyCurve(v, m.gain, c);
        if (v > adc) v = adc;
    } else {
        // Clamping follows the subtraction here: with adcRes 4095 and offset 1000, 5000 gives
        // 4000, but 3095 for receiver 1.
        v = std::clamp(v - normalizeOf(m, row) - m.offset, 0.0, adc);
        v = applyCurve(v, m.gain, c);
        v = std::clamp(v, 0.0, adc);
    }
    return paletteIndex(v, c);
}

int liveIndex(int receiver, double v, int row, int numChannels, const ReceiverMapping& m,
              const MappingContext& c) {
    const int channel = numChannels - 1 - row;
    const double adc = c.adcRes;
    v += correctionOf(m, channel);
    if (receiver == 1) v = std::clamp(v, 0.0, adc);
    v = v - normalizeOf(m, row) - m.offset;
    if (v < 0) v = 0;
    v = applyCurve(v, m.gain, c);
    if (v > adc) v = adc;
    return paletteIndex(tableLimit(v, c), c);
}

int averageIndex(int receiver, double a, int row, int numChannels, const ReceiverMapping& m,
                 const MappingContext& c) {
    const int channel = numChannels - 1 - row;
    const double adc = c.adcRes;
    a += correctionOf(m, channel);
    a = a - normalizeOf(m, row) - m.offset;
    if (a < 0) a = 0;
    if (receiver == 1 && a > adc) a = adc;
    a = applyCurve(a, m.gain, c);
    // Receiver 2 enters the curve without an upper clamp, and the non-linear curve turns negative
    // above twice adcRes.
    if (receiver == 2 && a < 0) a = 0;
    if (c.paletteScale > 0 && a > adc / c.paletteScale) a = adc / c.paletteScale;
    return paletteIndex(tableLimit(a, c), c);
}

}  // namespace spectrograph::display
