#pragma once
// HTTP GET with a deadline and a size cap.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

class QIODevice;

#include <cstdint>
#include <memory>

namespace platform {

struct HttpResult {
    enum class Outcome { Ok, HttpError, NetworkError, TimedOut, TooLarge, Cancelled };
    Outcome outcome = Outcome::NetworkError;
    int status = 0;   // HTTP status, 0 when none arrived
    QByteArray body;  // empty unless outcome is Ok or HttpError
    QString error;    // a readable reason when not Ok
    bool ok() const { return outcome == Outcome::Ok; }
};

struct HttpRequestLimits {
    int connectTimeoutMs = 10000;
    int idleTimeoutMs = 30000;   // longest silence once connected
    int totalTimeoutMs = 60000;  // whole request
    std::int64_t maxBytes = 1 << 20;
};

class HttpGet : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~HttpGet() override = default;

    // Starts a request; finished() follows exactly once. Returns false while another is executing.
    virtual bool get(const QUrl& url, const HttpRequestLimits& limits) = 0;
    // As get(), but the body is written to sink as it arrives (result.body stays empty).
    virtual bool getToDevice(const QUrl& url, const HttpRequestLimits& limits, QIODevice* sink) = 0;
    // True between get() and finished() ("still executing").
    virtual bool stillExecuting() const = 0;
    virtual void cancel() = 0;

Q_SIGNALS:
    void progress(std::int64_t received, std::int64_t total);  // total -1 when unknown
    void finished(const platform::HttpResult& result);
};

std::unique_ptr<HttpGet> makeHttpGet(QObject* parent = nullptr);

}  // namespace platform
