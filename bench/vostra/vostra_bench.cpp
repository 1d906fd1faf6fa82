// Target refresh with rise and set, and a year of daily rise/set for every body.

#include "vostra/conversion.h"
#include "vostra/planet_routines.h"
#include "vostra/vostra.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using vostra::Variant;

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
    const double first = vostra::dateValueFromCivil(2024, 3, 1, 12);
    int day = 0;
    // A new date each time, so nothing computed for the last call is reused.
    for (auto _ : state) {
        const auto status = obj->RADEC2ALTAZ(Variant::date(first + (day++ % 1000) * 0.37));
        benchmark::DoNotOptimize(status);
    }
}
BENCHMARK(BM_RefreshPlanetWithRiseSet)->Arg(3)->Arg(10)->Arg(11)->Unit(benchmark::kMicrosecond);

void BM_YearOfDailyRiseSetAllBodies(benchmark::State& state) {
    auto obj = makeObject();
    const double first = vostra::dateValueFromCivil(2024, 1, 1);
    for (auto _ : state) {
        for (int day = 0; day < 365; ++day) {
            const Variant date = Variant::date(first + day);
            (void)obj->setUTDate(date);
            for (int body : {0, 1, 2, 3, 4, 5, 6, 7, 10, 11}) {
                (void)obj->setPlanetNum(Variant::integer(static_cast<std::int16_t>(body)));
                const auto status = obj->RADEC2ALTAZ(date);
                benchmark::DoNotOptimize(status);
            }
        }
    }
}
BENCHMARK(BM_YearOfDailyRiseSetAllBodies)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
