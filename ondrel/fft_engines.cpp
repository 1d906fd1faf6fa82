/*
 * Provides two ways to compute a forward complex FFT: a built-in radix-2 routine working in place
 * on separate real and imaginary arrays, and FFTW's single-precision library loaded at run time.
 * FftwLibrary::load binds the functions, createPlan makes buffers and a plan for one size, and
 * execute runs it. Each plan shares ownership of its library object, whose function pointers it
 * needs until it is destroyed.
 */
#include "ondrel/fft_engines.h"

#include <QFile>

#include <dlfcn.h>

#include <cmath>
#include <cstdint>

namespace ondrel {

// The length must be a power of two: 6 would round to 3 stages, and the last would pair index 2
// with 6, past the end. The result is not divided by n.
void radixTwoFft(int n, double* re, double* im) {
    if (n < 2)
        return;
    const int h = n / 2;
    const int m = static_cast<int>(std::lround(std::log2(static_cast<double>(n))));

    // Bit-reversal reordering: j follows i with its bits mirrored, and i < j makes each pair swap
    // once. For n = 8 this swaps 1 with 4 and 3 with 6.
    int j = h;
    for (int i = 1; i <= n - 2; ++i) {
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
        int k = h;
        while (k <= j) {
            j -= k;
            k /= 2;  // 1 becomes 0, as rounding half to even would
            if (k == 0)
                break;
        }
        j += k;
    }

    constexpr double kPi = 3.14159;
    for (int stage = 1; stage <= m; ++stage) {
        const int le = 1 << stage;
        const int le2 = le / 2;
        double ur = 1.0;
        double ui = 0.0;
        // One rotation step for this stage; ur and ui start at angle 0 and turn by it after each
        // q. The minus sign makes the transform forward.
        const double sr = std::cos(kPi / le2);
        const double si = -std::sin(kPi / le2);
        for (int q = 1; q <= le2; ++q) {
            for (int i = q - 1; i < n; i += le) {
                const int p = i + le2;
                const double tr = re[p] * ur - im[p] * ui;
                const double ti = re[p] * ui + im[p] * ur;
                re[p] = re[i] - tr;
                im[p] = im[i] - ti;
                re[i] += tr;
                im[i] += ti;
            }
            const double t = ur;
            ur = t * sr - ui * si;
            ui = t * si + ui * sr;
        }
    }
}

// m_library is set before anything is allocated, so a plan abandoned halfway through createPlan is
// released here too. The original block addresses are freed, not the aligned ones inside them.
FftwPlan::~FftwPlan() {
    if (!m_library)
        return;
    if (m_plan)
        m_library->m_destroyPlan(m_plan);
    m_library->m_free(m_inBlock);
    m_library->m_free(m_outBlock);
}

void FftwPlan::execute() {
    m_library->m_execute(m_plan);
}

// The library stays loaded for the life of the process: FFTW keeps its planner caches in it.
FftwLibrary::~FftwLibrary() = default;

common::Result<std::shared_ptr<FftwLibrary>> FftwLibrary::load(const QString& fileName) {
    using R = common::Result<std::shared_ptr<FftwLibrary>>;
    // Must be held by a shared_ptr, since createPlan calls shared_from_this.
    std::shared_ptr<FftwLibrary> lib(new FftwLibrary);
    lib->m_handle = dlopen(QFile::encodeName(fileName).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!lib->m_handle)
        return R::failure(QString::fromLatin1(kFftwMissingText), kFftwMissingError);
    auto bind = [&](const char* name) { return dlsym(lib->m_handle, name); };
    // All five are looked up, as the bridge always has; three more serve buffers and release.
    const char* required[] = {"fftwf_plan_dft_1d", "fftwf_plan_dft_r2c_1d", "fftwf_plan_dft_c2r_1d",
                              "fftwf_execute",     "fftwf_destroy_plan",    "fftwf_malloc",
                              "fftwf_free"};
    // The two real-data planners are required although no pointer to them is kept; a library
    // lacking any of these names is refused like a missing one.
    for (const char* name : required)
        if (!bind(name))
            return R::failure(QString::fromLatin1(kFftwMissingText), kFftwMissingError);
    lib->m_planDft1d = reinterpret_cast<decltype(m_planDft1d)>(bind("fftwf_plan_dft_1d"));
    lib->m_execute = reinterpret_cast<decltype(m_execute)>(bind("fftwf_execute"));
    lib->m_destroyPlan = reinterpret_cast<decltype(m_destroyPlan)>(bind("fftwf_destroy_plan"));
    lib->m_malloc = reinterpret_cast<decltype(m_malloc)>(bind("fftwf_malloc"));
    lib->m_free = reinterpret_cast<decltype(m_free)>(bind("fftwf_free"));
    return lib;
}

std::unique_ptr<FftwPlan> FftwLibrary::createPlan(int n) const {
    if (n < 1)
        return nullptr;
    std::unique_ptr<FftwPlan> plan(new FftwPlan);
    plan->m_library = shared_from_this();
    plan->m_n = n;
    // FFTW's own allocations are only 16 or 32-byte aligned; whole cache lines suit wide loops.
    constexpr std::size_t kLine = 64;
    // Rounds up to a multiple of 64, for example 4112 to 4160. The extra kLine bytes in each
    // allocation make room for that shift.
    auto lineAligned = [](void* block) {
        return reinterpret_cast<float*>((reinterpret_cast<std::uintptr_t>(block) + kLine - 1) & ~(kLine - 1));
    };
    plan->m_inBlock = m_malloc(sizeof(float) * (2 * std::size_t(n)) + kLine);
    plan->m_outBlock = m_malloc(sizeof(float) * (2 * std::size_t(n) + 2) + kLine);
    if (!plan->m_inBlock || !plan->m_outBlock)
        return nullptr;
    plan->m_in = lineAligned(plan->m_inBlock);
    plan->m_out = lineAligned(plan->m_outBlock);
    constexpr int kForward = -1;
    constexpr unsigned kMeasure = 0;
    plan->m_plan = m_planDft1d(n, plan->m_in, plan->m_out, kForward, kMeasure);
    if (!plan->m_plan)
        return nullptr;
    // Planning with the measure flag runs trial transforms that overwrite the arrays, so the input
    // is cleared only afterwards.
    for (int i = 0; i < 2 * n; ++i)
        plan->m_in[i] = 0.0f;
    return plan;
}

}  // namespace ondrel
