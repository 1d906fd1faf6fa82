// Cost of one live-save append (the largest record, 2,050 bytes) with the header's times
// updated, forced to the disk and handed to the system only; beside it a plain file that takes
// the same write, the same 16 bytes of times in place and, when durable, the same fdatasync.

#include "spectrograph/datafiles/live_files.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include "bench/support/beside_reference.h"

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
    const bool durable = state.range(0) != 0;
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
            if (durable)
                failed |= ::fdatasync(fd) != 0;
        });
    ::close(fd);
    if (failed)
        state.SkipWithError("append failed");
    state.SetBytesProcessed(state.iterations() * record.size());
}
BENCHMARK(appendSweep)->Arg(1)->Arg(0)->ArgName("durable");

}  // namespace

BENCHMARK_MAIN();
