// TcpSocket and TcpListener on QTcpSocket / QTcpServer.

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <sys/socket.h>

#include <algorithm>

#include "platform/tcp_socket.h"

namespace platform {
namespace {

// Wraps one QTcpSocket, either new or already accepted by a listener. It keeps no connection state
// of its own: the methods ask the Qt socket for its state and choose by that.
class QtTcpSocket : public TcpSocket {
public:
    explicit QtTcpSocket(QTcpSocket* socket, QObject* parent = nullptr)
        : TcpSocket(parent), m_socket(socket) {
        // Takes the socket over, so it is destroyed with this object; an accepted socket thereby
        // stops being a child of its server.
        m_socket->setParent(this);
        connect(m_socket, &QTcpSocket::connected, this, &TcpSocket::connected);
        // The count is everything waiting, including bytes left unread after earlier signals, not
        // just what arrived now.
        connect(m_socket, &QTcpSocket::readyRead, this,
                [this] { Q_EMIT dataArrived(m_socket->bytesAvailable()); });
        connect(m_socket, &QTcpSocket::disconnected, this, &TcpSocket::disconnected);
        connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
            // A peer that closes is reported by disconnected(), not as an error.
            if (error == QAbstractSocket::RemoteHostClosedError)
                return;
            Q_EMIT errorOccurred(static_cast<int>(error), m_socket->errorString());
        });
    }

    bool bindLocal(const QString& address, std::uint16_t port) override {
        // Binding needs an unconnected socket, so an earlier connection or binding is dropped
        // first.
        if (m_socket->state() != QAbstractSocket::UnconnectedState)
            m_socket->abort();
        QHostAddress local(address.trimmed());
        // An empty text gives a null address, which stands here for any IPv4 interface.
        if (local.isNull())
            local = QHostAddress(QHostAddress::AnyIPv4);
        // A port left in TIME_WAIT by the previous connection can be bound again at once.
        return m_socket->bind(local, port, QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint);
    }
    void connectToHost(const QString& host, std::uint16_t port) override {
        // A bound socket keeps its local end; any other state starts afresh.
        if (m_socket->state() != QAbstractSocket::UnconnectedState &&
            m_socket->state() != QAbstractSocket::BoundState)
            m_socket->abort();
        m_socket->connectToHost(host, port);
    }
    std::int64_t write(const QByteArray& bytes) override {
        if (m_socket->state() != QAbstractSocket::ConnectedState)
            return -1;
        return m_socket->write(bytes);
    }
    // Sends past Qt's buffer, which keeps the byte order only while that buffer is empty;
    // otherwise the new bytes would overtake those already queued. For 1000 bytes of which the
    // system takes 600, the remaining 400 are queued and 1000 is returned.
    std::int64_t writeAtOnce(const QByteArray& bytes) override {
        if (m_socket->state() != QAbstractSocket::ConnectedState)
            return -1;
        // What the system does not take now (or a failure, which the socket then reports itself)
        // goes the queued way, behind which nothing is ever sent at once.
        const qintptr fd = m_socket->socketDescriptor();
        if (fd >= 0 && m_socket->bytesToWrite() == 0 && !bytes.isEmpty()) {
            // MSG_DONTWAIT keeps a full system buffer from blocking the caller, and MSG_NOSIGNAL
            // keeps a closed connection from raising SIGPIPE, which would end the process by
            // default.
            const ssize_t sent = ::send(static_cast<int>(fd), bytes.constData(),
                                        static_cast<size_t>(bytes.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent == bytes.size())
                return sent;
            if (sent > 0) {
                // Only the unsent tail is queued, or the peer would get the start twice. If
                // queueing fails, the count still covers what has already left.
                const qint64 queued = m_socket->write(bytes.constData() + sent, bytes.size() - sent);
                return queued < 0 ? sent : sent + queued;
            }
        }
        // Reached when bytes were already queued, when there was nothing to send, or when the
        // direct send took nothing; no byte of this call has gone out yet, so all of them are
        // passed on.
        return m_socket->write(bytes);
    }
    std::int64_t bytesAvailable() const override { return m_socket->bytesAvailable(); }
    QByteArray read(std::int64_t maxBytes) override {
        return maxBytes > 0 ? m_socket->read(maxBytes) : QByteArray();
    }
    QByteArray readAll() override { return m_socket->readAll(); }
    void close() override {
        if (m_socket->state() == QAbstractSocket::UnconnectedState)
            return;
        // disconnectFromHost() lets queued bytes go out before it closes. Before a connection
        // exists there is nothing to send, so the other states are simply aborted.
        if (m_socket->state() == QAbstractSocket::ConnectedState ||
            m_socket->state() == QAbstractSocket::ClosingState)
            m_socket->disconnectFromHost();
        else
            m_socket->abort();  // still looking up or connecting
    }
    void abort() override { m_socket->abort(); }
    void reset() override {
        // The option must be set while the descriptor is still open, hence before abort(). Without
        // a descriptor only the abort remains.
        const qintptr fd = m_socket->socketDescriptor();
        if (fd >= 0) {
            // A zero linger makes the close send a reset instead of queueing a FIN behind unsent data.
            const linger noLinger{1, 0};
            (void)::setsockopt(static_cast<int>(fd), SOL_SOCKET, SO_LINGER, &noLinger, sizeof noLinger);
        }
        m_socket->abort();
    }
    bool isConnected() const override { return m_socket->state() == QAbstractSocket::ConnectedState; }
    QString peerAddress() const override {
        const QHostAddress a = m_socket->peerAddress();
        bool isV4 = false;
        const quint32 v4 = a.toIPv4Address(&isV4);
        return isV4 ? QHostAddress(v4).toString() : a.toString();
    }
    std::uint16_t peerPort() const override { return m_socket->peerPort(); }
    std::uint16_t localPort() const override { return m_socket->localPort(); }
    std::int64_t bytesToWrite() const override { return m_socket->bytesToWrite(); }
    void flush() override { m_socket->flush(); }

private:
    // Owned as a child object, so no delete is needed here.
    QTcpSocket* m_socket;
};

// Connections wait inside m_server after accepted() until nextPendingConnection() takes them one
// at a time; null means that none is waiting.
class QtTcpListener : public TcpListener {
public:
    explicit QtTcpListener(QObject* parent) : TcpListener(parent) {
        connect(&m_server, &QTcpServer::newConnection, this, &TcpListener::accepted);
    }

    void setBacklog(int connections) override {
        // Smaller requests are raised: 10 becomes 50, while 200 stays 200.
        const int size = std::max(connections, 50);
        m_server.setListenBacklogSize(size);
        // Accepted connections wait in the server until taken; none is left in the system's queue.
        m_server.setMaxPendingConnections(size);
    }
    bool listen(const QString& address, std::uint16_t port) override {
        // QTcpServer refuses to listen twice, so an earlier listen ends first. If the new one then
        // fails, the listener stays closed.
        if (m_server.isListening())
            m_server.close();
        QHostAddress host;
        const QString a = address.trimmed();
        // setAddress() understands only numeric addresses and looks up no names, so "localhost"
        // and the empty text are handled separately.
        if (a.isEmpty() || a == QLatin1String("0.0.0.0"))
            host = QHostAddress(QHostAddress::AnyIPv4);
        else if (a.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
            host = QHostAddress(QHostAddress::LocalHost);
        else if (!host.setAddress(a))
            return m_error = QStringLiteral("Invalid address %1").arg(a), false;
        // The comma operator stores the reason first and then returns false.
        if (!m_server.listen(host, port))
            return m_error = m_server.errorString(), false;
        m_error.clear();
        return true;
    }
    void close() override { m_server.close(); }
    bool isListening() const override { return m_server.isListening(); }
    // After listening on port 0 this gives the port the system picked; 0 means not listening.
    std::uint16_t port() const override { return m_server.isListening() ? m_server.serverPort() : 0; }
    QString errorString() const override { return m_error; }
    std::unique_ptr<TcpSocket> nextPendingConnection() override {
        QTcpSocket* socket = m_server.nextPendingConnection();
        if (!socket)
            return nullptr;
        // The wrapper gets no parent, so the returned pointer is its only owner, and the
        // connection can outlive the listener.
        return std::make_unique<QtTcpSocket>(socket);
    }

private:
    // Destroyed with the listener, together with connections nobody has taken.
    QTcpServer m_server;
    QString m_error;
};

}  // namespace

std::unique_ptr<TcpSocket> makeTcpSocket(QObject* parent) {
    // The bare socket is created without a parent because the wrapper adopts it. If parent is
    // given, the returned pointer must be released before parent is destroyed.
    return std::make_unique<QtTcpSocket>(new QTcpSocket, parent);
}

std::unique_ptr<TcpListener> makeTcpListener(QObject* parent) {
    return std::make_unique<QtTcpListener>(parent);
}

}  // namespace platform
