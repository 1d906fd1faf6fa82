/*
 * Serves one TCP client at a time. The client's bytes gather in m_pending, takeJisRequest cuts
 * requests from them, and handle passes these on through requestReceived; blocks go back through
 * send. Starting, stopping and each new connection run through disconnectClient, which empties
 * m_pending and stops the two input timers, so that bytes of one client are not read as part of
 * the next one's request. Clients are taken only after StartJIS has succeeded.
 */
#include "dorvane/planner/jis_server.h"

#include "platform/tcp_socket.h"

#include <QLoggingCategory>

namespace dorvane::planner {

Q_LOGGING_CATEGORY(lcJis, "dorvane.jis")

JisServer::JisServer(ListenerFactory makeListener, QObject* parent)
    : QObject(parent), m_makeListener(std::move(makeListener)) {
    // onData starts this again whenever a request is still cut short, so the wait counts from the
    // latest bytes, not the first.
    m_requestWait.setSingleShot(true);
    m_requestWait.setInterval(kRequestWaitMs);
    connect(&m_requestWait, &QTimer::timeout, this, &JisServer::flushRequest);
    m_refusalBurst.setSingleShot(true);
    m_refusalBurst.setInterval(kRefusalBurstQuietMs);
    connect(&m_refusalBurst, &QTimer::timeout, this, &JisServer::endRefusalBurst);
    // An interval of 0 fires on the next turn of the event loop, after events already waiting have
    // had their chance.
    m_moreInput.setSingleShot(true);
    m_moreInput.setInterval(0);
    connect(&m_moreInput, &QTimer::timeout, this, &JisServer::onData);
}

// Defined here because the header only declares TcpListener and TcpSocket, and their unique_ptr
// members need the full types to delete them.
JisServer::~JisServer() = default;

common::Status JisServer::StartJIS(const QString& address, int port) {
    disconnectClient();
    m_running = false;
    if (m_listener)
        m_listener->close();
    m_listener = m_makeListener();
    if (port < 0 || port > kMaxPort)
        return common::Status::failure(QStringLiteral("Invalid port %1").arg(port));
    if (!m_listener->listen(address, static_cast<std::uint16_t>(port))) {
        // Read before the reset destroys the listener.
        const QString reason = m_listener->errorString();
        m_listener.reset();
        return common::Status::failure(
            reason.isEmpty() ? QStringLiteral("Cannot listen on %1:%2").arg(address).arg(port) : reason);
    }
    connect(m_listener.get(), &platform::TcpListener::accepted, this, &JisServer::onAccepted);
    m_running = true;
    return common::Status::success();
}

void JisServer::StopJIS() {
    disconnectClient();
    m_running = false;
    // Requests are refused while stopped rather than queued.
    if (m_listener)
        m_listener->close();
    m_listener.reset();
}

bool JisServer::clientConnected() const {
    return m_client && m_client->isConnected();
}

int JisServer::listeningPort() const {
    return m_listener && m_listener->isListening() ? m_listener->port() : 0;
}

// With 1,048,000 bytes unsent, a block of 1,000 would pass the limit of 1,048,576: the client is
// dropped and the block is not written.
bool JisServer::send(const QByteArray& block) {
    if (!clientConnected())
        return false;
    if (m_client->bytesToWrite() + block.size() > kMaxClientBacklogBytes) {
        dropClient("does not read what it is sent");
        return false;
    }
    return m_client->write(block) >= 0;
}

void JisServer::dropClient(const char* why) {
    qCWarning(lcJis) << "Client" << m_client->peerAddress() << "dropped:" << why;
    // Abort: a graceful close would keep the unsent bytes waiting for the client.
    m_client->abort();
    disconnectClient();
}

void JisServer::disconnectClient() {
    m_requestWait.stop();
    m_moreInput.stop();
    m_pending.clear();
    if (!m_client)
        return;
    // m_client is emptied first and the signals are cut before close, so closing cannot call back
    // into this object. Deletion is deferred because this may run inside a signal of the same
    // socket, as when onData drops the client.
    std::unique_ptr<platform::TcpSocket> old = std::move(m_client);
    old->disconnect(this);
    old->close();
    old.release()->deleteLater();
}

void JisServer::onAccepted() {
    if (!m_listener)
        return;
    // Several connections may be waiting; each replaces the one before, so the last stays.
    while (std::unique_ptr<platform::TcpSocket> next = m_listener->nextPendingConnection()) {
        if (!m_running) {
            next->abort();
            continue;
        }
        disconnectClient();
        m_client = std::move(next);
        platform::TcpSocket* client = m_client.get();
        connect(client, &platform::TcpSocket::dataArrived, this, &JisServer::onData);
        // The socket stays in m_client after it disconnects, and clientConnected then asks it for
        // its state. The captured pointer is only compared.
        connect(client, &platform::TcpSocket::disconnected, this, [this, client] {
            if (m_client.get() != client)
                return;
            m_requestWait.stop();
            m_pending.clear();
        });
    }
}

void JisServer::onData() {
    if (!m_client)
        return;
    if (m_client->bytesAvailable() > kMaxClientBacklogBytes) {
        dropClient("sends faster than its requests are handled");
        return;
    }
    // Only a short tail is kept; a request never needs more.
    m_pending += m_client->read(kMaxRequestBytes);
    std::int64_t handled = m_pending.size();
    // Each pass counts as 64 bytes however few were read, which limits a turn to about 256 reads.
    // m_client is tested again because a slot called from handle may drop the client.
    while (m_client && m_client->bytesAvailable() > 0 && handled < kInputBytesPerTurn) {
        handled += kMaxRequestBytes;
        m_pending += m_client->read(kMaxRequestBytes);
        if (m_pending.size() >= kMaxRequestBytes) {
            if (std::optional<JisRequest> r = takeJisRequest(m_pending, true))
                handle(*r);
        }
    }
    if (m_client && m_client->bytesAvailable() > 0) {
        m_moreInput.start();
        return;
    }
    if (std::optional<JisRequest> r = takeJisRequest(m_pending, false)) {
        m_requestWait.stop();
        handle(*r);
    } else {
        m_requestWait.start();
    }
}

void JisServer::flushRequest() {
    if (m_pending.isEmpty())
        return;
    if (std::optional<JisRequest> r = takeJisRequest(m_pending, true))
        handle(*r);
}

// A text with "J" and a refused "P" is logged and still passed on; a refused "P" alone emits
// nothing.
void JisServer::handle(const JisRequest& request) {
    if (request.rejectedMoment)
        noteRefusedMoment(request.rejectedValue);
    if (request.sendBlock || request.moment)
        Q_EMIT requestReceived(request);
}

void JisServer::noteRefusedMoment(double value) {
    // A client repeating a bad request must not flood the log.
    if (!m_refusalBurst.isActive()) {
        qCWarning(lcJis) << "P request ignored: date value" << value << "is outside 1900 to 3000";
        m_refusedSinceLogged = 0;
    } else {
        ++m_refusedSinceLogged;
    }
    // Restarted by each refusal: five refusals one second apart log the first at once, then "4
    // more" three seconds after the last.
    m_refusalBurst.start();
}

void JisServer::endRefusalBurst() {
    if (m_refusedSinceLogged > 0)
        qCWarning(lcJis) << "P requests ignored:" << m_refusedSinceLogged
                         << "more with a date value outside 1900 to 3000";
    m_refusedSinceLogged = 0;
}

}  // namespace dorvane::planner
