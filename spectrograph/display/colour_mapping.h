#pragma once
// The colour of one channel value: correction, clamps, normalisation, offset, gain or the
// non-linear curve, and the palette index. Three variants share the inputs: the full redraw,
// the live column of the sweep pipeline and the average column.

#include <algorithm>
#include <cstdint>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace spectrograph::display {

enum class ColourMode { None, Multiply, NonLinear };

// What one chart's mapping reads. Arrays may be null; an index outside them skips the step.
struct ReceiverMapping {
    const double* correction = nullptr;  // indexed by channel + 1 (channel 0 at LowF); null: off
    int correctionCount = 0;
    const std::int16_t* normalize = nullptr;  // indexed by chart row (0 = top)
    int normalizeCount = 0;
    double offset = 0;
    float gain = 1.0f;
};

struct MappingContext {
    int adcRes = 4095;
    ColourMode mode = ColourMode::None;
    int paletteSize = 1;  // entries, the last one the table's extra black end
    double paletteScale = 0;
};

// The highest index a value maps to: the table's last real colour. The black end entry only
// stands for the top of the range when the table holds no colour at all.
inline int lastColourIndex(const MappingContext& c) {
    return c.paletteSize >= 2 ? c.paletteSize - 2 : 0;
}

// Overflow markers of the redraw: receiver 1 at a high byte of 255, receiver 2 from 128.
inline bool redrawOverflow(int receiver, std::uint8_t hi) {
    return receiver == 1 ? hi == 255 : hi >= 128;
}

// redrawIndex: the full redraw; hi/lo are the value's bytes (an overflowing high byte counts as 0).
// liveIndex: the live column of the sweep pipeline (value: the whole 16-bit record value).
// averageIndex: the average column (value: the channel's average).
// Each returns the palette index, or -1 when it lies outside the table (pixel left unchanged).
// The top of the range, which rounds onto the black end entry, takes the last real colour.
// paletteIndex: the index of an already mapped value (halves to even).
// paletteScaleFor: entries per data unit, (highest index) / (adcRes + 1); `current` when adcRes <= 0.

namespace detail {

template <ColourMode Mode>
inline double curveOf(double v, float gain, int adcRes) {
    if constexpr (Mode == ColourMode::Multiply)
        return v * static_cast<double>(gain);
    else if constexpr (Mode == ColourMode::NonLinear)
        return adcRes > 0 ? 2.0 * v - v * v / adcRes : v;
    else
        return v;
}

inline double applyCurve(double v, float gain, const MappingContext& c) {
    switch (c.mode) {
        case ColourMode::Multiply:
            return curveOf<ColourMode::Multiply>(v, gain, c.adcRes);
        case ColourMode::NonLinear:
            return curveOf<ColourMode::NonLinear>(v, gain, c.adcRes);
        case ColourMode::None:
            break;
    }
    return v;
}

inline double correctionOf(const ReceiverMapping& m, int channel) {
    const int index = channel + 1;
    if (!m.correction || index < 0 || index >= m.correctionCount)
        return 0.0;
    return m.correction[index];
}

inline double normalizeOf(const ReceiverMapping& m, int row) {
    if (!m.normalize || row < 0 || row >= m.normalizeCount)
        return 0.0;
    return m.normalize[row];
}

// Keeps v * scale within the table's colours: the live and average columns never index past them.
inline double tableLimit(double v, const MappingContext& c) {
    const double last = lastColourIndex(c);
    if (c.paletteScale > 0 && v * c.paletteScale > last)
        return last / c.paletteScale;
    return v;
}

}  // namespace detail

inline int paletteIndex(double v, const MappingContext& c) {
    const double x = v * c.paletteScale;
    if (!(x >= -0.5))
        return -1;  // NaN too
    if (x < 0)
        return 0;
    if (!(x < c.paletteSize))
        return -1;
    // Nearest whole number, a half going to the even neighbour.
    int i = static_cast<int>(x);
    const double fraction = x - i;
    i += static_cast<int>((fraction > 0.5) | ((fraction == 0.5) & (i & 1)));  // no branch on the data
    return i < c.paletteSize ? std::min(i, lastColourIndex(c)) : -1;
}

inline double paletteScaleFor(int paletteSize, int adcRes, double current) {
    if (adcRes <= 0)
        return current;
    return static_cast<double>(paletteSize - 1) / (static_cast<double>(adcRes) + 1.0);
}

namespace detail {

// The redraw steps after the row's correction and normalisation are known; the receiver and the
// curve are fixed so a redraw loop carries no branch on them.
template <int Receiver, ColourMode Mode>
inline int redrawIndexOf(std::uint8_t hi, std::uint8_t lo, double correction, double normalize,
                         const ReceiverMapping& m, const MappingContext& c) {
    if (redrawOverflow(Receiver, hi))
        hi = 0;
    double v = hi * 256.0 + lo;
    const double adc = c.adcRes;
    v += correction;
    if constexpr (Receiver == 1) {
        v = std::clamp(v, 0.0, adc);
        v = v - normalize - m.offset;
        if (v < 0)
            v = 0;
        v = curveOf<Mode>(v, m.gain, c.adcRes);
        if (v > adc)
            v = adc;
    } else {
        v = std::clamp(v - normalize - m.offset, 0.0, adc);
        v = curveOf<Mode>(v, m.gain, c.adcRes);
        v = std::clamp(v, 0.0, adc);
    }
    return paletteIndex(v, c);
}

template <int Receiver>
inline int redrawIndexOf(std::uint8_t hi, std::uint8_t lo, double correction, double normalize,
                         const ReceiverMapping& m, const MappingContext& c) {
    switch (c.mode) {
        case ColourMode::Multiply:
            return redrawIndexOf<Receiver, ColourMode::Multiply>(hi, lo, correction, normalize, m, c);
        case ColourMode::NonLinear:
            return redrawIndexOf<Receiver, ColourMode::NonLinear>(hi, lo, correction, normalize, m, c);
        case ColourMode::None:
            break;
    }
    return redrawIndexOf<Receiver, ColourMode::None>(hi, lo, correction, normalize, m, c);
}

// The redraw of many values at once, each with its own correction and normalisation: the steps
// and the double arithmetic of redrawIndexOf, two values at a time without branches where the
// machine has SSE2. raw: the 16-bit value with an overflowing high byte counted as 0.
template <int Receiver, ColourMode Mode>
inline void redrawIndices(const std::int32_t* raw, const double* correction, const double* normalize,
                          int count, const ReceiverMapping& m, const MappingContext& c, std::int32_t* out) {
    int k = 0;
#if defined(__SSE2__)
    // The vector steps round by the conversion's own mode: only while that is to nearest (as
    // always unless someone changed it); else every value goes the scalar way.
    const int vectorCount = (_mm_getcsr() & 0x6000u) == 0 ? count : 0;
    const __m128d zero = _mm_setzero_pd();
    const __m128d adc = _mm_set1_pd(c.adcRes);
    const __m128d offset = _mm_set1_pd(m.offset);
    const __m128d gain = _mm_set1_pd(static_cast<double>(m.gain));
    const __m128d two = _mm_set1_pd(2.0);
    const __m128d scale = _mm_set1_pd(c.paletteScale);
    const __m128d lowest = _mm_set1_pd(-0.5);
    const __m128d size = _mm_set1_pd(c.paletteSize);
    const __m128i sizeIndex = _mm_set1_epi32(c.paletteSize);
    const __m128i lastColour = _mm_set1_epi32(lastColourIndex(c));
    const __m128i none = _mm_set1_epi32(-1);
    const bool curved = c.adcRes > 0;
    // v < 0 ? 0 : (adc < v ? adc : v), a NaN kept as it is.
    auto clamp = [&](__m128d v) { return _mm_andnot_pd(_mm_cmplt_pd(v, zero), _mm_min_pd(adc, v)); };
    for (; k + 2 <= vectorCount; k += 2) {
        const __m128d value = _mm_cvtepi32_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(raw + k)));
        __m128d v = _mm_add_pd(value, _mm_loadu_pd(correction + k));
        const __m128d n = _mm_loadu_pd(normalize + k);
        if constexpr (Receiver == 1) {
            v = clamp(v);
            v = _mm_sub_pd(_mm_sub_pd(v, n), offset);
            v = _mm_andnot_pd(_mm_cmplt_pd(v, zero), v);
        } else {
            v = clamp(_mm_sub_pd(_mm_sub_pd(v, n), offset));
        }
        if constexpr (Mode == ColourMode::Multiply)
            v = _mm_mul_pd(v, gain);
        if constexpr (Mode == ColourMode::NonLinear)
            if (curved)
                v = _mm_sub_pd(_mm_mul_pd(two, v), _mm_div_pd(_mm_mul_pd(v, v), adc));
        if constexpr (Receiver == 1)
            v = _mm_min_pd(adc, v);
        else
            v = clamp(v);

        // paletteIndex: nearest whole number, a half going to the even neighbour (the conversion's
        // own rounding, checked above); -1 outside.
        const __m128d x = _mm_mul_pd(v, scale);
        const __m128d inside = _mm_and_pd(_mm_cmpge_pd(x, lowest), _mm_cmplt_pd(x, size));
        __m128i i = _mm_cvtpd_epi32(_mm_and_pd(inside, x));
        const __m128i valid =
            _mm_and_si128(_mm_shuffle_epi32(_mm_castpd_si128(inside), _MM_SHUFFLE(3, 3, 2, 0)),
                          _mm_cmplt_epi32(i, sizeIndex));
        const __m128i black = _mm_cmpgt_epi32(i, lastColour);
        i = _mm_or_si128(_mm_and_si128(black, lastColour), _mm_andnot_si128(black, i));
        i = _mm_or_si128(_mm_and_si128(valid, i), _mm_andnot_si128(valid, none));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + k), i);
    }
#endif
    for (; k < count; ++k) {
        out[k] = redrawIndexOf<Receiver, Mode>(static_cast<std::uint8_t>(raw[k] >> 8),
                                               static_cast<std::uint8_t>(raw[k] & 0xFF), correction[k],
                                               normalize[k], m, c);
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
#define SPECTROGRAPH_WIDE_REDRAW 1
// redrawIndices four values at a time on machines with AVX2: the same steps in the same double
// arithmetic, lane for lane (no fused multiply-add: AVX2 alone has none). The rest, and every
// value while the rounding mode is not to nearest, go through redrawIndices.
template <int Receiver, ColourMode Mode>
__attribute__((target("avx2"))) void redrawIndicesWide(const std::int32_t* raw, const double* correction,
                                                       const double* normalize, int count,
                                                       const ReceiverMapping& m, const MappingContext& c,
                                                       std::int32_t* out) {
    int k = 0;
    const int vectorCount = (_mm_getcsr() & 0x6000u) == 0 ? count : 0;
    const __m256d zero = _mm256_setzero_pd();
    const __m256d adc = _mm256_set1_pd(c.adcRes);
    const __m256d offset = _mm256_set1_pd(m.offset);
    const __m256d gain = _mm256_set1_pd(static_cast<double>(m.gain));
    const __m256d two = _mm256_set1_pd(2.0);
    const __m256d scale = _mm256_set1_pd(c.paletteScale);
    const __m256d lowest = _mm256_set1_pd(-0.5);
    const __m256d size = _mm256_set1_pd(c.paletteSize);
    const __m128i sizeIndex = _mm_set1_epi32(c.paletteSize);
    const __m128i lastColour = _mm_set1_epi32(lastColourIndex(c));
    const __m128i none = _mm_set1_epi32(-1);
    const bool curved = c.adcRes > 0;
    // clamp: v < 0 ? 0 : (adc < v ? adc : v), a NaN kept as it is (written out: a lambda would
    // not carry the target).
    for (; k + 4 <= vectorCount; k += 4) {
        const __m256d value = _mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(raw + k)));
        __m256d v = _mm256_add_pd(value, _mm256_loadu_pd(correction + k));
        const __m256d n = _mm256_loadu_pd(normalize + k);
        if constexpr (Receiver == 1) {
            v = _mm256_andnot_pd(_mm256_cmp_pd(v, zero, _CMP_LT_OS), _mm256_min_pd(adc, v));
            v = _mm256_sub_pd(_mm256_sub_pd(v, n), offset);
            v = _mm256_andnot_pd(_mm256_cmp_pd(v, zero, _CMP_LT_OS), v);
        } else {
            v = _mm256_sub_pd(_mm256_sub_pd(v, n), offset);
            v = _mm256_andnot_pd(_mm256_cmp_pd(v, zero, _CMP_LT_OS), _mm256_min_pd(adc, v));
        }
        if constexpr (Mode == ColourMode::Multiply)
            v = _mm256_mul_pd(v, gain);
        if constexpr (Mode == ColourMode::NonLinear)
            if (curved)
                v = _mm256_sub_pd(_mm256_mul_pd(two, v), _mm256_div_pd(_mm256_mul_pd(v, v), adc));
        if constexpr (Receiver == 1)
            v = _mm256_min_pd(adc, v);
        else
            v = _mm256_andnot_pd(_mm256_cmp_pd(v, zero, _CMP_LT_OS), _mm256_min_pd(adc, v));

        const __m256d x = _mm256_mul_pd(v, scale);
        const __m256d inside =
            _mm256_and_pd(_mm256_cmp_pd(x, lowest, _CMP_GE_OS), _mm256_cmp_pd(x, size, _CMP_LT_OS));
        __m128i i = _mm256_cvtpd_epi32(_mm256_and_pd(inside, x));
        // The four 64-bit lane masks as 32-bit ones.
        const __m128 low = _mm_castpd_ps(_mm256_castpd256_pd128(inside));
        const __m128 high = _mm_castpd_ps(_mm256_extractf128_pd(inside, 1));
        const __m128i valid =
            _mm_and_si128(_mm_castps_si128(_mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0))),
                          _mm_cmplt_epi32(i, sizeIndex));
        i = _mm_min_epi32(i, lastColour);
        i = _mm_or_si128(_mm_and_si128(valid, i), _mm_andnot_si128(valid, none));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), i);
    }
    redrawIndices<Receiver, Mode>(raw + k, correction + k, normalize + k, count - k, m, c, out + k);
}

// Whether redrawIndicesWide can run here.
inline bool wideRedrawAvailable() {
    static const bool available = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return available;
}
#endif

}  // namespace detail

inline int redrawIndex(int receiver, std::uint8_t hi, std::uint8_t lo, int row, int numChannels,
                       const ReceiverMapping& m, const MappingContext& c) {
    const double correction = detail::correctionOf(m, numChannels - 1 - row);
    const double normalize = detail::normalizeOf(m, row);
    return receiver == 1 ? detail::redrawIndexOf<1>(hi, lo, correction, normalize, m, c)
                         : detail::redrawIndexOf<2>(hi, lo, correction, normalize, m, c);
}

namespace detail {

// liveIndex with the receiver and the curve fixed, for loops over a whole column.
template <int Receiver, ColourMode Mode>
inline int liveIndexOf(double v, int row, int numChannels, const ReceiverMapping& m,
                       const MappingContext& c) {
    const int channel = numChannels - 1 - row;
    const double adc = c.adcRes;
    v += correctionOf(m, channel);
    if constexpr (Receiver == 1)
        v = std::clamp(v, 0.0, adc);
    v = v - normalizeOf(m, row) - m.offset;
    if (v < 0)
        v = 0;
    v = curveOf<Mode>(v, m.gain, c.adcRes);
    if (v > adc)
        v = adc;
    return paletteIndex(tableLimit(v, c), c);
}

}  // namespace detail

inline int liveIndex(int receiver, double v, int row, int numChannels, const ReceiverMapping& m,
                     const MappingContext& c) {
    const int channel = numChannels - 1 - row;
    const double adc = c.adcRes;
    v += detail::correctionOf(m, channel);
    if (receiver == 1)
        v = std::clamp(v, 0.0, adc);
    v = v - detail::normalizeOf(m, row) - m.offset;
    if (v < 0)
        v = 0;
    v = detail::applyCurve(v, m.gain, c);
    if (v > adc)
        v = adc;
    return paletteIndex(detail::tableLimit(v, c), c);
}

namespace detail {

// averageIndex with the receiver and the curve fixed, for loops over a whole column.
template <int Receiver, ColourMode Mode>
inline int averageIndexOf(double a, int row, int numChannels, const ReceiverMapping& m,
                          const MappingContext& c) {
    const int channel = numChannels - 1 - row;
    const double adc = c.adcRes;
    a += correctionOf(m, channel);
    a = a - normalizeOf(m, row) - m.offset;
    if (a < 0)
        a = 0;
    if (Receiver == 1 && a > adc)
        a = adc;
    a = curveOf<Mode>(a, m.gain, c.adcRes);
    if (Receiver == 2 && a < 0)
        a = 0;
    if (c.paletteScale > 0 && a > adc / c.paletteScale)
        a = adc / c.paletteScale;
    return paletteIndex(tableLimit(a, c), c);
}

}  // namespace detail

// Calls f with the curve as a compile-time constant (std::integral_constant), so a loop over a
// column carries no branch on it.
template <class F>
inline void withCurve(ColourMode mode, F&& f) {
    switch (mode) {
        case ColourMode::Multiply:
            f(std::integral_constant<ColourMode, ColourMode::Multiply>{});
            return;
        case ColourMode::NonLinear:
            f(std::integral_constant<ColourMode, ColourMode::NonLinear>{});
            return;
        case ColourMode::None:
            break;
    }
    f(std::integral_constant<ColourMode, ColourMode::None>{});
}

inline int averageIndex(int receiver, double a, int row, int numChannels, const ReceiverMapping& m,
                        const MappingContext& c) {
    const int channel = numChannels - 1 - row;
    const double adc = c.adcRes;
    a += detail::correctionOf(m, channel);
    a = a - detail::normalizeOf(m, row) - m.offset;
    if (a < 0)
        a = 0;
    if (receiver == 1 && a > adc)
        a = adc;
    a = detail::applyCurve(a, m.gain, c);
    if (receiver == 2 && a < 0)
        a = 0;
    if (c.paletteScale > 0 && a > adc / c.paletteScale)
        a = adc / c.paletteScale;
    return paletteIndex(detail::tableLimit(a, c), c);
}

}  // namespace spectrograph::display
