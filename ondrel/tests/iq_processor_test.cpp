// Block filling, averaging, scaling, the spike rule and the spectrum's shape in both engines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

#include "data/tools/ondrel/synthetic_iq.h"
#include "ondrel/iq_processor.h"

namespace ondrel {
namespace {

struct Harness {
    IqProcessor processor;
    std::vector<SpectrumOutput> spectra;

    Harness(FftEngine engine, int n, ProcessorSettings settings = {}) {
        processor.setOnSpectrum([this](const SpectrumOutput& out) { spectra.push_back(out); });
        EXPECT_TRUE(processor.prepare(n));
        if (engine == FftEngine::Fftw) {
            auto lib = FftwLibrary::load();
            EXPECT_TRUE(lib.ok());
            if (lib.ok())
                processor.setFftwPlan(lib.value()->createPlan(n));
        }
        processor.setEngine(engine);
        processor.setSettings(settings);
    }
    int offer(const std::vector<std::uint8_t>& bytes) { return processor.offer(bytes.data(), bytes.size()); }
    // One whole block whose first samples are `head` and the rest `fill`.
    void offerBlock(const std::vector<std::uint8_t>& head, std::uint8_t fill = 128) {
        std::vector<std::uint8_t> block(processor.blockBytes(), fill);
        std::copy(head.begin(), head.begin() + std::min(head.size(), block.size()), block.begin());
        offer(block);
    }
};

const FftEngine kEngines[] = {FftEngine::Fftw, FftEngine::BuiltIn};
const char* name(FftEngine e) {
    return e == FftEngine::Fftw ? "fftw" : "built-in";
}

// The strongest display position but the centre, which carries the bytes' DC offset.
int peakBesideCentre(const std::vector<std::uint16_t>& v) {
    const std::size_t centre = v.size() / 2;
    std::size_t best = centre == 0 ? 1 : 0;
    for (std::size_t j = 0; j < v.size(); ++j)
        if (j != centre && v[j] > v[best])
            best = j;
    return int(best);
}

TEST(IqProcessorFill, FftwBlockIsFilledByReadsAndTheRestOfAFullingReadIsDropped) {
    Harness h(FftEngine::Fftw, 256, {1, 1, 1, 10, false, false});
    const std::vector<std::uint8_t> chunk(512, 100);
    for (int i = 0; i < 63; ++i)
        EXPECT_EQ(h.offer(chunk), 0);
    EXPECT_EQ(h.processor.blockFillBytes(), 63u * 512);
    EXPECT_EQ(h.offer(chunk), 1);  // the 64th read of 512 completes the block
    EXPECT_EQ(h.processor.blockFillBytes(), 0u);

    h.offer(std::vector<std::uint8_t>(32000, 1));
    EXPECT_EQ(h.offer(std::vector<std::uint8_t>(1000, 1)), 1);  // takes 768, drops 232
    EXPECT_EQ(h.processor.blockFillBytes(), 0u);
    EXPECT_EQ(h.spectra.size(), 2u);
}

// Reads that split blocks (most of them only counted once the transform input is in) give the
// same spectra, bit for bit, as every block offered whole.
TEST(IqProcessorFill, SplitReadsGiveTheSpectraOfWholeBlocks) {
    ondrel_tools::IqSignal signal;
    signal.toneEndHz = 300000;
    struct Case {
        FftEngine engine;
        int n;
        std::size_t readBytes;
    };
    const Case cases[] = {{FftEngine::Fftw, 256, 512},    {FftEngine::Fftw, 1024, 1},
                          {FftEngine::Fftw, 16384, 4096}, {FftEngine::Fftw, 64, 32768},
                          {FftEngine::BuiltIn, 256, 512}, {FftEngine::BuiltIn, 2048, 2}};
    for (const Case& c : cases) {
        const ProcessorSettings settings{3, 1.5, 2, 4, true, true};
        Harness whole(c.engine, c.n, settings);
        Harness split(c.engine, c.n, settings);
        const std::size_t block = whole.processor.blockBytes();
        const auto bytes = ondrel_tools::makeIq(signal, 7 * block / 2);
        for (std::size_t pos = 0; pos < bytes.size(); pos += block)
            whole.offer(
                std::vector<std::uint8_t>(bytes.begin() + long(pos), bytes.begin() + long(pos + block)));
        for (std::size_t pos = 0; pos < bytes.size(); pos += c.readBytes)
            split.processor.offer(bytes.data() + pos, c.readBytes);
        const std::string what = std::string(name(c.engine)) + " n=" + std::to_string(c.n);
        ASSERT_EQ(whole.spectra.size(), 2u) << what;
        ASSERT_EQ(split.spectra.size(), whole.spectra.size()) << what;
        EXPECT_EQ(split.processor.blockFillBytes(), whole.processor.blockFillBytes()) << what;
        for (std::size_t i = 0; i < whole.spectra.size(); ++i) {
            EXPECT_EQ(split.spectra[i].values, whole.spectra[i].values) << what;
            EXPECT_EQ(split.spectra[i].drawHeights, whole.spectra[i].drawHeights) << what;
            EXPECT_EQ(split.spectra[i].level, whole.spectra[i].level) << what;
        }
    }
}

// Wake-ups of many reads handed over in one call give what the same reads offered one by one
// give: the same spectra bit for bit, the same block fill, and a stop right after each read that
// completes a spectrum.
TEST(IqProcessorFill, ReadsHandedOverTogetherActAsReadsOfferedOneByOne) {
    ondrel_tools::IqSignal signal;
    signal.toneEndHz = 250000;
    struct Case {
        FftEngine engine;
        int n;
        std::size_t readBytes;
        std::vector<std::size_t> wakeUps;  // used in turn
    };
    const Case cases[] = {
        {FftEngine::Fftw, 256, 512, {16384}},
        {FftEngine::Fftw, 256, 512, {512, 32255, 1, 512, 32256, 1000}},  // up to one byte short of the block
        {FftEngine::Fftw, 1024, 512, {4096, 777, 1, 100000, 513}},
        {FftEngine::Fftw, 16384, 512, {65536, 3000}},
        {FftEngine::Fftw, 64, 7, {1001, 12345, 6}},  // odd reads: the rest of a block-ending read is odd
        {FftEngine::BuiltIn, 256, 512, {16384, 511}},
        {FftEngine::BuiltIn, 2048, 3, {50000, 9}},
    };
    for (const Case& c : cases) {
        const ProcessorSettings settings{2, 1.5, 2, 4, true, true};
        Harness one(c.engine, c.n, settings);
        Harness together(c.engine, c.n, settings);
        const auto bytes = ondrel_tools::makeIq(signal, 9 * one.processor.blockBytes() / 2 + 1234);
        const std::string what = std::string(name(c.engine)) + " n=" + std::to_string(c.n) +
                                 " read=" + std::to_string(c.readBytes);
        std::size_t pos = 0;
        for (std::size_t w = 0; pos < bytes.size(); ++w) {
            const std::size_t end = pos + std::min(c.wakeUps[w % c.wakeUps.size()], bytes.size() - pos);
            // Where a call stops early: after a read that completes a spectrum.
            std::vector<std::size_t> expectedStops, stops;
            for (std::size_t at = pos; at < end;) {
                const std::size_t read = std::min(c.readBytes, end - at);
                const int spectra = one.processor.offer(bytes.data() + at, read);
                at += read;
                if (spectra > 0 && at < end)
                    expectedStops.push_back(at);
            }
            for (std::size_t at = pos; at < end;) {
                const std::size_t taken =
                    together.processor.offerReads(bytes.data() + at, end - at, c.readBytes);
                ASSERT_GT(taken, 0u) << what;
                at += taken;
                if (at < end)
                    stops.push_back(at);
            }
            EXPECT_EQ(stops, expectedStops) << what << " wake-up " << w;
            EXPECT_EQ(together.processor.blockFillBytes(), one.processor.blockFillBytes()) << what;
            pos = end;
        }
        ASSERT_GE(one.spectra.size(), 2u) << what;
        ASSERT_EQ(together.spectra.size(), one.spectra.size()) << what;
        for (std::size_t i = 0; i < one.spectra.size(); ++i) {
            EXPECT_EQ(together.spectra[i].values, one.spectra[i].values) << what;
            EXPECT_EQ(together.spectra[i].drawHeights, one.spectra[i].drawHeights) << what;
            EXPECT_EQ(together.spectra[i].level, one.spectra[i].level) << what;
        }
    }
}

TEST(IqProcessorFill, PairingSurvivesOddReadsAndOddDrops) {
    // A tone in bin 5 (I = cos, Q = sin): with swapped I and Q it would land in bin -5.
    const int n = 64;
    ondrel_tools::IqSignal signal{64, 5, 5, 100, 0, 1};
    const auto head = ondrel_tools::makeIq(signal, n);
    for (FftEngine engine : kEngines) {
        Harness h(engine, n, {1, 1, 1, 10, false, true});
        std::vector<std::uint8_t> block(h.processor.blockBytes(), 128);
        std::copy(head.begin(), head.end(), block.begin());
        // First block in reads of 7 bytes; its last read overshoots the block by 3 bytes (odd).
        std::size_t pos = 0;
        block.insert(block.end(), 3, 0);
        while (pos < block.size()) {
            const std::size_t len = std::min<std::size_t>(7, block.size() - pos);
            if (pos + len >= h.processor.blockBytes() && pos < h.processor.blockBytes()) {
                std::vector<std::uint8_t> last(block.begin() + long(pos), block.end());
                h.offer(last);
                break;
            }
            h.offer(std::vector<std::uint8_t>(block.begin() + long(pos), block.begin() + long(pos + len)));
            pos += len;
        }
        // The second block starts with a stray byte (the partner of the odd dropped byte).
        std::vector<std::uint8_t> second(1, 0);
        second.insert(second.end(), head.begin(), head.end());
        second.resize(h.processor.blockBytes() + 1, 128);
        h.offer(second);
        ASSERT_EQ(h.spectra.size(), 2u) << name(engine);
        for (const auto& s : h.spectra)
            EXPECT_EQ(peakBesideCentre(s.values), n / 2 + 5) << name(engine);
    }
}

// The FFTW engine's spectra, bit for bit, against the plain steps worked out one value at a time
// on the same plan's output: whatever wider form the machine runs, it must give these.
TEST(IqProcessorOutput, FftwSpectraAreThoseOfThePlainSteps) {
    auto lib = FftwLibrary::load();
    ASSERT_TRUE(lib.ok());
    struct Case {
        int n;
        ProcessorSettings settings;
    };
    const Case cases[] = {
        {4, {1, 1, 1, 10, true, true}},       {64, {3, 1.5, 2, 1.2, true, true}},
        {256, {2.5, 1, 1e6, 4, true, false}},  // clipped
        {1024, {2, 0.5, 1, 10, false, true}}, {2, {1, 1, 1, 10, true, true}},
    };
    ondrel_tools::IqSignal signal;
    signal.toneEndHz = 200000;
    for (const Case& c : cases) {
        Harness h(FftEngine::Fftw, c.n, c.settings);
        const std::size_t block = h.processor.blockBytes();
        const auto bytes = ondrel_tools::makeIq(signal, 8 * block / 2);
        auto plan = lib.value()->createPlan(c.n);
        ASSERT_TRUE(plan);
        const auto n = std::size_t(c.n), half = n / 2;
        const double average = c.settings.numSweepsToAvg;
        std::vector<double> sums(n, 0.0);
        std::vector<SpectrumOutput> expected;
        double last = 1.0;
        bool armed = false;
        int blocks = 0;
        for (std::size_t pos = 0; pos + block <= bytes.size(); pos += block) {
            h.processor.offer(bytes.data() + pos, block);
            for (std::size_t i = 0; i < 2 * n; ++i)
                plan->input()[i] = float(bytes[pos + i]);
            plan->execute();
            for (std::size_t k = 0; k < n; ++k) {
                const double re = plan->output()[2 * k], im = plan->output()[2 * k + 1];
                sums[k < half ? k + half : k - half] += re * re + im * im;
            }
            if (++blocks < average)
                continue;
            SpectrumOutput out;
            double s = 0;
            for (std::size_t j = 0; j < n; ++j) {
                double v = c.settings.dataScaleFactor * std::sqrt(sums[j] * (1.0 / average));
                v = std::min(v, 32767.0);
                if (c.settings.removeSpikes && armed && v > c.settings.spikeMulti * last)
                    v = last;
                if (c.settings.removeSpikes && n >= 4 && j + 2 >= half && j <= half)
                    v = std::clamp(last, 0.0, 32767.0);
                s += v;
                out.values.push_back(std::uint16_t(v));
                if (c.settings.draw)
                    out.drawHeights.push_back(v * c.settings.vscaleFactor);
            }
            out.level = s / c.n;
            expected.push_back(out);
            last = out.level;
            armed = true;
            blocks = 0;
            std::fill(sums.begin(), sums.end(), 0.0);
        }
        const std::string what = "n=" + std::to_string(c.n);
        ASSERT_EQ(h.spectra.size(), expected.size()) << what;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(h.spectra[i].values, expected[i].values) << what << " spectrum " << i;
            EXPECT_EQ(h.spectra[i].drawHeights, expected[i].drawHeights) << what << " spectrum " << i;
            EXPECT_EQ(h.spectra[i].level, expected[i].level) << what << " spectrum " << i;
        }
    }
}

TEST(IqProcessorAverage, FractionalCountsCompleteAtTheFirstBlockThatReachesThem) {
    struct Case {
        double average;
        int blocks, spectra;
    };
    for (const Case c : {Case{1, 3, 3}, Case{2.5, 6, 2}, Case{2.5, 5, 1}, Case{0, 20, 2} /* below 1: 10 */}) {
        Harness h(FftEngine::BuiltIn, 128, {c.average, 1, 1, 10, false, false});
        for (int b = 0; b < c.blocks; ++b)
            h.offerBlock({});
        EXPECT_EQ(int(h.spectra.size()), c.spectra) << c.average;
    }
    // The sums are divided by the count itself: 3 equal blocks over 2.5 give sqrt(3 / 2.5) times one block.
    Harness one(FftEngine::BuiltIn, 128, {1, 1, 1, 10, false, false});
    Harness frac(FftEngine::BuiltIn, 128, {2.5, 1, 1, 10, false, false});
    one.offerBlock({});
    for (int b = 0; b < 3; ++b)
        frac.offerBlock({});
    ASSERT_EQ(frac.spectra.size(), 1u);
    const int centre = 64;  // the DC offset of the bytes
    EXPECT_NEAR(frac.spectra[0].values[centre], one.spectra[0].values[centre] * std::sqrt(3 / 2.5), 1.0);
}

TEST(IqProcessorOutput, FftwClampsAndBlanksTheCentreBins) {
    Harness h(FftEngine::Fftw, 256, {1, 1, 1, 10, true, true});
    h.offerBlock({});  // all bytes 128: DC of 128 * 256 * sqrt(2), above 32767
    ASSERT_EQ(h.spectra.size(), 1u);
    const auto& first = h.spectra[0];
    for (int j : {126, 127, 128})
        EXPECT_EQ(first.values[std::size_t(j)], 1) << j;  // LastLevel 1.0 right after prepare
    Harness noBlank(FftEngine::Fftw, 256, {1, 1, 1, 10, false, true});
    noBlank.offerBlock({});
    EXPECT_EQ(noBlank.spectra[0].values[128], 32767);  // clipped
}

TEST(IqProcessorOutput, SpikeRuleWaitsForTheFirstAverage) {
    // A strong tone: on the first average it must come through (no latching at LastLevel 1.0).
    const int n = 128;
    ondrel_tools::IqSignal tone{128, 20, 20, 60, 0, 1};
    const auto head = ondrel_tools::makeIq(tone, n);
    for (FftEngine engine : kEngines) {
        Harness h(engine, n, {1, 1, 1, 10, true, true});
        h.offerBlock(head);
        h.offerBlock(head);
        ASSERT_EQ(h.spectra.size(), 2u);
        const std::size_t j = n / 2 + 20;
        const double level1 = h.spectra[0].level;
        EXPECT_GT(h.spectra[0].values[j], 10 * 1.0) << name(engine);
        EXPECT_GT(level1, 1.0) << name(engine);
        if (engine == FftEngine::Fftw) {
            // Second average: the tone is above SpikeMulti x LastLevel and is replaced by it.
            EXPECT_GT(h.spectra[0].values[j], 10 * level1);
            EXPECT_EQ(h.spectra[1].values[j], std::uint16_t(std::floor(level1)));
        } else {
            // The built-in engine sends the value and caps only the drawn line.
            EXPECT_EQ(h.spectra[1].values[j], h.spectra[0].values[j]);
            EXPECT_DOUBLE_EQ(h.spectra[1].drawHeights[j], std::nearbyint(level1));
        }
    }
}

TEST(IqProcessorOutput, BuiltInScaleEntersValueAndDrawing) {
    Harness h(FftEngine::BuiltIn, 128, {1, 2, 1, 10, false, true});
    h.offerBlock({});
    const auto& s = h.spectra.at(0);
    const double expected =
        std::nearbyint(128 * 128 * std::sqrt(2.0) * 2);  // DC of 128 + 128i over 128 samples
    EXPECT_EQ(s.values[64], std::uint16_t(std::min(expected, 65535.0)));
    EXPECT_DOUBLE_EQ(s.drawHeights[64], s.values[64] * 2.0);
    Harness off(FftEngine::BuiltIn, 128, {1, 2, 1, 10, false, false});
    off.offerBlock({});
    EXPECT_TRUE(off.spectra.at(0).drawHeights.empty());
    EXPECT_EQ(off.spectra.at(0).values, s.values);  // drawing never changes what is sent
}

TEST(IqProcessorSpectrum, ToneInBinKPeaksAtItsDisplayPosition) {
    const int n = 256;
    for (FftEngine engine : kEngines) {
        for (int k : {1, 17, 100, -3, -90}) {
            Harness h(engine, n, {1, 1, 1, 10, false, false});
            ondrel_tools::IqSignal tone{double(n), double(k), double(k), 50, 4, 9};
            h.offerBlock(ondrel_tools::makeIq(tone, n));
            EXPECT_EQ(peakBesideCentre(h.spectra.at(0).values), n / 2 + k) << name(engine) << " k=" << k;
        }
    }
}

TEST(IqProcessorSpectrum, WhiteNoiseIsFlatAfterAveragingAndHasItsKnownPower) {
    const int n = 256, blocks = 2000;
    const double sigma = 20;
    std::mt19937 rng(11);
    std::normal_distribution<double> noise(0, sigma);
    for (FftEngine engine : kEngines) {
        Harness h(engine, n, {double(blocks), 1, 1, 10, false, false});
        std::vector<std::uint8_t> block(h.processor.blockBytes(), 128);
        for (int b = 0; b < blocks; ++b) {
            for (int i = 0; i < 2 * n; ++i)
                block[std::size_t(i)] = std::uint8_t(std::clamp(std::lround(127.5 + noise(rng)), 0L, 255L));
            h.offer(block);
        }
        ASSERT_EQ(h.spectra.size(), 1u);
        const auto& v = h.spectra[0].values;
        std::vector<double> power;
        for (int j = 0; j < n; ++j)
            if (std::abs(j - n / 2) > 2)
                power.push_back(double(v[std::size_t(j)]) * v[std::size_t(j)]);
        const double mean = std::accumulate(power.begin(), power.end(), 0.0) / double(power.size());
        for (double p : power)
            EXPECT_NEAR(10 * std::log10(p / mean), 0.0, 0.5) << name(engine);
        // E|X|^2 = N * 2 * (sigma^2 + 1/12) for rounded bytes.
        EXPECT_NEAR(mean / (n * 2 * (sigma * sigma + 1.0 / 12)), 1.0, 0.05) << name(engine);
    }
}

TEST(IqProcessorEngine, SwitchingRestartsTheBlockAndFftwNeedsAPlan) {
    Harness h(FftEngine::BuiltIn, 128, {1, 1, 1, 10, false, false});
    h.offer(std::vector<std::uint8_t>(1000, 1));
    h.processor.setEngine(FftEngine::Fftw);
    EXPECT_EQ(h.processor.blockFillBytes(), 0u);
    EXPECT_FALSE(h.processor.ready());  // no plan was made
    EXPECT_EQ(h.offer(std::vector<std::uint8_t>(40000, 1)), 0);
    EXPECT_FALSE(h.processor.prepare(300));
    EXPECT_FALSE(h.processor.prepare(32768));
    EXPECT_TRUE(h.processor.prepare(16384));
}

}  // namespace
}  // namespace ondrel
