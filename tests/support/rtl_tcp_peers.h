/*
 * Stands on both sides of a bridge under test: one object listens on a loopback port and plays out
 * a prepared byte stream in irregular pieces, the other connects to the bridge and gathers what
 * comes out. Both work through Qt signals, so nothing moves unless the test runs the event loop.
 * What each side reads is appended to a buffer for the test to examine; on the client side parse()
 * cuts the whole buffer into texts and frames afresh at each call.
 */
#pragma once
// Loopback peers for an rtl_tcp bridge: a fake rtl_tcp server and a spectrograph-side client
// of the bridge's spectrum server.

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "tests/support/wait_until.h"

namespace support {

class FakeRtlTcp : public QObject {
public:
    // With hold set the samples wait for release().
    explicit FakeRtlTcp(QByteArray stream = {}, bool hold = false, std::uint32_t tunerType = 5,
                        std::uint32_t gainCount = 29)
        : m_stream(std::move(stream)), m_held(hold), m_tunerType(tunerType), m_gainCount(gainCount) {
        // Port 0 lets the system pick a free port, which port() then reports.
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // A later connection takes over here while m_sent stays as it is, so it gets the
            // header and then the rest of the stream, not its start.
            m_client = m_server.nextPendingConnection();
            QObject::connect(m_client, &QTcpSocket::readyRead, this,
                             [this] { m_received += m_client->readAll(); });
            QByteArray header("RTL0");
            // Both numbers go out with the high byte first: 29 becomes 00 00 00 1D. With the four
            // letters the header is 12 bytes.
            for (std::uint32_t v : {m_tunerType, m_gainCount})
                for (int shift = 24; shift >= 0; shift -= 8)
                    header.append(char((v >> shift) & 0xFF));
            m_client->write(header);
            if (!m_held)
                m_timer.start(1);
        });
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { pump(); });
    }

    // Before a client has connected, clearing the flag is enough: the connection handler then
    // starts the timer itself.
    void release() {
        m_held = false;
        if (m_client)
            m_timer.start(1);
    }
    std::uint16_t port() const { return m_server.serverPort(); }
    const QByteArray& received() const { return m_received; }
    bool streamDone() const { return m_sent >= m_stream.size(); }
    bool hasClient() const { return m_client && m_client->state() == QAbstractSocket::ConnectedState; }

private:
    void pump() {
        if (!m_client)
            return;
        // One tick sends at most 16 pieces of 1 to 3000 bytes, so piece boundaries fall anywhere,
        // also at odd offsets.
        for (int i = 0; i < 16 && m_sent < m_stream.size(); ++i) {
            const qsizetype n = std::min<qsizetype>(m_lengths(m_rng), m_stream.size() - m_sent);
            m_client->write(m_stream.constData() + m_sent, n);
            m_sent += n;
        }
        if (streamDone())
            m_timer.stop();
    }

    QTcpServer m_server;
    QTcpSocket* m_client = nullptr;
    QTimer m_timer;
    QByteArray m_stream;
    bool m_held;
    qsizetype m_sent = 0;
    QByteArray m_received;
    std::uint32_t m_tunerType, m_gainCount;
    // The fixed seed repeats the same piece lengths in each run.
    std::mt19937 m_rng{7};
    std::uniform_int_distribution<int> m_lengths{1, 3000};
};

// The spectrograph's side of the bridge link: parameter text (four "|"-ended fields), then
// frames of 2N + 2 bytes.
class SpectrographClient : public QObject {
public:
    explicit SpectrographClient(std::uint16_t port) {
        QObject::connect(&m_socket, &QTcpSocket::readyRead, this, [this] { m_bytes += m_socket.readAll(); });
        m_socket.connectToHost(QHostAddress::LocalHost, port);
    }
    QTcpSocket& socket() { return m_socket; }
    const QByteArray& bytes() const { return m_bytes; }
    void send(const QByteArray& text) { m_socket.write(text); }

    // The parameter texts at the start, and the frames after them, for N bins.
    struct Parsed {
        QList<QByteArray> texts;
        std::vector<std::vector<std::uint16_t>> frames;  // in display order (lowest first)
        bool framingOk = true;
    };
    Parsed parse(int binCount) const {
        Parsed out;
        qsizetype pos = 0;
        while (m_bytes.mid(pos, 2) == "F ") {
            qsizetype end = pos;
            for (int bar = 0; bar < 4; ++bar) {
                // A text whose fourth bar has not arrived yet ends the parse, with the complete
                // texts so far and no frames.
                end = m_bytes.indexOf('|', end);
                if (end < 0)
                    return out;
                ++end;
            }
            out.texts << m_bytes.mid(pos, end - pos);
            pos = end;
        }
        const qsizetype frameBytes = 2 * binCount + 2;
        // An unfinished last frame is left out: with 4 bins a frame is 10 bytes, so 25 bytes give
        // two frames.
        while (pos + frameBytes <= m_bytes.size()) {
            const auto* u = reinterpret_cast<const unsigned char*>(m_bytes.constData() + pos);
            // A wrong end mark clears the flag, but the reading goes on at the same stride.
            if (u[frameBytes - 2] != 0xFE || u[frameBytes - 1] != 0xFE)
                out.framingOk = false;
            std::vector<std::uint16_t> values(static_cast<std::size_t>(binCount));
            // The wire order is reversed: of 4 bins the first one sent lands at index 3. The high
            // byte comes first, so 01 02 reads as 258.
            for (int m = 0; m < binCount; ++m)
                values[std::size_t(binCount - 1 - m)] = std::uint16_t(u[2 * m] << 8 | u[2 * m + 1]);
            out.frames.push_back(std::move(values));
            pos += frameBytes;
        }
        return out;
    }

private:
    QTcpSocket m_socket;
    QByteArray m_bytes;
};

}  // namespace support
