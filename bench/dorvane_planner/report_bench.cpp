// The prediction report over a year for six modes: day tables, mode windows and the report
// text. Goal: 365 days in under 0.5 s (release build).

#include "common/date_value.h"
#include "dorvane/engine/astro_routines.h"
#include "dorvane/planner/predictions.h"

#include <benchmark/benchmark.h>

namespace {

using namespace dorvane;

// Measures a complete report from a fixed observer, six modes and the 365 days of 2025. The mode
// table, options and context are prepared once, outside the timed loop; each pass then runs a new
// builder to its end on the same astro routines. Names and boxes are paired by index, so their
// order must match.
engine::ModeTable sixModes() {
    engine::ModeTable t;
    t.ModeCount = 6;
    const char* names[] = {"Io-A", "Io-B", "Io-C", "Io-D", "Non-Io-A", "Non-Io-B"};
    const engine::ModeBox boxes[] = {{200, 270, 195, 265}, {105, 185, 75, 105}, {280, 20, 225, 250},
                                     {0, 200, 95, 130},    {200, 290, 0, 360},  {300, 60, 0, 360}};
    for (std::size_t m = 0; m < 6; ++m) {
        t.ModeNames[m] = names[m];
        t.ModeBounds[m] = boxes[m];
    }
    return t;
}

void BM_YearReportSixModes(benchmark::State& bench) {
    engine::PlannerState state;
    state.observer.ObserverLat = 40.0f;
    state.observer.ObserverLong = 75.0f;
    state.observer.ObserverTZ = -5.0;
    state.modes = sixModes();
    engine::AstroRoutines astro(state);
    planner::ReportOptions options;
    options.ReportStartDate = common::dateSerial(2025, 1, 1);
    options.ReportEndDate = common::dateSerial(2025, 12, 31);
    options.ReportIncludeHA = true;
    planner::ReportContext context;
    context.longitudeText = QStringLiteral("75:00:00.0");
    context.latitudeText = QStringLiteral("40:00:00.0");
    context.versionText = QStringLiteral("3.1.0");
    for (auto _ : bench) {
        // A new builder for each pass, since the previous one has already run to its end.
        planner::ReportBuilder report(astro, options, context);
        report.runToEnd();
        // Reading the text's size makes the finished report an observed result.
        benchmark::DoNotOptimize(report.text().size());
    }
}
BENCHMARK(BM_YearReportSixModes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
