// One server, 100 loopback clients and one client that stops reading: every sweep of 2 x 512
// channels reaches every reading client, and the stalled one is dropped when its queue passes
// the bound. Counters: process CPU per sweep, and the bytes per client per second at 20 sweeps/s.
// Then the most clients a server takes (999), read by plain sockets on a thread of their own, so
// the server's thread is measured alone, beside a plain loop that sends the same frame to as many
// plain loopback connections.

#include "platform/clock.h"
#include "platform/fakes/memory_settings_store.h"
#include "platform/tcp_socket.h"
#include "spectrograph/acquisition/tests/test_services.h"
#include "spectrograph/network/frames.h"
#include "spectrograph/network/net_server.h"
#include "spectrograph/network/network_host.h"
#include "spectrograph/state/file_header.h"
#include "spectrograph/state/network_state.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/session_log.h"
#include "spectrograph/state/shell_options.h"
#include "spectrograph/state/shell_state.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include "platform/ui_wait.h"
#include "spectrograph/network/tests/quiet_host.h"

#include <QDeadlineTimer>
#include <QTcpSocket>

#include <QEventLoop>
#include <QTimer>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace spectrograph;

// Measures what a broadcast costs the server, first with 100 Qt clients on the server's own
// thread, then with 999 plain sockets drained elsewhere. ServerParts builds a listening server;
// Rig adds the Qt clients and the stalled one, while Readers drains plain sockets through epoll
// and reports when all have the expected bytes. In both runs a sweep is sent only after the
// previous one has arrived, and byte targets are cumulative from a baseline taken after the
// connection traffic.
constexpr int kClients = 100;

// A listening server of two receivers of 512 channels and what it is built from.
struct ServerParts {
    // Declaration order matters: waiter is built from clock, and server comes last so that it is
    // destroyed first, while everything handed to it still exists.
    state::RunState run;
    state::ShellOptions options;
    state::ShellState shell;
    state::NetworkState net;
    state::SaveState save;
    platform::fakes::MemorySettingsStore settings;
    platform::SystemClock clock;
    acquisition::testing::QuietLog log;
    network::testing::QuietHost host;
    platform::UiWait waiter{clock};
    std::unique_ptr<network::NetServer> server;

    ServerParts(int maxClients, qint64 maxQueuedBytes) {
        // The mode, receiver kind and geometry are set before the server is constructed from them.
        run.setMode(state::OperatingMode::Server);
        run.setChosenKind(state::ReceiverKind::FSX12Switching);  // two receivers
        run.geometry = state::SweepGeometry::make(512, true);
        options.MaxClients = static_cast<std::int16_t>(maxClients);
        // Port 0 asks the system for a free port; clients learn the real one from listeningPort().
        options.LocalServerPort = 0;
        options.LocalIP = QStringLiteral("127.0.0.1");
        server = std::make_unique<network::NetServer>(
            network::NetServer::Services{run, options, shell, net, settings, clock, log,
                                         [] { return platform::makeTcpListener(); }, waiter, save});
        // Host and queue bound are in place before listening starts, so the first client already
        // meets them.
        server->attach(host.refs());
        server->setMaxQueuedBytes(maxQueuedBytes);
        server->startListening();
    }
};

// The limit of kClients + 1 leaves room for the stalled client. Its 256 KiB bound equals about 128
// records of 2,050 bytes. The readyRead handlers capture this, so a Rig must stay where it was
// built.
struct Rig : ServerParts {
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    std::vector<qint64> received;
    std::unique_ptr<QTcpSocket> stalled;

    Rig() : ServerParts(kClients + 1, 256 * 1024) {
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
        // Qt stops taking bytes from the kernel once this one-byte buffer is full, so unread data
        // backs up towards the server.
        stalled->setReadBufferSize(1);
        stalled->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
        stalled->connectToHost(QStringLiteral("127.0.0.1"), server->listeningPort());
        pumpUntil([this] { return net.NumClients == kClients + 1; }, 10000);
        // A condition that is never true makes this a plain 200 ms run of the event loop.
        pumpUntil([] { return false; }, 200);  // parameters delivered
    }

    // Runs Qt events on the calling thread until the condition holds or the time is up. The
    // condition is tested before the deadline, so success at the last moment still counts.
    // processEvents returns when nothing is pending, so the wait is a busy one and uses CPU.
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

// Writes 12-bit values high byte first, then the end mark FE FE. With seed 3, value 51 is 258, or
// 0x102, stored as 01 02. A high byte is at most 0F, so two adjacent data bytes can never look
// like the mark. 1,024 values give 2,050 bytes.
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
    // Baseline taken after the parameters have arrived, so only sweep bytes are counted.
    std::vector<qint64> start = rig.received;
    int64_t sweeps = 0;
    // Process CPU, so the Qt clients' reading and the busy wait are included along with the
    // server's work.
    const std::clock_t cpu0 = std::clock();
    for (auto _ : state) {
        rig.server->SendScantoClients(record);
        ++sweeps;
        const bool all = Rig::pumpUntil(
            [&] {
                // The totals are cumulative: after three sweeps each client needs three frames
                // since the baseline, however the bytes were divided among reads.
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
    // CPU seconds per sweep times 20 sweeps, as a percentage of one core: 2 ms per sweep gives 4%.
    state.counters["cpu_percent_at_20_per_s"] = sweeps ? 100.0 * 20.0 * cpuSeconds / double(sweeps) : 0;
    state.counters["bytes_per_client_per_s_at_20"] = double(frameBytes * 20);
    state.counters["stalled_client_dropped"] = rig.server->droppedSlowClients();
    state.counters["clients_left"] = rig.net.NumClients;
}
// 4,000 records are about 8.2 MB, far past the stalled client's 256 KiB bound.
BENCHMARK(BM_BroadcastToHundredClients)->Iterations(4000)->Unit(benchmark::kMicrosecond);

// ---- 999 clients ---------------------------------------------------------------------------

constexpr int kMostClients = 999;

// CPU of the calling thread only, which leaves out the readers' threads.
double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Connects while the socket still blocks, then makes it non-blocking so that a reader can drain it
// until nothing is left. Returns -1 on failure with nothing left open; otherwise the caller owns
// the descriptor.
int connectLoopback(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    return fd;
}

// Plain client sockets drained on their own thread. After resetCounts(), reached(n) tells when
// every client has received n bytes since; `onReached` runs (on this thread) when they have.
class Readers {
public:
    explicit Readers(std::function<void()> onReached) : m_onReached(std::move(onReached)) {
        m_epoll = ::epoll_create1(EPOLL_CLOEXEC);
    }
    ~Readers() {
        // The thread must end before its descriptors are closed. Inside run() it sees the flag
        // within about 20 ms, even without traffic.
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        for (int fd : m_fds)
            ::close(fd);
        ::close(m_epoll);
    }
    // Connects `count` clients and reads them, all on the readers' own thread.
    void start(std::uint16_t port, int count) {
        m_thread = std::thread([this, port, count] {
            for (int i = 0; i < count; ++i) {
                const int fd = connectLoopback(port);
                if (fd < 0) {
                    m_failed = true;
                    break;
                }
                epoll_event e{};
                e.events = EPOLLIN;
                // Stores the index the socket is about to get in m_fds, so an event leads straight
                // to its byte counter.
                e.data.u32 = std::uint32_t(m_fds.size());
                ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &e);
                m_fds.push_back(fd);
            }
            m_bytes.assign(m_fds.size(), 0);
            // Published only after the connecting loop ends, so connected() stays 0 until then.
            // Data arriving meanwhile waits in the kernel.
            m_connected = int(m_fds.size());
            run();
        });
    }
    int connected() const { return m_connected; }
    bool failed() const { return m_failed; }
    // Only a request: the readers' thread clears the counters on its next pass. The running total
    // behind settledBytes() is not cleared.
    void resetCounts() { ++m_resets; }
    void expect(std::int64_t bytesPerClient) { m_target = bytesPerClient; }
    std::int64_t settledBytes() const { return m_total; }

private:
    void run() {
        std::vector<epoll_event> events(256);
        std::vector<char> buffer(1 << 16);
        int resetsSeen = 0;
        std::int64_t target = 0;
        std::size_t atTarget = 0;
        while (!m_stop) {
            // The 20 ms limit bounds how long a stop, reset or new target goes unnoticed when no
            // data arrives.
            const int n = ::epoll_wait(m_epoll, events.data(), int(events.size()), 20);
            if (m_resets != resetsSeen) {
                resetsSeen = m_resets;
                std::fill(m_bytes.begin(), m_bytes.end(), 0);
                // No caller sets a target of -1, so the comparison below sees a change and
                // recounts against the cleared counters.
                target = -1;
            }
            for (int k = 0; k < n; ++k) {
                const std::uint32_t i = events[std::size_t(k)].data.u32;
                for (;;) {
                    const ssize_t got = ::read(m_fds[i], buffer.data(), buffer.size());
                    if (got <= 0)
                        break;
                    // Counts a client once, on the read that crosses the target, which avoids
                    // scanning all counters after each read. With a target of 100, going from 60
                    // to 110 adds one; later reads add nothing.
                    const bool below = m_bytes[i] < target;
                    m_bytes[i] += got;
                    m_total += got;
                    atTarget += below && m_bytes[i] >= target;
                }
            }
            // Data can arrive before this thread sees the new target, so a change recounts all
            // clients from their totals. It also re-arms the report; setting the same target twice
            // would not.
            const std::int64_t wanted = m_target;
            if (wanted != target) {
                target = wanted;
                atTarget = std::size_t(std::count_if(m_bytes.begin(), m_bytes.end(),
                                                     [&](std::int64_t b) { return b >= target; }));
                m_reported = false;
            }
            // The check on target keeps the initial zero, which every client meets, from being
            // reported.
            if (target > 0 && atTarget == m_fds.size() && !m_reported) {
                m_reported = true;
                m_onReached();
            }
        }
    }

    std::function<void()> m_onReached;
    int m_epoll = -1;
    std::vector<int> m_fds;
    std::vector<std::int64_t> m_bytes;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_resets{0};
    std::atomic<std::int64_t> m_target{0};
    std::atomic<std::int64_t> m_total{0};
    std::atomic<int> m_connected{0};
    std::atomic<bool> m_failed{false};
    bool m_reported = false;
};

// Runs the event loop until `delivered` is set by the readers (or 5 s pass). A wake-up left over
// from an earlier wait only ends one pass of the loop.
bool waitDelivered(std::atomic<bool>& delivered, QEventLoop*& current) {
    QDeadlineTimer deadline(5000);
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    timeout.start(5000);
    // Read and written only on the main thread, because the readers post their quit call to it;
    // hence no lock.
    current = &loop;
    while (!delivered && !deadline.hasExpired())
        loop.exec();
    // A quit call that is still queued must not reach the loop about to be destroyed.
    current = nullptr;
    return delivered;
}

void BM_BroadcastTo999Clients(benchmark::State& state) {
    ServerParts parts(kMostClients, 1 << 20);
    network::NetServer& server = *parts.server;
    const state::NetworkState& net = parts.net;
    const state::RunState& run = parts.run;

    // The plain reference: as many connections accepted on a plain listener.
    const int plainListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    // The port stays zero, so bind picks a free one and getsockname writes it back into a.
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    ::bind(plainListener, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(plainListener, 4096);
    ::getsockname(plainListener, reinterpret_cast<sockaddr*>(&a), &length);

    std::atomic<bool> delivered{false};
    QEventLoop* current = nullptr;
    auto wake = [&] {
        // Set before the quit is posted, so the loop it ends finds the flag already true.
        delivered = true;
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                if (current)
                    current->quit();
            },
            Qt::QueuedConnection);
    };
    // Declared after delivered and current, which wake refers to, so the readers' threads are
    // joined before those go away.
    Readers serverReaders(wake);
    Readers plainReaders(wake);
    std::vector<int> plainServerSide;
    // accept4 blocks, so it has a thread of its own while this one runs the event loop for the
    // server.
    std::thread acceptor([&] {
        for (int i = 0; i < kMostClients; ++i)
            plainServerSide.push_back(::accept4(plainListener, nullptr, nullptr, SOCK_CLOEXEC));
    });
    serverReaders.start(server.listeningPort(), kMostClients);
    plainReaders.start(ntohs(a.sin_port), kMostClients);
    Rig::pumpUntil(
        [&] {
            return (net.NumClients == kMostClients && plainReaders.connected() == kMostClients) ||
                   serverReaders.failed() || plainReaders.failed();
        },
        60000);
    // After the join this thread can use plainServerSide without a lock.
    acceptor.join();
    const bool connected = !serverReaders.failed() && !plainReaders.failed();
    // Parameters delivered: the stream stands still for a moment.
    std::int64_t last = -1;
    Rig::pumpUntil(
        [&] {
            const std::int64_t now = serverReaders.settledBytes();
            const bool still = now == last;
            last = now;
            return still && now > 0;
        },
        30000);
    if (!connected || net.NumClients != kMostClients) {
        state.SkipWithError("the clients could not all connect");
        return;
    }
    serverReaders.resetCounts();
    plainReaders.resetCounts();
    // Gives both reader threads time to clear their counters, well beyond their 20 ms wait, before
    // the first target is set.
    Rig::pumpUntil([] { return false; }, 100);

    const QByteArray record = sweep(1024, 3);
    const QByteArray frame = network::sweepFrame(record, run.geometry.SweepBytes);
    std::int64_t sweeps = 0;
    double subjectCpu = 0;
    double referenceCpu = 0;
    bool missed = false;
    for (auto _ : state) {
        ++sweeps;
        const std::int64_t expected = sweeps * frame.size();
        // Cleared before the target is published, since the report may come at once afterwards.
        delivered = false;
        plainReaders.expect(expected);
        double t0 = threadCpuSeconds();
        // These sockets block, so a short count means failure. MSG_NOSIGNAL turns a closed
        // connection into an error return instead of a signal that ends the process.
        for (int fd : plainServerSide)
            missed |= ::send(fd, frame.constData(), std::size_t(frame.size()), MSG_NOSIGNAL) != frame.size();
        // With |= the wait runs even if a send has already failed. Time asleep in the event loop
        // adds no thread CPU.
        missed |= !waitDelivered(delivered, current);
        referenceCpu += threadCpuSeconds() - t0;

        delivered = false;
        serverReaders.expect(expected);
        t0 = threadCpuSeconds();
        server.SendScantoClients(record);
        missed |= !waitDelivered(delivered, current);
        // The wait is inside the measurement, so writes the server makes from the event loop are
        // counted as well.
        subjectCpu += threadCpuSeconds() - t0;
        if (missed) {
            state.SkipWithError("a client missed a sweep");
            break;
        }
    }
    for (int fd : plainServerSide)
        ::close(fd);
    ::close(plainListener);
    const double n = sweeps ? double(sweeps) : 1.0;
    state.counters["subject_cpu_ms_per_sweep"] = 1000.0 * subjectCpu / n;
    state.counters["reference_cpu_ms_per_sweep"] = 1000.0 * referenceCpu / n;
    state.counters["cpu_percent_at_20_per_s"] = 100.0 * 20.0 * subjectCpu / n;
    // Reference over server: 2 ms against 4 ms gives 0.5, and a higher value means a cheaper
    // server.
    state.counters["ratio_to_reference"] = subjectCpu > 0 ? referenceCpu / subjectCpu : 0.0;
    state.counters["clients_left"] = net.NumClients;
}
// The reported time covers both the reference and the server in each pass; the counters separate
// them.
BENCHMARK(BM_BroadcastTo999Clients)->Iterations(200)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
