/*
 * Serves sweep readings over TCP to one recorder at a time. GetParamsFromDisplay opens the
 * listener, onAccept makes the newest connection the recorder, and onData collects its bytes in
 * m_carry until takeUdsMessages can cut whole messages for handle to answer. GetSendData pushes
 * readings to the recorder on the caller's initiative. Replies and readings both leave through
 * send, which drops them when nobody is connected. KillMe ends both the connection and the
 * listening.
 */
#include "spectrograph/network/strip_chart_source.h"

#include "common/number_text.h"
#include "platform/tcp_socket.h"
#include "spectrograph/network/uds_settings.h"
#include "spectrograph/state/shell_options.h"
#include "spectrograph/state/ut_time.h"

#include <optional>

namespace spectrograph::network {

namespace {

QByteArray ended(QByteArray message) {
    message.append(kUdsEnd);
    return message;
}

}  // namespace

// Returns the complete messages without their end mark and leaves the unfinished tail in carry. If
// "PO" is left over, a later "LL" with the end mark completes "POLL".
QList<QByteArray> takeUdsMessages(QByteArray& carry) {
    QList<QByteArray> messages;
    qsizetype end = carry.indexOf(kUdsEnd);
    while (end >= 0) {
        messages << carry.left(end);
        carry.remove(0, end + 1);
        end = carry.indexOf(kUdsEnd);
    }
    // Checked after the whole messages are out, so the limit applies to the unfinished tail alone.
    // The tail is dropped entirely, and the next bytes count as the start of a message.
    if (carry.size() > kMaxUdsCarryBytes)
        carry.clear();
    return messages;
}

QByteArray udsReply(int code, const QByteArray& payload) {
    return ended("^^" + QByteArray::number(code) + payload);
}

QByteArray udsDataMessage(long value, int receiver) {
    // A blank takes the place of the minus sign: receiver 1 gives "#1 1234" for 1234 and "#1-5"
    // for -5.
    return ended("#" + QByteArray::number(receiver) + (value >= 0 ? " " : "") + QByteArray::number(value));
}

StripChartSource::StripChartSource(Services services, QObject* parent)
    : QObject(parent), m_s(std::move(services)) {}

StripChartSource::~StripChartSource() = default;

bool StripChartSource::listening() const {
    return m_listener && m_listener->isListening();
}

bool StripChartSource::recorderConnected() const {
    return m_recorder && m_recorder->isConnected();
}

quint16 StripChartSource::boundPort() const {
    return m_listener ? m_listener->port() : 0;
}

void StripChartSource::LoadDefaults() {
    const UdsLinkSettings stored = UdsLinkSettings::read(m_s.settings);
    m_address = stored.IP;
    // Without a stored port m_port keeps its value. Nothing listens until GetParamsFromDisplay is
    // called.
    if (stored.Port)
        m_port = static_cast<quint16>(*stored.Port);
    m_timeStamps = stored.GenerateTimeStamps;
}

void StripChartSource::GetParamsFromDisplay(const QString& address, const QString& portText,
                                            bool timeStamps) {
    disconnectRecorder();
    m_recorder.reset();
    // Half a message from the old recorder must not be joined to the first bytes of the next one.
    m_carry.clear();
    m_address = address.trimmed();
    // Port text that udsInt16 refuses leaves the previous port in use.
    if (const auto port = udsInt16(portText))
        m_port = static_cast<quint16>(*port);
    m_timeStamps = timeStamps;
    if (m_listener)
        m_listener->close();
    m_listener = m_s.makeListener();
    connect(m_listener.get(), &platform::TcpListener::accepted, this, [this] { onAccept(); });
    // Bind and listen failures leave the status as it was.
    (void)m_listener->listen(m_address, m_port);
}

void StripChartSource::SaveDefaults(const QString& channelText, bool useAverage) {
    UdsLinkSettings{m_address, m_port, m_timeStamps}.write(m_s.settings);
    const double channel = common::val(QStringView(channelText));
    // For a channel below 1, or one udsInt16 refuses, both the option and the stored value stay as
    // they were; the average setting is still saved.
    if (channel >= 1) {
        if (const auto c = udsInt16(QString::number(channel))) {
            m_s.options.HalvikUDSchannel = static_cast<qint16>(*c);
            storeUdsChannel(m_s.settings, channelText);
        }
    }
    m_s.options.HalvikUDSuseAverage = useAverage;
    storeUdsUseAverage(m_s.settings, useAverage);
}

int udsChannelAt(double frequencyHz, const state::ChannelGrid& grid) {
    if (const std::optional<int> channel = grid.channelAt(frequencyHz))
        return *channel;
    // Outside the grid's channels, a frequency above that of position 0 gets the channel count as
    // its number. Any other, and any frequency on an invalid grid, gets 0.
    return grid.valid() && frequencyHz > grid.frequencyOfPosition(0) ? grid.channels() : 0;
}

void StripChartSource::mnuSetHalvikUDSchannel_Click(double frequencyHz, const state::ChannelGrid& grid) {
    const int channel = udsChannelAt(frequencyHz, grid);
    m_s.options.HalvikUDSchannel = static_cast<qint16>(channel);
    const QString text = common::strText(channel);
    storeUdsChannel(m_s.settings, text);
    Q_EMIT channelChosen(text);
}

bool StripChartSource::mnuActAsHalvikUDS_Click() {
    bool& on = m_s.options.ActAsHalvikUDS;
    on = !on;
    storeActAsUds(m_s.settings, on);
    return on;
}

void StripChartSource::disconnectRecorder() {
    if (recorderConnected())
        m_recorder->close();
}

void StripChartSource::KillMe() {
    if (m_recorder) {
        // Signals are cut before abort, so the disconnected handler cannot release m_recorder or
        // report a status during shutdown.
        m_recorder->disconnect(this);
        m_recorder->abort();
        m_recorder.reset();
    }
    if (m_listener)
        m_listener->close();
    m_listener.reset();
}

void StripChartSource::onAccept() {
    while (auto next = m_listener->nextPendingConnection()) {
        setStatus(QStringLiteral("Connection Request Recieved"));
        // A new recorder takes over from the one before.
        if (m_recorder) {
            // Cut off first, or the old socket's end would run the handler below and show
            // "Disconnected" during the takeover.
            m_recorder->disconnect(this);
            m_recorder->abort();
        }
        m_recorder = std::move(next);
        m_carry.clear();
        platform::TcpSocket* socket = m_recorder.get();
        connect(socket, &platform::TcpSocket::dataArrived, this, [this] { onData(); });
        connect(socket, &platform::TcpSocket::disconnected, this, [this, socket] {
            if (m_recorder.get() != socket)
                return;
            // The socket is still emitting this signal, so its deletion waits for the event loop;
            // release gives up ownership so that it is not deleted twice.
            m_recorder.release()->deleteLater();
            setStatus(QStringLiteral("Disconnected"));
        });
        setStatus(QStringLiteral("Connected"));
    }
}

void StripChartSource::onData() {
    if (!m_recorder)
        return;
    m_carry += m_recorder->readAll();
    for (const QByteArray& message : takeUdsMessages(m_carry)) {
        // handle compares the first four characters, so anything shorter cannot be a command.
        if (message.size() >= 4)
            handle(message);
    }
}

// INIT, POLL and PUSH just change the status; GETC and STAT also send a reply. Text after the four
// letters is ignored, as is an unknown command.
void StripChartSource::handle(const QByteArray& message) {
    const QByteArray command = message.left(4);
    if (command == "INIT") {
        setStatus(QStringLiteral("Init Request Received"));
    } else if (command == "POLL") {
        setStatus(QStringLiteral("Polling Request Received"));
    } else if (command == "PUSH") {
        setStatus(QStringLiteral("Push Request Received"));
    } else if (command == "GETC") {
        setStatus(QStringLiteral("Channel Request Received"));
        send(udsReply(uds_codes::ReceiverCount, QByteArray::number(m_receivers)));
    } else if (command == "STAT") {
        setStatus(QStringLiteral("Status Request Received"));
        send(udsReply(uds_codes::Status));
        if (m_timeStamps) {
            send(udsReply(uds_codes::StartTimeStamp, common::strText(m_s.ut.correctedNow()).toLatin1()));
            setStatus(QStringLiteral("Start Timestamp Sent"));
        }
    }
}

void StripChartSource::send(const QByteArray& message) {
    if (recorderConnected())
        (void)m_recorder->write(message);
}

void StripChartSource::GetSendData(double value, int channel) {
    if (!m_recorder)
        return;
    // Values are sweep readings; anything outside 32 bits is no reading and is not sent.
    const double rounded = common::roundHalfEven(value);
    // The negated range also refuses NaN, and it keeps the cast to long below within range.
    if (!(rounded >= std::numeric_limits<qint32>::min() && rounded <= std::numeric_limits<qint32>::max()))
        return;
    send(udsDataMessage(static_cast<long>(rounded), channel));
    // The sweep's end is sent once, after its last reading. With two receivers that is the reading
    // for channel 1, so the caller must pass the other receiver's value first.
    if (m_receivers == 1 || (m_receivers == 2 && channel == 1))
        send(udsReply(uds_codes::SweepSent));
}

}  // namespace spectrograph::network
