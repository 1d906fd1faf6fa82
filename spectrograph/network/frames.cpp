// Frame codec and the incremental reader.

#include "spectrograph/network/frames.h"

#include "common/number_text.h"
#include "common/text_1252.h"
#include "spectrograph/state/network_state.h"

namespace spectrograph::network {
namespace {

constexpr char kStart = '\xFE';
constexpr char kCommandTag = '\xFC';
constexpr char kSweepTag = '\xFD';
constexpr char kEnd = '\xFF';

bool isTagAt(const QByteArray& buf, qsizetype i) {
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
        code = (code < 0 ? 0 : code * 10) + (p[i] - '0');
    }
    return code;
}

}  // namespace

QByteArray commandFrame(int code, QByteArrayView payload) {
    QByteArray out;
    out.reserve(kCommandFrameOverhead + payload.size());
    out.append("\xFE\xFE\xFC\xFC", 4);
    out.append(QByteArray::number(code).rightJustified(4, '0').right(4));
    out.append(payload.data(), payload.size());
    out.append("\xFF\xFF", 2);
    return out;
}

QByteArray commandFrameText(QByteArrayView codeAndPayload) {
    QByteArray out;
    out.reserve(6 + codeAndPayload.size());
    out.append("\xFE\xFE\xFC\xFC", 4);
    out.append(codeAndPayload.data(), codeAndPayload.size());
    out.append("\xFF\xFF", 2);
    return out;
}

QByteArray sweepFrame(QByteArrayView record, int sweepBytes) {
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
    QByteArray bytes = common::toWindows1252(text).left(width);
    if (bytes.size() < width)
        bytes.append(QByteArray(width - bytes.size(), ' '));
    return bytes;
}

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
    if (frame.kind != Frame::Kind::Sweep || sweepBytes < 4 || frame.bytes.size() != sweepBytes)
        return {};
    QByteArray record = frame.bytes;
    record[sweepBytes - 2] = kStart;
    record[sweepBytes - 1] = kStart;
    return record;
}

FrameReader::FrameReader(int keptBytesLimit) : m_limit(keptBytesLimit < 64 ? 64 : keptBytesLimit) {}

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
            rest = buf.mid(s);
            break;
        }
        while (e + 2 < size && buf[e + 2] == kEnd)
            ++e;
        const bool runReachesEnd = e + 2 == size;

        // Garbage with a stray start marker before a real frame: begin at the last marker that
        // is followed by a tag (this also takes the right pair out of a run of FE bytes).
        qsizetype start = s;
        for (qsizetype i = e - 2; i >= s; --i) {
            if (buf[i] == kStart && buf[i + 1] == kStart && isTagAt(buf, i + 2)) {
                start = i;
                break;
            }
        }
        const qsizetype bodyAt = start + 2;
        const qsizetype bodyLen = e - bodyAt;
        const bool sweepBody = bodyLen >= 2 && buf[bodyAt] == kSweepTag && buf[bodyAt + 1] == kSweepTag;
        if (sweepBody && runReachesEnd && m_sweepBytes > 0 &&
            (size - start) < m_sweepBytes + kSweepFrameOverhead) {
            // The closing FF bytes may be the sync bytes of a sweep whose end is still coming.
            rest = buf.mid(start);
            break;
        }
        pos = e + 2;
        if (bodyLen <= 2)
            continue;
        if (sweepBody) {
            frames.append(Frame{Frame::Kind::Sweep, 0, buf.mid(bodyAt + 2, bodyLen - 2)});
        } else if (buf[bodyAt] == kCommandTag && buf[bodyAt + 1] == kCommandTag && bodyLen >= 6) {
            frames.append(Frame{Frame::Kind::Command, codeOf(buf.constData() + bodyAt + 2),
                                buf.mid(bodyAt + 6, bodyLen - 6)});
        } else {
            ++m_droppedFrames;
        }
    }

    if (rest.size() > m_limit) {
        ++m_resyncs;
        const qsizetype last = rest.lastIndexOf("\xFE\xFE");
        if (last > 0 && rest.size() - last <= m_limit)
            rest = rest.mid(last);
        else
            rest.clear();
    }
    m_kept = rest;
    return frames;
}

namespace {

int rounded(double v) {
    return static_cast<int>(common::roundHalfEven(v));
}

QByteArray padded(QByteArrayView text, int width) {
    QByteArray out = text.first(std::min<qsizetype>(text.size(), width)).toByteArray();
    if (out.size() < width)
        out.append(QByteArray(width - out.size(), ' '));
    return out;
}

// A frequency box's text as the run start reads it: the leading number, "," taken as ".".
double frequencyBoxValue(QString text) {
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
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    QString out;
    int left = maxChars;
    for (qsizetype i = 0; i < lines.size() && left > 0; ++i) {
        const QString line = state::printableText(lines[i], left);
        left -= static_cast<int>(line.size());
        out += line;
        if (i + 1 < lines.size())
            out += QStringLiteral("\r\n");
    }
    return out;
}

FrameRejection refused(int code, const QString& what, double value) {
    return FrameRejection{code, what, common::strText(value)};
}
FrameRejection dropped(int code) {
    return FrameRejection{code, {}, {}};
}

std::optional<from_server::CorrectionValue> correctionOf(int code, QByteArrayView payload) {
    const qsizetype bar = payload.indexOf('|');
    if (bar < 0)
        return std::nullopt;
    from_server::CorrectionValue c;
    c.position = payloadValue(payload.first(bar));
    if (c.position < 0)
        return std::nullopt;
    const QByteArrayView rest = payload.sliced(bar + 1);
    if (code == 2045) {
        c.value = payloadValue(rest);
        return c;
    }
    const qsizetype bar2 = rest.indexOf('|');
    c.value = payloadValue(bar2 < 0 ? rest : rest.first(bar2));
    c.value2 = bar2 < 0 ? 0.0 : payloadValue(rest.sliced(bar2 + 1));
    return c;
}

}  // namespace

std::optional<int> acceptedColorOffset(double value) {
    const int offset = rounded(value);
    if (offset < 0 || offset > 2500)
        return std::nullopt;
    return offset;
}

Decoded<ServerMessage> decodeServerFrame(int code, QByteArrayView payload) {
    namespace m = from_server;
    const double value = payloadValue(payload);
    const QString text = state::printableText(common::fromWindows1252(payload.toByteArray()), 200);
    switch (code) {
        case 1001:
            return m::RemoteSweeping{};
        case 1002:
            return m::RemoteSweepStopped{};
        case 1005:
            return m::ServerText{text};
        case 1006:
        case 1007:
            return m::ReceiverBusy{code == 1006};
        case 1010:
            return m::HeaderText{HeaderField::Author, padded(payload, 20)};
        case 1011:
            return m::ObservatoryName{padded(payload, 20), state::safeNameComponent(text.trimmed())};
        case 1012:
            return m::HeaderText{HeaderField::Location, padded(payload, 40)};
        case 1013:
            if (value < -90 || value > 90)
                return refused(code, QStringLiteral("Latitude"), value);
            return m::HeaderValue{HeaderField::Latitude, value};
        case 1014:
            if (value < -180 || value > 360)
                return refused(code, QStringLiteral("Longitude"), value);
            return m::HeaderValue{HeaderField::Longitude, value};
        case 1015:
            return m::Notes{payload.toByteArray()};
        case 1016:
        case 1019: {
            const int kind = rounded(value);
            if (kind < -1 || kind > 10)
                return refused(code, QStringLiteral("Receiver kind"), value);
            return m::ReceiverKind{kind, code == 1016};
        }
        case 1017:
            return m::HeaderText{HeaderField::Version, padded(payload, 10)};
        case 1018: {
            const int channels = rounded(value);
            if (channels < 1 || channels > 32767)
                return refused(code, QStringLiteral("Channel count"), value);
            return m::ChannelCount{channels};
        }
        case 1020:
            if (!frequencyAccepted(value / 1e6))
                return refused(code, QStringLiteral("Tuned frequency"), value);
            return m::TunedFrequency{value};
        case 1021:
            return m::ControllerReset{};
        case 1022:
            return m::AntennaText{AntennaField::Type, text};
        case 1024:
            return m::AntennaAngle{AntennaField::Azimuth, value};
        case 1025:
            return m::AntennaAngle{AntennaField::Elevation, value};
        case 1026:
            return m::AntennaText{AntennaField::Polarization0, text};
        case 1027:
            return m::AntennaText{AntennaField::Polarization1, text};
        case 1030:
            if (value != 0 && value != 1)
                return dropped(code);
            return m::NoiseBlanker{value == 1};
        case 1031:
            return m::ReceiverMode{text};
        case 1032:
            if (value < 0 || value > 255)
                return dropped(code);
            return m::ReceiverVolume{text, rounded(value)};
        case 1033:
            if (value <= 0 || value > 4e9)
                return dropped(code);
            return m::IcomFrequency{static_cast<long>(common::roundHalfEven(value))};
        case 2001:
        case 2002:
            return m::Banner{code == 2001 ? 0 : 1, payload.toByteArray()};
        case 2005:
        case 2006: {
            const bool high = code == 2006;
            if (!frequencyAccepted(frequencyBoxValue(text)))
                return FrameRejection{
                    code, high ? QStringLiteral("High frequency") : QStringLiteral("Low frequency"),
                    QLatin1Char(' ') + text};
            return m::FrequencyBox{high, text};
        }
        case 2007:
            return m::SetUpCharts{};
        case 2010:
            return m::RunStarted{};
        case 2021:
        case 2024:
            return m::NameRequest{};
        case 2023:
            return m::ClientList{printableLines(common::fromWindows1252(payload.toByteArray()), 8000)};
        case 2025:
            return m::ClientCount{state::printableText(text, 8)};
        case 2026: {
            const int adc = rounded(value);
            if (adc < 1 || adc > 65535)
                return refused(code, QStringLiteral("ADC resolution"), value);
            return m::AdcResolution{adc};
        }
        case 2041:
            return m::InputStateOrColorOffset{text, value};
        case 2042: {
            const auto offset = acceptedColorOffset(value);
            if (!offset)
                return refused(code, QStringLiteral("Colour offset"), value);
            return m::ColorOffset{2, *offset};
        }
        case 2043:
        case 2044: {
            const int which = code == 2043 ? 1 : 2;
            if (!(value > 0 && (which == 1 ? value <= 10 : value < 10)))
                return refused(code, QStringLiteral("Colour gain"), value);
            return m::ColorGain{which, value};
        }
        case 2045:
        case 2046:
            if (auto c = correctionOf(code, payload))
                return *c;
            return dropped(code);
        case 2047:
            return m::CorrectionFileName{state::printableText(text, 260)};
        default:
            return dropped(code);  // 2031, 2032, 2048 and unknown codes
    }
}

Decoded<ClientRequest> decodeClientFrame(int code, QByteArrayView payload) {
    namespace m = from_client;
    const QString text = state::printableText(common::fromWindows1252(payload.toByteArray()), 80);
    const double value = payloadValue(payload);
    const QString frequency = QStringLiteral("frequency");
    switch (code) {
        case 5003:
            if (value < 0 || value > 255)
                return FrameRejection{code, QStringLiteral("volume"), text};
            return m::SetVolume{rounded(value), text};
        case 5004:
            if (value <= 0 || value > 4e9)
                return FrameRejection{code, frequency, text};
            return m::TuneOnce{static_cast<long>(common::roundHalfEven(value))};
        case 5005:
        case 5006: {
            QString box = text;
            const double hz = common::val(box.replace(QLatin1Char(','), QLatin1Char('.'))) * 1e6;
            if (hz <= 0)
                return FrameRejection{code, frequency, text};
            return m::SetBand{code == 5006, text, hz};
        }
        case 5010:
            return m::StartRun{};
        case 5011:
            return m::StopRun{};
        case 5020:
            return m::ParamsRequest{};
        case 5021:
            return m::ScanStateRequest{};
        case 5022:
            return m::IcomFrequencyRequest{};
        case 5023:
            return m::ClientListRequest{};
        case 1005:
            return m::ClientText{text};
        case 5030:
            return m::ClientName{state::printableText(common::fromWindows1252(payload.toByteArray()),
                                                      40)};  // NetServer::kClientNameChars
        case 5039:
            if (value <= 0)
                return FrameRejection{code, frequency, text};
            return m::TuneDds{value, text};
        case 5040:
            return m::ResetDds{};
        case 5041:
            return m::InputStateRequest{};
        case 5042:
        case 5043:
            return m::PortSwitch{code == 5042};
        case 7000:
            return m::Calibrate{};
        default:
            return dropped(code);  // 5008, 5009, 5055, 6000-6002 and unknown codes
    }
}

}  // namespace spectrograph::network
