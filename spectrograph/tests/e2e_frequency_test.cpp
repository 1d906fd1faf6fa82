// One line at 23.000 MHz in 18-28 MHz, 200 channels, from a serial receiver, from a receiver
// bridge and through a server to a client: the chart's scale, the pointer read-out, the voltmeter, the scope
// view's pointer, the CSV headings, the strip-chart export, the correction seed and the calibration file all
// name 23.000 MHz for the value that holds the line, live and with the recorded file loaded back.

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

#include "common/number_text.h"
#include "ondrel/rtl_protocol.h"
#include "ondrel/spectrum_server.h"
#include "spectrograph/acquisition/correction_controls.h"
#include "spectrograph/acquisition/correction_files.h"
#include "spectrograph/acquisition/run_control.h"
#include "spectrograph/acquisition/sweep_pipeline.h"
#include "spectrograph/acquisition/sweep_statistics.h"
#include "spectrograph/datafiles/csv_export.h"
#include "spectrograph/datafiles/hvd_export.h"
#include "spectrograph/datafiles/sps_file.h"
#include "spectrograph/display/ui/chart_view.h"
#include "spectrograph/instruments/voltmeter.h"
#include "spectrograph/network/net_client.h"
#include "spectrograph/network/net_server.h"
#include "spectrograph/network/network_modes.h"
#include "spectrograph/shell/ui/chart_wiring.h"
#include "spectrograph/state/file_header.h"
#include "spectrograph/tests/e2e_chart_rig.h"
#include "spectrograph/tests/e2e_world.h"
#include "tests/support/bridge_peer.h"
#include "tests/support/receiver_simulator.h"
#include "tests/support/wait_until.h"

using namespace spectrograph;
using namespace spectrograph::e2e;

namespace {

constexpr double kPeakHz = 23e6;
constexpr int kChannels = 200;
constexpr int kFloor = 300;
constexpr int kHeight = 3000;

// A bridge frame as the IQ-stream bridge writes it: display position j of C is labelled
// centre - rate/2 + j * rate/C by the bridge; the position nearest the peak at kHeight.
QByteArray bridgeFrame(double centreHz, double rateHz, int bins) {
    const QStringList labels = ondrel::binLabels(centreHz, rateHz, bins);
    std::vector<std::uint16_t> values(static_cast<size_t>(bins), kFloor);
    const int peak = static_cast<int>(labels.indexOf(QStringLiteral("23.000 MHz")));
    if (peak < 0)
        return {};
    values[static_cast<size_t>(peak)] = kHeight;
    return ondrel::encodeSpectrumFrame(values);
}

// The row of a chart column drawn in the peak's colour; -1 unless exactly one.
int peakRow(World& world, const QImage& chart, int column) {
    int found = -1;
    for (int row = 0; row < kChannels; ++row) {
        if (chart.pixel(column, row) == liveColour(world.core, 1, kHeight, row)) {
            if (found >= 0)
                return -1;
            found = row;
        }
    }
    return found;
}

void mouse(QWidget* chart, QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::NoButton) {
    QMouseEvent event(type, at, chart->mapToGlobal(at), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button),
                      Qt::NoModifier);
    QCoreApplication::sendEvent(chart, &event);
}

// The frequency scale's 23 MHz tick lies on the top edge of the row that shows the peak.
void expectScaleTickOn(World& world, int row) {
    const QImage& scale = world.core.waterfall().PicVscale1();
    const qreal ratio = scale.devicePixelRatio();
    QList<int> ink;
    for (int y = std::max(row - 3, 0); y <= row + 3; ++y) {
        if (scale.pixel(static_cast<int>(ratio), static_cast<int>(y * ratio)) == qRgb(255, 255, 255))
            ink << y;
    }
    EXPECT_EQ(ink, QList<int>{row});
}

// The pointer on the peak's row of a stopped or loaded chart reads 23.000 MHz and the peak.
void expectPointerReadsThePeak(World& world, int column, int row) {
    mouse(world.wiring.topChart(), QEvent::MouseMove, QPointF(column, row));
    const QString status = world.form.status();
    EXPECT_TRUE(status.startsWith(QStringLiteral("23.000 MHz"))) << status.toStdString();
    EXPECT_TRUE(status.endsWith(QStringLiteral("Raw Value = ") + QString::number(kHeight)))
        << status.toStdString();
}

// The scope view's pointer over the peak's spike in the bottom picture reads 23.000 MHz.
void expectScopePointerReadsThePeak(World& world) {
    world.core.display().ScopeView = true;
    const display::ChartCanvas& scope = world.core.waterfall().picScopeDraw1();
    const int x = static_cast<int>(
        std::lround((kPeakHz - world.run.LowF) / (world.run.HiF - world.run.LowF) * scope.columns()));
    mouse(world.wiring.bottomChart(), QEvent::MouseMove, QPointF(x, 10));
    const QString xy = world.core.controlModel().caption(spectrograph::ControlId::LBLXY);
    EXPECT_TRUE(xy.startsWith(QStringLiteral("23.000 MHz"))) << xy.toStdString();
    world.core.display().ScopeView = false;
}

// The loaded file's exports: the CSV column holding the peak, "Export This Freq" at the pointer's
// 23 MHz, and the correction seed from the view.
void expectExportsNameThePeak(World& world, const QString& dir) {
    const QString csv = dir + QStringLiteral("/all.csv");
    world.prompts.expectSaveFile(csv);
    world.form.action(QStringLiteral("mnuCSVexportAll"))->trigger();
    ASSERT_TRUE(support::waitUntil([&] { return !world.core.csvExport().running() && QFile::exists(csv); }));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_GE(lines.size(), 2);
    const QList<QByteArray> heading = lines[0].trimmed().split(',');
    const QList<QByteArray> first = lines[1].trimmed().split(',');
    ASSERT_EQ(heading.size(), first.size());
    int column = -1;
    for (int i = 2; i < first.size(); ++i)
        if (first[i].trimmed().toInt() == kHeight)
            column = i;
    ASSERT_GE(column, 0);
    EXPECT_EQ(heading[column].trimmed(), QByteArray("23000000"));

    const QString hvd = dir + QStringLiteral("/peak.hvd");
    world.dataFileForms.setModalRunner([](QDialog& dialog) {
        if (auto* b = dialog.findChild<QPushButton*>(QStringLiteral("cmdExport")))
            b->click();
        return dialog.result();
    });
    world.prompts.expectSaveFile(hvd);
    world.core.hvdExport().mnuExportThisFreq_Click(kPeakHz);
    ASSERT_TRUE(support::waitUntil([&] { return !world.core.hvdExport().running() && QFile::exists(hvd); }));
    QFile h(hvd);
    ASSERT_TRUE(h.open(QIODevice::ReadOnly));
    const QByteArray bytes = h.readAll();
    const auto header = state::SpsHeader::decode(bytes);
    ASSERT_TRUE(header.ok());
    const QByteArray notes = bytes.mid(state::SpsHeader::kBytes, header->NotesLength);
    EXPECT_TRUE(notes.contains("CHL023.000MHz")) << notes.toStdString();
    const QByteArray values = bytes.mid(state::SpsHeader::kBytes + header->NotesLength);
    ASSERT_GE(values.size(), 2);
    EXPECT_EQ(static_cast<uint8_t>(values[0]) + 256 * static_cast<uint8_t>(values[1]), kHeight);

    const QString seed = dir + QStringLiteral("/seed.csv");
    world.prompts.expectSaveFile(seed);
    world.prompts.expectMessage(platform::MsgResult::Ok);
    world.form.action(QStringLiteral("mnuSaveSeedFromView"))->trigger();
    QFile s(seed);
    ASSERT_TRUE(s.open(QIODevice::ReadOnly));
    bool named = false;
    for (const QByteArray& line : s.readAll().split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(',');
        if (fields.size() >= 3 && fields[2].trimmed().toDouble() > (kFloor + kHeight) / 2.0) {
            EXPECT_EQ(fields[1].trimmed(), QByteArray("23000000")) << line.toStdString();
            named = true;
        }
    }
    EXPECT_TRUE(named);
}

// A calibration written from sums where only the peak's channel rises: its line names 23 MHz.
void expectCalibrationNamesThePeak(World& world, const QString& dir) {
    auto& stats = world.core.pipeline().statistics();
    stats.CalCounts.fill(10);
    const int peakChannel = [&] {
        // The channel (from the low end) of the peak in the last record on the chart.
        const QByteArray record = world.core.waterfall().screenBufferEntry(0);
        for (int k = 0; k < kChannels; ++k)
            if (valueAt(record, k) == kHeight)
                return kChannels - 1 - k;
        return -1;
    }();
    ASSERT_GE(peakChannel, 0);
    for (int step = 0; step < 16; ++step)
        for (int ch = 0; ch < kChannels; ++ch)
            acquisition::calCell(stats.CalSums, step, ch) = 10.0 * (ch == peakChannel ? 7 : 1) * (step + 1);
    world.core.save().LiveSaveFile = dir + QStringLiteral("/cal.spt");
    ASSERT_TRUE(world.core.corrections().ProcessCal().ok());
    QFile f(dir + QStringLiteral("/cal-Cal.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_GT(lines.size(), 1 + peakChannel);
    const QList<QByteArray> line = lines[1 + peakChannel].trimmed().split(',');
    ASSERT_GE(line.size(), 4);
    EXPECT_EQ(line[0].trimmed().toInt(), peakChannel);
    EXPECT_EQ(line[1].trimmed(), QByteArray("23000000"));
    EXPECT_EQ(line[3].trimmed(), QByteArray("7.0"));
}

// The voltmeter opened, then a plain click on the peak's row during the run.
void pickPeakForVoltmeter(World& world, int row) {
    instruments::Voltmeter& meter = world.core.voltmeter();
    if (!meter.shown())
        meter.mnuVoltmeter_Click();
    const int column = world.core.display().ChartWidth - 1;
    mouse(world.wiring.topChart(), QEvent::MouseButtonPress, QPointF(column, row), Qt::LeftButton);
    mouse(world.wiring.topChart(), QEvent::MouseButtonRelease, QPointF(column, row), Qt::LeftButton);
}

// From the next average on, the voltmeter reads the peak at 23 MHz.
void expectVoltmeterReadsThePeak(World& world) {
    instruments::Voltmeter& meter = world.core.voltmeter();
    const QString expected = common::formatNumber(kHeight, u"0.00");
    EXPECT_TRUE(pumpUntil([&] { return meter.view().volts[0] == expected; }, 20000))
        << meter.view().volts[0].toStdString() << " at " << meter.view().frequency.toStdString();
    EXPECT_EQ(meter.view().frequency, QStringLiteral("23.000000 MHz"));
}

QString savedFile(const QString& dir) {
    QDirIterator it(dir, {QStringLiteral("*.sps")}, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

// The recorded file in a fresh program: chart, scale, pointer, scope pointer and every export.
void checkLoadedBack(const QString& file) {
    ASSERT_TRUE(QFileInfo::exists(file));
    QTemporaryDir dir;
    World world(dir.path());
    ChartRig rig(world);
    world.useReceiver(0, 100);
    world.form.show();
    ASSERT_TRUE(world.core.spsFile().loadDataFile(file)) << world.form.status().toStdString();
    ASSERT_EQ(world.run.geometry.NumChannels, kChannels);
    const QImage top = world.core.waterfall().picShowTop().image();
    const int row = peakRow(world, top, 0);
    ASSERT_GE(row, 0);
    expectScaleTickOn(world, row);
    expectPointerReadsThePeak(world, 0, row);
    expectScopePointerReadsThePeak(world);
    expectExportsNameThePeak(world, dir.path());
}

}  // namespace

TEST(FrequencyOfEveryValue, SerialReceiverLineIsNamedAlikeEverywhereLiveAndLoaded) {
    testsupport::SocatPtyPair pair;
    if (!pair.ok())
        GTEST_SKIP() << "socat pty pair not available";
    QTemporaryDir dir;
    QString file;
    {
        World world(dir.path());
        ChartRig rig(world);
        world.settings.setValue(kApp, QStringLiteral("SerialDevices"), QStringLiteral("COM5"),
                                pair.nearEnd());
        world.run.ComPort2 = 5;
        world.options.SaveOnConnect = true;
        testsupport::ReceiverSimulator simulator(pair.farEnd(), true);
        ASSERT_TRUE(simulator.isOpen());
        simulator.setRecordsPerSecond(40);
        simulator.setPeak(kPeakHz, kFloor, kHeight);
        world.useReceiver(6, kChannels);
        world.core.controlModel().setCaption(spectrograph::ControlId::txtLowF, QStringLiteral("18"));
        world.core.controlModel().setCaption(spectrograph::ControlId::txtHiF, QStringLiteral("28"));
        world.run.LowF = 18e6;
        world.run.HiF = 28e6;
        world.core.waterfall().SetUpCharts();
        world.form.show();
        auto* start = world.form.findChild<QPushButton*>(QStringLiteral("cmdStart"));
        ASSERT_TRUE(start && start->isEnabled());
        start->click();
        ASSERT_TRUE(world.run.Scanning) << world.form.status().toStdString();
        ASSERT_TRUE(pumpUntil([&] { return world.core.times().sweeps >= 20; }, 20000));
        // The simulator put the line on the value its tuning brings nearest 23 MHz.
        ASSERT_EQ(simulator.peakValue(), 100);
        // Within the rounding of the tuning and step words.
        ASSERT_NEAR(simulator.receiveFrequencyOf(100), kPeakHz, 50);

        const int column = world.core.display().ChartWidth - 1;
        const int row = peakRow(world, world.core.waterfall().picShowTop().image(), column);
        ASSERT_EQ(row, 100);
        expectScaleTickOn(world, row);
        pickPeakForVoltmeter(world, row);
        expectVoltmeterReadsThePeak(world);
        start->click();
        ASSERT_FALSE(world.run.Scanning);
        expectScopePointerReadsThePeak(world);
        expectCalibrationNamesThePeak(world, dir.path());
        file = savedFile(dir.path());
    }
    checkLoadedBack(file);
}

TEST(FrequencyOfEveryValue, BridgeLineIsNamedAlikeEverywhereLiveAndLoaded) {
    // 10 MHz of bins centred on 23 MHz: 18 to 28 MHz, 200 bins 50 kHz apart.
    support::BridgePeer peer(QByteArrayLiteral("S 10000000|F 23000000|C 200|R 1|O 0|"));
    ASSERT_TRUE(peer.isListening());
    QTemporaryDir dir;
    QString file;
    {
        World world(dir.path());
        ChartRig rig(world);
        world.options.SaveOnConnect = true;
        world.core.runController().RCVRremoteIP = QStringLiteral("127.0.0.1");
        world.core.runController().RCVRremoteport = peer.port();
        world.useReceiver(7, kChannels);
        world.form.show();
        world.core.runController().cmdStart_Click();
        ASSERT_TRUE(pumpUntil([&] { return peer.connected() && world.run.Scanning; }, 10000))
            << world.form.status().toStdString();
        ASSERT_EQ(world.run.LowF, 18e6);
        ASSERT_EQ(world.run.HiF, 28e6);
        const QByteArray frame = bridgeFrame(23e6, 10e6, kChannels);
        ASSERT_FALSE(frame.isEmpty()) << "the bridge has no bin at 23.000 MHz";
        std::vector<QByteArray> frames(40, frame);
        peer.sendFrames(frames, 4096, 5);
        ASSERT_TRUE(pumpUntil([&] { return world.core.times().sweeps >= 40; }, 10000));
        const int column = world.core.display().ChartWidth - 1;
        const int row = peakRow(world, world.core.waterfall().picShowTop().image(), column);
        ASSERT_GE(row, 0);
        expectScaleTickOn(world, row);
        // The voltmeter follows from the next average: more frames after the click.
        pickPeakForVoltmeter(world, row);
        peer.sendFrames(std::vector<QByteArray>(40, frame), 4096, 6);
        expectVoltmeterReadsThePeak(world);
        world.core.runController().cmdStart_Click();
        ASSERT_FALSE(world.run.Scanning);
        expectScopePointerReadsThePeak(world);
        expectCalibrationNamesThePeak(world, dir.path());
        file = savedFile(dir.path());
    }
    checkLoadedBack(file);
}
// A server whose receiver is the serial simulator and a client viewing it: the client names the
// line where the server's receiver measured it, live and in the file it recorded, whether the
// server's band and channel count were set before the client connected or changed afterwards.
struct NetworkCase {
    const char* name;
    bool bandTypedAfterConnect;
    bool channelsChosenAfterConnect;
};

// The band as the server's user types it: both boxes, Enter in each.
void typeBand(World& server, ChartRig& serverRig, const QString& low, const QString& high) {
    server.core.controlModel().setCaption(spectrograph::ControlId::txtLowF, low);
    serverRig.charts.txtLowFEnter();
    server.core.controlModel().setCaption(spectrograph::ControlId::txtHiF, high);
    serverRig.charts.txtHiFEnter();
}

class NetworkClientFrequency : public ::testing::TestWithParam<NetworkCase> {
protected:
    // The server's receiver: the simulator on the far end of a pty pair, its line at 23 MHz.
    void SetUp() override {
        m_pair = std::make_unique<testsupport::SocatPtyPair>();
        if (!m_pair->ok())
            GTEST_SKIP() << "socat pty pair not available";
        m_simulator = std::make_unique<testsupport::ReceiverSimulator>(m_pair->farEnd(), true);
        ASSERT_TRUE(m_simulator->isOpen());
        m_simulator->setRecordsPerSecond(40);
        m_simulator->setPeak(kPeakHz, kFloor, kHeight);
    }

    void startServer(World& server, ChartRig& serverRig, quint16& port);
    void connectClient(World& client, World& server, quint16 port);
    void setWhatWasLeftForAfterTheConnection(World& server, ChartRig& serverRig);
    void startServerRunAndWaitForSweeps(World& server, World& client, QPushButton*& start);

    std::unique_ptr<testsupport::SocatPtyPair> m_pair;
    std::unique_ptr<testsupport::ReceiverSimulator> m_simulator;
};

// The server on the serial receiver with 20-29 MHz typed, then 18-28 MHz unless the case types
// it after the connection; it listens on a free port.
void NetworkClientFrequency::startServer(World& server, ChartRig& serverRig, quint16& port) {
    const NetworkCase& c = GetParam();
    server.settings.setValue(kApp, QStringLiteral("SerialDevices"), QStringLiteral("COM5"),
                             m_pair->nearEnd());
    server.run.ComPort2 = 5;
    server.useReceiver(6, c.channelsChosenAfterConnect ? kChannels / 2 : kChannels);
    typeBand(server, serverRig, QStringLiteral("20"), QStringLiteral("29"));
    ASSERT_EQ(server.run.LowF, 20e6);
    ASSERT_EQ(server.run.HiF, 29e6);
    if (!c.bandTypedAfterConnect)
        typeBand(server, serverRig, QStringLiteral("18"), QStringLiteral("28"));
    server.options.LocalIP = QStringLiteral("127.0.0.1");
    server.options.LocalServerPort = 0;  // a free port
    server.core.modes().mnuServerClick();
    ASSERT_EQ(server.run.OpMode, 3);
    port = server.core.server().listeningPort();
    ASSERT_GT(port, 0) << server.form.status().toStdString();
}

// The client records live from the connection on and takes the server's channel count.
void NetworkClientFrequency::connectClient(World& client, World& server, quint16 port) {
    client.options.SaveOnConnect = true;
    client.chooseServer(port);
    ASSERT_EQ(client.run.OpMode, 2);
    client.core.client().cmdConnectClick();
    ASSERT_TRUE(client.core.client().isConnected()) << client.form.status().toStdString();
    ASSERT_TRUE(pumpUntil([&] { return server.core.net().NumClients == 1; }, 10000));
    const int connectedChannels = server.run.geometry.NumChannels;
    ASSERT_TRUE(pumpUntil([&] { return client.run.geometry.NumChannels == connectedChannels; }, 10000));
}

// The channel count or the band the case changes on the server once the client is connected.
void NetworkClientFrequency::setWhatWasLeftForAfterTheConnection(World& server, ChartRig& serverRig) {
    const NetworkCase& c = GetParam();
    if (c.channelsChosenAfterConnect)
        server.useReceiver(6, kChannels);
    if (c.bandTypedAfterConnect)
        typeBand(server, serverRig, QStringLiteral("18"), QStringLiteral("28"));
    ASSERT_EQ(server.run.geometry.NumChannels, kChannels);
    ASSERT_EQ(server.run.LowF, 18e6);
    ASSERT_EQ(server.run.HiF, 28e6);
}

// Start pressed on the server; the client shows its band and channels once 20 sweeps arrived.
void NetworkClientFrequency::startServerRunAndWaitForSweeps(World& server, World& client,
                                                            QPushButton*& start) {
    start = server.form.findChild<QPushButton*>(QStringLiteral("cmdStart"));
    ASSERT_TRUE(start && start->isEnabled());
    start->click();
    ASSERT_TRUE(server.run.Scanning) << server.form.status().toStdString();
    ASSERT_TRUE(pumpUntil([&] { return client.core.times().sweeps >= 20; }, 20000))
        << client.core.times().sweeps << " " << client.form.status().toStdString();
    // The simulator put the line on the value its tuning brings nearest 23 MHz.
    ASSERT_EQ(m_simulator->peakValue(), 100);
    ASSERT_NEAR(m_simulator->receiveFrequencyOf(100), kPeakHz, 50);
    EXPECT_EQ(client.run.LowF, 18e6);
    EXPECT_EQ(client.run.HiF, 28e6);
    EXPECT_EQ(client.run.geometry.NumChannels, kChannels);
}

TEST_P(NetworkClientFrequency, LineIsNamedAlikeEverywhereLiveAndLoaded) {
    QTemporaryDir serverDir;
    World server(serverDir.path());
    ChartRig serverRig(server);
    quint16 port = 0;
    ASSERT_NO_FATAL_FAILURE(startServer(server, serverRig, port));

    QTemporaryDir clientDir;
    QString file;
    {
        World client(clientDir.path());
        ChartRig rig(client);
        ASSERT_NO_FATAL_FAILURE(connectClient(client, server, port));
        ASSERT_NO_FATAL_FAILURE(setWhatWasLeftForAfterTheConnection(server, serverRig));
        QPushButton* start = nullptr;
        ASSERT_NO_FATAL_FAILURE(startServerRunAndWaitForSweeps(server, client, start));

        const int column = client.core.display().ChartWidth - 1;
        const int row = peakRow(client, client.core.waterfall().picShowTop().image(), column);
        ASSERT_EQ(row, 100);
        expectScaleTickOn(client, row);
        pickPeakForVoltmeter(client, row);
        expectVoltmeterReadsThePeak(client);
        start->click();
        ASSERT_FALSE(server.run.Scanning);
        ASSERT_TRUE(pumpUntil([&] { return !client.run.Scanning; }, 10000));
        expectScopePointerReadsThePeak(client);
        expectCalibrationNamesThePeak(client, clientDir.path());
        // Disconnect ends the client's recording as a data file.
        client.core.client().cmdConnectClick();
        ASSERT_FALSE(client.core.client().isConnected());
        file = savedFile(clientDir.path());
    }
    checkLoadedBack(file);
}

INSTANTIATE_TEST_SUITE_P(FrequencyOfEveryValue, NetworkClientFrequency,
                         ::testing::Values(NetworkCase{"BandSetBeforeTheClientConnected", false, false},
                                           NetworkCase{"BandTypedAfterTheClientConnected", true, false},
                                           NetworkCase{"ChannelsChosenAfterTheClientConnected", false, true}),
                         [](const ::testing::TestParamInfo<NetworkCase>& param) { return param.param.name; });
