// Whole-program runs: a receiver on a pty pair or a bridge peer on loopback feeds the ring, the
// charts show the sweeps in order, a stop ends the run, the data saved loads back as it was.

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

#include "common/number_text.h"
#include "platform/fakes/instant_wait.h"
#include "spectrograph/acquisition/run_control.h"
#include "spectrograph/acquisition/run_trace.h"
#include "spectrograph/acquisition/sweep_pipeline.h"
#include "spectrograph/acquisition/sweep_ring.h"
#include "spectrograph/datafiles/datafile_services.h"
#include "spectrograph/datafiles/live_recorder.h"
#include "spectrograph/datafiles/sps_file.h"
#include "spectrograph/display/colour_mapping.h"
#include "spectrograph/display/image_comment.h"
#include "spectrograph/display/ui/chart_view.h"
#include "spectrograph/shell/clock_client.h"
#include "spectrograph/shell/clock_sync.h"
#include "spectrograph/state/accepted_sweep.h"
#include "spectrograph/state/file_header.h"
#include "spectrograph/tests/e2e_world.h"
#include "tests/support/bridge_peer.h"
#include "tests/support/receiver_simulator.h"

using namespace spectrograph;
using namespace spectrograph::e2e;

namespace {

QByteArray traceRecord(const QByteArray& entry) {
    return entry;
}

}  // namespace

// The receiver kinds on the serial simulator: single FS200 and dual FSX.
TEST(SpectrographRun, SerialReceiverRunDrawsSweepsInOrderOnBothChartsAndStops) {
    const struct {
        int kind;
        bool fsx;
        bool dual;
    } cases[] = {{0, false, false}, {5, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        testsupport::SocatPtyPair pair;
        if (!pair.ok())
            GTEST_SKIP() << "socat pty pair not available";
        QTemporaryDir dir;
        World world(dir.path());
        world.settings.setValue(kApp, QStringLiteral("SerialDevices"), QStringLiteral("COM5"),
                                pair.nearEnd());
        world.run.ComPort2 = 5;
        testsupport::ReceiverSimulator simulator(pair.farEnd(), c.fsx);
        ASSERT_TRUE(simulator.isOpen());
        simulator.setRecordsPerSecond(40);
        simulator.setDualReceivers(c.dual);
        world.useReceiver(c.kind, 100);
        world.form.show();
        world.core.runController().mnuStartTrace_Click();

        auto* start = world.form.findChild<QPushButton*>(QStringLiteral("cmdStart"));
        ASSERT_TRUE(start && start->isEnabled());
        start->click();
        ASSERT_TRUE(world.run.Scanning) << world.form.status().toStdString();
        EXPECT_EQ(start->text(), QStringLiteral("&Stop"));
        ASSERT_TRUE(pumpUntil([&] { return world.core.times().sweeps >= 30; }, 20000));
        start->click();
        EXPECT_FALSE(world.run.Scanning);
        EXPECT_EQ(start->text(), QStringLiteral("&Start"));
        EXPECT_EQ(world.run.twoReceivers(), c.dual);

        // The ring delivered the simulator's records in order: each is the next in its sequence.
        const auto& entries = world.core.trace().entries();
        const int drawn = world.core.times().sweeps;
        ASSERT_GE(static_cast<int>(entries.size()), drawn);
        const int values = world.run.geometry.NumSteps;
        const int first = valueAt(traceRecord(entries[0]), 0);
        for (int i = 0; i < drawn; ++i)
            ASSERT_EQ(traceRecord(entries[static_cast<size_t>(i)]),
                      testsupport::ReceiverSimulator::recordFor(first + i, values))
                << "record " << i;

        // Column x from the right shows sweep drawn-1-x, on the chart and in its window.
        const QImage top = world.core.waterfall().picShowTop().image();
        const QImage bottom = world.core.waterfall().picShowBottom().image();
        const QImage shown = world.wiring.topChart()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const int width = world.core.display().ChartWidth;
        ASSERT_EQ(top.width(), width);
        for (int x = 0; x < 20; ++x) {
            const QByteArray record = traceRecord(entries[static_cast<size_t>(drawn - 1 - x)]);
            EXPECT_EQ(wrongRows(world.core, top, width - 1 - x, record, 1), 0) << "column " << x;
            EXPECT_EQ(wrongRows(world.core, shown, width - 1 - x, record, 1), 0) << "shown column " << x;
            if (c.dual) {
                EXPECT_EQ(wrongRows(world.core, bottom, width - 1 - x, record, 2), 0) << "bottom " << x;
            }
        }
        // Nothing left of the run: the receiver was stopped and tuned away.
        EXPECT_TRUE(pumpUntil([&] { return !simulator.sweeping(); }, 3000));
        world.form.close();
    }
}

// A bridge peer on loopback: header, split and merged frames, live chart, stop.
TEST(SpectrographRun, BridgeRunDrawsLiveFramesAndStopsCleanly) {
    support::BridgePeer peer(QByteArrayLiteral("S 2048000|F 100000000|C 100|R 1|O 0|"));
    ASSERT_TRUE(peer.isListening());
    QTemporaryDir dir;
    World world(dir.path());
    world.core.runController().RCVRremoteIP = QStringLiteral("127.0.0.1");
    world.core.runController().RCVRremoteport = peer.port();
    world.useReceiver(7, 100);
    world.form.show();
    world.core.runController().cmdStart_Click();
    ASSERT_TRUE(pumpUntil([&] { return peer.connected() && world.run.Scanning; }, 10000))
        << world.form.status().toStdString();
    std::vector<QByteArray> frames;
    for (int i = 0; i < 40; ++i)
        frames.push_back(support::BridgePeer::frame(100, i));
    peer.sendFrames(frames, 150, 7);
    ASSERT_TRUE(pumpUntil([&] { return world.core.times().sweeps >= 40; }, 10000))
        << world.core.times().sweeps;
    EXPECT_EQ(world.run.geometry.NumChannels, 100);
    const QImage top = world.core.waterfall().picShowTop().image();
    const int width = world.core.display().ChartWidth;
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(wrongRows(world.core, top, width - 1 - x, frames[static_cast<size_t>(39 - x)], 1), 0) << x;
    world.core.runController().cmdStart_Click();
    EXPECT_FALSE(world.run.Scanning);
    EXPECT_TRUE(pumpUntil([&] { return !peer.connected(); }, 5000));
}

// A long bridge run recording live, fed as fast as it is drawn: the sweep ring wraps, the chart
// scrolls through many screenfuls, and the saved file holds every sweep, in order, once.
TEST(SpectrographRun, LongRunRecordsEverySweepInOrder) {
    constexpr int kSweeps = 16000;  // beyond the ring's 15001 slots
    constexpr int kBatch = 500;
    QTemporaryDir dir;
    support::BridgePeer peer(QByteArrayLiteral("S 2048000|F 100000000|C 100|R 1|O 0|"));
    World world(dir.path());
    world.options.SaveOnConnect = true;
    world.core.runController().RCVRremoteIP = QStringLiteral("127.0.0.1");
    world.core.runController().RCVRremoteport = peer.port();
    world.useReceiver(7, 100);
    world.core.runController().cmdStart_Click();
    ASSERT_TRUE(pumpUntil([&] { return peer.connected() && world.run.Scanning; }, 10000));
    for (int sent = 0; sent < kSweeps; sent += kBatch) {
        std::vector<QByteArray> frames;
        for (int i = sent; i < sent + kBatch; ++i)
            frames.push_back(support::BridgePeer::frame(100, i));
        peer.sendFrames(frames, 4096, std::uint32_t(sent + 1));
        ASSERT_TRUE(pumpUntil([&] { return world.core.times().sweeps >= sent + kBatch; }, 60000))
            << world.core.times().sweeps << " of " << sent + kBatch;
    }
    const QImage top = world.core.waterfall().picShowTop().image();
    const int width = world.core.display().ChartWidth;
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(wrongRows(world.core, top, width - 1 - x, support::BridgePeer::frame(100, kSweeps - 1 - x)),
                  0)
            << x;
    world.core.runController().cmdStart_Click();
    EXPECT_FALSE(world.run.Scanning);
    EXPECT_EQ(world.core.times().sweeps, kSweeps);

    QDirIterator it(dir.path(), {QStringLiteral("*.sps")}, QDir::Files, QDirIterator::Subdirectories);
    ASSERT_TRUE(it.hasNext());
    QFile saved(it.next());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    const auto header = state::SpsHeader::decode(bytes);
    ASSERT_TRUE(header.ok());
    const qsizetype first = state::SpsHeader::kBytes + header->NotesLength;
    const qsizetype record = 2 * 100 + 2;
    ASSERT_EQ(bytes.size(), first + kSweeps * record);
    for (int i = 0; i < kSweeps; ++i)
        ASSERT_EQ(bytes.mid(first + i * record, record), support::BridgePeer::frame(100, i)) << "sweep " << i;
}

namespace {

// The bridge receiver of 100 channels at peer, its runs recorded live from their start.
void useBridgeRecordingLive(World& world, support::BridgePeer& peer) {
    world.options.SaveOnConnect = true;
    world.core.runController().RCVRremoteIP = QStringLiteral("127.0.0.1");
    world.core.runController().RCVRremoteport = peer.port();
    world.useReceiver(7, 100);
}

// A run: started, kSavedRunSweeps sweeps received, stopped (which saves the data file).
constexpr int kSavedRunSweeps = 40;
void runAndStop(World& world, support::BridgePeer& peer) {
    world.core.runController().cmdStart_Click();
    ASSERT_TRUE(pumpUntil([&] { return peer.connected() && world.run.Scanning; }, 10000));
    std::vector<QByteArray> frames;
    for (int i = 0; i < kSavedRunSweeps; ++i)
        frames.push_back(support::BridgePeer::frame(100, 5 * i));
    peer.sendFrames(frames, 400, 3);
    ASSERT_TRUE(pumpUntil([&] { return world.core.times().sweeps >= kSavedRunSweeps; }, 10000));
    world.core.runController().cmdStart_Click();
    ASSERT_FALSE(world.run.Scanning);
}

// The header of the data file saved under dir and the count of its 100-channel records.
void readSavedFile(const QString& dir, state::SpsHeader& header, qsizetype& records) {
    QDirIterator it(dir, {QStringLiteral("*.sps")}, QDir::Files, QDirIterator::Subdirectories);
    ASSERT_TRUE(it.hasNext());
    QFile saved(it.next());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    const auto decoded = state::SpsHeader::decode(bytes);
    ASSERT_TRUE(decoded.ok());
    header = *decoded;
    records = (bytes.size() - state::SpsHeader::kBytes - header.NotesLength) / (2 * 100 + 2);
}

}  // namespace

// The file saved at a run's stop carries the run's start, end and count as the chart shows them,
// and its times lie within the span the run was started and stopped in.
TEST(SpectrographRun, SavedHeaderTimesAndCountEqualTheChartsAfterARun) {
    QTemporaryDir dir;
    support::BridgePeer peer(QByteArrayLiteral("S 2048000|F 100000000|C 100|R 1|O 0|"));
    World world(dir.path());
    useBridgeRecordingLive(world, peer);
    const double before = world.ut.correctedNow();
    ASSERT_NO_FATAL_FAILURE(runAndStop(world, peer));
    const double after = world.ut.correctedNow();

    state::SpsHeader header;
    qsizetype records = 0;
    ASSERT_NO_FATAL_FAILURE(readSavedFile(dir.path(), header, records));
    const state::RunTimes& chart = world.core.times();
    EXPECT_EQ(chart.sweeps, kSavedRunSweeps);
    EXPECT_EQ(records, chart.sweeps);
    EXPECT_EQ(header.StartObTime, chart.start);
    EXPECT_EQ(header.EndObTime, chart.end);
    // A date value's day is 86 400 000 ms: a millisecond of slack on either side.
    const double ms = 1.0 / 86'400'000.0;
    EXPECT_GE(header.StartObTime, before - ms);
    EXPECT_LE(header.StartObTime, header.EndObTime);
    EXPECT_LE(header.EndObTime, after + ms);
}

// A clock client that sets the clock at once, by a fixed correction.
class SettingClockClient : public shell::ClockClient {
public:
    static constexpr double kCorrectionMs = 250;
    bool autoUpdate() const override { return m_autoUpdate; }
    void setAutoUpdate(bool on) override { m_autoUpdate = on; }
    double minCorrection() const override { return 1; }
    QString lastCorrection() const override { return QStringLiteral("250 ms"); }
    double correction() const override { return kCorrectionMs; }
    void updateClockNow() override { Q_EMIT SNTPMsg(QStringLiteral("Clock set")); }
    void showWindow(bool) override {}
    void shutDown() override {}

private:
    bool m_autoUpdate = true;
};

// The time of the last sweep the pipeline announced.
class LastSweep : public state::SweepListener {
public:
    void sweepAccepted(const state::AcceptedSweep& sweep) override { time = sweep.time; }
    double time = 0;
};

// A stop that sets the clock moves the run's end by the clock's correction: the chart and the file
// saved at the stop end there alike, the correction after the last sweep.
TEST(SpectrographRun, SavedHeaderEndIsTheChartsAfterAStopThatSetsTheClock) {
    QTemporaryDir dir;
    support::BridgePeer peer(QByteArrayLiteral("S 2048000|F 100000000|C 100|R 1|O 0|"));
    World world(dir.path());
    platform::fakes::InstantWait instantWait;
    shell::ClockSync clockSync(
        world.shell, world.core.sessionLog(), world.ut, world.core.controls(), world.run, world.settings,
        [] {
            return common::Result<std::unique_ptr<shell::ClockClient>>(
                std::make_unique<SettingClockClient>());
        },
        instantWait);
    world.core.setClockSync(&clockSync);
    world.shell.SynchOnRun = 1;
    LastSweep last;
    world.core.pipeline().addListener(last);
    useBridgeRecordingLive(world, peer);
    ASSERT_NO_FATAL_FAILURE(runAndStop(world, peer));
    ASSERT_TRUE(world.shell.AtomicClockAlive);

    const state::RunTimes& chart = world.core.times();
    EXPECT_NEAR(chart.end - last.time, SettingClockClient::kCorrectionMs / 86'400'000.0, 1e-11);
    state::SpsHeader header;
    qsizetype records = 0;
    ASSERT_NO_FATAL_FAILURE(readSavedFile(dir.path(), header, records));
    EXPECT_EQ(records, kSavedRunSweeps);
    EXPECT_EQ(chart.sweeps, kSavedRunSweeps);
    EXPECT_EQ(header.StartObTime, chart.start);
    EXPECT_EQ(header.EndObTime, chart.end);
}

// A run saved as a data file loads into a fresh program and shows the same top chart.
TEST(SpectrographRun, SavedRunLoadsBackWithTheSameChart) {
    QTemporaryDir savedDir;
    const auto [dataFile, expected] = [&savedDir] {
        support::BridgePeer peer(QByteArrayLiteral("S 2048000|F 100000000|C 100|R 1|O 0|"));
        World world(savedDir.path());
        world.options.SaveOnConnect = true;  // the run records live and is saved at its stop
        world.core.runController().RCVRremoteIP = QStringLiteral("127.0.0.1");
        world.core.runController().RCVRremoteport = peer.port();
        world.useReceiver(7, 100);
        world.core.runController().cmdStart_Click();
        EXPECT_TRUE(pumpUntil([&] { return peer.connected() && world.run.Scanning; }, 10000));
        std::vector<QByteArray> frames;
        for (int i = 0; i < 60; ++i)
            frames.push_back(support::BridgePeer::frame(100, 17 * i));
        peer.sendFrames(frames, 400, 3);
        EXPECT_TRUE(pumpUntil([&] { return world.core.times().sweeps >= 60; }, 10000));
        world.core.runController().cmdStart_Click();
        QDirIterator it(savedDir.path(), {QStringLiteral("*.sps")}, QDir::Files,
                        QDirIterator::Subdirectories);
        return std::pair{it.hasNext() ? it.next() : QString(), frames};
    }();
    ASSERT_TRUE(QFileInfo::exists(dataFile));

    QTemporaryDir dir;
    World world(dir.path());
    world.useReceiver(0, 200);
    ASSERT_TRUE(world.core.spsFile().loadDataFile(dataFile)) << world.form.status().toStdString();
    EXPECT_EQ(world.core.times().sweeps, 60);
    EXPECT_EQ(world.run.geometry.NumChannels, 100);
    const QImage top = world.core.waterfall().picShowTop().image();
    ASSERT_FALSE(top.isNull());
    // The file view starts at the left edge: column k is sweep k, the last sweep included.
    int wrong = 0;
    for (int k = 0; k < 60; ++k) {
        const int rows = wrongRows(world.core, top, k, expected[static_cast<size_t>(k)], 1);
        EXPECT_EQ(rows, 0) << "column " << k;
        wrong += rows;
    }
    EXPECT_EQ(wrong, 0);
}

// A receiver port that cannot be opened: the start says which port and why, the window goes
// back to its idle state and no empty live recording is left behind.
TEST(SpectrographRun, FailedSerialStartNamesThePortAndLeavesNothingBehind) {
    QTemporaryDir dir;
    World world(dir.path());
    const QString device = dir.filePath(QStringLiteral("no-such-tty"));
    world.settings.setValue(kApp, QStringLiteral("SerialDevices"), QStringLiteral("COM5"), device);
    world.run.ComPort2 = 5;
    world.options.SaveOnConnect = true;  // the start opens a live recording at once
    world.useReceiver(0, 100);
    world.form.show();

    auto* start = world.form.findChild<QPushButton*>(QStringLiteral("cmdStart"));
    ASSERT_TRUE(start && start->isEnabled());
    start->click();
    ASSERT_TRUE(pumpUntil([&] { return !world.run.StartingRun; }, 20000));

    EXPECT_FALSE(world.run.Scanning);
    const QString status = world.form.status();
    EXPECT_TRUE(status.startsWith(QStringLiteral("FS200 Scanning Aborted.."))) << status.toStdString();
    EXPECT_TRUE(status.contains(device)) << status.toStdString();
    EXPECT_TRUE(status.contains(QStringLiteral("No such file or directory"))) << status.toStdString();
    EXPECT_TRUE(world.shell.SessionLogText.contains(status)) << world.shell.SessionLogText.toStdString();

    // Idle again: Start usable, Stop Saving gone, the receiver menu back.
    EXPECT_EQ(start->text(), QStringLiteral("&Start"));
    EXPECT_TRUE(start->isEnabled());
    EXPECT_FALSE(world.form.findChild<QWidget*>(QStringLiteral("cmdXsave"))->isVisible());
    EXPECT_TRUE(world.form.findChild<QMenu*>(QStringLiteral("mnuSpectrograph"))->menuAction()->isEnabled());
    EXPECT_FALSE(world.core.live().LiveSaving());
    QStringList left;
    QDirIterator it(dir.path(), {QStringLiteral("*.spt"), QStringLiteral("*.sph")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        left << it.next();
    EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
}

// A run saves its top chart each time the chart has filled once, into the day's data folder,
// with the comment block of the run, and lists it for the web index.
TEST(SpectrographRun, FullChartsOfARunAreSavedAsImages) {
    QTemporaryDir dir;
    support::BridgePeer peer(QByteArrayLiteral("S 2048000|F 100000000|C 100|R 1|O 0|"));
    World world(dir.path());
    world.options.TopWithData = true;
    world.options.PicFormat = QStringLiteral("PNG");
    world.core.runController().RCVRremoteIP = QStringLiteral("127.0.0.1");
    world.core.runController().RCVRremoteport = peer.port();
    world.useReceiver(7, 100);
    world.core.runController().cmdStart_Click();
    ASSERT_TRUE(pumpUntil([&] { return peer.connected() && world.run.Scanning; }, 10000));
    const int width = world.core.display().ChartWidth;
    std::vector<QByteArray> frames;
    for (int i = 0; i < width; ++i)
        frames.push_back(support::BridgePeer::frame(100, i));
    peer.sendFrames(frames, 4096, 1);
    ASSERT_TRUE(pumpUntil([&] { return world.core.times().sweeps >= width; }, 30000));

    QDirIterator it(dir.path(), {QStringLiteral("*.PNG")}, QDir::Files, QDirIterator::Subdirectories);
    ASSERT_TRUE(it.hasNext()) << world.form.status().toStdString();
    const QString image = it.next();
    EXPECT_EQ(world.shell.TopPics.last(), QFileInfo(image).fileName());
    QFile file(image);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto block = display::readPngComment(file.readAll());
    ASSERT_TRUE(block.ok()) << block.errorText().toStdString();
    EXPECT_TRUE(block->contains(QStringLiteral("SCANS: ") + common::strText(width) + QStringLiteral("\r\n")));
    EXPECT_TRUE(block->contains(QStringLiteral("HIGH FREQ: ")));
    world.core.runController().cmdStart_Click();
    EXPECT_FALSE(world.run.Scanning);
}
