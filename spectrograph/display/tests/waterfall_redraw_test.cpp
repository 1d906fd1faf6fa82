// The full redraw paints, pixel for pixel, what the value-by-value mapping gives for each
// column's record, whatever per-row correction, normalisation, offset, gain or curve is on.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>
#include <random>

#include "spectrograph/display/colour_table.h"
#include "spectrograph/display/tests/display_fixture.h"

namespace spectrograph::display {
namespace {

using testing::DisplayFixture;

constexpr int kChannels = 50;  // the fewest a sweep has
constexpr int kColumns = 60;
constexpr int kStored = 45;  // columns 0..44 hold sweeps, 45 is the null sweep, 46.. stay as cleared

struct RedrawSetup {
    const char* name;
    bool two;
    ColourMode mode;
    bool corrected;  // corrections (one of them NaN) and a normalisation per row
    float gain1, gain2;
    double offset1, offset2;
    int adcRes;
    int rounding = FE_TONEAREST;    // of the floating-point unit during the redraw and the check
    bool wholeCorrections = false;  // else fractional
};

// Values across the whole 16-bit range, many near the interesting edges (0, ADCres, overflow bytes).
QByteArray randomRecord(std::mt19937& rng, int values, int adcRes) {
    std::uniform_int_distribution<int> pick(0, 9);
    std::uniform_int_distribution<int> any(0, 0xFFFF);
    std::uniform_int_distribution<int> near(-40, 40);
    std::vector<int> v;
    for (int i = 0; i < values; ++i) {
        switch (pick(rng)) {
            case 0:
                v.push_back(any(rng));
                break;
            case 1:
                v.push_back(0xFF00 | (any(rng) & 0xFF));
                break;
            case 2:
                v.push_back(0x8000 | (any(rng) & 0x7FFF));
                break;
            case 3:
                v.push_back(std::clamp(adcRes + near(rng), 0, 0xFFFF));
                break;
            case 4:
                v.push_back(std::clamp(near(rng), 0, 0xFFFF));
                break;
            default:
                v.push_back(any(rng) % (adcRes + 1));
                break;
        }
    }
    return testing::record(v);
}

ReceiverMapping mappingOf(const std::vector<double>& correction, const std::vector<std::int16_t>& normalize,
                          bool corrected, double offset, float gain) {
    ReceiverMapping m;
    if (corrected) {
        m.correction = correction.data();
        m.correctionCount = static_cast<int>(correction.size());
    }
    m.normalize = normalize.data();
    m.normalizeCount = static_cast<int>(normalize.size());
    m.offset = offset;
    m.gain = gain;
    return m;
}

// The setup's receivers, curve, gains, offsets and correction switch on the fixture, with
// correction arrays of zeros to be filled in.
void applyColours(DisplayFixture& f, const RedrawSetup& s) {
    f.run.DualSpecFile = s.two;
    f.run.ADCres = s.adcRes;
    f.d.ColorMultiply = s.mode == ColourMode::Multiply;
    f.d.NonLinear = s.mode == ColourMode::NonLinear;
    f.d.ColorGain = s.gain1;
    f.d.ColorGain2 = s.gain2;
    f.d.FixedColorOffset = s.offset1;
    f.d.FixedColorOffset2 = s.offset2;
    f.correction.ApplyCorrection = s.corrected;
    f.correction.CorrectionLoaded = s.corrected;
    f.correction.CorrectionArray.assign(kChannels + 1, 0.0);
    f.correction.CorrectionArray2.assign(kChannels + 1, 0.0);
}

// Corrections with a NaN and a huge value in them, and a normalisation per row reaching both
// ends of its range when the setup corrects.
void fillCorrectionsWithEdgeValues(DisplayFixture& f, const RedrawSetup& s) {
    for (int j = 0; j <= kChannels; ++j) {
        f.correction.CorrectionArray[static_cast<size_t>(j)] =
            s.wholeCorrections ? (j % 7) * 3 - 9 : (j % 7) * 13.37 - 35.5;
        f.correction.CorrectionArray2[static_cast<size_t>(j)] =
            s.wholeCorrections ? 8 - (j % 5) * 4 : 21.0 - (j % 5) * 9.1;
    }
    f.correction.CorrectionArray[5] = std::numeric_limits<double>::quiet_NaN();
    f.correction.CorrectionArray2[kChannels] = 1e6;
    if (s.corrected) {
        for (size_t r = 0; r < f.d.NormalizeArray.size(); ++r) {
            f.d.NormalizeArray[r] = static_cast<std::int16_t>(static_cast<int>(r % 9) * 25 - 100);
            f.d.NormalizeArray2[r] = static_cast<std::int16_t>(60 - static_cast<int>(r % 4) * 70);
        }
        f.d.NormalizeArray[3] = -32768;
        f.d.NormalizeArray2[4] = 32767;
    }
}

// Fractional corrections for both receivers and, when the setup corrects, a normalisation of
// the first receiver's rows.
void fillFractionalCorrections(DisplayFixture& f, const RedrawSetup& s) {
    for (int j = 0; j <= kChannels; ++j) {
        f.correction.CorrectionArray[static_cast<size_t>(j)] = (j % 7) * 13.37 - 35.5;
        f.correction.CorrectionArray2[static_cast<size_t>(j)] = 21.0 - (j % 5) * 9.1;
    }
    if (s.corrected)
        for (size_t r = 0; r < f.d.NormalizeArray.size(); ++r)
            f.d.NormalizeArray[r] = static_cast<std::int16_t>(static_cast<int>(r % 9) * 25 - 100);
}

std::vector<QByteArray> randomRecords(std::uint32_t seed, int count, const RedrawSetup& s) {
    std::mt19937 rng(seed);
    std::vector<QByteArray> records;
    const int values = s.two ? 2 * kChannels : kChannels;
    for (int x = 0; x < count; ++x)
        records.push_back(randomRecord(rng, values, s.adcRes));
    return records;
}

// The records in the screen buffer from its first column on, counted as the data in hand's sweeps.
void storeInScreenBuffer(DisplayFixture& f, const std::vector<QByteArray>& records) {
    f.d.LastColumn = 0;
    f.d.LeftSweep = 0;
    for (const QByteArray& r : records)
        f.waterfall->storeInScreenBuffer(r);
    f.times.sweeps = static_cast<int>(records.size());
}

// A sweep of zeros with its sync bytes.
QByteArray nullSweep(const DisplayFixture& f) {
    QByteArray null(f.run.geometry.SweepUBound + 1, '\0');
    null[f.run.geometry.SyncPos] = static_cast<char>(0xFE);
    null[f.run.geometry.SweepUBound] = static_cast<char>(0xFE);
    return null;
}

MappingContext contextFor(const DisplayFixture& f, const RedrawSetup& s) {
    MappingContext c;
    c.adcRes = s.adcRes;
    c.mode = s.mode;
    c.paletteSize = static_cast<int>(f.d.Palette.size());
    c.paletteScale = paletteScaleFor(c.paletteSize, s.adcRes, 0);
    return c;
}

// Every pixel of the charts against the colour the value-by-value mapping gives the value of
// its column's record; rows the record does not reach, and columns after `lastPaintedColumn`,
// show the background. Gives up after ten mismatches.
void expectColumnsMatchRecords(DisplayFixture& f, const RedrawSetup& s,
                               const std::vector<QByteArray>& columns, int lastPaintedColumn,
                               const ReceiverMapping& m1, const ReceiverMapping& m2,
                               const MappingContext& c) {
    const int step = s.two ? 4 : 2;
    const QImage top = f.waterfall->picShowTop().image();
    const QImage bottom = s.two ? f.waterfall->picShowBottom().image() : QImage();
    int mismatches = 0;
    for (int x = 0; x < kColumns && mismatches < 10; ++x) {
        const QByteArray& r = columns[static_cast<size_t>(x)];
        const auto* b = reinterpret_cast<const std::uint8_t*>(r.constData());
        const int lastDataByte = std::min(f.run.geometry.LastDataByte, static_cast<int>(r.size()) - 1);
        for (int row = 0; row < kChannels; ++row) {
            const int at1 = s.two ? 4 * row + 2 : 2 * row;
            const bool painted = x <= lastPaintedColumn && 1 + (kChannels - 1 - row) * step <= lastDataByte &&
                                 at1 + 1 < r.size();
            auto expected = [&](int receiver, int at, const ReceiverMapping& m) {
                if (!painted)
                    return kChartBackground;
                const int idx = redrawIndex(receiver, b[at], b[at + 1], row, kChannels, m, c);
                return idx >= 0 ? rgbFromColourNumber(f.d.Palette[static_cast<size_t>(idx)])
                                : kChartBackground;
            };
            if (top.pixel(x, row) != expected(1, at1, m1)) {
                ++mismatches;
                ADD_FAILURE() << "top column " << x << " row " << row;
            }
            if (s.two && bottom.pixel(x, row) != expected(2, 4 * row, m2)) {
                ++mismatches;
                ADD_FAILURE() << "bottom column " << x << " row " << row;
            }
        }
    }
}

TEST(WaterfallRedrawTest, PaintsWhatTheValueByValueMappingGives) {
    const RedrawSetup setups[] = {
        {"one receiver, plain", false, ColourMode::None, false, 1, 1, 0, 0, 4095},
        {"one receiver, corrected", false, ColourMode::None, true, 1, 1, 17.25, 0, 4095},
        {"dual, plain lookup with gain", true, ColourMode::Multiply, false, 1.7f, 0.6f, 30, -12, 4095},
        {"dual, corrected with gain", true, ColourMode::Multiply, true, 1.7f, 0.6f, 30.5, -12, 4095},
        {"dual, corrected with a negative gain", true, ColourMode::Multiply, true, -0.5f, 2.5f, 0, 8, 4095},
        {"dual, corrected, non-linear", true, ColourMode::NonLinear, true, 1, 1, -20.75, 44.125, 4095},
        {"dual, corrected, 16-bit receiver", true, ColourMode::NonLinear, true, 1, 1, 3, 2, 65535},
        {"dual, corrected, 8-bit receiver with gain", true, ColourMode::Multiply, true, 3.3f, 0.25f, 1, 0,
         255},
        {"dual, corrected, rounding upwards", true, ColourMode::Multiply, true, 1.3f, 0.7f, 0.5, 2.5, 4095,
         FE_UPWARD},
        // Whole numbers throughout: values land exactly on the palette's half steps and edges.
        {"dual, whole corrections, negative gain", true, ColourMode::Multiply, true, -0.5f, 0.5f, 0, 0, 4095,
         FE_TONEAREST, true},
        {"one receiver, whole corrections", false, ColourMode::None, true, 1, 1, 8, 0, 4095, FE_TONEAREST,
         true},
    };
    for (const RedrawSetup& s : setups) {
        SCOPED_TRACE(s.name);
        DisplayFixture f(kChannels, kColumns, s.two);
        applyColours(f, s);
        fillCorrectionsWithEdgeValues(f, s);
        std::vector<QByteArray> records = randomRecords(12345, kStored, s);
        records[7].truncate(records[7].size() - 9);  // a short sweep paints only the rows it has
        records[8].truncate(3);
        storeInScreenBuffer(f, records);
        ASSERT_EQ(std::fesetround(s.rounding), 0);
        f.waterfall->DrawScrn();

        const MappingContext c = contextFor(f, s);
        const ReceiverMapping m1 =
            mappingOf(f.correction.CorrectionArray, f.d.NormalizeArray, s.corrected, s.offset1, s.gain1);
        const ReceiverMapping m2 =
            mappingOf(f.correction.CorrectionArray2, f.d.NormalizeArray2, s.corrected, s.offset2, s.gain2);
        std::vector<QByteArray> columns = records;
        columns.resize(kColumns, nullSweep(f));  // the null sweep after the stored ones
        expectColumnsMatchRecords(f, s, columns, kStored, m1, m2, c);
        std::fesetround(FE_TONEAREST);
    }
}

// What an earlier run left on every canvas.
void paintEveryCanvas(DisplayFixture& f, QRgb stale) {
    for (ChartCanvas* canvas : {&f.waterfall->PicSpec(), &f.waterfall->PicSpec2(), &f.waterfall->picAvgTop(),
                                &f.waterfall->picAvgBottom()})
        for (int x = 0; x < canvas->columns(); ++x)
            for (int row = 0; row < canvas->rows(); ++row)
                canvas->setPixel(x, row, stale);
    f.waterfall->picScopeDraw1().image().fill(stale);
}

// Pass 1 raises the first gain and the second offset; pass 2 changes the palette.
void changeInputsForPass(DisplayFixture& f, const RedrawSetup& s, int pass) {
    if (pass == 1) {
        f.d.ColorGain = s.gain1 * 1.25f;
        f.d.FixedColorOffset2 = s.offset2 + 100;
    }
    if (pass == 2) {
        for (std::uint32_t i = 0; i + 1 < f.d.Palette.size(); ++i)
            f.d.Palette[i] = 0x3000 + 7 * i;
        f.waterfall->paletteChanged();
    }
}

// The canvases the redraw does not paint are cleared; one receiver's lower one too.
void expectUnpaintedCanvasesCleared(DisplayFixture& f, const RedrawSetup& s) {
    std::vector<ChartCanvas*> cleared{&f.waterfall->picAvgTop(), &f.waterfall->picAvgBottom(),
                                      &f.waterfall->picScopeDraw1()};
    if (!s.two)
        cleared.push_back(&f.waterfall->PicSpec2());
    for (ChartCanvas* canvas : cleared) {
        int others = 0;
        for (int x = 0; x < canvas->columns(); ++x)
            for (int row = 0; row < canvas->rows(); ++row)
                others += canvas->pixel(x, row) != kChartBackground;
        EXPECT_EQ(others, 0);
    }
}

// A chart whose every column holds a sweep is painted whole over whatever the canvases showed
// before, and a second redraw after the gain, offset and palette changed follows the new inputs.
TEST(WaterfallRedrawTest, FullChartRepaintsEveryPixelAndFollowsChangedInputs) {
    const RedrawSetup setups[] = {
        {"dual, plain lookup with gain", true, ColourMode::Multiply, false, 1.7f, 0.6f, 30, -12, 4095},
        {"one receiver, plain non-linear", false, ColourMode::NonLinear, false, 1, 1, 5, 0, 4095},
        {"dual, corrected, non-linear", true, ColourMode::NonLinear, true, 1, 1, -20.75, 44.125, 4095},
    };
    for (const RedrawSetup& s : setups) {
        SCOPED_TRACE(s.name);
        DisplayFixture f(kChannels, kColumns, s.two);
        applyColours(f, s);
        fillFractionalCorrections(f, s);
        std::vector<QByteArray> records = randomRecords(777, kColumns, s);
        records[40].truncate(records[40].size() - 13);  // rows it does not reach show the background
        storeInScreenBuffer(f, records);
        paintEveryCanvas(f, qRgb(1, 2, 3));

        for (int pass = 0; pass < 3; ++pass) {
            SCOPED_TRACE(pass);
            changeInputsForPass(f, s, pass);
            f.waterfall->DrawScrn();
            const MappingContext c = contextFor(f, s);
            const ReceiverMapping m1 = mappingOf(f.correction.CorrectionArray, f.d.NormalizeArray,
                                                 s.corrected, f.d.FixedColorOffset, f.d.ColorGain);
            const ReceiverMapping m2 = mappingOf(f.correction.CorrectionArray2, f.d.NormalizeArray2,
                                                 s.corrected, f.d.FixedColorOffset2, f.d.ColorGain2);
            expectColumnsMatchRecords(f, s, records, kColumns - 1, m1, m2, c);
            expectUnpaintedCanvasesCleared(f, s);
        }
    }
}

}  // namespace
}  // namespace spectrograph::display
