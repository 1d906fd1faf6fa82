// The hot paths of a run: the bridge reader cutting frames from a socket stream, and one sweep
// timer tick draining a full second of sweeps.
#include "platform/fakes/instant_wait.h"
#include "spectrograph/acquisition/bridge_receiver.h"
#include "spectrograph/acquisition/run_control.h"
#include "spectrograph/acquisition/run_trace.h"
#include "spectrograph/acquisition/sweep_ring.h"
#include "spectrograph/acquisition/sweep_timer.h"
#include "spectrograph/acquisition/tests/quiet_neighbours.h"
#include "spectrograph/acquisition/tests/test_services.h"

#include "platform/fakes/fake_tcp_socket.h"
#include "platform/fakes/manual_clock.h"
#include "platform/fakes/memory_settings_store.h"

#include <benchmark/benchmark.h>

using namespace spectrograph::acquisition;
using spectrograph::state::RunState;
using spectrograph::state::RunTimes;
using spectrograph::state::ShellOptions;
using spectrograph::state::SweepGeometry;

namespace {

// Each value goes out high byte first, so 300 becomes 0x01 0x2C. With start at 0 or more, the wrap
// at 4096 keeps the high byte at 0x0F or below, so two 0xFE bytes in a row can't occur among the
// values and are left to mark the end. 512 values make a frame of 1026 bytes.
QByteArray frame(int values, int start) {
    QByteArray out(2 * values + 2, '\0');
    for (int k = 0; k < values; ++k) {
        const int v = (start + k) % 4096;
        out[2 * k] = static_cast<char>(v >> 8);
        out[2 * k + 1] = static_cast<char>(v & 0xFF);
    }
    out[2 * values] = out[2 * values + 1] = static_cast<char>(0xFE);
    return out;
}

using NoWait = platform::fakes::InstantWait;

// Stands in for the receivers of a sweep and does no work beyond a count, so that the tick's own
// cost dominates. It holds a reference to the caller's RunTimes, which has to outlive it.
class Counting : public testing::QuietNeighbours {
public:
    explicit Counting(RunTimes& t) : m_times(t) {}
    void ProcessScan(const QByteArray& record) override {
        benchmark::DoNotOptimize(record.constData());
        ++m_times.sweeps;
    }

private:
    RunTimes& m_times;
};

// Frames of 512 channels arriving in reads of the given size.
void BM_BridgeFramesFromReads(benchmark::State& state) {
    const int readSize = static_cast<int>(state.range(0));
    RunState run;
    run.Scanning = true;
    testing::QuietLog log;
    testing::RecordingHooks hooks{run};
    SweepRing ring(run, log);
    RunTrace trace;
    platform::fakes::FakeTcpSocket socket;
    BridgeReceiver reader(run, ring, trace, log, hooks, hooks, socket);
    // The flag is set before the header text is fed, and both happen once outside the loop, so the
    // passes time frames alone. The 512 in the header matches the frames built below.
    reader.setHeaderPending(true);
    reader.feed(QByteArrayView("F 100000000|S 2048000|C 512|"));
    QByteArray stream;
    for (int i = 0; i < 64; ++i)
        stream += frame(512, i);
    for (auto _ : state) {
        // The 64 frames make 65,664 bytes. Reads of 1460 bytes take 45 calls whose edges fall
        // inside frames; reads of 65536 take two, the second of 128 bytes. The minimum keeps that
        // last slice within the stream.
        for (qsizetype at = 0; at < stream.size(); at += readSize)
            reader.feed(QByteArrayView(stream).sliced(at, std::min<qsizetype>(readSize, stream.size() - at)));
        // This call is timed along with the feeding, whereas BM_SweepTimerTick makes it while the
        // timing is paused.
        ring.InitByteBuffers();
    }
    state.SetBytesProcessed(state.iterations() * stream.size());
    state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_BridgeFramesFromReads)->Arg(1460)->Arg(65536);

// One tick with 1000 sweeps waiting.
void BM_SweepTimerTick(benchmark::State& state) {
    RunState run;
    run.Scanning = true;
    // The 400 has to agree with the record built by frame(400, 1) below.
    run.geometry = SweepGeometry::make(400, false);
    RunTimes times;
    ShellOptions options;
    testing::QuietLog log;
    SweepRing ring(run, log);
    platform::fakes::ManualClock clock;
    NoWait wait{platform::WaitEnd::Condition};
    platform::fakes::MemorySettingsStore settings;
    Counting neighbours(times);
    SweepTimer timer(run, times, options, ring, log, clock, wait, settings, neighbours.refs(), {});
    const QByteArray record = frame(400, 1);
    for (auto _ : state) {
        // Filling the ring with 1000 records is setup, so the clock stops until just before the
        // tick.
        state.PauseTiming();
        ring.InitByteBuffers();
        for (int i = 0; i < 1000; ++i)
            ring.store(record);
        state.ResumeTiming();
        timer.Timer2_Timer();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_SweepTimerTick);

}  // namespace
