#include "ondrel/rtl_link.h"

namespace ondrel {

RtlTcpLink::RtlTcpLink(std::function<std::unique_ptr<platform::TcpSocket>()> makeSocket, QObject* parent)
    : QObject(parent), m_makeSocket(std::move(makeSocket)) {}

RtlTcpLink::~RtlTcpLink() = default;

void RtlTcpLink::connectTo(const QString& host, std::uint16_t port) {
    disconnectLink();
    m_header.reset();
    m_socket = m_makeSocket();
    if (!m_socket)
        return;
    connect(m_socket.get(), &platform::TcpSocket::connected, this, &RtlTcpLink::connected);
    connect(m_socket.get(), &platform::TcpSocket::dataArrived, this, &RtlTcpLink::onData);
    m_socket->connectToHost(host, port);
}

void RtlTcpLink::disconnectLink() {
    if (!m_socket)
        return;
    m_socket->disconnect(this);
    m_socket->abort();
    m_socket.release()->deleteLater();
}

bool RtlTcpLink::isConnected() const {
    return m_socket && m_socket->isConnected();
}

void RtlTcpLink::send(const QList<QByteArray>& commands) {
    if (!isConnected())
        return;
    for (const QByteArray& command : commands)
        m_socket->write(command);
}

void RtlTcpLink::onData() {
    // The callback may drop the link: re-check the socket on every pass.
    while (m_socket && m_socket->bytesAvailable() > 0) {
        const QByteArray chunk = m_socket->read(kReadChunkBytes);
        if (chunk.isEmpty())
            break;
        const QByteArray samples = m_header.feed(chunk);
        if (!samples.isEmpty() && m_onSamples)
            m_onSamples(samples);
    }
}

}  // namespace ondrel
