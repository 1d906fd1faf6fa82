/*
 * Stands in for an HTTP client in tests: queued results are handed out in order, one for each
 * request that runs to its end. A request is recorded by start(), completed by finishNext() or
 * cancel(), and reported through finished() from end(). Only one request runs at a time, and its
 * limits and sink are kept as members until it is delivered.
 */
#pragma once
// HttpGet answering from a queue of canned results, one per request.

#include <QIODevice>
#include <QList>
#include <QTimer>
#include <QUrl>

#include <deque>

#include "platform/http_get.h"

namespace platform::fakes {

class FakeHttpGet : public HttpGet {
    Q_OBJECT
public:
    using HttpGet::HttpGet;

    // With autoFinish (the default) a queued result is delivered from the event loop;
    // otherwise the test calls finishNext().
    bool autoFinish = true;

    void queueResult(const HttpResult& result) { m_results.push_back(result); }
    void queueBody(const QByteArray& body, int status = 200) {
        HttpResult r;
        // Only 400 and above become errors; a redirect status such as 302 still counts as Ok.
        r.outcome = status >= 400 ? HttpResult::Outcome::HttpError : HttpResult::Outcome::Ok;
        r.status = status;
        r.body = body;
        m_results.push_back(r);
    }
    void queueOutcome(HttpResult::Outcome outcome, const QString& error = QStringLiteral("failed")) {
        HttpResult r;
        r.outcome = outcome;
        r.error = error;
        m_results.push_back(r);
    }

    bool get(const QUrl& url, const HttpRequestLimits& limits) override {
        return start(url, limits, nullptr);
    }
    bool getToDevice(const QUrl& url, const HttpRequestLimits& limits, QIODevice* sink) override {
        // A null sink is refused before start(), so the request is neither recorded nor run.
        return sink && start(url, limits, sink);
    }
    bool stillExecuting() const override { return m_executing; }
    void cancel() override {
        if (!m_executing)
            return;
        // The canned queue is left alone, so the result meant for the cancelled request goes to
        // the next one.
        HttpResult r;
        r.outcome = HttpResult::Outcome::Cancelled;
        r.error = QStringLiteral("Cancelled");
        end(r);
    }

    // Delivers the next queued result for the running request.
    void finishNext() {
        if (!m_executing)
            return;
        HttpResult r;
        if (m_results.empty()) {
            r.outcome = HttpResult::Outcome::NetworkError;
            r.error = QStringLiteral("No canned result");
        } else {
            r = m_results.front();
            m_results.pop_front();
        }
        // A negative maxBytes means no limit. With a limit of 10, a body of 10 bytes passes and
        // one of 11 is replaced by TooLarge with no body.
        if (r.body.size() > m_limits.maxBytes && m_limits.maxBytes >= 0) {
            r = HttpResult();
            r.outcome = HttpResult::Outcome::TooLarge;
            r.error = QStringLiteral("Too large");
        }
        // Only an Ok body goes to the sink, and the result then arrives with an empty body; an
        // error result keeps its body and leaves the sink untouched.
        if (m_sink && r.outcome == HttpResult::Outcome::Ok) {
            m_sink->write(r.body);
            r.body.clear();
        }
        end(r);
    }

    const QList<QUrl>& requested() const { return m_requested; }
    const HttpRequestLimits& lastLimits() const { return m_limits; }

private:
    bool start(const QUrl& url, const HttpRequestLimits& limits, QIODevice* sink) {
        if (m_executing)
            return false;
        m_executing = true;
        m_requested << url;
        m_limits = limits;
        m_sink = sink;
        if (autoFinish) {
            // The count of requests so far identifies this one. If request 1 is cancelled and
            // request 2 started before the timer fires, the first timer compares 2 with 1 and does
            // nothing.
            const int request = m_requested.size();
            QTimer::singleShot(0, this, [this, request] {
                if (m_executing && m_requested.size() == request)
                    finishNext();
            });
        }
        return true;
    }
    void end(const HttpResult& r) {
        // Cleared before the signal, so a slot on finished() can start the next request at once.
        m_executing = false;
        m_sink = nullptr;
        Q_EMIT finished(r);
    }

    std::deque<HttpResult> m_results;
    QList<QUrl> m_requested;
    HttpRequestLimits m_limits;
    QIODevice* m_sink = nullptr;
    bool m_executing = false;
};

}  // namespace platform::fakes
