#pragma once
// The two FFT engines: FFTW 3 single precision opened at run time, and the bridge's own
// in-place radix-2 transform in double precision.

#include <QString>

#include <cstddef>
#include <memory>

#include "common/result.h"

namespace ondrel {

inline constexpr int kFftwMissingError = 600;
inline const char* const kFftwMissingText = "Bibliothek oder Export nicht gefunden!";

// Forward, unscaled, in place on the first n entries of re and im (n a power of two).
// The twiddle factors use pi as 3.14159, as the bridge always has.
void radixTwoFft(int n, double* re, double* im);

class FftwLibrary;

// A complex forward plan of n points on its own input and output arrays (interleaved re, im).
class FftwPlan {
public:
    ~FftwPlan();
    FftwPlan(const FftwPlan&) = delete;
    FftwPlan& operator=(const FftwPlan&) = delete;

    int size() const { return m_n; }
    float* input() { return m_in; }
    const float* output() const { return m_out; }
    void execute();

private:
    friend class FftwLibrary;
    FftwPlan() = default;

    std::shared_ptr<const FftwLibrary> m_library;
    void* m_plan = nullptr;
    float* m_in = nullptr;      // 2n floats, on a 64-byte boundary
    float* m_out = nullptr;     // 2n + 2 floats, on a 64-byte boundary
    void* m_inBlock = nullptr;  // the allocations holding them
    void* m_outBlock = nullptr;
    int m_n = 0;
};

// The library, bound by name with dlopen; once loaded it stays for the life of the process.
class FftwLibrary : public std::enable_shared_from_this<FftwLibrary> {
public:
    ~FftwLibrary();
    FftwLibrary(const FftwLibrary&) = delete;
    FftwLibrary& operator=(const FftwLibrary&) = delete;

    // Binds the exports; error 600 with its text when the file or an export is missing.
    static common::Result<std::shared_ptr<FftwLibrary>> load(
        const QString& fileName = QStringLiteral("libfftw3f.so.3"));

    // A plan of n points (flags 0: measured); nullptr when FFTW refuses.
    std::unique_ptr<FftwPlan> createPlan(int n) const;

private:
    friend class FftwPlan;
    FftwLibrary() = default;

    void* m_handle = nullptr;
    void* (*m_planDft1d)(int, void*, void*, int, unsigned) = nullptr;
    void (*m_execute)(void*) = nullptr;
    void (*m_destroyPlan)(void*) = nullptr;
    void* (*m_malloc)(std::size_t) = nullptr;
    void (*m_free)(void*) = nullptr;
};

}  // namespace ondrel
