/*
 * Takes one rtl_tcp connection through two phases: bytes pass through the header parser until it
 * has decided, after which they go straight to the sample callback. connectTo builds a new socket
 * and resets the parser, the connected signal starts the header timer, and onData stops it on the
 * decision. A timeout, a socket error, a remote close and a wrong header all end in fail, which
 * takes the link down before it emits failed.
 */
#include "ondrel/rtl_link.h"

namespace ondrel {

RtlTcpLink::RtlTcpLink(std::function<std::unique_ptr<platform::TcpSocket>()> makeSocket, QObject* parent,
                       int headerWaitMs)
    : QObject(parent), m_makeSocket(std::move(makeSocket)) {
    m_headerWait.setSingleShot(true);
    m_headerWait.setInterval(headerWaitMs);
    connect(&m_headerWait, &QTimer::timeout, this, [this] {
        if (m_header.decided())
            return;
        fail(peerName() + QStringLiteral(" sent no \"RTL0\" header within ") +
             QString::number(m_headerWait.interval() / 1000.0) +
             QStringLiteral(" s: it is not rtl_tcp, or it is stuck. Connection closed."));
    });
}

RtlTcpLink::~RtlTcpLink() = default;

void RtlTcpLink::connectTo(const QString& host, std::uint16_t port) {
    disconnectLink();
    m_header.reset();
    m_host = host;
    m_port = port;
    m_socket = m_makeSocket();
    if (!m_socket)
        return;
    connect(m_socket.get(), &platform::TcpSocket::connected, this, [this] {
        m_headerWait.start();
        Q_EMIT connected();
    });
    connect(m_socket.get(), &platform::TcpSocket::dataArrived, this, &RtlTcpLink::onData);
    connect(m_socket.get(), &platform::TcpSocket::errorOccurred, this,
            [this](int, const QString& description) {
                fail(QStringLiteral("rtl_tcp connection to ") + peerName() + QStringLiteral(" failed: ") +
                     description);
            });
    connect(m_socket.get(), &platform::TcpSocket::disconnected, this, [this] {
        fail(QStringLiteral("rtl_tcp at ") + peerName() + QStringLiteral(" closed the connection"));
    });
    m_socket->connectToHost(host, port);
}

void RtlTcpLink::disconnectLink() {
    m_headerWait.stop();
    if (!m_socket)
        return;
    // The signals are cut before abort, so that a disconnected signal from it cannot reach fail
    // and report a deliberate close as a failure.
    m_socket->disconnect(this);
    m_socket->abort();
    // This can run inside one of the socket's own signals, so deletion waits for the event loop.
    // m_socket is empty at once, which ends the loops in onData and handOn.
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
        if (m_header.decided()) {
            // Everything waiting at once: cut into reads from its start, as reading it read by
            // read would cut it, without a call per read.
            const QByteArray samples = m_socket->readAll();
            if (samples.isEmpty())
                break;
            handOn(samples);
            continue;
        }
        const QByteArray chunk = m_socket->read(kReadChunkBytes);
        if (chunk.isEmpty())
            break;
        // A first read of 512 bytes that holds the whole header leaves 500 sample bytes here.
        const QByteArray samples = m_header.feed(chunk);
        if (m_header.decided())
            m_headerWait.stop();
        // Anything else on that port would be read as IQ samples and shown as a spectrum.
        if (m_header.decided() && !m_header.headerSeen()) {
            fail(peerName() + QStringLiteral(" is not rtl_tcp: its stream does not start with \"RTL0\""));
            return;
        }
        handOn(samples);
    }
}

void RtlTcpLink::handOn(const QByteArray& samples) {
    if (!m_onSamples)
        return;
    const auto size = static_cast<std::size_t>(samples.size());
    std::size_t pos = 0;
    // If the callback takes 512 of 1200 bytes, the next call gets the other 688.
    while (m_socket && pos < size) {
        const std::size_t taken = m_onSamples(samples.constData() + pos, size - pos);
        if (taken == 0)
            break;
        pos += taken;
    }
}

void RtlTcpLink::fail(const QString& reason) {
    if (!m_socket)
        return;
    // With m_socket now empty, a second failure of the same connection returns above. Emitting
    // last lets a receiver call connectTo at once.
    disconnectLink();
    Q_EMIT failed(reason);
}

QString RtlTcpLink::peerName() const {
    return m_host + QStringLiteral(":") + QString::number(m_port);
}

}  // namespace ondrel
