#pragma once
// Synthetic rtl_tcp-style IQ bytes: Gaussian noise plus a tone whose frequency drifts linearly,
// as unsigned 8-bit I, Q pairs centred on 127.5. Header-only so tests and benchmarks share it.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace ondrel_tools {

struct IqSignal {
    double sampleRateHz = 2048000;
    double toneStartHz = 250000;  // offset from the centre frequency at the first sample
    double toneEndHz = 250000;    // offset at the last sample
    double toneAmplitude = 40;    // in byte units
    double noiseSigma = 8;        // per component, in byte units
    std::uint32_t seed = 1;
};

inline std::vector<std::uint8_t> makeIq(const IqSignal& s, std::size_t sampleCount) {
    std::vector<std::uint8_t> out(2 * sampleCount);
    std::mt19937 rng(s.seed);
    std::normal_distribution<double> noise(0.0, s.noiseSigma);
    const double twoPi = 6.283185307179586;
    double phase = 0;
    const double span = sampleCount > 1 ? double(sampleCount - 1) : 1.0;
    for (std::size_t t = 0; t < sampleCount; ++t) {
        const double f = s.toneStartHz + (s.toneEndHz - s.toneStartHz) * (double(t) / span);
        const double i = 127.5 + s.toneAmplitude * std::cos(phase) + noise(rng);
        const double q = 127.5 + s.toneAmplitude * std::sin(phase) + noise(rng);
        out[2 * t] = static_cast<std::uint8_t>(std::clamp(std::lround(i), 0L, 255L));
        out[2 * t + 1] = static_cast<std::uint8_t>(std::clamp(std::lround(q), 0L, 255L));
        phase = std::fmod(phase + twoPi * f / s.sampleRateHz, twoPi);
    }
    return out;
}

}  // namespace ondrel_tools
