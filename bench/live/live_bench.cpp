// Live-save appends of the largest record (1,024 values, 2,050 bytes) with the header's times
// updated: with the background sync at most once a second (the goal is at least 20,000 sweeps/s)
// and never synced. Beside them a plain file that takes the same write and the same 16 bytes of
// times in place.

#include "spectrograph/datafiles/live_files.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include "bench/reference/beside_reference.h"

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
    const QByteArray plainPath = QFile::encodeName(dir.filePath(QStringLiteral("plain.sps")));
    const int fd = ::open(plainPath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        state.SkipWithError("cannot create the plain file");
        return;
    }
    double t = 45000.0;
    double times[2] = {45000.0, t};
    bool failed = false;
    bench_support::timeBesideReference(
        state,
        [&] {
            failed |= !pair.append(record).ok() || !pair.setTimes(45000.0, t).ok();
            t += 1e-6;
        },
        [&] {
            times[1] = t;
            failed |= ::write(fd, record.constData(), std::size_t(record.size())) != record.size();
            failed |= ::pwrite(fd, times, sizeof times, 64) != sizeof times;
        });
    ::close(fd);
    if (failed)
        state.SkipWithError("append failed");
    state.SetBytesProcessed(state.iterations() * record.size());
    state.counters["sweeps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(appendSweep)->Arg(1)->Arg(0)->ArgName("durable")->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
