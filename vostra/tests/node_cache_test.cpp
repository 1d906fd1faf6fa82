// VSOP87 positions taken from nodes against the full series at every time.

#include "vostra/astro32/node_cache.h"

#include <gtest/gtest.h>

#include <libnova/jupiter.h>
#include <libnova/mars.h>
#include <libnova/mercury.h>
#include <libnova/neptune.h>
#include <libnova/saturn.h>
#include <libnova/uranus.h>
#include <libnova/venus.h>

#include <cmath>
#include <cstdio>

namespace {

using astro32::Vec;

using HelioFn = void (*)(double, ln_helio_posn*);
constexpr HelioFn kSeries[] = {ln_get_mercury_helio_coords, ln_get_venus_helio_coords,
                               ln_get_mars_helio_coords,    ln_get_jupiter_helio_coords,
                               ln_get_saturn_helio_coords,  ln_get_uranus_helio_coords,
                               ln_get_neptune_helio_coords};

struct Full {
    int planet;
    Vec operator()(double mjd) const {
        ln_helio_posn h{};
        kSeries[planet](mjd + 2400000.5, &h);
        const double l = h.L * M_PI / 180.0;
        const double b = h.B * M_PI / 180.0;
        return {h.R * std::cos(b) * std::cos(l), h.R * std::cos(b) * std::sin(l), h.R * std::sin(b)};
    }
};

// Over two years at steps that fall anywhere between nodes (and backwards across them), the
// node path stays within 0.01" of the full series seen from the Earth at closest approach.
TEST(Vsop87Nodes, StayWithinAHundredthOfAnArcsecondOfTheFullSeries) {
    constexpr double kClosestAu[] = {0.55, 0.26, 0.37, 3.9, 7.9, 17.2, 28.7};
    int checked = 0;
    for (int planet = 0; planet < 7; ++planet) {
        const double spacing = astro32::kVsop87NodeSpacingDays[planet];
        if (spacing <= 0)
            continue;
        astro32::NodeCache<Full> nodes(spacing, Full{planet});
        const Full full{planet};
        double worstArcsec = 0;
        for (double t = 60000.0; t < 60730.0; t += 0.37) {
            for (const double at : {t, 61460.0 - t}) {
                const Vec a = nodes.at(at);
                const Vec b = full(at);
                const double d = std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
                worstArcsec = std::fmax(worstArcsec, d / kClosestAu[planet] * 206264.8);
            }
        }
        EXPECT_LT(worstArcsec, 0.01) << "planet " << planet;
        std::printf("planet %d nodes every %g d: worst %.5f\"\n", planet, spacing, worstArcsec);
        ++checked;
    }
    EXPECT_GE(checked, 5);
}

// A time exactly on a node gives the node's own value.
TEST(Vsop87Nodes, TimeOnANodeIsTheSeriesValue) {
    astro32::NodeCache<Full> nodes(8, Full{3});
    for (const double t : {-16.0, 0.0, 60000.0, 60008.0}) {
        const Vec a = nodes.at(t);
        const Vec b = Full{3}(t);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(a[c], b[c], 1e-14) << t;
    }
}

}  // namespace
