/*
 * Plays both ends of TCP in tests without a network. A socket keeps what the code under test
 * writes apart from the input the test pushes, and the simulate functions change the state before
 * they emit the matching signal. The listener queues ready-made connected sockets, which the code
 * under test collects with nextPendingConnection(). Signals are emitted directly from within the
 * calls, so directly connected slots run before the call returns.
 */
#pragma once
// Sockets driven by the test: it pushes bytes in, reads what was written, and raises the events.

#include <QByteArray>
#include <QList>

#include <deque>
#include <optional>

#include "platform/tcp_socket.h"

namespace platform::fakes {

class FakeTcpSocket : public TcpSocket {
    Q_OBJECT
public:
    using TcpSocket::TcpSocket;

    // With autoConnect, connectToHost() succeeds at once (connected() is emitted from inside it).
    bool autoConnect = false;

    bool bindLocal(const QString& address, std::uint16_t port) override {
        m_boundAddress = address;
        m_boundPort = port;
        return true;
    }
    void connectToHost(const QString& host, std::uint16_t port) override {
        m_host = host;
        m_port = port;
        ++m_connectCalls;
        // Without autoConnect the attempt stays open until the test calls simulateConnected() or
        // simulateError().
        if (autoConnect)
            simulateConnected();
    }
    std::int64_t write(const QByteArray& bytes) override {
        // Refused bytes are not added to m_written, so written() shows only what was sent while
        // connected.
        if (!m_connected)
            return -1;
        m_written += bytes;
        return bytes.size();
    }
    std::int64_t writeAtOnce(const QByteArray& bytes) override { return write(bytes); }
    // Does not depend on the connection: input pushed before a close can still be read after it.
    std::int64_t bytesAvailable() const override { return m_input.size(); }
    QByteArray read(std::int64_t maxBytes) override {
        if (maxBytes <= 0)
            return {};
        const QByteArray out = m_input.left(maxBytes);
        // Removes what was really taken, which is less than maxBytes when the buffer runs short.
        m_input.remove(0, out.size());
        return out;
    }
    QByteArray readAll() override {
        const QByteArray out = m_input;
        m_input.clear();
        return out;
    }
    void close() override {
        // Counted even when the socket is not connected, so closeCalls() counts calls rather than
        // real disconnections; abort() and reset() add to the same count.
        ++m_closeCalls;
        if (!m_connected)
            return;
        // Cleared before the signal, so a slot that calls close() again returns early and
        // disconnected() is not emitted twice.
        m_connected = false;
        Q_EMIT disconnected();
    }
    void abort() override {
        ++m_closeCalls;
        // Unlike close(), emits nothing, so the caller gets no disconnected() to react to.
        m_connected = false;
    }
    void reset() override { abort(); }
    bool isConnected() const override { return m_connected; }
    QString peerAddress() const override { return m_connected ? m_peerAddress : QString(); }
    std::uint16_t peerPort() const override { return m_connected ? m_port : 0; }
    std::uint16_t localPort() const override { return m_connected ? m_localPort : 0; }
    // Writes count as sent at once, so there is never output waiting and flush() has nothing to
    // do.
    std::int64_t bytesToWrite() const override { return 0; }
    void flush() override {}

    // Test side.
    void simulateConnected() {
        m_connected = true;
        Q_EMIT connected();
    }
    void pushIncoming(const QByteArray& bytes) {
        m_input += bytes;
        // Carries the whole unread amount, not just the new bytes: 3 unread bytes and 2 pushed
        // give 5.
        Q_EMIT dataArrived(m_input.size());
    }
    // The peer closed: the socket is no longer connected and disconnected() follows.
    void simulatePeerClosed() {
        m_connected = false;
        Q_EMIT disconnected();
    }
    void simulateError(int code, const QString& description) {
        // Only errorOccurred() follows; disconnected() is not emitted for an error.
        m_connected = false;
        Q_EMIT errorOccurred(code, description);
    }
    void setPeer(const QString& address, std::uint16_t port, std::uint16_t localPort = 50000) {
        m_peerAddress = address;
        // Shares the field that connectToHost() fills, so whichever runs last decides both port()
        // and peerPort().
        m_port = port;
        m_localPort = localPort;
    }

    QByteArray written() const { return m_written; }
    QByteArray takeWritten() {
        const QByteArray out = m_written;
        m_written.clear();
        return out;
    }
    QString host() const { return m_host; }
    std::uint16_t port() const { return m_port; }
    int connectCalls() const { return m_connectCalls; }
    int closeCalls() const { return m_closeCalls; }
    QString boundAddress() const { return m_boundAddress; }
    std::optional<std::uint16_t> boundPort() const { return m_boundPort; }

private:
    QString m_boundAddress;
    // Stays empty until bindLocal() is called, which tells a bind to port 0 from no bind at all.
    std::optional<std::uint16_t> m_boundPort;
    QByteArray m_input;
    QByteArray m_written;
    QString m_host;
    QString m_peerAddress = QStringLiteral("127.0.0.1");
    std::uint16_t m_port = 0;
    std::uint16_t m_localPort = 50000;
    bool m_connected = false;
    int m_connectCalls = 0;
    int m_closeCalls = 0;
};

class FakeTcpListener : public TcpListener {
    Q_OBJECT
public:
    using TcpListener::TcpListener;

    // Port reported when listen() is asked for port 0.
    std::uint16_t portForZero = 40000;
    bool failListen = false;
    int backlog = 0;

    void setBacklog(int connections) override { backlog = connections; }

    bool listen(const QString& address, std::uint16_t port) override {
        // Kept even when listening fails, so a test can check which address was asked for.
        m_address = address;
        if (failListen)
            return false;
        // Port 0 asks the system to choose a port; here the choice is portForZero, so tests can
        // predict it.
        m_port = port == 0 ? portForZero : port;
        m_listening = true;
        return true;
    }
    // Sockets already queued stay available, and m_port keeps its value although port() now
    // returns 0.
    void close() override { m_listening = false; }
    bool isListening() const override { return m_listening; }
    std::uint16_t port() const override { return m_listening ? m_port : 0; }
    QString errorString() const override { return failListen ? QStringLiteral("Address in use") : QString(); }
    std::unique_ptr<TcpSocket> nextPendingConnection() override {
        // Null marks the end of the queue, so a caller can loop until it gets none.
        if (m_pending.empty())
            return nullptr;
        auto out = std::move(m_pending.front());
        m_pending.pop_front();
        return out;
    }

    // Queues a connected socket and emits accepted(); returns it for the test to drive.
    FakeTcpSocket* simulateAccept(const QString& peer = QStringLiteral("127.0.0.1"),
                                  std::uint16_t peerPort = 50001) {
        auto socket = std::make_unique<FakeTcpSocket>();
        // The listener's port becomes the socket's local port, so call listen() first; before that
        // it is 0.
        socket->setPeer(peer, peerPort, m_port);
        // Connected before it is queued, so nobody outside sees this connected() signal; the code
        // under test learns of the socket through accepted().
        socket->simulateConnected();
        // Taken before the move empties the unique_ptr. Ownership passes to the queue and then to
        // whoever collects the socket, so the pointer is valid only while that owner keeps it, and
        // a slot on accepted() may already have destroyed it.
        FakeTcpSocket* raw = socket.get();
        m_pending.push_back(std::move(socket));
        Q_EMIT accepted();
        return raw;
    }
    QString address() const { return m_address; }

private:
    std::deque<std::unique_ptr<TcpSocket>> m_pending;
    QString m_address;
    std::uint16_t m_port = 0;
    bool m_listening = false;
};

}  // namespace platform::fakes
