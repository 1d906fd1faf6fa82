// Live-save appends of the largest record (1,024 values, 2,050 bytes) with the header's times
// updated: with the background sync at most once a second (the goal is at least 20,000 sweeps/s)
// and never synced.

#include "spectrograph/datafiles/live_files.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void appendSweep(benchmark::State& state) {
    QTemporaryDir dir;
    spectrograph::datafiles::LiveFilePair pair;
    pair.setDurable(state.range(0) != 0);
    spectrograph::state::SpsHeader header;
    header.NumChannels = 512;
    if (!pair.create(dir.filePath(QStringLiteral("bench.sps")), header, "notes").ok()) {
        state.SkipWithError("cannot create the live files");
        return;
    }
    const QByteArray record(2050, '\x12');
    double t = 45000.0;
    for (auto _ : state) {
        if (!pair.append(record).ok() || !pair.setTimes(45000.0, t).ok()) {
            state.SkipWithError("append failed");
            break;
        }
        t += 1e-6;
    }
    state.SetBytesProcessed(state.iterations() * record.size());
    state.counters["sweeps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(appendSweep)->Arg(1)->Arg(0)->ArgName("durable")->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
