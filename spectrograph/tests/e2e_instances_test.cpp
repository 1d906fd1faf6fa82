// Several spectrographs at once: a server running a serial run and a client viewing it; a live
// recording cut off by SIGKILL and recovered by the next instance; a data file named on the
// command line loaded at start.

#include <QDialog>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>

#include "spectrograph/acquisition/run_control.h"
#include "spectrograph/acquisition/run_trace.h"
#include "spectrograph/datafiles/live_recorder.h"
#include "spectrograph/datafiles/sps_file.h"
#include "spectrograph/display/colour_mapping.h"
#include "spectrograph/instruments/instrument_services.h"
#include "spectrograph/network/net_client.h"
#include "spectrograph/network/net_server.h"
#include "spectrograph/network/network_modes.h"
#include "spectrograph/network/publisher_link.h"
#include "spectrograph/shell/shell_services.h"
#include "spectrograph/shell/startup.h"
#include "spectrograph/state/option_reader.h"
#include "spectrograph/tests/e2e_world.h"
#include "tests/support/bridge_peer.h"
#include "tests/support/crash_recorder.h"
#include "tests/support/loopback.h"
#include "tests/support/receiver_simulator.h"
#include "tests/support/skip_policy.h"

using namespace spectrograph;
using namespace spectrograph::e2e;

namespace {

constexpr int kChannels = 100;

// Columns [first, first + count) of two charts that differ in any pixel.
int differingColumns(const QImage& a, int firstA, const QImage& b, int firstB, int count, int rows) {
    int differing = 0;
    for (int k = 0; k < count; ++k)
        for (int row = 0; row < rows; ++row)
            if (a.pixel(firstA + k, row) != b.pixel(firstB + k, row)) {
                ++differing;
                break;
            }
    return differing;
}

QStringList filesUnder(const QString& folder, const QString& pattern) {
    QStringList found;
    QDirIterator it(folder, {pattern}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

// A world whose receiver is the FS200 simulator on COM5.
void useSerialReceiver(World& world, const testsupport::SocatPtyPair& pair) {
    world.settings.setValue(kApp, QStringLiteral("SerialDevices"), QStringLiteral("COM5"), pair.nearEnd());
    world.settings.setValue(kApp, kSettings, QStringLiteral("NumChannels"), QString::number(kChannels));
    world.run.ComPort2 = 5;
    world.useReceiver(0, kChannels);
}

// The grey palette of World as a colour table file: entry i is i * 65793 + 1.
bool writeGreyColourTable(const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (std::uint32_t i = 0; i < 256; ++i)
        file.write(QByteArray::number(i * 0x010101u + 1) + "\r\n");
    return file.commit();
}

// Support and data folders of a new instance, with a colour table and no news check.
bool storeStartFolders(World& world, const QString& dir) {
    const QString support = dir + QStringLiteral("/support");
    if (!QDir().mkpath(support + QStringLiteral("/Color Files")) ||
        !writeGreyColourTable(support + QStringLiteral("/Color Files/grey.txt")))
        return false;
    for (const auto& [key, value] :
         {std::pair{QStringLiteral("SupportDir"), support}, std::pair{QStringLiteral("DataDirectory"), dir},
          std::pair{QStringLiteral("ColorFileName"), support + QStringLiteral("/Color Files/grey.txt")},
          std::pair{QStringLiteral("AutoNews"), QStringLiteral("False")}})
        world.settings.setValue(kApp, kSettings, key, value);
    return true;
}

// The start-up main.cpp runs, with the documents folder under dir.
void startAsMainDoes(World& world, const QString& dir, const QString& commandLine) {
    shell::ShellServices services = world.shellServices();
    shell::Startup startup(services, world.shell, world.options, world.log);
    startup.setDocumentsDir(dir);
    startup.run(commandLine, shell::ProgramVersion{0, 1, 0});
}

}  // namespace

// A server running a serial run and a client connected to it show the same waterfall; the
// client's disconnect leaves the server with no client and the client idle.
TEST(SpectrographInstances, ClientShowsTheServersLiveColumnsAndDisconnectsCleanly) {
    testsupport::SocatPtyPair pair;
    if (!pair.ok())
        GTEST_SKIP() << "socat pty pair not available";
    testsupport::ReceiverSimulator simulator(pair.farEnd(), false);
    ASSERT_TRUE(simulator.isOpen());
    simulator.setRecordsPerSecond(40);

    QTemporaryDir serverDir;
    World server(serverDir.path());
    useSerialReceiver(server, pair);
    server.options.LocalIP = QStringLiteral("127.0.0.1");
    server.options.LocalServerPort = 0;  // a free port
    server.core.modes().mnuServerClick();
    ASSERT_EQ(server.run.OpMode, 3);
    const quint16 port = server.core.server().listeningPort();
    ASSERT_GT(port, 0) << server.form.status().toStdString();

    QTemporaryDir clientDir;
    World client(clientDir.path());
    client.chooseServer(port);
    ASSERT_EQ(client.run.OpMode, 2);
    auto* connectButton = client.form.findChild<QPushButton*>(QStringLiteral("cmdConnect"));
    ASSERT_TRUE(connectButton);
    connectButton->click();
    ASSERT_TRUE(client.core.client().isConnected()) << client.form.status().toStdString();
    ASSERT_TRUE(pumpUntil([&] { return server.core.net().NumClients == 1; }, 10000));
    ASSERT_TRUE(pumpUntil([&] { return client.run.geometry.NumChannels == kChannels; }, 10000));

    server.core.runController().mnuStartTrace_Click();
    server.core.runController().cmdStart_Click();
    ASSERT_TRUE(server.run.Scanning) << server.form.status().toStdString();
    ASSERT_TRUE(pumpUntil([&] { return client.core.times().sweeps >= 30; }, 20000))
        << client.core.times().sweeps << " " << client.form.status().toStdString();
    server.core.runController().cmdStart_Click();
    ASSERT_FALSE(server.run.Scanning);
    const int drawn = server.core.times().sweeps;
    ASSERT_TRUE(pumpUntil([&] { return client.core.times().sweeps >= drawn; }, 10000))
        << client.core.times().sweeps << " of " << drawn;
    EXPECT_EQ(client.core.times().sweeps, drawn);

    // The last columns of the two charts, pixel for pixel, and each is its sweep's colours.
    const QImage serverTop = server.core.waterfall().picShowTop().image();
    const QImage clientTop = client.core.waterfall().picShowTop().image();
    const int width = server.core.display().ChartWidth;
    ASSERT_EQ(clientTop.width(), width);
    ASSERT_EQ(clientTop.height(), serverTop.height());
    constexpr int kColumns = 25;
    EXPECT_EQ(differingColumns(serverTop, width - kColumns, clientTop, width - kColumns, kColumns, kChannels),
              0);
    const auto& entries = server.core.trace().entries();
    ASSERT_GE(static_cast<int>(entries.size()), drawn);
    for (int x = 0; x < kColumns; ++x)
        EXPECT_EQ(
            wrongRows(client.core, clientTop, width - 1 - x, entries[static_cast<size_t>(drawn - 1 - x)]), 0)
            << "column " << x;

    // The client disconnects: the server forgets it, the client stays in client mode, idle.
    EXPECT_EQ(client.core.client().connectCaption(), QStringLiteral("&Disconnect"));
    connectButton->click();
    EXPECT_FALSE(client.core.client().isConnected());
    EXPECT_EQ(client.core.client().connectCaption(), QStringLiteral("&Connect"));
    EXPECT_FALSE(client.run.Scanning);
    EXPECT_TRUE(pumpUntil([&] { return server.core.net().NumClients == 0; }, 5000));
    pumpUntil([] { return false; }, 300);  // no reconnection follows
    EXPECT_FALSE(client.core.client().isConnected());
    EXPECT_EQ(server.core.net().NumClients, 0);
    EXPECT_EQ(client.run.OpMode, 2);
    client.form.close();
}

namespace {

constexpr int kCrashSweeps = 12;

}  // namespace

// The child: a serial run recording live on the simulator device named by E2E_CRASH_DEVICE;
// after kCrashSweeps sweeps it reports the sweeps drawn and the first record's value, then
// stops reading and waits to be killed.
TEST(SpectrographCrashChild, RecordsLiveUntilKilled) {
    const QByteArray folder = support::crashChildValue("E2E_CRASH_DIR");
    if (folder.isEmpty())
        SUITE_SKIP_BY_DESIGN() << "runs only as the child of SpectrographCrash";
    const QString device = QString::fromLocal8Bit(support::crashChildValue("E2E_CRASH_DEVICE"));
    World world(QString::fromLocal8Bit(folder));
    world.settings.setValue(kApp, QStringLiteral("SerialDevices"), QStringLiteral("COM5"), device);
    world.run.ComPort2 = 5;
    world.useReceiver(0, kChannels);
    world.options.SaveOnConnect = true;  // the run records live
    world.core.runController().mnuStartTrace_Click();
    world.core.runController().cmdStart_Click();
    ASSERT_TRUE(world.run.Scanning) << world.form.status().toStdString();
    ASSERT_TRUE(pumpUntil([&] { return world.core.times().sweeps >= kCrashSweeps; }, 30000));
    ASSERT_EQ(filesUnder(QString::fromLocal8Bit(folder), QStringLiteral("*.spt")).size(), 1);
    const auto& entries = world.core.trace().entries();
    ASSERT_FALSE(entries.empty());
    std::printf("sweeps %d first %d\n", world.core.times().sweeps, valueAt(entries.front(), 0));
    std::printf("ready\n");
    std::fflush(stdout);
    for (int s = 0; s < 120; ++s)
        QThread::sleep(1);
    FAIL() << "was not killed";
}

// A live recording killed with SIGKILL is recovered by the next instance's load command into a
// data file with every sweep drawn, which loads and shows them.
TEST(SpectrographCrash, KilledLiveRecordingIsRecoveredAndLoads) {
    QTemporaryDir dir;
    QByteArray report;
    {
        testsupport::SocatPtyPair pair;
        if (!pair.ok())
            GTEST_SKIP() << "socat pty pair not available";
        auto simulator = std::make_unique<testsupport::ReceiverSimulator>(pair.farEnd(), false);
        ASSERT_TRUE(simulator->isOpen());
        simulator->setRecordsPerSecond(40);
        support::CrashRecorder child;
        QProcessEnvironment env;
        env.insert(QStringLiteral("E2E_CRASH_DIR"), dir.path());
        env.insert(QStringLiteral("E2E_CRASH_DEVICE"), pair.nearEnd());
        ASSERT_TRUE(child.start(QStringLiteral("SpectrographCrashChild.RecordsLiveUntilKilled"), env));
        // The simulator runs here: pump its events while the child records. A child that ended
        // makes waitForLine return at once; the simulator must then stop (nobody drains the pty).
        // Starting a large test executable on a loaded machine can take long: the child gets its
        // own bound for starting, then one for the recording.
        const auto pumpUntilLine = [&](const QByteArray& prefix, int timeoutMs) {
            for (QDeadlineTimer deadline(timeoutMs); !deadline.hasExpired();) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                QElapsedTimer waited;
                waited.start();
                if (child.waitForLine(prefix, 20))
                    return true;
                if (waited.elapsed() < 15)
                    return false;
            }
            return false;
        };
        const bool ready = pumpUntilLine("[ RUN", 180000) && pumpUntilLine("ready", 60000);
        if (!ready)
            simulator.reset();
        ASSERT_TRUE(ready) << child.report().constData();
        EXPECT_TRUE(child.killHard());
        simulator.reset();  // nobody reads the pty any more
        report = child.output();
    }
    int sweeps = -1;
    int first = -1;
    for (const QByteArray& line : report.split('\n'))
        if (line.startsWith("sweeps "))
            std::sscanf(line.constData(), "sweeps %d first %d", &sweeps, &first);
    ASSERT_GE(sweeps, kCrashSweeps) << report.constData();

    const QStringList spt = filesUnder(dir.path(), QStringLiteral("*.spt"));
    ASSERT_EQ(spt.size(), 1);
    ASSERT_TRUE(filesUnder(dir.path(), QStringLiteral("*.sps")).isEmpty());

    // The next instance loads the sweep file: recovered, then shown.
    World world(dir.path());
    world.useReceiver(0, 200);
    ASSERT_TRUE(world.core.spsFile().loadDataFile(spt.front())) << world.form.status().toStdString();
    EXPECT_EQ(world.core.times().sweeps, sweeps);
    EXPECT_EQ(world.run.geometry.NumChannels, kChannels);
    const QStringList sps = filesUnder(dir.path(), QStringLiteral("*.sps"));
    ASSERT_EQ(sps.size(), 1);
    const QImage recovered = world.core.waterfall().picShowTop().image();
    ASSERT_FALSE(recovered.isNull());
    // Column k is sweep k, the last sweep included.
    for (int k = 0; k < sweeps; ++k)
        EXPECT_EQ(wrongRows(world.core, recovered, k,
                            testsupport::ReceiverSimulator::recordFor(first + k, kChannels)),
                  0)
            << "column " << k;

    // The recovered data file itself loads in another instance with the same sweeps.
    QTemporaryDir otherDir;
    World other(otherDir.path());
    other.useReceiver(0, 200);
    ASSERT_TRUE(other.core.spsFile().loadDataFile(sps.front())) << other.form.status().toStdString();
    EXPECT_EQ(other.core.times().sweeps, sweeps);
    EXPECT_EQ(
        differingColumns(recovered, 0, other.core.waterfall().picShowTop().image(), 0, sweeps, kChannels), 0);
}

// A data file named on the command line is loaded by the start-up and shows its sweeps.
TEST(SpectrographStartup, DataFileOnTheCommandLineLoadsAtStart) {
    QTemporaryDir savedDir;
    std::vector<QByteArray> frames;
    for (int i = 0; i < 40; ++i)
        frames.push_back(support::BridgePeer::frame(kChannels, 11 * i));
    const QString dataFile = [&] {
        support::BridgePeer peer(QByteArrayLiteral("S 2048000|F 100000000|C 100|R 1|O 0|"));
        World world(savedDir.path());
        world.options.SaveOnConnect = true;  // recorded live, saved at the stop
        world.core.runController().RCVRremoteIP = QStringLiteral("127.0.0.1");
        world.core.runController().RCVRremoteport = peer.port();
        world.useReceiver(7, kChannels);
        world.core.runController().cmdStart_Click();
        EXPECT_TRUE(pumpUntil([&] { return peer.connected() && world.run.Scanning; }, 10000));
        peer.sendFrames(frames, 300, 5);
        EXPECT_TRUE(pumpUntil([&] { return world.core.times().sweeps >= 40; }, 10000));
        world.core.runController().cmdStart_Click();
        const QStringList files = filesUnder(savedDir.path(), QStringLiteral("*.sps"));
        return files.size() == 1 ? files.front() : QString();
    }();
    ASSERT_TRUE(QFileInfo::exists(dataFile));

    // A new instance with its own settings, started as main.cpp starts it.
    QTemporaryDir dir;
    World world(dir.path());
    ASSERT_TRUE(storeStartFolders(world, dir.path()));
    startAsMainDoes(world, dir.path(), QLatin1Char('"') + dataFile + QLatin1Char('"'));

    EXPECT_EQ(world.shell.CommandLinePath, dataFile);
    EXPECT_EQ(world.run.OpMode, 1);
    ASSERT_EQ(world.core.times().sweeps, 40) << world.form.status().toStdString();
    EXPECT_EQ(world.run.geometry.NumChannels, kChannels);
    const QImage top = world.core.waterfall().picShowTop().image();
    ASSERT_FALSE(top.isNull());
    // Column k is sweep k, the last sweep included.
    for (int k = 0; k < 40; ++k)
        EXPECT_EQ(wrongRows(world.core, top, k, frames[static_cast<size_t>(k)]), 0) << "column " << k;
}

// A server changes its channel count during a run while the client still holds sweeps it has
// not drawn: those are drawn at their own length, the later ones at the new length, none lost.
TEST(SpectrographInstances, ClientKeepsQueuedSweepsThroughAChannelCountChange) {
    support::LoopbackServer server;
    ASSERT_TRUE(server.isListening());
    QTemporaryDir dir;
    World client(dir.path());
    client.chooseServer(server.port());
    client.core.runController().sweepTimer().setEnabled(false);
    client.core.client().cmdConnectClick();
    ASSERT_TRUE(client.core.client().isConnected()) << client.form.status().toStdString();
    ASSERT_TRUE(server.waitForConnection());

    auto record = [](int channels, int n) {
        QByteArray r;
        for (int i = 0; i < channels; ++i) {
            const int v = (n * 37 + i * 11) & 0x0FFF;
            r.append(char(v >> 8)).append(char(v & 0xFF));
        }
        return r.append("\xFE\xFE", 2);
    };
    QByteArray burst = network::commandFrame(1018, network::numberPayload(200)) + network::commandFrame(2010);
    ASSERT_TRUE(server.send(burst));
    ASSERT_TRUE(pumpUntil([&] { return client.run.Scanning; }, 10000));
    // One read: ten sweeps of 200 channels, the change to 100, ten sweeps of 100.
    client.core.runController().sweepTimer().setEnabled(false);
    burst.clear();
    for (int n = 0; n < 10; ++n)
        burst += network::sweepFrame(record(200, n), 402);
    burst += network::commandFrame(1018, network::numberPayload(100));
    for (int n = 10; n < 20; ++n)
        burst += network::sweepFrame(record(100, n), 202);
    ASSERT_TRUE(server.send(burst));
    ASSERT_TRUE(pumpUntil([&] { return client.run.geometry.NumChannels == 100; }, 10000));
    client.core.runController().sweepTimer().setEnabled(true);
    ASSERT_TRUE(pumpUntil([&] { return client.core.times().sweeps >= 20; }, 10000))
        << client.core.times().sweeps << " drawn";
    EXPECT_EQ(client.core.times().sweeps, 20);
    EXPECT_FALSE(client.shell.SessionLogText.contains(QStringLiteral("Bad scan line")));
    client.core.client().cmdConnectClick();
}

// A client recording live when its server changes from 200 to 201 channels: the recording so far
// ends as a whole data file of 200 channels, the rest goes to a new file of 201 channels, each
// holding exactly the records sent at its count; no live pair is left behind.
TEST(SpectrographInstances, ClientLiveSaveStartsANewFileAtAChannelCountChange) {
    support::LoopbackServer server;
    ASSERT_TRUE(server.isListening());
    QTemporaryDir dir;
    World client(dir.path());
    client.options.SaveOnConnect = true;
    client.chooseServer(server.port());
    client.core.client().cmdConnectClick();
    ASSERT_TRUE(client.core.client().isConnected()) << client.form.status().toStdString();
    ASSERT_TRUE(server.waitForConnection());

    auto record = [](int channels, int n) {
        QByteArray r;
        for (int i = 0; i < channels; ++i) {
            const int v = (n * 37 + i * 11) & 0x0FFF;
            r.append(char(v >> 8)).append(char(v & 0xFF));
        }
        return r.append("\xFE\xFE", 2);
    };
    ASSERT_TRUE(
        server.send(network::commandFrame(1018, network::numberPayload(200)) + network::commandFrame(2010)));
    ASSERT_TRUE(pumpUntil([&] { return client.run.Scanning && client.core.live().LiveSaving(); }, 10000));
    QByteArray burst;
    std::vector<QByteArray> sent200, sent201;
    for (int n = 0; n < 12; ++n) {
        sent200.push_back(record(200, n));
        burst += network::sweepFrame(sent200.back(), 402);
    }
    burst += network::commandFrame(1018, network::numberPayload(201));
    for (int n = 12; n < 21; ++n) {
        sent201.push_back(record(201, n));
        burst += network::sweepFrame(sent201.back(), 404);
    }
    ASSERT_TRUE(server.send(burst));
    ASSERT_TRUE(pumpUntil(
        [&] { return client.core.live().sweepsWritten() >= 9 && client.run.geometry.NumChannels == 201; },
        10000))
        << client.core.live().sweepsWritten() << " sweeps";
    EXPECT_TRUE(client.core.live().LiveSaving());
    EXPECT_TRUE(
        client.shell.SessionLogText.contains(QStringLiteral("live save file ended, a new one follows")));
    client.core.client().cmdConnectClick();  // Disconnect ends the recording as a data file
    ASSERT_FALSE(client.core.live().LiveSaving());

    QStringList files;
    QDirIterator it(dir.path(), {QStringLiteral("*.sps")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    ASSERT_EQ(files.size(), 2) << files.join(QLatin1Char(' ')).toStdString();
    const std::vector<QByteArray>* expected[] = {&sent200, &sent201};
    for (int f = 0; f < 2; ++f) {
        SCOPED_TRACE(files[f].toStdString());
        const auto layout = datafiles::SpsFile::inspectFile(files[f], state::RunState{});
        ASSERT_TRUE(layout.ok());
        const std::vector<QByteArray>& want = *expected[f];
        const int channels = want.front().size() / 2 - 1;
        EXPECT_EQ(layout.value().header.NumChannels, channels);
        EXPECT_EQ(layout.value().numSweeps, static_cast<int64_t>(want.size()));
        EXPECT_EQ(layout.value().fileLength,
                  layout.value().dataStart + static_cast<int64_t>(want.size()) * (2 * channels + 2));
        QFile file(files[f]);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly) && file.seek(layout.value().dataStart));
        for (size_t k = 0; k < want.size(); ++k)
            EXPECT_EQ(file.read(want[k].size()), want[k]) << "record " << k;
    }
    QDirIterator live(dir.path(), {QStringLiteral("*.spt"), QStringLiteral("*.sph")}, QDir::Files,
                      QDirIterator::Subdirectories);
    EXPECT_FALSE(live.hasNext()) << live.next().toStdString();
}

// A program whose stored mode is server mode listens on its stored address when it starts, and
// a client can connect there.
TEST(SpectrographStartup, StoredServerModeListensForClients) {
    QTemporaryDir dir;
    World world(dir.path());
    ASSERT_TRUE(storeStartFolders(world, dir.path()));
    for (const auto& [key, value] : {std::pair{QStringLiteral("OpMode"), QStringLiteral("3")},
                                     std::pair{QStringLiteral("LocalIP"), QStringLiteral("127.0.0.1")},
                                     std::pair{QStringLiteral("LocalServerPort"), QStringLiteral("0")}})
        world.settings.setValue(kApp, kSettings, key, value);
    startAsMainDoes(world, dir.path(), QString());

    EXPECT_EQ(world.run.OpMode, 3);
    ASSERT_TRUE(world.core.server().isListening());
    support::LoopbackClient client;
    ASSERT_TRUE(client.connectTo(world.core.server().listeningPort()));
    EXPECT_TRUE(pumpUntil([&] { return world.core.net().NumClients == 1; }, 5000));
}

// A double-click on the client count lists the connected clients in a message window that does
// not block: on the server from its own slots, on a client through the server's answer.
TEST(SpectrographInstances, ClientCountDoubleClickListsTheClients) {
    QTemporaryDir serverDir;
    World server(serverDir.path());
    server.options.LocalIP = QStringLiteral("127.0.0.1");
    server.options.LocalServerPort = 0;
    server.core.modes().mnuServerClick();
    const quint16 port = server.core.server().listeningPort();
    ASSERT_GT(port, 0) << server.form.status().toStdString();

    QTemporaryDir clientDir;
    World client(clientDir.path());
    client.chooseServer(port);
    client.form.findChild<QPushButton*>(QStringLiteral("cmdConnect"))->click();
    ASSERT_TRUE(client.core.client().isConnected()) << client.form.status().toStdString();
    ASSERT_TRUE(pumpUntil([&] { return server.core.net().NumClients == 1; }, 10000));

    const auto listed = [](World& w) -> QString {
        for (auto* window : w.form.findChildren<QDialog*>(QStringLiteral("FormMsg"))) {
            if (window->isVisible())
                return window->findChild<QPlainTextEdit*>(QStringLiteral("txt"))->toPlainText();
        }
        return {};
    };
    server.form.show();
    QTest::mouseDClick(server.form.findChild<QWidget*>(QStringLiteral("LBLClients")), Qt::LeftButton);
    // The slot keeps its default name until the client has told its own.
    ASSERT_TRUE(pumpUntil([&] { return listed(server) == QLatin1String("Client 1\n"); }, 10000))
        << listed(server).toStdString();

    QTest::mouseDClick(client.form.findChild<QWidget*>(QStringLiteral("LBLClients")), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return listed(client).contains(QLatin1String("\nClient 1")); }, 10000))
        << listed(client).toStdString();
    EXPECT_TRUE(listed(client).startsWith(client.options.HOME + QStringLiteral(" Client List  ")))
        << listed(client).toStdString();
}

// Banners set in the server's banner window reach a connected client with their tokens replaced;
// locked banners are neither redrawn nor sent.
TEST(SpectrographInstances, ServerBannersReachTheClient) {
    QTemporaryDir serverDir;
    World server(serverDir.path());
    server.options.LocalIP = QStringLiteral("127.0.0.1");
    server.options.LocalServerPort = 0;
    server.options.LocationName = QStringLiteral("Oakridge");
    server.core.modes().mnuServerClick();
    const quint16 port = server.core.server().listeningPort();
    ASSERT_GT(port, 0) << server.form.status().toStdString();

    QTemporaryDir clientDir;
    World client(clientDir.path());
    client.options.LocationName = QStringLiteral("Elsewhere");
    client.chooseServer(port);
    client.form.findChild<QPushButton*>(QStringLiteral("cmdConnect"))->click();
    ASSERT_TRUE(client.core.client().isConnected()) << client.form.status().toStdString();
    ASSERT_TRUE(pumpUntil([&] { return server.core.net().NumClients == 1; }, 10000));

    server.banners.OKButton_Click(QStringLiteral("Top at <LOC>"), QStringLiteral("Bottom \u00fe"), {}, false);
    EXPECT_EQ(server.banners.printed(0), QStringLiteral("Top at Oakridge"));
    ASSERT_TRUE(pumpUntil([&] { return client.banners.printed(1) == QLatin1String("Bottom ?"); }, 10000))
        << client.banners.printed(1).toStdString();
    EXPECT_EQ(client.banners.printed(0), QStringLiteral("Top at Oakridge"));
    EXPECT_EQ(client.options.BannerInUse[0], QStringLiteral("Top at Oakridge"));

    server.banners.OKButton_Click(QStringLiteral("locked"), QStringLiteral("locked"), {}, true);
    server.banners.DrawBanner(QStringLiteral("after the lock"), 0);
    EXPECT_EQ(server.banners.printed(0), QStringLiteral("locked"));
    ASSERT_TRUE(pumpUntil([&] { return client.banners.printed(0) == QLatin1String("locked"); }, 10000));
    server.banners.OKButton_Click(QStringLiteral("unlocked <LOC>"), QStringLiteral("unlocked"), {}, false);
    ASSERT_TRUE(pumpUntil([&] { return client.banners.printed(1) == QLatin1String("unlocked"); }, 10000));
    EXPECT_EQ(client.banners.printed(0), QStringLiteral("unlocked Oakridge"));
}
