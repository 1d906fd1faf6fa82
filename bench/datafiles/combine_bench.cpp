// The combine tool: checking and sorting the headers of 10,000 data files, and combining two
// large files measured beside `cat` joining the same two files, in the same run.
// The files are made once in a temporary folder (SUITE_BENCH_DIR overrides it).

#include "bench/datafiles/bench_folder.h"
#include "platform/fakes/fake_processes.h"
#include "platform/fakes/manual_clock.h"
#include "platform/fakes/memory_settings_store.h"
#include "platform/fakes/scripted_prompts.h"
#include "spectrograph/datafiles/combine_tool.h"
#include "spectrograph/datafiles/notes_block.h"
#include "spectrograph/state/file_header.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>

using namespace spectrograph;
using namespace spectrograph::datafiles;

namespace {

constexpr int kChannels = 200;
constexpr int kRecordBytes = 2 * kChannels + 2;
constexpr double kDay = 45000.0;

QByteArray fileStart(double start, double end, int64_t sweeps) {
    const QByteArray notes = "Bench notes*[[*SWEEPS" + QByteArray::number(qlonglong(sweeps)) +
                             "\xffLOWF20000000\xffHIF30000000\xffRCVR6\xff*]]*";
    state::SpsHeader h;
    h.NumChannels = kChannels;
    h.StartObTime = start;
    h.EndObTime = end;
    h.NotesLength = static_cast<int32_t>(notes.size());
    return h.encode() + notes;
}

// A data file of whole records; the records are written only when `fill` is set, else the file
// is left sparse (only its header is read).
QString makeFile(const QString& path, double start, int64_t sweeps, double period, bool fill) {
    const QByteArray head = fileStart(start, start + sweeps * period, sweeps);
    const int64_t size = head.size() + sweeps * kRecordBytes;
    if (QFile(path).size() == size)
        return path;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(head);
    if (fill) {
        QByteArray record(kRecordBytes, '\x12');
        record[kRecordBytes - 2] = '\xFE';
        record[kRecordBytes - 1] = '\xFE';
        const QByteArray block = record.repeated(10000);
        for (int64_t left = sweeps; left > 0; left -= 10000)
            f.write(block.constData(), std::min<int64_t>(left, 10000) * kRecordBytes);
    } else {
        f.resize(size);
    }
    return path;
}

class QuietView : public CombineView {
public:
    void setStatus(const QString&) override {}
    void addListLine(const QString&) override {}
    void setStopText(const QString&) override {}
    void setProcessTime(const QString&) override {}
    void setCreated(const QString&) override {}
    void setCombined(const QString&) override {}
    void setExtensionText(const QString&) override {}
    void setProgress(bool, int64_t, int64_t) override {}
    void setBusy(bool) override {}
    void setRunning(bool) override {}
    bool renameChecked() const override { return false; }
    QString extensionText() const override { return QStringLiteral("scc"); }
    QString minDurationText() const override { return QStringLiteral("0"); }
};

struct Tool {
    platform::fakes::MemorySettingsStore settings;
    platform::fakes::ScriptedPrompts prompts;
    platform::fakes::ManualClock clock;
    platform::fakes::RecordingProcessLauncher launcher;
    QuietView view;
    CombineTool tool{CombineServices{settings, prompts, clock, launcher, QString(), {}, {}}, view};
};

void BM_HeaderScanAndSort10000Files(benchmark::State& state) {
    constexpr int kFiles = 10000;
    const QString dir = bench_support::dataFileBenchFolder(QStringLiteral("headers"));
    QStringList paths;
    // Ten-minute files, each starting a little after the one before, all of one day; listed in
    // reverse so that every file lands at the front of the table.
    const double period = 600.0 / 86400.0 / 60;
    for (int i = kFiles - 1; i >= 0; --i)
        paths << makeFile(dir + QStringLiteral("/%1.sps").arg(i, 5, 10, QLatin1Char('0')), kDay + i * 0.00005,
                          60, period, false);
    for (auto _ : state) {
        Tool t;
        for (const QString& p : std::as_const(paths))
            t.tool.LoadHeader(p);
        if (t.tool.table().count() != kFiles)
            state.SkipWithError("files refused");
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_HeaderScanAndSort10000Files)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// Arg: size of each source in MB. The iteration time is the combine's; cat_ms and the ratio
// (combine speed over cat's, at least 0.5 wanted) come from the same iteration; the combine
// flushes its file to the disk, so cat is also timed with its output flushed.
void BM_CombineTwoFilesBesideCat(benchmark::State& state) {
    const int64_t sweeps = state.range(0) * 1'000'000 / kRecordBytes;
    // Both files lie within one day whatever their size.
    const double period = 0.4 / double(sweeps);
    const QString dir = bench_support::dataFileBenchFolder(QStringLiteral("combine"));
    const QString a =
        makeFile(dir + QStringLiteral("/a%1.sps").arg(state.range(0)), kDay, sweeps, period, true);
    const QString b = makeFile(dir + QStringLiteral("/b%1.sps").arg(state.range(0)), kDay + sweeps * period,
                               sweeps, period, true);
    const QString catOut = dir + QStringLiteral("/cat.out");
    double combineSeconds = 0;
    double catSeconds = 0;
    double catSyncSeconds = 0;
    for (auto _ : state) {
        Tool t;
        t.tool.LoadHeader(a);
        t.tool.LoadHeader(b);
        QElapsedTimer clock;
        clock.start();
        StepRoutine run = t.tool.CombineFiles();
        while (run.resume()) {
        }
        const double combined = clock.nsecsElapsed() / 1e9;
        if (!t.tool.combineSucceeded()) {
            state.SkipWithError("combine failed");
            return;
        }
        state.SetIterationTime(combined);
        combineSeconds += combined;

        QProcess cat;
        cat.setStandardOutputFile(catOut);
        clock.restart();
        cat.start(QStringLiteral("cat"), {a, b});
        cat.waitForFinished(-1);
        catSeconds += clock.nsecsElapsed() / 1e9;
        // The combined file is flushed to the disk before it takes its name; so is cat's here.
        QFile joined(catOut);
        if (joined.open(QIODevice::ReadWrite))
            ::fsync(joined.handle());
        catSyncSeconds += clock.nsecsElapsed() / 1e9;
        QFile::remove(catOut);
        QFile::remove(combinedOutputPath(a));
    }
    state.SetBytesProcessed(state.iterations() * 2 * sweeps * kRecordBytes);
    state.counters["combine_ms"] = 1000 * combineSeconds / state.iterations();
    state.counters["cat_ms"] = 1000 * catSeconds / state.iterations();
    state.counters["cat_fsync_ms"] = 1000 * catSyncSeconds / state.iterations();
    state.counters["speed_vs_cat"] = combineSeconds > 0 ? catSeconds / combineSeconds : 0;
    state.counters["speed_vs_cat_fsync"] = combineSeconds > 0 ? catSyncSeconds / combineSeconds : 0;
}
BENCHMARK(BM_CombineTwoFilesBesideCat)
    ->Arg(16)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
