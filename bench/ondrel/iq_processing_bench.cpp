// IQ processing of a synthetic u8 stream, both engines, against a plain FFTW loop doing the same
// work: the first N samples of every block unpacked, transformed and their power summed, and
// every 10 blocks the averaged spectrum given out. Items are complex samples.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "bench/reference/beside_reference.h"
#include "data/tools/ondrel/synthetic_iq.h"
#include "ondrel/fft_engines.h"
#include "ondrel/iq_processor.h"

namespace {

const std::vector<std::uint8_t>& stream() {
    static const std::vector<std::uint8_t> bytes = [] {
        ondrel_tools::IqSignal s;
        s.toneEndHz = 400000;
        return ondrel_tools::makeIq(s, 1 << 21);  // 4 MiB of bytes
    }();
    return bytes;
}

std::shared_ptr<ondrel::FftwLibrary> fftw() {
    static auto lib = ondrel::FftwLibrary::load();
    return lib.ok() ? lib.value() : nullptr;
}

// The bridge's processor on engine for N = n, counting the spectrum values it gives.
void setUpProcessor(ondrel::IqProcessor& processor, int n, ondrel::FftEngine engine, std::uint64_t& spectra) {
    processor.prepare(n);
    if (engine == ondrel::FftEngine::Fftw)
        processor.setFftwPlan(fftw()->createPlan(n));
    processor.setEngine(engine);
    processor.setSettings({10, 1, 1, 10, true, false});
    processor.setOnSpectrum([&spectra](const ondrel::SpectrumOutput& out) { spectra += out.values.size(); });
}

// The whole stream through the processor in 512-byte reads, handed over as the bridge hands
// them: everything a wake-up of the socket brings (wakeUpBytes) in calls of many reads.
void bridgePass(ondrel::IqProcessor& processor, std::size_t wakeUpBytes = 16384) {
    const auto& bytes = stream();
    for (std::size_t pos = 0; pos < bytes.size(); pos += wakeUpBytes) {
        const std::size_t end = std::min(pos + wakeUpBytes, bytes.size());
        for (std::size_t at = pos; at < end;)
            at += processor.offerReads(bytes.data() + at, end - at, 512);
    }
}

void runBridge(benchmark::State& state, ondrel::FftEngine engine) {
    const int n = static_cast<int>(state.range(0));
    if (engine == ondrel::FftEngine::Fftw && !fftw()) {
        state.SkipWithError("no FFTW");
        return;
    }
    ondrel::IqProcessor processor;
    std::uint64_t spectra = 0;
    setUpProcessor(processor, n, engine, spectra);
    const auto& bytes = stream();
    for (auto _ : state) {
        bridgePass(processor);
        benchmark::DoNotOptimize(spectra);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size() / 2));
    state.counters["MS/s"] = benchmark::Counter(double(state.iterations()) * double(bytes.size() / 2) / 1e6,
                                                benchmark::Counter::kIsRate);
}

void BM_BridgeFftw(benchmark::State& state) {
    runBridge(state, ondrel::FftEngine::Fftw);
}
void BM_BridgeBuiltIn(benchmark::State& state) {
    runBridge(state, ondrel::FftEngine::BuiltIn);
}

// The plain loop's averages, for the settings setUpProcessor gives: every 10 blocks the mean
// power of each bin to a 16-bit value in display order (lowest frequency first), clipped to
// 32767, a spike over ten times the last mean level replaced by it once there is one, the three
// bins at the centre set to it, and the new mean level.
struct PlainAverage {
    explicit PlainAverage(int n) : sums(std::size_t(n), 0.0), values(std::size_t(n), 0) {}
    std::vector<double> sums;  // per transform bin
    std::vector<std::uint16_t> values;
    int blocks = 0;
    double last = 1.0;
    bool armed = false;
    std::uint64_t spectra = 0;  // values given, as the processor's callback counts them
    std::function<void(const std::vector<std::uint16_t>&)> onSpectrum;

    void output() {
        const std::size_t n = sums.size();
        const std::size_t half = n / 2;
        const double inverse = 1.0 / 10.0;
        const double limit = 10.0 * last;
        double s = 0;
        for (std::size_t j = 0; j < n; ++j) {
            const std::size_t bin = j < half ? j + half : j - half;
            double v;
            if (j + 2 >= half && j <= half) {
                v = std::clamp(last, 0.0, 32767.0);
            } else {
                v = 1.0 * std::sqrt(sums[bin] * inverse);
                if (v > 32767.0)
                    v = 32767.0;
                if (armed && v > limit)
                    v = last;
                if (!(v >= 0.0))
                    v = 0.0;
                if (v > 32767.0)
                    v = 32767.0;
            }
            values[j] = static_cast<std::uint16_t>(v);
            s += v;
        }
        std::fill(sums.begin(), sums.end(), 0.0);
        last = s / double(n);
        armed = true;
        blocks = 0;
        spectra += n;
        if (onSpectrum)
            onSpectrum(values);
    }
};

// Every block: its first N samples to floats, one transform, |X|^2 added per bin; every 10
// blocks the averaged spectrum.
void referencePass(ondrel::FftwPlan& plan, int n, PlainAverage& average) {
    const auto& bytes = stream();
    const std::size_t used = 2 * std::size_t(n);
    const std::size_t step = ondrel::IqProcessor::kFftwBlockBytes;
    std::vector<double>& sums = average.sums;
    for (std::size_t pos = 0; pos + step <= bytes.size(); pos += step) {
        float* in = plan.input();
        for (std::size_t i = 0; i < used; ++i)
            in[i] = float(bytes[pos + i]);
        plan.execute();
        const float* out = plan.output();
        for (int k = 0; k < n; ++k)
            sums[std::size_t(k)] += double(out[2 * k]) * out[2 * k] + double(out[2 * k + 1]) * out[2 * k + 1];
        if (++average.blocks == 10)
            average.output();
    }
}

// One pass of each from the start gives the same spectra, bit for bit.
bool sameSpectra(int n) {
    std::vector<std::uint16_t> ours;
    std::vector<std::uint16_t> plain;
    ondrel::IqProcessor processor;
    std::uint64_t spectra = 0;
    setUpProcessor(processor, n, ondrel::FftEngine::Fftw, spectra);
    processor.setOnSpectrum([&ours](const ondrel::SpectrumOutput& out) {
        ours.insert(ours.end(), out.values.begin(), out.values.end());
    });
    bridgePass(processor);
    auto plan = fftw()->createPlan(n);
    PlainAverage average(n);
    average.onSpectrum = [&plain](const std::vector<std::uint16_t>& values) {
        plain.insert(plain.end(), values.begin(), values.end());
    };
    referencePass(*plan, n, average);
    return !ours.empty() && ours == plain;
}

void BM_FftwReference(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    if (!fftw()) {
        state.SkipWithError("no FFTW");
        return;
    }
    auto plan = fftw()->createPlan(n);
    PlainAverage average(n);
    const auto& bytes = stream();
    for (auto _ : state) {
        referencePass(*plan, n, average);
        benchmark::DoNotOptimize(average.spectra);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size() / 2));
    state.counters["MS/s"] = benchmark::Counter(double(state.iterations()) * double(bytes.size() / 2) / 1e6,
                                                benchmark::Counter::kIsRate);
}

// The FFTW engine at the bridge's 512-byte reads beside the same-work plain loop. Second
// argument: the bytes a wake-up of the socket brings (512: one read per wake-up).
void BM_FftwEngineBesideReference(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto wakeUpBytes = static_cast<std::size_t>(state.range(1));
    if (!fftw()) {
        state.SkipWithError("no FFTW");
        return;
    }
    if (!sameSpectra(n)) {
        state.SkipWithError("the plain loop's spectra differ from the processor's");
        return;
    }
    auto plan = fftw()->createPlan(n);
    PlainAverage average(n);
    ondrel::IqProcessor processor;
    std::uint64_t spectra = 0;
    setUpProcessor(processor, n, ondrel::FftEngine::Fftw, spectra);
    bench_support::timeBesideReference(
        state,
        [&] {
            bridgePass(processor, wakeUpBytes);
            benchmark::DoNotOptimize(spectra);
        },
        [&] {
            referencePass(*plan, n, average);
            benchmark::DoNotOptimize(average.spectra);
        });
}

}  // namespace

BENCHMARK(BM_FftwReference)->Arg(256)->Arg(1024)->Arg(4096)->Arg(16384)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BridgeFftw)->Arg(256)->Arg(1024)->Arg(4096)->Arg(16384)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BridgeBuiltIn)->Arg(256)->Arg(1024)->Arg(4096)->Arg(16384)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FftwEngineBesideReference)
    ->ArgNames({"n", "wake_up_bytes"})
    ->ArgsProduct({{256, 1024, 4096, 16384}, {512, 4096, 16384}})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
