#include "ondrel/iq_processor.h"

#include <algorithm>
#include <cmath>

namespace ondrel {

namespace {

bool isPowerOfTwo(int n) {
    return n >= 2 && (n & (n - 1)) == 0;
}

// The averaging count as a divisor: at least 1 (Connect makes a smaller one 10).
double averagingCount(double value) {
    return value >= 1.0 ? value : 10.0;
}

// FFTW engine values in one pass: scaled magnitude, clipped to the frame, a spike replaced by
// LastLevel (NaN and negatives become 0); the power sums are cleared on the way.
template <bool SpikeRule>
void fftwAverage(double* sums, double* w, std::size_t n, double inverse, double scale, double spikeLimit,
                 double last) {
    for (std::size_t j = 0; j < n; ++j) {
        double v = scale * std::sqrt(sums[j] * inverse);
        sums[j] = 0.0;
        v = v > 32767.0 ? 32767.0 : v;
        if constexpr (SpikeRule)
            v = v > spikeLimit ? last : v;
        w[j] = v >= 0.0 ? (v <= 32767.0 ? v : 32767.0) : 0.0;
    }
}

}  // namespace

IqProcessor::IqProcessor() {
    prepare(256);
}

bool IqProcessor::prepare(int binCount) {
    if (!isPowerOfTwo(binCount) || binCount > kMaxBins)
        return false;
    m_n = binCount;
    if (m_plan && m_plan->size() != binCount)
        m_plan.reset();
    m_re.assign(std::size_t(binCount), 0.0);
    m_im.assign(std::size_t(binCount), 0.0);
    m_powerSums.assign(std::size_t(binCount), 0.0);
    m_work.assign(std::size_t(binCount), 0.0);
    m_output.values.assign(std::size_t(binCount), 0);
    m_output.drawHeights.clear();
    m_lastLevel = 1.0;
    restartAverage();
    return true;
}

void IqProcessor::restartAverage() {
    m_fillBytes = 0;
    m_countOnlyBelow = 0;
    m_skipByte = false;
    m_blockCount = 0;
    std::fill(m_powerSums.begin(), m_powerSums.end(), 0.0);
    m_spikeRuleArmed = false;
}

void IqProcessor::setEngine(FftEngine engine) {
    if (engine == m_engine)
        return;
    m_engine = engine;
    restartAverage();
}

void IqProcessor::setFftwPlan(std::unique_ptr<FftwPlan> plan) {
    if (plan && plan->size() != m_n)
        plan.reset();
    m_plan = std::move(plan);
    m_countOnlyBelow = 0;
}

void IqProcessor::setSettings(const ProcessorSettings& settings) {
    m_settings = settings;
}

bool IqProcessor::ready() const {
    return m_engine == FftEngine::BuiltIn || m_plan != nullptr;
}

int IqProcessor::offerToBlock(const std::uint8_t* data, std::size_t size) {
    if (m_busy || !ready() || size == 0)
        return 0;
    std::size_t pos = 0;
    if (m_skipByte) {
        pos = 1;
        m_skipByte = false;
    }
    const std::size_t block = blockBytes();
    const std::size_t take = std::min(size - pos, block - m_fillBytes);
    takeBytes(data + pos, take);
    pos += take;
    if (m_fillBytes < block) {
        if (m_fillBytes >= 2 * std::size_t(m_n))
            m_countOnlyBelow = block;
        return 0;
    }
    // The rest of this read is dropped; an odd count would leave the next byte a Q.
    if ((size - pos) % 2 != 0)
        m_skipByte = true;
    const std::uint64_t before = m_spectraCompleted;
    processBlock();
    return static_cast<int>(m_spectraCompleted - before);
}

void IqProcessor::takeBytes(const std::uint8_t* data, std::size_t count) {
    const std::size_t inputBytes = 2 * std::size_t(m_n);
    if (m_fillBytes < inputBytes) {
        const std::size_t copy = std::min(count, inputBytes - m_fillBytes);
        if (m_engine == FftEngine::Fftw) {
            float* in = m_plan->input() + m_fillBytes;
            for (std::size_t i = 0; i < copy; ++i)
                in[i] = static_cast<float>(data[i]);
        } else {
            for (std::size_t i = 0; i < copy; ++i) {
                const std::size_t b = m_fillBytes + i;
                (b % 2 == 0 ? m_re : m_im)[b / 2] = static_cast<double>(data[i]);
            }
        }
    }
    m_fillBytes += count;
}

void IqProcessor::processBlock() {
    m_busy = true;
    m_countOnlyBelow = 0;
    ++m_blockCount;
    const std::size_t half = std::size_t(m_n) / 2;
    double* sums = m_powerSums.data();
    // Transform bin k goes to display position k + N/2 below N/2, k - N/2 from there on.
    if (m_engine == FftEngine::Fftw) {
        m_plan->execute();
        const float* out = m_plan->output();
        for (std::size_t k = 0; k < half; ++k) {
            const double re = out[2 * k], im = out[2 * k + 1];
            sums[k + half] += re * re + im * im;
        }
        for (std::size_t k = half; k < std::size_t(m_n); ++k) {
            const double re = out[2 * k], im = out[2 * k + 1];
            sums[k - half] += re * re + im * im;
        }
    } else {
        radixTwoFft(m_n, m_re.data(), m_im.data());
        for (std::size_t k = 0; k < std::size_t(m_n); ++k) {
            const std::size_t j = k < half ? k + half : k - half;
            sums[j] += m_re[k] * m_re[k] + m_im[k] * m_im[k];
        }
    }
    m_fillBytes = 0;
    if (m_blockCount >= averagingCount(m_settings.numSweepsToAvg))
        outputAverage();
    m_busy = false;
}

void IqProcessor::outputAverage() {
    const double inverse = 1.0 / averagingCount(m_settings.numSweepsToAvg);
    const bool removeSpikes = m_settings.removeSpikes;
    const bool spikeRule = removeSpikes && m_spikeRuleArmed;
    const double last = m_lastLevel;
    const double spikeLimit = m_settings.spikeMulti * last;
    const double vscale = m_settings.vscaleFactor;
    const std::size_t n = std::size_t(m_n);
    double* sums = m_powerSums.data();
    double* w = m_work.data();
    // Plain loops without branches on the engine, so they vectorise.
    if (m_engine == FftEngine::Fftw) {
        const double scale = m_settings.dataScaleFactor;
        if (spikeRule)
            fftwAverage<true>(sums, w, n, inverse, scale, spikeLimit, last);
        else
            fftwAverage<false>(sums, w, n, inverse, scale, spikeLimit, last);
        // The centre bin and the two just below it carry the DC offset of the bytes.
        if (removeSpikes)
            for (std::size_t j = n / 2 - 2; j <= n / 2; ++j)
                w[j] = std::clamp(last, 0.0, 32767.0);
    } else {
        for (std::size_t j = 0; j < n; ++j)
            w[j] = std::nearbyint(std::sqrt(sums[j] * inverse) * vscale);
        for (std::size_t j = 0; j < n; ++j)
            w[j] = w[j] >= 0.0 ? (w[j] <= 65535.0 ? w[j] : 65535.0) : 0.0;
        std::fill(m_powerSums.begin(), m_powerSums.end(), 0.0);
    }

    double s = 0;
    auto& values = m_output.values;
    for (std::size_t j = 0; j < n; ++j) {
        s += w[j];
        values[j] = static_cast<std::uint16_t>(w[j]);  // non-negative: truncation is floor
    }
    auto& heights = m_output.drawHeights;
    if (m_settings.draw) {
        heights.resize(n);
        if (m_engine == FftEngine::Fftw) {
            for (std::size_t j = 0; j < n; ++j)
                heights[j] = w[j] * vscale;
        } else {
            // The built-in engine caps only the drawn line of a spike.
            const double capped = std::nearbyint(last);
            for (std::size_t j = 0; j < n; ++j)
                heights[j] = ((spikeRule && w[j] > spikeLimit) ? capped : w[j]) * vscale;
        }
    } else {
        heights.clear();
    }
    m_lastLevel = s / m_n;
    m_output.level = m_lastLevel;
    m_blockCount = 0;
    m_spikeRuleArmed = true;
    ++m_spectraCompleted;
    if (m_onSpectrum)
        m_onSpectrum(m_output);
}

}  // namespace ondrel
