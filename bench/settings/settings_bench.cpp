// A burst of 1,000 settings written at once (as a program does at exit): the cost of the burst
// and the file writes it takes (the goal is one), in a fresh file and in one that already holds
// many keys (reading and changing it must not grow with the square of its keys).

#include "platform/settings_store.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void settingsBurst(benchmark::State& state) {
    QTemporaryDir dir;
    const auto existingKeys = static_cast<int>(state.range(1));
    if (existingKeys > 0) {
        QFile file(dir.filePath(QStringLiteral("Spectrograph.ini")));
        if (!file.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write the settings file");
            return;
        }
        file.write("[Old]\n");
        for (int i = 0; i < existingKeys; ++i)
            file.write("Key" + QByteArray::number(i) + "=value " + QByteArray::number(i) + "\n");
    }
    int64_t fileWrites = 0;
    auto store =
        platform::makeIniSettingsStore(dir.path(), {{}, [&](platform::AtomicFile::Step step) {
                                                        if (step == platform::AtomicFile::Step::Create)
                                                            ++fileWrites;
                                                        return 0;
                                                    }});
    // The program has read its settings before it writes them.
    benchmark::DoNotOptimize(
        store->value(QStringLiteral("Spectrograph"), QStringLiteral("Old"), QStringLiteral("Key1")));
    const auto keys = static_cast<int>(state.range(0));
    int64_t round = 0;
    for (auto _ : state) {
        ++round;
        for (int i = 0; i < keys; ++i)
            store->setValue(QStringLiteral("Spectrograph"), QStringLiteral("Burst"),
                            QStringLiteral("Key%1").arg(i), QString::number(round * keys + i));
        // The end of the event-loop turn.
        QCoreApplication::processEvents();
    }
    state.counters["file_writes_per_burst"] =
        benchmark::Counter(static_cast<double>(fileWrites) / static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations() * keys);
}
BENCHMARK(settingsBurst)
    ->Args({1000, 0})
    ->Args({1000, 200'000})
    ->ArgNames({"keys", "existing"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
