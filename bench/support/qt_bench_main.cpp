// main() for benchmarks whose code needs a Qt event loop (timers, sockets).

#include <QCoreApplication>

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    qputenv("QT_NO_GLIB", "1");  // the event dispatcher the spectrograph runs on
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
