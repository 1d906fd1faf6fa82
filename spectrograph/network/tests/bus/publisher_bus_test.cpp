// Two spectrograph links on one session bus: a server publishes itself through the real publisher
// program to a locator on 127.0.0.1, and a client lists it and reaches its port from the list.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

#include <csignal>
#include <map>

#include "platform/clock.h"
#include "platform/fakes/memory_settings_store.h"
#include "platform/fakes/scripted_prompts.h"
#include "platform/process.h"
#include "spectrograph/network/bus_publisher_object.h"
#include "spectrograph/network/publisher_link.h"
#include "spectrograph/network/tests/net_test_support.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/session_log.h"
#include "spectrograph/state/shell_options.h"
#include "spectrograph/state/shell_state.h"
#include "tests/support/http_server.h"
#include "tests/support/wait_until.h"

namespace spectrograph::network {
namespace {

// A web locator: logins add a server, logouts remove it, anything else lists them.
class Locator {
public:
    Locator() {
        // The handler captures this, so a Locator has to stay where it was built: a copy or a move
        // would leave the server answering from the old object's map.
        http.answerOthers([this](const QString& target) { return answer(QUrl(target)); });
    }
    QString url() const { return http.url(QStringLiteral("/cgi-bin/quillet.cgi")).toString(); }
    support::HttpTestServer http;

private:
    QByteArray answer(const QUrl& target) {
        const QUrlQuery q(target);
        const QString action = q.queryItemValue(QStringLiteral("action"));
        const QString key = q.queryItemValue(QStringLiteral("calling_ip")) + QLatin1Char(':') +
                            q.queryItemValue(QStringLiteral("port"));
        if (action == QLatin1String("login")) {
            // One record is five fields parted by bars and closed by "<br>": a fixed number, the
            // address, the port, the name and the description. The texts are fully decoded, as
            // they arrive percent-encoded in the query. The four values go in through one arg
            // call, so a "%1" inside a name is not taken for a placeholder.
            m_servers[key] = QStringLiteral("1700000000|%1|%2|%3|%4<br>")
                                 .arg(q.queryItemValue(QStringLiteral("calling_ip")),
                                      q.queryItemValue(QStringLiteral("port")),
                                      q.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded),
                                      q.queryItemValue(QStringLiteral("desc"), QUrl::FullyDecoded));
            return "<p>Server Registered Successfully</p>";
        }
        // A refresh leaves the map as it is and gets the same answer whether or not the server is
        // registered.
        if (action == QLatin1String("refresh"))
            return "Server refreshed successfully";
        if (action == QLatin1String("logout")) {
            // Erasing an unknown key does nothing, so a repeated logout is answered as a success
            // too.
            m_servers.erase(key);
            return "Logout Successful";
        }
        // With no server registered the body is empty, which the client has to report as an empty
        // list and not as a failure. Several records would come in the order of their keys.
        QByteArray list;
        for (const auto& [k, record] : m_servers)
            list += record.toLatin1();
        return list;
    }
    std::map<QString, QString> m_servers;
};

// One spectrograph's side of the publisher.
struct Station {
    // The link and the publisher object hold references to the members declared above them.
    // Members are built in the order of their declaration and destroyed in reverse, so object and
    // link have to stay last, with object before link. The program's path comes from
    // SUITE_BINARY_DIR, which the test environment has to set.
    explicit Station(platform::ProcessLauncher& launcher)
        : object(QDBusConnection::sessionBus(), launcher,
                 qEnvironmentVariable("SUITE_BINARY_DIR") + QStringLiteral("/bin/velisto"), wait),
          link(BusPublisherLink::Services{run, options, shell, settings, prompts, log, wait, object, window,
                                          clock}) {}
    state::RunState run;
    platform::SystemClock clock;
    state::ShellOptions options;
    state::ShellState shell;
    platform::fakes::MemorySettingsStore settings;
    platform::fakes::ScriptedPrompts prompts;
    testing::RecordingLog log;
    testing::LoopWait wait;
    testing::RecordingPublisherWindow window;
    BusPublisherObject object;
    BusPublisherLink link;
};

TEST(PublisherBusTest, PublishedServerIsListedByAnotherInstanceAndReachable) {
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "needs a session bus";
    Locator locator;
    QTcpServer serverSocket;  // the published server's listening port
    // Port 0 lets the system pick a free port, so parallel test runs don't collide. The port
    // chosen is handed to the options below and has to come back unchanged in the client's list.
    ASSERT_TRUE(serverSocket.listen(QHostAddress::LocalHost, 0));
    auto launcher = platform::makeProcessLauncher();

    Station server(*launcher);
    server.run.OpMode = static_cast<int32_t>(state::OperatingMode::Server);
    server.run.Scanning = true;
    server.options.ILS = locator.url();
    server.options.InternetIP = QStringLiteral("127.0.0.1");
    server.options.ObservatoryName = QStringLiteral(" Mills Field ");
    server.options.LocationName = QStringLiteral("Leeds");
    server.options.sAntennaType = QStringLiteral("Yagi");
    // The placeholders come out in the client's row as "Leeds" and "Yagi". The row is compared
    // with its blanks, including those around the observatory's name, so a change in trimming or
    // joining shows there.
    server.options.PubCaption = QStringLiteral("<LOC> <ANT>");
    server.options.LocalServerPort = serverSocket.serverPort();

    // "Make Public" during a server run starts the publisher program and publishes.
    server.link.mnuMakePublic_Click();
    // One click turns the option on and stores it at once as the text "True"; neither waits for
    // the locator's answer.
    EXPECT_TRUE(server.options.MakePublic);
    EXPECT_EQ(server.settings.value(QStringLiteral("Zidizedaduve"), QStringLiteral("Settings"),
                                    QStringLiteral("MakePublic")),
              QStringLiteral("True"));
    ASSERT_TRUE(server.link.PublisherLoaded());
    // The login passes over the bus, through another process and over HTTP, so its result comes
    // later and has to be waited for. On a time-out the collected log lines tell how far it got.
    ASSERT_TRUE(support::waitUntil([&] { return server.link.IsPublished(); }, 20000))
        << server.log.lines.join('\n').toStdString();
    EXPECT_TRUE(server.log.lines.contains(QStringLiteral("Successfully Published.")));

    // A second instance in client mode finds it in its list.
    Station client(*launcher);
    client.run.OpMode = static_cast<int32_t>(state::OperatingMode::Client);
    client.options.ILS = locator.url();
    client.link.GetServerList();
    // The client has its own publisher object and window, so a row can reach it only by way of the
    // locator.
    ASSERT_TRUE(support::waitUntil([&] { return !client.window.rows.isEmpty(); }, 20000))
        << client.log.lines.join('\n').toStdString();
    EXPECT_EQ(client.window.rows, QStringList{QStringLiteral("  Mills Field  Leeds  Yagi")});
    EXPECT_EQ(client.log.status, QStringLiteral("Select Server"));

    // Without a chosen row the result is empty. Once row 0 is selected, the address and port must
    // be those of the locator's record, although the row's text shows neither.
    EXPECT_FALSE(client.link.selectedServer());
    client.window.selected = 0;
    const auto chosen = client.link.selectedServer();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->address, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(chosen->port, serverSocket.serverPort());
    QTcpSocket connection;
    connection.connectToHost(chosen->address, static_cast<quint16>(chosen->port));
    // Both sockets live in this thread, so waiting also lets their events run. The connection
    // stays pending on the listening socket; its arrival is proof enough that the listed port is
    // the right one.
    EXPECT_TRUE(support::waitUntil([&] { return serverSocket.hasPendingConnections(); }, 10000));

    // "Make Public" off withdraws the server; the next list is empty.
    server.link.mnuMakePublic_Click();
    EXPECT_FALSE(server.link.IsPublished());
    // The link counts as unpublished at once, but the logout is still under way. Asking for the
    // list before this log line could still find the server in it.
    ASSERT_TRUE(support::waitUntil(
        [&] { return server.log.lines.contains(QStringLiteral("  Successfully Unpublished.")); }, 20000));
    client.link.GetServerList();
    // An empty list adds no row to wait for, so the status text marks the end of the request.
    ASSERT_TRUE(support::waitUntil([&] { return client.log.status == QLatin1String("No Servers Available"); },
                                   20000));
    EXPECT_TRUE(client.window.rows.isEmpty());

    server.link.ShutDown();
    // The program ends on its own time after ShutDown, so the test waits until its process is
    // gone.
    EXPECT_TRUE(support::waitUntil([&] { return !server.object.programRunning(); }, 10000));
}

// A client's list request through the real publisher ends within the request's time-out: with
// the list from a locator that answers, with a logged failure from one that refuses.
TEST(PublisherBusTest, AListRequestEndsWithTheListOrALoggedFailure) {
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "needs a session bus";
    Locator locator;
    QString refused;
    {
        QTcpServer probe;  // nobody listens here once it is closed
        // Binding to port 0 yields a port that was free just now. The inner scope closes the
        // socket before the address is used, so a connection to it is refused at once instead of
        // hanging.
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        refused = QStringLiteral("http://127.0.0.1:%1/cgi-bin/quillet.cgi").arg(probe.serverPort());
    }
    auto launcher = platform::makeProcessLauncher();
    Station client(*launcher);
    client.run.OpMode = static_cast<int32_t>(state::OperatingMode::Client);
    struct Case {
        QString url;
        // Compared as a prefix, because the failure text goes on with the reason.
        const char* status;
    } cases[] = {{locator.url(), "No Servers Available"}, {refused, "Server list not retrieved: FAILED - "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        client.options.ILS = c.url;
        client.link.EnsurePublisher();
        client.object.set(QStringLiteral("URL"), c.url);  // the set-up gives it only once
        // The wait below ends when the status leaves this text. Without the reset, the second
        // round would start with the first round's result and end before its own request had done
        // anything.
        client.log.status = QStringLiteral("Retrieving Server List - Please Wait");
        client.log.lines.clear();
        client.link.GetServerList();
        ASSERT_TRUE(support::waitUntil(
            [&] { return client.log.status != QLatin1String("Retrieving Server List - Please Wait"); },
            16000))
            << client.log.lines.join('\n').toStdString();
        EXPECT_TRUE(client.log.status.startsWith(QString::fromLatin1(c.status)))
            << client.log.status.toStdString();
    }
    // The lines are cleared in each round, so this finds the failure of the second, refused
    // request.
    EXPECT_TRUE(client.log.logged(QStringLiteral("Server list not retrieved: FAILED - ")));
    client.link.ShutDown();
    EXPECT_TRUE(support::waitUntil([&] { return !client.object.programRunning(); }, 10000));
}

}  // namespace
}  // namespace spectrograph::network
