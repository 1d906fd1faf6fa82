/*
 * Keeps one TCP client, cuts what it sends into messages and answers them with fixed replies,
 * while sendLevel writes levels to the same socket. Splitting, answering and formatting are free
 * functions without state; the class adds the sockets and the status signal. The handlers share
 * m_client, which onAccepted fills and dropClient empties.
 */
#include "ondrel/level_server.h"

#include "common/number_text.h"

namespace ondrel {

namespace {
constexpr char kEnd = char(0xFF);
}

QList<QByteArray> splitUdsMessages(const QByteArray& data) {
    QList<QByteArray> out;
    qsizetype start = 0;
    for (;;) {
        // For "INIT" FF FF "PO", the first end is 4 and gives INIT, the second equals start and
        // gives nothing, and the search then fails, so PO is lost: no buffer carries it into the
        // next read.
        const qsizetype end = data.indexOf(kEnd, start);
        if (end < 0)
            break;
        if (end > start)
            out << data.mid(start, end - start);
        start = end + 1;
    }
    return out;
}

UdsAnswer answerUdsMessage(const QByteArray& message) {
    if (message.size() < 4)
        return {};
    const QByteArray head = message.left(4);
    if (head == "INIT")
        return {QStringLiteral("Init Request Received"), {}};
    if (head == "POLL")
        return {QStringLiteral("Polling Request Received"), {}};
    if (head == "PUSH")
        return {QStringLiteral("Push Request Received"), {}};
    if (head == "GETC")
        return {QStringLiteral("Channel Request Received"), QByteArray("^^20131")};
    if (head == "STAT")
        return {QStringLiteral("Status Request Received"), QByteArray("^^1001")};
    return {};
}

QByteArray udsLevelMessage(double level) {
    QByteArray out = "#0" + common::plainText(level).toLatin1();
    out.append(kEnd);
    out.append("^^3001");
    out.append(kEnd);
    return out;
}

LevelServer::LevelServer(std::unique_ptr<platform::TcpListener> listener, std::function<bool()> rtlLinkUp,
                         QObject* parent)
    : QObject(parent), m_listener(std::move(listener)), m_rtlLinkUp(std::move(rtlLinkUp)) {
    connect(m_listener.get(), &platform::TcpListener::accepted, this, &LevelServer::onAccepted);
}

LevelServer::~LevelServer() = default;

bool LevelServer::listen(const QString& address, std::uint16_t port) {
    m_listener->close();
    return m_listener->listen(address, port);
}

void LevelServer::closeListener() {
    m_listener->close();
}

void LevelServer::dropClient() {
    if (!m_client)
        return;
    // Disconnected first, so that a signal raised by abort cannot come back through onClientGone.
    // The deletion is deferred because this may run inside a slot the socket itself is calling.
    m_client->disconnect(this);
    m_client->abort();
    m_client.release()->deleteLater();
}

void LevelServer::onAccepted() {
    while (auto socket = m_listener->nextPendingConnection()) {
        // An empty rtlLinkUp counts as a link that is down. A refused connection leaves the
        // present client alone.
        if (!m_rtlLinkUp || !m_rtlLinkUp()) {
            socket->abort();
            socket.release()->deleteLater();
            continue;
        }
        Q_EMIT statusText(QStringLiteral("Connection Request Recieved"));
        dropClient();  // a newer recorder replaces an older one
        m_client = std::move(socket);
        connect(m_client.get(), &platform::TcpSocket::dataArrived, this, &LevelServer::onClientData);
        connect(m_client.get(), &platform::TcpSocket::disconnected, this, &LevelServer::onClientGone);
        Q_EMIT statusText(QStringLiteral("Connected"));
    }
}

void LevelServer::onClientData() {
    if (!m_client)
        return;
    const QByteArray data = m_client->readAll();
    for (const QByteArray& message : splitUdsMessages(data)) {
        const UdsAnswer answer = answerUdsMessage(message);
        if (!answer.status.isEmpty())
            Q_EMIT statusText(answer.status);
        // m_client is tested again for each message, since a slot on statusText may have dropped
        // the client.
        if (!answer.reply.isEmpty() && m_client)
            m_client->write(answer.reply + kEnd);
    }
}

void LevelServer::onClientGone() {
    dropClient();
}

void LevelServer::sendLevel(double level) {
    if (!m_client || !m_client->isConnected())
        return;
    m_client->write(udsLevelMessage(level));
}

}  // namespace ondrel
