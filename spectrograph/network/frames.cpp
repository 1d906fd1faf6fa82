// Frame codec and the incremental reader.

#include "spectrograph/network/frames.h"

#include "common/number_text.h"
#include "common/text_1252.h"
#include "spectrograph/state/network_state.h"

namespace spectrograph::network {
namespace {

// Markers are pairs of one byte: FE FE opens a frame, FC FC or FD FD tells a command from a sweep,
// and FF FF closes it. A single one of these bytes means nothing by itself.
constexpr char kStart = '\xFE';
constexpr char kCommandTag = '\xFC';
constexpr char kSweepTag = '\xFD';
constexpr char kEnd = '\xFF';

bool isTagAt(const QByteArray& buf, qsizetype i) {
    // Both bytes of the pair must lie inside the buffer, so a tag cut off by its end does not
    // count.
    if (i + 1 >= buf.size())
        return false;
    const char a = buf[i];
    return a == buf[i + 1] && (a == kCommandTag || a == kSweepTag);
}

// The four code characters read as far as they form a number; -1 when none.
int codeOf(const char* p) {
    int code = -1;
    for (int i = 0; i < 4; ++i) {
        if (p[i] < '0' || p[i] > '9')
            break;
        // The first digit replaces the -1 and later ones shift it left: "0105" gives 0, 1, 10,
        // 105, while "12x4" stops at 12.
        code = (code < 0 ? 0 : code * 10) + (p[i] - '0');
    }
    return code;
}

}  // namespace

// Builds FE FE FC FC, four digits, the payload and FF FF. The payload is copied as it is, without
// escaping, so it must not contain FF FF, which feed() takes as the end.
QByteArray commandFrame(int code, QByteArrayView payload) {
    QByteArray out;
    out.reserve(kCommandFrameOverhead + payload.size());
    out.append("\xFE\xFE\xFC\xFC", 4);
    // Exactly four digits, because feed() looks for the payload at a fixed offset behind them: 7
    // becomes "0007", and of a longer number only the last four digits remain.
    out.append(QByteArray::number(code).rightJustified(4, '0').right(4));
    out.append(payload.data(), payload.size());
    out.append("\xFF\xFF", 2);
    return out;
}

// Sends the last sweepBytes bytes of the record, with its two closing sync bytes written as FF FF
// instead of FE FE. For 802 bytes that makes 4 + 800 + 4 = 808: the first FF pair stands for the
// sync bytes and the second ends the frame. sweepRecordOf() turns the sync bytes back.
QByteArray sweepFrame(QByteArrayView record, int sweepBytes) {
    // The smallest sweep is two data bytes and two sync bytes; a shorter record gives an empty
    // array instead of a frame.
    if (sweepBytes < 4 || record.size() < sweepBytes)
        return {};
    QByteArray out;
    out.reserve(sweepBytes + kSweepFrameOverhead);
    out.append("\xFE\xFE\xFD\xFD", 4);
    const QByteArrayView tail = record.last(sweepBytes);
    out.append(tail.data(), sweepBytes - 2);
    out.append("\xFF\xFF\xFF\xFF", 4);
    return out;
}

QByteArray numberPayload(double value) {
    return common::strText(value).toLatin1();
}
QByteArray trimmedNumberPayload(double value) {
    return common::plainText(value).toLatin1();
}
QByteArray textPayload(const QString& text) {
    return common::toWindows1252(text);
}

QByteArray fixedWidthPayload(const QString& text, int width) {
    // The width counts bytes, so the cut comes after the conversion: for width 5, "AB" gets three
    // spaces and "ABCDEFG" becomes "ABCDE".
    QByteArray bytes = common::toWindows1252(text).left(width);
    if (bytes.size() < width)
        bytes.append(QByteArray(width - bytes.size(), ' '));
    return bytes;
}

// The bar is the separator at which correctionOf() splits the values again.
QByteArray pairPayload(double a, double b) {
    return numberPayload(a) + '|' + numberPayload(b);
}

QByteArray triplePayload(double a, double b, double c) {
    return numberPayload(a) + '|' + numberPayload(b) + '|' + numberPayload(c);
}

double payloadValue(QByteArrayView payload) {
    return common::val(payload.toByteArray());
}

QByteArray sweepRecordOf(const Frame& frame, int sweepBytes) {
    // A body of another length belongs to a different channel count or was damaged, and gives an
    // empty record, so callers must test for that.
    if (frame.kind != Frame::Kind::Sweep || sweepBytes < 4 || frame.bytes.size() != sweepBytes)
        return {};
    QByteArray record = frame.bytes;
    // These two bytes arrived as FF FF; the record format has FE FE there.
    record[sweepBytes - 2] = kStart;
    record[sweepBytes - 1] = kStart;
    return record;
}

// A limit under 64 is raised to 64. It has to exceed the largest frame that may arrive in pieces,
// since feed() discards a longer unfinished rest.
FrameReader::FrameReader(int keptBytesLimit) : m_limit(keptBytesLimit < 64 ? 64 : keptBytesLimit) {}

// Joins the bytes kept from the last call with the new ones, cuts out each complete frame in order
// and keeps the unfinished rest for the next call. Frames may therefore be split or joined in any
// way between calls, but the calls must follow the order of the stream.
QList<Frame> FrameReader::feed(QByteArrayView bytes) {
    QList<Frame> frames;
    QByteArray buf = m_kept;
    buf.append(bytes.data(), bytes.size());
    const qsizetype size = buf.size();
    qsizetype pos = 0;
    QByteArray rest;

    for (;;) {
        const qsizetype s = buf.indexOf("\xFE\xFE", pos);
        if (s < 0) {
            // No start marker: drop, but a lone FE at the end may begin the next marker.
            if (size > pos && buf[size - 1] == kStart)
                rest = QByteArray(1, kStart);
            break;
        }
        qsizetype e = buf.indexOf("\xFF\xFF", s + 2);
        if (e < 0) {
            // The frame has begun but its end has not arrived, so everything from its start marker
            // waits.
            rest = buf.mid(s);
            break;
        }
        // In a run of FF bytes the last pair is the end marker and the ones before it belong to
        // the body. Without this, a sweep would lose its own FF FF sync bytes.
        while (e + 2 < size && buf[e + 2] == kEnd)
            ++e;
        // When the run touches the end of the buffer, more FF bytes of it may still be on their
        // way.
        const bool runReachesEnd = e + 2 == size;

        // Garbage with a stray start marker before a real frame: begin at the last marker that
        // is followed by a tag (this also takes the right pair out of a run of FE bytes).
        qsizetype start = s;
        // Searching backwards finds the marker nearest the end. In FE FE FE FC FC the pair at 0
        // has no tag behind it, but the pair at 1 has. If no marker has a tag, start stays at s
        // and the body is counted as dropped below.
        for (qsizetype i = e - 2; i >= s; --i) {
            if (buf[i] == kStart && buf[i + 1] == kStart && isTagAt(buf, i + 2)) {
                start = i;
                break;
            }
        }
        const qsizetype bodyAt = start + 2;
        const qsizetype bodyLen = e - bodyAt;
        const bool sweepBody = bodyLen >= 2 && buf[bodyAt] == kSweepTag && buf[bodyAt + 1] == kSweepTag;
        // For sweeps of 802 bytes the whole frame has 808. With 806 received the buffer ends in FF
        // FF, yet these are the sync bytes, and taking them as the end would yield a body of 800.
        // While m_sweepBytes is 0 no length is known and the frame is taken as it stands.
        if (sweepBody && runReachesEnd && m_sweepBytes > 0 &&
            (size - start) < m_sweepBytes + kSweepFrameOverhead) {
            // The closing FF bytes may be the sync bytes of a sweep whose end is still coming.
            rest = buf.mid(start);
            break;
        }
        pos = e + 2;
        // Nothing, or no more than a bare tag, between the markers: skipped without counting it as
        // dropped.
        if (bodyLen <= 2)
            continue;
        if (sweepBody) {
            // The tag is left out, so the body is sweepBytes long and can go to sweepRecordOf().
            frames.append(Frame{Frame::Kind::Sweep, 0, buf.mid(bodyAt + 2, bodyLen - 2)});
        } else if (buf[bodyAt] == kCommandTag && buf[bodyAt + 1] == kCommandTag && bodyLen >= 6) {
            // Six bytes are the tag and the four code digits, so a command may have an empty
            // payload.
            frames.append(Frame{Frame::Kind::Command, codeOf(buf.constData() + bodyAt + 2),
                                buf.mid(bodyAt + 6, bodyLen - 6)});
        } else {
            // Counts bodies without a known tag and commands too short for their code.
            ++m_droppedFrames;
        }
    }

    // An unfinished rest this long is taken as a lost end marker. Reading resumes at the last
    // start marker if the part from there fits the limit.
    if (rest.size() > m_limit) {
        ++m_resyncs;
        const qsizetype last = rest.lastIndexOf("\xFE\xFE");
        // A marker at 0 is the start of the overlong rest itself, so keeping it would gain
        // nothing.
        if (last > 0 && rest.size() - last <= m_limit)
            rest = rest.mid(last);
        else
            rest.clear();
    }
    m_kept = rest;
    return frames;
}

namespace {

// Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
int rounded(double v) {
    return static_cast<int>(common::roundHalfEven(v));
}

// Like fixedWidthPayload(), but for bytes that are already encoded: header fields keep their exact
// bytes and get a fixed width whatever the sender's length was.
QByteArray padded(QByteArrayView text, int width) {
    QByteArray out = text.first(std::min<qsizetype>(text.size(), width)).toByteArray();
    if (out.size() < width)
        out.append(QByteArray(width - out.size(), ' '));
    return out;
}

// A frequency box's text as the run start reads it: the leading number, "," taken as ".".
double frequencyBoxValue(QString text) {
    // "14,5" is read as 14.5; the parameter is a copy, so the caller's text keeps its comma.
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    return common::val(QStringView(text));
}

// A frequency in MHz a receiver can be on: above 0 and at most the high box's 3000 MHz. The
// low box's 17-30 MHz is the FS200's tuning range only; a server's band may lie elsewhere.
bool frequencyAccepted(double valueMHz) {
    return valueMHz > 0.0 && valueMHz <= 3000.0;
}

// Line by line, so the line ends survive; at most maxChars characters besides the CR LF.
QString printableLines(QString text, int maxChars) {
    // With CR LF reduced to LF first, splitting leaves no CR at the end of a line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    QString out;
    int left = maxChars;
    for (qsizetype i = 0; i < lines.size() && left > 0; ++i) {
        const QString line = state::printableText(lines[i], left);
        // Only the line's characters use up the allowance. With 5 allowed, "abc" and "defg" become
        // "abc" and "de"; once nothing is left, the remaining lines are omitted.
        left -= static_cast<int>(line.size());
        out += line;
        if (i + 1 < lines.size())
            out += QStringLiteral("\r\n");
    }
    return out;
}

// Names the quantity and its value, whereas dropped() carries only the code and leaves both texts
// empty.
FrameRejection refused(int code, const QString& what, double value) {
    return FrameRejection{code, what, common::strText(value)};
}
FrameRejection dropped(int code) {
    return FrameRejection{code, {}, {}};
}

// Splits "position|value" or, for the dual code, "position|value|value2". A missing first bar or a
// negative position gives nullopt, which the caller answers with dropped().
std::optional<from_server::CorrectionValue> correctionOf(int code, QByteArrayView payload) {
    const qsizetype bar = payload.indexOf('|');
    if (bar < 0)
        return std::nullopt;
    from_server::CorrectionValue c;
    c.position = payloadValue(payload.first(bar));
    if (c.position < 0)
        return std::nullopt;
    const QByteArrayView rest = payload.sliced(bar + 1);
    // value2 stays unset here, and bodyOf() goes by that to choose the single code when it encodes
    // the value again.
    if (code == codes::Correction) {
        c.value = payloadValue(rest);
        return c;
    }
    const qsizetype bar2 = rest.indexOf('|');
    c.value = payloadValue(bar2 < 0 ? rest : rest.first(bar2));
    // A dual correction without its second value gets 0 and not an unset value2, so it is still
    // encoded as dual.
    c.value2 = bar2 < 0 ? 0.0 : payloadValue(rest.sliced(bar2 + 1));
    return c;
}

}  // namespace

std::optional<int> acceptedColorOffset(double value) {
    // Rounding comes before the range test: 2500.4 passes as 2500, 2500.6 is refused as 2501, and
    // -0.4 passes as 0.
    const int offset = rounded(value);
    if (offset < 0 || offset > 2500)
        return std::nullopt;
    return offset;
}

namespace {

// What every decoder reads from a payload: its leading number and its printable text.
struct Payload {
    // Only a view of the caller's payload; decoders copy the bytes they put into a message, since
    // the message may outlive it.
    QByteArrayView bytes;
    double value;
    QString text;  // printable, at most 200 characters
};

Payload payloadOf(QByteArrayView bytes) {
    return Payload{bytes, payloadValue(bytes),
                   state::printableText(common::fromWindows1252(bytes.toByteArray()), 200)};
}

Decoded<ServerMessage> ranged(int code, const QString& what, double value, double low, double high,
                              const ServerMessage& message) {
    // Both limits are themselves accepted. The message is already built by the caller and is
    // returned only if the value fits.
    if (value < low || value > high)
        return refused(code, what, value);
    return message;
}

// The station and its header: author to receiver kind.
Decoded<ServerMessage> decodeStationFrame(int code, const Payload& p) {
    namespace m = from_server;
    switch (code) {
        case codes::Author:
            return m::HeaderText{HeaderField::Author, padded(p.bytes, 20)};
        case codes::Observatory:
            // Carries the name twice: as fixed-width bytes for the header and as a trimmed text
            // passed through safeNameComponent().
            return m::ObservatoryName{padded(p.bytes, 20), state::safeNameComponent(p.text.trimmed())};
        case codes::Location:
            return m::HeaderText{HeaderField::Location, padded(p.bytes, 40)};
        case codes::Version:
            return m::HeaderText{HeaderField::Version, padded(p.bytes, 10)};
        case codes::Latitude:
            return ranged(code, QStringLiteral("Latitude"), p.value, -90, 90,
                          m::HeaderValue{HeaderField::Latitude, p.value});
        case codes::Longitude:
            // The range takes longitudes counted from -180 to 180 as well as from 0 to 360.
            return ranged(code, QStringLiteral("Longitude"), p.value, -180, 360,
                          m::HeaderValue{HeaderField::Longitude, p.value});
        case codes::Notes:
            return m::Notes{p.bytes.toByteArray()};
        case codes::ReceiverKindAndMenu:
        case codes::ReceiverKind: {
            const int kind = rounded(p.value);
            if (kind < -1 || kind > 10)
                return refused(code, QStringLiteral("Receiver kind"), p.value);
            // Both codes carry the same number; only the first one also asks for the menu choice.
            return m::ReceiverKind{kind, code == codes::ReceiverKindAndMenu};
        }
        case codes::ChannelCount: {
            const int channels = rounded(p.value);
            // The upper limit is the largest signed 16-bit number.
            if (channels < 1 || channels > 32767)
                return refused(code, QStringLiteral("Channel count"), p.value);
            return m::ChannelCount{channels};
        }
        default:
            return dropped(code);
    }
}

// The run, the antenna and the receiver's tuning.
Decoded<ServerMessage> decodeReceiverFrame(int code, const Payload& p) {
    namespace m = from_server;
    const double value = p.value;
    switch (code) {
        case codes::RemoteSweeping:
            return m::RemoteSweeping{};
        case codes::RemoteSweepStopped:
            return m::RemoteSweepStopped{};
        case codes::Text:
            return m::ServerText{p.text};
        case codes::ReceiverBusy:
        case codes::ReceiverFree:
            return m::ReceiverBusy{code == codes::ReceiverBusy};
        case codes::TunedFrequency:
            // The payload is in Hz and the test in MHz, so 14200000 is tested as 14.2; the message
            // keeps the Hz.
            if (!frequencyAccepted(value / 1e6))
                return refused(code, QStringLiteral("Tuned frequency"), value);
            return m::TunedFrequency{value};
        case codes::ControllerReset:
            return m::ControllerReset{};
        case codes::AntennaType:
            return m::AntennaText{AntennaField::Type, p.text};
        case codes::AntennaAzimuth:
            return m::AntennaAngle{AntennaField::Azimuth, value};
        case codes::AntennaElevation:
            return m::AntennaAngle{AntennaField::Elevation, value};
        case codes::Polarization0:
            return m::AntennaText{AntennaField::Polarization0, p.text};
        case codes::Polarization1:
            return m::AntennaText{AntennaField::Polarization1, p.text};
        case codes::NoiseBlanker:
            // Only 0 and 1 themselves count, with no rounding; another number is dropped without a
            // text.
            if (value != 0 && value != 1)
                return dropped(code);
            return m::NoiseBlanker{value == 1};
        case codes::ReceiverMode:
            return m::ReceiverMode{p.text};
        case codes::ReceiverVolume:
            if (value < 0 || value > 255)
                return dropped(code);
            return m::ReceiverVolume{p.text, rounded(value)};
        case codes::IcomFrequency:
            if (value <= 0 || value > 4e9)
                return dropped(code);
            return m::IcomFrequency{static_cast<long>(common::roundHalfEven(value))};
        default:
            // Codes without a case here go on to the station decoder, whose default is where
            // unknown ones end.
            return decodeStationFrame(code, p);
    }
}

// The charts: banners, band, run start, client list and counts.
Decoded<ServerMessage> decodeChartFrame(int code, const Payload& p) {
    namespace m = from_server;
    switch (code) {
        case codes::TopBanner:
        case codes::BottomBanner:
            // Banners number the charts 0 and 1, while the colour messages below use 1 for the top
            // and 2 for the bottom.
            return m::Banner{code == codes::TopBanner ? 0 : 1, p.bytes.toByteArray()};
        case codes::LowFrequency:
        case codes::HighFrequency: {
            const bool high = code == codes::HighFrequency;
            // The text is tested as a number but passed on unchanged, so "14,1" counts as 14.1 and
            // still reaches the box with its comma.
            if (!frequencyAccepted(frequencyBoxValue(p.text)))
                return FrameRejection{
                    code, high ? QStringLiteral("High frequency") : QStringLiteral("Low frequency"),
                    QLatin1Char(' ') + p.text};
            return m::FrequencyBox{high, p.text};
        }
        case codes::SetUpCharts:
            return m::SetUpCharts{rounded(p.value)};
        case codes::RunStarted:
            return m::RunStarted{};
        case codes::NameRequest:
        case codes::NameRequestAgain:
            return m::NameRequest{};
        case codes::ClientList:
            // Decoded afresh from the bytes, because p.text ends after 200 characters and a list
            // needs more, with its line ends kept.
            return m::ClientList{printableLines(common::fromWindows1252(p.bytes.toByteArray()), 8000)};
        case codes::ClientCount:
            return m::ClientCount{state::printableText(p.text, 8)};
        case codes::AdcResolution: {
            const int adc = rounded(p.value);
            if (adc < 1 || adc > 65535)
                return refused(code, QStringLiteral("ADC resolution"), p.value);
            return m::AdcResolution{adc};
        }
        default:
            return dropped(code);  // the scan state and unknown codes
    }
}

// The colour scale and the correction.
Decoded<ServerMessage> decodeColourFrame(int code, const Payload& p) {
    namespace m = from_server;
    const double value = p.value;
    switch (code) {
        case codes::TopColorOffset:
            // One code serves for an input state and for a colour offset, so both the text and the
            // number go on, without a range test. The handler has to tell them apart and can use
            // acceptedColorOffset() for the number.
            return m::InputStateOrColorOffset{p.text, value};
        case codes::BottomColorOffset: {
            const auto offset = acceptedColorOffset(value);
            if (!offset)
                return refused(code, QStringLiteral("Colour offset"), value);
            return m::ColorOffset{2, double(*offset)};
        }
        case codes::TopColorGain:
        case codes::BottomColorGain: {
            const int which = code == codes::TopColorGain ? 1 : 2;
            // A gain of 10 is accepted for the top chart but not for the bottom one. Written as a
            // negated condition, the test also refuses a value that is not a number.
            if (!(value > 0 && (which == 1 ? value <= 10 : value < 10)))
                return refused(code, QStringLiteral("Colour gain"), value);
            return m::ColorGain{which, value};
        }
        case codes::Correction:
        case codes::DualCorrection:
            if (auto c = correctionOf(code, p.bytes))
                return *c;
            return dropped(code);
        case codes::CorrectionFileName:
            return m::CorrectionFileName{state::printableText(p.text, 260)};
        default:
            return dropped(code);  // the correction switch and unknown codes
    }
}

}  // namespace

// Picks the decoder by the code's range: from TopColorOffset up the colours, from TopBanner up the
// charts, below that the receiver and station. The higher bound must be tested first, or the chart
// decoder would get the colour codes. A new code needs its case in the decoder of its range;
// elsewhere it ends up dropped.
Decoded<ServerMessage> decodeServerFrame(int code, QByteArrayView payload) {
    const Payload p = payloadOf(payload);
    if (code >= codes::TopColorOffset)
        return decodeColourFrame(code, p);
    if (code >= codes::TopBanner)
        return decodeChartFrame(code, p);
    return decodeReceiverFrame(code, p);
}

// Turns a client's command into a request or a rejection. It only checks the form and range of the
// payload; whether the client may do what it asks is not decided here.
Decoded<ClientRequest> decodeClientFrame(int code, QByteArrayView payload) {
    namespace m = from_client;
    const QString text = state::printableText(common::fromWindows1252(payload.toByteArray()), 80);
    const double value = payloadValue(payload);
    const QString frequency = QStringLiteral("frequency");
    switch (code) {
        case codes::SetVolume:
            if (value < 0 || value > 255)
                return FrameRejection{code, QStringLiteral("volume"), text};
            return m::SetVolume{rounded(value), text};
        case codes::TuneOnce:
            if (value <= 0 || value > 4e9)
                return FrameRejection{code, frequency, text};
            return m::TuneOnce{static_cast<long>(common::roundHalfEven(value))};
        case codes::SetLowBand:
        case codes::SetHighBand: {
            QString box = text;
            // replace() changes box in place, which is why it is a copy: "14,2" gives about
            // 14200000 Hz while text keeps the comma for the message and the rejection.
            const double hz = common::val(box.replace(QLatin1Char(','), QLatin1Char('.'))) * 1e6;
            if (hz <= 0)
                return FrameRejection{code, frequency, text};
            return m::SetBand{code == codes::SetHighBand, text, hz};
        }
        case codes::StartRun:
            return m::StartRun{};
        case codes::StopRun:
            return m::StopRun{};
        case codes::ParamsRequest:
            return m::ParamsRequest{};
        case codes::ScanStateRequest:
            return m::ScanStateRequest{};
        case codes::IcomFrequencyRequest:
            return m::IcomFrequencyRequest{};
        case codes::ClientListRequest:
            return m::ClientListRequest{};
        case codes::Text:
            return m::ClientText{text};
        case codes::ClientName:
            return m::ClientName{state::printableText(common::fromWindows1252(payload.toByteArray()),
                                                      40)};  // NetServer::kClientNameChars
        case codes::TuneDds:
            if (value <= 0)
                return FrameRejection{code, frequency, text};
            return m::TuneDds{value, text};
        case codes::ResetDds:
            return m::ResetDds{};
        case codes::InputStateRequest:
            return m::InputStateRequest{};
        case codes::PortOn:
        case codes::PortOff:
            return m::PortSwitch{code == codes::PortOn};
        case codes::Calibrate:
            return m::Calibrate{};
        default:
            return dropped(code);  // the no-operation codes and unknown ones
    }
}

namespace {

// A message's code and payload, one overload per message type.
struct Body {
    int code;
    QByteArray payload;
};

// The reverse of the cases in decodeStationFrame(); a field without its own case gets the
// Observatory code, so a new field needs one here.
int headerCode(HeaderField field) {
    switch (field) {
        case HeaderField::Author:
            return codes::Author;
        case HeaderField::Location:
            return codes::Location;
        case HeaderField::Version:
            return codes::Version;
        case HeaderField::Latitude:
            return codes::Latitude;
        case HeaderField::Longitude:
            return codes::Longitude;
        default:
            return codes::Observatory;
    }
}

// The reverse of the antenna cases in decodeReceiverFrame(); the default stands for Polarization1.
int antennaCode(AntennaField field) {
    switch (field) {
        case AntennaField::Type:
            return codes::AntennaType;
        case AntennaField::Azimuth:
            return codes::AntennaAzimuth;
        case AntennaField::Elevation:
            return codes::AntennaElevation;
        case AntennaField::Polarization0:
            return codes::Polarization0;
        default:
            return codes::Polarization1;
    }
}

namespace s = from_server;
// The overloads from here on mirror the decoders. A code or payload changed in one has to change
// in the other, or the two ends no longer understand each other.
Body bodyOf(const s::RemoteSweeping&) {
    return {codes::RemoteSweeping, {}};
}
Body bodyOf(const s::RemoteSweepStopped&) {
    return {codes::RemoteSweepStopped, {}};
}
Body bodyOf(const s::ServerText& m) {
    return {codes::Text, textPayload(m.text)};
}
// The state is in the code itself, so the payload stays empty; ScanState and PortSwitch work the
// same way.
Body bodyOf(const s::ReceiverBusy& m) {
    return {m.busy ? codes::ReceiverBusy : codes::ReceiverFree, {}};
}
Body bodyOf(const s::HeaderText& m) {
    return {headerCode(m.field), m.bytes};
}
Body bodyOf(const s::ObservatoryName& m) {
    return {codes::Observatory, m.bytes};
}
Body bodyOf(const s::HeaderValue& m) {
    return {headerCode(m.field), numberPayload(m.value)};
}
Body bodyOf(const s::Notes& m) {
    return {codes::Notes, m.bytes};
}
Body bodyOf(const s::ReceiverKind& m) {
    return {m.selectsMenu ? codes::ReceiverKindAndMenu : codes::ReceiverKind, numberPayload(m.kind)};
}
Body bodyOf(const s::ChannelCount& m) {
    return {codes::ChannelCount, numberPayload(m.channels)};
}
Body bodyOf(const s::TunedFrequency& m) {
    return {codes::TunedFrequency, trimmedNumberPayload(m.hz)};
}
Body bodyOf(const s::ControllerReset&) {
    return {codes::ControllerReset, {}};
}
Body bodyOf(const s::AntennaText& m) {
    return {antennaCode(m.field), textPayload(m.text)};
}
Body bodyOf(const s::AntennaAngle& m) {
    return {antennaCode(m.field), numberPayload(m.degrees)};
}
Body bodyOf(const s::NoiseBlanker& m) {
    return {codes::NoiseBlanker, trimmedNumberPayload(m.on ? 1 : 0)};
}
Body bodyOf(const s::ReceiverMode& m) {
    return {codes::ReceiverMode, textPayload(m.text)};
}
Body bodyOf(const s::ReceiverVolume& m) {
    return {codes::ReceiverVolume, numberPayload(m.volume)};
}
Body bodyOf(const s::IcomFrequency& m) {
    return {codes::IcomFrequency, numberPayload(static_cast<double>(m.hz))};
}
Body bodyOf(const s::Banner& m) {
    return {m.which == 0 ? codes::TopBanner : codes::BottomBanner, m.text};
}
Body bodyOf(const s::FrequencyBox& m) {
    return {m.high ? codes::HighFrequency : codes::LowFrequency, textPayload(m.text)};
}
Body bodyOf(const s::SetUpCharts& m) {
    return {codes::SetUpCharts, numberPayload(m.channels)};
}
Body bodyOf(const s::RunStarted&) {
    return {codes::RunStarted, {}};
}
Body bodyOf(const s::NameRequest&) {
    return {codes::NameRequest, {}};
}
Body bodyOf(const s::ClientList& m) {
    return {codes::ClientList, textPayload(m.text)};
}
Body bodyOf(const s::ClientCount& m) {
    return {codes::ClientCount, textPayload(m.text)};
}
Body bodyOf(const s::AdcResolution& m) {
    return {codes::AdcResolution, numberPayload(m.adc)};
}
Body bodyOf(const s::ScanState& m) {
    return {m.sweeping ? codes::Sweeping : codes::NotSweeping, {}};
}
// Only the text is sent; the other end reads the number from it again.
Body bodyOf(const s::InputStateOrColorOffset& m) {
    return {codes::TopColorOffset, textPayload(m.text)};
}
// Every value of which other than 2 means the top chart, here and for the gain.
Body bodyOf(const s::ColorOffset& m) {
    return {m.which == 2 ? codes::BottomColorOffset : codes::TopColorOffset, numberPayload(m.offset)};
}
Body bodyOf(const s::ColorGain& m) {
    return {m.which == 2 ? codes::BottomColorGain : codes::TopColorGain, numberPayload(m.gain)};
}
Body bodyOf(const s::CorrectionValue& m) {
    // Tests whether value2 is set, not whether it is zero, so a second value of 0 still goes out
    // as a dual correction.
    if (m.value2)
        return {codes::DualCorrection, triplePayload(m.position, m.value, *m.value2)};
    return {codes::Correction, pairPayload(m.position, m.value)};
}
Body bodyOf(const s::CorrectionFileName& m) {
    return {codes::CorrectionFileName, textPayload(m.name)};
}
Body bodyOf(const s::CorrectionApplied& m) {
    return {codes::CorrectionApplied, common::boolText(m.applied).toLatin1()};
}

namespace c = from_client;
// Sends the text and not the rounded number, which decodeClientFrame() works out again; SetBand
// and TuneDds likewise leave out their numeric value.
Body bodyOf(const c::SetVolume& m) {
    return {codes::SetVolume, textPayload(m.text)};
}
Body bodyOf(const c::TuneOnce& m) {
    return {codes::TuneOnce, trimmedNumberPayload(static_cast<double>(m.hz))};
}
Body bodyOf(const c::SetBand& m) {
    return {m.high ? codes::SetHighBand : codes::SetLowBand, textPayload(m.text)};
}
Body bodyOf(const c::StartRun&) {
    return {codes::StartRun, {}};
}
Body bodyOf(const c::StopRun&) {
    return {codes::StopRun, {}};
}
Body bodyOf(const c::ParamsRequest&) {
    return {codes::ParamsRequest, {}};
}
Body bodyOf(const c::ScanStateRequest&) {
    return {codes::ScanStateRequest, {}};
}
Body bodyOf(const c::IcomFrequencyRequest&) {
    return {codes::IcomFrequencyRequest, {}};
}
Body bodyOf(const c::ClientListRequest&) {
    return {codes::ClientListRequest, {}};
}
Body bodyOf(const c::ClientText& m) {
    return {codes::Text, textPayload(m.text)};
}
Body bodyOf(const c::ClientName& m) {
    return {codes::ClientName, textPayload(m.name)};
}
Body bodyOf(const c::TuneDds& m) {
    return {codes::TuneDds, textPayload(m.text)};
}
Body bodyOf(const c::ResetDds&) {
    return {codes::ResetDds, {}};
}
Body bodyOf(const c::InputStateRequest&) {
    return {codes::InputStateRequest, {}};
}
Body bodyOf(const c::PortSwitch& m) {
    return {m.on ? codes::PortOn : codes::PortOff, {}};
}
Body bodyOf(const c::Calibrate&) {
    return {codes::Calibrate, {}};
}

// The type held by the variant selects the bodyOf() overload at compile time, so a message type
// without one does not build. A new overload must stand above this template, because the call does
// not find overloads declared later in this namespace.
template <typename Variant>
QByteArray encodeVariant(const Variant& message) {
    return std::visit(
        [](const auto& m) {
            const Body body = bodyOf(m);
            return commandFrame(body.code, body.payload);
        },
        message);
}

}  // namespace

QByteArray encode(const ServerMessage& message) {
    return encodeVariant(message);
}

QByteArray encode(const ServerNotice& message) {
    return encodeVariant(message);
}

QByteArray encode(const ClientRequest& message) {
    return encodeVariant(message);
}

}  // namespace spectrograph::network
