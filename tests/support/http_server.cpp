/*
 * Serves canned HTTP answers to download tests from inside the test's own event loop. Each
 * connection gathers bytes until the blank line that ends the request head, then answer logs the
 * request, looks up its target among the routes and writes the reply. Each connection takes one
 * request, and except for the routes that never answer, the server closes it after the reply.
 * Routes are looked up when the request arrives, so they can be changed between requests.
 */
#include "tests/support/http_server.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace support {
namespace {

// Limit for a head whose closing blank line has not come; past it the connection is aborted.
constexpr qsizetype kMaxHead = 64 * 1024;

QByteArray reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

QByteArray responseHead(int status, qsizetype length, bool withLength,
                        const HttpTestServer::Headers& headers) {
    // The status line, as in "HTTP/1.1 404 Not Found"; codes without a case get the word "Status".
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status) + "\r\n";
    if (withLength)
        head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    for (const auto& h : headers)
        head += h.first + ": " + h.second + "\r\n";
    // Announces the close, which is also what marks the end of a body sent without Content-Length.
    head += "Connection: close\r\n\r\n";
    return head;
}

}  // namespace

HttpTestServer::HttpTestServer() {
    // Port 0 lets the system pick a free port, which port() then reports.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &HttpTestServer::onConnection);
}

QUrl HttpTestServer::url(const QString& path) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path));
}

void HttpTestServer::route(const QString& path, int status, const QByteArray& body, const Headers& headers,
                           bool withLength) {
    Route r;
    r.status = status;
    r.body = body;
    r.headers = headers;
    r.withLength = withLength;
    m_routes.insert(path, r);
}

void HttpTestServer::neverAnswer(const QString& path) {
    Route r;
    r.kind = Route::Kind::Never;
    m_routes.insert(path, r);
}

void HttpTestServer::slowDrip(const QString& path, const QByteArray& body, int chunkBytes, int intervalMs,
                              bool withLength) {
    Route r;
    r.kind = Route::Kind::Drip;
    r.body = body;
    // At least 1, since a chunk of 0 would never advance the count of sent bytes and the drip
    // would not end.
    r.chunkBytes = std::max(1, chunkBytes);
    r.intervalMs = std::max(1, intervalMs);
    r.withLength = withLength;
    m_routes.insert(path, r);
}

void HttpTestServer::onConnection() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // One buffer per connection, kept alive by the lambda, because a head can arrive split
        // over several reads.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            // Bytes after the first head are read and dropped, so a request body cannot trigger a
            // second answer.
            if (socket->property("answered").toBool()) {
                socket->readAll();
                return;
            }
            *buffer += socket->readAll();
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0) {
                if (buffer->size() > kMaxHead)
                    socket->abort();
                return;
            }
            socket->setProperty("answered", true);
            answer(socket, buffer->left(end));
        });
    }
}

void HttpTestServer::answer(QTcpSocket* socket, const QByteArray& head) {
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    // The target as sent, query included: "GET /a?x=1 HTTP/1.1" gives "/a?x=1", which has to equal
    // the route's key exactly.
    QString path = requestLine.size() >= 2 ? QString::fromLatin1(requestLine[1]) : QString();
    m_lastHead = head;
    ++m_total;
    ++m_counts[path];

    const auto it = m_routes.constFind(path);
    if (it == m_routes.constEnd() && m_answerOthers) {
        const QByteArray body = m_answerOthers(path);
        socket->write(responseHead(200, body.size(), true, {}) + body);
        // Closes only after the queued bytes have been written, so the reply is not cut short.
        socket->disconnectFromHost();
        return;
    }
    if (it == m_routes.constEnd()) {
        socket->write(responseHead(404, 9, true, {}) + "Not found");
        socket->disconnectFromHost();
        return;
    }
    const Route& r = *it;
    switch (r.kind) {
        case Route::Kind::Never:
            return;
        case Route::Kind::Fixed:
            socket->write(responseHead(r.status, r.body.size(), r.withLength, r.headers) + r.body);
            socket->disconnectFromHost();
            return;
        case Route::Kind::Drip: {
            socket->write(responseHead(200, r.body.size(), r.withLength, r.headers));
            // The socket owns the timer, so a client that leaves early ends the drip as well.
            auto* timer = new QTimer(socket);
            auto sent = std::make_shared<qsizetype>(0);
            // Copied, because the route may be replaced while the drip is still running.
            const QByteArray body = r.body;
            const int chunk = r.chunkBytes;
            connect(timer, &QTimer::timeout, socket, [socket, timer, sent, body, chunk] {
                socket->write(body.mid(*sent, chunk));
                *sent += chunk;
                // With 10 bytes in chunks of 4, three ticks send 4, 4 and 2 bytes; the count then
                // stands at 12 and the connection closes. An empty body closes on the first tick.
                if (*sent >= body.size()) {
                    timer->stop();
                    socket->disconnectFromHost();
                }
            });
            timer->start(r.intervalMs);
            return;
        }
    }
}

}  // namespace support
