// ProcessScan with the QImage charts (dual receiver, 2 x 512 channels, 1200 columns) and the
// full redraw of a 1200-column dual chart.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <memory>

#include "platform/fakes/memory_settings_store.h"
#include "platform/fakes/scripted_prompts.h"
#include "spectrograph/acquisition/sweep_pipeline.h"
#include "spectrograph/acquisition/tests/test_services.h"
#include "spectrograph/display/tests/display_fixture.h"

namespace {

using namespace spectrograph;

constexpr int kChannels = 512;
constexpr int kColumns = 1200;

// The pipeline's neighbours, all absent: the benchmark measures the pipeline and the charts.
class QuietLinks final : public acquisition::PipelineLinks {
public:
    void GetSendData(double, int) override {}
    void setVoltmeterLabel(const QString&, int, const QString&) override {}
    int calibratorStep() const override { return 16; }
    void StopChart() override {}
    void setClientsLabel(const QString&) override {}
    void DoPictureSaves() override {}
    bool jisConnected() const override { return false; }
    void connectJisAsync() override {}
    void writeJis(const QByteArray&) override {}
};

struct Charts {
    state::RunState run;
    state::DisplayState d;
    state::CorrectionState correction;
    state::ShellOptions options;
    QString home;
    platform::fakes::MemorySettingsStore settings;
    platform::fakes::ScriptedPrompts prompts;
    display::ControlModel controls;
    display::testing::RecordingNeighbours neighbours;
    acquisition::testing::QuietLog log;
    QuietLinks links;
    std::unique_ptr<display::Waterfall> waterfall;
    std::unique_ptr<acquisition::SweepPipeline> pipeline;
    std::vector<QByteArray> records;

    Charts() {
        run.RCVR = 5;
        run.Spec = 5;
        run.Scanning = true;
        run.geometry = state::SweepGeometry::make(kChannels, true);
        d.SW = kColumns;
        d.ColorMultiply = true;
        d.ColorGain = 1.5f;
        state::resizeNormalisation(d, kChannels);
        d.Palette.clear();
        for (std::uint32_t i = 0; i < 256; ++i)
            d.Palette.push_back(i * 0x010203u);
        d.Palette.push_back(0);
        waterfall = std::make_unique<display::Waterfall>(
            display::WaterfallDeps{run, d, correction, home, settings, prompts, controls, neighbours});
        waterfall->ClearScreenBuffer();
        waterfall->SetUpCharts();
        d.LastColumn = -1;
        d.LeftSweep = -d.ChartWidth;
        double now = 45000.0;
        pipeline = std::make_unique<acquisition::SweepPipeline>(
            run, options, *waterfall, correction, log, links, [now]() mutable { return now += 1e-5; });
        for (int s = 0; s < 64; ++s) {
            QByteArray r(run.geometry.SweepBytes, '\0');
            for (int i = 0; i < 2 * kChannels; ++i) {
                const int v = (i * 37 + s * 101) % 4096;
                r[2 * i] = static_cast<char>(v >> 8);
                r[2 * i + 1] = static_cast<char>(v & 0xFF);
            }
            r[run.geometry.SyncPos] = static_cast<char>(0xFE);
            r[run.geometry.SweepUBound] = static_cast<char>(0xFE);
            records.push_back(r);
        }
    }
};

void BM_ProcessScanDual512x1200(benchmark::State& state) {
    Charts charts;
    size_t i = 0;
    for (auto _ : state) {
        charts.pipeline->ProcessScan(charts.records[i++ % charts.records.size()]);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProcessScanDual512x1200)->Unit(benchmark::kMicrosecond);

// A full chart after a run, ready for redraws.
void fillForRedraw(Charts& charts) {
    for (int s = 0; s < kColumns; ++s)
        charts.pipeline->ProcessScan(charts.records[static_cast<size_t>(s) % 64]);
    charts.run.Scanning = false;
    charts.run.DualSpecFile = true;
    charts.d.NumSweeps = kColumns;
}

// Fractional corrections on both receivers and a normalisation on every row.
void addCorrectionAndNormalisation(Charts& charts) {
    auto& c = charts.correction;
    c.ApplyCorrection = true;
    c.CorrectionLoaded = true;
    c.CorrectionArray.assign(kChannels + 1, 0.0);
    c.CorrectionArray2.assign(kChannels + 1, 0.0);
    for (int j = 0; j <= kChannels; ++j) {
        c.CorrectionArray[static_cast<size_t>(j)] = (j % 29) * 3.37 - 40.0;
        c.CorrectionArray2[static_cast<size_t>(j)] = 25.0 - (j % 17) * 2.81;
    }
    for (size_t r = 0; r < charts.d.NormalizeArray.size(); ++r) {
        charts.d.NormalizeArray[r] = static_cast<std::int16_t>(static_cast<int>(r % 41) * 7 - 100);
        charts.d.NormalizeArray2[r] = static_cast<std::int16_t>(static_cast<int>(r % 23) * 11 - 90);
    }
    charts.d.FixedColorOffset = 12.5;
    charts.d.FixedColorOffset2 = -30.0;
}

void BM_DrawScrnDual1200(benchmark::State& state) {
    Charts charts;
    fillForRedraw(charts);
    for (auto _ : state)
        charts.waterfall->DrawScrn();
}
BENCHMARK(BM_DrawScrnDual1200)->Unit(benchmark::kMillisecond);

// Arg 0: colour gain; 1: non-linear curve.
void BM_DrawScrnDual1200Corrected(benchmark::State& state) {
    Charts charts;
    fillForRedraw(charts);
    addCorrectionAndNormalisation(charts);
    if (state.range(0) == 1) {
        charts.d.ColorMultiply = false;
        charts.d.NonLinear = true;
    }
    for (auto _ : state)
        charts.waterfall->DrawScrn();
}
BENCHMARK(BM_DrawScrnDual1200Corrected)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
