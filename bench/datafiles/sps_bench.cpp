// Loading and drawing a 1 GB data file in full view beside `cat FILE > /dev/null`, and saving a
// 2 GB file from a live file beside `cp` then `sync FILE FOLDER` (the same durability), timed in
// turn, each writing a new file where none is.
// The files are made once in a temporary folder (SUITE_BENCH_DIR overrides it).

#include "bench/datafiles/bench_folder.h"
#include "platform/fakes/memory_settings_store.h"
#include "platform/fakes/scripted_prompts.h"
#include "spectrograph/datafiles/sps_file.h"
#include "spectrograph/datafiles/tests/quiet_host.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QtEndian>

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <numeric>
#include <vector>

using namespace spectrograph;
using namespace spectrograph::datafiles;

namespace {

constexpr int kChannels = 200;
constexpr int kRecordBytes = 2 * kChannels + 2;
constexpr int kChartWidth = 601;

QByteArray someRecords(int count) {
    QByteArray out;
    out.reserve(count * kRecordBytes);
    for (int n = 0; n < count; ++n) {
        for (int v = 0; v < kChannels; ++v) {
            const int x = (n * 13 + v * 7) % 4096;
            out.append(static_cast<char>(x >> 8));
            out.append(static_cast<char>(x & 0xFF));
        }
        out.append('\xFE');
        out.append('\xFE');
    }
    return out;
}

// Records up to about `bytes`, after `prefix`.
QString makeFile(const QString& name, int64_t bytes, const QByteArray& prefix) {
    const QString path = bench_support::dataFileBenchFolder() + u'/' + name;
    const int64_t records = (bytes - prefix.size()) / kRecordBytes;
    if (QFile(path).size() == prefix.size() + records * kRecordBytes)
        return path;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(prefix);
    const QByteArray block = someRecords(10000);
    for (int64_t left = records; left > 0; left -= 10000)
        f.write(block.constData(), std::min<int64_t>(left, 10000) * kRecordBytes);
    return path;
}

// A chart painter standing in for the display: one colour per averaged value of each column's
// record (big-endian).
class DrawingHost : public datafiles::testing::QuietSaveHost {
public:
    void fillScreenBuffer(const QVector<QByteArray>& columns) override {
        QImage image(kChartWidth, kChannels, QImage::Format_RGB32);
        for (int x = 0; x < columns.size() && x < kChartWidth; ++x) {
            const QByteArray& column = columns[x];
            for (int y = 0; y < kChannels && 2 * y + 1 < column.size(); ++y) {
                const int level = qFromBigEndian<quint16>(column.constData() + 2 * y) >> 4;
                image.setPixel(x, y, qRgb(level, 255 - level, level / 2));
            }
        }
        benchmark::DoNotOptimize(image.bits());
    }
};

// Runs a shell command on quoted paths; its wall time in seconds, or -1 when it failed.
double timedCommand(const QString& command) {
    const auto t0 = std::chrono::steady_clock::now();
    const int rc = std::system(QFile::encodeName(command).constData());
    const auto t1 = std::chrono::steady_clock::now();
    return rc == 0 ? std::chrono::duration<double>(t1 - t0).count() : -1.0;
}

QString quoted(const QString& path) {
    return QLatin1Char('\'') + path + QLatin1Char('\'');
}

void besideCounters(benchmark::State& state, double subjectSeconds, double referenceSeconds) {
    const double n = state.iterations() > 0 ? double(state.iterations()) : 1.0;
    state.counters["subject_ms"] = 1000.0 * subjectSeconds / n;
    state.counters["reference_ms"] = 1000.0 * referenceSeconds / n;
    state.counters["ratio_to_reference"] = subjectSeconds > 0 ? referenceSeconds / subjectSeconds : 0.0;
}

// The same counters, and the ratio of each round on its own: its min, median and max.
void besideCounters(benchmark::State& state, const std::vector<double>& subject,
                    const std::vector<double>& reference) {
    besideCounters(state, std::accumulate(subject.begin(), subject.end(), 0.0),
                   std::accumulate(reference.begin(), reference.end(), 0.0));
    std::vector<double> ratios;
    for (size_t i = 0; i < subject.size() && i < reference.size(); ++i)
        ratios.push_back(subject[i] > 0 ? reference[i] / subject[i] : 0.0);
    if (ratios.empty())
        return;
    std::sort(ratios.begin(), ratios.end());
    const size_t mid = ratios.size() / 2;
    state.counters["ratio_min"] = ratios.front();
    state.counters["ratio_median"] =
        ratios.size() % 2 != 0 ? ratios[mid] : (ratios[mid - 1] + ratios[mid]) / 2.0;
    state.counters["ratio_max"] = ratios.back();
}

long maxRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct World {
    state::RunState run;
    state::ShellState shell;
    state::ShellOptions options;
    state::DisplayState chart;
    state::CurrentData data;
    state::RunTimes times;
    state::SaveState save;
    platform::fakes::MemorySettingsStore settings;
    platform::fakes::ScriptedPrompts prompts;
    DrawingHost host;
    SpsFile file{run,      shell,   options,       chart, data, times, save,
                 settings, prompts, host.uiWait(), host,  host, host};
};

void BM_LoadAndDrawFullView1GB(benchmark::State& state) {
    state::SpsHeader header;
    header.NumChannels = kChannels;
    header.EndObTime = 1.0;
    const QString path = makeFile(QStringLiteral("load-1g.sps"), int64_t(1) << 30, header.encode());
    std::vector<double> subjectSeconds;
    std::vector<double> referenceSeconds;
    for (auto _ : state) {
        const double cat =
            timedCommand(QStringLiteral("cat ") + quoted(path) + QStringLiteral(" > /dev/null"));
        if (cat < 0) {
            state.SkipWithError("cat failed");
            return;
        }
        referenceSeconds.push_back(cat);
        const auto t0 = std::chrono::steady_clock::now();
        World w;
        w.chart.ChartWidth = kChartWidth;
        QString p = path;
        if (!w.file.LoadData(p)) {
            state.SkipWithError("load failed");
            return;
        }
        // Full view: the whole file across the chart.
        w.chart.SweepsPerColumn = double(w.times.sweeps) / kChartWidth;
        w.file.LoadChunk(0);
        benchmark::DoNotOptimize(w.file.lastChunk().columns.size());
        subjectSeconds.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    state.SetBytesProcessed(state.iterations() * QFile(path).size());
    besideCounters(state, subjectSeconds, referenceSeconds);
    state.counters["peak_rss_MB"] = double(maxRssKb()) / 1024.0;
}
// Five rounds, each `cat` then the load, so both meet the same machine load.
BENCHMARK(BM_LoadAndDrawFullView1GB)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_SaveFromLiveFile2GB(benchmark::State& state) {
    const QString source = makeFile(QStringLiteral("live-2g.spt"), int64_t(2) << 30, QByteArray());
    const QString folder = bench_support::dataFileBenchFolder();
    const QString live = folder + QStringLiteral("/run.spt");
    const QString out = folder + QStringLiteral("/saved-2g.sps");
    const QString copied = folder + QStringLiteral("/copied-2g.sps");
    const int64_t liveBytes = QFile(source).size();
    std::vector<double> subjectSeconds;
    std::vector<double> referenceSeconds;
    for (auto _ : state) {
        // Each side writes a new file: its previous output is removed untimed just before, as
        // freeing 2 GB is no part of either copy. Both make the file and its folder entry durable.
        QFile::remove(copied);
        const double cp =
            timedCommand(QStringLiteral("cp ") + quoted(source) + QLatin1Char(' ') + quoted(copied) +
                         QStringLiteral(" && sync ") + quoted(copied) + QLatin1Char(' ') + quoted(folder));
        if (cp < 0) {
            state.SkipWithError("cp failed");
            return;
        }
        referenceSeconds.push_back(cp);
        // The save deletes the live file once its copy is complete: give it a second name.
        QFile::remove(live);
        if (::link(QFile::encodeName(source).constData(), QFile::encodeName(live).constData()) != 0) {
            state.SkipWithError("cannot link the live file");
            return;
        }
        QFile::remove(out);
        World w;
        w.run.geometry = state::SweepGeometry::make(kChannels, false);
        w.save.LiveFileTimes = state::RunTimes{0, 1.0, static_cast<int32_t>(liveBytes / kRecordBytes)};
        w.save.LiveSaveFile = live;
        const auto t0 = std::chrono::steady_clock::now();
        w.file.SaveDataFile(out);
        subjectSeconds.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        if (QFile(out).size() <= liveBytes)
            state.SkipWithError("save incomplete");
    }
    state.SetBytesProcessed(state.iterations() * liveBytes);
    besideCounters(state, subjectSeconds, referenceSeconds);
    state.counters["peak_rss_MB"] = double(maxRssKb()) / 1024.0;
    QFile::remove(out);
    QFile::remove(copied);
}
// Five rounds, each `cp` + `sync` then the save, so both meet the same machine load.
BENCHMARK(BM_SaveFromLiveFile2GB)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
