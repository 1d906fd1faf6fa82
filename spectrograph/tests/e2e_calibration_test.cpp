// A calibration run of the whole program: a receiver run recording live, the simulated noise
// calibrator on a pty stepping through its sixteen steps, the calibration file written beside
// the live file, read back by the calibration loader and shown by the pointer read-out.

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <QSet>

#include "common/format_kelvin.h"
#include "spectrograph/acquisition/correction_controls.h"
#include "spectrograph/acquisition/run_control.h"
#include "spectrograph/datafiles/datafile_services.h"
#include "spectrograph/datafiles/live_recorder.h"
#include "spectrograph/datafiles/sps_file.h"
#include "spectrograph/display/chart_commands.h"
#include "spectrograph/display/chart_pointer.h"
#include "spectrograph/instruments/calibrator_link.h"
#include "spectrograph/instruments/noise_calibrator.h"
#include "spectrograph/shell/ui/chart_wiring.h"
#include "spectrograph/tests/e2e_world.h"
#include "tests/support/bridge_peer.h"
#include "tests/support/calibrator_simulator.h"
#include "tests/support/pty_pair.h"
#include "tests/support/receiver_simulator.h"

namespace spectrograph::e2e {
namespace {

constexpr int kChannels = 100;
constexpr int kSweepsPerStep = 6;

// The chart pop-up's annotation and link entries, not used here.
struct NoChartCommands : display::ChartAnnotationCommands, display::ChartLinkCommands {
    void mnuAnnotate_Click() override {}
    void mnuAnnotateRegion_Click() override {}
    void mnuSlope_Click() override {}
    QString selectionCompleted(const display::CompletedSelection&) override { return {}; }
    void mnuGetDorvaneCharts_Click() override {}
    void mnuSetHalvikUDSchannel_Click() override {}
};

// A bridge receiver (the peer) and the calibrator simulator on the far end of a pty pair.
class SpectrographCalibration : public ::testing::Test {
protected:
    void SetUp() override {
        SUITE_SKIP_WITHOUT_SOCAT();
        m_pair = std::make_unique<testsupport::SocatPtyPair>();
        ASSERT_TRUE(m_pair->ok());
        m_device = std::make_unique<testsupport::CalibratorSimulator>(m_pair->farEnd());
        m_peer =
            std::make_unique<support::BridgePeer>(QByteArrayLiteral("S 2048000|F 100000000|C 100|R 1|O 0|"));
        m_world = std::make_unique<World>(m_dir.path());
    }

    void startBridgeRunRecordingLive();
    void measureStep(instruments::NoiseCalibrator& calibrator, int step, int& frames,
                     int sweepsOfStep = kSweepsPerStep);
    void findCalibrationFile(QString& path);
    void expectCalibrationFileHoldsEachStepsSweeps(const QString& path);
    void loadDataFileThenCalibration(const QString& calibrationPath);
    void expectPointerReadsOnlyStepTemperatures(int frames);

    std::unique_ptr<testsupport::SocatPtyPair> m_pair;
    std::unique_ptr<testsupport::CalibratorSimulator> m_device;
    QTemporaryDir m_dir;
    std::unique_ptr<support::BridgePeer> m_peer;
    std::unique_ptr<World> m_world;
};

// The calibrator on COM7 with four-second steps; the bridge run records live.
void SpectrographCalibration::startBridgeRunRecordingLive() {
    World& world = *m_world;
    world.settings.setValue(kApp, QStringLiteral("SerialDevices"), QStringLiteral("COM7"), m_pair->nearEnd());
    world.settings.setValue(kApp, kSettings, QStringLiteral("BRASKCalComPort"), QStringLiteral("7"));
    world.settings.setValue(kApp, kSettings, QStringLiteral("CalStepDuration"), QStringLiteral("4"));
    world.options.CalibrationPoint = 1e8;
    world.options.SaveOnConnect = true;  // the run records live
    world.core.runController().RCVRremoteIP = QStringLiteral("127.0.0.1");
    world.core.runController().RCVRremoteport = m_peer->port();
    world.useReceiver(7, kChannels);
    world.core.runController().cmdStart_Click();
    ASSERT_TRUE(pumpUntil([&] { return m_peer->connected() && world.run.Scanning; }, 10000));
    ASSERT_TRUE(world.core.live().LiveSaving());
}

// The device reports the step; the measuring window opens on it, takes the step's sweeps
// (values 10 x step + channel) and closes.
void SpectrographCalibration::measureStep(instruments::NoiseCalibrator& calibrator, int step, int& frames,
                                          int sweepsOfStep) {
    World& world = *m_world;
    ASSERT_TRUE(m_device->reportStep());
    ASSERT_TRUE(pumpUntil([&] { return calibrator.StepMarker == step; }, 5000)) << step;
    calibrator.Timer1_Timer();
    calibrator.Timer1_Timer();
    ASSERT_TRUE(world.run.CalibrationRunning);
    ASSERT_EQ(world.core.calibrator().calibratorStep(), step);
    std::vector<QByteArray> sweeps(static_cast<size_t>(sweepsOfStep),
                                   support::BridgePeer::frame(kChannels, 10 * step));
    m_peer->sendFrames(sweeps, 400, static_cast<std::uint32_t>(step + 1));
    frames += sweepsOfStep;
    ASSERT_TRUE(pumpUntil([&] { return world.core.times().sweeps >= frames; }, 10000)) << step;
    calibrator.Timer1_Timer();
    calibrator.Timer1_Timer();
    ASSERT_FALSE(world.run.CalibrationRunning);
}

void SpectrographCalibration::findCalibrationFile(QString& path) {
    QDirIterator it(m_dir.path(), {QStringLiteral("*-Cal.csv")}, QDir::Files, QDirIterator::Subdirectories);
    ASSERT_TRUE(it.hasNext()) << m_world->form.status().toStdString();
    path = it.next();
}

// One line per channel and step: each step's raw values are the sweeps it was sent, and the
// first two steps and the last carry the known temperatures.
void SpectrographCalibration::expectCalibrationFileHoldsEachStepsSweeps(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 1 + 16 * kChannels + 1);
    EXPECT_EQ(lines[0], QByteArray("Channel,Frequency,Noise Temperature,Raw Value, Num Samples\r"));
    const double temperatures[] = {290, 6103, 1e8};
    for (int step = 0; step < 16; ++step) {
        double sum = 0, lowest = 1e9, highest = -1;
        for (int c = 0; c < kChannels; ++c) {
            const QList<QByteArray> fields = lines[1 + step * kChannels + c].trimmed().split(',');
            ASSERT_EQ(fields.size(), 5);
            EXPECT_EQ(fields[0].trimmed().toInt(), c);
            EXPECT_EQ(fields[4].toInt(), kSweepsPerStep);
            if (step == 0 || step == 1 || step == 15) {
                EXPECT_EQ(fields[2].trimmed().toDouble(), temperatures[step == 15 ? 2 : step]);
            }
            const double mean = fields[3].toDouble();
            sum += mean;
            lowest = std::min(lowest, mean);
            highest = std::max(highest, mean);
        }
        EXPECT_EQ(lowest, 10 * step) << step;
        EXPECT_EQ(highest, 10 * step + kChannels - 1) << step;
        EXPECT_DOUBLE_EQ(sum / kChannels, 10 * step + (kChannels - 1) / 2.0) << step;
    }
}

// The recorded data file is opened (which drops any calibration), then the calibration
// loader takes the file back.
void SpectrographCalibration::loadDataFileThenCalibration(const QString& calibrationPath) {
    World& world = *m_world;
    QDirIterator data(m_dir.path(), {QStringLiteral("*.sps"), QStringLiteral("*.SPS")}, QDir::Files,
                      QDirIterator::Subdirectories);
    ASSERT_TRUE(data.hasNext());
    const QString dataPath = data.next();
    world.core.datafileServices().LoadData(dataPath);
    ASSERT_EQ(world.core.spsFile().LoadedFileName(), dataPath);
    world.core.corrections().LoadCalibrationFile(calibrationPath);
    EXPECT_EQ(world.core.corrections().CalFileName(), calibrationPath);
    EXPECT_TRUE(world.core.corrections().CalibrationFileLoaded());
    EXPECT_EQ(world.core.corrections().CalTemp()[1], 6103);
}

// The pointer over the loaded sweeps: each step's sweeps read as that step's temperature,
// whatever the channel, as each channel was calibrated with the values it then received.
void SpectrographCalibration::expectPointerReadsOnlyStepTemperatures(int frames) {
    World& world = *m_world;
    NoChartCommands noCommands;
    shell::ChartWiring charts(
        world.form, world.core, world.wiring,
        shell::ChartOwners{noCommands, world.core.corrections(), world.core.corrections(), noCommands,
                           world.core.icom(), world.standIns.messenger});
    ASSERT_TRUE(world.core.display().ChartHasData);
    QSet<QString> shown;
    for (const double f :
         {world.run.LowF + 0.2 * (world.run.HiF - world.run.LowF), (world.run.LowF + world.run.HiF) / 2}) {
        for (int column = 0; column < frames; ++column) {
            charts.pointer().MouseMove(0, column, f);
            const QString status = world.form.status();
            const qsizetype at = status.indexOf(QStringLiteral("Temperature: "));
            if (at >= 0)
                shown << status.mid(at + 13);
        }
    }
    const auto kelvinText = [](double kelvin) { return common::FormatKelvin(kelvin); };
    for (const double kelvin : {290.0, 6103.0, 1e8})
        EXPECT_TRUE(shown.contains(kelvinText(kelvin))) << kelvinText(kelvin).toStdString();
    // Nothing between the steps: every sweep sat exactly on its own step.
    QSet<QString> steps;
    for (int step = 0; step < 16; ++step)
        steps << kelvinText(world.core.corrections().CalTemp()[static_cast<size_t>(step)]);
    EXPECT_TRUE(steps.contains(shown)) << QStringList(shown.values()).join(QLatin1Char(',')).toStdString();
}

TEST_F(SpectrographCalibration, RunAgainstTheCalibratorWritesTheCalibrationFileTheLoaderReads) {
    World& world = *m_world;
    ASSERT_NO_FATAL_FAILURE(startBridgeRunRecordingLive());

    // The test ticks the measuring window itself.
    world.core.calibrator().setTimersRun(false);
    instruments::NoiseCalibrator& calibrator = world.core.calibrator().show();
    ASSERT_NE(world.form.findChild<QWidget*>(QStringLiteral("FormCalibrator")), nullptr);
    // The window opened the configured port and the calibrator told its firmware.
    EXPECT_EQ(calibrator.FirmwareVersion, 3);
    EXPECT_TRUE(m_device->commands().startsWith("V|"));
    calibrator.cmdRunCal_Click();
    ASSERT_TRUE(pumpUntil([&] { return m_device->running(); }, 5000));

    int frames = 0;
    for (int step = 0; step < 16; ++step)
        ASSERT_NO_FATAL_FAILURE(measureStep(calibrator, step, frames));
    EXPECT_EQ(calibrator.view().LBLCS, QStringLiteral("finished calibration"));
    EXPECT_FALSE(calibrator.SequenceActive);
    EXPECT_EQ(calibrator.curves().size(), 1u);
    world.core.runController().cmdStart_Click();
    ASSERT_FALSE(world.run.Scanning);

    QString path;
    ASSERT_NO_FATAL_FAILURE(findCalibrationFile(path));
    ASSERT_NO_FATAL_FAILURE(expectCalibrationFileHoldsEachStepsSweeps(path));
    ASSERT_NO_FATAL_FAILURE(loadDataFileThenCalibration(path));
    ASSERT_NO_FATAL_FAILURE(expectPointerReadsOnlyStepTemperatures(frames));
    EXPECT_TRUE(world.prompts.allAnswered());
}

// A step that got too few sweeps: no file, and the calibrator window says why instead of that it
// finished.
TEST_F(SpectrographCalibration, TooFewSweepsInAStepIsShownAsAFailedCalibration) {
    World& world = *m_world;
    ASSERT_NO_FATAL_FAILURE(startBridgeRunRecordingLive());
    world.core.calibrator().setTimersRun(false);
    instruments::NoiseCalibrator& calibrator = world.core.calibrator().show();
    calibrator.cmdRunCal_Click();
    ASSERT_TRUE(pumpUntil([&] { return m_device->running(); }, 5000));
    int frames = 0;
    for (int step = 0; step < 16; ++step)
        ASSERT_NO_FATAL_FAILURE(measureStep(calibrator, step, frames, step == 7 ? 3 : kSweepsPerStep));
    const QString failed = QStringLiteral("Calibration failed. Not enough data in channel  0 step  7.");
    EXPECT_EQ(world.form.status(), failed);
    EXPECT_EQ(calibrator.view().LBLCS, failed);
    EXPECT_FALSE(calibrator.SequenceActive);
    world.core.runController().cmdStart_Click();
    QDirIterator it(m_dir.path(), {QStringLiteral("*-Cal.csv")}, QDir::Files, QDirIterator::Subdirectories);
    EXPECT_FALSE(it.hasNext());
}

}  // namespace
}  // namespace spectrograph::e2e
