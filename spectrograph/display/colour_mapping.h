#pragma once
// The colour of one channel value: correction, clamps, normalisation, offset, gain or the
// non-linear curve, and the palette index. Three variants share the inputs: the full redraw,
// the live column of the sweep pipeline and the average column.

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

// Full redraw. hi/lo are the value's bytes (an overflowing high byte counts as 0).
// Returns the palette index, or -1 when it lies outside the table (pixel left unchanged).
int redrawIndex(int receiver, std::uint8_t hi, std::uint8_t lo, int row, int numChannels,
                const ReceiverMapping& m, const MappingContext& c);

// Live column of the sweep pipeline; value is the whole 16-bit record value.
int liveIndex(int receiver, double value, int row, int numChannels, const ReceiverMapping& m,
              const MappingContext& c);

// Average column; value is the channel's average.
int averageIndex(int receiver, double value, int row, int numChannels, const ReceiverMapping& m,
                 const MappingContext& c);

// Palette index of an already mapped value (halves to even); -1 outside the table.
int paletteIndex(double v, const MappingContext& c);

// Palette entries per data unit: (highest index) / (adcRes + 1); keeps `current` when adcRes <= 0.
double paletteScaleFor(int paletteSize, int adcRes, double current);

}  // namespace spectrograph::display
