// The subsystems as the core composes them: what one subsystem asks reaches the other.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSlider>

#include "common/date_value.h"
#include "platform/fakes/instant_wait.h"
#include "spectrograph/acquisition/run_control.h"
#include "spectrograph/acquisition/sweep_pipeline.h"
#include "spectrograph/datafiles/live_recorder.h"
#include "spectrograph/datafiles/save_commands.h"
#include "spectrograph/datafiles/sps_file.h"
#include "spectrograph/datafiles/tests/test_host.h"
#include "spectrograph/display/picture_commands.h"
#include "spectrograph/instruments/instrument_services.h"
#include "spectrograph/network/frames.h"
#include "spectrograph/network/net_client.h"
#include "spectrograph/network/net_server.h"
#include "spectrograph/network/network_modes.h"
#include "spectrograph/network/publisher_link.h"
#include "spectrograph/shell/clock_client.h"
#include "spectrograph/shell/clock_sync.h"
#include "spectrograph/shell/main_frame.h"
#include "spectrograph/shell/shell_services.h"
#include "spectrograph/shell/startup.h"
#include "spectrograph/shell/tests/form_window.h"
#include "spectrograph/state/option_reader.h"
#include "tests/support/bridge_peer.h"
#include "tests/support/loopback.h"
#include "tests/support/wait_until.h"

namespace spectrograph::shell::testing {
namespace {

QStringList dataFilesUnder(const QString& folder) {
    QStringList out;
    QDirIterator it(folder, {QStringLiteral("*.sps")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    return out;
}

// Runs record into a data folder of the window's own from their start, each into its own files.
void recordFromTheRunStart(Window& w) {
    w.shell.DataDirectory = w.dir.filePath(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(w.shell.DataDirectory));
    w.options.SaveOnConnect = true;
    w.options.AppendLocal = false;
}

// A night of 1000 sweeps of 50 channels, loaded as the open data file.
void loadNight(Window& w) {
    const QString path = w.dir.filePath(QStringLiteral("night.sps"));
    ASSERT_TRUE(datafiles::testing::writeFile(
        path, datafiles::testing::spsBytes(50, 1000, datafiles::testing::notesFor({}, false))));
    ASSERT_TRUE(w.core.spsFile().loadDataFile(path)) << w.form.status().toStdString();
}

// A server run of 20 sweeps (their records in the run's sweep file), one client connected
// with remote control allowed.
struct ServerRun {
    explicit ServerRun(Window& w) {
        w.shell.DataDirectory = w.dir.filePath(QStringLiteral("data"));
        w.options.LocalIP = QStringLiteral("127.0.0.1");
        w.options.LocalServerPort = 0;
        w.options.MaxClients = 5;
        w.settings.setValue(QStringLiteral("Zidizedaduve"), QStringLiteral("Settings"),
                            QStringLiteral("AllowRemoteControl"), QStringLiteral("True"));
        w.run.OpMode = static_cast<int32_t>(state::OperatingMode::Server);
        w.run.RCVR = 9;  // a bridge receiver, not connected
        w.run.Spec = 9;
        w.core.server().createSlotTables();
        EXPECT_TRUE(w.core.server().startListening());
        EXPECT_TRUE(client.connectTo(w.core.server().listeningPort()));
        EXPECT_TRUE(support::waitUntil([&] { return w.core.net().NumClients == 1; }));

        sweepFile = w.dir.filePath(QStringLiteral("run.spt"));
        QFile f(sweepFile);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(20 * 402, '\x11'));
        f.close();
        w.core.save().LiveSaveFile = sweepFile;
        w.core.save().DataSaved = false;
        // The run's times as the pipeline leaves them, and the live file's as the recorder does.
        w.core.times() = state::RunTimes{45356.5, 45356.51, 20};
        w.core.save().LiveFileTimes = state::RunTimes{45356.5, 45356.51, 20};
        w.run.Scanning = true;
    }
    support::LoopbackClient client;
    QString sweepFile;
};

TEST(WiringCore, ARunStoppedByAClientIsSavedUnderItsOwnNameWithoutADialog) {
    struct Case {
        const char* what;
        bool byClient;
        bool saved;
    };
    for (const Case c : {Case{"stopped by a client", true, true}, Case{"stopped here", false, false}}) {
        Window w;
        ServerRun server(w);
        if (c.byClient)
            ASSERT_TRUE(server.client.send(network::commandFrame(5011)));
        else
            w.core.runController().StopChart();
        ASSERT_TRUE(support::waitUntil([&] { return !w.run.Scanning && !w.run.Stopping; })) << c.what;
        support::pumpEvents(20);

        const QStringList files = dataFilesUnder(w.shell.DataDirectory);
        ASSERT_EQ(files.size(), c.saved ? 1 : 0) << c.what;
        // No save dialog either way: a client's request names the file itself.
        for (const auto& asked : w.prompts.asked())
            EXPECT_NE(asked.kind, QStringLiteral("save")) << c.what;
        EXPECT_FALSE(w.core.save().RemoteSaveRequest) << c.what;
        EXPECT_FALSE(w.core.net().RemoteSaveRequest) << c.what;
        if (!c.saved)
            continue;
        EXPECT_TRUE(w.core.save().DataSaved);
        EXPECT_GT(QFileInfo(files.first()).size(), 20 * 402) << "header, notes and every sweep";
    }
}

// A clock client that answers every update at once with a fixed correction.
class AnsweringClockClient : public ClockClient {
public:
    bool autoUpdate() const override { return m_autoUpdate; }
    void setAutoUpdate(bool on) override { m_autoUpdate = on; }
    double minCorrection() const override { return 12.5; }
    QString lastCorrection() const override { return QStringLiteral("3 ms"); }
    double correction() const override { return kCorrectionMs; }
    void updateClockNow() override {
        ++updates;
        Q_EMIT SNTPMsg(QStringLiteral("Clock set"));
    }
    void showWindow(bool) override {}
    void shutDown() override {}

    static constexpr double kCorrectionMs = 8'640'000;  // a tenth of a day, plain to see in the end time
    int updates = 0;
    bool m_autoUpdate = true;
};

TEST(WiringCore, ClockIsSetAroundARunAndItsAutoUpdateKeptOffDuringIt) {
    Window w;
    AnsweringClockClient* client = nullptr;
    platform::fakes::InstantWait instantWait;
    ClockSync clockSync(
        w.shell, w.core.sessionLog(), w.ut, w.core.controls(), w.run, w.settings,
        [&client]() -> common::Result<std::unique_ptr<ClockClient>> {
            auto c = std::make_unique<AnsweringClockClient>();
            client = c.get();
            return std::unique_ptr<ClockClient>(std::move(c));
        },
        instantWait);
    w.core.setClockSync(&clockSync);
    w.shell.SynchOnRun = 1;
    w.shell.DataDirectory = w.dir.filePath(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(w.shell.DataDirectory));

    support::BridgePeer peer(QByteArrayLiteral("S 2048000|F 100000000|C 100|R 1|O 0|"));
    ASSERT_TRUE(peer.isListening());
    w.core.runController().RCVRremoteIP = QStringLiteral("127.0.0.1");
    w.core.runController().RCVRremoteport = peer.port();
    w.settings.setValue(QStringLiteral("Zidizedaduve"), QStringLiteral("Settings"), QStringLiteral("Spec"),
                        QStringLiteral("7"));
    w.run.Spec = 7;
    w.core.runController().SelectSpecMenu(7);
    w.setUp(100, QStringLiteral("99"), QStringLiteral("101"));

    // The first run loads the client, reports it and asks for an update; its auto update is off.
    w.core.runController().cmdStart_Click();
    ASSERT_TRUE(support::waitUntil([&] { return peer.connected() && w.run.Scanning; }, 10000));
    ASSERT_NE(client, nullptr);
    EXPECT_TRUE(w.shell.AtomicClockAlive);
    EXPECT_EQ(client->updates, 1);
    EXPECT_FALSE(client->autoUpdate());
    EXPECT_TRUE(w.shell.SavedAutoUpdate);
    EXPECT_TRUE(w.shell.SessionLogText.contains(QStringLiteral("Running - Min Correction: 012.50 ms")))
        << w.shell.SessionLogText.toStdString();

    // The stop sets the clock, moves the end time by the correction and gives auto update back.
    peer.sendFrames({support::BridgePeer::frame(100, 0), support::BridgePeer::frame(100, 1)}, 64);
    ASSERT_TRUE(support::waitUntil([&] { return w.core.times().sweeps >= 2; }, 10000));
    w.core.runController().cmdStart_Click();
    EXPECT_FALSE(w.run.Scanning);
    EXPECT_EQ(client->updates, 2);
    EXPECT_TRUE(client->autoUpdate());
    // The manual clock stands still: the run's length is the correction alone.
    EXPECT_NEAR(w.core.times().end - w.core.times().start, 0.1, 1e-6);
}

// A receiver bridge that announces two receivers brings up the second receiver's controls and
// the bottom charts, and a later channel count does not hide them; the run's full scale sets both
// offset sliders' ranges.
TEST(WiringCore, ATwoReceiverBridgeShowsTheSecondReceiversControls) {
    struct Case {
        QByteArray header;
        int slider1Max;
        int slider2Max;
    };
    const Case cases[] = {{QByteArrayLiteral("S 2048000|F 100000000|C 100|R 2|O 0|"), 2047, 2047},
                          {QByteArrayLiteral("S 2048000|F 100000000|C 100|R 2|A 1001|O 0|"), 500, 500}};
    for (const Case& c : cases) {
        Window w;
        support::BridgePeer peer(c.header);
        ASSERT_TRUE(peer.isListening());
        w.core.runController().RCVRremoteIP = QStringLiteral("127.0.0.1");
        w.core.runController().RCVRremoteport = peer.port();
        w.run.Spec = 7;
        w.core.runController().SelectSpecMenu(7);
        w.setUp(100, QStringLiteral("99"), QStringLiteral("101"));
        for (const char* name : {"FrameColorControls2", "chkAvg"})
            EXPECT_TRUE(w.form.findChild<QWidget*>(QString::fromLatin1(name))->isHidden()) << name;

        w.core.runController().cmdStart_Click();
        ASSERT_TRUE(support::waitUntil([&] { return peer.connected() && w.run.Scanning; }, 10000));
        EXPECT_TRUE(w.run.NetworkRcvrIsDual);
        for (const char* name : {"FrameColorControls2", "chkLinkControls", "chkAvg", "picShowBottom"})
            EXPECT_FALSE(w.form.findChild<QWidget*>(QString::fromLatin1(name))->isHidden()) << name;
        EXPECT_EQ(w.form.findChild<QSlider*>(QStringLiteral("Slider1"))->maximum(), c.slider1Max);
        EXPECT_EQ(w.form.findChild<QSlider*>(QStringLiteral("Slider2"))->maximum(), c.slider2Max);
        w.core.runController().cmdStart_Click();
        EXPECT_FALSE(w.run.Scanning);
    }
}

// A first run that records live from its start names its files after the run's start, not
// after an empty header.
TEST(WiringCore, LiveFilesOfAFirstRunAreNamedAfterItsStart) {
    Window w;
    ASSERT_NO_FATAL_FAILURE(recordFromTheRunStart(w));
    support::BridgePeer peer(QByteArrayLiteral("S 2048000|F 100000000|C 100|R 1|O 0|"));
    ASSERT_TRUE(peer.isListening());
    w.core.runController().RCVRremoteIP = QStringLiteral("127.0.0.1");
    w.core.runController().RCVRremoteport = peer.port();
    w.run.Spec = 7;
    w.core.runController().SelectSpecMenu(7);
    w.setUp(100, QStringLiteral("99"), QStringLiteral("101"));

    w.core.runController().cmdStart_Click();
    ASSERT_TRUE(support::waitUntil([&] { return peer.connected() && w.run.Scanning; }, 10000));
    // The manual clock reads 2024-03-05 14:07:09 UT.
    const QString live = w.core.save().LiveSaveFile;
    EXPECT_TRUE(live.endsWith(QStringLiteral("/2403/240305/240305140709.spt"))) << live.toStdString();
    w.core.runController().cmdStart_Click();
    EXPECT_FALSE(w.run.Scanning);
}

// A client's first recording after start-up, begun by the server's run start, is named after
// that start and filed in its day's folder, not after an empty header (1899-12-30).
TEST(WiringCore, FirstClientRecordingIsNamedAfterTheRunStart) {
    Window w;
    ASSERT_NO_FATAL_FAILURE(recordFromTheRunStart(w));
    w.options.Observer = QStringLiteral("Jo Observer");
    support::LoopbackServer server;
    ASSERT_TRUE(server.isListening());
    w.run.OpMode = static_cast<int32_t>(state::OperatingMode::Client);
    w.options.ManualIP = QStringLiteral("127.0.0.1");
    w.options.ManualPort = server.port();
    w.core.net().ManualEntryChosen = true;
    w.setUp(100, QStringLiteral("20"), QStringLiteral("30"));

    w.core.client().cmdConnectClick();
    ASSERT_TRUE(server.waitForConnection());
    ASSERT_TRUE(server.send(network::commandFrame(2010)));
    ASSERT_TRUE(support::waitUntil([&] { return w.run.Scanning; }));
    // The manual clock reads 2024-03-05 14:07:09 UT.
    const QString live = w.core.save().LiveSaveFile;
    EXPECT_TRUE(live.endsWith(QStringLiteral("/2403/240305/240305140709.spt"))) << live.toStdString();
    w.core.client().cmdConnectClick();
}

// A loaded file's time axis follows the sweeps shown: the first view starts at the file's start.
TEST(WiringCore, LoadedFileTicksStartAtTheFirstSweepShown) {
    Window w;
    w.setUp(50, QStringLiteral("20"), QStringLiteral("30"));
    ASSERT_NO_FATAL_FAILURE(loadNight(w));  // from 00:00:00 to 00:14:24 (0.864 s apart)
    ASSERT_EQ(w.core.display().LeftSweep, 0);
    const auto& labels = w.core.waterfall().ticLabels();
    ASSERT_GE(labels.size(), 2u);
    EXPECT_EQ(labels[0].text, QStringLiteral("00:00:00"));
    EXPECT_EQ(labels[1].text, QStringLiteral("00:01:26"));  // 100 columns of 0.864 s
}

// A dual-receiver file named on the command line is shown as File > Load shows it: its receiver
// kind, dual flag and channel count survive the rest of start-up.
TEST(WiringCore, DualFileFromTheCommandLineKeepsItsReceiversThroughStartUp) {
    Window w;
    const QString kApp = QStringLiteral("Zidizedaduve");
    const QString kSettings = QStringLiteral("Settings");
    w.settings.setValue(kApp, kSettings, QStringLiteral("SupportDir"),
                        w.dir.filePath(QStringLiteral("support")));
    w.settings.setValue(kApp, kSettings, QStringLiteral("DataDirectory"),
                        w.dir.filePath(QStringLiteral("data")));
    w.settings.setValue(kApp, kSettings, QStringLiteral("Spec"), QStringLiteral("6"));  // FSX-12 bit
    w.settings.setValue(kApp, kSettings, QStringLiteral("NumChannels"), QStringLiteral("200"));
    w.settings.setValue(kApp, kSettings, QStringLiteral("OpMode"), QStringLiteral("1"));
    const QString path = w.dir.filePath(QStringLiteral("dual.sps"));
    ASSERT_TRUE(datafiles::testing::writeFile(
        path, datafiles::testing::spsBytes(50, 300, datafiles::testing::notesFor({}, true, 5), true)));

    ShellServices services = w.shellServices();
    Startup startup(services, w.shell, w.options, w.log);
    startup.setDocumentsDir(w.dir.path());
    w.prompts.expectMessage(platform::MsgResult::Ok);  // no colour table in the new support folder
    w.prompts.expectOpenFile(QString());
    startup.run(QLatin1Char('"') + path + QLatin1Char('"'), ProgramVersion{1, 4, 7});

    EXPECT_EQ(w.run.OpMode, 1);
    EXPECT_EQ(w.run.RCVR, 5);
    EXPECT_TRUE(w.run.DualSpecFile);
    EXPECT_EQ(w.run.geometry.NumChannels, 50);
    EXPECT_EQ(w.run.geometry.SweepBytes, 2 * 100 + 2);
}

// Entering client mode shows the server list and says that it is being retrieved.
TEST(WiringCore, ClientModeShowsTheServerList) {
    Window w;
    w.run.OpMode = static_cast<int32_t>(state::OperatingMode::StandAlone);
    w.core.modes().mnuStandAloneClick();
    ASSERT_EQ(w.form.status(), QStringLiteral("Stand Alone Mode"));
    auto* list = w.form.findChild<QWidget*>(QStringLiteral("List1"));
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->isHidden());

    w.core.modes().mnuClientClick();
    EXPECT_EQ(w.run.OpMode, 2);
    EXPECT_FALSE(list->isHidden());
    EXPECT_EQ(w.form.status(), QStringLiteral("Retrieving Server List - Please Wait"));
    EXPECT_TRUE(w.shell.SessionLogText.contains(QStringLiteral("Requesting server list.")));
}

// A record of `channels` values with both sync bytes, value v of sweep n being n + v.
QByteArray syncedRecord(int channels, int n) {
    QByteArray r(2 * channels + 2, '\0');
    for (int v = 0; v < channels; ++v) {
        r[2 * v] = static_cast<char>(((n + v) >> 8) & 0x0F);
        r[2 * v + 1] = static_cast<char>((n + v) & 0xFF);
    }
    r[2 * channels] = r[2 * channels + 1] = static_cast<char>(0xFE);
    return r;
}

// Closing the program in server mode while recording live: the clients hear the goodbye, the
// live recording is closed and ends as one named data file holding every sweep.
TEST(WiringCore, ShutdownSaysGoodbyeAndEndsTheLiveRecordingAsANamedDataFile) {
    Window w;
    w.shell.DataDirectory = w.dir.filePath(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(w.shell.DataDirectory));
    w.options.LocalIP = QStringLiteral("127.0.0.1");
    w.options.LocalServerPort = 0;
    w.options.MaxClients = 5;
    w.options.AppendLocal = false;
    w.options.SaveOnDemand = true;
    w.run.OpMode = static_cast<int32_t>(state::OperatingMode::Server);
    w.setUp(100, QStringLiteral("99"), QStringLiteral("101"));
    w.core.server().createSlotTables();
    ASSERT_TRUE(w.core.server().startListening());
    support::LoopbackClient client;
    ASSERT_TRUE(client.connectTo(w.core.server().listeningPort()));
    ASSERT_TRUE(support::waitUntil([&] { return w.core.net().NumClients == 1; }));

    w.run.Scanning = true;
    w.core.pipeline().beginRun(w.ut.correctedNow());  // the run's start, as the start command sets it
    w.core.live().InitLiveSave();
    ASSERT_TRUE(w.core.live().LiveSaving());
    const QString spt = w.core.save().LiveSaveFile;
    w.clock.advanceMs(400);  // the first sweep in the same second
    QByteArray recorded;
    for (int n = 0; n < 12; ++n) {
        const QByteArray record = syncedRecord(100, n);
        w.core.pipeline().ProcessScan(record);
        recorded += record;
    }
    w.run.Scanning = false;

    ShellServices services = w.shellServices();
    MainFrame frame(services, w.shell, w.options, nullptr);
    frame.shutdown();

    EXPECT_FALSE(w.core.live().LiveSaving());
    EXPECT_FALSE(w.core.live().files().isOpen());
    const QStringList files = dataFilesUnder(w.shell.DataDirectory);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(QFileInfo(files.first()).fileName().startsWith(QStringLiteral("240305")))
        << files.first().toStdString();
    QFile sps(files.first());
    ASSERT_TRUE(sps.open(QIODevice::ReadOnly));
    const QByteArray bytes = sps.readAll();
    EXPECT_TRUE(bytes.endsWith(recorded));
    // Named after its first sweep as its header holds it, in the second its live pair was
    // named in: that pair is the recording's own and takes no name from it.
    const auto header = state::SpsHeader::decode(bytes);
    ASSERT_TRUE(header.ok());
    const QString stem = common::formatDate(header->StartObTime, u"yymmddhhnnss");
    EXPECT_EQ(QFileInfo(spt).completeBaseName().toStdString(), stem.toStdString());
    EXPECT_EQ(QFileInfo(files.first()).fileName().toStdString(),
              (stem + QStringLiteral(".sps")).toStdString());
    EXPECT_FALSE(QFileInfo::exists(spt)) << "the live sweep file is gone once saved";
    ASSERT_TRUE(support::waitUntil(
        [&] { return client.received().contains(QByteArrayLiteral("Server Closing Connections - Aloha")); }));
}

}  // namespace
}  // namespace spectrograph::shell::testing

namespace spectrograph::shell::testing {
namespace {

// The snapshot of a loaded file asks for a name and writes the image with its comment block;
// reviewing that image's comment later brings its time span back onto the chart.
TEST(WiringCore, SnapshotImageCarriesItsSpanBackToTheChart) {
    Window w;
    w.setUp(50, QStringLiteral("20"), QStringLiteral("30"));
    w.options.PicFormat = QStringLiteral("PNG");
    w.options.SnapShot = 1;
    ASSERT_NO_FATAL_FAILURE(loadNight(w));
    const double viewStart = w.core.waterfall().GetSweepTime(500);
    w.core.display().LeftSweep = 500;

    const QString image = w.dir.filePath(QStringLiteral("snap.png"));
    w.prompts.expectSaveFile(image);
    w.core.saveCommands().cmdSnapShot_Click();
    ASSERT_TRUE(QFile::exists(w.dir.filePath(QStringLiteral("snap.png")))) << w.form.status().toStdString();
    EXPECT_EQ(w.form.status(), QStringLiteral("Picture Saved: snap.png"));
    EXPECT_EQ(w.shell.TopPics.last(), QStringLiteral("snap.png"));

    w.core.display().LeftSweep = 0;
    w.prompts.expectOpenFile(w.dir.filePath(QStringLiteral("snap.png")));
    w.prompts.expectMessage(platform::MsgResult::Ok);
    w.core.pictureCommands().mnuReviewJPGcomment_Click();
    EXPECT_TRUE(w.prompts.messages().last().startsWith(QStringLiteral("FENLOWE ZARAVAVEDA")));
    EXPECT_NEAR(w.core.waterfall().GetSweepTime(w.core.display().LeftSweep), viewStart, 2.0 / 86400);

    // F2 copies the top chart to the clipboard and writes nothing.
    int chart = -1;
    w.core.pictures().SaveAPicture(chart, 1, 0);
    EXPECT_FALSE(w.clipboard.image().isNull());
    EXPECT_EQ(w.form.status(), QStringLiteral("Picture Saved to Clipboard."));
}

// The snapshot button saves the chart the snapshot menu chose: the top one, the bottom one, or
// both, the top over the bottom; a stored choice it does not know saves the top one.
TEST(WiringCore, SnapshotSavesTheChartsTheMenuChose) {
    Window w;
    w.setUp(50, QStringLiteral("20"), QStringLiteral("30"));
    w.options.PicFormat = QStringLiteral("PNG");
    ASSERT_NO_FATAL_FAILURE(loadNight(w));
    datafiles::SaveCommands& commands = w.core.saveCommands();
    const auto snap = [&](const QString& name) {
        w.prompts.expectSaveFile(w.dir.filePath(name));
        commands.cmdSnapShot_Click();
        EXPECT_TRUE(w.prompts.allAnswered()) << name.toStdString();
        return QImage(w.dir.filePath(name)).convertToFormat(QImage::Format_RGB32);
    };
    commands.mnuSnapSaveTop_Click();
    const QImage top = snap(QStringLiteral("top.png"));
    commands.mnuSnapSaveBottom_Click();
    const QImage bottom = snap(QStringLiteral("bottom.png"));
    commands.mnuSnapSaveBoth_Click();
    const QImage both = snap(QStringLiteral("both.png"));
    ASSERT_FALSE(top.isNull());
    ASSERT_FALSE(bottom.isNull());
    ASSERT_FALSE(both.isNull());
    EXPECT_NE(top, bottom);
    ASSERT_EQ(both.height(), top.height() + bottom.height());
    EXPECT_EQ(both.copy(0, 0, top.width(), top.height()), top);
    EXPECT_EQ(both.copy(0, top.height(), bottom.width(), bottom.height()), bottom);

    w.options.SnapShot = 7;
    EXPECT_EQ(snap(QStringLiteral("unknown.png")), top);
}

// With nothing on the charts the button saves nothing, unless a run is on: then the bottom chart
// is saved at once under the run's name (in the picture format's case), without asking.
TEST(WiringCore, SnapshotOfEmptyChartsSavesOnlyDuringARun) {
    Window w;
    w.setUp(50, QStringLiteral("20"), QStringLiteral("30"));
    w.options.PicFormat = QStringLiteral("PNG");
    w.shell.DataDirectory = w.dir.filePath(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(w.shell.DataDirectory));
    const auto pictures = [&] {
        QStringList out;
        QDirIterator it(w.dir.path(), {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << QFileInfo(it.next()).fileName();
        return out;
    };
    datafiles::SaveCommands& commands = w.core.saveCommands();
    commands.mnuSnapSaveBoth_Click();
    commands.cmdSnapShot_Click();
    EXPECT_TRUE(pictures().isEmpty());

    commands.mnuSnapSaveBottom_Click();
    w.run.Scanning = true;
    commands.cmdSnapShot_Click();
    const QStringList saved = pictures();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_TRUE(saved.first().endsWith(QStringLiteral("-B.PNG"))) << saved.first().toStdString();
    EXPECT_TRUE(w.prompts.allAnswered());
}

}  // namespace
}  // namespace spectrograph::shell::testing
