#pragma once
// IQ block processing: bytes fill a block, the first N complex samples of each full block are
// transformed, the bins' power is summed, and every numSweepsToAvg blocks the averaged spectrum
// leaves as 16-bit values in display order (lowest frequency first) with its mean level.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "ondrel/fft_engines.h"

namespace ondrel {

enum class FftEngine { Fftw, BuiltIn };

// Storage on 64-byte boundaries, so wide loads and stores do not straddle cache lines.
template <class T>
struct CacheLineAllocator {
    using value_type = T;
    static constexpr std::align_val_t kAlignment{64};
    CacheLineAllocator() = default;
    template <class U>
    CacheLineAllocator(const CacheLineAllocator<U>&) {}
    T* allocate(std::size_t count) { return static_cast<T*>(::operator new(count * sizeof(T), kAlignment)); }
    void deallocate(T* p, std::size_t) { ::operator delete(p, kAlignment); }
    template <class U>
    bool operator==(const CacheLineAllocator<U>&) const {
        return true;
    }
};

struct ProcessorSettings {
    double numSweepsToAvg = 10;
    double vscaleFactor = 1;
    double dataScaleFactor = 1;
    double spikeMulti = 10;
    bool removeSpikes = true;
    bool draw = true;
};

struct SpectrumOutput {
    std::vector<std::uint16_t> values;  // display position 0 (lowest frequency) to N - 1
    std::vector<double> drawHeights;    // line heights in display units; empty when not drawing
    double level = 0;                   // mean value, the new LastLevel
};

class IqProcessor {
public:
    static constexpr int kMaxBins = 16384;
    static constexpr std::size_t kFftwBlockBytes = 32768;
    static constexpr std::size_t kBuiltInBlockBytes = 65536;

    IqProcessor();

    // Empty block, zero sums and counters, LastLevel 1.0, for binCount (a power of two, 2 to
    // kMaxBins). A plan of another size is dropped. Returns false for a size it cannot take.
    bool prepare(int binCount);
    // Block position, block count and sums to zero; the spike rule waits for one average again.
    void restartAverage();
    // Switching the engine restarts the block and the average (their block sizes differ).
    void setEngine(FftEngine engine);
    void setFftwPlan(std::unique_ptr<FftwPlan> plan);
    void setSettings(const ProcessorSettings& settings);
    void setOnSpectrum(std::function<void(const SpectrumOutput&)> callback) {
        m_onSpectrum = std::move(callback);
    }

    // True when the selected engine can run (FFTW needs a plan of N points).
    bool ready() const { return m_engine == FftEngine::BuiltIn || m_plan != nullptr; }
    // Offers bytes to the block; the rest of a read that completes a block is dropped (keeping the
    // I/Q pairing). Returns the number of averaged spectra completed (0 or 1).
    int offer(const std::uint8_t* data, std::size_t size) {
        // Once the transform's input is in, most reads of a block are only counted.
        if (m_fillBytes + size < m_countOnlyBelow) {
            m_fillBytes += size;
            return 0;
        }
        return offerToBlock(data, size);
    }

    // The same as offering data in consecutive reads of readBytes (the last one may be shorter),
    // without a call per read. Stops after a read that completes an averaged spectrum, as its
    // callback may change what the rest should meet. Returns the bytes taken.
    std::size_t offerReads(const std::uint8_t* data, std::size_t size, std::size_t readBytes) {
        // Reads that all stay below the count-only mark are only counted, however they split.
        if (m_fillBytes + size < m_countOnlyBelow) [[likely]] {
            m_fillBytes += size;
            return size;
        }
        if (size <= readBytes) {  // a single read
            offerToBlock(data, size);
            return size;
        }
        return offerManyReads(data, size, readBytes);
    }

    FftEngine engine() const { return m_engine; }
    int binCount() const { return m_n; }
    const ProcessorSettings& settings() const { return m_settings; }
    std::size_t blockBytes() const {
        return m_engine == FftEngine::Fftw ? kFftwBlockBytes : kBuiltInBlockBytes;
    }
    std::size_t blockFillBytes() const { return m_fillBytes; }
    int blockCount() const { return m_blockCount; }
    bool busy() const { return m_busy; }
    double lastLevel() const { return m_lastLevel; }
    bool hasFftwPlan() const { return m_plan != nullptr; }

private:
    int offerToBlock(const std::uint8_t* data, std::size_t size);
    std::size_t offerManyReads(const std::uint8_t* data, std::size_t size, std::size_t readBytes);
    void takeBytes(const std::uint8_t* data, std::size_t count);
    void processBlock();
    void outputAverage();

    FftEngine m_engine = FftEngine::BuiltIn;
    ProcessorSettings m_settings;
    int m_n = 256;
    std::unique_ptr<FftwPlan> m_plan;
    std::vector<double> m_re, m_im;  // built-in engine input, transformed in place
    std::vector<double, CacheLineAllocator<double>> m_powerSums;  // per display position
    std::vector<double, CacheLineAllocator<double>> m_work;       // the values of the average being output
    std::size_t m_fillBytes = 0;
    // While the block's input is complete and nothing else is pending, fills below this are
    // only counted; 0 sends every read through offerToBlock.
    std::size_t m_countOnlyBelow = 0;
    bool m_skipByte = false;  // an odd tail was dropped: the next byte is a Q
    int m_blockCount = 0;
    bool m_busy = false;
    double m_lastLevel = 1.0;
    bool m_spikeRuleArmed = false;
    std::uint64_t m_spectraCompleted = 0;
    SpectrumOutput m_output;
    std::function<void(const SpectrumOutput&)> m_onSpectrum;
};

}  // namespace ondrel
