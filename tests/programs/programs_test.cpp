// The real programs started as separate processes, each with its own home, once offscreen and
// once in a real window on an Xvfb display: they come up, answer, and end cleanly on SIGTERM.

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>

#include "common/date_value.h"
#include "dorvane/engine/astro_routines.h"
#include "dorvane/engine/planner_state.h"
#include "dorvane/planner/main_display.h"
#include "dorvane/planner/observer_file.h"
#include "platform/clock.h"
#include "platform/fakes/instant_wait.h"
#include "platform/fakes/memory_settings_store.h"
#include "platform/tcp_socket.h"
#include "spectrograph/network/jis_reader.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/session_log.h"
#include "spectrograph/state/shell_options.h"
#include "spectrograph/state/shell_state.h"
#include "spectrograph/state/tests/quiet_chart_annotations.h"
#include "spectrograph/state/tests/quiet_chart_banners.h"
#include "tests/support/wait_until.h"
#include "velisto/class_publisher.h"
#include "velisto/publisher_text.h"

namespace {

constexpr int kStartMs = 30000;  // sanitizer builds start slowly
constexpr int kEndMs = 10000;

// A port nobody listens on at the moment.
quint16 freePort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(bytes);
    return file.commit();
}

QString readText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll()).remove(QLatin1Char('\r'));
}

// Degrees between two angles, the short way round.
double angleBetween(double a, double b) {
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

// A child process with its output kept for failure reports; killed if still running at the end.
class Child {
public:
    Child() {
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput,
                         [this] { m_out += m_process.readAllStandardOutput(); });
        QObject::connect(&m_process, &QProcess::readyReadStandardError,
                         [this] { m_err += m_process.readAllStandardError(); });
    }
    ~Child() { stop(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool start(const QString& program, const QStringList& arguments, const QProcessEnvironment& env,
               const QString& workingDirectory = QString()) {
        m_process.setProcessEnvironment(env);
        if (!workingDirectory.isEmpty())
            m_process.setWorkingDirectory(workingDirectory);
        m_process.start(program, arguments);
        return m_process.waitForStarted(10000);
    }
    bool running() const { return m_process.state() == QProcess::Running; }
    void terminate() { m_process.terminate(); }
    // SIGTERM, then SIGKILL when it does not end.
    void stop() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    int exitCode() const { return m_process.exitCode(); }
    QProcess::ExitStatus exitStatus() const { return m_process.exitStatus(); }
    const QByteArray& out() {
        m_out += m_process.readAllStandardOutput();
        return m_out;
    }
    std::string report(const char* name) {
        out();
        m_err += m_process.readAllStandardError();
        return (QStringLiteral("\n--- %1 stdout ---\n").arg(QLatin1String(name)) +
                QString::fromLocal8Bit(m_out) +
                QStringLiteral("\n--- %1 stderr ---\n").arg(QLatin1String(name)) +
                QString::fromLocal8Bit(m_err))
            .toStdString();
    }

private:
    QProcess m_process;
    QByteArray m_out;
    QByteArray m_err;
};

// An Xvfb server of our own on the first free display number from 90.
class VirtualDisplay {
public:
    // Empty on success, else why there is no display.
    QString start() {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return QStringLiteral("Xvfb is not installed");
        QString why;
        for (int n = 90; n < 130; ++n) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) ||
                QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            auto server = std::make_unique<Child>();
            // -displayfd 1: the number is written to standard output once the server accepts clients.
            if (!server->start(xvfb,
                               {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"), QStringLiteral("0"),
                                QStringLiteral("1600x1200x24"), QStringLiteral("-nolisten"),
                                QStringLiteral("tcp"), QStringLiteral("-displayfd"), QStringLiteral("1")},
                               QProcessEnvironment::systemEnvironment())) {
                why = QStringLiteral("Xvfb does not start");
                continue;
            }
            support::waitUntil([&] { return server->out().contains('\n') || !server->running(); }, 10000);
            if (server->running() && server->out().trimmed() == QByteArray::number(n)) {
                m_server = std::move(server);
                m_display = QStringLiteral(":%1").arg(n);
                return {};
            }
            why = QStringLiteral("Xvfb failed on :%1: ").arg(n) +
                  QString::fromStdString(server->report("Xvfb"));
        }
        return why.isEmpty() ? QStringLiteral("no free display number from 90 to 129") : why;
    }
    const QString& display() const { return m_display; }

private:
    std::unique_ptr<Child> m_server;  // stopped when destroyed
    QString m_display;
};

struct Platform {
    const char* name;
    bool realWindow;  // xcb on an Xvfb display
};

void PrintTo(const Platform& p, std::ostream* os) {
    *os << p.name;
}

class ProgramsTest : public ::testing::TestWithParam<Platform> {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_home.isValid());
        if (GetParam().realWindow) {
            m_display = std::make_unique<VirtualDisplay>();
            const QString why = m_display->start();
            if (!why.isEmpty()) {
                m_display.reset();
                GTEST_SKIP() << "no Xvfb display for the xcb case: " << why.toStdString();
            }
        }
    }
    // The programs (locals of the test body) are gone by now; the display server goes last.
    void TearDown() override { m_display.reset(); }

    QString home() const { return m_home.path(); }
    QString configHome() const { return home() + QStringLiteral("/.config"); }

    // The program's own home, settings and data folders and the platform under test.
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home() + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home() + QStringLiteral("/.cache"));
        env.insert(QStringLiteral("XDG_DOCUMENTS_DIR"), home() + QStringLiteral("/Documents"));
        if (m_display) {
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            env.insert(QStringLiteral("DISPLAY"), m_display->display());
        } else {
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            env.remove(QStringLiteral("DISPLAY"));
        }
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        return env;
    }

    static QString program(const char* name) {
        return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(name);
    }

private:
    QTemporaryDir m_home;
    std::unique_ptr<VirtualDisplay> m_display;
};

// ---- spectrograph ----

// The text of every session log file under the data folder.
QString sessionLogText(const QString& data) {
    QString text;
    QDirIterator it(data, {QStringLiteral("*SLog.txt")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        text += readText(it.next());
    return text;
}

// The number after the last "Total Clients:" of a log; -1 before the first.
int lastTotalClients(const QString& log) {
    const QString marker = QStringLiteral("Total Clients:");
    const qsizetype at = log.lastIndexOf(marker);
    if (at < 0)
        return -1;
    bool ok = false;
    const int count = log.mid(at + marker.size()).section(QLatin1Char('\n'), 0, 0).trimmed().toInt(&ok);
    return ok ? count : -1;
}

// The spectrograph as a network server with no run: it listens, logs its start and a client,
// keeps running, and on SIGTERM says goodbye to the client, logs its leaving and exits with 0.
TEST_P(ProgramsTest, SpectrographStartsServesAndShutsDownInOrder) {
    const QString exe = program("spectrograph");
    ASSERT_TRUE(QFileInfo(exe).isExecutable()) << exe.toStdString();
    const quint16 port = freePort();
    ASSERT_GT(port, 0);
    const QString support = home() + QStringLiteral("/support");
    const QString data = home() + QStringLiteral("/data");
    ASSERT_TRUE(QDir().mkpath(support));
    ASSERT_TRUE(QDir().mkpath(data));
    // Folders set: no first-start message about the support folder.
    const QString settingsPath = configHome() + QStringLiteral("/radiosuite/Zidizedaduve.ini");
    ASSERT_TRUE(writeFile(settingsPath,
                          "[Settings]\nOpMode=3\nServerAutoStart=False\nLocalIP=127.0.0.1\n"
                          "LocalServerPort=" +
                              QByteArray::number(port) + "\nSupportDir=" + support.toUtf8() +
                              "\nDataDirectory=" + data.toUtf8() + "\nAutoNews=False\n"));

    Child spectrograph;
    ASSERT_TRUE(spectrograph.start(exe, {}, environment(), home())) << spectrograph.report("spectrograph");
    // Its start in the session log: listening, then the mode.
    const QString listening = QStringLiteral("Listening on 127.0.0.1 Port: ") + QString::number(port);
    const QString serverMode = QStringLiteral("Changed to Server Mode");
    ASSERT_TRUE(support::waitUntil(
        [&] {
            const QString log = sessionLogText(data);
            return (log.contains(listening) && log.contains(serverMode)) || !spectrograph.running();
        },
        kStartMs))
        << sessionLogText(data).toStdString() << spectrograph.report("spectrograph");
    ASSERT_TRUE(spectrograph.running()) << spectrograph.report("spectrograph");

    QTcpSocket client;
    QByteArray received;
    QObject::connect(&client, &QTcpSocket::readyRead, [&] { received += client.readAll(); });
    client.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(
        support::waitUntil([&] { return client.state() == QAbstractSocket::ConnectedState; }, kStartMs))
        << client.errorString().toStdString() << spectrograph.report("spectrograph");
    ASSERT_TRUE(support::waitUntil([&] { return lastTotalClients(sessionLogText(data)) == 1; }, kStartMs))
        << sessionLogText(data).toStdString() << spectrograph.report("spectrograph");

    // It keeps running with a client.
    support::pumpEvents(1000);
    ASSERT_TRUE(spectrograph.running()) << spectrograph.report("spectrograph");
    ASSERT_EQ(client.state(), QAbstractSocket::ConnectedState);
    const qsizetype logBeforeEnd = sessionLogText(data).size();

    spectrograph.terminate();
    ASSERT_TRUE(support::waitUntil([&] { return !spectrograph.running(); }, kEndMs))
        << "still running 10 s after SIGTERM" << spectrograph.report("spectrograph");
    EXPECT_EQ(spectrograph.exitStatus(), QProcess::NormalExit) << spectrograph.report("spectrograph");
    EXPECT_EQ(spectrograph.exitCode(), 0) << spectrograph.report("spectrograph");

    // The client heard the goodbye, then the server closed the connection.
    EXPECT_TRUE(
        support::waitUntil([&] { return client.state() == QAbstractSocket::UnconnectedState; }, kEndMs));
    received += client.readAll();
    EXPECT_TRUE(received.contains("Server Closing Connections - Aloha")) << received.toStdString();

    // The settings file holds what the start stored; the log ends with the client's leave.
    const QString settings = readText(settingsPath);
    EXPECT_TRUE(settings.contains(QStringLiteral("DataDirectory=") + data)) << settings.toStdString();
    EXPECT_TRUE(settings.contains(QStringLiteral("ColorFileName="))) << settings.toStdString();
    const QString log = sessionLogText(data);
    const QString atEnd = log.mid(logBeforeEnd);
    EXPECT_TRUE(atEnd.contains(QStringLiteral("Disconnected: Client 1"))) << log.toStdString();
    EXPECT_EQ(lastTotalClients(atEnd), 0) << log.toStdString();
}

// ---- dorvane ----

// Reads one info block ("Key = value" lines ending with the sun's azimuth) from the socket.
QMap<QString, QString> readInfoBlock(QTcpSocket& socket, QByteArray& buffer, int timeoutMs) {
    QMap<QString, QString> block;
    const bool whole = support::waitUntil(
        [&] {
            buffer += socket.readAll();
            const qsizetype end = buffer.indexOf("SUNAZ = ");
            return end >= 0 && buffer.indexOf("\r\n", end) >= 0;
        },
        timeoutMs);
    if (!whole)
        return block;
    const qsizetype end = buffer.indexOf("\r\n", buffer.indexOf("SUNAZ = ")) + 2;
    const QByteArray text = buffer.left(end);
    buffer.remove(0, end);
    for (const QByteArray& line : text.split('\n')) {
        const qsizetype eq = line.indexOf(" = ");
        if (eq > 0)
            block.insert(QString::fromLatin1(line.left(eq)), QString::fromLatin1(line.mid(eq + 3)).trimmed());
    }
    return block;
}

// The GMT moment of a block, as a date value.
double blockMoment(const QMap<QString, QString>& b) {
    const auto n = [&](const char* key) { return b.value(QLatin1String(key)).toInt(); };
    return common::dateSerial(n("Year"), n("Month"), n("Day")) +
           common::timeSerial(n("Hour"), n("Minute"), n("Second"));
}

// "LMST: hh:mm:ss" as hours.
double lmstHours(const QString& caption) {
    const QStringList parts = caption.section(QLatin1Char(' '), -1).split(QLatin1Char(':'));
    if (parts.size() != 3)
        return -1.0;
    return parts[0].toDouble() + parts[1].toDouble() / 60.0 + parts[2].toDouble() / 3600.0;
}

std::string blockText(const QMap<QString, QString>& b) {
    std::string text;
    for (auto it = b.cbegin(); it != b.cend(); ++it)
        text += it.key().toStdString() + " = " + it.value().toStdString() + "\n";
    return text;
}

// Jupiter's place for the configured site at the block's moment, as the planner works it out.
void expectSiteValues(const QMap<QString, QString>& b, const QString& siteFile) {
    dorvane::engine::PlannerState state;
    ASSERT_TRUE(dorvane::planner::LoadObserverFile(siteFile, state.observer).ok());
    dorvane::engine::AstroRoutines astro(state);
    const dorvane::engine::MomentValues v = astro.ephemerisAt(blockMoment(b));
    for (const char* key : {"JUP ALT", "JUP AZ", "CML3", "IO PHASE", "SUN ALT", "SUNAZ", "LMSTTIME", "MODE"})
        EXPECT_TRUE(b.contains(QLatin1String(key))) << key << "\n" << blockText(b);
    // Values are rounded for the text and the moment to the second.
    EXPECT_NEAR(b.value(QStringLiteral("JUP ALT")).toDouble(), v.jupiter.altitudeDegrees, 1.0)
        << blockText(b);
    EXPECT_LE(angleBetween(b.value(QStringLiteral("JUP AZ")).toDouble(), v.jupiter.azimuthDegrees), 1.0)
        << blockText(b);
    EXPECT_LE(angleBetween(b.value(QStringLiteral("CML3")).toDouble(), v.cmlIII), 0.2) << blockText(b);
    EXPECT_LE(angleBetween(b.value(QStringLiteral("IO PHASE")).toDouble(), v.ioPhase), 0.2) << blockText(b);
    EXPECT_LE(angleBetween(15.0 * lmstHours(b.value(QStringLiteral("LMSTTIME"))), 15.0 * v.lstHours),
              15.0 * 3.0 / 3600.0)
        << blockText(b);
}

namespace {

// The planner's settings: its information server on the port, every group of values, the site file.
QByteArray dorvaneServerSettings(quint16 port, const QString& site) {
    return "[Settings]\nRunJIS=1\nPushJIS=0\nJISIP=127.0.0.1\nJISPort=" + QByteArray::number(port) +
           "\nJISjupALTAZ=True\nJISjupCMLIO=True\nJISjupMODE=True\nJISsun=True\n"
           "JIStime=True\n\n[Startup]\nObFileName=" +
           site.toUtf8() + "\n";
}

}  // namespace

// The planner with its information server on: the block holds the time and Jupiter's place for
// the configured site, the time moves on from one request to the next, and SIGTERM ends it with 0.
TEST_P(ProgramsTest, DorvaneServesTickingJupiterInformationForItsSite) {
    const QString exe = program("dorvane");
    ASSERT_TRUE(QFileInfo(exe).isExecutable()) << exe.toStdString();
    const quint16 port = freePort();
    ASSERT_GT(port, 0);
    // A southern site far from the installed default observer file.
    const QString site = home() + QStringLiteral("/site.obs");
    ASSERT_TRUE(writeFile(site, "\"-33:52:00.0\"\r\n\"208:47:00.0\"\r\n\"10\"\r\n"));
    const QString settingsPath = configHome() + QStringLiteral("/radiosuite/Dorvane 3.ini");
    ASSERT_TRUE(writeFile(settingsPath, dorvaneServerSettings(port, site)));

    Child dorvane;
    ASSERT_TRUE(dorvane.start(exe, {}, environment(), home())) << dorvane.report("dorvane");

    // The server listens once the window has started.
    QTcpSocket client;
    const bool connected = support::waitUntil(
        [&] {
            if (!dorvane.running())
                return true;
            client.abort();
            client.connectToHost(QHostAddress::LocalHost, port);
            support::waitUntil(
                [&] {
                    return client.state() != QAbstractSocket::ConnectingState &&
                           client.state() != QAbstractSocket::HostLookupState;
                },
                1000);
            if (client.state() == QAbstractSocket::ConnectedState)
                return true;
            support::pumpEvents(100);
            return false;
        },
        kStartMs);
    ASSERT_TRUE(connected && dorvane.running() && client.state() == QAbstractSocket::ConnectedState)
        << client.errorString().toStdString() << dorvane.report("dorvane");

    // Asks for blocks until one carries another moment than `previous`: the clock's next tick.
    QByteArray buffer;
    const auto blockAfterTick = [&](double previous) {
        QMap<QString, QString> block;
        support::waitUntil(
            [&] {
                client.write("J");
                block = readInfoBlock(client, buffer, 10000);
                if (!block.isEmpty() && blockMoment(block) != previous)
                    return true;
                support::pumpEvents(50);
                return false;
            },
            60000);
        return block;
    };
    const QMap<QString, QString> beforeTick = blockAfterTick(-1.0);
    ASSERT_FALSE(beforeTick.isEmpty()) << buffer.toStdString() << dorvane.report("dorvane");
    const QMap<QString, QString> first = blockAfterTick(blockMoment(beforeTick));
    ASSERT_FALSE(first.isEmpty()) << buffer.toStdString() << dorvane.report("dorvane");
    const QMap<QString, QString> second = blockAfterTick(blockMoment(first));
    ASSERT_FALSE(second.isEmpty()) << buffer.toStdString() << dorvane.report("dorvane");

    // The clock ticks forward, a second at a time (later on a busy machine, never backwards).
    const double seconds = (blockMoment(second) - blockMoment(first)) * 86400.0;
    EXPECT_GE(seconds, 0.5) << blockText(first) << blockText(second);
    // The block's moment is now (GMT).
    const double now = common::fromQDateTime(QDateTime::currentDateTimeUtc());
    EXPECT_LE(std::fabs(now - blockMoment(second)) * 86400.0, 10.0) << blockText(second);
    expectSiteValues(first, site);
    expectSiteValues(second, site);

    ASSERT_TRUE(dorvane.running()) << dorvane.report("dorvane");
    dorvane.terminate();
    ASSERT_TRUE(support::waitUntil([&] { return !dorvane.running(); }, kEndMs))
        << "still running 10 s after SIGTERM" << dorvane.report("dorvane");
    EXPECT_EQ(dorvane.exitStatus(), QProcess::NormalExit) << dorvane.report("dorvane");
    EXPECT_EQ(dorvane.exitCode(), 0) << dorvane.report("dorvane");
    EXPECT_TRUE(readText(settingsPath).contains(QStringLiteral("AppPath=")))
        << readText(settingsPath).toStdString();
}

// The spectrograph's reader of the planner's information server, against the real planner: an
// answer during a run becomes a live annotation and the banner text of CML III and Io phase.
namespace {

class ReaderLog final : public spectrograph::state::SessionLog {
public:
    void AddtoLog(const QString& text) override { lines << text; }
    void showStatusText(const QString& text) override { status = text; }
    void setLastNamedRoutine(const QString&) override {}
    QStringList lines;
    QString status;
};

class ReaderWait final : public platform::fakes::InstantWait {
public:
    platform::WaitEnd wait(int timeoutMs, const std::function<bool()>& condition = {}, int = 10) override {
        return support::waitUntil(condition, timeoutMs) ? platform::WaitEnd::Condition
                                                        : platform::WaitEnd::Deadline;
    }
};

class ReaderCharts final : public spectrograph::state::testing::QuietChartAnnotations,
                           public spectrograph::state::testing::QuietChartBanners {
public:
    void AddLiveAnnotation(const QString& text, double, double, double, double, double, int) override {
        annotations << text;
    }
    void DrawBanner(int which) override { drawn << which; }
    QStringList annotations;
    QList<int> drawn;
};

}  // namespace

TEST_P(ProgramsTest, SpectrographReaderTakesThePlannersCmlAndIoPhase) {
    const QString exe = program("dorvane");
    ASSERT_TRUE(QFileInfo(exe).isExecutable()) << exe.toStdString();
    const quint16 port = freePort();
    ASSERT_GT(port, 0);
    const QString site = home() + QStringLiteral("/site.obs");
    ASSERT_TRUE(writeFile(site, "\"51:30:00.0\"\r\n\"0:07:00.0\"\r\n\"0\"\r\n"));
    ASSERT_TRUE(writeFile(configHome() + QStringLiteral("/radiosuite/Dorvane 3.ini"),
                          dorvaneServerSettings(port, site)));
    Child dorvane;
    ASSERT_TRUE(dorvane.start(exe, {}, environment(), home())) << dorvane.report("dorvane");

    spectrograph::state::RunState run;
    spectrograph::state::ShellOptions options;
    spectrograph::state::ShellState shell;
    platform::fakes::MemorySettingsStore settings;
    platform::SystemClock clock;
    ReaderLog log;
    ReaderWait wait;
    ReaderCharts charts;
    options.JISrequest = QStringLiteral("CML3    IOPHASE");
    options.ShowJISinBanner = true;
    options.AnnotateJISdata = true;
    options.BannerInUse = {QStringLiteral("<JIS>"), QStringLiteral("<DATE>")};
    run.Scanning = true;
    spectrograph::network::JisReader reader(spectrograph::network::JisReader::Services{
        run, options, shell, settings, clock, log, wait, [] { return platform::makeTcpSocket(); }, charts,
        charts, port});
    // The planner listens once its window has started.
    ASSERT_TRUE(support::waitUntil(
        [&] {
            reader.ConnectToJISstream();
            return reader.jisConnected() || !dorvane.running();
        },
        kStartMs))
        << log.lines.join(QLatin1Char('\n')).toStdString() << dorvane.report("dorvane");
    ASSERT_TRUE(reader.jisConnected()) << dorvane.report("dorvane");
    reader.writeJis(QByteArrayLiteral("J"));
    ASSERT_TRUE(support::waitUntil([&] { return !charts.annotations.isEmpty(); }, 20000))
        << dorvane.report("dorvane");
    support::pumpEvents(2 * spectrograph::network::JisReader::kJoinMs);
    EXPECT_TRUE(charts.annotations.first().contains(QLatin1String("CML3 = ")))
        << charts.annotations.first().toStdString();
    EXPECT_EQ(charts.drawn.value(0, -1), 0);
    const QString banner = spectrograph::network::FormatJIS(reader.JISreply(), options.JISrequest);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^    \\sCML3 \\d{3}\\.\\d    \\sIOPHASE \\d{3}\\.\\d$"))
                    .match(banner)
                    .hasMatch())
        << banner.toStdString();

    dorvane.terminate();
    ASSERT_TRUE(support::waitUntil([&] { return !dorvane.running(); }, kEndMs)) << dorvane.report("dorvane");
    // The planner's leaving reaches the status line, not a modal box.
    EXPECT_TRUE(support::waitUntil([&] { return log.status == QLatin1String("JIS Disconnected!"); }, 5000));
}

// ---- every program ----

namespace info {

struct Answer {
    int rc = -1;
    QString out;
    QString err;
};

// The program started with these arguments and no display or platform plugin.
Answer run(const char* program, const QStringList& arguments) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        env.remove(QString::fromLatin1(name));
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(program),
                  arguments);
    if (!process.waitForFinished(kStartMs))
        process.kill();
    Answer a;
    a.out = QString::fromUtf8(process.readAllStandardOutput());
    a.err = QString::fromUtf8(process.readAllStandardError());
    a.rc = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return a;
}

constexpr const char* kPrograms[] = {"spectrograph", "dorvane", "ondrel", "velisto", "updater", "vostra-cli"};

}  // namespace info

// --help, -h and --version answer on standard output without a display or platform plugin, and
// the help names the options the program takes.
TEST(ProgramsInfo, HelpAndVersionWithoutADisplay) {
    struct Case {
        const char* program;
        const char* option;  // one the help must list
    };
    const Case cases[] = {
        {"spectrograph", "FILE.sps"}, {"spectrograph", "FILE.spt"},          {"dorvane", "no arguments"},
        {"ondrel", "no arguments"},   {"velisto", "Velisto.ClassPublisher"}, {"updater", "|U ADDRESS"},
        {"updater", "|L LENGTH"},     {"vostra-cli", "--date yyyy-mm-dd"},   {"vostra-cli", "--register"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        const info::Answer version = info::run(c.program, {QStringLiteral("--version")});
        EXPECT_EQ(version.rc, 0);
        EXPECT_TRUE(version.out.startsWith(QLatin1String(c.program) + QLatin1Char(' ')) &&
                    version.out.endsWith(QLatin1Char('\n')) && version.out.count(QLatin1Char('\n')) == 1)
            << version.out.toStdString();
        for (const char* help : {"--help", "-h"}) {
            SCOPED_TRACE(help);
            const info::Answer a = info::run(c.program, {QLatin1String(help)});
            EXPECT_EQ(a.rc, 0) << a.err.toStdString();
            EXPECT_TRUE(a.out.contains(QStringLiteral("usage: ") + QLatin1String(c.program)))
                << a.out.toStdString();
            EXPECT_TRUE(a.out.contains(QLatin1String("--version"))) << a.out.toStdString();
            EXPECT_TRUE(a.out.contains(QLatin1String(c.option))) << a.out.toStdString();
        }
    }
}

// An option the program does not take is refused with one line naming it and the program's usage,
// on standard error, and exit status 2, without a display; Qt's own options are not refused.
TEST(ProgramsInfo, UnknownOptionGivesTheUsageLineAndStatusTwo) {
    for (const char* program : info::kPrograms) {
        for (const char* option : {"--bogus", "-x", "--platform-nonsense"}) {
            SCOPED_TRACE(std::string(program) + " " + option);
            const info::Answer a = info::run(program, {QLatin1String(option)});
            EXPECT_EQ(a.rc, 2) << a.err.toStdString();
            EXPECT_TRUE(a.out.isEmpty()) << a.out.toStdString();
            EXPECT_EQ(a.err.count(QLatin1Char('\n')), 1) << a.err.toStdString();
            EXPECT_TRUE(a.err.contains(QLatin1String(option))) << a.err.toStdString();
            EXPECT_TRUE(a.err.contains(QStringLiteral("usage: ") + QLatin1String(program)))
                << a.err.toStdString();
        }
    }
    // A Qt option with its value, then --version: the Qt option passes and the version answers.
    for (const char* program : {"spectrograph", "dorvane", "ondrel", "velisto", "updater"}) {
        SCOPED_TRACE(program);
        const info::Answer a = info::run(
            program, {QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--version")});
        EXPECT_EQ(a.rc, 0) << a.err.toStdString();
        EXPECT_TRUE(a.out.startsWith(QLatin1String(program))) << a.out.toStdString();
    }
}

// --version gives the version the program's own windows show: the planner's About box and title,
// the publisher's identity and caption. The package's programs are checked the same way by the
// package check.
TEST(ProgramsInfo, VersionIsTheOneTheWindowsShow) {
    platform::SystemClock clock;
    dorvane::engine::PlannerState state;
    const dorvane::planner::MainDisplay display(state, clock);
    EXPECT_EQ(info::run("dorvane", {QStringLiteral("--version")}).out,
              QStringLiteral("dorvane %1\n").arg(display.VersionText()));
    EXPECT_EQ(display.VersionText(), QStringLiteral("3.1.0"));
    EXPECT_EQ(info::run("velisto", {QStringLiteral("--version")}).out, QStringLiteral("velisto %1.%2.%3\n")
                                                                           .arg(velisto::kVersionMajor)
                                                                           .arg(velisto::kVersionMinor)
                                                                           .arg(velisto::kVersionRevision));
    EXPECT_EQ(velisto::versionText(velisto::kVersionMajor, velisto::kVersionMinor, velisto::kVersionRevision),
              QStringLiteral("01.00.000"));
}

INSTANTIATE_TEST_SUITE_P(Platforms, ProgramsTest,
                         ::testing::Values(Platform{"offscreen", false}, Platform{"xcb", true}),
                         [](const ::testing::TestParamInfo<Platform>& p) {
                             return std::string(p.param.name);
                         });

}  // namespace
