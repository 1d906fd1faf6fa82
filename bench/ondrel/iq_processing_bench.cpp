// IQ processing of a synthetic u8 stream, both engines, against a plain FFTW loop that only
// unpacks, transforms and sums the power of every N samples. Items are complex samples.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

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

// The whole stream through the processor in 512-byte reads.
void bridgePass(ondrel::IqProcessor& processor) {
    const auto& bytes = stream();
    for (std::size_t pos = 0; pos < bytes.size(); pos += 512)
        processor.offer(bytes.data() + pos, 512);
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

// Every N samples: bytes to floats, one transform, |X|^2 added per bin.
void referencePass(ondrel::FftwPlan& plan, int n, std::vector<double>& sums) {
    const auto& bytes = stream();
    const std::size_t step = 2 * std::size_t(n);
    for (std::size_t pos = 0; pos + step <= bytes.size(); pos += step) {
        float* in = plan.input();
        for (std::size_t i = 0; i < step; ++i)
            in[i] = float(bytes[pos + i]);
        plan.execute();
        const float* out = plan.output();
        for (int k = 0; k < n; ++k)
            sums[std::size_t(k)] += double(out[2 * k]) * out[2 * k] + double(out[2 * k + 1]) * out[2 * k + 1];
    }
}

void BM_FftwReference(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    if (!fftw()) {
        state.SkipWithError("no FFTW");
        return;
    }
    auto plan = fftw()->createPlan(n);
    std::vector<double> sums(static_cast<std::size_t>(n), 0.0);
    const auto& bytes = stream();
    for (auto _ : state) {
        referencePass(*plan, n, sums);
        benchmark::DoNotOptimize(sums.data());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size() / 2));
    state.counters["MS/s"] = benchmark::Counter(double(state.iterations()) * double(bytes.size() / 2) / 1e6,
                                                benchmark::Counter::kIsRate);
}

// The FFTW engine and the reference timed in turn in every iteration, so both see the same
// machine load: "engine_share" is the engine's speed as a share of the reference's.
void BM_FftwEngineShareOfReference(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    if (!fftw()) {
        state.SkipWithError("no FFTW");
        return;
    }
    auto plan = fftw()->createPlan(n);
    std::vector<double> sums(static_cast<std::size_t>(n), 0.0);
    ondrel::IqProcessor processor;
    std::uint64_t spectra = 0;
    setUpProcessor(processor, n, ondrel::FftEngine::Fftw, spectra);
    double referenceSeconds = 0;
    double engineSeconds = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        referencePass(*plan, n, sums);
        const auto t1 = Clock::now();
        bridgePass(processor);
        const auto t2 = Clock::now();
        referenceSeconds += std::chrono::duration<double>(t1 - t0).count();
        engineSeconds += std::chrono::duration<double>(t2 - t1).count();
        benchmark::DoNotOptimize(sums.data());
        benchmark::DoNotOptimize(spectra);
    }
    state.counters["engine_share"] = engineSeconds > 0 ? referenceSeconds / engineSeconds : 0.0;
}

}  // namespace

BENCHMARK(BM_FftwReference)->Arg(256)->Arg(1024)->Arg(4096)->Arg(16384)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BridgeFftw)->Arg(256)->Arg(1024)->Arg(4096)->Arg(16384)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BridgeBuiltIn)->Arg(256)->Arg(1024)->Arg(4096)->Arg(16384)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FftwEngineShareOfReference)->Arg(16384)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
