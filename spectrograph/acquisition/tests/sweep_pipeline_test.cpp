#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cmath>
#include <utility>

#include "platform/fakes/memory_settings_store.h"
#include "platform/fakes/scripted_prompts.h"
#include "spectrograph/acquisition/sweep_pipeline.h"
#include "spectrograph/datafiles/datafile_host.h"
#include "spectrograph/datafiles/live_recorder.h"
#include "spectrograph/datafiles/tests/quiet_host.h"
#include "spectrograph/display/tests/display_fixture.h"
#include "spectrograph/state/tests/fixed_ut.h"

namespace spectrograph::acquisition {
namespace {

class RecordingLog : public SessionLog {
public:
    void AddtoLog(const QString& text) override { log << text; }
    void showStatusText(const QString& text) override { status = text; }
    void setLastNamedRoutine(const QString&) override {}
    QStringList log;
    QString status;
};

// What a listener of the pipeline hears: each accepted sweep once, with its time, the run's count
// and whether it was replayed; and the run's times after a correction of its end.
class RecordingListener : public state::SweepListener, public state::RunEndListener {
public:
    void sweepAccepted(const state::AcceptedSweep& s) override {
        records << s.record;
        times << s.time;
        counts << s.times.sweeps;
        replayed << s.replayed;
    }
    void runEndCorrected(const state::RunTimes& t) override { corrected << t; }
    QList<QByteArray> records;
    QList<double> times;
    QList<int> counts;
    QList<bool> replayed;
    QList<state::RunTimes> corrected;
};

class RecordingLinks : public PipelineLinks,
                       public state::InformationStream,
                       public RunStripChart,
                       public state::PictureSaves,
                       public RunCalibrator,
                       public state::RunCommands {
public:
    void DoPictureSaves() override { ++pictureSaves; }
    void SaveAPicture(int&, std::optional<int>, std::optional<int>) override {}
    bool jisConnected() const override { return jisUp; }
    void closeJis() override {}
    void ConnectToJISstream() override {}
    void connectJisAsync(std::function<void()>) override { ++jisConnects; }
    void writeJis(const QByteArray& r) override { jisWrites << r; }
    QString JISreply() const override { return {}; }
    void clearJISreply() override {}
    void GetSendData(double value, int channel) override { uds << qMakePair(value, channel); }
    void setStripChartReceivers(int) override {}
    void showVoltmeterReading(const acquisition::VoltmeterReading&) override {}
    int calibratorStep() const override { return 16; }
    void cancelCalibration() override {}
    void armDelayedCalibration() override {}
    void cmdStart_Click() override {}
    void StopChart() override {}
    void SelectSpecMenu(int32_t) override {}
    void SetNumChannels(int32_t) override {}
    void replaySweep(const QByteArray&) override {}
    QList<QByteArray> jisWrites;
    QList<QPair<double, int>> uds;
    bool jisUp = false;
    int pictureSaves = 0;
    int jisConnects = 0;
};

constexpr int kChannels = 50;

// Colour number i + 1 at entry i, black last: a pixel's red tells its palette index.
struct PipelineFixture {
    state::RunState run;
    state::DisplayState d;
    state::RunTimes times;  // the data in hand's
    state::CorrectionState correction;
    state::ShellOptions options;
    QString home;
    platform::fakes::MemorySettingsStore settings;
    platform::fakes::ScriptedPrompts prompts;
    display::ControlModel controls;
    display::testing::RecordingNeighbours neighbours;
    RecordingLog log;
    RecordingLinks links;
    RecordingListener heard;
    // UT now; each sweep that needs a later time moves the clock on.
    state::testing::FixedUt now{45000.5};
    std::unique_ptr<display::Waterfall> waterfall;
    std::unique_ptr<SweepPipeline> pipeline;

    explicit PipelineFixture(int rcvr, int sw = 100) {
        run.RCVR = rcvr;
        run.Spec = rcvr;
        run.Scanning = true;
        run.geometry = state::SweepGeometry::make(kChannels, rcvr == 5 || rcvr == 8);
        d.SW = sw;
        state::resizeNormalisation(d, kChannels);
        d.Palette.clear();
        for (std::uint32_t i = 0; i < 256; ++i)
            d.Palette.push_back(i + 1);
        d.Palette.push_back(0);
        waterfall = std::make_unique<display::Waterfall>(display::WaterfallDeps{
            run, d, times, correction, home, settings, prompts, controls, neighbours, neighbours, neighbours,
            neighbours, neighbours, neighbours, neighbours, neighbours});
        waterfall->ClearScreenBuffer();
        waterfall->SetUpCharts();
        d.LastColumn = -1;
        d.LeftSweep = -d.ChartWidth;
        pipeline = std::make_unique<SweepPipeline>(run, options, *waterfall, times, correction, log, links,
                                                   controls, links, links, now.ut, links, links, links);
        pipeline->addListener(heard);
    }
    static int indexOf(QRgb p) { return qRed(p) == 0 ? 256 : qRed(p) - 1; }
};

QByteArray record(const std::vector<int>& values, bool goodSync = true) {
    QByteArray r;
    for (int v : values) {
        r.append(static_cast<char>((v >> 8) & 0xFF));
        r.append(static_cast<char>(v & 0xFF));
    }
    r.append(static_cast<char>(goodSync ? 0xFE : 0x00));
    r.append(static_cast<char>(0xFE));
    return r;
}

// Dual record (receiver 2 value, then receiver 1, per channel from the top row).
QByteArray dual(int top1, int top2, int step) {
    std::vector<int> v;
    for (int row = 0; row < kChannels; ++row) {
        v.push_back(top2 + step * row);
        v.push_back(top1 + step * row);
    }
    return record(v);
}

TEST(SweepPipelineTest, DualRunPaintsBothChartsAtTheRightEdgeAndScrolls) {
    PipelineFixture f(5);
    for (int s = 0; s < 3; ++s)
        f.pipeline->ProcessScan(dual(16 * (10 + s), 16 * (100 + s), 16));
    const QImage top = f.waterfall->picShowTop().image();
    const QImage bottom = f.waterfall->picShowBottom().image();
    const int right = f.d.ChartWidth - 1;
    struct Pixel {
        int column, row, topIndex, bottomIndex;
    };
    const Pixel pixels[] = {
        {right, 0, 12, 102},
        {right, 10, 22, 112},
        {right - 1, 0, 11, 101},
        {right - 2, 49, 59, 149},
    };
    for (const Pixel& p : pixels) {
        SCOPED_TRACE(::testing::Message() << p.column << "," << p.row);
        EXPECT_EQ(PipelineFixture::indexOf(top.pixel(p.column, p.row)), p.topIndex);
        EXPECT_EQ(PipelineFixture::indexOf(bottom.pixel(p.column, p.row)), p.bottomIndex);
    }
    EXPECT_EQ(top.pixel(right - 3, 0), display::kChartBackground);
    EXPECT_EQ(f.times.sweeps, 3);
    EXPECT_EQ(f.d.LastColumn, 2);
    EXPECT_EQ(f.d.LeftSweep, -f.d.ChartWidth + 3);
    EXPECT_TRUE(f.log.status.startsWith(QStringLiteral("Observation Started   ")));
}

TEST(SweepPipelineTest, OneReceiverBottomChartShowsAveragesEveryBavgSweeps) {
    PipelineFixture f(0);
    f.d.Bavg = 2.5;  // a column after every third sweep, averaged over the three summed
    for (int s = 0; s < 6; ++s)
        f.pipeline->ProcessScan(record(std::vector<int>(kChannels, 160 * (s + 1))));
    const QImage bottom = f.waterfall->picShowBottom().image();
    const int right = f.d.ChartWidth - 1;
    EXPECT_EQ(PipelineFixture::indexOf(bottom.pixel(right, 0)), 50);      // (4+5+6) * 160 / 3 / 16
    EXPECT_EQ(PipelineFixture::indexOf(bottom.pixel(right - 1, 0)), 20);  // (1+2+3) * 160 / 3 / 16
    EXPECT_EQ(f.pipeline->statistics().AvgLine[0], 800);
    EXPECT_TRUE(f.d.ChartHasData);
    EXPECT_FALSE(f.pipeline->statistics().setBavg(0.5));
    EXPECT_DOUBLE_EQ(f.d.Bavg, 2.5);
}

TEST(SweepPipelineTest, SwitchingHalvesBecomePairs) {
    // First half 1, 2, 3 ... feeds the bottom chart; the second half 101, 102 ... the top one row higher.
    std::vector<int> values;
    for (int j = 0; j < kChannels; ++j)
        values.push_back(j + 1);
    for (int j = 0; j < kChannels; ++j)
        values.push_back(101 + j);
    const QByteArray pairs = SweepPipeline::halvesToPairs(record(values), 2 * kChannels);
    auto value = [&](int i) {
        return (static_cast<std::uint8_t>(pairs[2 * i]) << 8) | static_cast<std::uint8_t>(pairs[2 * i + 1]);
    };
    EXPECT_EQ(value(0), 1);
    EXPECT_EQ(value(1), 102);
    EXPECT_EQ(value(2), 2);
    EXPECT_EQ(value(3), 103);
    EXPECT_EQ(value(2 * kChannels - 2), kChannels);
    EXPECT_EQ(value(2 * kChannels - 1), 100 + kChannels);
}

TEST(SweepPipelineTest, BadRecordsByMode) {
    struct Case {
        const char* name;
        int opMode;
        bool shortRecord;
        int counted;
        QString status;
    };
    const Case cases[] = {
        {"client: logged, not counted", 2, false, 0, QStringLiteral("Observation Started   ")},
        {"server: announced, counted", 3, false, 1, QStringLiteral("Out of Sync!!! ")},
        {"short: counted", 1, true, 1, QStringLiteral("wrong size  1")},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        PipelineFixture f(0);
        f.run.OpMode = tc.opMode;
        QByteArray r = record(std::vector<int>(kChannels, 160), false);
        if (tc.shortRecord)
            r = record(std::vector<int>(kChannels - 1, 160));
        f.pipeline->ProcessScan(r);
        EXPECT_EQ(f.times.sweeps, tc.counted);
        EXPECT_EQ(f.heard.records.size(), tc.counted);
        EXPECT_EQ(f.d.LastColumn, 0);  // the history column is taken in every case
        EXPECT_TRUE(f.log.status.startsWith(tc.status)) << f.log.status.toStdString();
        if (tc.opMode == 2) {
            EXPECT_EQ(f.log.log.value(0), QStringLiteral("Bad scan line:  0"));
        }
    }
}

// A server's out-of-sync warning gives way to "Synch OK.." at the next good sweep, unless the
// pipeline wrote another status in between.
TEST(SweepPipelineTest, OutOfSyncWarningEndsAtTheNextGoodSweep) {
    struct Case {
        const char* name;
        std::vector<char> records;  // g good, b bad sync, s short
        QString status;
        bool outOfSync;
    };
    const Case cases[] = {
        {"bad then good", {'b', 'g'}, QStringLiteral("Synch OK.."), false},
        {"bad", {'b'}, QStringLiteral("Out of Sync!!! "), true},
        {"bad, short, good", {'b', 's', 'g'}, QStringLiteral("wrong size  1"), false},
        {"bad, good, good", {'b', 'g', 'g'}, QStringLiteral("Synch OK.."), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PipelineFixture f(0);
        f.run.OpMode = 3;
        for (char kind : c.records) {
            const std::vector<int> values(kind == 's' ? kChannels - 1 : kChannels, 160);
            f.pipeline->ProcessScan(record(values, kind != 'b'));
        }
        EXPECT_EQ(f.log.status, c.status);
        EXPECT_EQ(f.pipeline->OutOfSync, c.outOfSync);
    }
}

// Another part's message given while out of sync stays at the next good sweep.
TEST(SweepPipelineTest, AMessageGivenWhileOutOfSyncStaysAtTheNextGoodSweep) {
    PipelineFixture f(0);
    f.run.OpMode = 3;
    const std::vector<int> values(kChannels, 160);
    f.pipeline->ProcessScan(record(values, false));
    ASSERT_EQ(f.log.status, QStringLiteral("Out of Sync!!! "));
    static_cast<spectrograph::state::SessionLog&>(f.log).setStatusText(QStringLiteral("Client Connected"));
    f.pipeline->ProcessScan(record(values, true));
    EXPECT_FALSE(f.pipeline->OutOfSync);
    EXPECT_EQ(f.log.status, QStringLiteral("Client Connected"));
}

TEST(SweepPipelineTest, ShortRecordsOfARunAreLoggedOnce) {
    PipelineFixture f(0);
    f.run.OpMode = 1;
    const QByteArray shortRecord = record(std::vector<int>(kChannels - 1, 160));
    for (int i = 0; i < 3; ++i)
        f.pipeline->ProcessScan(shortRecord);
    EXPECT_EQ(f.pipeline->WrongSizeCount, 3);
    EXPECT_EQ(f.log.log.filter(QStringLiteral("shorter than")).size(), 1)
        << f.log.log.join(u'|').toStdString();
}

// Listeners hear each accepted sweep once, stamped with the time the charts end at; a dropped
// record is never announced.
TEST(SweepPipelineTest, EachAcceptedSweepIsAnnouncedOnceWithItsTime) {
    PipelineFixture f(0);
    f.run.OpMode = 2;
    const QByteArray good = record(std::vector<int>(kChannels, 160));
    f.pipeline->ProcessScan(good);
    f.now.clock.advanceMs(1000);
    f.pipeline->ProcessScan(record(std::vector<int>(kChannels, 160), false));  // dropped in client mode
    f.now.clock.advanceMs(1000);
    f.pipeline->ProcessScan(good);
    ASSERT_EQ(f.heard.records.size(), 2);
    EXPECT_EQ(f.heard.records[1], good);
    EXPECT_EQ(f.heard.counts, QList<int>({1, 2}));
    EXPECT_LT(f.heard.times[0], f.heard.times[1]);
    EXPECT_EQ(f.heard.times[1], f.times.end);
    // The run starts at its first sweep: the chart and every listener see one time for both.
    EXPECT_EQ(f.times.start, f.heard.times[0]);
}

// The pipeline owns the run's times: a run begun before its first sweep starts then, until the
// first sweep starts it at its own time; each accepted sweep is counted and ends it. A replayed
// sweep is drawn and announced but leaves the times to the loader, and the clock correction at a
// stop moves the end and reaches the run-end listeners.
TEST(SweepPipelineTest, TheRunsTimesFollowItsSweepsAndTheCorrectionAtItsStop) {
    PipelineFixture f(0);
    f.pipeline->addRunEndListener(f.heard);
    f.times = state::RunTimes{1.0, 2.0, 7};  // an earlier run's
    f.pipeline->beginRun(45000.25);
    f.pipeline->resetPipelineForRun();
    EXPECT_EQ(f.times.start, 45000.25);
    EXPECT_EQ(f.times.sweeps, 0);
    const QByteArray r = record(std::vector<int>(kChannels, 160));
    f.pipeline->ProcessScan(r);
    f.pipeline->ProcessScan(r);
    EXPECT_EQ(f.times, (state::RunTimes{f.heard.times[0], f.heard.times[1], 2}));

    f.pipeline->replayScan(r);
    ASSERT_EQ(f.heard.records.size(), 3);
    EXPECT_EQ(f.heard.replayed, QList<bool>({false, false, true}));
    EXPECT_EQ(f.d.LastColumn, 2);
    EXPECT_EQ(f.times, (state::RunTimes{f.heard.times[0], f.heard.times[1], 2}));

    f.pipeline->correctRunEnd(8'640'000);  // a tenth of a day
    EXPECT_NEAR(f.times.end, f.heard.times[1] + 0.1, 1e-9);
    EXPECT_EQ(f.heard.corrected, QList<state::RunTimes>({f.times}));
}

// Without a display every sweep is still counted and recorded: the live recorder's sweep file
// holds each record in order, and no chart, picture or stream request is made.
TEST(SweepPipelineTest, NoDisplayCountsAndSavesButDrawsNothing) {
    PipelineFixture f(0);
    QTemporaryDir dir;
    state::ShellState shell;
    state::CurrentData data;
    state::SaveState save;
    datafiles::testing::QuietSaveHost host;
    datafiles::LiveRecorder recorder(
        f.run, shell, data, f.times, save, f.options, host, host.runButtons, host.uiWait(),
        [](int64_t) { return QByteArray(); }, [&](double) { return dir.filePath(QStringLiteral("run.sps")); },
        f.now.ut);
    f.pipeline->addListener(recorder);
    f.options.SaveOnDemand = true;
    recorder.InitLiveSave();
    ASSERT_TRUE(recorder.LiveSaving());
    f.d.NoDisplay = true;
    f.options.JISstreamOn = true;
    QByteArray recorded;
    for (int s = 0; s < f.d.ChartWidth; ++s) {
        const QByteArray r = record(std::vector<int>(kChannels, 160 + s));
        f.pipeline->ProcessScan(r);
        recorded += r;
    }
    EXPECT_EQ(f.times.sweeps, f.d.ChartWidth);
    recorder.closeLiveSaveFile();
    QFile sweeps(save.LiveSaveFile);
    ASSERT_TRUE(sweeps.open(QIODevice::ReadOnly));
    EXPECT_EQ(sweeps.readAll(), recorded);
    EXPECT_TRUE(f.waterfall->picShowTop().image().isNull());
    EXPECT_EQ(f.links.pictureSaves, 0);
    EXPECT_EQ(f.links.jisConnects, 0);
}

TEST(SweepPipelineTest, InformationStreamRequestNeverWaits) {
    PipelineFixture f(0);
    f.options.JISstreamOn = true;
    const int width = f.d.ChartWidth;
    for (int s = 0; s < width; ++s)
        f.pipeline->ProcessScan(record(std::vector<int>(kChannels, 16)));
    EXPECT_EQ(f.links.pictureSaves, 1);
    EXPECT_EQ(f.links.jisConnects, 1);
    EXPECT_TRUE(f.links.jisWrites.isEmpty());
    f.links.jisUp = true;
    f.pipeline->jisConnected();
    EXPECT_EQ(f.links.jisWrites, QList<QByteArray>{QByteArrayLiteral("J")});
    for (int s = 0; s < width; ++s)
        f.pipeline->ProcessScan(record(std::vector<int>(kChannels, 16)));
    EXPECT_EQ(f.links.jisWrites.size(), 2);
    EXPECT_EQ(f.links.pictureSaves, 2);
}

TEST(SweepPipelineTest, StripChartValues) {
    struct Case {
        const char* name;
        bool average;
        int rcvr;
        QList<QPair<double, int>> expected;
    };
    // Channel y (0 at LowF) holds 10 * y on receiver 1 and 1000 + y on receiver 2.
    const Case cases[] = {
        {"one channel, one receiver", false, 0, {{30, 0}}},
        {"one channel, two receivers", false, 5, {{30, 0}, {1003, 1}}},
        {"averages, two receivers", true, 5, {{245, 0}, {1024, 1}}},  // 245, 1024.5 -> 1024 (half to even)
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        PipelineFixture f(tc.rcvr);
        f.options.ActAsHalvikUDS = true;
        f.options.HalvikUDSuseAverage = tc.average;
        f.options.HalvikUDSchannel = 3;
        std::vector<int> v;
        const bool two = tc.rcvr == 5;
        for (int row = 0; row < kChannels; ++row) {
            const int y = kChannels - 1 - row;
            if (two)
                v.push_back(1000 + y);
            v.push_back(10 * y);
        }
        f.pipeline->ProcessScan(record(v));
        EXPECT_EQ(f.links.uds, tc.expected);
    }
}

TEST(SweepPipelineTest, PaletteScaleFollowsAdcRes) {
    PipelineFixture f(0);
    f.run.ADCres = 1023;
    f.pipeline->ProcessScan(record(std::vector<int>(kChannels, 512)));
    EXPECT_DOUBLE_EQ(f.d.PaletteScale, 0.25);
    EXPECT_EQ(PipelineFixture::indexOf(f.waterfall->picShowTop().image().pixel(f.d.ChartWidth - 1, 0)), 128);
}

TEST(SweepPipelineTest, SeedAveragesDivideByTheSweepsSummed) {
    PipelineFixture f(0);
    f.correction.CorrectionArray.assign(kChannels + 1, 0);
    f.correction.CorrectionArray2.assign(kChannels + 1, 0);
    f.run.CollectingSeed = true;
    f.pipeline->statistics().SeedEndTime = 1e9;
    f.pipeline->ProcessScan(record(std::vector<int>(kChannels, 100)));
    f.run.CalibrationRunning = true;  // skipped by the seed
    f.pipeline->ProcessScan(record(std::vector<int>(kChannels, 900)));
    f.run.CalibrationRunning = false;
    f.pipeline->ProcessScan(record(std::vector<int>(kChannels, 300)));
    f.pipeline->statistics().SeedEndTime = 0;
    f.pipeline->ProcessScan(record(std::vector<int>(kChannels, 200)));
    EXPECT_FALSE(f.run.CollectingSeed);
    EXPECT_DOUBLE_EQ(f.correction.CorrectionArray[1], 200.0);  // (100 + 300 + 200) / 3
}

}  // namespace
}  // namespace spectrograph::acquisition

namespace spectrograph::acquisition {
namespace {

// Corrections on both receivers, each slot's from its rule.
template <class One, class Two>
void correctBoth(PipelineFixture& f, One one, Two two) {
    f.correction.ApplyCorrection = true;
    f.correction.CorrectionLoaded = true;
    f.correction.CorrectionArray.assign(kChannels + 1, 0.0);
    f.correction.CorrectionArray2.assign(kChannels + 1, 0.0);
    for (int j = 0; j <= kChannels; ++j) {
        f.correction.CorrectionArray[static_cast<size_t>(j)] = one(j);
        f.correction.CorrectionArray2[static_cast<size_t>(j)] = two(j);
    }
}

// The colour curve of both charts, and each receiver's gain and fixed offset.
void setColours(PipelineFixture& f, bool multiply, bool nonLinear, std::pair<float, float> gains,
                std::pair<double, double> offsets) {
    f.d.ColorMultiply = multiply;
    f.d.NonLinear = nonLinear;
    f.d.ColorGain = gains.first;
    f.d.ColorGain2 = gains.second;
    f.d.FixedColorOffset = offsets.first;
    f.d.FixedColorOffset2 = offsets.second;
}

// Every pixel of the live column is the colour the one-value mapping gives (or what was there
// when the value maps outside the table), across curves, corrections, normalisation, values
// beyond the converter's range and a record cut short.
TEST(SweepPipelineTest, LiveColumnIsTheOneValueMappingOfEveryChannel) {
    struct Case {
        const char* name;
        int rcvr;
        bool multiply, nonLinear, corrected;
        int recordBytes;  // 0: whole
    };
    const Case cases[] = {
        {"dual gain corrected", 5, true, false, true, 0},
        {"dual non-linear", 5, false, true, true, 0},
        {"dual plain", 5, false, false, false, 0},
        {"one gain corrected", 1, true, false, true, 0},
        {"dual gain cut short", 5, true, false, true, 4 * 30 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PipelineFixture f(c.rcvr);
        setColours(f, c.multiply, c.nonLinear, {1.7f, 0.6f}, {11.5, -40});
        for (int r = 0; r < kChannels; ++r) {
            f.d.NormalizeArray[static_cast<size_t>(r)] = static_cast<std::int16_t>((r % 7) * 30 - 60);
            f.d.NormalizeArray2[static_cast<size_t>(r)] = static_cast<std::int16_t>((r % 5) * 25 - 40);
        }
        if (c.corrected)
            correctBoth(
                f, [](int j) { return (j % 9) * 97.3 - 400; }, [](int j) { return 300 - (j % 4) * 211.7; });
        const bool two = c.rcvr == 5 || c.rcvr == 8;
        std::vector<int> values;
        for (int i = 0; i < (two ? 2 : 1) * kChannels; ++i)
            values.push_back((i * 733 + 57) % 5200);  // some beyond 4095
        QByteArray r = record(values);
        if (c.recordBytes > 0)
            r.truncate(c.recordBytes);
        f.pipeline->ProcessScan(r);

        f.waterfall->ensurePalette();
        const display::MappingContext context = f.waterfall->mappingContext();
        const display::ReceiverMapping m1 = f.waterfall->mapping(1, true);
        const display::ReceiverMapping m2 = f.waterfall->mapping(2, true);
        const int right = f.d.ChartWidth - 1;
        const QImage top = f.waterfall->picShowTop().image();
        const QImage bottom = f.waterfall->picShowBottom().image();
        const auto* b = reinterpret_cast<const std::uint8_t*>(r.constData());
        int painted = 0;
        for (int row = 0; row < kChannels; ++row) {
            const int slot1 = two ? 2 * row + 1 : row;
            const bool inside = 2 * slot1 + 1 < r.size();
            const int v = inside ? (b[2 * slot1] << 8) | b[2 * slot1 + 1] : 0;
            const int i1 = display::liveIndex(1, v, row, kChannels, m1, context);
            const QRgb want1 = inside && i1 >= 0 ? f.waterfall->paletteRgb(i1) : display::kChartBackground;
            EXPECT_EQ(top.pixel(right, row), want1) << "top row " << row;
            painted += inside && i1 >= 0;
            if (two) {
                const int u = inside ? (b[4 * row] << 8) | b[4 * row + 1] : 0;
                const int i2 = display::liveIndex(2, u, row, kChannels, m2, context);
                const QRgb want2 =
                    inside && i2 >= 0 ? f.waterfall->paletteRgb(i2) : display::kChartBackground;
                EXPECT_EQ(bottom.pixel(right, row), want2) << "bottom row " << row;
            }
        }
        EXPECT_GT(painted, 10);
    }
}

// Every pixel of the average column is the colour the one-value mapping gives the channel's
// average over Bavg sweeps, across curves, corrections and normalisation.
TEST(SweepPipelineTest, AverageColumnIsTheOneValueMappingOfEveryChannelsAverage) {
    struct Case {
        const char* name;
        int rcvr;
        bool multiply, nonLinear;
        int bavg;
    };
    const Case cases[] = {
        {"dual gain", 5, true, false, 3},
        {"dual non-linear", 5, false, true, 2},
        {"one plain", 1, false, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PipelineFixture f(c.rcvr);
        setColours(f, c.multiply, c.nonLinear, {1.3f, 0.8f}, {7.25, -15});
        f.d.Bavg = c.bavg;
        correctBoth(
            f, [](int j) { return (j % 6) * 55.5 - 120; }, [](int j) { return 90 - (j % 8) * 33.3; });
        for (int r = 0; r < kChannels; ++r)
            f.d.NormalizeArray[static_cast<size_t>(r)] = static_cast<std::int16_t>((r % 3) * 40 - 30);
        const bool two = c.rcvr == 5;
        const int slots = (two ? 2 : 1) * kChannels;
        std::vector<double> sums(static_cast<size_t>(slots), 0.0);
        for (int s = 0; s < c.bavg; ++s) {
            std::vector<int> values;
            for (int i = 0; i < slots; ++i)
                values.push_back((i * 389 + s * 1201 + 11) % 4600);
            for (int i = 0; i < slots; ++i)
                sums[static_cast<size_t>(i)] += values[static_cast<size_t>(i)];
            f.pipeline->ProcessScan(record(values));
        }
        const display::MappingContext context = f.waterfall->mappingContext();
        const display::ReceiverMapping m1 = f.waterfall->mapping(1, true);
        const display::ReceiverMapping m2 = f.waterfall->mapping(2, true);
        const int painted = f.d.ChartWidth - 2;  // scrolled once since
        for (int row = 0; row < kChannels; ++row) {
            const int slot1 = two ? 2 * row + 1 : row;
            const double a = sums[static_cast<size_t>(slot1)] / c.bavg;
            const int i1 = display::averageIndex(1, a, row, kChannels, m1, context);
            ASSERT_GE(i1, 0);
            EXPECT_EQ(f.waterfall->picAvgTop().pixel(painted, row), f.waterfall->paletteRgb(i1))
                << "top " << row;
            if (two) {
                const double b = sums[static_cast<size_t>(2 * row)] / c.bavg;
                const int i2 = display::averageIndex(2, b, row, kChannels, m2, context);
                ASSERT_GE(i2, 0);
                EXPECT_EQ(f.waterfall->picAvgBottom().pixel(painted, row), f.waterfall->paletteRgb(i2))
                    << "bottom " << row;
            }
        }
    }
}

// The gain, the offset, the palette and the converter's range, changed before sweeps 2, 4 and 6.
void changeInputsBeforeSweep(PipelineFixture& f, int s) {
    if (s == 2) {
        f.d.ColorGain = 2.3f;
        f.d.FixedColorOffset2 = 75;
    }
    if (s == 4)
        f.run.ADCres = 1023;  // a coarser converter: another palette scale and top value
    if (s == 6) {
        for (std::uint32_t i = 0; i + 1 < f.d.Palette.size(); ++i)
            f.d.Palette[i] = 0x500 + 3 * i;
        f.waterfall->paletteChanged();
    }
}

// Mostly within the converter's range, some just above it, some near the top.
std::vector<int> valuesOfSweep(int s, int slots) {
    std::vector<int> values;
    for (int i = 0; i < slots; ++i) {
        const int k = i * 613 + s * 977 + 5;
        values.push_back(k % 11 == 0 ? 0xFF00 + k % 256 : k % 13 == 0 ? 4096 + k % 300 : k % 4096);
    }
    return values;
}

// The newest live column of each chart is the one-value mapping of the sweep's values under the
// inputs in force. Gives up after ten mismatches.
void expectLiveColumnIsTheOneValueMapping(PipelineFixture& f, const std::vector<int>& values, bool two) {
    const display::MappingContext context = f.waterfall->mappingContext();
    const display::ReceiverMapping m1 = f.waterfall->mapping(1, true);
    const display::ReceiverMapping m2 = f.waterfall->mapping(2, true);
    const int painted = f.d.ChartWidth - 2;  // scrolled once since
    int mismatches = 0;
    for (int row = 0; row < kChannels && mismatches < 10; ++row) {
        const int slot1 = two ? 2 * row + 1 : row;
        const int i1 = display::liveIndex(1, values[static_cast<size_t>(slot1)], row, kChannels, m1, context);
        const QRgb want1 = i1 >= 0 ? f.waterfall->paletteRgb(i1) : display::kChartBackground;
        if (f.waterfall->PicSpec().pixel(painted, row) != want1) {
            ++mismatches;
            ADD_FAILURE() << "top row " << row;
        }
        if (!two)
            continue;
        const int i2 =
            display::liveIndex(2, values[static_cast<size_t>(2 * row)], row, kChannels, m2, context);
        const QRgb want2 = i2 >= 0 ? f.waterfall->paletteRgb(i2) : display::kChartBackground;
        if (f.waterfall->PicSpec2().pixel(painted, row) != want2) {
            ++mismatches;
            ADD_FAILURE() << "bottom row " << row;
        }
    }
}

// Channel y is chart row kChannels - 1 - y; the average line holds 16-bit numbers.
void expectChannelSumsAndAverageLine(const SweepStatistics& stats, const std::vector<std::int64_t>& sums,
                                     const std::vector<double>& lastMeans, bool two) {
    for (int y = 0; y < kChannels; ++y) {
        const int row = kChannels - 1 - y;
        const size_t slot1 = static_cast<size_t>(two ? 2 * row + 1 : row);
        EXPECT_EQ(stats.AvgSum[static_cast<size_t>(y)], sums[slot1]) << "channel " << y;
        EXPECT_EQ(stats.AvgLine[static_cast<size_t>(y)],
                  static_cast<std::int16_t>(std::min(std::nearbyint(lastMeans[slot1]), 32767.0)))
            << "channel " << y;
        if (two) {
            const size_t slot2 = static_cast<size_t>(2 * row);
            EXPECT_EQ(stats.AvgSum2[static_cast<size_t>(y)], sums[slot2]) << "channel " << y;
            EXPECT_EQ(stats.AvgLine2[static_cast<size_t>(y)],
                      static_cast<std::int16_t>(std::min(std::nearbyint(lastMeans[slot2]), 32767.0)))
                << "channel " << y;
        }
    }
}

// A run of sweeps whose mapping is the same on every row (no correction, no normalisation),
// with the gain, the offset, the palette and the converter's range changed along the way: each
// live column is the one-value mapping of its values under the inputs of its sweep, and the
// channel sums and the average line are the plain sums and rounded means of the values.
TEST(SweepPipelineTest, RunWithoutPerRowInputsMatchesPlainSumsAndTheOneValueMapping) {
    struct Case {
        const char* name;
        int rcvr;
        bool multiply, nonLinear;
    };
    const Case cases[] = {
        {"dual gain", 5, true, false},
        {"dual non-linear", 5, false, true},
        {"one receiver plain", 1, false, false},
    };
    constexpr int kSweeps = 8;
    constexpr int kBavg = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PipelineFixture f(c.rcvr);
        setColours(f, c.multiply, c.nonLinear, {1.7f, 0.6f}, {11.5, -40});
        f.d.Bavg = kBavg;
        const bool two = c.rcvr == 5;
        const int slots = (two ? 2 : 1) * kChannels;
        std::vector<std::int64_t> sums(static_cast<size_t>(slots), 0);  // since the last average
        std::vector<double> lastMeans(static_cast<size_t>(slots), 0.0);
        for (int s = 0; s < kSweeps; ++s) {
            SCOPED_TRACE(s);
            changeInputsBeforeSweep(f, s);
            const std::vector<int> values = valuesOfSweep(s, slots);
            for (int i = 0; i < slots; ++i)
                sums[static_cast<size_t>(i)] += values[static_cast<size_t>(i)];
            f.pipeline->ProcessScan(record(values));

            f.waterfall->ensurePalette();
            expectLiveColumnIsTheOneValueMapping(f, values, two);
            if ((s + 1) % kBavg == 0) {
                for (int i = 0; i < slots; ++i)
                    lastMeans[static_cast<size_t>(i)] =
                        static_cast<double>(sums[static_cast<size_t>(i)]) / kBavg;
                std::fill(sums.begin(), sums.end(), 0);
            }
        }
        expectChannelSumsAndAverageLine(f.pipeline->statistics(), sums, lastMeans, two);
    }
}

}  // namespace
}  // namespace spectrograph::acquisition
