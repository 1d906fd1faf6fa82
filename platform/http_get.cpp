// HttpGet on QNetworkAccessManager: connect, idle and total deadlines and a size cap.

#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include "platform/http_get.h"

namespace platform {
namespace {

// Runs one request at a time. start() sets it up, the reply's signals and the timers drive it, and
// each way to an end but destruction leads through finish(). m_executing is true from start()
// until just before finished() is emitted, while m_reply stays null for a refused address, so
// handlers check the one they depend on.
class QtHttpGet : public HttpGet {
public:
    explicit QtHttpGet(QObject* parent) : HttpGet(parent) {
        // One handler serves all three timers: the first to fire ends the request, and dropReply()
        // stops the others.
        for (QTimer* t : {&m_connectTimer, &m_idleTimer, &m_totalTimer}) {
            t->setSingleShot(true);
            connect(t, &QTimer::timeout, this,
                    [this] { fail(HttpResult::Outcome::TimedOut, QStringLiteral("Timed out")); });
        }
        // Redirects are followed, except from https down to http.
        m_manager.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    }
    // Destruction during a request drops it without emitting finished().
    ~QtHttpGet() override { dropReply(); }

    bool get(const QUrl& url, const HttpRequestLimits& limits) override {
        return start(url, limits, nullptr);
    }
    bool getToDevice(const QUrl& url, const HttpRequestLimits& limits, QIODevice* sink) override {
        if (!sink)
            return false;
        return start(url, limits, sink);
    }
    bool stillExecuting() const override { return m_executing; }
    void cancel() override {
        if (m_executing)
            fail(HttpResult::Outcome::Cancelled, QStringLiteral("Cancelled"));
    }

private:
    // False means a request is already running and is left untouched. True means finished() will
    // follow, for a refused address too.
    bool start(const QUrl& url, const HttpRequestLimits& limits, QIODevice* sink) {
        if (m_executing)
            return false;
        m_executing = true;
        m_limits = limits;
        m_sink = sink;
        m_body.clear();
        m_received = 0;
        ++m_generation;

        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || url.host().isEmpty() ||
            (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
            // Only web addresses: a file: or other URL from outside input is refused.
            const auto generation = m_generation;
            // The refusal waits for the event loop, so the caller gets its true before finished()
            // arrives, as with a real request. The generation covers a cancel and restart in
            // between: a callback made for generation 5 does nothing once the counter is at 6.
            QTimer::singleShot(0, this, [this, generation, url] {
                if (generation == m_generation && m_executing)
                    fail(HttpResult::Outcome::NetworkError,
                         QStringLiteral("Unsupported address %1").arg(url.toDisplayString()));
            });
            return true;
        }

        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        m_reply = m_manager.get(request);
        // Once the request is out, the connect deadline has done its work, and waiting for the
        // answer counts as idle time.
        connect(m_reply, &QNetworkReply::requestSent, this, [this] {
            m_connectTimer.stop();
            restartIdle();
        });
        connect(m_reply, &QNetworkReply::metaDataChanged, this, &QtHttpGet::onMetaData);
        connect(m_reply, &QNetworkReply::readyRead, this, &QtHttpGet::onReadyRead);
        connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
            if (m_executing)
                Q_EMIT progress(received, total);
        });
        connect(m_reply, &QNetworkReply::finished, this, &QtHttpGet::onFinished);

        // A limit of 0 or less leaves its timer off. The idle timer is not started here, so slow
        // connecting does not count against it.
        if (limits.connectTimeoutMs > 0)
            m_connectTimer.start(limits.connectTimeoutMs);
        if (limits.totalTimeoutMs > 0)
            m_totalTimer.start(limits.totalTimeoutMs);
        return true;
    }

    void restartIdle() {
        if (m_executing && m_limits.idleTimeoutMs > 0)
            m_idleTimer.start(m_limits.idleTimeoutMs);
    }

    void onMetaData() {
        if (!m_reply)
            return;
        m_connectTimer.stop();
        restartIdle();
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        // A declared length over the limit ends the request before the body is taken in. The
        // header may be absent, so onReadyRead() counts the bytes as well. A negative maxBytes
        // means no limit, while 0 allows only an empty body.
        if (length.isValid() && m_limits.maxBytes >= 0 && length.toLongLong() > m_limits.maxBytes)
            fail(HttpResult::Outcome::TooLarge,
                 QStringLiteral("Response of %1 bytes is over the limit").arg(length.toLongLong()));
    }

    void onReadyRead() {
        if (!m_reply)
            return;
        m_connectTimer.stop();
        restartIdle();
        const QByteArray chunk = m_reply->readAll();
        m_received += chunk.size();
        // Checked before the chunk is stored: with a limit of 1000 and 900 bytes received, a chunk
        // of 200 fails the request and none of it is kept, while a chunk of 100 still passes.
        if (m_limits.maxBytes >= 0 && m_received > m_limits.maxBytes) {
            fail(HttpResult::Outcome::TooLarge,
                 QStringLiteral("Response is over the limit of %1 bytes").arg(m_limits.maxBytes));
            return;
        }
        // With a sink, result.body stays empty and the sink gets whatever body arrives, even that
        // of an HTTP error. Chunks written before a failure stay in it.
        if (m_sink) {
            if (m_sink->write(chunk) != chunk.size())
                fail(HttpResult::Outcome::NetworkError,
                     QStringLiteral("Cannot write the download: %1").arg(m_sink->errorString()));
        } else {
            m_body += chunk;
        }
    }

    void onFinished() {
        if (!m_reply || !m_executing)
            return;
        onReadyRead();  // anything left
        // The last read can itself end the request, over the size limit or on a failed write;
        // finish() has then already dropped the reply.
        if (!m_reply || !m_executing)
            return;
        HttpResult result;
        result.status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const auto error = m_reply->error();
        // Qt reports a status of 400 or more as an error too, so the status decides between
        // HttpError and NetworkError. Without a response the status is 0. A connection lost in the
        // middle of a 200 response is a NetworkError, and the partial body is not passed on.
        if (error == QNetworkReply::NoError && result.status < 400) {
            result.outcome = HttpResult::Outcome::Ok;
            result.body = m_body;
        } else if (result.status >= 400) {
            result.outcome = HttpResult::Outcome::HttpError;
            result.body = m_body;
            result.error =
                QStringLiteral("HTTP %1 %2")
                    .arg(result.status)
                    .arg(m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
        } else {
            result.outcome = HttpResult::Outcome::NetworkError;
            result.error = m_reply->errorString();
        }
        finish(result);
    }

    void fail(HttpResult::Outcome outcome, const QString& text) {
        if (!m_executing)
            return;
        HttpResult result;
        result.outcome = outcome;
        result.error = text;
        if (m_reply)
            result.status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        finish(result);
    }

    // The one place that ends a request, so finished() comes exactly once.
    void finish(const HttpResult& result) {
        // All state is reset before the signal, so a slot on finished() can start the next request
        // at once. The result holds its own body, which clearing m_body does not affect.
        dropReply();
        m_executing = false;
        m_sink = nullptr;
        m_body.clear();
        Q_EMIT finished(result);
    }

    void dropReply() {
        m_connectTimer.stop();
        m_idleTimer.stop();
        m_totalTimer.stop();
        if (!m_reply)
            return;
        QNetworkReply* reply = m_reply;
        // The pointer is cleared and the signals are cut before abort(), which emits finished()
        // itself and would otherwise lead back into onFinished(). Deletion is put off because this
        // may run inside one of the reply's own signals.
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }

    QNetworkAccessManager m_manager;
    QPointer<QNetworkReply> m_reply;
    QTimer m_connectTimer;
    QTimer m_idleTimer;
    QTimer m_totalTimer;
    HttpRequestLimits m_limits;
    // Borrowed from the caller and never deleted here, so it must outlive the request.
    QIODevice* m_sink = nullptr;
    QByteArray m_body;
    std::int64_t m_received = 0;
    quint64 m_generation = 0;
    bool m_executing = false;
};

}  // namespace

std::unique_ptr<HttpGet> makeHttpGet(QObject* parent) {
    return std::make_unique<QtHttpGet>(parent);
}

}  // namespace platform
