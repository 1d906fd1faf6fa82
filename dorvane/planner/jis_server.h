#pragma once
// The Jupiter information server's sockets: one listener, one client at a time (a new client
// replaces the old), requests gathered from the client's bytes and handed on whole.

#include "common/result.h"
#include "dorvane/planner/jis_protocol.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {
class TcpListener;
class TcpSocket;
}  // namespace platform

namespace dorvane::planner {

class JisServer : public QObject {
    Q_OBJECT
public:
    using ListenerFactory = std::function<std::unique_ptr<platform::TcpListener>()>;

    // How long a request cut inside its number waits for the rest.
    static constexpr int kRequestWaitMs = 150;
    // Refused "P" requests closer together than this make one burst, logged once.
    static constexpr int kRefusalBurstQuietMs = 3000;
    // A client that lets this much output pile up unread, or sends this much input faster than it
    // is handled, is dropped: the planner's memory stays bounded.
    static constexpr std::int64_t kMaxClientBacklogBytes = 1024 * 1024;
    // Input handled per event; the rest waits for the next turn so the clock keeps ticking.
    static constexpr std::int64_t kInputBytesPerTurn = 16 * 1024;

    explicit JisServer(ListenerFactory makeListener, QObject* parent = nullptr);
    ~JisServer() override;

    // Drops a connected client, then listens on address:port. The error holds the reason when
    // the address cannot be bound; the server is then not running.
    common::Status StartJIS(const QString& address, int port);
    // Drops the client and stops taking new ones.
    void StopJIS();
    bool JISRunning() const { return m_running; }
    bool clientConnected() const;
    // The port actually listened on (useful with port 0 in tests).
    int listeningPort() const;

    // Writes to the client; false when none is connected.
    bool send(const QByteArray& block);
    void disconnectClient();

Q_SIGNALS:
    void requestReceived(const dorvane::planner::JisRequest& request);

private:
    void onAccepted();
    void onData();
    void flushRequest();
    void handle(const JisRequest& request);
    void noteRefusedMoment(double value);
    void endRefusalBurst();
    void dropClient(const char* why);

    ListenerFactory m_makeListener;
    std::unique_ptr<platform::TcpListener> m_listener;
    std::unique_ptr<platform::TcpSocket> m_client;
    QByteArray m_pending;
    QTimer m_requestWait;
    QTimer m_refusalBurst;
    int m_refusedSinceLogged = 0;
    QTimer m_moreInput;
    bool m_running = false;
};

}  // namespace dorvane::planner
