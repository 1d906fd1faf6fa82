// The publisher started by the session bus from a service file, as an installed suite has it:
// the client asks the bus and never starts the program itself.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include "platform/bus_class.h"
#include "platform/process.h"

namespace {

const QString kId = QStringLiteral("Velisto.ClassPublisher");

// Counts the programs a client would start by hand; starts none.
class RefusingLauncher : public platform::ProcessLauncher {
public:
    // Reports failure after noting the path, so a client that falls back to this launcher cannot
    // get a running server out of it. A non-empty list therefore proves that the fallback was
    // tried.
    common::Result<std::int64_t> startDetached(const QString& program, const QStringList&,
                                               const QString&) override {
        started << program;
        return common::Result<std::int64_t>::failure(QStringLiteral("not started by hand"));
    }
    bool openUrl(const QString&) override { return false; }
    QStringList started;
};

// A private session bus whose service folder holds the given service files.
class PrivateBus {
public:
    // Service files and configuration must be on disk before the daemon starts, since it reads its
    // configuration at launch. When the configuration cannot be opened, the daemon does not start
    // or no line is printed in time, address() stays empty, and the tests assert on that.
    explicit PrivateBus(const QMap<QString, QByteArray>& services) {
        const QString serviceDir = m_dir.filePath(QStringLiteral("services"));
        QDir().mkpath(serviceDir);
        for (auto it = services.begin(); it != services.end(); ++it) {
            QFile file(serviceDir + QLatin1Char('/') + it.key());
            if (file.open(QIODevice::WriteOnly))
                file.write(it.value());
        }
        QFile config(m_dir.filePath(QStringLiteral("session.conf")));
        if (!config.open(QIODevice::WriteOnly))
            return;
        // The policy lets a peer own names and send to others; without it the publisher could not
        // claim its name on this bus. The socket goes into the temporary folder under a name the
        // daemon picks.
        config.write(
            QStringLiteral("<busconfig><type>session</type><listen>unix:tmpdir=%1</listen>"
                           "<servicedir>%2</servicedir><policy context=\"default\">"
                           "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                           "<allow own=\"*\"/></policy></busconfig>")
                .arg(m_dir.path(), serviceDir)
                .toUtf8());
        // Flushes the buffered text, so that the daemon reads a whole file. The name stays
        // available from the closed object.
        config.close();
        // Staying in the foreground keeps the daemon a direct child, so that terminate() reaches
        // it. Since the socket name is picked at launch, the printed line is the way to learn the
        // address.
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
                        QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted(10000))
            return;
        (void)QTest::qWaitFor([this] { return m_daemon.canReadLine(); }, 20000);
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus() {
        // Ends the daemon and waits for it, so that the next test starts with no leftover bus
        // process.
        m_daemon.terminate();
        m_daemon.waitForFinished(10000);
    }
    QString address() const { return m_address; }

private:
    // Declared before m_daemon and so destroyed after it: the folder with the socket and the
    // service files outlasts the process using them.
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
};

// The Name entry has to equal the bus name the client asks for, because the bus looks the service
// up by it; Exec is the command the bus then runs.
QByteArray serviceFile(const QString& program) {
    return QStringLiteral("[D-BUS Service]\nName=%1\nExec=%2\n").arg(kId, program).toUtf8();
}

// The service file names the real program, while the path handed to ensureServer does not exist
// and the launcher refuses anyway. Success can therefore come only from the bus starting the
// service.
TEST(PublisherBusActivation, TheBusStartsTheServiceOnTheFirstRequest) {
    const QString velisto = qEnvironmentVariable("SUITE_BINARY_DIR") + QStringLiteral("/bin/velisto");
    PrivateBus bus({{kId + QStringLiteral(".service"), serviceFile(velisto)}});
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    QDBusConnection connection = QDBusConnection::connectToBus(bus.address(), QStringLiteral("activation"));
    ASSERT_TRUE(connection.isConnected());
    {
        // The inner scope destroys the client before the connection is closed by name at the end.
        // Qt keeps a connection open while objects still refer to it.
        platform::BusClassClient client(connection, kId);
        // Not present but activatable: nobody owns the name yet, though the bus knows from the
        // service file how to start its owner.
        EXPECT_FALSE(client.serverPresent());
        EXPECT_TRUE(client.serverActivatable());
        RefusingLauncher launcher;
        const auto started = client.ensureServer(launcher, QStringLiteral("/nonexistent/velisto"), {}, 60000);
        EXPECT_TRUE(started.ok()) << started.errorText().toStdString();
        EXPECT_TRUE(launcher.started.isEmpty()) << launcher.started.join(QLatin1Char(' ')).toStdString();
        ASSERT_TRUE(client.serverPresent());

        // Already running: nothing more is started, and the object works.
        EXPECT_TRUE(client.ensureServer(launcher, QStringLiteral("/nonexistent/velisto"), {}, 5000).ok());
        EXPECT_TRUE(launcher.started.isEmpty());
        ASSERT_TRUE(client.createObject().ok());
        EXPECT_EQ(client.property(QStringLiteral("Identity")).valueOr({}).toString(),
                  QStringLiteral("Velisto 01.00.000"));

        // Read before the shutdown, because the bus can name a process only while that process
        // owns the name.
        const uint pid = connection.interface()->servicePid(kId).value();
        (void)client.call(QStringLiteral("ShutDown"));
        // A publisher that ignores ShutDown is ended after ten seconds. The pid check matters
        // because kill() with 0 would signal the test's own process group.
        if (!QTest::qWaitFor([&] { return !client.serverPresent(); }, 10000) && pid > 0)
            ::kill(static_cast<pid_t>(pid), SIGTERM);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("activation"));
}

TEST(PublisherBusActivation, WithoutAWorkingServiceFileTheProgramIsStartedByHand) {
    struct Case {
        const char* label;
        QMap<QString, QByteArray> services;
        bool activatable;
    };
    // In the second case the bus offers the name, yet its start fails on the missing program. The
    // client must then fall back just as it does when no service file exists.
    const Case cases[] = {
        {"no service file", {}, false},
        {"service program missing",
         {{kId + QStringLiteral(".service"), serviceFile(QStringLiteral("/nonexistent/velisto"))}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PrivateBus bus(c.services);
        ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
        // The label doubles as Qt's connection name. It has to differ or be released between
        // cases, since asking for a name in use returns the existing connection, here one to the
        // previous bus.
        const QString name = QString::fromLatin1(c.label);
        QDBusConnection connection = QDBusConnection::connectToBus(bus.address(), name);
        ASSERT_TRUE(connection.isConnected());
        {
            platform::BusClassClient client(connection, kId);
            EXPECT_EQ(client.serverActivatable(), c.activatable);
            RefusingLauncher launcher;
            EXPECT_FALSE(client.ensureServer(launcher, QStringLiteral("/opt/velisto"), {}, 30000).ok());
            // One entry, and exactly the path given: the fallback ran once. The call above still
            // fails, because the launcher refused.
            EXPECT_EQ(launcher.started, QStringList{QStringLiteral("/opt/velisto")});
        }
        QDBusConnection::disconnectFromBus(name);
    }
}

}  // namespace
