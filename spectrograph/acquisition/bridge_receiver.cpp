/*
 * Turns the byte stream of a radio link into one checked parameter set followed by frames of fixed
 * size. Socket data enters through feed, which gathers and scans text while a header is pending
 * and afterwards passes bytes to the framer, whose frames go to the trace and the ring. The
 * parsing functions keep no state; the receiver object holds the mode flags and the unfinished
 * text. setHeaderPending(true) has to come before the parameter text arrives, since bytes are
 * discarded when no header is pending or taken. After a refusal, header scanning stays off until
 * connectToBridge is called again.
 */
#include "spectrograph/acquisition/bridge_receiver.h"

#include "common/number_text.h"
#include "platform/tcp_socket.h"
#include "spectrograph/acquisition/run_trace.h"
#include "spectrograph/acquisition/sweep_ring.h"

#include <cmath>

namespace spectrograph::acquisition {

namespace {

// Bounds a value so that stray bytes resembling a key and a space cannot keep the scan waiting for
// a separator without end.
constexpr int kMaxValueChars = 32;

bool isKey(char c) {
    return c >= 'A' && c <= 'Z';
}
bool isValueChar(char c) {
    return c >= 0x20 && c <= 0x7E && c != '|';
}

// Tells the scanner whether waiting can help: InsideField means the bytes ran out in a field that
// may still be completed, BeforeOtherBytes that something other than a field follows.
enum class RunEnd { AtBufferEnd, BeforeOtherBytes, InsideField };

// end lies just behind the last complete field, so an unfinished field is never part of the run.
struct FieldRun {
    qsizetype end = 0;
    RunEnd how = RunEnd::AtBufferEnd;
    bool hasS = false;
    bool hasF = false;
};

// Reads "K value|" fields from start on.
FieldRun readFieldRun(QByteArrayView bytes, qsizetype start) {
    FieldRun run;
    qsizetype pos = start;
    const qsizetype size = bytes.size();
    while (true) {
        if (pos >= size) {
            run.end = pos;
            run.how = RunEnd::AtBufferEnd;
            return run;
        }
        const char key = bytes[pos];
        if (!isKey(key)) {
            run.end = pos;
            run.how = RunEnd::BeforeOtherBytes;
            return run;
        }
        // A key as the very last byte is undecided, because its space may come with the next read.
        if (pos + 1 >= size) {
            run.end = pos;
            run.how = RunEnd::InsideField;
            return run;
        }
        if (bytes[pos + 1] != ' ') {
            run.end = pos;
            run.how = RunEnd::BeforeOtherBytes;
            return run;
        }
        qsizetype v = pos + 2;
        while (v < size && v - pos - 2 <= kMaxValueChars && isValueChar(bytes[v]))
            ++v;
        // The value was cut by the end of the buffer, so the run stops before its key. "S 5|F 7"
        // ends at 4 with InsideField and only S counted.
        if (v >= size && v - pos - 2 <= kMaxValueChars) {
            run.end = pos;
            run.how = RunEnd::InsideField;
            return run;
        }
        if (v >= size || bytes[v] != '|') {
            run.end = pos;
            run.how = RunEnd::BeforeOtherBytes;
            return run;
        }
        run.hasS = run.hasS || key == 'S';
        run.hasF = run.hasF || key == 'F';
        // Continues behind the separator. For "S 5|F 7|" pos goes 0, 4, 8 and the run ends at the
        // buffer end with both flags set.
        pos = v + 1;
    }
}

}  // namespace

QString BridgeHeader::hiFText() const {
    return common::formatNumber(hiFHz() / 1'000'000.0, u"#0.0##");
}

QString BridgeHeader::lowFText() const {
    return common::formatNumber(lowFHz() / 1'000'000.0, u"#0.0##");
}

// Takes the first match of key and space, so a repeated key counts once. In "S 2000|F 5|" the key
// F is found at 7 and its value spans 9 to 10. Without a closing separator the rest of the text is
// the value.
std::optional<double> bridgeField(QByteArrayView text, char key) {
    const char pattern[2] = {key, ' '};
    const qsizetype at = text.indexOf(QByteArrayView(pattern, 2));
    if (at < 0)
        return std::nullopt;
    const qsizetype from = at + 2;
    qsizetype to = text.indexOf('|', from);
    if (to < 0)
        to = text.size();
    return common::val(text.sliced(from, to - from).toByteArray());
}

common::Result<BridgeHeader> validateBridgeFields(QByteArrayView text) {
    using R = common::Result<BridgeHeader>;
    // A missing field reads as 0, which S and F refuse and the other fields take as their default.
    auto field = [&](char key) { return bridgeField(text, key).value_or(0.0); };
    BridgeHeader h;
    h.sampleRateHz = field('S');
    // The negated comparison also refuses NaN, which fails every comparison; infinity passes it
    // and needs the second test.
    if (!(h.sampleRateHz > 0) || !std::isfinite(h.sampleRateHz))
        return R::failure(QStringLiteral("Sample Rate not received from SDR."));
    h.centreHz = field('F');
    if (!(h.centreHz > 0) || !std::isfinite(h.centreHz))
        return R::failure(QStringLiteral("Frequency not received from SDR."));
    const double receivers = field('R');
    if (!(receivers >= 0 && receivers <= 2))
        return R::failure(QStringLiteral("Receiver count out of range."));
    // Only exactly 2 selects two receivers; 0, a missing field and fractions such as 1.5 count as
    // one.
    h.receivers = receivers == 2 ? 2 : 1;
    h.offsetHz = field('O');
    if (!std::isfinite(h.offsetHz))
        h.offsetHz = 0;
    const double fullScale = field('A');
    if (fullScale != 0 && !(fullScale >= 1 && fullScale <= 65535))
        return R::failure(QStringLiteral("ADC full scale out of range."));
    h.fullScale = static_cast<int32_t>(common::roundHalfEven(fullScale));
    // The range is tested before rounding, so 49.6 is refused although it would round to 50. The
    // upper limit bounds the frame size: 512 channels of two receivers make 512 * 2 * 2 + 2 = 2050
    // bytes.
    const double channels = field('C');
    if (channels == 0)
        h.channels = 256;
    else if (channels >= 50 && channels <= 512)
        h.channels = static_cast<int32_t>(common::roundHalfEven(channels));
    else
        return R::failure(QStringLiteral("Channel count out of range."));
    return h;
}

BridgeHeaderScan scanBridgeHeader(QByteArrayView bytes) {
    BridgeHeaderScan scan;
    // Unless a possible text is found below, nothing is worth keeping and the caller may drop all
    // bytes.
    scan.start = bytes.size();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (!isKey(bytes[i]))
            continue;
        if (i + 1 < bytes.size() && bytes[i + 1] != ' ')
            continue;
        const FieldRun run = readFieldRun(bytes, i);
        // A run cut inside a field has to wait even with S and F present, or the unfinished field
        // would be lost from the header.
        const bool complete = run.hasS && run.hasF && run.how != RunEnd::InsideField;
        if (complete) {
            scan.start = i;
            scan.end = run.end;
            const auto header = validateBridgeFields(bytes.sliced(i, run.end - i));
            if (header) {
                scan.state = BridgeHeaderScan::State::Found;
                scan.header = header.value();
            } else {
                scan.state = BridgeHeaderScan::State::Refused;
                scan.reason = header.errorText();
            }
            return scan;
        }
        if (run.how != RunEnd::BeforeOtherBytes) {
            // More fields may follow: keep from here.
            scan.start = i;
            return scan;
        }
        // A run without both keys followed by other bytes is dropped.
    }
    return scan;
}

// The collaborators are held by reference and must outlive the receiver.
BridgeReceiver::BridgeReceiver(state::RunState& run, SweepRing& ring, RunTrace& trace, SessionLog& log,
                               RunHooks& hooks, state::RunCommands& commands, platform::TcpSocket& socket,
                               QObject* parent)
    : QObject(parent),
      m_run(run),
      m_ring(ring),
      m_trace(trace),
      m_log(log),
      m_hooks(hooks),
      m_commands(commands),
      m_socket(socket) {
    connect(&m_socket, &platform::TcpSocket::connected, this, &BridgeReceiver::onConnected);
    connect(&m_socket, &platform::TcpSocket::dataArrived, this, &BridgeReceiver::onDataArrived);
    connect(&m_socket, &platform::TcpSocket::disconnected, this, &BridgeReceiver::onDisconnected);
}

void BridgeReceiver::connectToBridge(const QString& address, uint16_t port) {
    m_refused = false;
    m_socket.connectToHost(address, port);
}

// Switching on forgets the previous header and partial text; switching off leaves the header in
// place, so frames can still be cut with it.
void BridgeReceiver::setHeaderPending(bool pending) {
    m_headerPending = pending;
    if (pending) {
        m_headerBytes.clear();
        m_header.reset();
    }
}

void BridgeReceiver::requestParameters() {
    m_socket.write(QByteArrayLiteral("???"));
}

bool BridgeReceiver::isConnected() const {
    return m_socket.isConnected();
}

void BridgeReceiver::disconnectFromBridge() {
    // Marks a disconnected signal raised from within close() as intended, so that onDisconnected
    // does not stop the chart for it.
    m_closing = true;
    m_socket.close();
    m_closing = false;
}

void BridgeReceiver::onConnected() {
    m_log.setStatusText(QStringLiteral("Connected to networked radio."));
}

void BridgeReceiver::onDisconnected() {
    if (m_closing)
        return;
    if (m_run.Scanning && !m_run.Stopping) {
        m_log.AddtoLog(QStringLiteral("Connection to radio lost."));
        m_commands.StopChart();
    }
}

void BridgeReceiver::onDataArrived() {
    const QByteArray bytes = m_socket.readAll();
    feed(bytes);
}

void BridgeReceiver::refuse(const QString& reason) {
    const QString text = QStringLiteral("Radio parameters refused: ") + reason;
    m_log.setStatusText(text);
    m_log.AddtoLog(text);
    // The flag is set before the abort, so bytes delivered after this point are ignored while the
    // header is still pending.
    m_refused = true;
    m_headerBytes.clear();
    m_socket.abort();
}

void BridgeReceiver::feed(QByteArrayView bytes) {
    if (!m_headerPending) {
        if (!m_header)
            return;  // no parameters yet on this link: frames have no size
        m_framer.feed(bytes, [this](QByteArrayView frame) { takeFrame(frame); });
        if (const QString report = m_framer.takeResyncReport(); !report.isEmpty())
            m_log.AddtoLog(report);
        return;
    }
    if (m_refused)
        return;
    m_headerBytes.append(bytes.data(), bytes.size());
    const BridgeHeaderScan scan = scanBridgeHeader(m_headerBytes);
    switch (scan.state) {
        case BridgeHeaderScan::State::NeedMore:
            // Keeps only what may begin a text, then at most the newest kMaxHeaderBytes: of 9000
            // kept bytes the oldest 808 go.
            m_headerBytes.remove(0, scan.start);
            if (m_headerBytes.size() > kMaxHeaderBytes)
                m_headerBytes.remove(0, m_headerBytes.size() - kMaxHeaderBytes);
            return;
        case BridgeHeaderScan::State::Refused:
            refuse(scan.reason);
            return;
        case BridgeHeaderScan::State::Found:
            break;
    }
    // Bytes behind the text already belong to frames. They are copied out before the buffer is
    // cleared, since scan.end is a position in it.
    const QByteArray rest = m_headerBytes.mid(scan.end);
    m_headerBytes.clear();
    m_header = scan.header;
    m_framer.reset(scan.header.frameBytes());
    if (m_onHeader)
        m_onHeader(scan.header);
    // Cleared after the handler, which thus runs before any frame is taken, but ahead of
    // feed(rest), which would otherwise search the frame bytes for another header.
    m_headerPending = false;
    if (!rest.isEmpty())
        feed(rest);
}

void BridgeReceiver::takeFrame(QByteArrayView frame) {
    // Frames outside a run are dropped uncounted; those arriving while a run is still starting are
    // kept.
    if (!m_run.Scanning && !m_run.StartingRun)
        return;
    ++m_frames;
    m_trace.record(frame);
    m_ring.store(frame);
}

}  // namespace spectrograph::acquisition
