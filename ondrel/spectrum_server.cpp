/*
 * Serves a single local client: accepting a connection fills the slot, sends the parameter text
 * and only then opens the way for frames. m_client and m_clientReady carry that state, and
 * releaseClient clears both whenever the client is replaced, dropped or gone. sendFrame refuses a
 * frame instead of waiting, so a slow client misses spectra and does not hold up the caller.
 */
#include "ondrel/spectrum_server.h"

#include "common/number_text.h"

namespace ondrel {

QByteArray bridgeParameterText(double frequencyHz, double sampleRateHz, double offsetHz, int binCount) {
    const QString text = QStringLiteral("F ") + common::plainText(frequencyHz) + QStringLiteral("|S ") +
                         common::plainText(sampleRateHz) + QStringLiteral("|O ") +
                         common::plainText(offsetHz) + QStringLiteral("|C ") + common::plainText(binCount) +
                         QStringLiteral("|");
    return text.toLatin1();
}

QByteArray encodeSpectrumFrame(const std::vector<std::uint16_t>& values) {
    const std::size_t n = values.size();
    QByteArray frame(qsizetype(2 * n + 2), '\0');
    char* out = frame.data();
    for (std::size_t m = 0; m < n; ++m) {
        // The order is reversed: with 256 values, value 255 fills bytes 0 and 1, value 0 fills
        // bytes 510 and 511, and the end mark follows at 512.
        const std::uint16_t v = values[n - 1 - m];
        out[2 * m] = static_cast<char>(v >> 8);
        out[2 * m + 1] = static_cast<char>(v & 0xFF);
    }
    out[2 * n] = static_cast<char>(0xFE);
    out[2 * n + 1] = static_cast<char>(0xFE);
    return frame;
}

SpectrumServer::SpectrumServer(std::unique_ptr<platform::TcpListener> listener, std::uint16_t port,
                               QObject* parent)
    : QObject(parent), m_listener(std::move(listener)), m_port(port) {
    connect(m_listener.get(), &platform::TcpListener::accepted, this, &SpectrumServer::onAccepted);
}

SpectrumServer::~SpectrumServer() = default;

bool SpectrumServer::restart() {
    dropClient();
    m_listener->close();
    return m_listener->listen(QStringLiteral("127.0.0.1"), m_port);
}

void SpectrumServer::releaseClient() {
    m_clientReady = false;
    if (!m_client)
        return;
    // Cut the signals before abort, so that it cannot re-enter onClientGone while m_client is
    // still set.
    m_client->disconnect(this);
    m_client->abort();
    // The socket may be inside one of its own signals: delete it from the event loop.
    m_client.release()->deleteLater();
}

void SpectrumServer::dropClient() {
    releaseClient();
}

void SpectrumServer::onAccepted() {
    // Several connections may be waiting on one signal. The loop takes them in turn, and the last
    // one keeps the slot.
    while (auto socket = m_listener->nextPendingConnection()) {
        // One slot: a newer spectrograph replaces an older one.
        releaseClient();
        m_client = std::move(socket);
        connect(m_client.get(), &platform::TcpSocket::dataArrived, this, &SpectrumServer::onClientData);
        connect(m_client.get(), &platform::TcpSocket::disconnected, this, &SpectrumServer::onClientGone);
        Q_EMIT statusText(QStringLiteral("FSG Connection Requested"));
        sendParameters();
    }
}

void SpectrumServer::sendParameters() {
    if (!m_client)
        return;
    const QByteArray text = m_parameters ? m_parameters() : QByteArray();
    if (!m_client)
        return;  // the source may have run events that dropped it
    m_client->write(text);
    // Set after the write, so sendFrame cannot put a frame ahead of the first parameter text.
    m_clientReady = true;
}

void SpectrumServer::onClientData() {
    if (!m_client)
        return;
    const QByteArray text = m_client->readAll();
    if (text.contains("???"))
        sendParameters();
}

void SpectrumServer::onClientGone() {
    releaseClient();
    if (!m_listener->isListening())
        m_listener->listen(QStringLiteral("127.0.0.1"), m_port);
}

bool SpectrumServer::sendFrame(const std::vector<std::uint16_t>& values) {
    if (!m_client || !m_clientReady || !m_client->isConnected())
        return false;
    // The limit is tested before the new frame is added, so the queue can exceed it by up to one
    // frame.
    if (m_client->bytesToWrite() > kMaxQueuedBytes)
        return false;
    return m_client->write(encodeSpectrumFrame(values)) > 0;
}

}  // namespace ondrel
