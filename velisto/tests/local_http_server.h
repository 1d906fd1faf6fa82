/*
 * Gathers each connection's bytes until the blank line that ends the request head, passes the
 * target to the handler, writes the response and closes. It works entirely on signals, so requests
 * are served only while the owning thread runs an event loop. Targets are kept in order of arrival
 * for tests to inspect.
 */
#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for tests: one GET per connection, answered by a handler.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

namespace velisto::testing {

class LocalHttpServer : public QObject {
public:
    struct Response {
        int status = 200;
        QByteArray body;
        bool silent = false;  // never answer
    };
    using Handler = std::function<Response(const QByteArray& target)>;

    explicit LocalHttpServer(Handler handler) : m_handler(std::move(handler)) {
        // Port 0 lets the system pick a free port, which port() then reports.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                s->setParent(this);
                connect(s, &QTcpSocket::readyRead, s, [this, s] { onRead(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }

    quint16 port() const { return m_server.serverPort(); }
    QString url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
    }
    const QList<QByteArray>& targets() const { return m_targets; }

private:
    void onRead(QTcpSocket* s) {
        QByteArray& buffer = m_buffers[s];
        buffer += s->readAll();
        // The head may arrive in pieces; until it is complete the bytes stay buffered for the next
        // readyRead.
        const int end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> words = buffer.left(buffer.indexOf("\r\n")).split(' ');
        // "GET /ip HTTP/1.1" gives "/ip"; a line without a second word gives an empty target.
        const QByteArray target = words.value(1);
        // Ends the life of the entry that buffer refers to, so the target is copied out first.
        m_buffers.remove(s);
        m_targets << target;
        const Response r = m_handler(target);
        // The connection stays open, which leaves the client to run into its own deadline.
        if (r.silent)
            return;
        s->write("HTTP/1.1 " + QByteArray::number(r.status) +
                 " X\r\nContent-Type: text/html\r\nContent-Length: " + QByteArray::number(r.body.size()) +
                 "\r\nConnection: close\r\n\r\n" + r.body);
        // Closes only after the pending bytes are written.
        s->disconnectFromHost();
    }

    QTcpServer m_server;
    Handler m_handler;
    QList<QByteArray> m_targets;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

}  // namespace velisto::testing
