// The CSV and strip-chart exports of a large data file, each measured beside copying the same
// file in the same run. Arg: the data file's size in MB (16 for a smoke run, 1000 for the goal:
// at least 100 MB/s of input and half the speed of the copy). The files are made once in a
// temporary folder (SUITE_BENCH_DIR overrides it).

#include "bench/datafiles/bench_folder.h"
#include "platform/fakes/memory_settings_store.h"
#include "platform/fakes/scripted_prompts.h"
#include "spectrograph/datafiles/csv_export.h"
#include "spectrograph/datafiles/hvd_export.h"
#include "spectrograph/state/session_log.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace spectrograph;
using namespace spectrograph::datafiles;

namespace {

// Times the CSV and strip-chart exports of a generated data file, and after each export times a
// plain copy of the same file. Each iteration builds a new exporter on silent hosts that answer
// its questions at once, starts it, and turns an event loop until it stops running. The exporter's
// own count must then equal the number of sweeps, or the benchmark ends with an error. Only the
// export goes into the iteration time; the copy's time is summed separately, and report turns both
// totals into counters.
constexpr int kChannels = 200;
constexpr int kRecordBytes = 2 * kChannels + 2;
// The length of the zero-filled start of the generated file. Both exporters receive it as
// dataStart, so the writer and the two sources must keep using the same value.
constexpr int kDataStart = 156;

// A data file of sweeps whose values change from channel to channel and sweep to sweep.
QString makeFile(int64_t sweeps) {
    const QString path = bench_support::dataFileBenchFolder(QStringLiteral("export")) +
                         QStringLiteral("/source%1.sps").arg(sweeps);
    const int64_t size = kDataStart + sweeps * kRecordBytes;
    // The size alone decides whether an existing file is reused. After changing the value pattern,
    // delete the old file, since its size would still match.
    if (QFile(path).size() == size)
        return path;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(QByteArray(kDataStart, '\0'));
    QByteArray block;
    // One block of 1000 sweeps is built in memory and written repeatedly, so the pattern starts
    // over every 1000 sweeps.
    for (int k = 0; k < 1000; ++k) {
        for (int s = 0; s < kChannels; ++s) {
            const int v = (s * 37 + k * 11) % 4096;
            block.append(static_cast<char>(v >> 8)).append(static_cast<char>(v & 0xFF));
        }
        block.append('\xFE').append('\xFE');
    }
    // The last write is cut to what is left: 39800 sweeps take 39 full blocks and then 800 sweeps.
    for (int64_t left = sweeps; left > 0; left -= 1000)
        f.write(block.constData(), std::min<int64_t>(left, 1000) * kRecordBytes);
    return path;
}

// Waits for as long as running returns true. The local event loop keeps timers and posted events
// served meanwhile, which a plain sleep would not do. The first test comes with the first timer
// tick, so even work that is already finished waits about a millisecond, and that wait is part of
// the measured time.
void runUntil(const std::function<bool()>& running) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!running())
            loop.quit();
    });
    poll.start(1);
    loop.exec();
}

double copySeconds(const QString& source) {
    const QString copy =
        bench_support::dataFileBenchFolder(QStringLiteral("export")) + QStringLiteral("/copy.sps");
    // QFile::copy does not overwrite, so a copy left by an interrupted run has to go first.
    QFile::remove(copy);
    QElapsedTimer clock;
    clock.start();
    QFile::copy(source, copy);
    // The clock is read before the copy is removed, which keeps the deletion out of the result.
    const double seconds = clock.nsecsElapsed() / 1e9;
    QFile::remove(copy);
    return seconds;
}

// One object fills four roles of the exporter. Returning true from askExportOptions accepts the
// options just as they were passed in, so no window holds up the run.
class CsvHost : public CsvExportHost,
                public ExportOptionsWindow,
                public state::BusyPointer,
                public state::SessionLog {
public:
    bool askExportOptions(ExportOptions&) override { return true; }
    void showStatusText(const QString&) override {}
    void AddtoLog(const QString&) override {}
    void setBusyPointer(bool) override {}
    void applyNotesRules() override {}
    void setLastNamedRoutine(const QString&) override {}
};

class HvdHost : public ExportChannelWindow, public state::BusyPointer, public state::SessionLog {
public:
    bool pickExportChannels(ExportChoice& c, const QString&, const HvdSource&) override {
        // Stands in for the user's choice: three channels and an output path in the benchmark
        // folder. The count has to match the number of entries filled in.
        c.count = 3;
        c.channels[0] = ExportChannel{1, 10, false};
        c.channels[1] = ExportChannel{1, 150, false};
        c.channels[2] = ExportChannel{1, 0, true};
        c.path = bench_support::dataFileBenchFolder(QStringLiteral("export")) + QStringLiteral("/out.hvd");
        return true;
    }
    void showStatusText(const QString&) override {}
    void AddtoLog(const QString&) override {}
    void setBusyPointer(bool) override {}
    void setLastNamedRoutine(const QString&) override {}
};

// The bytes are those of one iteration, while both times are totals over the run. With 4 s of
// exporting and 2 s of copying, speed_vs_copy is 0.5, meaning the export ran at half the copy's
// speed. A zero export time gives 0 instead of a division by zero.
void report(benchmark::State& state, int64_t bytes, double exportSeconds, double copySecondsTotal) {
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["input_MB_per_s"] =
        exportSeconds > 0 ? bytes * state.iterations() / 1e6 / exportSeconds : 0;
    state.counters["copy_ms"] = 1000 * copySecondsTotal / state.iterations();
    state.counters["speed_vs_copy"] = exportSeconds > 0 ? copySecondsTotal / exportSeconds : 0;
}

void BM_CsvExportBesideCopy(benchmark::State& state) {
    // The division rounds down to whole records: 16 MB gives 16,000,000 / 402 = 39800 sweeps.
    const int64_t sweeps = state.range(0) * 1'000'000 / kRecordBytes;
    const QString source = makeFile(sweeps);
    const QString target =
        bench_support::dataFileBenchFolder(QStringLiteral("export")) + QStringLiteral("/out.csv");
    double exportSeconds = 0;
    double copyTotal = 0;
    for (auto _ : state) {
        state::RunState run;
        state::SaveState save;
        platform::fakes::MemorySettingsStore settings;
        platform::fakes::ScriptedPrompts prompts;
        CsvHost host;
        CsvExport exporter(run, save, settings, prompts, host, host, host, host, [&] {
            CsvSource s;
            s.path = source;
            s.dataStart = kDataStart;
            s.numSweeps = sweeps;
            s.layout = CsvLayout{kChannels, false, 20'000'000, 30'000'000};
            // Times are in days and the sweeps lie one second apart, so sweep 86400 falls at
            // 46001.0.
            s.sweepTime = [](int64_t k) { return 46000.0 + static_cast<double>(k) / 86400; };
            return s;
        });
        QElapsedTimer clock;
        clock.start();
        exporter.ExportDataFile(target);
        runUntil([&] { return exporter.running(); });
        const double seconds = clock.nsecsElapsed() / 1e9;
        if (exporter.linesWritten() != sweeps) {
            state.SkipWithError("export incomplete");
            return;
        }
        // The benchmark is registered with UseManualTime, so this value is the reported time;
        // setup, deletion and the copy stay outside it.
        state.SetIterationTime(seconds);
        exportSeconds += seconds;
        // Removed so that the next iteration does not find the previous output in place.
        QFile::remove(target);
        copyTotal += copySeconds(source);
    }
    report(state, sweeps * kRecordBytes, exportSeconds, copyTotal);
}
BENCHMARK(BM_CsvExportBesideCopy)
    ->Arg(16)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseManualTime();

void BM_HvdExportBesideCopy(benchmark::State& state) {
    const int64_t sweeps = state.range(0) * 1'000'000 / kRecordBytes;
    const QString source = makeFile(sweeps);
    double exportSeconds = 0;
    double copyTotal = 0;
    for (auto _ : state) {
        state::RunState run;
        platform::fakes::ScriptedPrompts prompts;
        HvdHost host;
        HvdExport exporter(run, prompts, host, host, host, [&] {
            HvdSource s;
            s.path = source;
            s.chartHasData = true;
            s.dataStart = kDataStart;
            s.numChannels = kChannels;
            s.lowFHz = 20e6;
            s.hiFHz = 30e6;
            return s;
        });
        QElapsedTimer clock;
        clock.start();
        exporter.mnuExportToHalvik_Click();
        runUntil([&] { return exporter.running(); });
        const double seconds = clock.nsecsElapsed() / 1e9;
        // The expected count is one per sweep, not one per picked channel, although three channels
        // are chosen.
        if (exporter.valuesWritten() != sweeps) {
            state.SkipWithError("export incomplete");
            return;
        }
        state.SetIterationTime(seconds);
        exportSeconds += seconds;
        copyTotal += copySeconds(source);
    }
    report(state, sweeps * kRecordBytes, exportSeconds, copyTotal);
}
BENCHMARK(BM_HvdExportBesideCopy)
    ->Arg(16)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseManualTime();

}  // namespace
