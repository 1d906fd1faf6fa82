#pragma once
// The reading side of the receiver bridge link (SocketRTL): a parameter text of fields
// "K value|" ("S " sample rate, "F " centre, "R " receivers, "O " offset, "A " full scale,
// "C " channels), then spectrum frames laid out as sweep records. Frames are cut from the
// byte stream whatever the read boundaries are, realigning on the sync bytes.

#include "common/result.h"
#include "spectrograph/acquisition/acquisition_services.h"
#include "spectrograph/acquisition/sweep_framer.h"
#include "spectrograph/state/run_commands.h"
#include "spectrograph/state/run_state.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace platform {
class TcpSocket;
}  // namespace platform

namespace spectrograph::acquisition {

class SweepRing;
class RunTrace;

// A validated parameter text.
struct BridgeHeader {
    double sampleRateHz = 0;  // "S ": width of the spectrum
    double centreHz = 0;      // "F "
    double offsetHz = 0;      // "O ": the displayed centre is F - O
    int32_t receivers = 1;    // "R ": 2 means two receivers per frame
    int32_t fullScale = 0;    // "A ": 0 leaves ADCres as it is
    int32_t channels = 256;   // "C ": channels per receiver

    bool dual() const { return receivers == 2; }
    int32_t frameBytes() const { return channels * receivers * 2 + 2; }
    double hiFHz() const { return centreHz - offsetHz + sampleRateHz / 2; }
    double lowFHz() const { return centreHz - offsetHz - sampleRateHz / 2; }
    // The frequency boxes, MHz with "#0.0##".
    QString hiFText() const;
    QString lowFText() const;
};

// Outcome of looking for a parameter text at the front of the bytes received so far.
struct BridgeHeaderScan {
    enum class State { NeedMore, Found, Refused };
    State state = State::NeedMore;
    BridgeHeader header;  // Found
    QString reason;       // Refused
    qsizetype start = 0;  // bytes before this can be dropped
    qsizetype end = 0;    // Found / Refused: bytes after the text
};

// Field value as the reader takes it: the text after key up to the next "|", numeric prefix;
// nullopt when the key is absent.
std::optional<double> bridgeField(QByteArrayView text, char key);
// Checks the fields: S and F above 0, C 0 (256) or 50..512, R 0..2, A 0 (unchanged) or 1..65535.
common::Result<BridgeHeader> validateBridgeFields(QByteArrayView text);
// Finds the first field run that holds both "S " and "F " and is complete.
BridgeHeaderScan scanBridgeHeader(QByteArrayView bytes);

class BridgeReceiver : public QObject {
    Q_OBJECT
public:
    // Bytes kept while the parameter text is awaited.
    static constexpr qsizetype kMaxHeaderBytes = 8192;

    BridgeReceiver(state::RunState& run, SweepRing& ring, RunTrace& trace, SessionLog& log, RunHooks& hooks,
                   state::RunCommands& commands, platform::TcpSocket& socket, QObject* parent = nullptr);

    platform::TcpSocket& socket() const { return m_socket; }

    // Run start.
    void connectToBridge(const QString& address, uint16_t port);
    void setHeaderPending(bool pending);
    bool BridgeHeaderPending() const { return m_headerPending; }
    // True once a parameter text was refused on this connection (the link is dropped).
    bool headerRefused() const { return m_refused; }
    void requestParameters();
    bool isConnected() const;
    // Run stop: closes the link without treating it as a loss.
    void disconnectFromBridge();

    // Called with a taken header before the reader switches to frames.
    void setHeaderHandler(std::function<void(const BridgeHeader&)> handler) {
        m_onHeader = std::move(handler);
    }

    const std::optional<BridgeHeader>& header() const { return m_header; }
    int64_t framesReceived() const { return m_frames; }
    int64_t resyncs() const { return m_framer.resyncs(); }

    // Bytes as they arrive from the link (the data event).
    void feed(QByteArrayView bytes);

private:
    void onConnected();
    void onDataArrived();
    void onDisconnected();
    void takeFrame(QByteArrayView frame);
    void refuse(const QString& reason);

    state::RunState& m_run;
    SweepRing& m_ring;
    RunTrace& m_trace;
    SessionLog& m_log;
    RunHooks& m_hooks;
    state::RunCommands& m_commands;
    platform::TcpSocket& m_socket;
    SweepFramer m_framer;
    QByteArray m_headerBytes;
    std::optional<BridgeHeader> m_header;
    std::function<void(const BridgeHeader&)> m_onHeader;
    bool m_headerPending = false;
    bool m_refused = false;
    bool m_closing = false;
    int64_t m_frames = 0;
};

}  // namespace spectrograph::acquisition
