#pragma once
// A small SNTP client (RFC 4330, unicast over UDP) standing in for the outside clock client.
// It measures the clock offset against one server and sets the system clock through an
// injected setter, only when the setter says the process may.

#include <QByteArray>
#include <QHostAddress>
#include <QString>

#include <cstdint>
#include <memory>

#include "spectrograph/shell/clock_client.h"

class QTimer;
class QUdpSocket;

namespace platform {
class Clock;
class SettingsStore;
}  // namespace platform

namespace spectrograph::shell {

class ClockSetter {
public:
    virtual ~ClockSetter() = default;
    // True when the process may set the system clock (CAP_SYS_TIME).
    virtual bool maySetClock() const = 0;
    // Moves the system clock by offsetMs; false when it failed.
    virtual bool adjustClock(double offsetMs) = 0;
};

// The machine's clock: checks the effective capability set, then uses clock_settime.
std::unique_ptr<ClockSetter> makeSystemClockSetter();

struct SntpServer {
    QString host;
    std::uint16_t port = 123;
};
// "host" or "host:port" (an IPv6 literal in brackets: "[::1]:123").
SntpServer parseSntpServer(const QString& text);

// NTP time stamps (seconds since 1900 in the high 32 bits) from and to Unix milliseconds.
std::uint64_t ntpFromUnixMs(std::int64_t unixMs);
std::int64_t unixMsFromNtp(std::uint64_t ntp);

// Result of checking one server reply against the request's transmit time stamp.
struct SntpReply {
    bool ok = false;
    QString error;
    std::uint64_t receive = 0;   // T2
    std::uint64_t transmit = 0;  // T3
    int stratum = 0;
};
SntpReply parseSntpReply(const QByteArray& datagram, std::uint64_t requestTransmit);
// A 48-byte client request with the given transmit time stamp.
QByteArray makeSntpRequest(std::uint64_t transmit);

class SntpClockClient : public ClockClient {
    Q_OBJECT
public:
    struct Config {
        SntpServer server;
        int timeoutMs = 5000;
        double minCorrectionMs = 10.0;
        int autoUpdateIntervalMs = 3600 * 1000;
    };

    SntpClockClient(Config config, const platform::Clock& clock, ClockSetter& setter,
                    QObject* parent = nullptr);
    ~SntpClockClient() override;

    bool autoUpdate() const override { return m_autoUpdate; }
    void setAutoUpdate(bool on) override;
    double minCorrection() const override { return m_config.minCorrectionMs; }
    QString lastCorrection() const override { return m_lastCorrectionText; }
    double correction() const override { return m_correctionMs; }
    void updateClockNow() override;
    void showWindow(bool) override {}
    void shutDown() override;

    // The offset measured by the last good exchange (ms, positive when the PC is behind).
    double lastOffsetMs() const { return m_lastOffsetMs; }
    bool busy() const { return m_busy; }

    // The server the clock settings name.
    static Config configFromSettings(const platform::SettingsStore& store);

private:
    void sendRequest(const QHostAddress& address);
    void onReadyRead();
    void onTimeout();
    void finish(const QString& message);
    std::int64_t nowUnixMs() const;

    Config m_config;
    const platform::Clock& m_clock;
    ClockSetter& m_setter;
    QUdpSocket* m_socket = nullptr;
    QTimer* m_timeout = nullptr;
    QTimer* m_autoTimer = nullptr;
    QHostAddress m_serverAddress;
    std::uint64_t m_requestTransmit = 0;
    std::int64_t m_requestSentMs = 0;
    bool m_busy = false;
    bool m_shutDown = false;
    bool m_autoUpdate = false;
    double m_lastOffsetMs = 0;
    double m_correctionMs = 0;
    QString m_lastCorrectionText = QStringLiteral("none");
    int m_lookupId = -1;
};

}  // namespace spectrograph::shell
