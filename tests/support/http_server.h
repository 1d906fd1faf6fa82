#pragma once
// A small HTTP/1.1 server on 127.0.0.1 (a free port) for download tests: fixed answers per
// path, a path that never answers, and a path that sends its body slowly.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QTcpServer>
#include <QUrl>

#include <functional>

namespace support {

class HttpTestServer : public QObject {
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    HttpTestServer();

    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    QUrl url(const QString& path) const;

    // Answers path with status and body (Content-Length unless withLength is false, then the
    // body ends when the connection closes).
    void route(const QString& path, int status, const QByteArray& body, const Headers& headers = {},
               bool withLength = true);
    // Answers every target (path and query) that has no route of its own with 200 and the body
    // the function gives.
    void answerOthers(std::function<QByteArray(const QString& target)> body) {
        m_answerOthers = std::move(body);
    }
    // Accepts the request and never answers.
    void neverAnswer(const QString& path);
    // Sends the headers at once, then chunkBytes of body every intervalMs.
    void slowDrip(const QString& path, const QByteArray& body, int chunkBytes, int intervalMs,
                  bool withLength = true);

    int requestCount() const { return m_total; }
    int requestCount(const QString& path) const { return m_counts.value(path); }
    // The raw head (request line and headers) of the last request.
    QByteArray lastRequestHead() const { return m_lastHead; }

private:
    struct Route {
        enum class Kind { Fixed, Never, Drip } kind = Kind::Fixed;
        int status = 200;
        QByteArray body;
        Headers headers;
        bool withLength = true;
        int chunkBytes = 0;
        int intervalMs = 0;
    };
    void onConnection();
    void answer(class QTcpSocket* socket, const QByteArray& head);

    QTcpServer m_server;
    QHash<QString, Route> m_routes;
    std::function<QByteArray(const QString&)> m_answerOthers;
    QHash<QString, int> m_counts;
    QByteArray m_lastHead;
    int m_total = 0;
};

}  // namespace support
