/*
 * Plays the server side of a loopback TCP link. Accepting a socket makes it the current client,
 * which the send and close methods then act on, silently doing nothing when there is none.
 * Acceptance runs from the event loop, so a test has to let events run before the client counts as
 * connected.
 */
#include "tests/support/bridge_peer.h"

#include <QHostAddress>

#include <algorithm>

namespace support {

BridgePeer::BridgePeer(QByteArray parameterText) : m_parameterText(std::move(parameterText)) {
    connect(&m_server, &QTcpServer::newConnection, this, &BridgePeer::onConnection);
    // Port 0 lets the system pick a free port, which port() then reports.
    m_server.listen(QHostAddress::LocalHost, 0);
}

BridgePeer::~BridgePeer() {
    if (m_client)
        m_client->abort();
}

bool BridgePeer::connected() const {
    return m_client && m_client->state() == QAbstractSocket::ConnectedState;
}

void BridgePeer::onConnection() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        ++m_connections;
        // The newest connection wins: the earlier client is dropped at once.
        if (m_client)
            m_client->abort();
        m_client = socket;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            if (socket->readAll().contains("???")) {
                ++m_requests;
                socket->write(m_parameterText);
            }
        });
        if (m_sendOnConnect && !m_parameterText.isEmpty())
            socket->write(m_parameterText);
    }
}

void BridgePeer::sendRaw(const QByteArray& bytes) {
    if (!m_client)
        return;
    m_client->write(bytes);
    m_client->flush();
}

void BridgePeer::sendFrames(const std::vector<QByteArray>& frames, int maxPiece, std::uint32_t seed) {
    QByteArray all;
    for (const QByteArray& f : frames)
        all += f;
    std::mt19937 random(seed);
    // Frames are joined first, so a piece can span two frames. A maxPiece below 1 counts as 1.
    std::uniform_int_distribution<int> piece(1, std::max(1, maxPiece));
    for (qsizetype at = 0; at < all.size();) {
        const qsizetype n = std::min<qsizetype>(piece(random), all.size() - at);
        sendRaw(all.mid(at, n));
        at += n;
    }
}

void BridgePeer::closeClient() {
    if (m_client)
        m_client->disconnectFromHost();
}

QByteArray BridgePeer::frame(int values, int start) {
    QByteArray out(2 * values + 2, '\0');
    for (int k = 0; k < values; ++k) {
        const int v = (start + k) % 4096;
        out[2 * k] = static_cast<char>(v >> 8);
        out[2 * k + 1] = static_cast<char>(v & 0xFF);
    }
    // With a non-negative start, high bytes stay at or below 0x0F, so two value bytes in a row are
    // never both 0xFE. frame(2, 4095) gives 0F FF 00 00 FE FE.
    out[2 * values] = static_cast<char>(0xFE);
    out[2 * values + 1] = static_cast<char>(0xFE);
    return out;
}

}  // namespace support
