#include "spectrograph/network/strip_chart_source.h"

#include "common/number_text.h"
#include "platform/settings_store.h"
#include "platform/tcp_socket.h"
#include "spectrograph/state/shell_options.h"

#include <limits>
#include <optional>

namespace spectrograph::network {

namespace {

const QString kApp = QStringLiteral("Zidizedaduve");
const QString kSection = QStringLiteral("Settings");

QByteArray ended(QByteArray message) {
    message.append(kUdsEnd);
    return message;
}

// The text's number rounded to a 16-bit integer, or nothing when it does not convert.
std::optional<int> int16Value(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    const double r = common::roundHalfEven(v);
    if (r < std::numeric_limits<qint16>::min() || r > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return static_cast<int>(r);
}

}  // namespace

QList<QByteArray> takeUdsMessages(QByteArray& carry) {
    QList<QByteArray> messages;
    qsizetype end = carry.indexOf(kUdsEnd);
    while (end >= 0) {
        messages << carry.left(end);
        carry.remove(0, end + 1);
        end = carry.indexOf(kUdsEnd);
    }
    if (carry.size() > kMaxUdsCarryBytes)
        carry.clear();
    return messages;
}

QByteArray udsReply(int code, const QByteArray& payload) {
    return ended("^^" + QByteArray::number(code) + payload);
}

QByteArray udsDataMessage(long value, int receiver) {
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
    m_address = m_s.settings.value(kApp, kSection, QStringLiteral("IP"), QStringLiteral("127.0.0.1"));
    if (const auto port =
            int16Value(m_s.settings.value(kApp, kSection, QStringLiteral("Port"), QStringLiteral("1377"))))
        m_port = static_cast<quint16>(*port);
    m_timeStamps = m_s.settings.value(kApp, kSection, QStringLiteral("GenerateTimeStamps"),
                                      QStringLiteral("False")) != QLatin1String("False");
}

void StripChartSource::GetParamsFromDisplay(const QString& address, const QString& portText,
                                            bool timeStamps) {
    disconnectRecorder();
    m_recorder.reset();
    m_carry.clear();
    m_address = address.trimmed();
    if (const auto port = int16Value(portText))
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
    m_s.settings.setValue(kApp, kSection, QStringLiteral("IP"), m_address);
    m_s.settings.setValue(kApp, kSection, QStringLiteral("Port"), common::strText(m_port));
    m_s.settings.setValue(kApp, kSection, QStringLiteral("GenerateTimeStamps"),
                          m_timeStamps ? QStringLiteral("True") : QStringLiteral("False"));
    const double channel = common::val(QStringView(channelText));
    if (channel >= 1) {
        if (const auto c = int16Value(QString::number(channel))) {
            m_s.options.HalvikUDSchannel = static_cast<qint16>(*c);
            m_s.settings.setValue(kApp, kSection, QStringLiteral("HalvikUDSchannel"), channelText);
        }
    }
    m_s.options.HalvikUDSuseAverage = useAverage;
    m_s.settings.setValue(kApp, kSection, QStringLiteral("HalvikUDSuseAverage"),
                          useAverage ? QStringLiteral("True") : QStringLiteral("False"));
}

int udsChannelAt(double frequencyHz, const state::ChannelGrid& grid) {
    if (const std::optional<int> channel = grid.channelAt(frequencyHz))
        return *channel;
    return grid.valid() && frequencyHz > grid.frequencyOfPosition(0) ? grid.channels() : 0;
}

void StripChartSource::mnuSetHalvikUDSchannel_Click(double frequencyHz, const state::ChannelGrid& grid) {
    const int channel = udsChannelAt(frequencyHz, grid);
    m_s.options.HalvikUDSchannel = static_cast<qint16>(channel);
    const QString text = common::strText(channel);
    m_s.settings.setValue(kApp, kSection, QStringLiteral("HalvikUDSchannel"), text);
    Q_EMIT channelChosen(text);
}

bool StripChartSource::mnuActAsHalvikUDS_Click() {
    bool& on = m_s.options.ActAsHalvikUDS;
    on = !on;
    m_s.settings.setValue(kApp, kSection, QStringLiteral("ActAsHalvikUDS"),
                          on ? QStringLiteral("True") : QStringLiteral("False"));
    return on;
}

void StripChartSource::disconnectRecorder() {
    if (recorderConnected())
        m_recorder->close();
}

void StripChartSource::KillMe() {
    if (m_recorder) {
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
        if (message.size() >= 4)
            handle(message);
    }
}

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
            send(udsReply(uds_codes::StartTimeStamp, common::strText(m_s.utNow()).toLatin1()));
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
    if (!(rounded >= std::numeric_limits<qint32>::min() && rounded <= std::numeric_limits<qint32>::max()))
        return;
    send(udsDataMessage(static_cast<long>(rounded), channel));
    if (m_receivers == 1 || (m_receivers == 2 && channel == 1))
        send(udsReply(uds_codes::SweepSent));
}

}  // namespace spectrograph::network
