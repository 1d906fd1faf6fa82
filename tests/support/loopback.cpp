/*
 * Gives protocol tests a real TCP peer on either side of a connection. Signal handlers append
 * arriving bytes to m_received and update the connection state, and the wait functions poll these
 * through waitUntil. The counters therefore move only while events are processed. A server's
 * received bytes form one buffer across its connections, in order of arrival.
 */
#include "tests/support/loopback.h"

#include <QHostAddress>

#include "tests/support/wait_until.h"

namespace support {

LoopbackServer::LoopbackServer() {
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            ++m_connections;
            m_sockets << socket;
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                const QByteArray bytes = socket->readAll();
                // Recorded before onData runs, so the callback already sees these bytes in
                // received().
                m_received += bytes;
                if (onData)
                    onData(socket, bytes);
            });
        }
    });
}

LoopbackServer::~LoopbackServer() {
    // The pointers are QPointers and turn null when a socket is deleted. Unlike closeClients,
    // abort drops unsent data and does not wait.
    for (auto& s : m_sockets)
        if (s)
            s->abort();
}

int LoopbackServer::openConnections() const {
    int n = 0;
    for (const auto& s : m_sockets)
        if (s && s->state() == QAbstractSocket::ConnectedState)
            ++n;
    return n;
}

bool LoopbackServer::send(const QByteArray& bytes) {
    // Newest first; closed connections stay in the list, so an older one that is still open is
    // used when the latest has gone.
    for (auto it = m_sockets.rbegin(); it != m_sockets.rend(); ++it) {
        if (*it && (*it)->state() == QAbstractSocket::ConnectedState) {
            (*it)->write(bytes);
            (*it)->flush();
            return true;
        }
    }
    return false;
}

void LoopbackServer::closeClients() {
    for (auto& s : m_sockets)
        if (s)
            s->disconnectFromHost();
}

bool LoopbackServer::waitForConnection(int count, int timeoutMs) const {
    return waitUntil([&] { return m_connections >= count; }, timeoutMs);
}

// Counts everything since the start or the last clearReceived, not just bytes that arrive during
// the wait.
bool LoopbackServer::waitForBytes(qsizetype count, int timeoutMs) const {
    return waitUntil([&] { return m_received.size() >= count; }, timeoutMs);
}

LoopbackClient::LoopbackClient() {
    connect(&m_socket, &QTcpSocket::readyRead, this, [this] { m_received += m_socket.readAll(); });
    connect(&m_socket, &QTcpSocket::disconnected, this, [this] { m_disconnected = true; });
}

bool LoopbackClient::connectTo(quint16 port, int timeoutMs) {
    // Cleared so that waitForDisconnect does not report the end of an earlier connection.
    m_disconnected = false;
    m_socket.connectToHost(QHostAddress::LocalHost, port);
    // A refused connection returns to the unconnected state and ends the wait early; the final
    // isConnected tells the two outcomes apart.
    return waitUntil([&] { return isConnected() || m_socket.state() == QAbstractSocket::UnconnectedState; },
                     timeoutMs) &&
           isConnected();
}

bool LoopbackClient::send(const QByteArray& bytes) {
    if (!isConnected())
        return false;
    m_socket.write(bytes);
    m_socket.flush();
    return true;
}

bool LoopbackClient::waitForBytes(qsizetype count, int timeoutMs) const {
    return waitUntil([&] { return m_received.size() >= count; }, timeoutMs);
}

bool LoopbackClient::waitForDisconnect(int timeoutMs) const {
    return waitUntil([&] { return m_disconnected; }, timeoutMs);
}

}  // namespace support
