#pragma once
// A receiver bridge on 127.0.0.1 for tests: sends its parameter text when a client connects and
// again on "???", then spectrum frames cut into pieces of random size (split and merged writes).

#include <QByteArray>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdint>
#include <random>
#include <vector>

namespace support {

class BridgePeer : public QObject {
public:
    explicit BridgePeer(QByteArray parameterText = QByteArray());
    ~BridgePeer() override;

    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    void setParameterText(const QByteArray& text) { m_parameterText = text; }
    // When false the text is sent only on request ("???").
    void setSendOnConnect(bool on) { m_sendOnConnect = on; }

    bool connected() const;
    int requests() const { return m_requests; }
    int connections() const { return m_connections; }

    // Writes the bytes of all frames in pieces of 1..maxPiece bytes, flushing after each.
    void sendFrames(const std::vector<QByteArray>& frames, int maxPiece, std::uint32_t seed = 1);
    void sendRaw(const QByteArray& bytes);
    // Closes the client's connection (the spectrograph sees its peer go).
    void closeClient();

    // A frame of channels x receivers values (value k = (start + k) mod 4096), big-endian, 0xFE 0xFE.
    static QByteArray frame(int values, int start);

private:
    void onConnection();

    QTcpServer m_server;
    QPointer<QTcpSocket> m_client;
    QByteArray m_parameterText;
    bool m_sendOnConnect = true;
    int m_requests = 0;
    int m_connections = 0;
};

}  // namespace support
