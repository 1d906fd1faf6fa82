#pragma once
// The level server for the strip-chart recorder: 0xFF-ended text messages, one client,
// one data value ("#0" and the level, then "^^3001") after each averaged spectrum.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/tcp_socket.h"

namespace ondrel {

// The messages of one read: the texts before each byte 255; empty ones are passed over and
// an unended rest is dropped.
QList<QByteArray> splitUdsMessages(const QByteArray& data);

struct UdsAnswer {
    QString status;    // empty: no status text
    QByteArray reply;  // without the ending byte 255; empty: no reply
};
// The answer to one message; only its first four characters count.
UdsAnswer answerUdsMessage(const QByteArray& message);

// "#0<level>" 0xFF "^^3001" 0xFF.
QByteArray udsLevelMessage(double level);

class LevelServer : public QObject {
    Q_OBJECT
public:
    // rtlLinkUp: connection requests are accepted only while it says so.
    LevelServer(std::unique_ptr<platform::TcpListener> listener, std::function<bool()> rtlLinkUp,
                QObject* parent = nullptr);
    ~LevelServer() override;

    // Closes the listener and listens on address:port.
    bool listen(const QString& address, std::uint16_t port);
    void closeListener();
    void dropClient();
    // Sends the level when a client is connected.
    void sendLevel(double level);

    bool hasClient() const { return m_client != nullptr; }
    bool isListening() const { return m_listener->isListening(); }
    std::uint16_t port() const { return m_listener->port(); }

Q_SIGNALS:
    void statusText(const QString& text);

private:
    void onAccepted();
    void onClientData();
    void onClientGone();

    std::unique_ptr<platform::TcpListener> m_listener;
    std::unique_ptr<platform::TcpSocket> m_client;
    std::function<bool()> m_rtlLinkUp;
};

}  // namespace ondrel
