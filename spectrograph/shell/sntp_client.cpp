/*
 * Asks one time server for the time over UDP, works out how far the local clock is off and, when
 * the offset is large enough and the process may do so, moves the clock. An exchange runs from
 * updateClockNow through an optional name lookup to sendRequest, and ends in onReadyRead or
 * onTimeout, which report through finish. m_busy spans the whole exchange, so one runs at a time,
 * and the transmit stamp of the request ties a reply to it. The free functions build, read and
 * convert packets without touching the socket.
 */
#include "spectrograph/shell/sntp_client.h"

#include <QFile>
#include <QHostInfo>
#include <QLocale>
#include <QTimer>
#include <QUdpSocket>

#include <cerrno>
#include <cmath>
#include <ctime>

#include "platform/clock.h"
#include "platform/datagram_arrival.h"
#include "spectrograph/shell/clock_settings.h"

namespace spectrograph::shell {

namespace {

// 70 years with 17 leap days are 25567 days, times 86400 seconds.
constexpr std::int64_t kNtpUnixDeltaSeconds = 2208988800LL;  // 1900-01-01 to 1970-01-01
constexpr int kPacketSize = 48;
constexpr int kCapSysTime = 25;

// Network order: the first byte is the highest. The cast to an unsigned byte matters, since a
// negative char would otherwise fill the upper bits with ones. The caller makes sure that eight
// bytes follow at.
std::uint64_t readU64(const QByteArray& d, int at) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | static_cast<std::uint8_t>(d[at + i]);
    return v;
}

void writeU64(QByteArray& d, int at, std::uint64_t v) {
    for (int i = 7; i >= 0; --i) {
        d[at + i] = static_cast<char>(v & 0xFF);
        v >>= 8;
    }
}

// Milliseconds since 1970 with the fraction kept; eras after 2036 follow RFC 4330 section 3.
double unixMsExact(std::uint64_t ntp) {
    std::int64_t seconds = static_cast<std::int64_t>(ntp >> 32);
    // A clear top bit means the 32-bit second count has wrapped, so 2^32 is added: 1 becomes
    // 4294967297, which is 2085978497 seconds after 1970.
    if ((seconds & 0x80000000LL) == 0)
        seconds += 0x100000000LL;
    // The low half counts in 1/2^32 seconds: 0x80000000 is 0.5, or 500 ms.
    const double fraction = static_cast<double>(ntp & 0xFFFFFFFFu) / 4294967296.0;
    return (static_cast<double>(seconds - kNtpUnixDeltaSeconds) + fraction) * 1000.0;
}

class SystemClockSetter : public ClockSetter {
public:
    bool maySetClock() const override {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return false;
        const QList<QByteArray> lines = status.readAll().split('\n');
        for (const QByteArray& line : lines) {
            if (!line.startsWith("CapEff:"))
                continue;
            bool ok = false;
            // The text after the seven characters of "CapEff:" is a hexadecimal mask, in which bit
            // 25 is 0x2000000. A mask that cannot be read counts as no permission, as does a
            // missing line or file.
            const quint64 caps = line.mid(7).trimmed().toULongLong(&ok, 16);
            return ok && (caps & (quint64(1) << kCapSysTime)) != 0;
        }
        return false;
    }
    bool adjustClock(double offsetMs) override {
        if (!maySetClock())
            return false;
        timespec now{};
        if (clock_gettime(CLOCK_REALTIME, &now) != 0)
            return false;
        // Nanoseconds since 1970 are around 1e18, past the 9e15 or so up to which a double holds
        // each whole number, hence long double.
        const long double ns = static_cast<long double>(now.tv_sec) * 1e9L + now.tv_nsec +
                               static_cast<long double>(offsetMs) * 1e6L;
        timespec target{};
        // floor keeps the nanosecond part from going negative, which clock_settime would refuse. A
        // clock at 10.2 s moved by -500 ms gives 9 s and 700000000 ns.
        target.tv_sec = static_cast<time_t>(std::floor(ns / 1e9L));
        target.tv_nsec = static_cast<long>(ns - static_cast<long double>(target.tv_sec) * 1e9L);
        return clock_settime(CLOCK_REALTIME, &target) == 0;
    }
};

}  // namespace

std::unique_ptr<ClockSetter> makeSystemClockSetter() {
    return std::make_unique<SystemClockSetter>();
}

SntpServer parseSntpServer(const QString& text) {
    SntpServer server;
    const QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('['))) {
        const int close = t.indexOf(QLatin1Char(']'));
        // For "[::1]:123" the bracket closes at index 4, so three characters, "::1", are the host.
        // Without a closing bracket the rest of the text is taken.
        server.host = t.mid(1, close > 0 ? close - 1 : -1);
        if (close > 0 && t.mid(close + 1).startsWith(QLatin1Char(':'))) {
            bool ok = false;
            const uint port = t.mid(close + 2).toUInt(&ok);
            if (ok && port > 0 && port < 65536)
                server.port = static_cast<std::uint16_t>(port);
        }
        return server;
    }
    const int colon = t.indexOf(QLatin1Char(':'));
    // Exactly one colon, not in first place, separates a port. Two or more mean a bare IPv6
    // literal, which is kept whole. A port out of range leaves the default: "host:70000" gives
    // host and 123.
    if (colon > 0 && t.indexOf(QLatin1Char(':'), colon + 1) < 0) {
        server.host = t.left(colon);
        bool ok = false;
        const uint port = t.mid(colon + 1).toUInt(&ok);
        if (ok && port > 0 && port < 65536)
            server.port = static_cast<std::uint16_t>(port);
    } else {
        server.host = t;
    }
    return server;
}

std::uint64_t ntpFromUnixMs(std::int64_t unixMs) {
    const std::int64_t seconds = unixMs / 1000 + kNtpUnixDeltaSeconds;
    const std::int64_t ms = unixMs % 1000;
    // 500 ms becomes 500 * 2^32 / 1000 = 2147483648, half of the 32-bit range. unixMs must not be
    // negative, as its remainder would be negative too.
    const std::uint64_t fraction = (static_cast<std::uint64_t>(ms) << 32) / 1000;
    return (static_cast<std::uint64_t>(seconds & 0xFFFFFFFFLL) << 32) | fraction;
}

std::int64_t unixMsFromNtp(std::uint64_t ntp) {
    // Rounding makes up for the fraction cut off in ntpFromUnixMs: 1 ms is stored as 4294967,
    // reads back as slightly under 1 ms and rounds to 1.
    return std::llround(unixMsExact(ntp));
}

QByteArray makeSntpRequest(std::uint64_t transmit) {
    QByteArray packet(kPacketSize, '\0');
    packet[0] = static_cast<char>((0 << 6) | (4 << 3) | 3);  // no warning, version 4, client
    // A server copies this stamp into bytes 24 to 31 of its reply, where parseSntpReply looks for
    // it.
    writeU64(packet, 40, transmit);
    return packet;
}

SntpReply parseSntpReply(const QByteArray& d, std::uint64_t requestTransmit) {
    SntpReply reply;
    // The length comes first because each later step reads fixed positions up to byte 47.
    if (d.size() < kPacketSize) {
        reply.error = QStringLiteral("short reply");
        return reply;
    }
    // For a first byte of 0x24 the leap bits are 0, the version is 4 and the mode is 4, a server's
    // answer.
    const auto first = static_cast<std::uint8_t>(d[0]);
    const int leap = first >> 6;
    const int version = (first >> 3) & 7;
    const int mode = first & 7;
    reply.stratum = static_cast<std::uint8_t>(d[1]);
    if (mode != 4 || version < 1 || version > 4) {
        reply.error = QStringLiteral("not a server reply");
        return reply;
    }
    // Tested before the refusal and synchronisation checks, so that a late reply to an earlier
    // request is reported as a mismatch and cannot end the present exchange.
    if (readU64(d, 24) != requestTransmit) {
        reply.error = QStringLiteral("reply does not match the request");
        return reply;
    }
    if (reply.stratum == 0) {
        reply.error = QStringLiteral("server refused (kiss code ") + QString::fromLatin1(d.mid(12, 4)) +
                      QLatin1Char(')');
        return reply;
    }
    if (leap == 3 || reply.stratum > 15) {
        reply.error = QStringLiteral("server clock not synchronised");
        return reply;
    }
    reply.receive = readU64(d, 32);
    reply.transmit = readU64(d, 40);
    if (reply.transmit == 0) {
        reply.error = QStringLiteral("reply without time");
        return reply;
    }
    reply.ok = true;
    return reply;
}

// The clock and the setter are kept as references and must outlive this object. Socket and timers
// are its children and go with it.
SntpClockClient::SntpClockClient(Config config, const platform::Clock& clock, ClockSetter& setter,
                                 QObject* parent)
    : ClockClient(parent), m_config(std::move(config)), m_clock(clock), m_setter(setter) {
    m_socket = new QUdpSocket(this);
    connect(m_socket, &QUdpSocket::readyRead, this, &SntpClockClient::onReadyRead);
    m_timeout = new QTimer(this);
    m_timeout->setSingleShot(true);
    connect(m_timeout, &QTimer::timeout, this, &SntpClockClient::onTimeout);
    m_autoTimer = new QTimer(this);
    connect(m_autoTimer, &QTimer::timeout, this, [this] {
        if (!m_busy)
            updateClockNow();
    });
}

SntpClockClient::~SntpClockClient() {
    if (m_lookupId >= 0)
        QHostInfo::abortHostLookup(m_lookupId);
}

std::int64_t SntpClockClient::nowUnixMs() const {
    return m_clock.utcNow().toMSecsSinceEpoch();
}

void SntpClockClient::setAutoUpdate(bool on) {
    m_autoUpdate = on;
    // Starting the timer asks nothing at once: the first automatic update comes one full interval
    // later.
    if (on && !m_shutDown)
        m_autoTimer->start(m_config.autoUpdateIntervalMs);
    else
        m_autoTimer->stop();
}

void SntpClockClient::updateClockNow() {
    if (m_shutDown || m_busy)
        return;
    m_busy = true;
    m_correctionMs = 0;
    QHostAddress address;
    // A numeric address needs no lookup and is asked directly.
    if (address.setAddress(m_config.server.host)) {
        sendRequest(address);
        return;
    }
    // This covers the lookup. sendRequest starts the same timer afresh, so lookup and exchange
    // each get the full timeout.
    m_timeout->start(m_config.timeoutMs);
    m_lookupId = QHostInfo::lookupHost(m_config.server.host, this, [this](const QHostInfo& info) {
        // Cleared first, so that onTimeout and shutDown do not abort a lookup that has ended.
        m_lookupId = -1;
        if (!m_busy)
            return;
        // The first IPv4 address is preferred; without one, the first address of the list is used.
        for (const QHostAddress& a : info.addresses()) {
            if (a.protocol() == QAbstractSocket::IPv4Protocol) {
                sendRequest(a);
                return;
            }
        }
        if (!info.addresses().isEmpty()) {
            sendRequest(info.addresses().first());
            return;
        }
        finish(QStringLiteral("SNTP: cannot find time server ") + m_config.server.host);
    });
}

void SntpClockClient::sendRequest(const QHostAddress& address) {
    m_serverAddress = address;
    if (m_socket->state() != QAbstractSocket::BoundState) {
        const QHostAddress any = address.protocol() == QAbstractSocket::IPv6Protocol ? QHostAddress::AnyIPv6
                                                                                     : QHostAddress::AnyIPv4;
        // Port 0 lets the system choose a free one. Arrival stamping is switched on before the
        // request goes out, so that the reply can carry a stamp.
        m_socket->bind(any, 0);
        platform::stampDatagramArrivals(m_socket->socketDescriptor());
    }
    // One reading of the clock serves as T1 in the offset and as the stamp that identifies the
    // reply.
    m_requestSentMs = nowUnixMs();
    m_requestTransmit = ntpFromUnixMs(m_requestSentMs);
    m_timeout->start(m_config.timeoutMs);
    if (m_socket->writeDatagram(makeSntpRequest(m_requestTransmit), address, m_config.server.port) < 0)
        finish(QStringLiteral("SNTP: cannot send to ") + m_config.server.host + QStringLiteral(": ") +
               m_socket->errorString());
}

void SntpClockClient::onReadyRead() {
    while (m_socket->hasPendingDatagrams()) {
        // The reply came when it arrived, not when this thread got round to it: a run start that
        // asks without waiting reads it only after its own work.
        const double waitedMs = platform::waitedMsOfNextDatagram(m_socket->socketDescriptor());
        QHostAddress from;
        quint16 fromPort = 0;
        // The buffer is held between 0 and 1024 bytes whatever size is announced; an SNTP reply
        // needs 48.
        QByteArray datagram(
            static_cast<int>(qBound(qint64(0), m_socket->pendingDatagramSize(), qint64(1024))), '\0');
        const qint64 n = m_socket->readDatagram(datagram.data(), datagram.size(), &from, &fromPort);
        // The datagram has been read by now, so one that comes after the exchange ended is dropped
        // and does not stay queued.
        if (!m_busy || n < 0)
            continue;
        datagram.resize(static_cast<int>(n));
        // Only the server asked, from its port, with our own time stamp echoed, counts.
        if (!from.isEqual(m_serverAddress, QHostAddress::TolerantConversion) ||
            fromPort != m_config.server.port)
            continue;
        const SntpReply reply = parseSntpReply(datagram, m_requestTransmit);
        if (!reply.ok) {
            // A mismatch is passed over while the timer runs on, and other errors end the
            // exchange. The test goes by the opening words of the error text in parseSntpReply, so
            // the two must change together.
            if (reply.error.startsWith(QLatin1String("reply does not match")))
                continue;
            finish(QStringLiteral("SNTP: ") + reply.error);
            return;
        }
        const double t1 = static_cast<double>(m_requestSentMs);
        const double t4 = static_cast<double>(nowUnixMs()) - waitedMs;
        // Half the sum of both differences cancels a travel time that is equal each way. With T1
        // 1000, T2 1060, T3 1062 and T4 1022 it is (60 + 40) / 2 = 50 ms: the local clock is
        // behind.
        const double offset = ((unixMsExact(reply.receive) - t1) + (unixMsExact(reply.transmit) - t4)) / 2.0;
        m_lastOffsetMs = offset;
        const QString offsetText = QLocale::c().toString(offset, 'f', 1) + QStringLiteral(" ms");
        // An offset of exactly the minimum is corrected. A smaller one leaves m_correctionMs at
        // the 0 that updateClockNow set.
        if (std::fabs(offset) < m_config.minCorrectionMs) {
            m_lastCorrectionText = QStringLiteral("0 ms");
            finish(QStringLiteral("SNTP: clock offset ") + offsetText +
                   QStringLiteral(", no correction needed."));
        } else if (!m_setter.maySetClock()) {
            finish(QStringLiteral("SNTP: clock offset ") + offsetText +
                   QStringLiteral(", not corrected (no permission to set the clock)."));
        } else if (m_setter.adjustClock(offset)) {
            // Set only after the clock has moved, so correction() does not report an offset that
            // was merely measured.
            m_correctionMs = offset;
            m_lastCorrectionText = offsetText;
            finish(QStringLiteral("SNTP: clock corrected by ") + offsetText);
        } else {
            finish(QStringLiteral("SNTP: clock offset ") + offsetText +
                   QStringLiteral(", setting the clock failed."));
        }
        return;
    }
}

void SntpClockClient::onTimeout() {
    if (!m_busy)
        return;
    // A valid id means the time ran out during the lookup, which is cancelled so that its result
    // cannot start a request later.
    if (m_lookupId >= 0) {
        QHostInfo::abortHostLookup(m_lookupId);
        m_lookupId = -1;
    }
    finish(QStringLiteral("SNTP: no answer from time server ") + m_config.server.host +
           QStringLiteral(" within ") + QString::number(m_config.timeoutMs / 1000.0) + QStringLiteral(" s."));
}

void SntpClockClient::finish(const QString& message) {
    m_timeout->stop();
    // Cleared before the signal, so a receiver may call updateClockNow straight away.
    m_busy = false;
    Q_EMIT SNTPMsg(message);
}

SntpClockClient::Config SntpClockClient::configFromSettings(const platform::SettingsStore& store) {
    Config config;
    // Only the server comes from the store; timeout, minimum correction and interval keep their
    // defaults.
    config.server = parseSntpServer(storedSntpServer(store));
    return config;
}

void SntpClockClient::shutDown() {
    // This is final: updateClockNow and setAutoUpdate test the flag and start nothing more. An
    // exchange under way ends without a message.
    m_shutDown = true;
    m_autoTimer->stop();
    m_timeout->stop();
    if (m_lookupId >= 0) {
        QHostInfo::abortHostLookup(m_lookupId);
        m_lookupId = -1;
    }
    m_busy = false;
    m_socket->close();
}

}  // namespace spectrograph::shell
