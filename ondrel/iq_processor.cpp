#include "ondrel/iq_processor.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace ondrel {

namespace {

bool isPowerOfTwo(int n) {
    return n >= 2 && (n & (n - 1)) == 0;
}

// The averaging count as a divisor: at least 1 (Connect makes a smaller one 10).
double averagingCount(double value) {
    return value >= 1.0 ? value : 10.0;
}

// FFTW engine values of positions from..to - 1 in one pass: scaled magnitude, clipped to the
// frame, a spike replaced by LastLevel (NaN and negatives become 0), each value's 16-bit form,
// and the running sum s in position order; the power sums are cleared on the way. One loop, so
// the in-order sum runs while the next values are being worked out.
template <bool SpikeRule>
double fftwValues(double* sums, double* w, std::uint16_t* values, std::size_t from, std::size_t to,
                  double inverse, double scale, double spikeLimit, double last, double s) {
    std::size_t j = from;
#if defined(__SSE2__)
    // Two positions at a time without branches on the data; the sum still takes them in order.
    const __m128d zero = _mm_setzero_pd();
    const __m128d frame = _mm_set1_pd(32767.0);
    const __m128d vInverse = _mm_set1_pd(inverse);
    const __m128d vScale = _mm_set1_pd(scale);
    const __m128d vLimit = _mm_set1_pd(spikeLimit);
    const __m128d vLast = _mm_set1_pd(last);
    auto select = [](__m128d mask, __m128d yes, __m128d no) {
        return _mm_or_pd(_mm_and_pd(mask, yes), _mm_andnot_pd(mask, no));
    };
    for (; j + 2 <= to; j += 2) {
        __m128d v = _mm_mul_pd(vScale, _mm_sqrt_pd(_mm_mul_pd(_mm_loadu_pd(sums + j), vInverse)));
        _mm_storeu_pd(sums + j, zero);
        v = select(_mm_cmpgt_pd(v, frame), frame, v);
        if constexpr (SpikeRule)
            v = select(_mm_cmpgt_pd(v, vLimit), vLast, v);
        v = _mm_and_pd(_mm_cmpge_pd(v, zero), select(_mm_cmple_pd(v, frame), v, frame));
        _mm_storeu_pd(w + j, v);
        const __m128i whole = _mm_cvttpd_epi32(v);  // within 0..32767: truncation is floor
        values[j] = static_cast<std::uint16_t>(_mm_cvtsi128_si32(whole));
        values[j + 1] = static_cast<std::uint16_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(whole, 1)));
        s += _mm_cvtsd_f64(v);
        s += _mm_cvtsd_f64(_mm_unpackhi_pd(v, v));
    }
#endif
    for (; j < to; ++j) {
        double v = scale * std::sqrt(sums[j] * inverse);
        sums[j] = 0.0;
        v = v > 32767.0 ? 32767.0 : v;
        if constexpr (SpikeRule)
            v = v > spikeLimit ? last : v;
        v = v >= 0.0 ? (v <= 32767.0 ? v : 32767.0) : 0.0;
        w[j] = v;
        s += v;
        values[j] = static_cast<std::uint16_t>(v);  // non-negative: truncation is floor
    }
    return s;
}

#if defined(__x86_64__) && defined(__GNUC__)
#define ONDREL_WIDE_VALUES 1
// fftwValues four positions at a time on machines with AVX2: the same steps lane for lane.
template <bool SpikeRule>
__attribute__((target("avx2"))) double fftwValuesWide(double* sums, double* w, std::uint16_t* values,
                                                      std::size_t from, std::size_t to, double inverse,
                                                      double scale, double spikeLimit, double last,
                                                      double s) {
    std::size_t j = from;
    const __m256d zero = _mm256_setzero_pd();
    const __m256d frame = _mm256_set1_pd(32767.0);
    const __m256d vInverse = _mm256_set1_pd(inverse);
    const __m256d vScale = _mm256_set1_pd(scale);
    const __m256d vLimit = _mm256_set1_pd(spikeLimit);
    const __m256d vLast = _mm256_set1_pd(last);
    for (; j + 4 <= to; j += 4) {
        __m256d v = _mm256_mul_pd(vScale, _mm256_sqrt_pd(_mm256_mul_pd(_mm256_loadu_pd(sums + j), vInverse)));
        _mm256_storeu_pd(sums + j, zero);
        v = _mm256_blendv_pd(v, frame, _mm256_cmp_pd(v, frame, _CMP_GT_OS));
        if constexpr (SpikeRule)
            v = _mm256_blendv_pd(v, vLast, _mm256_cmp_pd(v, vLimit, _CMP_GT_OS));
        v = _mm256_and_pd(_mm256_cmp_pd(v, zero, _CMP_GE_OS),
                          _mm256_blendv_pd(frame, v, _mm256_cmp_pd(v, frame, _CMP_LE_OS)));
        _mm256_storeu_pd(w + j, v);
        const __m128i whole = _mm256_cvttpd_epi32(v);  // within 0..32767: truncation is floor
        _mm_storel_epi64(reinterpret_cast<__m128i*>(values + j), _mm_packs_epi32(whole, whole));
        const __m128d low = _mm256_castpd256_pd128(v);
        const __m128d high = _mm256_extractf128_pd(v, 1);
        s += _mm_cvtsd_f64(low);
        s += _mm_cvtsd_f64(_mm_unpackhi_pd(low, low));
        s += _mm_cvtsd_f64(high);
        s += _mm_cvtsd_f64(_mm_unpackhi_pd(high, high));
    }
    return fftwValues<SpikeRule>(sums, w, values, j, to, inverse, scale, spikeLimit, last, s);
}

bool wideValuesAvailable() {
    static const bool available = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return available;
}
#endif

// Where the machine allows, the plain loops below also run in a wider form (chosen once at load
// time): the same operations lane for lane. A wider form may fuse re * re + im * im; that gives
// the same bits, as the square of a float is exact in double.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define ONDREL_WIDE_LOOPS __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define ONDREL_WIDE_LOOPS
#endif

// The power of count transform bins (interleaved re, im) added to sums.
inline __attribute__((always_inline)) void addPower(const float* out, double* sums, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) {
        const double re = out[2 * k], im = out[2 * k + 1];
        sums[k] += re * re + im * im;
    }
}

// A transform's power added to the sums in display order: bin k to position k + n/2 below n/2,
// k - n/2 from there on. One call per block.
ONDREL_WIDE_LOOPS void addBlockPower(const float* out, double* sums, std::size_t n) {
    const std::size_t half = n / 2;
    addPower(out, sums + half, half);
    addPower(out + 2 * half, sums, n - half);
}

ONDREL_WIDE_LOOPS void bytesToFloats(const std::uint8_t* data, float* in, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        in[i] = static_cast<float>(data[i]);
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

std::size_t IqProcessor::offerManyReads(const std::uint8_t* data, std::size_t size, std::size_t readBytes) {
    if (readBytes == 0)
        readBytes = size;
    std::size_t pos = 0;
    while (pos < size) {
        if (m_fillBytes < m_countOnlyBelow) {
            // The whole reads that offer() would only count, counted at once.
            const std::size_t whole = (size - pos) / readBytes;
            const std::size_t below = (m_countOnlyBelow - m_fillBytes - 1) / readBytes;
            const std::size_t counted = std::min(whole, below) * readBytes;
            m_fillBytes += counted;
            pos += counted;
            if (pos == size)
                break;
        }
        const std::size_t read = std::min(readBytes, size - pos);
        const int spectra = offer(data + pos, read);
        pos += read;
        if (spectra > 0)
            break;
    }
    return pos;
}

void IqProcessor::takeBytes(const std::uint8_t* data, std::size_t count) {
    const std::size_t inputBytes = 2 * std::size_t(m_n);
    if (m_fillBytes < inputBytes) {
        const std::size_t copy = std::min(count, inputBytes - m_fillBytes);
        if (m_engine == FftEngine::Fftw) {
            bytesToFloats(data, m_plan->input() + m_fillBytes, copy);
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
        addBlockPower(m_plan->output(), sums, std::size_t(m_n));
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
    auto& values = m_output.values;
    double s = 0;
    if (m_engine == FftEngine::Fftw) {
        const double scale = m_settings.dataScaleFactor;
        // The centre bin and the two just below it carry the DC offset of the bytes: LastLevel.
        std::size_t blankFrom = n, blankTo = n;
        if (removeSpikes && n / 2 >= 2) {
            blankFrom = n / 2 - 2;
            blankTo = n / 2 + 1;
        }
        auto run = [&](std::size_t from, std::size_t to, double sum) {
            std::uint16_t* v = values.data();
#if defined(ONDREL_WIDE_VALUES)
            if (wideValuesAvailable())
                return spikeRule
                           ? fftwValuesWide<true>(sums, w, v, from, to, inverse, scale, spikeLimit, last, sum)
                           : fftwValuesWide<false>(sums, w, v, from, to, inverse, scale, spikeLimit, last,
                                                   sum);
#endif
            return spikeRule ? fftwValues<true>(sums, w, v, from, to, inverse, scale, spikeLimit, last, sum)
                             : fftwValues<false>(sums, w, v, from, to, inverse, scale, spikeLimit, last, sum);
        };
        s = run(0, blankFrom, s);
        const double blank = std::clamp(last, 0.0, 32767.0);
        for (std::size_t j = blankFrom; j < blankTo; ++j) {
            sums[j] = 0.0;
            w[j] = blank;
            s += blank;
            values[j] = static_cast<std::uint16_t>(blank);
        }
        s = run(blankTo, n, s);
    } else {
        // Plain loops without branches, so they vectorise.
        for (std::size_t j = 0; j < n; ++j)
            w[j] = std::nearbyint(std::sqrt(sums[j] * inverse) * vscale);
        for (std::size_t j = 0; j < n; ++j)
            w[j] = w[j] >= 0.0 ? (w[j] <= 65535.0 ? w[j] : 65535.0) : 0.0;
        std::fill(m_powerSums.begin(), m_powerSums.end(), 0.0);
        for (std::size_t j = 0; j < n; ++j) {
            s += w[j];
            values[j] = static_cast<std::uint16_t>(w[j]);  // non-negative: truncation is floor
        }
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
