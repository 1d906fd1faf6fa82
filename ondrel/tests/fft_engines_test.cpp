// Both FFT engines against the exact transform, and the FFTW binding.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "ondrel/fft_engines.h"

namespace ondrel {
namespace {

// Sums the transform directly in long double, n terms for each of the n bins. The exponent is
// negative and nothing is divided by n, and the bins come out in order from 0 to n - 1. im must
// hold at least as many values as re.
std::vector<std::complex<long double>> exactDft(const std::vector<double>& re,
                                                const std::vector<double>& im) {
    const std::size_t n = re.size();
    std::vector<std::complex<long double>> out(n);
    const long double pi = 3.141592653589793238462643383279502884L;
    for (std::size_t k = 0; k < n; ++k) {
        std::complex<long double> sum = 0;
        for (std::size_t t = 0; t < n; ++t) {
            // Reducing k * t modulo n keeps the angle within one turn, so its rounding error does
            // not grow with the product. For n = 512 and k = t = 511, 261121 becomes 1.
            const long double angle = -2 * pi * static_cast<long double>((k * t) % n) / n;
            sum += std::complex<long double>(re[t], im[t]) * std::polar(1.0L, angle);
        }
        out[k] = sum;
    }
    return out;
}

TEST(RadixTwoFft, ConstantInputHasOnlyTheZeroBin) {
    std::vector<double> re(128, 3.0), im(128, 0.0);
    radixTwoFft(128, re.data(), im.data());
    // The transform is not normalised, so bin zero is the plain sum 128 * 3 = 384.
    EXPECT_DOUBLE_EQ(re[0], 384.0);
    for (int k = 1; k < 128; ++k) {
        EXPECT_NEAR(re[k], 0.0, 1e-9) << k;
        EXPECT_NEAR(im[k], 0.0, 1e-9) << k;
    }
}

TEST(FftEngines, AgreeWithTheExactTransformOnRandomBytes) {
    auto lib = FftwLibrary::load();
    ASSERT_TRUE(lib.ok()) << lib.errorText().toStdString();
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int n : {2, 8, 128, 256, 512}) {
        std::vector<double> re(static_cast<std::size_t>(n)), im(static_cast<std::size_t>(n));
        for (int t = 0; t < n; ++t) {
            re[std::size_t(t)] = byte(rng);
            im[std::size_t(t)] = byte(rng);
        }
        const auto exact = exactDft(re, im);
        auto plan = lib.value()->createPlan(n);
        ASSERT_NE(plan, nullptr);
        // The plan's input is interleaved, real part first. It has to be filled before radixTwoFft
        // runs, because that call overwrites re and im with its result.
        for (int t = 0; t < n; ++t) {
            plan->input()[2 * t] = float(re[std::size_t(t)]);
            plan->input()[2 * t + 1] = float(im[std::size_t(t)]);
        }
        plan->execute();
        radixTwoFft(n, re.data(), im.data());
        for (int k = 0; k < n; ++k) {
            const auto& x = exact[std::size_t(k)];
            // The bound is absolute. Bin zero can reach 512 * 255 = 130560, where neighbouring
            // floats are already 1/128 apart, so a much tighter limit would fail on single
            // precision alone.
            EXPECT_NEAR(re[std::size_t(k)], double(x.real()), 0.1) << "built-in n=" << n << " k=" << k;
            EXPECT_NEAR(im[std::size_t(k)], double(x.imag()), 0.1) << "built-in n=" << n << " k=" << k;
            EXPECT_NEAR(plan->output()[2 * k], double(x.real()), 0.1) << "fftw n=" << n << " k=" << k;
            EXPECT_NEAR(plan->output()[2 * k + 1], double(x.imag()), 0.1) << "fftw n=" << n << " k=" << k;
        }
    }
}

TEST(FftEngines, OneCyclePerBlockLandsInBinOne) {
    auto lib = FftwLibrary::load();
    ASSERT_TRUE(lib.ok());
    const int n = 256;
    std::vector<double> re(n), im(n);
    auto plan = lib.value()->createPlan(n);
    ASSERT_NE(plan, nullptr);
    for (int t = 0; t < n; ++t) {
        // Cosine in the real part and sine in the imaginary part turn forwards once per block, so
        // all 256 unit samples add up in bin 1. A flipped sign or swapped parts would move the
        // peak to bin 255.
        re[std::size_t(t)] = std::cos(2 * M_PI * t / n);
        im[std::size_t(t)] = std::sin(2 * M_PI * t / n);
        plan->input()[2 * t] = float(re[std::size_t(t)]);
        plan->input()[2 * t + 1] = float(im[std::size_t(t)]);
    }
    plan->execute();
    radixTwoFft(n, re.data(), im.data());
    EXPECT_NEAR(re[1], n, 0.05);
    EXPECT_NEAR(plan->output()[2], n, 0.05);
    // Bins 0 and 2 are the neighbours of the peak and 255 is its mirror image, which also shows
    // that the direction is right.
    for (int k : {0, 2, 255}) {
        EXPECT_LT(std::hypot(re[std::size_t(k)], im[std::size_t(k)]), 0.1) << k;
        EXPECT_LT(std::hypot(plan->output()[2 * k], plan->output()[2 * k + 1]), 0.1) << k;
    }
}

TEST(FftwLibrary, MissingFileOrExportGivesError600) {
    // The first name cannot be loaded at all. The second is the C maths library, which has no FFTW
    // exports, so both ways to fail must end in the same error.
    for (const char* name : {"libdoes-not-exist.so.9", "libm.so.6"}) {
        auto lib = FftwLibrary::load(QString::fromLatin1(name));
        ASSERT_FALSE(lib.ok()) << name;
        EXPECT_EQ(lib.error().code, 600);
        EXPECT_EQ(lib.errorText(), QStringLiteral("Bibliothek oder Export nicht gefunden!"));
    }
}

}  // namespace
}  // namespace ondrel
