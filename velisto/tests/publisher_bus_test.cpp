// The publisher program on the session bus, driven like the spectrograph drives it, against a
// locator and an IP-echo page on 127.0.0.1.
#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QUrlQuery>

#include <csignal>

#include "platform/bus_class.h"
#include "platform/clock.h"
#include "platform/http_get.h"
#include "platform/process.h"
#include "velisto/publisher_worker.h"
#include "velisto/tests/local_http_server.h"

using velisto::testing::LocalHttpServer;

namespace {

const QString kId = QStringLiteral("Velisto.ClassPublisher");

// Plays both the IP-echo page and the locator. The path is tested first, then the action
// parameter, and a target that matches neither gets the server list. For example,
// "/cgi-bin/quillet.cgi?action=login" yields the registration text, wrapped in markup that the
// worker has to see past.
LocalHttpServer::Response locator(const QByteArray& target) {
    const QUrl url = QUrl::fromEncoded(target);
    if (url.path() == QLatin1String("/ip"))
        return {200, "<html><body>Current IP Address: 192.0.2.7</body></html>"};
    if (url.path() == QLatin1String("/silent"))
        return {200, {}, true};
    const QString action = QUrlQuery(url).queryItemValue(QStringLiteral("action"));
    if (action == QLatin1String("login"))
        return {200, "<p>Server Registered Successfully</p>"};
    if (action == QLatin1String("refresh"))
        return {200, "Server refreshed successfully"};
    if (action == QLatin1String("logout"))
        return {200, "Logout Successful"};
    return {200, "1700000000|192.0.2.7|3627|Mills & Sons|Yagi 20 MHz<br>"};
}

// Records the process it starts, so that a failed test can still end it.
class TrackingLauncher : public platform::ProcessLauncher {
public:
    // The pid is kept only after a successful start. It stays 0 when the launch fails or the
    // client finds a server already running, and the cleanup code relies on that.
    common::Result<std::int64_t> startDetached(const QString& program, const QStringList& arguments,
                                               const QString& dir) override {
        auto r = m_real->startDetached(program, arguments, dir);
        if (r)
            pid = *r;
        return r;
    }
    bool openUrl(const QString&) override { return false; }
    std::int64_t pid = 0;

private:
    std::unique_ptr<platform::ProcessLauncher> m_real = platform::makeProcessLauncher();
};

// Each test gets a running publisher and one object in it, and shuts the program down afterwards.
// Properties and members thus pass through the real bus, while the web requests come back to the
// server held here.
class PublisherBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "needs a session bus";
        const QString program = qEnvironmentVariable("SUITE_BINARY_DIR") + QStringLiteral("/bin/velisto");
        // The object can be created only once the program owns its bus name, so ensureServer has
        // to succeed first.
        ASSERT_TRUE(client.ensureServer(launcher, program, {}, 10000).ok());
        ASSERT_TRUE(client.createObject().ok());
    }
    // The test may already have shut the program down, hence the presence check. Waiting for the
    // name to disappear keeps the next test from attaching to a program that is about to end. A
    // signal is the last resort, and goes only to a process this fixture launched.
    void TearDown() override {
        if (client.serverPresent())
            (void)client.call(QStringLiteral("ShutDown"));
        (void)QTest::qWaitFor([this] { return !client.serverPresent(); }, 5000);
        if (client.serverPresent() && launcher.pid > 0)
            ::kill(static_cast<pid_t>(launcher.pid), SIGTERM);
    }
    void set(const char* name, const QVariant& v) {
        const auto r = client.setProperty(QString::fromLatin1(name), v);
        ASSERT_TRUE(r.ok()) << name << " " << r.errorText().toStdString();
    }

    // Lives in the test process, so it answers only while the event loop turns, as it does during
    // qWaitFor. Requests from the publisher wait until then.
    LocalHttpServer http{&locator};
    TrackingLauncher launcher;
    platform::BusClassClient client{QDBusConnection::sessionBus(), kId};
};

TEST_F(PublisherBusTest, PublishListRefreshUnpublishAndShutDown) {
    // Attached before a handle is set, so that no text can arrive unrecorded.
    QSignalSpy texts(&client, &platform::BusClassClient::textReceived);
    set("ReportHandle", client.reportHandle());
    set("url", http.url(QStringLiteral("/cgi-bin/quillet.cgi")));  // names match in any case
    set("FINDIPURL", http.url(QStringLiteral("/ip")));
    set("LocalName", QStringLiteral("Mills & Sons"));
    set("LocalPort", 3627);
    set("PublishString", QStringLiteral("Yagi 20 MHz"));
    set("RefreshEnabled", true);

    const auto ip = client.call(QStringLiteral("GetInternetIP"));
    ASSERT_TRUE(ip.ok());
    EXPECT_EQ(ip->toString(), QString());  // the address comes later
    // The four calls follow GetInternetIP without waiting for its result. They queue up in the
    // worker, and the order of the five texts below shows that they run one after another.
    for (const char* member : {"Publish", "GetServerList", "refreshserver", "UnPublish"})
        ASSERT_TRUE(client.call(QString::fromLatin1(member)).ok()) << member;

    ASSERT_TRUE(QTest::qWaitFor([&] { return texts.size() >= 5; }, 20000)) << texts.size();
    QStringList got;
    for (const auto& t : texts)
        got << t.at(0).toString();
    // The address has to come first because the login sends it along. The list arrives behind its
    // prefix and a line break, whereas the login and logout replies are reduced to a fixed word.
    EXPECT_EQ(
        got,
        (QStringList{
            QStringLiteral("iGETINTERNETIP = 192.0.2.7"), QStringLiteral("iPUBLISH = PUBLISHED"),
            QStringLiteral("iGETSERVERLIST = \r\n1700000000|192.0.2.7|3627|Mills & Sons|Yagi 20 MHz<br>"),
            QStringLiteral("iREFRESH = Server refreshed successfully"),
            QStringLiteral("iUNPUBLISH = UNPUBLISHED")}));
    EXPECT_EQ(client.property(QStringLiteral("InternetIP")).valueOr({}).toString(),
              QStringLiteral("192.0.2.7"));
    // A failed read counts as true here, so it cannot be mistaken for a cleared flag.
    EXPECT_FALSE(
        client.property(QStringLiteral("IsPublished")).valueOr(true).toBool());  // the logout cleared it

    // The login carried the name and description encoded.
    bool sawLogin = false;
    for (const QByteArray& target : http.targets()) {
        if (!target.contains("action=login"))
            continue;
        sawLogin = true;
        // Left unencoded, the ampersand in "Mills & Sons" would end the name parameter early. The
        // calling_ip value is the one the IP echo returned just before.
        EXPECT_TRUE(target.contains("&name=Mills%20%26%20Sons&desc=Yagi%2020%20MHz&calling_ip=192.0.2.7"))
            << target.toStdString();
    }
    // Without this check the loop would pass even if no login had been sent.
    EXPECT_TRUE(sawLogin);

    // Drops the five earlier texts, so that the first one seen next is the farewell.
    texts.clear();
    ASSERT_TRUE(client.call(QStringLiteral("Shutdown")).ok());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !texts.isEmpty(); }, 5000));
    EXPECT_EQ(texts.first().at(0).toString(), QStringLiteral("Shutting Down Velisto."));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !client.serverPresent(); }, 5000));
}

// Three rounds with the same command: a failure with no address known yet gives the reason, a
// success stores the address, and a later failure answers with that stored address instead of an
// error.
TEST_F(PublisherBusTest, FailedIpEchoStillAnswers) {
    QSignalSpy texts(&client, &platform::BusClassClient::textReceived);
    set("ReportHandle", client.reportHandle());
    // Listening briefly on port 0 finds a free port; once it is closed, connecting there is
    // refused at once instead of timing out.
    QTcpServer probe;  // a port nothing listens on
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const QString closed = QStringLiteral("http://127.0.0.1:%1/ip").arg(probe.serverPort());
    probe.close();
    set("FindIPurl", closed);

    ASSERT_TRUE(client.call(QStringLiteral("GetInternetIP")).ok());
    ASSERT_TRUE(QTest::qWaitFor([&] { return texts.size() >= 1; }, 20000));
    // The refusal is named with its reason.
    EXPECT_TRUE(texts.at(0).at(0).toString().startsWith(QStringLiteral("iGETINTERNETIP = FAILED - ")))
        << texts.at(0).at(0).toString().toStdString();

    set("FindIPurl", http.url(QStringLiteral("/ip")));
    ASSERT_TRUE(client.call(QStringLiteral("GetInternetIP")).ok());
    // Each answer is awaited before FindIPurl changes again. A queued job does not carry this
    // address, so an early change could redirect the request still pending.
    ASSERT_TRUE(QTest::qWaitFor([&] { return texts.size() >= 2; }, 20000));
    set("FindIPurl", closed);
    ASSERT_TRUE(client.call(QStringLiteral("GetInternetIP")).ok());
    ASSERT_TRUE(QTest::qWaitFor([&] { return texts.size() >= 3; }, 20000));
    EXPECT_EQ(texts.at(2).at(0).toString(), QStringLiteral("iGETINTERNETIP = 192.0.2.7"));  // the earlier one
}

TEST_F(PublisherBusTest, PropertiesAndUnknownMembers) {
    set("Lat", 51.5);
    set("timeout", QStringLiteral("30"));
    EXPECT_EQ(client.property(QStringLiteral("LAT")).valueOr({}).toDouble(), 51.5);
    // A property can also be read by calling its name as a method, again in any case.
    EXPECT_EQ(client.call(QStringLiteral("Timeout")).valueOr({}).toString(), QStringLiteral("30"));
    EXPECT_EQ(client.property(QStringLiteral("Identity")).valueOr({}).toString(),
              QStringLiteral("Velisto 01.00.000"));
    EXPECT_FALSE(client.call(QStringLiteral("NoSuchMember")).ok());
    EXPECT_FALSE(client.property(QStringLiteral("ReportHandle")).ok());
    // Each creation gives an object of its own.
    platform::BusClassClient second(QDBusConnection::sessionBus(), kId);
    // Lat was set on the first object only. The second has a path of its own and reads back empty,
    // so state is not shared between objects.
    ASSERT_TRUE(second.createObject().ok());
    EXPECT_NE(second.objectPath(), client.objectPath());
    EXPECT_EQ(second.property(QStringLiteral("Lat")).valueOr({}).toString(), QString());
}

// Bus tools list the class's members through introspection and read its properties with GetAll.
TEST_F(PublisherBusTest, IntrospectionListsTheFactoryObjectsAndMembers) {
    // Asks through the standard interface directly instead of the client class. A failed call is
    // recorded and normally gives an empty text, so the checks on the content fail as well instead
    // of reading a missing argument.
    auto introspect = [](const QString& path) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            kId, path, QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"));
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        return reply.arguments().value(0).toString();
    };
    // The tree has three levels: the root names the factory, the factory names the objects created
    // so far, and each object describes its members.
    EXPECT_TRUE(introspect(QStringLiteral("/")).contains(QLatin1String("<node name=\"ClassPublisher\"/>")));
    const QString factory = introspect(QStringLiteral("/ClassPublisher"));
    EXPECT_TRUE(factory.contains(QLatin1String("<interface name=\"Velisto.ClassPublisher\">")))
        << factory.toStdString();
    EXPECT_TRUE(factory.contains(QLatin1String("<method name=\"CreateObject\">"))) << factory.toStdString();
    // Introspection names child nodes relative to their parent, so only the last part of the
    // object path is looked for.
    const QString leaf = client.objectPath().section(QLatin1Char('/'), -1);
    EXPECT_TRUE(factory.contains(QStringLiteral("<node name=\"%1\"/>").arg(leaf))) << factory.toStdString();

    const QString object = introspect(client.objectPath());
    for (const char* member : {"<method name=\"GetWebPage\">", "<method name=\"ShutDown\">",
                               "<property name=\"Lat\" type=\"v\" access=\"readwrite\">",
                               "<interface name=\"org.freedesktop.DBus.Properties\">"})
        EXPECT_TRUE(object.contains(QLatin1String(member))) << member << "\n" << object.toStdString();

    set("Lat", 51.5);
    QDBusMessage getAll = QDBusMessage::createMethodCall(kId, client.objectPath(),
                                                         QStringLiteral("org.freedesktop.DBus.Properties"),
                                                         QStringLiteral("GetAll"));
    // GetAll takes an interface name, and the class's interface is called the same as its bus
    // name.
    getAll << kId;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(getAll, QDBus::Block, 5000);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    // The map arrives as a packed D-Bus argument and has to be unpacked by the cast before its
    // keys can be read.
    const QVariantMap values = qdbus_cast<QVariantMap>(reply.arguments().value(0));
    EXPECT_EQ(values.value(QStringLiteral("Lat")).toDouble(), 51.5);
    EXPECT_EQ(values.value(QStringLiteral("Identity")).toString(), QStringLiteral("Velisto 01.00.000"));
    EXPECT_FALSE(values.contains(QStringLiteral("ReportHandle")));  // written only
}

// The publisher program ends when the peer that created its object leaves the bus (a
// spectrograph killed without its ShutDown).
TEST(PublisherLifetime, EndsWhenItsOwnerLeavesTheBus) {
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "needs a session bus";
    // A name inside this process for a second bus connection; it is not a name that other peers
    // see.
    const QString name = QStringLiteral("velisto-owner");
    TrackingLauncher launcher;
    {
        // The object is created over a connection of its own. Closing it looks to the publisher
        // like its owner leaving, while the test stays on the bus through the shared session
        // connection.
        QDBusConnection owner = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
        ASSERT_TRUE(owner.isConnected());
        platform::BusClassClient client{owner, kId};
        const QString program = qEnvironmentVariable("SUITE_BINARY_DIR") + QStringLiteral("/bin/velisto");
        ASSERT_TRUE(client.ensureServer(launcher, program, {}, 10000).ok());
        ASSERT_TRUE(client.createObject().ok());
        // Proves that this test launched the program. One already running would leave the pid at
        // 0, and the checks below would then not concern the right process.
        ASSERT_GT(launcher.pid, 0);
        // Gives a program that quits too early the time to do so. Signal 0 in the next check
        // delivers nothing and only tells whether the process exists.
        QTest::qWait(300);
        EXPECT_EQ(::kill(static_cast<pid_t>(launcher.pid), 0), 0);  // still serving its owner
    }
    // Comes after the inner scope because the connection really closes only once the client and
    // the local copy no longer hold it.
    QDBusConnection::disconnectFromBus(name);
    // Only watches the name and creates no object, so it does not become an owner that could keep
    // the program alive.
    platform::BusClassClient observer{QDBusConnection::sessionBus(), kId};
    const bool ended = QTest::qWaitFor([&] { return !observer.serverPresent(); }, 10000);
    // Ends a program that outlived its owner, so that it does not linger on the session bus; the
    // failure is still reported below.
    if (!ended)
        ::kill(static_cast<pid_t>(launcher.pid), SIGTERM);
    EXPECT_TRUE(ended);
}

// The worker with the real transfer against a local locator: a list, deadlines, the size cap and
// a refused connection; every request gets its answer, a failure with its reason.
TEST(PublisherWorkerHttp, EveryRequestIsAnsweredWithinItsDeadline) {
    // Paths are matched by their start because the worker adds its query to the address it is
    // given.
    LocalHttpServer http([](const QByteArray& target) -> LocalHttpServer::Response {
        if (target.startsWith("/silent"))
            return {200, {}, true};
        // Ten bytes over one mebibyte, which the transfer must reject instead of delivering.
        if (target.startsWith("/huge"))
            return {200, QByteArray((1 << 20) + 10, 'x')};
        if (target.startsWith("/list"))
            return {200, "1|192.0.2.9|3627|Gamma|dish<br>"};
        // The body holds the very phrase that means success, so the failure expected for it shows
        // that the HTTP status outweighs the text.
        return {503, "Server Registered Successfully"};
    });
    QString refusedUrl;
    {
        QTcpServer probe;  // a port nobody listens on once it is closed
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        refusedUrl = QStringLiteral("http://127.0.0.1:%1/cgi-bin/quillet.cgi").arg(probe.serverPort());
    }
    struct Sink : velisto::PublisherCaller {
        QStringList texts;
        bool RefreshEnabled() const override { return false; }
        bool IsPublished() const override { return false; }
        void setIsPublished(bool) override {}
        void AcceptMsg(const QString& t) override { texts << t; }
        // Both ways of answering feed one list, so a single count covers them. The server list is
        // kept as handed over, without the prefix that the publisher's own SetServerList puts in
        // front.
        void SetServerList(QString& t) override { texts << t; }
    } sink;
    platform::SystemClock clock;
    auto transfer = platform::makeHttpGet();
    velisto::WorkerConfig config;
    // Short deadlines let the silent cases end quickly, well inside the five seconds the test
    // waits for each request.
    config.loginTimeoutMs = 300;
    config.requestTimeoutMs = 300;
    // The worker keeps references to the transfer and the clock and a plain pointer to the sink.
    // All three are declared before it, so they outlive it.
    velisto::PublisherWorker worker(
        *transfer, clock, [](const QUrl&) { return true; }, config);
    worker.SetCaller(&sink);
    struct Case {
        const char* path;  // empty: the refused address
        bool login;
        const char* text;
        bool whole;  // the text is the whole answer, not only its start
    } cases[] = {
        {"/list", false, "1|192.0.2.9|3627|Gamma|dish<br>", true},
        {"/silent", false, "iGETSERVERLIST = TIMEOUT", true},
        {"/silent", true, "iPUBLISH = TIMEOUT", true},
        {"/huge", false, "iGETSERVERLIST = FAILED - ", false},
        {"/error", true, "iPUBLISH = FAILED - ", false},  // an error page is not a locator answer
        {"", false, "iGETSERVERLIST = FAILED - ", false},
        {"", true, "iPUBLISH = FAILED - ", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(*c.path ? c.path : "refused");
        sink.texts.clear();
        worker.iURL = *c.path ? http.url(QString::fromLatin1(c.path)) : refusedUrl;
        // A fresh spy for each case, attached before the request is posted, so that only this
        // request's end is counted.
        QSignalSpy done(&worker, &velisto::PublisherWorker::requestDone);
        if (c.login)
            worker.uPublish(false);
        else
            worker.uGetServerList();
        // No ticks are driven by hand here: waiting runs the event loop, in which the worker's own
        // timer starts the job and the local server answers it.
        ASSERT_TRUE(done.wait(5000));
        // Exactly one text per request, so a deadline that cuts off a transfer must not be
        // followed by a second answer for the same failure.
        ASSERT_EQ(sink.texts.size(), 1);
        const QString text = QString::fromLatin1(c.text);
        if (c.whole) {
            EXPECT_EQ(sink.texts.front(), text);
        } else {
            // The wording of the reason depends on the network layer, so only the fixed start is
            // compared, along with the fact that something follows it.
            EXPECT_TRUE(sink.texts.front().startsWith(text)) << sink.texts.front().toStdString();
            EXPECT_GT(sink.texts.front().size(), text.size()) << "a reason follows";
        }
    }
}

}  // namespace
