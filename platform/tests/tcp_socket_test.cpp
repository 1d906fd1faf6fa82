/*
 * Checks TcpListener and TcpSocket against real loopback connections, with support::LoopbackServer
 * or support::LoopbackClient as the other end. Most of the work is asynchronous, so a test starts
 * an action, lets support::waitUntil or a helper's own wait run until a state is reached, and only
 * then asserts. EventLog turns a socket's signals into a list of words, so that order can be
 * compared as plain data. It has to be attached before the events it should see.
 */
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "platform/tcp_socket.h"
#include "tests/support/loopback.h"
#include "tests/support/wait_until.h"

namespace {

using platform::TcpSocket;

// Records the events of a socket as words, in order.
struct EventLog {
    // Runs of arrivals are folded into one "data" word, because TCP may deliver the same bytes in
    // any number of pieces.
    QStringList events;
    QByteArray data;

    // Reading inside the handler drains the socket, so a test that wants to read for itself must
    // not attach a log.
    void attach(TcpSocket* s) {
        QObject::connect(s, &TcpSocket::connected, s, [this] { events << "connect"; });
        QObject::connect(s, &TcpSocket::dataArrived, s, [this, s](std::int64_t waiting) {
            if (events.isEmpty() || events.back() != "data")
                events << "data";
            // The count carried by the signal must match the socket at that moment, so this check
            // has to come before readAll() empties it.
            EXPECT_EQ(waiting, s->bytesAvailable());
            data += s->readAll();
        });
        QObject::connect(s, &TcpSocket::disconnected, s, [this] { events << "disconnect"; });
        QObject::connect(s, &TcpSocket::errorOccurred, s,
                         [this](int, const QString& text) { events << "error:" + text; });
    }
};

// Port 0 asks the system for a free port, so port() must report the one chosen; after close() it
// goes back to 0.
TEST(TcpListener, PortZeroReportsTheRealPort) {
    auto listener = platform::makeTcpListener();
    ASSERT_TRUE(listener->listen("127.0.0.1", 0)) << listener->errorString().toStdString();
    EXPECT_TRUE(listener->isListening());
    EXPECT_NE(listener->port(), 0);
    support::LoopbackClient client;
    EXPECT_TRUE(client.connectTo(listener->port()));
    listener->close();
    EXPECT_EQ(listener->port(), 0);
}

TEST(TcpListener, RefusesBadAddressAndPortInUse) {
    auto first = platform::makeTcpListener();
    ASSERT_TRUE(first->listen("127.0.0.1", 0));
    auto second = platform::makeTcpListener();
    // The first listener still holds this port, so the second one must fail and leave an error
    // text. The same object is then tried again with a bad address.
    EXPECT_FALSE(second->listen("127.0.0.1", first->port()));
    EXPECT_FALSE(second->errorString().isEmpty());
    EXPECT_FALSE(second->listen("not an address", 0));
    EXPECT_FALSE(second->isListening());
}

TEST(TcpSocket, EventsOnLoopbackComeInOrderConnectDataDisconnect) {
    support::LoopbackServer server;
    ASSERT_TRUE(server.isListening());
    auto socket = platform::makeTcpSocket();
    EventLog log;
    log.attach(socket.get());
    socket->connectToHost("127.0.0.1", server.port());
    ASSERT_TRUE(support::waitUntil([&] { return socket->isConnected(); }));
    // The client side can be connected before the server has taken the connection, and send()
    // needs a client on the server's side.
    ASSERT_TRUE(server.waitForConnection());
    // 7 bytes repeated 1000 times. The explicit length keeps the zero byte, and with the 0xFE byte
    // it shows up code that treats the data as text.
    const QByteArray payload = QByteArray("hello\x00\xFE", 7).repeated(1000);
    server.send(payload);
    server.closeClients();
    ASSERT_TRUE(support::waitUntil([&] { return log.events.contains("disconnect"); }));
    EXPECT_EQ(log.events, (QStringList{"connect", "data", "disconnect"}));
    EXPECT_EQ(log.data, payload);
    EXPECT_FALSE(socket->isConnected());
}

TEST(TcpSocket, AcceptedConnectionSeesPeerCloseAndOutlivesItsListener) {
    auto listener = platform::makeTcpListener();
    ASSERT_TRUE(listener->listen("127.0.0.1", 0));
    QSignalSpy accepted(listener.get(), &platform::TcpListener::accepted);
    support::LoopbackClient client;
    ASSERT_TRUE(client.connectTo(listener->port()));
    ASSERT_TRUE(support::waitUntil([&] { return accepted.count() == 1; }));
    std::unique_ptr<TcpSocket> peer = listener->nextPendingConnection();
    ASSERT_TRUE(peer);
    // One client connected, so the queue is empty after the first take and gives null.
    EXPECT_EQ(listener->nextPendingConnection(), nullptr);
    EXPECT_EQ(peer->peerAddress(), "127.0.0.1");
    EXPECT_EQ(peer->peerPort(), client.socket().localPort());
    // An accepted connection shares the listener's port; only the peer's port tells such
    // connections apart.
    EXPECT_EQ(peer->localPort(), listener->port());
    listener.reset();  // the caller owns the connection

    // The log is attached after the connection was made, so the list expected below has no
    // "connect".
    EventLog log;
    log.attach(peer.get());
    ASSERT_EQ(peer->write("ping"), 4);
    EXPECT_TRUE(client.waitForBytes(4));
    client.send("pong");
    ASSERT_TRUE(support::waitUntil([&] { return log.data == "pong"; }));
    client.close();
    ASSERT_TRUE(support::waitUntil([&] { return log.events.contains("disconnect"); }));
    EXPECT_EQ(log.events, (QStringList{"data", "disconnect"}));  // a peer close is no error
}

TEST(TcpSocket, RefusedConnectReportsError) {
    quint16 closedPort = 0;
    {
        // The server lives only in this block: it supplies a port number that nothing listens on
        // once the block ends.
        support::LoopbackServer server;
        closedPort = server.port();
    }
    auto socket = platform::makeTcpSocket();
    EventLog log;
    log.attach(socket.get());
    socket->connectToHost("127.0.0.1", closedPort);
    ASSERT_TRUE(support::waitUntil([&] { return !log.events.isEmpty(); }));
    EXPECT_TRUE(log.events.front().startsWith("error:")) << log.events.join(',').toStdString();
    EXPECT_FALSE(socket->isConnected());
    // A socket that never connected refuses the write with -1 instead of queuing the byte.
    EXPECT_EQ(socket->write("x"), -1);
}

TEST(TcpSocket, CloseSendsQueuedBytesFirst) {
    support::LoopbackServer server;
    auto socket = platform::makeTcpSocket();
    EventLog log;
    log.attach(socket.get());
    socket->connectToHost("127.0.0.1", server.port());
    ASSERT_TRUE(support::waitUntil([&] { return socket->isConnected(); }));
    const QByteArray big(4 * 1024 * 1024, 'x');
    // write() reports all 4194304 bytes as taken although many may still be queued; close()
    // follows with no event loop run between, so the rest has to go out during closing.
    ASSERT_EQ(socket->write(big), big.size());
    socket->close();
    EXPECT_TRUE(server.waitForBytes(big.size(), 10000));
    EXPECT_EQ(server.received().size(), big.size());
    EXPECT_TRUE(support::waitUntil([&] { return log.events.contains("disconnect"); }));
}

TEST(TcpSocket, ReadTakesAtMostWhatIsAsked) {
    support::LoopbackServer server;
    auto socket = platform::makeTcpSocket();
    // No EventLog here, since its handler would empty the socket before read() is tried.
    socket->connectToHost("127.0.0.1", server.port());
    ASSERT_TRUE(server.waitForConnection());
    server.send("0123456789");
    ASSERT_TRUE(support::waitUntil([&] { return socket->bytesAvailable() == 10; }));
    EXPECT_EQ(socket->read(4), "0123");
    // Asking for 0 bytes consumes nothing: 10 arrived, 4 were read, 6 remain.
    EXPECT_EQ(socket->read(0), "");
    EXPECT_EQ(socket->bytesAvailable(), 6);
    EXPECT_EQ(socket->readAll(), "456789");
}

}  // namespace

// Writes at once go to the system while nothing is queued and are queued behind anything that
// is: whatever their sizes and mix with queued writes, the peer gets every byte in order.
TEST(TcpSocket, WritesArriveInOrderWhetherSentAtOnceOrQueued) {
    support::LoopbackServer server;
    auto socket = platform::makeTcpSocket();
    socket->connectToHost("127.0.0.1", server.port());
    ASSERT_TRUE(support::waitUntil([&] { return socket->isConnected(); }));
    ASSERT_TRUE(server.waitForConnection());
    QByteArray expected;
    int counter = 0;
    // Bytes count 0 to 250 and go on across chunks, so a lost or swapped piece shows in the
    // comparison. A failed ASSERT in here leaves only the lambda, not the test.
    auto writeNumbered = [&](int size, bool atOnce = true) {
        QByteArray chunk(size, '\0');
        for (char& c : chunk)
            c = static_cast<char>(counter++ % 251);
        ASSERT_EQ(atOnce ? socket->writeAtOnce(chunk) : socket->write(chunk), size);
        expected += chunk;
    };
    // A queued write with one at once behind it; then more than the system takes at once, and
    // small ones behind the queued rest.
    writeNumbered(100, false);
    for (int size : {10, 2051, 32 * 1024 * 1024, 7, 3000, 1})
        writeNumbered(size);
    // No event loop has run since the 32 MiB write, so what the system did not take must still be
    // queued.
    EXPECT_GT(socket->bytesToWrite(), 0);
    ASSERT_TRUE(server.waitForBytes(expected.size(), 30000));
    ASSERT_TRUE(support::waitUntil([&] { return socket->bytesToWrite() == 0; }));
    writeNumbered(500);  // the queue is empty again
    ASSERT_TRUE(server.waitForBytes(expected.size(), 10000));
    // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both arrays of over 32 MiB on a
    // mismatch.
    EXPECT_TRUE(server.received() == expected);
}
