// The planner's per-moment chain (sidereal time, Sun and Jupiter, CML, Io phase, altitude and
// azimuth). Goal: a year of per-minute evaluations (525,600) in under 1 s on one core.

#include "dorvane/engine/astro_routines.h"
#include "dorvane/engine/ephemeris.h"

#include <benchmark/benchmark.h>

#include "bench/reference/beside_reference.h"

#include <cmath>

namespace {

using namespace dorvane::engine;

// Times the planner's chain at three scales: one moment, one moment through the stateful planner
// calls, and a whole year, then each step by itself. evaluatePlain is the unit the full-chain
// benchmarks share. Moments are counted in days, so one minute is 1/1440, and the per-moment loops
// move on after each call so that the compiler cannot reuse one result. DoNotOptimize keeps
// results that nothing else reads.
constexpr float kLatitude = 29.6f;
constexpr float kLongWest = 82.3f;
constexpr int kMinutesPerYear = 525600;

// The chain on plain values, as the table builders use it.
double evaluatePlain(double moment) {
    // Built on the first call and reused by later ones, so the latitude's preparation is not paid
    // per moment.
    static const SiteLatitude site(kLatitude);
    // Split once here; sidereal time and CML both take the fields.
    const MomentFields fields = splitDateValue(moment);
    const SiderealTime st = siderealTimeFor(fields, kLongWest);
    const double days1900 = moment - 2.5;
    const SunJupiter p = sunJupiterPositions(days1900);
    const float cml = cmlSystemIIIDetail(fields).cml;
    const float io = ioPhaseFor(days1900);
    const Horizontal jup = equatorialToHorizontal(site, st.lst, p.jupiter.raHours, p.jupiter.decDegrees);
    const Horizontal sun = equatorialToHorizontal(site, st.lst, p.sun.raHours, p.sun.decDegrees);
    // The sum has no physical meaning. It draws on the sidereal time, positions, CML and Io phase
    // so that none of those steps can be dropped as unused.
    return jup.altitudeDeg + sun.azimuthDeg + cml + io;
}

// The same through the planner's routines, with the position texts.
double evaluateState(AstroRoutines& astro, double moment) {
    return astro.positionsAt(moment).jupiter.altitudeDegrees;
}

void BM_FullChainOneMoment(benchmark::State& bench) {
    double moment = dateValueFrom(2024, 3, 1);
    for (auto _ : bench) {
        benchmark::DoNotOptimize(evaluatePlain(moment));
        moment += 1.0 / 1440.0;
    }
    bench.SetItemsProcessed(bench.iterations());
}
BENCHMARK(BM_FullChainOneMoment);

void BM_FullChainOneMomentWithState(benchmark::State& bench) {
    PlannerState state;
    state.observer.ObserverLat = kLatitude;
    state.observer.ObserverLong = kLongWest;
    AstroRoutines astro(state);
    double moment = dateValueFrom(2024, 3, 1);
    // Each side advances its own moment, so both walk the same minutes however the two calls are
    // interleaved.
    double plainMoment = moment;
    // Beside the same chain on plain values.
    bench_support::timeBesideReference(
        bench,
        [&] {
            benchmark::DoNotOptimize(evaluateState(astro, moment));
            moment += 1.0 / 1440.0;
        },
        [&] {
            benchmark::DoNotOptimize(evaluatePlain(plainMoment));
            plainMoment += 1.0 / 1440.0;
        });
    bench.SetItemsProcessed(bench.iterations());
}
BENCHMARK(BM_FullChainOneMomentWithState);

void BM_FullChainOneYearPerMinute(benchmark::State& bench) {
    const double start = dateValueFrom(2024, 1, 1);
    for (auto _ : bench) {
        double sum = 0.0;
        // Each moment is computed from the start, so rounding errors do not build up. 525,600
        // minutes are 365 days; 2024 has 366, so the last one is 23:59 on 30 December.
        for (int m = 0; m < kMinutesPerYear; ++m)
            sum += evaluatePlain(start + m / 1440.0);
        benchmark::DoNotOptimize(sum);
    }
    bench.SetItemsProcessed(bench.iterations() * kMinutesPerYear);
}
BENCHMARK(BM_FullChainOneYearPerMinute)->Unit(benchmark::kMillisecond)->Iterations(3);

// Each step alone, to see where the time goes.
void BM_SiderealTime(benchmark::State& bench) {
    double moment = dateValueFrom(2024, 3, 1);
    for (auto _ : bench) {
        // Takes the date value itself, where the chain passes fields already split, so this is not
        // exactly the chain's share.
        benchmark::DoNotOptimize(siderealTimeFor(moment, kLongWest));
        moment += 1.0 / 1440.0;
    }
}
BENCHMARK(BM_SiderealTime);

void BM_SunJupiter(benchmark::State& bench) {
    double day = 45000.0;
    for (auto _ : bench) {
        benchmark::DoNotOptimize(sunJupiterPositions(day));
        day += 1.0 / 1440.0;
    }
}
BENCHMARK(BM_SunJupiter);

void BM_Cml(benchmark::State& bench) {
    double moment = dateValueFrom(2024, 3, 1);
    for (auto _ : bench) {
        benchmark::DoNotOptimize(cmlSystemIII(moment));
        moment += 1.0 / 1440.0;
    }
}
BENCHMARK(BM_Cml);

void BM_IoPhase(benchmark::State& bench) {
    double day = 45000.0;
    for (auto _ : bench) {
        benchmark::DoNotOptimize(ioPhaseFor(day));
        day += 1.0 / 1440.0;
    }
}
BENCHMARK(BM_IoPhase);

void BM_AltAz(benchmark::State& bench) {
    double lst = 0.0;
    for (auto _ : bench) {
        // Passes the bare latitude, not the prepared SiteLatitude of the chain.
        benchmark::DoNotOptimize(equatorialToHorizontal(kLatitude, lst, 13.2, -7.5));
        // Steps about one minute in hours and wraps at 24: the 1,438th step reaches 24.0146 and
        // becomes 0.0146.
        lst = std::fmod(lst + 0.0167, 24.0);
    }
}
BENCHMARK(BM_AltAz);

// Goal: the per-minute activity of six modes for 365 consecutive days in under 1 s.
void BM_ModeActivityOneYear(benchmark::State& bench) {
    PlannerState state;
    state.observer.ObserverLat = kLatitude;
    state.observer.ObserverLong = kLongWest;
    AstroRoutines astro(state);
    ModeTable modes;
    modes.ModeCount = 6;
    modes.ModeBounds = {ModeBox{200, 270, 195, 260}, ModeBox{90, 200, 60, 110}, ModeBox{300, 20, 225, 250},
                        ModeBox{0, 200, 95, 130},    ModeBox{230, 280, 0, 360}, ModeBox{120, 180, 250, 290}};
    astro.setModeTable(modes);
    const double start = dateValueFrom(2024, 1, 1);
    for (auto _ : bench) {
        int active = 0;
        for (int day = 0; day < 365; ++day) {
            astro.SaveSelectedTime();
            // The day's table must be built before the modes are matched for that day.
            astro.BuildDayTable(start + day);
            astro.MatchModesPerMinute();
            // One flag a day is read back through the shared state, which ties the result to the
            // matching.
            active += state.modeMinuteFlags.at(1, 720);
        }
        benchmark::DoNotOptimize(active);
    }
    bench.SetItemsProcessed(bench.iterations() * 365);
}
BENCHMARK(BM_ModeActivityOneYear)->Unit(benchmark::kMillisecond);

void BM_SinCosPair(benchmark::State& bench) {
    double x = 0.1;
    for (auto _ : bench) {
        benchmark::DoNotOptimize(std::sin(x) + std::cos(x));
        x += 0.37;
        // Keeps the argument small: 27 steps from 0.1 give 10.09, which becomes 0.09.
        if (x > 10.0)
            x -= 10.0;
    }
}
BENCHMARK(BM_SinCosPair);

}  // namespace

BENCHMARK_MAIN();
