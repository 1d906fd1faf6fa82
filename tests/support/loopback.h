#pragma once
// Real TCP peers on 127.0.0.1 for protocol tests: a server on a free port and a client.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

namespace support {

// Listens on 127.0.0.1, port 0 (a free port), records every byte received on any connection
// and sends to the latest one.
class LoopbackServer : public QObject {
public:
    LoopbackServer();
    ~LoopbackServer() override;

    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }

    int connectionCount() const { return m_connections; }
    // Connections that are still open.
    int openConnections() const;
    QByteArray received() const { return m_received; }
    void clearReceived() { m_received.clear(); }

    // Sends to the latest connection; false when there is none.
    bool send(const QByteArray& bytes);
    // Closes every connection (the clients see their peer close).
    void closeClients();
    // Stops listening (later connects are refused).
    void stopListening() { m_server.close(); }

    bool waitForConnection(int count = 1, int timeoutMs = 5000) const;
    bool waitForBytes(qsizetype count, int timeoutMs = 5000) const;

    // Called for each arrival, e.g. to answer a request; gets the connection and the new bytes.
    std::function<void(QTcpSocket*, const QByteArray&)> onData;

private:
    QTcpServer m_server;
    QList<QPointer<QTcpSocket>> m_sockets;
    QByteArray m_received;
    int m_connections = 0;
};

// A plain QTcpSocket client that records what it receives.
class LoopbackClient : public QObject {
public:
    LoopbackClient();
    bool connectTo(quint16 port, int timeoutMs = 5000);
    bool send(const QByteArray& bytes);
    QByteArray received() const { return m_received; }
    bool waitForBytes(qsizetype count, int timeoutMs = 5000) const;
    bool waitForDisconnect(int timeoutMs = 5000) const;
    bool isConnected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    void close() { m_socket.disconnectFromHost(); }
    void abort() { m_socket.abort(); }
    QTcpSocket& socket() { return m_socket; }

private:
    QTcpSocket m_socket;
    QByteArray m_received;
    bool m_disconnected = false;
};

}  // namespace support
