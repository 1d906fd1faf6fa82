// The sky map's full redraw (stars, grid, galactic plane, both tracks) on a 600-pixel map, and
// the whole yearly visibility chart at normal resolution.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QGuiApplication>

#include "dorvane/engine/astro_routines.h"
#include "dorvane/engine/ephemeris.h"
#include "dorvane/engine/planner_state.h"
#include "dorvane/skyviews/chart_moment.h"
#include "dorvane/skyviews/sky_map.h"
#include "dorvane/skyviews/star_catalogue.h"
#include "dorvane/skyviews/yearly_visibility.h"

namespace {

using namespace dorvane;

void BM_SkyMapFullRedraw(benchmark::State& st) {
    engine::PlannerState state;
    engine::AstroRoutines astro(state);
    state.observer.ObserverLat = 40.0f;
    state.observer.ObserverLong = 75.0f;
    state.clock.ProgramTime = engine::dateValueFrom(2026, 12, 18, 2, 24, 0);
    astro.ComputeMoment();
    astro.BuildTrackTables(state.clock.ProgramTime);
    // The installed catalogue when the bench runs from the build tree, else a synthetic one.
    std::vector<skyviews::Star> stars =
        skyviews::readStarCatalogue(QStringLiteral(SUITE_BUILD_SHARE) + QStringLiteral("/dorvane/star.dat"));
    if (stars.empty())
        for (int i = 0; i < 300; ++i)
            stars.push_back({static_cast<float>(i % 24), static_cast<float>(i % 150 - 60), (i % 50) / 10.0f});
    const std::array<double, 361> horizon{};
    skyviews::SkyMapInput input;
    input.moment = skyviews::chartMoment(state, 0);
    input.tracks = &state.track;
    input.observerLat = state.observer.ObserverLat;
    input.stars = &stars;
    input.horizon = &horizon;
    const skyviews::SkyMapOptions all;
    QImage picture(600, 600, QImage::Format_RGB32);
    for (auto _ : st) {
        skyviews::drawSkyMap(picture, all, input);
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_SkyMapFullRedraw)->Unit(benchmark::kMillisecond);

void BM_YearlyVisibilityChart(benchmark::State& st) {
    for (auto _ : st) {
        skyviews::YearlyVisibility year({40.0f, 75.0f, -5.0}, 2026);
        QImage chart(skyviews::kYearlyWidth, year.dayCount(), QImage::Format_RGB32);
        while (!year.done()) {
            year.computeNextDay(false);
            year.paintRow(chart, year.daysDone() - 1);
        }
        benchmark::DoNotOptimize(chart.constBits());
    }
}
BENCHMARK(BM_YearlyVisibilityChart)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The map's letters need fonts, and fonts a GUI application; no screen is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
