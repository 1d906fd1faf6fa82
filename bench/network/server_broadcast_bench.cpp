// One server, 100 loopback clients and one client that stops reading: every sweep of 2 x 512
// channels reaches every reading client, and the stalled one is dropped when its queue passes
// the bound. Counters: process CPU per sweep, and the bytes per client per second at 20 sweeps/s.

#include "platform/clock.h"
#include "platform/fakes/memory_settings_store.h"
#include "platform/tcp_socket.h"
#include "spectrograph/acquisition/tests/test_services.h"
#include "spectrograph/network/frames.h"
#include "spectrograph/network/net_server.h"
#include "spectrograph/network/network_host.h"
#include "spectrograph/network/run_control.h"
#include "spectrograph/shell/state/network_state.h"
#include "spectrograph/shell/state/run_state.h"
#include "spectrograph/shell/state/session_log.h"
#include "spectrograph/shell/state/shell_options.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include "platform/ui_wait.h"
#include "spectrograph/network/tests/quiet_host.h"
#include "spectrograph/network/waiter.h"

#include <QDeadlineTimer>
#include <QTcpSocket>

#include <ctime>
#include <memory>
#include <vector>

namespace {

using namespace spectrograph;

constexpr int kClients = 100;

struct Rig {
    state::RunState run;
    state::ShellOptions options;
    state::NetworkState net;
    platform::fakes::MemorySettingsStore settings;
    platform::SystemClock clock;
    acquisition::testing::QuietLog log;
    network::testing::QuietHost host;
    network::NullRunControl runControl{run};
    platform::UiWait uiWait{clock};
    network::UiWaiter waiter{uiWait};
    std::unique_ptr<network::NetServer> server;
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    std::vector<qint64> received;
    std::unique_ptr<QTcpSocket> stalled;

    Rig() {
        run.OpMode = 3;
        run.Spec = 8;  // two receivers
        run.geometry = state::SweepGeometry::make(512, true);
        options.MaxClients = kClients + 1;
        options.LocalServerPort = 0;
        options.LocalIP = QStringLiteral("127.0.0.1");
        server = std::make_unique<network::NetServer>(
            network::NetServer::Services{run, options, net, settings, clock, log, host.refs(), runControl,
                                         [] { return platform::makeTcpListener(); }, waiter});
        server->setMaxQueuedBytes(256 * 1024);
        server->startListening();
        received.assign(kClients, 0);
        for (int i = 0; i < kClients; ++i) {
            auto s = std::make_unique<QTcpSocket>();
            QTcpSocket* raw = s.get();
            QObject::connect(raw, &QTcpSocket::readyRead,
                             [this, raw, i] { received[size_t(i)] += raw->readAll().size(); });
            raw->connectToHost(QStringLiteral("127.0.0.1"), server->listeningPort());
            clients.push_back(std::move(s));
        }
        stalled = std::make_unique<QTcpSocket>();
        stalled->setReadBufferSize(1);
        stalled->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
        stalled->connectToHost(QStringLiteral("127.0.0.1"), server->listeningPort());
        pumpUntil([this] { return net.NumClients == kClients + 1; }, 10000);
        pumpUntil([] { return false; }, 200);  // parameters delivered
    }

    template <typename Cond>
    static bool pumpUntil(Cond cond, int ms) {
        QDeadlineTimer deadline(ms);
        while (!cond()) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return true;
    }
};

QByteArray sweep(int values, int seed) {
    QByteArray r;
    for (int i = 0; i < values; ++i) {
        const int v = (seed + i * 5) & 0x0FFF;
        r.append(char(v >> 8)).append(char(v & 0xFF));
    }
    r.append("\xFE\xFE", 2);
    return r;
}

void BM_BroadcastToHundredClients(benchmark::State& state) {
    Rig rig;
    const QByteArray record = sweep(1024, 3);
    const qint64 frameBytes = record.size() + network::kSweepFrameOverhead;
    std::vector<qint64> start = rig.received;
    int64_t sweeps = 0;
    const std::clock_t cpu0 = std::clock();
    for (auto _ : state) {
        rig.server->SendScantoClients(record);
        ++sweeps;
        const bool all = Rig::pumpUntil(
            [&] {
                for (int i = 0; i < kClients; ++i)
                    if (rig.received[size_t(i)] - start[size_t(i)] < sweeps * frameBytes)
                        return false;
                return true;
            },
            5000);
        if (!all) {
            state.SkipWithError("a reading client missed a sweep");
            break;
        }
    }
    const double cpuSeconds = double(std::clock() - cpu0) / CLOCKS_PER_SEC;
    state.counters["cpu_ms_per_sweep"] = sweeps ? 1000.0 * cpuSeconds / double(sweeps) : 0;
    state.counters["cpu_percent_at_20_per_s"] = sweeps ? 100.0 * 20.0 * cpuSeconds / double(sweeps) : 0;
    state.counters["bytes_per_client_per_s_at_20"] = double(frameBytes * 20);
    state.counters["stalled_client_dropped"] = rig.server->droppedSlowClients();
    state.counters["clients_left"] = rig.net.NumClients;
}
BENCHMARK(BM_BroadcastToHundredClients)->Iterations(4000)->Unit(benchmark::kMicrosecond);

}  // namespace
