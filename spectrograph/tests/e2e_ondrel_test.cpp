// Ondrel's replay of a synthetic IQ file feeds a spectrograph run on the bridge receiver kind
// over loopback: the tone shows in the top chart on the row of its frequency.

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "data/tools/ondrel/synthetic_iq.h"
#include "ondrel/bridge.h"
#include "ondrel/spectrum_server.h"
#include "platform/clock.h"
#include "platform/fakes/memory_settings_store.h"
#include "platform/fakes/scripted_prompts.h"
#include "spectrograph/acquisition/run_control.h"
#include "spectrograph/display/ui/chart_view.h"
#include "spectrograph/tests/e2e_world.h"

using namespace spectrograph;
using namespace spectrograph::e2e;

namespace {

constexpr double kRateHz = 250000;
constexpr double kCentreHz = 120000000;
constexpr int kBins = 256;

// Six seconds of IQ holding one tone at the offset from the centre.
void writeToneFile(const QString& path, double toneOffsetHz) {
    // Weak enough (a few times the noise) to pass the bridge's spike rule, which stays on.
    const ondrel_tools::IqSignal signal{kRateHz, toneOffsetHz, toneOffsetHz, 4, 8, 7};
    const auto iq = ondrel_tools::makeIq(signal, std::size_t(kRateHz * 6));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(reinterpret_cast<const char*>(iq.data()), qint64(iq.size())), qint64(iq.size()));
}

// Ondrel's bridge with its own settings, prompts and clock, its spectrum server on a free port.
struct OndrelBridge {
    explicit OndrelBridge(const QString& dataFolder) : bridge(services(dataFolder)) {}

    ondrel::BridgeServices services(const QString& dataFolder) {
        auto put = [&](const char* key, const QString& value) {
            settings.setValue(QStringLiteral("Ondrel"), QStringLiteral("settings"), QString::fromLatin1(key),
                              value);
        };
        put("RTL_Frequency", QString::number(kCentreHz, 'f', 0));
        put("RTL_SampleRate", QString::number(kRateHz, 'f', 0));
        put("numSweepsToAvg", QStringLiteral("2"));
        put("UseFFTW", QStringLiteral("False"));
        ondrel::BridgeServices s;
        s.settings = &settings;
        s.prompts = &prompts;
        s.clock = &clock;
        s.makeSocket = [] { return platform::makeTcpSocket(); };
        s.makeListener = [] { return platform::makeTcpListener(); };
        s.dataFolder = dataFolder;
        s.spectrumPort = 0;  // any free port
        return s;
    }

    platform::fakes::MemorySettingsStore settings;
    platform::fakes::ScriptedPrompts prompts;
    platform::SystemClock clock;
    ondrel::Bridge bridge;
};

// A bridge-receiver run on the replay until twelve sweeps arrived, then stopped.
void runOnTheReplayForTwelveSweeps(World& world, ondrel::Bridge& bridge) {
    world.core.runController().RCVRremoteIP = QStringLiteral("127.0.0.1");
    world.core.runController().RCVRremoteport = bridge.spectrumServer().port();
    world.useReceiver(7, kBins);
    world.form.show();
    world.core.runController().cmdStart_Click();
    ASSERT_TRUE(pumpUntil([&] { return bridge.spectrumServer().clientReady() && world.run.Scanning; }, 10000))
        << world.form.status().toStdString();
    ASSERT_TRUE(pumpUntil([&] { return world.core.times().sweeps >= 12; }, 15000))
        << world.core.times().sweeps << " sweeps, ondrel sent " << bridge.state().SweepCount;
    world.core.runController().cmdStart_Click();
    EXPECT_FALSE(world.run.Scanning);
}

// Brightness per row over the latest columns (the palette is a grey ramp).
void sumBrightnessOfTheLatestColumns(World& world, std::vector<long>& sum) {
    const QImage top = world.core.waterfall().picShowTop().image();
    const int width = world.core.display().ChartWidth;
    ASSERT_FALSE(top.isNull());
    ASSERT_GE(top.height(), kBins);
    sum.assign(kBins, 0);
    for (int x = 0; x < 8; ++x)
        for (int row = 0; row < kBins; ++row)
            sum[std::size_t(row)] += qGray(top.pixel(width - 1 - x, row));
}

int brightestRow(const std::vector<long>& sum) {
    int brightest = 0;
    for (int row = 1; row < kBins; ++row)
        if (sum[std::size_t(row)] > sum[std::size_t(brightest)])
            brightest = row;
    return brightest;
}

}  // namespace

TEST(SpectrographOndrel, ReplayedToneShowsOnItsFrequencyRow) {
    const double binHz = kRateHz / kBins;
    const double toneOffsetHz = 41 * binHz;  // on a bin centre, well clear of the centre bin

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString iqPath = dir.filePath(QStringLiteral("tone.iq"));
    ASSERT_NO_FATAL_FAILURE(writeToneFile(iqPath, toneOffsetHz));

    OndrelBridge ondrel(dir.path());
    ondrel::Bridge& bridge = ondrel.bridge;
    bridge.formLoad();
    ASSERT_TRUE(bridge.startReplay(iqPath));
    ASSERT_TRUE(bridge.spectrumServer().isListening());

    World world(dir.path());
    ASSERT_NO_FATAL_FAILURE(runOnTheReplayForTwelveSweeps(world, bridge));
    ASSERT_EQ(world.run.geometry.NumChannels, kBins);
    EXPECT_DOUBLE_EQ(world.run.LowF, kCentreHz - kRateHz / 2);
    EXPECT_DOUBLE_EQ(world.run.HiF, kCentreHz + kRateHz / 2);

    std::vector<long> sum;
    ASSERT_NO_FATAL_FAILURE(sumBrightnessOfTheLatestColumns(world, sum));
    const int brightest = brightestRow(sum);
    // Row 0 is the top of the chart, at HiF; Freq2Pixel counts from LowF, starting at 2. The
    // FFT's highest bin lies one bin below HiF, so the tone may sit one row above that mark.
    const int fromLow = world.core.waterfall().Freq2Pixel(kCentreHz + toneOffsetHz) - 2;
    const int expectedRow = kBins - 1 - fromLow;
    EXPECT_NEAR(brightest, expectedRow, 1);
    // And it stands well clear of the noise rows.
    std::vector<long> sorted = sum;
    std::nth_element(sorted.begin(), sorted.begin() + kBins / 2, sorted.end());
    EXPECT_GT(sum[std::size_t(brightest)], 3 * sorted[std::size_t(kBins / 2)]);
}
