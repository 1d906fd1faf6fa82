#pragma once
// The five routines of the planet library, and their loader (libastro32.so in the folder
// radiosuite/ beside libvostra.so, opened on first use).

#include <memory>
#include <string>

namespace vostra {

// Argument order as the planet library exports them; all angles radians.
class PlanetRoutines {
public:
    virtual ~PlanetRoutines() = default;
    virtual void plans(double mj, int planet, double* lpd0, double* psi0, double* rp0, double* rho0,
                       double* lam, double* bet, double* dia, double* mag) = 0;
    virtual void ab_ecl(double mj, double sunLongitude, double* lam, double* bet) = 0;
    virtual void ecl_eq(double mj, double bet, double lam, double* ra, double* dec) = 0;
    virtual void nut_eq(double mj, double* ra, double* dec) = 0;
    virtual void riset(double ra, double dec, double lat, double dis, double* lstr, double* lsts, double* azr,
                       double* azs, int* status) = 0;
};

// Opens the library file on the first call and looks each routine up when it is first needed;
// a missing file raises FileNotFound, a missing routine EntryPointNotFound.
class DynamicPlanetRoutines : public PlanetRoutines {
public:
    // An empty path means radiosuite/libastro32.so in the folder of libvostra.so.
    explicit DynamicPlanetRoutines(std::string libraryPath = {});
    ~DynamicPlanetRoutines() override;
    DynamicPlanetRoutines(const DynamicPlanetRoutines&) = delete;
    DynamicPlanetRoutines& operator=(const DynamicPlanetRoutines&) = delete;

    void plans(double mj, int planet, double* lpd0, double* psi0, double* rp0, double* rho0, double* lam,
               double* bet, double* dia, double* mag) override;
    void ab_ecl(double mj, double sunLongitude, double* lam, double* bet) override;
    void ecl_eq(double mj, double bet, double lam, double* ra, double* dec) override;
    void nut_eq(double mj, double* ra, double* dec) override;
    void riset(double ra, double dec, double lat, double dis, double* lstr, double* lsts, double* azr,
               double* azs, int* status) override;

private:
    void* entry(const char* name);
    std::string m_path;
    void* m_handle = nullptr;
};

// The folder that holds this library file.
std::string libraryFolder();

}  // namespace vostra
