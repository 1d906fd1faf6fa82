#pragma once
// A hot path timed beside a plain loop doing the same work, in turn within every iteration, so
// both see the same machine load. "ratio_to_reference" is the path's speed as a share of the
// reference's (1 = as fast; above 1 = faster).

#include <benchmark/benchmark.h>

#include <chrono>

namespace bench_support {

template <class Subject, class Reference>
void timeBesideReference(benchmark::State& state, Subject&& subject, Reference&& reference) {
    using Clock = std::chrono::steady_clock;
    double referenceSeconds = 0;
    double subjectSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        reference();
        const auto t1 = Clock::now();
        subject();
        const auto t2 = Clock::now();
        referenceSeconds += std::chrono::duration<double>(t1 - t0).count();
        subjectSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = state.iterations() > 0 ? double(state.iterations()) : 1.0;
    state.counters["subject_us"] = 1e6 * subjectSeconds / n;
    state.counters["reference_us"] = 1e6 * referenceSeconds / n;
    state.counters["ratio_to_reference"] = subjectSeconds > 0 ? referenceSeconds / subjectSeconds : 0.0;
}

}  // namespace bench_support
