#include "ondrel/iq_processor.h"

#include <algorithm>
#include <cmath>

namespace ondrel {

namespace {

bool isPowerOfTwo(int n) { return n >= 2 && (n & (n - 1)) == 0; }

// The averaging count as a divisor: at least 1 (Connect makes a smaller one 10).
double averagingCount(double value) { return value >= 1.0 ? value : 10.0; }

}  // namespace

IqProcessor::IqProcessor() { prepare(256); }

bool IqProcessor::prepare(int binCount) {
    if (!isPowerOfTwo(binCount) || binCount > kMaxBins) return false;
    m_n = binCount;
    if (m_plan && m_plan->size() != binCount) m_plan.reset();
    m_re.assign(std::size_t(binCount), 0.0);
    m_im.assign(std::size_t(binCount), 0.0);
    m_powerSums.assign(std::size_t(binCount), 0.0);
    m_output.values.assign(std::size_t(binCount), 0);
    m_output.drawHeights.clear();
    m_lastLevel = 1.0;
    restartAverage();
    return true;
}

void IqProcessor::restartAverage() {
    m_fillBytes = 0;
    m_skipByte = false;
    m_blockCount = 0;
    std::fill(m_powerSums.begin(), m_powerSums.end(), 0.0);
    m_spikeRuleArmed = false;
}

void IqProcessor::setEngine(FftEngine engine) {
    if (engine == m_engine) return;
    m_engine = engine;
    restartAverage();
}

void IqProcessor::setFftwPlan(std::unique_ptr<FftwPlan> plan) {
    if (plan && plan->size() != m_n) plan.reset();
    m_plan = std::move(plan);
}

void IqProcessor::setSettings(const ProcessorSettings& settings) { m_settings = settings; }

bool IqProcessor::ready() const { return m_engine == FftEngine::BuiltIn || m_plan != nullptr; }

int IqProcessor::offer(const std::uint8_t* data, std::size_t size) {
    if (m_busy || !ready() || size == 0) return 0;
    std::size_t pos = 0;
    if (m_skipByte) {
        pos = 1;
        m_skipByte = false;
    }
    const std::size_t block = blockBytes();
    const std::size_t take = std::min(size - pos, block - m_fillBytes);
    takeBytes(data + pos, take);
    pos += take;
    if (m_fillBytes < block) return 0;
    // The rest of this read is dropped; an odd count would leave the next byte a Q.
    if ((size - pos) % 2 != 0) m_skipByte = true;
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
            for (std::size_t i = 0; i < copy; ++i) in[i] = static_cast<float>(data[i]);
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
    if (m_blockCount >= averagingCount(m_settings.numSweepsToAvg)) outputAverage();
    m_busy = false;
}

void IqProcessor::outputAverage() {
    const double divisor = averagingCount(m_settings.numSweepsToAvg);
    const bool removeSpikes = m_settings.removeSpikes;
    const bool spikeRule = removeSpikes && m_spikeRuleArmed;
    const double spikeLimit = m_settings.spikeMulti * m_lastLevel;
    const double vscale = m_settings.vscaleFactor;
    const int half = m_n / 2;
    auto& values = m_output.values;
    auto& heights = m_output.drawHeights;
    if (m_settings.draw)
        heights.assign(std::size_t(m_n), 0.0);
    else
        heights.clear();

    double s = 0;
    for (int j = 0; j < m_n; ++j) {
        const double rms = std::sqrt(m_powerSums[j] / divisor);
        m_powerSums[j] = 0;
        if (m_engine == FftEngine::Fftw) {
            double v = m_settings.dataScaleFactor * rms;
            if (!(v == v)) v = 0;
            if (v > 32767) v = 32767;
            if (spikeRule && v > spikeLimit) v = m_lastLevel;
            // The centre bin and the two just below it carry the DC offset of the bytes.
            if (removeSpikes && j >= half - 2 && j <= half) v = m_lastLevel;
            v = std::clamp(v, 0.0, 32767.0);
            s += v;
            values[j] = static_cast<std::uint16_t>(std::floor(v));
            if (!heights.empty()) heights[j] = v * vscale;
        } else {
            double v = std::nearbyint(rms * vscale);
            if (!(v == v)) v = 0;
            v = std::clamp(v, 0.0, 65535.0);
            s += v;
            values[j] = static_cast<std::uint16_t>(v);
            double h = v;
            if (spikeRule && v > spikeLimit) h = std::nearbyint(m_lastLevel);
            if (!heights.empty()) heights[j] = h * vscale;
        }
    }
    m_lastLevel = s / m_n;
    m_output.level = m_lastLevel;
    m_blockCount = 0;
    m_spikeRuleArmed = true;
    ++m_spectraCompleted;
    if (m_onSpectrum) m_onSpectrum(m_output);
}

}  // namespace ondrel
