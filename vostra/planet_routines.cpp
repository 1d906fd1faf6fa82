/*
 * Forwards each planet routine to a function of the same name in a shared library opened at run
 * time. Every call passes through entry(), which opens the library if needed and looks the symbol
 * up; the wrapper then casts the address and calls it. The open handle is the state shared by the
 * calls, and it lives until the object is destroyed. Creating the object only settles the path, so
 * a missing library shows at the first call.
 */
#include "vostra/planet_routines.h"

#include "vostra/automation_error.h"

#include <dlfcn.h>

#include <filesystem>

namespace vostra {

namespace {

// In the suite's private folder below the one of libvostra.so.
constexpr const char* kLibraryFileName = VOSTRA_PLUGIN_DIR "/libastro32.so";

using PlansFn = void (*)(double, int, double*, double*, double*, double*, double*, double*, double*, double*);
using AbEclFn = void (*)(double, double, double*, double*);
using EclEqFn = void (*)(double, double, double, double*, double*);
using NutEqFn = void (*)(double, double*, double*);
using RisetFn = void (*)(double, double, double, double, double*, double*, double*, double*, int*);

}  // namespace

// Uses its own address to find the file that contains this code. Empty when the loader or the path
// lookup fails.
std::string libraryFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&libraryFolder), &info) == 0 || info.dli_fname == nullptr)
        return {};
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::canonical(info.dli_fname, ec);
    if (ec)
        return {};
    return self.parent_path().string();
}

DynamicPlanetRoutines::DynamicPlanetRoutines(std::string libraryPath) : m_path(std::move(libraryPath)) {
    if (m_path.empty()) {
        const std::string folder = libraryFolder();
        // Never searched for in the working folder: below us, else by the loader's own path.
        m_path = folder.empty() ? std::string(kLibraryFileName) : folder + "/" + kLibraryFileName;
    }
}

DynamicPlanetRoutines::~DynamicPlanetRoutines() {
    // Addresses from entry() are invalid after this; the wrappers use them at once and do not
    // store them.
    if (m_handle != nullptr)
        dlclose(m_handle);
}

void* DynamicPlanetRoutines::entry(const char* name) {
    // A failed open leaves m_handle null, so the next call tries again.
    if (m_handle == nullptr) {
        m_handle = dlopen(m_path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (m_handle == nullptr)
            raise(ErrorNumber::FileNotFound, "File not found: astro32");
    }
    void* symbol = dlsym(m_handle, name);
    if (symbol == nullptr) {
        raise(ErrorNumber::EntryPointNotFound,
              std::string("Can't find DLL entry point ") + name + " in astro32");
    }
    // The address carries no type. Each wrapper must cast it to the alias that matches the
    // library's signature, since the compiler cannot detect a mismatch.
    return symbol;
}

void DynamicPlanetRoutines::plans(double mj, int planet, double* lpd0, double* psi0, double* rp0,
                                  double* rho0, double* lam, double* bet, double* dia, double* mag) {
    reinterpret_cast<PlansFn>(entry("plans"))(mj, planet, lpd0, psi0, rp0, rho0, lam, bet, dia, mag);
}

void DynamicPlanetRoutines::ab_ecl(double mj, double sunLongitude, double* lam, double* bet) {
    reinterpret_cast<AbEclFn>(entry("ab_ecl"))(mj, sunLongitude, lam, bet);
}

// Here bet comes before lam, the reverse of ab_ecl. Both are doubles, so swapped arguments would
// compile unnoticed.
void DynamicPlanetRoutines::ecl_eq(double mj, double bet, double lam, double* ra, double* dec) {
    reinterpret_cast<EclEqFn>(entry("ecl_eq"))(mj, bet, lam, ra, dec);
}

void DynamicPlanetRoutines::nut_eq(double mj, double* ra, double* dec) {
    reinterpret_cast<NutEqFn>(entry("nut_eq"))(mj, ra, dec);
}

void DynamicPlanetRoutines::riset(double ra, double dec, double lat, double dis, double* lstr, double* lsts,
                                  double* azr, double* azs, int* status) {
    reinterpret_cast<RisetFn>(entry("riset"))(ra, dec, lat, dis, lstr, lsts, azr, azs, status);
}

}  // namespace vostra
