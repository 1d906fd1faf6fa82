// ProcessScan with the QImage charts (dual receiver, 2 x 512 channels, 1200 columns) and the
// full redraw of a 1200-column dual chart, each beside plain arrays doing the same decode,
// correction, gain, palette look-up and pixel writes. ProcessScan's reference leaves out what
// only ours does (the average column every Bavg sweeps, the tick strips every ten columns).
// Figures: --benchmark_repetitions=9 --benchmark_format=json, then bench/summarise.py on the
// output gives min / median / max of each side and of the ratio over the rounds; every round
// times ours and the reference in turn within each iteration.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench/reference/beside_reference.h"
#include "spectrograph/display/colour_mapping.h"

#include "platform/fakes/memory_settings_store.h"
#include "platform/fakes/scripted_prompts.h"
#include "spectrograph/acquisition/sweep_pipeline.h"
#include "spectrograph/acquisition/tests/test_services.h"
#include "spectrograph/display/tests/display_fixture.h"
#include "spectrograph/state/tests/fixed_ut.h"

namespace {

using namespace spectrograph;

// Times the pipeline taking in one sweep and the waterfall redrawing a full chart, each beside
// plain arrays doing comparable work. Charts owns the state, the real waterfall and pipeline, and
// 64 synthetic records that both sides read. PlainCharts copies the palette and colour mode from a
// Charts when it is constructed, and the corrections only when withCorrections is called. Set up
// the Charts completely before building the PlainCharts from it, or the two sides will do
// different work.
constexpr int kChannels = 512;
constexpr int kColumns = 1200;

// The pipeline's neighbours, all absent: the benchmark measures the pipeline and the charts.
class QuietLinks final : public acquisition::PipelineLinks,
                         public state::InformationStream,
                         public acquisition::RunStripChart,
                         public state::PictureSaves,
                         public acquisition::RunCalibrator,
                         public state::RunCommands {
public:
    void GetSendData(double, int) override {}
    void setStripChartReceivers(int) override {}
    void showVoltmeterReading(const acquisition::VoltmeterReading&) override {}
    int calibratorStep() const override { return 16; }
    void cancelCalibration() override {}
    void armDelayedCalibration() override {}
    void cmdStart_Click() override {}
    void StopChart() override {}
    void SelectSpecMenu(int32_t) override {}
    void SetNumChannels(int32_t) override {}
    void replaySweep(const QByteArray&) override {}
    void DoPictureSaves() override {}
    void SaveAPicture(int&, std::optional<int>, std::optional<int>) override {}
    bool jisConnected() const override { return false; }
    void closeJis() override {}
    void ConnectToJISstream() override {}
    void connectJisAsync(std::function<void()>) override {}
    void writeJis(const QByteArray&) override {}
    QString JISreply() const override { return {}; }
    void clearJISreply() override {}
};

// The waterfall and the pipeline are handed the members above them, and the pipeline also gets the
// waterfall. Members are destroyed in reverse order, so the pipeline goes first, then the
// waterfall, then the state they were given. Keep new state above both pointers.
struct Charts {
    state::RunState run;
    state::DisplayState d;
    state::RunTimes times;
    state::CorrectionState correction;
    state::ShellOptions options;
    QString home;
    platform::fakes::MemorySettingsStore settings;
    platform::fakes::ScriptedPrompts prompts;
    display::ControlModel controls;
    display::testing::RecordingNeighbours neighbours;
    acquisition::testing::QuietLog log;
    QuietLinks links;
    state::testing::FixedUt ut{45000.0};
    std::unique_ptr<display::Waterfall> waterfall;
    std::unique_ptr<acquisition::SweepPipeline> pipeline;
    std::vector<QByteArray> records;

    Charts() {
        run.setDataKind(state::ReceiverKind::DPS);
        run.setChosenKind(state::ReceiverKind::DPS);
        run.Scanning = true;
        run.geometry = state::SweepGeometry::make(kChannels, true);
        d.SW = kColumns;
        d.ColorMultiply = true;
        // PlainCharts holds the same factor as its own literal, 1.5; change both together.
        d.ColorGain = 1.5f;
        state::resizeNormalisation(d, kChannels);
        d.Palette.clear();
        for (std::uint32_t i = 0; i < 256; ++i)
            d.Palette.push_back(i * 0x010203u);
        // This makes 257 entries, and PlainCharts counts the extra one in its palette size too.
        d.Palette.push_back(0);
        waterfall = std::make_unique<display::Waterfall>(display::WaterfallDeps{
            run, d, times, correction, home, settings, prompts, controls, neighbours, neighbours, neighbours,
            neighbours, neighbours, neighbours, neighbours, neighbours});
        waterfall->ClearScreenBuffer();
        waterfall->SetUpCharts();
        d.LastColumn = -1;
        d.LeftSweep = -d.ChartWidth;
        pipeline = std::make_unique<acquisition::SweepPipeline>(run, options, *waterfall, times, correction,
                                                                log, links, controls, links, links, ut.ut,
                                                                links, links, links);
        // The 64 records differ by an offset of 101 per record. Each holds 1024 big-endian values
        // below 4096, two for each of the 512 channels, and its two closing 0xFE bytes go where
        // the geometry places them.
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

// Two row-major pixel arrays and the per-channel sums, filled as a live sweep or a redraw fills
// the charts: the plain same-work reference.
struct PlainCharts {
    // The constructor sizes bottom from top.size(), and members are initialised in declaration
    // order, so top has to stay declared first.
    std::vector<std::uint32_t> top, bottom;
    std::vector<std::int64_t> sum1, sum2;
    // These start at zero, so a PlainCharts without withCorrections still runs the same arithmetic
    // but changes no value through it.
    std::vector<double> correction1, correction2, normalize1, normalize2;
    std::vector<std::uint32_t> palette;
    display::MappingContext context;
    double gain = 1.5;
    double offset1 = 0, offset2 = 0;
    // The column the next sweep is written to; it wraps from 1199 to 0, so the arrays serve as a
    // ring of columns.
    int origin = 0;
    double mean = 0;

    explicit PlainCharts(const Charts& charts)
        : top(std::size_t(kColumns) * kChannels),
          bottom(top.size()),
          sum1(kChannels),
          sum2(kChannels),
          correction1(kChannels),
          correction2(kChannels),
          normalize1(kChannels),
          normalize2(kChannels),
          palette(charts.d.Palette.begin(), charts.d.Palette.end()) {
        context.adcRes = 4095;
        // The non-linear curve applies only when ColorMultiply is off and NonLinear is on;
        // ColorMultiply wins when both are set. The flags are read once, here, so changing them in
        // the Charts afterwards has no effect on the reference.
        context.mode = !charts.d.ColorMultiply && charts.d.NonLinear ? display::ColourMode::NonLinear
                                                                     : display::ColourMode::Multiply;
        context.paletteSize = int(palette.size());
        context.paletteScale = display::paletteScaleFor(context.paletteSize, 4095, 0);
    }

    // Copies the corrections into row order, so that the pixel loop can use one index for
    // everything. It is a snapshot: call it after the corrections, normalisation and offsets have
    // been set.
    void withCorrections(const Charts& charts) {
        const auto& c = charts.correction;
        for (int row = 0; row < kChannels; ++row) {
            // Rows run against channel numbers, and the correction arrays keep their first entry
            // unused: row 0 takes entry 512 and row 511 takes entry 1. The normalisation arrays
            // are already in row order.
            const std::size_t channel = std::size_t(kChannels - 1 - row);
            correction1[std::size_t(row)] = c.CorrectionArray[channel + 1];
            correction2[std::size_t(row)] = c.CorrectionArray2[channel + 1];
            normalize1[std::size_t(row)] = charts.d.NormalizeArray[std::size_t(row)];
            normalize2[std::size_t(row)] = charts.d.NormalizeArray2[std::size_t(row)];
        }
        offset1 = charts.d.FixedColorOffset;
        offset2 = charts.d.FixedColorOffset2;
    }

    // The chart's curve: the gain, or 2v - v^2 / 4095 when non-linear.
    template <bool NonLinear>
    int index(int value, double correction, double normalize, double offset) const {
        // The order of the steps matters, as each limit acts on the result of the one before. A
        // value of 1000 with correction -40, normalisation -100 and offset 12.5 becomes 960, then
        // 1047.5; the gain makes that 1571.25, the non-linear curve about 1827.
        double v = std::clamp(value + correction, 0.0, 4095.0);
        v = std::max(v - normalize - offset, 0.0);
        v = NonLinear ? 2.0 * v - v * v / 4095.0 : v * gain;
        return display::paletteIndex(std::min(v, 4095.0), context);
    }

    // One column from a dual record (receiver 2 first in each four bytes).
    template <bool NonLinear = false>
    void column(const QByteArray& record, int x) {
        const auto* b = reinterpret_cast<const std::uint8_t*>(record.constData());
        for (int row = 0; row < kChannels; ++row) {
            const std::size_t r = std::size_t(row);
            const int u = (b[4 * row] << 8) | b[4 * row + 1];
            const int v = (b[4 * row + 2] << 8) | b[4 * row + 3];
            const int i1 = index<NonLinear>(v, correction1[r], normalize1[r], offset1);
            const int i2 = index<NonLinear>(u, correction2[r], normalize2[r], offset2);
            // A negative index means no colour for this value, and the pixel keeps what it held
            // before.
            if (i1 >= 0)
                top[r * kColumns + std::size_t(x)] = palette[std::size_t(i1)];
            if (i2 >= 0)
                bottom[r * kColumns + std::size_t(x)] = palette[std::size_t(i2)];
        }
    }

    // Adds the record to the per-channel sums, draws it in the current column and moves on to the
    // next. The sums run in reverse row order, so entry 0 collects the last four bytes of values.
    // The mean covers receiver 1 only. The column is drawn with the gain curve whatever the
    // context's mode, which fits the live benchmark because ColorMultiply is on there.
    void sweep(const QByteArray& record) {
        const auto* b = reinterpret_cast<const std::uint8_t*>(record.constData());
        std::int64_t total = 0;
        for (int y = 0; y < kChannels; ++y) {
            const int row = kChannels - 1 - y;
            const int u = (b[4 * row] << 8) | b[4 * row + 1];
            const int v = (b[4 * row + 2] << 8) | b[4 * row + 3];
            sum1[std::size_t(y)] += v;
            sum2[std::size_t(y)] += u;
            total += v;
        }
        column(record, origin);
        mean = double(total) / kChannels;
        origin = origin + 1 == kColumns ? 0 : origin + 1;
    }

    // The curve is chosen once per redraw, as the chart chooses it.
    void redraw(const std::vector<QByteArray>& records) {
        // Choosing the template instance here keeps the test for the curve out of the pixel loop.
        if (context.mode == display::ColourMode::NonLinear)
            redrawWith<true>(records);
        else
            redrawWith<false>(records);
    }

    template <bool NonLinear>
    void redrawWith(const std::vector<QByteArray>& records) {
        // The 64 records repeat across the chart, so column 64 shows record 0 again, the same
        // sequence fillForRedraw feeds to the pipeline.
        for (int x = 0; x < kColumns; ++x)
            column<NonLinear>(records[std::size_t(x) % records.size()], x);
    }
};

void BM_ProcessScanDual512x1200(benchmark::State& state) {
    Charts charts;
    PlainCharts plain(charts);
    // Each side has its own counter, so both walk through the records in the same order however
    // their calls are interleaved.
    size_t i = 0;
    size_t j = 0;
    bench_support::timeBesideReference(
        state, [&] { charts.pipeline->ProcessScan(charts.records[i++ % charts.records.size()]); },
        [&] {
            plain.sweep(charts.records[j++ % charts.records.size()]);
            // Making the mean observable keeps the compiler from dropping the summing as unused
            // work.
            benchmark::DoNotOptimize(plain.mean);
        });
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProcessScanDual512x1200)->Unit(benchmark::kMicrosecond);

// A full chart after a run, ready for redraws.
void fillForRedraw(Charts& charts) {
    // 1200 sweeps supply one for each column. They go through the pipeline while Scanning is still
    // set; the state is switched to that of a finished dual run only afterwards.
    for (int s = 0; s < kColumns; ++s)
        charts.pipeline->ProcessScan(charts.records[static_cast<size_t>(s) % 64]);
    charts.run.Scanning = false;
    charts.run.DualSpecFile = true;
    charts.times.sweeps = kColumns;
}

// Fractional corrections on both receivers and a normalisation on every row.
void addCorrectionAndNormalisation(Charts& charts) {
    auto& c = charts.correction;
    c.ApplyCorrection = true;
    c.CorrectionLoaded = true;
    // One entry more than there are channels, because channel numbers start at 1 and entry 0 is
    // not read by the reference.
    c.CorrectionArray.assign(kChannels + 1, 0.0);
    c.CorrectionArray2.assign(kChannels + 1, 0.0);
    for (int j = 0; j <= kChannels; ++j) {
        // The first set runs from -40 to 54.36 and the second from -19.96 to 25, so values are
        // moved both up and down.
        c.CorrectionArray[static_cast<size_t>(j)] = (j % 29) * 3.37 - 40.0;
        c.CorrectionArray2[static_cast<size_t>(j)] = 25.0 - (j % 17) * 2.81;
    }
    for (size_t r = 0; r < charts.d.NormalizeArray.size(); ++r) {
        // The rows get -100 to 180 for the first receiver and -90 to 152 for the second. A
        // negative entry raises the value, since normalisation is subtracted.
        charts.d.NormalizeArray[r] = static_cast<std::int16_t>(static_cast<int>(r % 41) * 7 - 100);
        charts.d.NormalizeArray2[r] = static_cast<std::int16_t>(static_cast<int>(r % 23) * 11 - 90);
    }
    charts.d.FixedColorOffset = 12.5;
    charts.d.FixedColorOffset2 = -30.0;
}

void BM_DrawScrnDual1200(benchmark::State& state) {
    Charts charts;
    fillForRedraw(charts);
    // No corrections are loaded here, so the reference works with zeros.
    PlainCharts plain(charts);
    bench_support::timeBesideReference(
        state, [&] { charts.waterfall->DrawScrn(); },
        [&] {
            plain.redraw(charts.records);
            benchmark::DoNotOptimize(plain.top.data());
        });
}
BENCHMARK(BM_DrawScrnDual1200)->Unit(benchmark::kMillisecond);

// Arg 0: colour gain; 1: non-linear curve.
void BM_DrawScrnDual1200Corrected(benchmark::State& state) {
    Charts charts;
    fillForRedraw(charts);
    addCorrectionAndNormalisation(charts);
    // The curve has to be selected before the PlainCharts is built, because its constructor reads
    // these flags.
    if (state.range(0) == 1) {
        charts.d.ColorMultiply = false;
        charts.d.NonLinear = true;
    }
    PlainCharts plain(charts);
    plain.withCorrections(charts);
    bench_support::timeBesideReference(
        state, [&] { charts.waterfall->DrawScrn(); },
        [&] {
            plain.redraw(charts.records);
            benchmark::DoNotOptimize(plain.top.data());
        });
}
BENCHMARK(BM_DrawScrnDual1200Corrected)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin while the application object is constructed, so this must come
    // first; the offscreen plugin lets the benchmark run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application object must outlive the benchmarks that draw with Qt, which is why main is
    // written out here instead of using BENCHMARK_MAIN.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
