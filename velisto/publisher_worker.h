#pragma once
// The publisher's hidden worker: deferred commands, the keep-alive, and the locator and
// IP-echo requests. Results go back through the caller (AcceptMsg, SetServerList).

#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVariant>

#include <deque>
#include <functional>
#include <optional>

#include "platform/http_get.h"

namespace platform {
class Clock;
}

namespace velisto {

// What the worker reaches back into (the publisher object).
class PublisherCaller {
public:
    virtual ~PublisherCaller() = default;
    virtual bool RefreshEnabled() const = 0;
    virtual bool IsPublished() const = 0;
    virtual void setIsPublished(bool value) = 0;
    virtual void AcceptMsg(const QString& text) = 0;
    virtual void SetServerList(QString& text) = 0;
};

struct WorkerConfig {
    QString defaultLocatorUrl;  // used when URL is empty
    QString defaultFindIpUrl;   // used when FindIPurl is empty
    int commandTickMs = 200;
    int keepAliveTickMs = 30000;
    int loginTimeoutMs = 10000;    // login and refresh
    int requestTimeoutMs = 15000;  // list, IP echo, logout, web page
    int connectTimeoutMs = 10000;
};

// What the worker window shows.
struct WorkerDisplay {
    QString caption;
    QString LBLT;
    QString LBLwanIP = QStringLiteral("WAN IP: ");
    QString Text1;
};

enum class Command { GetInternetIP = 1, GetServerList = 2, Login = 3, Refresh = 4, Logout = 5, WebPage = 6 };

class PublisherWorker : public QObject {
    Q_OBJECT
public:
    using ConnectedCheck = std::function<bool(const QUrl&)>;

    PublisherWorker(platform::HttpGet& http, const platform::Clock& clock, ConnectedCheck isConnected,
                    WorkerConfig config, QObject* parent = nullptr);
    ~PublisherWorker() override;

    void SetCaller(PublisherCaller* caller) { m_caller = caller; }
    void SetLocalServerPort(const QVariant& port) { m_localPort = port; }
    void setVersion(int major, int minor, int revision);

    // The values the publisher object copies in.
    bool iBlocking = false;
    QString iInternetIP;
    QString iURL;
    QString iFindIPurl;
    QVariant iPublishString;
    QVariant iLat;
    QVariant iLng;
    QString iLocalName;
    QString iWebPageURL;
    QString iTag;

    // Requests: each returns at once and runs on the command timer's second tick.
    void uGetInternetIP() { post(Command::GetInternetIP); }
    void uGetServerList() { post(Command::GetServerList); }
    void uPublish(bool doRefresh) { post(doRefresh ? Command::Refresh : Command::Login); }
    void uRefreshServer() { post(Command::Refresh); }
    void uUnPublish() { post(Command::Logout); }
    void uGetWebPage() { post(Command::WebPage); }

    // Timer ticks (public so that tests can drive them).
    void commandTick();
    void keepAliveTick();

    const WorkerDisplay& display() const { return m_display; }
    bool busy() const { return m_running.has_value(); }
    int pendingCount() const { return static_cast<int>(m_queue.size()); }
    int keepAliveCount() const { return m_keepAliveCount; }
    QTimer& commandTimer() { return m_timer1; }

Q_SIGNALS:
    void displayChanged();
    // A request ended (with or without a reply); tests wait on it.
    void requestDone(velisto::Command command);

private:
    struct Job {
        Command command;
        QString webPageUrl;
        QString tag;
        bool operator==(const Job& o) const {
            return command == o.command && webPageUrl == o.webPageUrl && tag == o.tag;
        }
    };

    void post(Command command);
    void enqueue(const Job& job);
    void startNext();
    void begin(const Job& job);
    void onFinished(const platform::HttpResult& result);
    // Answers a request that cannot be made, with the reason.
    void fail(const Job& job, const QString& reason);
    void finish();
    void reply(const QString& text);
    void showTime();
    void setText1(const QString& text);
    QString stampedText(const QString& text) const;
    QUrl locatorAddress(Command command) const;

    platform::HttpGet& m_http;
    const platform::Clock& m_clock;
    ConnectedCheck m_isConnected;
    WorkerConfig m_config;
    PublisherCaller* m_caller = nullptr;
    QVariant m_localPort;
    WorkerDisplay m_display;

    QTimer m_timer1;
    QTimer m_timerKeepAlive;
    int m_commandTicks = 0;
    int m_keepAliveCount = 0;
    std::deque<Job> m_queue;
    std::optional<Job> m_running;
    bool m_startScheduled = false;
};

}  // namespace velisto
