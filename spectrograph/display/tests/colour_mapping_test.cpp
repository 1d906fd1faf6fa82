/*
 * Checks how a raw reading becomes a palette index, by way of three variants: redraw from two
 * stored bytes, live value and average. Correction, normalisation, offset, gain or curve, and
 * clamping act before the value is scaled to a table entry, and their order differs by receiver
 * and variant. The tables pin those differences with one result per case. A conditional last test
 * holds the wide redraw to the narrow one, index for index.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "spectrograph/display/colour_mapping.h"
#include "tests/support/skip_policy.h"

namespace spectrograph::display {
namespace {

// 257 entries (256 colours and black), ADCres 4095: 0.0625 entries per unit.
MappingContext context(ColourMode mode = ColourMode::None) {
    MappingContext c;
    c.adcRes = 4095;
    c.mode = mode;
    c.paletteSize = 257;
    c.paletteScale = paletteScaleFor(257, 4095, 0);
    return c;
}

struct RedrawCase {
    const char* name;
    int receiver;
    int hi, lo;
    double offset;
    float gain;
    ColourMode mode;
    // Zero also means that no correction table is passed at all, so those cases run with the
    // mapping's default.
    double correction;  // added to every channel when not 0
    int expected;
};

TEST(ColourMappingTest, RedrawVariantFollowsTheStepsOfEachReceiver) {
    // High and low byte form one value: 0x01, 0x00 is 256, and 256 / 16 gives index 16. The
    // overflow test depends on the receiver: a high byte of 0x80 leaves receiver 2 with its low
    // byte, 0x50 = 80, index 5, but on receiver 1 it is an ordinary large value that clamps to
    // 4095. In the non-linear case a gain of 9 changes nothing, since the curve replaces the gain.
    const RedrawCase cases[] = {
        {"plain value", 1, 0x01, 0x00, 0, 1, ColourMode::None, 0, 16},
        {"receiver 1 overflow maps the low byte", 1, 0xFF, 0x10, 0, 1, ColourMode::None, 0, 1},
        {"receiver 2 overflow maps the low byte", 2, 0x80, 0x50, 0, 1, ColourMode::None, 0, 5},
        {"receiver 1 from 0x80 is no overflow and is clamped", 1, 0x80, 0x05, 0, 1, ColourMode::None, 0, 255},
        {"palette rounding: 4087 takes entry 255", 1, 0x0F, 0xF7, 0, 1, ColourMode::None, 0, 255},
        {"palette rounding: 4088 takes the last colour, not the black end", 1, 0x0F, 0xF8, 0, 1,
         ColourMode::None, 0, 255},
        {"palette rounding: 4095 takes the last colour", 1, 0x0F, 0xFF, 0, 1, ColourMode::None, 0, 255},
        {"gain 2 lifts 2044 to the last colour", 1, 0x07, 0xFC, 0, 2, ColourMode::Multiply, 0, 255},
        {"receiver 2 at 4095 takes the last colour", 2, 0x0F, 0xFF, 0, 1, ColourMode::None, 0, 255},
        {"offset subtracted, floor at 0", 1, 0x00, 0x40, 100, 1, ColourMode::None, 0, 0},
        {"offset subtracted", 1, 0x02, 0x00, 256, 1, ColourMode::None, 0, 16},
        {"gain multiplies", 1, 0x01, 0x00, 0, 2.5f, ColourMode::Multiply, 0, 40},
        {"gain ignored without multiply", 1, 0x01, 0x00, 0, 2.5f, ColourMode::None, 0, 16},
        {"gain caps at ADCres", 1, 0x08, 0x00, 0, 4, ColourMode::Multiply, 0, 255},
        {"non-linear at half scale gives three quarters", 1, 0x07, 0xFF, 0, 9, ColourMode::NonLinear, 0, 192},
        {"correction before the clamp (receiver 1)", 1, 0x0F, 0xF0, 0, 1, ColourMode::None, 200, 255},
        {"negative correction, clamp at 0", 1, 0x00, 0x10, 0, 1, ColourMode::None, -100, 0},
        {"receiver 2 clamps after offset", 2, 0x10, 0x00, 0, 1, ColourMode::None, 0, 255},
        {"receiver 2 gain", 2, 0x01, 0x00, 0, 2, ColourMode::Multiply, 0, 32},
    };
    for (const RedrawCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        // Eight channels need nine entries because the channels count from 1. Equal entries make
        // the result independent of the row passed below.
        std::vector<double> correction(9, tc.correction);
        ReceiverMapping m;
        m.offset = tc.offset;
        m.gain = tc.gain;
        if (tc.correction != 0) {
            m.correction = correction.data();
            m.correctionCount = 9;
        }
        // The 3 is the row and the 8 the number of channels.
        EXPECT_EQ(redrawIndex(tc.receiver, static_cast<std::uint8_t>(tc.hi), static_cast<std::uint8_t>(tc.lo),
                              3, 8, m, context(tc.mode)),
                  tc.expected);
    }
}

struct LiveCase {
    const char* name;
    int receiver;
    double value;
    double normalize;
    double offset;
    float gain;
    ColourMode mode;
    int expected;
};

TEST(ColourMappingTest, LiveAndAverageVariantsDifferWhereTheyShould) {
    // The first two cases show the order of clamp and offset. Receiver 1 cuts 5000 to 4095 first,
    // and 3095 / 16 gives 193; receiver 2 subtracts first, and 4000 / 16 gives 250. The 16-bit
    // case shows that live values skip the overflow rule of the redraw: 0xFF10 clamps to the top
    // instead of mapping its low byte.
    const LiveCase live[] = {
        {"5000 on receiver 1 is clamped before the offset", 1, 5000, 0, 1000, 1, ColourMode::None, 193},
        {"5000 on receiver 2 keeps its excess through the offset", 2, 5000, 0, 1000, 1, ColourMode::None,
         250},
        {"whole 16-bit value, no overflow masking", 1, 0xFF10, 0, 0, 1, ColourMode::None, 255},
        {"normalisation and offset both subtracted", 1, 1600, 200, 200, 1, ColourMode::None, 75},
        {"non-linear at ADCres stays ADCres", 2, 4095, 0, 0, 1, ColourMode::NonLinear, 255},
        {"gain then ceiling", 1, 3000, 0, 0, 3, ColourMode::Multiply, 255},
        {"gain 4 lifts 1022 to the last colour", 1, 1022, 0, 0, 4, ColourMode::Multiply, 255},
    };
    for (const LiveCase& tc : live) {
        SCOPED_TRACE(tc.name);
        std::vector<std::int16_t> norm(9, static_cast<std::int16_t>(tc.normalize));
        // Positional order: correction and its count, normalisation and its count, offset, gain.
        // The null correction leaves normalisation and offset as the subtractions under test.
        ReceiverMapping m{nullptr, 0, norm.data(), 9, tc.offset, tc.gain};
        EXPECT_EQ(liveIndex(tc.receiver, tc.value, 2, 8, m, context(tc.mode)), tc.expected);
    }
    // The table limit keeps the live and average indexes on the colours of a short table.
    MappingContext shortTable = context();
    shortTable.paletteScale = 1.0;  // a scale that overshoots the table
    EXPECT_EQ(liveIndex(1, 4000, 0, 8, ReceiverMapping{}, shortTable), 255);
    EXPECT_EQ(averageIndex(2, 4000, 0, 8, ReceiverMapping{}, shortTable), 255);
    // A table of no colour at all has only its black end entry.
    MappingContext blackOnly = context();
    blackOnly.paletteSize = 1;
    blackOnly.paletteScale = 0;
    // The usual limit, one below the black end, would be -1 for a single entry, so the result has
    // to stop at 0.
    EXPECT_EQ(redrawIndex(1, 0x0F, 0xFF, 0, 8, ReceiverMapping{}, blackOnly), 0);
    // Redraw treats an index far past the table differently from the other two: 0x0FA0 is 4000,
    // which at scale 1.0 lies well beyond 257 entries and gives -1 instead of the last colour.
    EXPECT_EQ(redrawIndex(1, 0x0F, 0xA0, 0, 8, ReceiverMapping{}, shortTable), -1);
    // Average of receiver 1 is capped at ADCres before the gain; receiver 2 is not.
    ReceiverMapping gain2{nullptr, 0, nullptr, 0, 0, 2};
    // 1000.4 doubled is about 2001, and a sixteenth of that rounds to 125.
    EXPECT_EQ(averageIndex(1, 1000.4, 0, 8, gain2, context(ColourMode::Multiply)), 125);
    EXPECT_EQ(averageIndex(2, -50, 0, 8, gain2, context(ColourMode::Multiply)), 0);
}

TEST(ColourMappingTest, CorrectionIsTakenByChannelFromTheLowEnd) {
    // Entry 1 belongs to the bottom row (channel 0), entry NumChannels to the top row.
    std::vector<double> correction = {0, 160, 0, 0, 0, 0, 0, 0, 320};
    // The readings below are 0, so the index comes from the correction alone. Row r of 8 takes
    // entry 8 - r: row 7 reads 160 and gives 10, row 0 reads 320 and gives 20. A lookup one entry
    // off would mostly find 0.
    ReceiverMapping m;
    m.correction = correction.data();
    m.correctionCount = 9;
    EXPECT_EQ(liveIndex(1, 0, 7, 8, m, context()), 10);  // bottom row
    EXPECT_EQ(liveIndex(1, 0, 0, 8, m, context()), 20);  // top row
    EXPECT_EQ(redrawIndex(2, 0, 0, 7, 8, m, context()), 10);
}

TEST(ColourMappingTest, PaletteScaleKeepsItsValueWithoutAnAdcRange) {
    EXPECT_DOUBLE_EQ(paletteScaleFor(257, 4095, 7), 0.0625);
    // Without an ADC range the third argument comes back unchanged. It is a fallback, so the lines
    // around this one ignore their 7.
    EXPECT_DOUBLE_EQ(paletteScaleFor(257, 0, 7), 7);
    EXPECT_DOUBLE_EQ(paletteScaleFor(1, 4095, 7), 0);
}

#if defined(SPECTROGRAPH_WIDE_REDRAW)
// The four-at-a-time redraw gives every index the two-at-a-time one gives: values on palette
// halves (round half to even), at and beyond the clamps, NaN and infinite corrections, and
// counts that leave a tail.
TEST(ColourMappingTest, WideRedrawGivesTheIndicesOfTheNarrowOne) {
    // The wide code needs AVX2 at run time even when it was built in, so the check comes before
    // any call to it.
    if (!detail::wideRedrawAvailable())
        SUITE_SKIP_BY_DESIGN() << "no AVX2 here";
    // A fixed seed repeats the same inputs from run to run, so a mismatch can be reproduced.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> raw(0, 0xFFFF), small(-3, 4100), pick(0, 7), norm(-300, 300);
    const double corrections[] = {0.5,
                                  -0.5,
                                  1.5,
                                  -40.25,
                                  1e6,
                                  -1e6,
                                  std::numeric_limits<double>::quiet_NaN(),
                                  std::numeric_limits<double>::infinity()};
    // 1003 is 250 groups of four plus a tail of three.
    constexpr int kCount = 1003;
    std::vector<std::int32_t> values(kCount);
    std::vector<double> correction(kCount), normalize(kCount);
    for (int k = 0; k < kCount; ++k) {
        // About five in eight readings lie near the ADC range, where clamps and rounding matter.
        // The mask turns a small negative into a large 16-bit value, -3 into 0xFFFD, which also
        // reaches receiver 1's overflow rule.
        values[std::size_t(k)] = pick(rng) < 5 ? small(rng) & 0xFFFF : raw(rng);
        // Half of the corrections come from the awkward list; the rest are multiples of 0.125,
        // which a double holds exactly.
        correction[std::size_t(k)] = pick(rng) < 4 ? corrections[pick(rng)] : norm(rng) / 8.0;
        normalize[std::size_t(k)] = pick(rng) < 2 ? 0.0 : double(norm(rng));
    }
    struct Setup {
        int adcRes, paletteSize;
        double offset;
        float gain;
    };
    // A palette of ADCres + 2 entries: one entry per unit, so halves land on .5 exactly.
    const Setup setups[] = {{4095, 257, 12.5, 1.5f},
                            {4095, 4097, 0.5, 1.0f},
                            {4095, 4097, -30, 0.75f},
                            {0, 257, 3, 2.0f},
                            {255, 17, 0, 1.25f}};
    for (const Setup& setup : setups) {
        for (ColourMode mode : {ColourMode::None, ColourMode::Multiply, ColourMode::NonLinear}) {
            MappingContext c;
            c.adcRes = setup.adcRes;
            c.mode = mode;
            c.paletteSize = setup.paletteSize;
            // The setup with ADCres 0 gets the fallback 0.0625 here, so it still spreads over its
            // palette.
            c.paletteScale = paletteScaleFor(setup.paletteSize, setup.adcRes, 0.0625);
            ReceiverMapping m;
            m.offset = setup.offset;
            m.gain = setup.gain;
            // The counts cover groups with a tail, exactly one group, and a tail with no full
            // group.
            for (int count : {kCount, 4, 3}) {
                // Both start from the same filler, so a slot that just one version fails to write
                // shows up as a difference unless its index happens to be 99.
                std::vector<std::int32_t> narrow(std::size_t(count), 99), wide(std::size_t(count), 99);
                // The redraw functions take the mode as a template argument. withCurve turns the
                // run-time mode into a type whose value is a compile-time constant, and c.mode has
                // to name the same mode.
                withCurve(mode, [&](auto curve) {
                    constexpr ColourMode kMode = decltype(curve)::value;
                    detail::redrawIndices<1, kMode>(values.data(), correction.data(), normalize.data(), count,
                                                    m, c, narrow.data());
                    detail::redrawIndicesWide<1, kMode>(values.data(), correction.data(), normalize.data(),
                                                        count, m, c, wide.data());
                    // The results are integers, so plain equality works even where the correction
                    // was NaN; both versions must turn it into the same index.
                    EXPECT_EQ(wide, narrow) << "receiver 1, adc " << setup.adcRes << ", mode " << int(mode);
                    detail::redrawIndices<2, kMode>(values.data(), correction.data(), normalize.data(), count,
                                                    m, c, narrow.data());
                    detail::redrawIndicesWide<2, kMode>(values.data(), correction.data(), normalize.data(),
                                                        count, m, c, wide.data());
                    EXPECT_EQ(wide, narrow) << "receiver 2, adc " << setup.adcRes << ", mode " << int(mode);
                });
            }
        }
    }
}
#endif

}  // namespace
}  // namespace spectrograph::display
