#pragma once
// The spectrum server: one spectrograph client on 127.0.0.1:8888, the parameter text on
// connection and on "???", then one frame per averaged spectrum.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/tcp_socket.h"

namespace ondrel {

// "F <freq>|S <rate>|O <offset>|C <bins>|", all frequencies in Hz.
QByteArray bridgeParameterText(double frequencyHz, double sampleRateHz, double offsetHz, int binCount);

// 2N + 2 bytes: the values from the highest display position to the lowest, big-endian, then FE FE.
QByteArray encodeSpectrumFrame(const std::vector<std::uint16_t>& values);

class SpectrumServer : public QObject {
    Q_OBJECT
public:
    // A client that does not read gets no more frames once this much waits to be sent.
    static constexpr std::int64_t kMaxQueuedBytes = 1 << 20;

    SpectrumServer(std::unique_ptr<platform::TcpListener> listener, std::uint16_t port = 8888,
                   QObject* parent = nullptr);
    ~SpectrumServer() override;

    // Takes the window's settings and composes the parameter text (called on every request).
    void setParameterSource(std::function<QByteArray()> source) { m_parameters = std::move(source); }

    // Drops the client and listens anew on 127.0.0.1. False when the port cannot be bound.
    bool restart();
    // Drops the client; the listener stays.
    void dropClient();
    // Sends one frame when a client is connected and has had the parameter text.
    bool sendFrame(const std::vector<std::uint16_t>& values);

    bool clientReady() const { return m_clientReady; }
    bool hasClient() const { return m_client != nullptr; }
    bool isListening() const { return m_listener->isListening(); }
    std::uint16_t port() const { return m_listener->port(); }
    QString errorString() const { return m_listener->errorString(); }

Q_SIGNALS:
    void statusText(const QString& text);

private:
    void onAccepted();
    void onClientData();
    void onClientGone();
    void sendParameters();
    void releaseClient();

    std::unique_ptr<platform::TcpListener> m_listener;
    std::unique_ptr<platform::TcpSocket> m_client;
    std::uint16_t m_port;
    bool m_clientReady = false;
    std::function<QByteArray()> m_parameters;
};

}  // namespace ondrel
