/*
 * Gives tests fixed surroundings in place of the real clock, zone and planet series. A test sets
 * the public fields first, runs the code under test, then inspects the times vector, where the
 * position routines append the time they receive in call order. The rise and set routine adds
 * nothing there and answers from its status field.
 */
#pragma once
// Stand-ins for the clock, the zone and the planet library.

#include "vostra/environment.h"
#include "vostra/planet_routines.h"

#include <vector>

namespace vostra::testing {

class FixedEnvironment : public Environment {
public:
    double now = 45000.5;
    TimeZoneInformation zone;
    double localNow() const override { return now; }
    TimeZoneInformation timeZone() const override { return zone; }
};

// Records the times it is given; positions are the fixed values below.
class RecordingPlanetRoutines : public PlanetRoutines {
public:
    std::vector<double> times;
    double lam = 0.0;
    double bet = 0.0;
    int risetStatus = 0;
    void plans(double mj, int, double*, double*, double*, double*, double* l, double* b, double*,
               double*) override {
        times.push_back(mj);
        *l = lam;
        *b = bet;
    }
    void ab_ecl(double mj, double, double*, double*) override { times.push_back(mj); }
    // Latitude comes before longitude here, so ra takes the third argument and dec the second,
    // unrotated.
    void ecl_eq(double mj, double b, double l, double* ra, double* dec) override {
        times.push_back(mj);
        *ra = l;
        *dec = b;
    }
    void nut_eq(double mj, double*, double*) override { times.push_back(mj); }
    void riset(double, double, double, double, double* lstr, double* lsts, double* azr, double* azs,
               int* status) override {
        *status = risetStatus;
        // With a nonzero status the four outputs stay unwritten, so callers must check the status
        // before using them.
        if (risetStatus != 0)
            return;
        *lstr = 6.0;
        *lsts = 18.0;
        *azr = 1.0;
        *azs = 5.0;
    }
};

}  // namespace vostra::testing
