// Two spectrograph processes: the real program as a server running a serial run on the
// simulator, started with its own home and settings, and a client in this process that shows
// its live waterfall.

#include <QDBusConnection>
#include <QDirIterator>
#include <QFileInfo>
#include <QHostAddress>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QSaveFile>
#include <QTcpServer>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/clock.h"
#include "spectrograph/acquisition/run_control.h"
#include "spectrograph/acquisition/sweep_pipeline.h"
#include "spectrograph/datafiles/live_recorder.h"
#include "spectrograph/datafiles/sps_file.h"
#include "spectrograph/display/colour_mapping.h"
#include "spectrograph/network/bus_publisher_object.h"
#include "spectrograph/network/net_client.h"
#include "spectrograph/network/network_modes.h"
#include "spectrograph/network/publisher_link.h"
#include "spectrograph/shell/log_and_status.h"
#include "spectrograph/state/reply_wait.h"
#include "spectrograph/tests/e2e_world.h"
#include "tests/support/http_server.h"
#include "tests/support/receiver_simulator.h"
#include "tests/support/skip_policy.h"

using namespace spectrograph;
using namespace spectrograph::e2e;

namespace {

constexpr int kChannels = 100;
constexpr int kComPort = 5;
constexpr int kWantedColumns = 80;

// A port nobody listens on at the moment.
quint16 freePort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// The settings file the program reads at start, in the INI layout of its settings store.
bool writeSettings(const QString& configHome, const std::vector<std::pair<QString, QString>>& settings,
                   const QString& device) {
    if (!QDir().mkpath(configHome + QStringLiteral("/radiosuite")))
        return false;
    QByteArray text = "[" + kSettings.toUtf8() + "]\n";
    for (const auto& [key, value] : settings)
        text += key.toUtf8() + '=' + value.toUtf8() + '\n';
    text += "\n[SerialDevices]\nCOM" + QByteArray::number(kComPort) + '=' + device.toUtf8() + '\n';
    QSaveFile file(configHome + QStringLiteral("/radiosuite/") + kApp + QStringLiteral(".ini"));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text);
    return file.commit();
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

// The program's session log (every file of it under the data folder), as it stands on disk.
QString sessionLogText(const QString& dataDirectory) {
    QString text;
    QDirIterator it(dataDirectory, {QStringLiteral("*SLog.txt")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromLatin1(file.readAll()).remove(QLatin1Char('\r'));
    }
    return text;
}

// The number after the last "Total Clients: " of the session log; -1 before the first.
int lastTotalClients(const QString& log) {
    const QString marker = QStringLiteral("Total Clients: ");
    const qsizetype at = log.lastIndexOf(marker);
    if (at < 0)
        return -1;
    bool ok = false;
    const int count = log.mid(at + marker.size()).section(QLatin1Char('\n'), 0, 0).trimmed().toInt(&ok);
    return ok ? count : -1;
}

QStringList filesUnder(const QString& folder, const QString& pattern) {
    QStringList found;
    QDirIterator it(folder, {pattern}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

// The sweep records of a data file, in order; empty when it does not load.
std::vector<QByteArray> sweepsOfDataFile(const QString& path) {
    const auto layout = datafiles::SpsFile::inspectFile(path, state::RunState{});
    QFile file(path);
    if (!layout.ok() || !file.open(QIODevice::ReadOnly) || !file.seek(layout.value().dataStart))
        return {};
    std::vector<QByteArray> sweeps;
    for (int64_t k = 0; k < layout.value().numSweeps; ++k)
        sweeps.push_back(file.read(layout.value().geometry.SweepBytes));
    return sweeps;
}

// A server that starts its run by itself on the simulated receiver of the pty pair.
std::vector<std::pair<QString, QString>> serverSettings(quint16 port, const QString& support,
                                                        const QString& data, const QString& colourTable,
                                                        const QString& observatory) {
    return {{QStringLiteral("OpMode"), QStringLiteral("3")},
            {QStringLiteral("ServerAutoStart"), QStringLiteral("True")},
            {QStringLiteral("LocalIP"), QStringLiteral("127.0.0.1")},
            {QStringLiteral("LocalServerPort"), QString::number(port)},
            {QStringLiteral("Spec"), QStringLiteral("0")},
            {QStringLiteral("NumChannels"), QString::number(kChannels)},
            {QStringLiteral("ComPort2"), QString::number(kComPort)},
            {QStringLiteral("UpdateInterval"), QStringLiteral("100")},
            {QStringLiteral("Observatory"), observatory},
            {QStringLiteral("SupportDir"), support},
            {QStringLiteral("DataDirectory"), data},
            {QStringLiteral("ColorFileName"), colourTable},
            {QStringLiteral("AutoNews"), QStringLiteral("False")}};
}

// The program as a child process, its output kept for failure reports.
class ServerProcess {
public:
    ServerProcess(const QString& program, const QString& home, const QString& dataDirectory)
        : m_dataDirectory(dataDirectory) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
        env.insert(QStringLiteral("XDG_DOCUMENTS_DIR"), home + QStringLiteral("/Documents"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_process.setProcessEnvironment(env);
        m_process.setWorkingDirectory(home);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput,
                         [this] { m_out += m_process.readAllStandardOutput(); });
        QObject::connect(&m_process, &QProcess::readyReadStandardError,
                         [this] { m_err += m_process.readAllStandardError(); });
        m_process.start(program, {});
    }
    ~ServerProcess() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

    bool started() { return m_process.waitForStarted(10000); }
    bool running() const { return m_process.state() == QProcess::Running; }
    void terminate() { m_process.terminate(); }
    void kill() { m_process.kill(); }
    int exitCode() const { return m_process.exitCode(); }
    QProcess::ExitStatus exitStatus() const { return m_process.exitStatus(); }

    // Standard output, standard error and the session log, for a failure message.
    std::string report() {
        m_out += m_process.readAllStandardOutput();
        m_err += m_process.readAllStandardError();
        return (QStringLiteral("\n--- server stdout ---\n") + QString::fromLocal8Bit(m_out) +
                QStringLiteral("\n--- server stderr ---\n") + QString::fromLocal8Bit(m_err) +
                QStringLiteral("\n--- server session log ---\n") + sessionLogText(m_dataDirectory))
            .toStdString();
    }

private:
    QString m_dataDirectory;
    QProcess m_process;
    QByteArray m_out;
    QByteArray m_err;
};

}  // namespace

// The program started in server mode with its run starting by itself serves its live sweeps:
// a client connected to it draws them, every column the colours of one simulator record in
// the order sent; the client's disconnect is seen by the server, a termination signal ends
// the server with exit code 0, and the data file it saved holds the client's columns.
TEST(SpectrographProcesses, ClientShowsTheLiveWaterfallOfAServerProcess) {
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/spectrograph");
    if (!QFileInfo(program).isExecutable())
        GTEST_SKIP() << "the spectrograph program is not built next to this test: " << program.toStdString();
    testsupport::SocatPtyPair pair;
    if (!pair.ok())
        GTEST_SKIP() << "socat pty pair not available";
    testsupport::ReceiverSimulator simulator(pair.farEnd(), false);
    ASSERT_TRUE(simulator.isOpen());
    simulator.setRecordsPerSecond(40);
    const quint16 port = freePort();
    ASSERT_GT(port, 0);

    // The server's own home: settings, support and data folders.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString support = home.path() + QStringLiteral("/support");
    const QString data = home.path() + QStringLiteral("/data");
    const QString colourTable = support + QStringLiteral("/Color Files/grey.txt");
    ASSERT_TRUE(QDir().mkpath(support + QStringLiteral("/Color Files")));
    ASSERT_TRUE(QDir().mkpath(data));
    ASSERT_TRUE(writeGreyColourTable(colourTable));
    ASSERT_TRUE(writeSettings(
        home.path() + QStringLiteral("/.config"),
        serverSettings(port, support, data, colourTable, QStringLiteral("ProcessServer")), pair.nearEnd()));

    ServerProcess server(program, home.path(), data);
    ASSERT_TRUE(server.started()) << server.report();
    // The run started by itself: the simulator streams; the server listens by then.
    ASSERT_TRUE(pumpUntil([&] { return simulator.recordsSent() >= 5 || !server.running(); }, 30000))
        << server.report();
    ASSERT_TRUE(server.running()) << server.report();
    ASSERT_TRUE(simulator.sweeping()) << server.report();

    // The client connects as a user does: manual entry of the server, then Connect.
    QTemporaryDir clientDir;
    World client(clientDir.path());
    client.chooseServer(port);
    ASSERT_EQ(client.run.OpMode, 2);
    auto* connectButton = client.form.findChild<QPushButton*>(QStringLiteral("cmdConnect"));
    ASSERT_TRUE(connectButton);
    const auto clientReport = [&] {
        return "\n--- client status ---\n" + client.form.status().toStdString() +
               "\n--- client session log ---\n" + client.shell.SessionLogText.toStdString();
    };
    connectButton->click();
    ASSERT_TRUE(client.core.client().isConnected()) << clientReport() << server.report();
    ASSERT_TRUE(pumpUntil([&] { return lastTotalClients(sessionLogText(data)) == 1; }, 10000))
        << server.report();
    ASSERT_TRUE(pumpUntil([&] { return client.run.geometry.NumChannels == kChannels; }, 10000))
        << client.run.geometry.NumChannels << clientReport() << server.report();
    ASSERT_TRUE(pumpUntil([&] { return client.core.times().sweeps >= kWantedColumns; }, 30000))
        << client.core.times().sweeps << " sweeps" << clientReport() << server.report();
    EXPECT_TRUE(client.run.Scanning) << clientReport();

    // Without events pumped the chart stands still. Each drawn column holds one record the
    // simulator sent and shows its colours; from right to left they are the records sent last
    // to first, none lost or repeated.
    const QImage top = client.core.waterfall().picShowTop().image();
    const int width = client.core.display().ChartWidth;
    ASSERT_EQ(top.width(), width);
    ASSERT_GE(top.height(), kChannels);
    const int drawn = std::min(client.core.times().sweeps, width);
    const auto entryOf = [&](int x) {
        const int entry = client.core.waterfall().entryForColumn(width - 1 - x);
        return entry < 0 ? QByteArray() : client.core.waterfall().screenBufferEntry(entry);
    };
    const QByteArray newest = entryOf(0);
    ASSERT_GE(newest.size(), 2 * kChannels);
    ASSERT_LT(simulator.recordsSent(), 4096);
    const int last = valueAt(newest, 0);  // record n starts with value n
    ASSERT_LT(last, simulator.recordsSent());
    ASSERT_GE(last + 1, drawn);
    std::vector<QByteArray> shown;  // the values of the columns, newest first
    int wrongValues = 0;
    int wrongColours = 0;
    int firstWrong = -1;  // counted from the right
    for (int x = 0; x < drawn; ++x) {
        const QByteArray sent = testsupport::ReceiverSimulator::recordFor(last - x, kChannels);
        shown.push_back(entryOf(x).left(2 * kChannels));
        const bool valuesWrong = shown.back() != sent.left(2 * kChannels);
        const bool coloursWrong = wrongRows(client.core, top, width - 1 - x, sent) != 0;
        wrongValues += valuesWrong ? 1 : 0;
        wrongColours += coloursWrong ? 1 : 0;
        if ((valuesWrong || coloursWrong) && firstWrong < 0)
            firstWrong = x;
    }
    EXPECT_EQ(wrongValues, 0) << "of " << drawn << " columns; first wrong column " << firstWrong
                              << " from the right";
    EXPECT_EQ(wrongColours, 0) << "of " << drawn << " columns; first wrong column " << firstWrong
                               << " from the right";

    // The client disconnects: it stays idle in client mode and the server counts no client.
    EXPECT_EQ(client.core.client().connectCaption(), QStringLiteral("&Disconnect"));
    connectButton->click();
    EXPECT_FALSE(client.core.client().isConnected());
    EXPECT_EQ(client.core.client().connectCaption(), QStringLiteral("&Connect"));
    EXPECT_TRUE(pumpUntil([&] { return lastTotalClients(sessionLogText(data)) == 0; }, 10000))
        << server.report();
    pumpUntil([] { return false; }, 300);  // no reconnection follows
    EXPECT_FALSE(client.core.client().isConnected());
    EXPECT_EQ(client.run.OpMode, 2);
    client.form.close();

    // The server, still running its run, ends on a termination signal with exit code 0.
    ASSERT_TRUE(server.running()) << server.report();
    server.terminate();
    ASSERT_TRUE(pumpUntil([&] { return !server.running(); }, 30000)) << "still running" << server.report();
    EXPECT_EQ(server.exitStatus(), QProcess::NormalExit) << server.report();
    EXPECT_EQ(server.exitCode(), 0) << server.report();

    // The server recorded its run live and saved it at the end: the client's columns are
    // consecutive sweeps of that data file.
    const QStringList saved = filesUnder(data, QStringLiteral("*.sps"));
    ASSERT_EQ(saved.size(), 1) << server.report();
    const std::vector<QByteArray> sweeps = sweepsOfDataFile(saved.front());
    int newestAt = -1;
    for (int k = 0; k < static_cast<int>(sweeps.size()) && newestAt < 0; ++k)
        if (sweeps[static_cast<size_t>(k)].left(2 * kChannels) == shown.front())
            newestAt = k;
    ASSERT_GE(newestAt + 1, drawn) << sweeps.size() << " sweeps saved";
    int differing = 0;
    for (int x = 0; x < drawn; ++x)
        if (sweeps[static_cast<size_t>(newestAt - x)].left(2 * kChannels) != shown[static_cast<size_t>(x)])
            ++differing;
    EXPECT_EQ(differing, 0) << "of " << drawn << " columns";
}

// Every sweep the client's run accepts, in order.
struct ReceivedSweeps final : state::SweepListener {
    void sweepAccepted(const state::AcceptedSweep& sweep) override {
        if (!sweep.replayed)
            records.push_back(sweep.record);
    }
    std::vector<QByteArray> records;
};

// A client records the live run of a server process that is killed (SIGKILL) and then stopped
// (SIGTERM), each time restarted on the same port: after each loss the client ends idle or
// reconnecting, never stuck; it connects to each new server, and its data files hold every
// sweep it received, in order, with no live pair (.spt/.sph) left behind.
TEST(SpectrographProcesses, ClientLiveSaveKeepsEverySweepThroughTwoServerRestarts) {
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/spectrograph");
    if (!QFileInfo(program).isExecutable())
        GTEST_SKIP() << "the spectrograph program is not built next to this test: " << program.toStdString();
    testsupport::SocatPtyPair pair;
    if (!pair.ok())
        GTEST_SKIP() << "socat pty pair not available";
    testsupport::ReceiverSimulator simulator(pair.farEnd(), false);
    ASSERT_TRUE(simulator.isOpen());
    simulator.setRecordsPerSecond(40);
    const quint16 port = freePort();
    ASSERT_GT(port, 0);

    // Each server process has a home of its own, so none finds another's live files.
    std::vector<std::unique_ptr<QTemporaryDir>> homes;
    std::unique_ptr<ServerProcess> server;
    auto startServer = [&]() -> bool {
        homes.push_back(std::make_unique<QTemporaryDir>());
        const QString home = homes.back()->path();
        const QString support = home + QStringLiteral("/support");
        const QString data = home + QStringLiteral("/data");
        const QString colourTable = support + QStringLiteral("/Color Files/grey.txt");
        if (!QDir().mkpath(support + QStringLiteral("/Color Files")) || !QDir().mkpath(data) ||
            !writeGreyColourTable(colourTable) ||
            !writeSettings(home + QStringLiteral("/.config"),
                           serverSettings(port, support, data, colourTable, QStringLiteral("RestartServer")),
                           pair.nearEnd()))
            return false;
        server = std::make_unique<ServerProcess>(program, home, data);
        return server->started();
    };

    QTemporaryDir clientDir;
    World client(clientDir.path());
    client.options.SaveOnConnect = true;
    ReceivedSweeps received;
    client.core.pipeline().addListener(received);
    client.chooseServer(port);
    auto* connectButton = client.form.findChild<QPushButton*>(QStringLiteral("cmdConnect"));
    ASSERT_TRUE(connectButton);
    const auto clientReport = [&] {
        return "\n--- client status ---\n" + client.form.status().toStdString() +
               "\n--- client session log ---\n" + client.shell.SessionLogText.toStdString();
    };
    // Connects as a user does, pressing Connect again while the new server is still starting.
    auto connectAndRecord = [&] {
        const bool connected = pumpUntil(
            [&] {
                if (client.core.client().isConnected())
                    return true;
                if (!client.core.net().DisconnectInProgress &&
                    client.core.client().connectCaption() == QStringLiteral("&Connect")) {
                    client.core.net().ManualEntryChosen = true;
                    connectButton->click();
                }
                return client.core.client().isConnected();
            },
            30000);
        return connected && pumpUntil(
                                [&] {
                                    return client.core.live().LiveSaving() &&
                                           client.core.live().sweepsWritten() >= 20;
                                },
                                30000);
    };

    ASSERT_TRUE(startServer()) << server->report();
    ASSERT_TRUE(pumpUntil([&] { return simulator.recordsSent() >= 5 || !server->running(); }, 30000))
        << server->report();
    ASSERT_TRUE(connectAndRecord()) << clientReport() << server->report();

    for (const bool hardKill : {true, false}) {
        SCOPED_TRACE(hardKill ? "SIGKILL" : "SIGTERM");
        if (hardKill)
            server->kill();
        else
            server->terminate();
        ASSERT_TRUE(pumpUntil([&] { return !server->running(); }, 30000)) << server->report();
        // The client settles idle: no server to reconnect to.
        ASSERT_TRUE(pumpUntil(
            [&] {
                return !client.core.net().DisconnectInProgress && !client.core.client().isConnected() &&
                       !client.core.live().LiveSaving();
            },
            30000))
            << clientReport();
        pumpUntil([] { return false; }, 500);
        EXPECT_FALSE(client.core.client().isConnected());
        EXPECT_EQ(client.core.client().connectCaption(), QStringLiteral("&Connect")) << clientReport();
        ASSERT_TRUE(startServer()) << server->report();
        ASSERT_TRUE(connectAndRecord()) << clientReport() << server->report();
    }
    connectButton->click();  // Disconnect: the last recording ends as a data file
    ASSERT_FALSE(client.core.client().isConnected());
    ASSERT_FALSE(client.core.live().LiveSaving());
    server->terminate();
    pumpUntil([&] { return !server->running(); }, 30000);

    EXPECT_TRUE(filesUnder(clientDir.path(), QStringLiteral("*.spt")).isEmpty()) << clientReport();
    EXPECT_TRUE(filesUnder(clientDir.path(), QStringLiteral("*.sph")).isEmpty()) << clientReport();
    QStringList saved = filesUnder(clientDir.path(), QStringLiteral("*.sps"));
    saved.sort();  // named after their start times
    ASSERT_GE(saved.size(), 3) << clientReport();
    std::vector<QByteArray> inFiles;
    for (const QString& path : saved) {
        const std::vector<QByteArray> sweeps = sweepsOfDataFile(path);
        EXPECT_FALSE(sweeps.empty()) << path.toStdString();
        inFiles.insert(inFiles.end(), sweeps.begin(), sweeps.end());
    }
    ASSERT_GE(received.records.size(), 60u);
    EXPECT_EQ(inFiles.size(), received.records.size());
    int differing = 0;
    for (size_t k = 0; k < std::min(inFiles.size(), received.records.size()); ++k)
        differing += inFiles[k] != received.records[k] ? 1 : 0;
    EXPECT_EQ(differing, 0);
    // What was received is the simulator's records in the order it sent them; each new server
    // starts the simulator's numbering again, so the numbers fall exactly at the two restarts.
    int falls = 0;
    for (size_t k = 1; k < received.records.size(); ++k)
        falls += valueAt(received.records[k], 0) <= valueAt(received.records[k - 1], 0) ? 1 : 0;
    EXPECT_EQ(falls, 2);
}

// A server process with "Make Public" on publishes itself through the real publisher program to
// a locator on 127.0.0.1; another instance's list on the same session bus shows it, and its
// address and port from that list reach the server. Needs a session bus of its own.
TEST(SpectrographProcesses, PublicServerIsListedAndReachedFromTheList) {
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/spectrograph");
    if (!QFileInfo(program).isExecutable())
        GTEST_SKIP() << "the spectrograph program is not built next to this test: " << program.toStdString();
    if (!QDBusConnection::sessionBus().isConnected() || qEnvironmentVariableIsEmpty("SUITE_OWN_SESSION_BUS"))
        SUITE_SKIP_BY_DESIGN() << "runs only on a session bus of its own";
    testsupport::SocatPtyPair pair;
    if (!pair.ok())
        GTEST_SKIP() << "socat pty pair not available";
    testsupport::ReceiverSimulator simulator(pair.farEnd(), false);
    ASSERT_TRUE(simulator.isOpen());
    simulator.setRecordsPerSecond(40);
    const quint16 port = freePort();

    // The locator: logins are listed until their logout.
    support::HttpTestServer locator;
    QMap<QString, QString> published;
    locator.answerOthers([&](const QString& target) -> QByteArray {
        const QUrlQuery q{QUrl(target)};
        const QString key = q.queryItemValue(QStringLiteral("port"));
        const QString action = q.queryItemValue(QStringLiteral("action"));
        if (action == QLatin1String("login")) {
            published[key] = QStringLiteral("1|%1|%2|%3|%4<br>")
                                 .arg(q.queryItemValue(QStringLiteral("calling_ip")), key,
                                      q.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded),
                                      q.queryItemValue(QStringLiteral("desc"), QUrl::FullyDecoded));
            return "Server Registered Successfully";
        }
        if (action == QLatin1String("logout")) {
            published.remove(key);
            return "Logout Successful";
        }
        if (action == QLatin1String("refresh"))
            return "Server refreshed successfully";
        return published.values().join(QString()).toLatin1();
    });
    const QString ils = locator.url(QStringLiteral("/cgi-bin/quillet.cgi")).toString();

    QTemporaryDir home;
    const QString support = home.path() + QStringLiteral("/support");
    const QString data = home.path() + QStringLiteral("/data");
    const QString colourTable = support + QStringLiteral("/Color Files/grey.txt");
    ASSERT_TRUE(QDir().mkpath(support + QStringLiteral("/Color Files")));
    ASSERT_TRUE(QDir().mkpath(data));
    ASSERT_TRUE(writeGreyColourTable(colourTable));
    std::vector<std::pair<QString, QString>> settings =
        serverSettings(port, support, data, colourTable, QStringLiteral("Public Server"));
    for (const auto& entry : {std::pair{QStringLiteral("MakePublic"), QStringLiteral("True")},
                              std::pair{QStringLiteral("ShowPublisher"), QStringLiteral("False")},
                              std::pair{QStringLiteral("ILS"), ils},
                              std::pair{QStringLiteral("InternetIP"), QStringLiteral("127.0.0.1")},
                              std::pair{QStringLiteral("Location"), QStringLiteral("Leeds")},
                              std::pair{QStringLiteral("PubCaption"), QStringLiteral("<LOC>")}})
        settings.push_back(entry);
    ASSERT_TRUE(writeSettings(home.path() + QStringLiteral("/.config"), settings, pair.nearEnd()));
    ServerProcess server(program, home.path(), data);
    ASSERT_TRUE(server.started()) << server.report();
    ASSERT_TRUE(
        pumpUntil([&] { return published.contains(QString::number(port)) || !server.running(); }, 60000))
        << server.report();
    ASSERT_TRUE(pumpUntil(
        [&] { return sessionLogText(data).contains(QLatin1String("Successfully Published.")); }, 20000))
        << server.report();

    // Another instance in client mode lists it; the list's entry reaches the server.
    QTemporaryDir clientDir;
    World client(clientDir.path());
    client.options.ILS = ils;
    shell::LogAndStatus log(client.log, client.controls, client.shell);
    state::UiReplyWait wait(client.uiWait);
    network::BusPublisherObject object(QDBusConnection::sessionBus(), client.launcher,
                                       QCoreApplication::applicationDirPath() + QStringLiteral("/velisto"),
                                       wait);
    struct Rows final : network::PublisherWindow {
        void setServerRows(const QStringList& r, const QStringList& t) override {
            rows = r;
            tips = t;
        }
        QStringList tips;
        int selectedServerRow() const override { return rows.isEmpty() ? -1 : 0; }
        void setMakePublic(bool) override {}
        void enableMakePublic() override {}
        void setShowPublisher(bool) override {}
        QStringList rows;
    } rows;
    platform::SystemClock clock;
    network::BusPublisherLink link(
        network::BusPublisherLink::Services{client.run, client.options, client.shell, client.settings,
                                            client.prompts, log, wait, object, rows, clock});
    client.run.OpMode = 2;
    link.GetServerList();
    ASSERT_TRUE(pumpUntil([&] { return !rows.rows.isEmpty(); }, 20000)) << server.report();
    EXPECT_EQ(rows.rows, QStringList{QStringLiteral("  Public Server  Leeds")});
    const auto chosen = link.selectedServer();
    ASSERT_TRUE(chosen);
    client.chooseServer(0);
    client.options.ManualIP = chosen->address;
    client.options.ManualPort = chosen->port;
    client.form.findChild<QPushButton*>(QStringLiteral("cmdConnect"))->click();
    ASSERT_TRUE(client.core.client().isConnected()) << client.form.status().toStdString() << server.report();

    server.terminate();
    ASSERT_TRUE(pumpUntil([&] { return !server.running(); }, 20000)) << server.report();
    // Its farewell withdrew the publication and ended the publisher program.
    EXPECT_TRUE(pumpUntil([&] { return published.isEmpty(); }, 10000)) << server.report();
    EXPECT_TRUE(pumpUntil([&] { return !object.programRunning(); }, 10000)) << server.report();
}
