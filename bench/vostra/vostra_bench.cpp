// Target refresh with rise and set, and a year of daily rise/set for every body beside a plain
// loop calling the same position and rise/set routines without the class.

#include "bench/reference/beside_reference.h"
#include "vostra/astronomy.h"
#include "vostra/conversion.h"
#include "vostra/planet_routines.h"
#include "vostra/planets.h"
#include "vostra/sun_moon.h"
#include "vostra/vostra.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using vostra::Variant;

// The place set here, longitude 0 and latitude 51.5, is the one the plain loop is given too;
// change one and the two sides of the yearly comparison no longer do the same work.
std::unique_ptr<vostra::Vostra> makeObject() {
    auto obj = std::make_unique<vostra::Vostra>(
        vostra::systemEnvironment(), std::make_shared<vostra::DynamicPlanetRoutines>(ASTRO32_LIBRARY_FILE));
    (void)obj->setLNG(Variant::number(0));
    (void)obj->setLat(Variant::number(51.5));
    (void)obj->setUTDate(Variant::date(vostra::dateValueFromCivil(2024, 3, 1)));
    return obj;
}

void BM_RefreshPlanetWithRiseSet(benchmark::State& state) {
    auto obj = makeObject();
    (void)obj->setPlanetNum(Variant::integer(static_cast<std::int16_t>(state.range(0))));
    // Noon of 1 March 2024, as a date value. The body is chosen once above, so an iteration pays
    // only for the refresh at a new date.
    const double first = vostra::dateValueFromCivil(2024, 3, 1, 12);
    int day = 0;
    // A new date each time, so nothing computed for the last call is reused.
    for (auto _ : state) {
        // Steps of 0.37 day change the time of day as well as the date. The dates start again
        // after 1000 calls, having covered 999 * 0.37 = 369.63 days, a little over a year.
        const auto status = obj->RADEC2ALTAZ(Variant::date(first + (day++ % 1000) * 0.37));
        benchmark::DoNotOptimize(status);
    }
}
BENCHMARK(BM_RefreshPlanetWithRiseSet)->DenseRange(0, 7)->Arg(10)->Arg(11)->Unit(benchmark::kMicrosecond);

// The planet routines take 0 to 7; 10 is the Sun and 11 the Moon, which yearThroughTheRoutines
// sends down a separate branch. Ten bodies over 365 days make 3650 refreshes a pass.
constexpr int kBodies[] = {0, 1, 2, 3, 4, 5, 6, 7, 10, 11};

void yearThroughTheClass(vostra::Vostra& obj, double first) {
    for (int day = 0; day < 365; ++day) {
        // The date is set once per day and handed again to each refresh, so the bodies of one day
        // share the same date.
        const Variant date = Variant::date(first + day);
        (void)obj.setUTDate(date);
        for (int body : kBodies) {
            (void)obj.setPlanetNum(Variant::integer(static_cast<std::int16_t>(body)));
            const auto status = obj.RADEC2ALTAZ(date);
            benchmark::DoNotOptimize(status);
        }
    }
}

// The same positions and rise/set searches called directly.
void yearThroughTheRoutines(vostra::PlanetRoutines& routines, double first, double lat) {
    // Only riset wants the latitude in radians, while the Sun and Moon searches take it in
    // degrees, so both forms are in use below.
    const double latRad = vostra::DegreesToRadians(lat);
    for (int day = 0; day < 365; ++day) {
        const double date = first + day;
        for (int body : kBodies) {
            vostra::RiseSetResult r;
            if (body == 10 || body == 11) {
                vostra::SunMoonPosition p;
                vostra::ComputeSunMoonPosition(date, p);
                if (body == 10)
                    vostra::FindSunRiseSet(date, lat, 0, r);
                else
                    vostra::FindMoonRiseSet(date, lat, 0, r);
                // The searches don't take this position. It is computed to match the work of a
                // refresh, and this call stops the compiler from dropping it.
                benchmark::DoNotOptimize(p);
            } else {
                double ra = 0, dec = 0, lstr = 0, lsts = 0, azr = 0, azs = 0;
                int status = 0;
                // The position comes back as hours of right ascension and degrees of declination,
                // hence the two different conversions to radians for riset.
                vostra::ComputePlanetPosition(routines, date, body, ra, dec);
                routines.riset(vostra::HoursToRadians(ra), vostra::DegreesToRadians(dec), latRad, 0.0, &lstr,
                               &lsts, &azr, &azs, &status);
                // riset answers in sidereal time, so the results need turning into date values
                // before they compare with those of the Sun and Moon searches.
                r.rise = vostra::SiderealToDate(lstr, date, 0);
                r.set = vostra::SiderealToDate(lsts, date, 0);
            }
            benchmark::DoNotOptimize(r);
        }
    }
}

void BM_YearOfDailyRiseSetAllBodies(benchmark::State& state) {
    auto obj = makeObject();
    vostra::DynamicPlanetRoutines routines(ASTRO32_LIBRARY_FILE);
    // This start replaces the March date from makeObject, since the class loop sets its own date
    // each day. 2024 is a leap year, so 365 days end on 30 December.
    const double first = vostra::dateValueFromCivil(2024, 1, 1);
    bench_support::timeBesideReference(
        state, [&] { yearThroughTheClass(*obj, first); },
        [&] { yearThroughTheRoutines(routines, first, 51.5); });
}
BENCHMARK(BM_YearOfDailyRiseSetAllBodies)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
