#pragma once
// The TCP socket role: connect, read, write, close, with events for connect, data arrived
// (with the byte count waiting), disconnect and error; and the listening role that accepts.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

namespace platform {

class TcpSocket : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~TcpSocket() override = default;

    // Binds the local end of the next connection to address ("0.0.0.0" or empty: any) and port
    // (0: the system picks); false, with errorOccurred(), when the system refuses.
    virtual bool bindLocal(const QString& address, std::uint16_t port) = 0;
    // Starts connecting (from the bound local end, if any); connected() or errorOccurred() follows.
    virtual void connectToHost(const QString& host, std::uint16_t port) = 0;
    // Queues bytes for sending; returns the count accepted or -1 when not connected.
    virtual std::int64_t write(const QByteArray& bytes) = 0;
    // As write(), but while nothing is queued the bytes go to the system at once rather than at
    // the next pass of the event loop: one frame to many sockets without a write event for each.
    virtual std::int64_t writeAtOnce(const QByteArray& bytes) = 0;
    virtual std::int64_t bytesAvailable() const = 0;
    // Reads at most maxBytes of what has arrived.
    virtual QByteArray read(std::int64_t maxBytes) = 0;
    virtual QByteArray readAll() = 0;
    // Closes the connection (queued bytes are sent first); disconnected() follows if it was open.
    virtual void close() = 0;
    // Drops the connection at once.
    virtual void abort() = 0;
    // Drops the connection at once and resets it, discarding the bytes the peer has not taken, so
    // a peer that stopped reading still learns that it was dropped.
    virtual void reset() = 0;
    virtual bool isConnected() const = 0;
    virtual QString peerAddress() const = 0;
    virtual std::uint16_t peerPort() const = 0;
    virtual std::uint16_t localPort() const = 0;
    virtual std::int64_t bytesToWrite() const = 0;
    // Hands as many queued bytes to the system as it takes now, without waiting: what must reach
    // the peer even when no event loop runs again (a goodbye at exit).
    virtual void flush() = 0;

Q_SIGNALS:
    void connected();
    void dataArrived(std::int64_t bytesWaiting);
    void disconnected();
    void errorOccurred(int code, const QString& description);
};

class TcpListener : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~TcpListener() override = default;

    // Connections the system may hold for accepting (taken by the next listen()), so that many
    // clients connecting at once are all accepted.
    virtual void setBacklog(int connections) = 0;
    // Listens on address ("127.0.0.1", "0.0.0.0", ...) and port (0 picks a free port).
    virtual bool listen(const QString& address, std::uint16_t port) = 0;
    virtual void close() = 0;
    virtual bool isListening() const = 0;
    // The port actually bound.
    virtual std::uint16_t port() const = 0;
    virtual QString errorString() const = 0;
    // The next accepted connection, or null. The caller owns it.
    virtual std::unique_ptr<TcpSocket> nextPendingConnection() = 0;

Q_SIGNALS:
    void accepted();
};

// Real sockets on QTcpSocket / QTcpServer.
std::unique_ptr<TcpSocket> makeTcpSocket(QObject* parent = nullptr);
std::unique_ptr<TcpListener> makeTcpListener(QObject* parent = nullptr);

}  // namespace platform
