/*
 * Translates between the window's values and the rtl_tcp byte stream. Outgoing numbers are
 * rounded, checked against the 32-bit range and packed into five-byte commands; incoming bytes are
 * held by the header parser until it can tell a header from samples. The list functions supply the
 * texts to choose from, and fitGainIndex keeps a gain index valid when the list behind it changes.
 */
#include "ondrel/rtl_protocol.h"

#include <cmath>
#include <limits>

#include "common/number_text.h"

namespace ondrel {

namespace {

constexpr int kHeaderBytes = 12;

std::uint32_t bigEndian32(const char* p) {
    // Read through plain char, a byte of 0x80 or more could be negative and would fill the higher
    // bytes with ones.
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return (std::uint32_t(u[0]) << 24) | (std::uint32_t(u[1]) << 16) | (std::uint32_t(u[2]) << 8) | u[3];
}

// Negative values keep their two's complement bits, so -1 becomes 0xFFFFFFFF. On nullopt
// tuningCommands leaves the command out.
std::optional<std::uint32_t> int32Pattern(double value) {
    const auto v = common::toIntegerInRange(value, std::numeric_limits<std::int32_t>::min(),
                                            std::numeric_limits<std::int32_t>::max());
    if (!v)
        return std::nullopt;
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(*v));
}

}  // namespace

QByteArray encodeCommand(RtlOpcode opcode, std::uint32_t value) {
    QByteArray out(5, '\0');
    out[0] = static_cast<char>(opcode);
    out[1] = static_cast<char>((value >> 24) & 0xFF);
    out[2] = static_cast<char>((value >> 16) & 0xFF);
    out[3] = static_cast<char>((value >> 8) & 0xFF);
    out[4] = static_cast<char>(value & 0xFF);
    return out;
}

bool frequencyFitsCommand(double frequencyHz) {
    return common::toIntegerInRange(frequencyHz, 0, std::numeric_limits<std::int32_t>::max()).has_value();
}

QList<QByteArray> tuningCommands(const TuningValues& values) {
    QList<QByteArray> out;
    if (const auto f = int32Pattern(values.frequencyHz))
        out << encodeCommand(RtlOpcode::SetFrequency, *f);
    if (const auto r = int32Pattern(values.sampleRateHz))
        out << encodeCommand(RtlOpcode::SetSampleRate, *r);
    out << encodeCommand(RtlOpcode::SetTunerGainMode, values.tunerAgc ? 1 : 0);
    out << encodeCommand(RtlOpcode::SetRtlAgc, values.rtlAgc ? 1 : 0);
    if (values.gainIndex >= 0)
        out << encodeCommand(RtlOpcode::SetTunerGainIndex, static_cast<std::uint16_t>(values.gainIndex));
    return out;
}

QStringList tunerNames() {
    return {QStringLiteral("E4000"), QStringLiteral("RT820")};
}

QStringList gainList(int tunerPosition) {
    if (tunerPosition == 0)
        return QStringLiteral("-1.0 1.5 4.0 6.5 9.0 11.5 14.0 16.5 19.0 21.5 24.0 29.0 34.0 42.0")
            .split(u' ');
    if (tunerPosition == 1)
        return QStringLiteral(
                   "0.0 0.9 1.4 2.7 3.7 7.7 8.7 12.5 14.4 15.7 16.6 19.7 20.7 22.9 25.4 28.0 29.7 32.8 33.8 "
                   "36.4 37.2 38.6 40.2 42.1 43.4 43.9 44.5 48.0 49.6")
            .split(u' ');
    return {};
}

int fitGainIndex(int tunerPosition, int gainIndex) {
    const int entries = static_cast<int>(gainList(tunerPosition).size());
    // With the 14 entries of tuner 0, an index of 20 becomes 13. An empty list gives -1 whatever
    // the index was.
    if (gainIndex > entries - 1)
        gainIndex = entries - 1;
    if (gainIndex < 0)
        gainIndex = entries - 1;  // nothing selected: the last entry
    return gainIndex;
}

QStringList sampleRateEntries() {
    return {QStringLiteral("3.2 MSPS"),   QStringLiteral("2.8 MSPS"),   QStringLiteral("2.4 MSPS"),
            QStringLiteral("2.048 MSPS"), QStringLiteral("1.92 MSPS"),  QStringLiteral("1.8 MSPS"),
            QStringLiteral("1.4 MSPS"),   QStringLiteral("1.024 MSPS"), QStringLiteral("0.900001 MSPS"),
            QStringLiteral("0.25 MSPS")};
}

double sampleRateHz(const QString& text) {
    QString s = text;
    s.remove(QStringLiteral("MSPS"));
    return common::val(s) * 1000000.0;
}

QStringList binLabels(double frequencyHz, double sampleRateHz, int binCount, QChar decimalPoint) {
    QStringList out;
    if (binCount <= 0)
        return out;
    // At 100 MHz, 2.048 MSPS and 256 bins the step is 8000 Hz: label 0 reads 98.976 MHz and label
    // 128 reads 100.000 MHz.
    const double f1 = frequencyHz - sampleRateHz / 2;
    const double f2 = frequencyHz + sampleRateHz / 2;
    const double step = (f2 - f1) / binCount;
    out.reserve(binCount);
    for (int j = 0; j < binCount; ++j) {
        // A frequency just below zero rounds to "-0.000". The sign is removed before the decimal
        // point is exchanged, because the comparison expects a dot.
        QString text = QString::number((f1 + j * step) / 1000000.0, 'f', 3);
        if (text == QLatin1String("-0.000"))
            text = QStringLiteral("0.000");
        text.replace(u'.', decimalPoint);
        out << text + QStringLiteral(" MHz");
    }
    return out;
}

QByteArray DongleHeaderParser::feed(const QByteArray& data) {
    if (m_decided)
        return data;
    m_pending.append(data);
    const QByteArray magic("RTL0");
    // Only the bytes received so far are compared, so "RT" stays undecided while "HT" is rejected
    // at once.
    const qsizetype compare = std::min<qsizetype>(m_pending.size(), magic.size());
    if (m_pending.left(compare) != magic.left(compare)) {
        m_decided = true;
        // Bytes held back by earlier calls are returned too, so a stream without a header loses
        // nothing.
        return std::exchange(m_pending, QByteArray());
    }
    if (m_pending.size() < kHeaderBytes)
        return {};
    m_decided = true;
    m_headerSeen = true;
    m_tunerType = bigEndian32(m_pending.constData() + 4);
    m_gainCount = bigEndian32(m_pending.constData() + 8);
    QByteArray rest = m_pending.mid(kHeaderBytes);
    m_pending.clear();
    return rest;
}

// Pending bytes and results of the last connection must go, or the next stream would be passed on
// without a header check.
void DongleHeaderParser::reset() {
    *this = DongleHeaderParser();
}

}  // namespace ondrel
