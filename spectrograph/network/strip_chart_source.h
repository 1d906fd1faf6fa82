#pragma once
// The strip-chart recorder's data source: a listening socket that answers the recorder's
// requests and sends one value per receiver for each sweep. Messages are 8-bit text ended by one
// byte 255.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

#include "spectrograph/acquisition/run_neighbours.h"
#include "spectrograph/state/channel_grid.h"

namespace platform {
class SettingsStore;
class TcpListener;
class TcpSocket;
}  // namespace platform
namespace spectrograph::state {
struct ShellOptions;
class UtTime;
}  // namespace spectrograph::state

namespace spectrograph::network {

inline constexpr char kUdsEnd = '\xFF';
// An unfinished request is kept up to this size for the next read; beyond it the link drops it.
inline constexpr qsizetype kMaxUdsCarryBytes = 1024;

// The data source's replies to the recorder: "^^", a four-digit code and its payload. Each code
// is named once, here.
namespace uds_codes {
inline constexpr int Status = 1001;          // the answer to "STAT"
inline constexpr int ReceiverCount = 2013;   // the answer to "GETC": the receivers sending values
inline constexpr int SweepSent = 3001;       // after the values of one sweep
inline constexpr int StartTimeStamp = 3002;  // after the status, with time stamps on: UT now
}  // namespace uds_codes

// One reply: "^^", the code, the payload, the end byte.
QByteArray udsReply(int code, const QByteArray& payload = {});

// The complete messages at the front of carry, in order; an unfinished one stays in carry.
QList<QByteArray> takeUdsMessages(QByteArray& carry);
// One data message: "#", the receiver, the value with a leading blank or its minus sign.
QByteArray udsDataMessage(long value, int receiver);
// The channel (0 at LowF) measured nearest frequencyHz; below the band 0, above it the channel
// count (no channel).
int udsChannelAt(double frequencyHz, const state::ChannelGrid& grid);

class StripChartSource final : public QObject, public acquisition::RunStripChart {
    Q_OBJECT
public:
    struct Services {
        state::ShellOptions& options;
        platform::SettingsStore& settings;
        // The present UT, with milliseconds.
        const state::UtTime& ut;
        std::function<std::unique_ptr<platform::TcpListener>()> makeListener;
    };
    explicit StripChartSource(Services services, QObject* parent = nullptr);
    ~StripChartSource() override;

    // RunStripChart
    void setStripChartReceivers(int count) override { m_receivers = count; }
    void GetSendData(double value, int channel) override;

    // The settings IP, Port and GenerateTimeStamps.
    void LoadDefaults();
    // Listens on the given address and port (a port text that is no 16-bit number keeps the port).
    void GetParamsFromDisplay(const QString& address, const QString& portText, bool timeStamps);
    void SaveDefaults(const QString& channelText, bool useAverage);
    // "Set Halvik UDS Channel": the channel at the frequency under the pointer is sent from now on.
    void mnuSetHalvikUDSchannel_Click(double frequencyHz, const state::ChannelGrid& grid);
    // "Act as Halvik Data Source": turns the option over and stores it; returns it.
    bool mnuActAsHalvikUDS_Click();
    void disconnectRecorder();
    // Stops listening and drops the recorder.
    void KillMe();

    bool listening() const;
    bool recorderConnected() const;
    const QString& ListenAddress() const { return m_address; }
    quint16 ListenPort() const { return m_port; }
    quint16 boundPort() const;
    bool GenerateTimeStamps() const { return m_timeStamps; }
    int uNumChannels() const { return m_receivers; }

Q_SIGNALS:
    // LBLstatus: the link's last event.
    void statusChanged(const QString& text);
    // txtChannel of the data source's window: the channel chosen on the chart.
    void channelChosen(const QString& text);

private:
    void onAccept();
    void onData();
    void handle(const QByteArray& message);
    void send(const QByteArray& message);
    void setStatus(const QString& text) { Q_EMIT statusChanged(text); }

    Services m_s;
    std::unique_ptr<platform::TcpListener> m_listener;
    std::unique_ptr<platform::TcpSocket> m_recorder;
    QByteArray m_carry;
    QString m_address = QStringLiteral("127.0.0.1");
    quint16 m_port = 1377;
    bool m_timeStamps = false;
    int m_receivers = 1;
};

}  // namespace spectrograph::network
