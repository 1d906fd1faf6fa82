// Texts an outside caller can pass: numbers, dates and body names through the setters.

#include "vostra/conversion.h"
#include "vostra/planet_routines.h"
#include "vostra/planets.h"
#include "vostra/vostra.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

// A constant clock and a default time zone make a run depend on the input bytes alone, so a
// failing input can be replayed.
class NoPlanets : public vostra::Environment {
public:
    double localNow() const override { return 45000.0; }
    vostra::TimeZoneInformation timeZone() const override { return {}; }
};

// Stands in for the planet calculations with constant results. Outputs that a method does not set
// keep the value the caller gave them.
class FixedPlanets : public vostra::PlanetRoutines {
public:
    void plans(double, int, double*, double*, double*, double*, double* lam, double* bet, double*,
               double*) override {
        *lam = 1.0;
        *bet = 0.1;
    }
    void ab_ecl(double, double, double*, double*) override {}
    // Passes longitude and latitude through unrotated. The inputs come as bet, lam but the outputs
    // as ra, dec, so the pairs cross over here.
    void ecl_eq(double, double bet, double lam, double* ra, double* dec) override {
        *ra = lam;
        *dec = bet;
    }
    void nut_eq(double, double*, double*) override {}
    void riset(double, double, double, double, double*, double*, double*, double*, int* status) override {
        *status = 0;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)vostra::parseNumberText(text);
    (void)vostra::parseDateText(text);
    (void)vostra::PlanetNumberFromName(vostra::Variant::text(text));
    // A new object for each input, so no value set by one run reaches the next.
    vostra::Vostra obj(std::make_shared<NoPlanets>(), std::make_shared<FixedPlanets>());
    // One text serves as date, coordinate, name and argument alike.
    const vostra::Variant v = vostra::Variant::text(text);
    (void)obj.setUTDate(v);
    (void)obj.setLNG(v);
    (void)obj.setLat(v);
    (void)obj.setPlanetName(v);
    (void)obj.setPlanetNum(vostra::Variant::integer(10));
    (void)obj.RADEC2ALTAZ(v);
    vostra::Variant transit;
    (void)obj.NextTransit(transit, v);
    return 0;
}
