// Framer throughput over a recorded-like stream of single- and dual-receiver records,
// fed in serial-sized reads. The line carries at most 11.5 kB/s; the goal is 50 MB/s.

#include "spectrograph/acquisition/sweep_framer.h"
#include "spectrograph/acquisition/sweep_ring.h"
#include "spectrograph/acquisition/tests/test_services.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

using spectrograph::acquisition::SweepFramer;

namespace {

// Times a SweepFramer cutting a synthetic byte stream back into records, alone or with a ring
// store for the records it delivers. The stream is built before the timed loop and passed to feed
// in slices of the read size, the last one shorter when the length does not divide evenly. A
// record is a run of big-endian two-byte values closed by two 0xFE bytes, so 200 values take 402
// bytes, the length the framer is constructed with. Change the layout here and that length
// together.
QByteArray recordedStream(int values, int records, bool damaged) {
    QByteArray stream;
    for (int n = 0; n < records; ++n) {
        QByteArray r(2 * values + 2, '\0');
        for (int k = 0; k < values; ++k) {
            // Values stay below 4096, so a high byte is at most 0x0F and two adjacent 0xFE bytes
            // cannot arise among the values of an intact record.
            const int v = (n * 13 + k * 7) % 4096;
            r[2 * k] = static_cast<char>(v >> 8);
            r[2 * k + 1] = static_cast<char>(v & 0xFF);
        }
        r[2 * values] = static_cast<char>(0xFE);
        r[2 * values + 1] = static_cast<char>(0xFE);
        // Records 7, 57, 107 and so on lose one byte, always from the values: with 200 values,
        // record 407 loses byte 7.
        if (damaged && n % 50 == 7)
            r.remove(n % (2 * values), 1);
        stream += r;
    }
    return stream;
}

void BM_Framer(benchmark::State& state) {
    const int values = static_cast<int>(state.range(0));
    const int readSize = static_cast<int>(state.range(1));
    const bool damaged = state.range(2) != 0;
    const QByteArray stream = recordedStream(values, 2000, damaged);
    SweepFramer framer(2 * values + 2);
    int64_t records = 0;
    for (auto _ : state) {
        for (qsizetype p = 0; p < stream.size(); p += readSize) {
            const qsizetype n = std::min<qsizetype>(readSize, stream.size() - p);
            records += framer.feed(QByteArrayView(stream.constData() + p, n),
                                   [](QByteArrayView r) { benchmark::DoNotOptimize(r.data()); });
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * stream.size());
    // This is the sum of feed's results over the whole run, not per iteration.
    state.counters["records"] = static_cast<double>(records);
}

// Framer plus the copy into the ring, as the receive path does it.
void BM_FramerIntoRing(benchmark::State& state) {
    const int values = static_cast<int>(state.range(0));
    const QByteArray stream = recordedStream(values, 2000, false);
    spectrograph::state::RunState run;
    spectrograph::acquisition::testing::QuietLog log;
    spectrograph::acquisition::SweepRing ring(run, log);
    SweepFramer framer(2 * values + 2);
    for (auto _ : state) {
        ring.InitByteBuffers();
        for (qsizetype p = 0; p < stream.size(); p += 4096) {
            const qsizetype n = std::min<qsizetype>(4096, stream.size() - p);
            framer.feed(QByteArrayView(stream.constData() + p, n), [&](QByteArrayView r) { ring.store(r); });
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * stream.size());
}

}  // namespace

// The arguments are values, read size and damage flag; at 37 bytes a read, a 402-byte record spans
// at least 11 reads.
BENCHMARK(BM_Framer)->Args({200, 4096, 0})->Args({200, 37, 0})->Args({400, 4096, 0})->Args({200, 4096, 1});
BENCHMARK(BM_FramerIntoRing)->Arg(200)->Arg(1024);

BENCHMARK_MAIN();
