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

// A server process's own home: settings, support and data folders.
class ServerHome {
public:
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString support() const { return path() + QStringLiteral("/support"); }
    QString data() const { return path() + QStringLiteral("/data"); }
    QString colourTable() const { return support() + QStringLiteral("/Color Files/grey.txt"); }
    std::vector<std::pair<QString, QString>> settings(quint16 port, const QString& observatory) const {
        return serverSettings(port, support(), data(), colourTable(), observatory);
    }

    // The folders, the grey colour table and the settings file; false at the first that fails.
    bool write(const std::vector<std::pair<QString, QString>>& settings, const QString& device) const {
        return QDir().mkpath(support() + QStringLiteral("/Color Files")) && QDir().mkpath(data()) &&
               writeGreyColourTable(colourTable()) &&
               writeSettings(path() + QStringLiteral("/.config"), settings, device);
    }

private:
    QTemporaryDir m_dir;
};

// A public server's settings: it publishes itself to the locator at `ils`.
std::vector<std::pair<QString, QString>> publicServerSettings(const ServerHome& home, quint16 port,
                                                              const QString& ils) {
    std::vector<std::pair<QString, QString>> settings = home.settings(port, QStringLiteral("Public Server"));
    for (const auto& entry : {std::pair{QStringLiteral("MakePublic"), QStringLiteral("True")},
                              std::pair{QStringLiteral("ShowPublisher"), QStringLiteral("False")},
                              std::pair{QStringLiteral("ILS"), ils},
                              std::pair{QStringLiteral("InternetIP"), QStringLiteral("127.0.0.1")},
                              std::pair{QStringLiteral("Location"), QStringLiteral("Leeds")},
                              std::pair{QStringLiteral("PubCaption"), QStringLiteral("<LOC>")}})
        settings.push_back(entry);
    return settings;
}

// The client's status line and session log, for a failure message.
std::string clientReport(World& client) {
    return "\n--- client status ---\n" + client.form.status().toStdString() +
           "\n--- client session log ---\n" + client.shell.SessionLogText.toStdString();
}

// Connects as a user does, pressing Connect again while the new server is still starting, then
// waits until the live save has written 20 sweeps.
bool connectAndRecord(World& client, QPushButton& connectButton) {
    const bool connected = pumpUntil(
        [&] {
            if (client.core.client().isConnected())
                return true;
            if (!client.core.net().DisconnectInProgress &&
                client.core.client().connectCaption() == QStringLiteral("&Connect")) {
                client.core.net().ManualEntryChosen = true;
                connectButton.click();
            }
            return client.core.client().isConnected();
        },
        30000);
    return connected &&
           pumpUntil(
               [&] { return client.core.live().LiveSaving() && client.core.live().sweepsWritten() >= 20; },
               30000);
}

// Every sweep the client's run accepts, in order.
struct ReceivedSweeps final : state::SweepListener {
    void sweepAccepted(const state::AcceptedSweep& sweep) override {
        if (!sweep.replayed)
            records.push_back(sweep.record);
    }
    std::vector<QByteArray> records;
};

// The locator on 127.0.0.1: logins are listed until their logout.
class PublishingLocator {
public:
    PublishingLocator() {
        m_http.answerOthers([this](const QString& target) { return answer(target); });
    }
    QString ils() const { return m_http.url(QStringLiteral("/cgi-bin/quillet.cgi")).toString(); }

    QMap<QString, QString> published;  // the list's line of each server, by its port

private:
    QByteArray answer(const QString& target) {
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
    }

    support::HttpTestServer m_http;
};

// The server list of a client instance: the publisher program reached on the session bus.
struct ClientServerList {
    explicit ClientServerList(World& client)
        : log(client.log, client.controls, client.shell),
          wait(client.uiWait),
          object(QDBusConnection::sessionBus(), client.launcher,
                 QCoreApplication::applicationDirPath() + QStringLiteral("/velisto"), wait),
          link(network::BusPublisherLink::Services{client.run, client.options, client.shell, client.settings,
                                                   client.prompts, log, wait, object, rows, clock}) {}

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
    };

    shell::LogAndStatus log;
    platform::UiWait& wait;
    network::BusPublisherObject object;
    Rows rows;
    platform::SystemClock clock;
    network::BusPublisherLink link;
};

}  // namespace

// The program built next to this test, run as a server process on the simulated receiver of a
// socat pty pair.
class SpectrographProcesses : public ::testing::Test {
protected:
    void SetUp() override {
        m_program = QCoreApplication::applicationDirPath() + QStringLiteral("/spectrograph");
        if (!QFileInfo(m_program).isExecutable())
            GTEST_SKIP() << "the spectrograph program is not built next to this test: "
                         << m_program.toStdString();
    }

    // The pty pair and the simulator on its far end at 40 records a second; false when the test
    // was skipped or failed for want of them.
    bool simulatedReceiverStarted() {
        startSimulatedReceiver();
        return !IsSkipped() && !HasFatalFailure();
    }

    ServerHome& addServerHome() {
        m_homes.push_back(std::make_unique<ServerHome>());
        return *m_homes.back();
    }

    void writeServerHome(const ServerHome& home, const std::vector<std::pair<QString, QString>>& settings) {
        ASSERT_TRUE(QDir().mkpath(home.support() + QStringLiteral("/Color Files")));
        ASSERT_TRUE(QDir().mkpath(home.data()));
        ASSERT_TRUE(writeGreyColourTable(home.colourTable()));
        ASSERT_TRUE(writeSettings(home.path() + QStringLiteral("/.config"), settings, m_pair->nearEnd()));
    }

    bool startServerProcess(const ServerHome& home) {
        m_server = std::make_unique<ServerProcess>(m_program, home.path(), home.data());
        return m_server->started();
    }

    // Each server process has a home of its own, so none finds another's live files.
    bool startServerInANewHome(quint16 port) {
        ServerHome& home = addServerHome();
        return home.write(home.settings(port, QStringLiteral("RestartServer")), m_pair->nearEnd()) &&
               startServerProcess(home);
    }

    void waitUntilTheSimulatorStreams() {
        ASSERT_TRUE(pumpUntil([&] { return m_simulator->recordsSent() >= 5 || !m_server->running(); }, 30000))
            << serverReport();
    }

    void connectAndWaitForTheColumns(World& client, QPushButton& connectButton, const QString& data);
    void expectColumnsAreTheRecordsSentLast(World& client, std::vector<QByteArray>& shown);
    void disconnectAndExpectNoReconnection(World& client, QPushButton& connectButton, const QString& data);
    void terminateServerAndExpectExitCodeZero();
    void expectTheSavedFileHoldsTheColumns(const QString& data, const std::vector<QByteArray>& shown);

    void stopServerAndExpectTheClientIdle(World& client, bool hardKill);
    void expectDataFilesHoldEverySweepReceived(World& client, const QString& clientFolder,
                                               const std::vector<QByteArray>& received);

    void waitUntilPublished(const PublishingLocator& locator, quint16 port, const QString& data);
    void terminateAndExpectThePublicationWithdrawn(const PublishingLocator& locator,
                                                   const network::BusPublisherObject& object);

    std::unique_ptr<testsupport::SocatPtyPair> m_pair;
    std::unique_ptr<testsupport::ReceiverSimulator> m_simulator;
    std::vector<std::unique_ptr<ServerHome>> m_homes;
    std::unique_ptr<ServerProcess> m_server;

    // What the server printed; a server that never started has nothing to report.
    std::string serverReport() { return m_server ? m_server->report() : std::string("(no server started)"); }

private:
    void startSimulatedReceiver() {
        m_pair = std::make_unique<testsupport::SocatPtyPair>();
        if (!m_pair->ok())
            GTEST_SKIP() << "socat pty pair not available";
        m_simulator = std::make_unique<testsupport::ReceiverSimulator>(m_pair->farEnd(), false);
        ASSERT_TRUE(m_simulator->isOpen());
        m_simulator->setRecordsPerSecond(40);
    }

    QString m_program;
};

// Connect pressed: the server counts the client, then the channel count and the sweeps arrive.
void SpectrographProcesses::connectAndWaitForTheColumns(World& client, QPushButton& connectButton,
                                                        const QString& data) {
    connectButton.click();
    ASSERT_TRUE(client.core.client().isConnected()) << clientReport(client) << serverReport();
    ASSERT_TRUE(pumpUntil([&] { return lastTotalClients(sessionLogText(data)) == 1; }, 10000))
        << serverReport();
    ASSERT_TRUE(pumpUntil([&] { return client.run.geometry.NumChannels == kChannels; }, 10000))
        << client.run.geometry.NumChannels << clientReport(client) << serverReport();
    ASSERT_TRUE(pumpUntil([&] { return client.core.times().sweeps >= kWantedColumns; }, 30000))
        << client.core.times().sweeps << " sweeps" << clientReport(client) << serverReport();
    EXPECT_TRUE(client.run.Scanning) << clientReport(client);
}

// Without events pumped the chart stands still. Each drawn column holds one record the
// simulator sent and shows its colours; from right to left they are the records sent last
// to first, none lost or repeated. `shown` gets the values of the columns, newest first.
void SpectrographProcesses::expectColumnsAreTheRecordsSentLast(World& client,
                                                               std::vector<QByteArray>& shown) {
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
    ASSERT_LT(m_simulator->recordsSent(), 4096);
    const int last = valueAt(newest, 0);  // record n starts with value n
    ASSERT_LT(last, m_simulator->recordsSent());
    ASSERT_GE(last + 1, drawn);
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
}

// The client disconnects: it stays idle in client mode and the server counts no client.
void SpectrographProcesses::disconnectAndExpectNoReconnection(World& client, QPushButton& connectButton,
                                                              const QString& data) {
    EXPECT_EQ(client.core.client().connectCaption(), QStringLiteral("&Disconnect"));
    connectButton.click();
    EXPECT_FALSE(client.core.client().isConnected());
    EXPECT_EQ(client.core.client().connectCaption(), QStringLiteral("&Connect"));
    EXPECT_TRUE(pumpUntil([&] { return lastTotalClients(sessionLogText(data)) == 0; }, 10000))
        << serverReport();
    pumpUntil([] { return false; }, 300);  // no reconnection follows
    EXPECT_FALSE(client.core.client().isConnected());
    EXPECT_EQ(client.run.OpMode, 2);
}

// The server, still running its run, ends on a termination signal with exit code 0.
void SpectrographProcesses::terminateServerAndExpectExitCodeZero() {
    ASSERT_TRUE(m_server->running()) << serverReport();
    m_server->terminate();
    ASSERT_TRUE(pumpUntil([&] { return !m_server->running(); }, 30000)) << "still running" << serverReport();
    EXPECT_EQ(m_server->exitStatus(), QProcess::NormalExit) << serverReport();
    EXPECT_EQ(m_server->exitCode(), 0) << serverReport();
}

// The server recorded its run live and saved it at the end: the client's columns are
// consecutive sweeps of that data file.
void SpectrographProcesses::expectTheSavedFileHoldsTheColumns(const QString& data,
                                                              const std::vector<QByteArray>& shown) {
    const int drawn = static_cast<int>(shown.size());
    const QStringList saved = filesUnder(data, QStringLiteral("*.sps"));
    ASSERT_EQ(saved.size(), 1) << serverReport();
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

// The program started in server mode with its run starting by itself serves its live sweeps:
// a client connected to it draws them, every column the colours of one simulator record in
// the order sent; the client's disconnect is seen by the server, a termination signal ends
// the server with exit code 0, and the data file it saved holds the client's columns.
TEST_F(SpectrographProcesses, ClientShowsTheLiveWaterfallOfAServerProcess) {
    if (!simulatedReceiverStarted())
        return;
    const quint16 port = freePort();
    ASSERT_GT(port, 0);

    const ServerHome& home = addServerHome();
    ASSERT_TRUE(home.isValid());
    ASSERT_NO_FATAL_FAILURE(writeServerHome(home, home.settings(port, QStringLiteral("ProcessServer"))));
    ASSERT_TRUE(startServerProcess(home)) << serverReport();
    // The run started by itself: the simulator streams; the server listens by then.
    ASSERT_NO_FATAL_FAILURE(waitUntilTheSimulatorStreams());
    ASSERT_TRUE(m_server->running()) << serverReport();
    ASSERT_TRUE(m_simulator->sweeping()) << serverReport();

    // The client connects as a user does: manual entry of the server, then Connect.
    QTemporaryDir clientDir;
    World client(clientDir.path());
    client.chooseServer(port);
    ASSERT_EQ(client.run.OpMode, 2);
    auto* connectButton = client.form.findChild<QPushButton*>(QStringLiteral("cmdConnect"));
    ASSERT_TRUE(connectButton);
    ASSERT_NO_FATAL_FAILURE(connectAndWaitForTheColumns(client, *connectButton, home.data()));

    std::vector<QByteArray> shown;
    ASSERT_NO_FATAL_FAILURE(expectColumnsAreTheRecordsSentLast(client, shown));
    disconnectAndExpectNoReconnection(client, *connectButton, home.data());
    client.form.close();
    ASSERT_NO_FATAL_FAILURE(terminateServerAndExpectExitCodeZero());
    expectTheSavedFileHoldsTheColumns(home.data(), shown);
}

// The client settles idle after the server is killed or terminated: no server to reconnect to.
void SpectrographProcesses::stopServerAndExpectTheClientIdle(World& client, bool hardKill) {
    if (hardKill)
        m_server->kill();
    else
        m_server->terminate();
    ASSERT_TRUE(pumpUntil([&] { return !m_server->running(); }, 30000)) << serverReport();
    ASSERT_TRUE(pumpUntil(
        [&] {
            return !client.core.net().DisconnectInProgress && !client.core.client().isConnected() &&
                   !client.core.live().LiveSaving();
        },
        30000))
        << clientReport(client);
    pumpUntil([] { return false; }, 500);
    EXPECT_FALSE(client.core.client().isConnected());
    EXPECT_EQ(client.core.client().connectCaption(), QStringLiteral("&Connect")) << clientReport(client);
}

// No live pair is left, and the data files, in the order of their start times, hold every sweep
// received, in order.
void SpectrographProcesses::expectDataFilesHoldEverySweepReceived(World& client, const QString& clientFolder,
                                                                  const std::vector<QByteArray>& received) {
    EXPECT_TRUE(filesUnder(clientFolder, QStringLiteral("*.spt")).isEmpty()) << clientReport(client);
    EXPECT_TRUE(filesUnder(clientFolder, QStringLiteral("*.sph")).isEmpty()) << clientReport(client);
    QStringList saved = filesUnder(clientFolder, QStringLiteral("*.sps"));
    saved.sort();  // named after their start times
    ASSERT_GE(saved.size(), 3) << clientReport(client);
    std::vector<QByteArray> inFiles;
    for (const QString& path : saved) {
        const std::vector<QByteArray> sweeps = sweepsOfDataFile(path);
        EXPECT_FALSE(sweeps.empty()) << path.toStdString();
        inFiles.insert(inFiles.end(), sweeps.begin(), sweeps.end());
    }
    ASSERT_GE(received.size(), 60u);
    EXPECT_EQ(inFiles.size(), received.size());
    int differing = 0;
    for (size_t k = 0; k < std::min(inFiles.size(), received.size()); ++k)
        differing += inFiles[k] != received[k] ? 1 : 0;
    EXPECT_EQ(differing, 0);
}

// A client records the live run of a server process that is killed (SIGKILL) and then stopped
// (SIGTERM), each time restarted on the same port: after each loss the client ends idle or
// reconnecting, never stuck; it connects to each new server, and its data files hold every
// sweep it received, in order, with no live pair (.spt/.sph) left behind.
TEST_F(SpectrographProcesses, ClientLiveSaveKeepsEverySweepThroughTwoServerRestarts) {
    if (!simulatedReceiverStarted())
        return;
    const quint16 port = freePort();
    ASSERT_GT(port, 0);

    QTemporaryDir clientDir;
    World client(clientDir.path());
    client.options.SaveOnConnect = true;
    ReceivedSweeps received;
    client.core.pipeline().addListener(received);
    client.chooseServer(port);
    auto* connectButton = client.form.findChild<QPushButton*>(QStringLiteral("cmdConnect"));
    ASSERT_TRUE(connectButton);

    ASSERT_TRUE(startServerInANewHome(port)) << serverReport();
    ASSERT_NO_FATAL_FAILURE(waitUntilTheSimulatorStreams());
    ASSERT_TRUE(connectAndRecord(client, *connectButton)) << clientReport(client) << serverReport();
    for (const bool hardKill : {true, false}) {
        SCOPED_TRACE(hardKill ? "SIGKILL" : "SIGTERM");
        ASSERT_NO_FATAL_FAILURE(stopServerAndExpectTheClientIdle(client, hardKill));
        ASSERT_TRUE(startServerInANewHome(port)) << serverReport();
        ASSERT_TRUE(connectAndRecord(client, *connectButton)) << clientReport(client) << serverReport();
    }
    connectButton->click();  // Disconnect: the last recording ends as a data file
    ASSERT_FALSE(client.core.client().isConnected());
    ASSERT_FALSE(client.core.live().LiveSaving());
    m_server->terminate();
    pumpUntil([&] { return !m_server->running(); }, 30000);

    ASSERT_NO_FATAL_FAILURE(
        expectDataFilesHoldEverySweepReceived(client, clientDir.path(), received.records));
    // What was received is the simulator's records in the order it sent them; each new server
    // starts the simulator's numbering again, so the numbers fall exactly at the two restarts.
    int falls = 0;
    for (size_t k = 1; k < received.records.size(); ++k)
        falls += valueAt(received.records[k], 0) <= valueAt(received.records[k - 1], 0) ? 1 : 0;
    EXPECT_EQ(falls, 2);
}

// The server's login reaches the locator, and its session log says it was published.
void SpectrographProcesses::waitUntilPublished(const PublishingLocator& locator, quint16 port,
                                               const QString& data) {
    ASSERT_TRUE(pumpUntil(
        [&] { return locator.published.contains(QString::number(port)) || !m_server->running(); }, 60000))
        << serverReport();
    ASSERT_TRUE(pumpUntil(
        [&] { return sessionLogText(data).contains(QLatin1String("Successfully Published.")); }, 20000))
        << serverReport();
}

// The server's farewell withdraws the publication and ends the publisher program.
void SpectrographProcesses::terminateAndExpectThePublicationWithdrawn(
    const PublishingLocator& locator, const network::BusPublisherObject& object) {
    m_server->terminate();
    ASSERT_TRUE(pumpUntil([&] { return !m_server->running(); }, 20000)) << serverReport();
    EXPECT_TRUE(pumpUntil([&] { return locator.published.isEmpty(); }, 10000)) << serverReport();
    EXPECT_TRUE(pumpUntil([&] { return !object.programRunning(); }, 10000)) << serverReport();
}

// A server process with "Make Public" on publishes itself through the real publisher program to
// a locator on 127.0.0.1; another instance's list on the same session bus shows it, and its
// address and port from that list reach the server. Needs a session bus of its own.
TEST_F(SpectrographProcesses, PublicServerIsListedAndReachedFromTheList) {
    if (!QDBusConnection::sessionBus().isConnected() || qEnvironmentVariableIsEmpty("SUITE_OWN_SESSION_BUS"))
        SUITE_SKIP_BY_DESIGN() << "runs only on a session bus of its own";
    if (!simulatedReceiverStarted())
        return;
    const quint16 port = freePort();

    PublishingLocator locator;
    const QString ils = locator.ils();
    const ServerHome& home = addServerHome();
    ASSERT_NO_FATAL_FAILURE(writeServerHome(home, publicServerSettings(home, port, ils)));
    ASSERT_TRUE(startServerProcess(home)) << serverReport();
    ASSERT_NO_FATAL_FAILURE(waitUntilPublished(locator, port, home.data()));

    // Another instance in client mode lists it; the list's entry reaches the server.
    QTemporaryDir clientDir;
    World client(clientDir.path());
    client.options.ILS = ils;
    ClientServerList list(client);
    client.run.OpMode = 2;
    list.link.GetServerList();
    ASSERT_TRUE(pumpUntil([&] { return !list.rows.rows.isEmpty(); }, 20000)) << serverReport();
    EXPECT_EQ(list.rows.rows, QStringList{QStringLiteral("  Public Server  Leeds")});
    const auto chosen = list.link.selectedServer();
    ASSERT_TRUE(chosen);
    client.chooseServer(0);
    client.options.ManualIP = chosen->address;
    client.options.ManualPort = chosen->port;
    client.form.findChild<QPushButton*>(QStringLiteral("cmdConnect"))->click();
    ASSERT_TRUE(client.core.client().isConnected()) << client.form.status().toStdString() << serverReport();

    terminateAndExpectThePublicationWithdrawn(locator, list.object);
}
