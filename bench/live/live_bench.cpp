// Cost of one live-save append (the largest record, 2,050 bytes) with the header's times
// updated, forced to the disk and handed to the system only.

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
}
BENCHMARK(appendSweep)->Arg(1)->Arg(0)->ArgName("durable");

}  // namespace

BENCHMARK_MAIN();
