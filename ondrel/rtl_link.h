#pragma once
// The rtl_tcp connection: the dongle header is taken off, the samples leave cut into reads of
// at most kReadChunkBytes, and tuning commands go the other way. A refused or broken connection,
// a peer that does not start with the dongle header, or one that sends no header within the
// header wait, ends the link with failed(); it is never retried.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "ondrel/rtl_protocol.h"
#include "platform/tcp_socket.h"

namespace ondrel {

class RtlTcpLink : public QObject {
    Q_OBJECT
public:
    // Reads are cut to this size, so how the system batches the stream never changes how much
    // of it a full block drops.
    static constexpr std::int64_t kReadChunkBytes = 512;
    // rtl_tcp sends its header as soon as it accepts; a peer silent this long is not rtl_tcp.
    static constexpr int kHeaderWaitMs = 5000;

    explicit RtlTcpLink(std::function<std::unique_ptr<platform::TcpSocket>()> makeSocket,
                        QObject* parent = nullptr, int headerWaitMs = kHeaderWaitMs);
    ~RtlTcpLink() override;

    // The samples of a wake-up as consecutive reads of kReadChunkBytes, the last one possibly
    // shorter (every read boundary lies a whole number of reads from data). The callback returns
    // the bytes it took: all, or fewer after a read whose effects the rest must meet; the rest
    // then comes in a further call while the link stands.
    using SamplesCallback = std::function<std::size_t(const char* data, std::size_t size)>;
    void setOnSamples(SamplesCallback callback) { m_onSamples = std::move(callback); }

    // Drops any earlier connection and starts a new one.
    void connectTo(const QString& host, std::uint16_t port);
    void disconnectLink();
    bool isConnected() const;
    void send(const QList<QByteArray>& commands);

    const DongleHeaderParser& header() const { return m_header; }

Q_SIGNALS:
    void connected();
    // The link is down: the reason, naming the peer, for the status line.
    void failed(const QString& reason);

private:
    void onData();
    void handOn(const QByteArray& samples);
    void fail(const QString& reason);
    QString peerName() const;

    std::function<std::unique_ptr<platform::TcpSocket>()> m_makeSocket;
    std::unique_ptr<platform::TcpSocket> m_socket;
    DongleHeaderParser m_header;
    QString m_host;
    std::uint16_t m_port = 0;
    SamplesCallback m_onSamples;
    QTimer m_headerWait;
};

}  // namespace ondrel
