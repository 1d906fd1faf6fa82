/*
 * Builds and reads the byte frames exchanged with a radio: two 0xFE bytes, the receiver's address,
 * the sender's address, a body and a closing 0xFD. Numbers travel as packed decimal, two digits to
 * a byte, and modes as four-digit codes. On the receiving side holdsReply tells whether an answer
 * has arrived, and lastFrame cuts out the final frame.
 */
#include "spectrograph/instruments/civ_protocol.h"

#include <cmath>

namespace spectrograph::instruments::civ {

namespace {
constexpr char kPreamble = static_cast<char>(0xFE);
constexpr char kEnd = static_cast<char>(0xFD);

// Both digits must be 0 to 9; a larger low one would spill into the high half.
char bcd(int high, int low) {
    return static_cast<char>((high << 4) | low);
}
}  // namespace

QByteArray requestFrame(char radio, const QByteArray& body) {
    QByteArray frame;
    // Five bytes besides the body: two preambles, two addresses and the end.
    frame.reserve(body.size() + 5);
    frame.append(kPreamble).append(kPreamble).append(radio).append(kController).append(body).append(kEnd);
    return frame;
}

// The addresses are swapped against requestFrame, as this frame runs from the radio to the
// controller; holdsReply accepts it.
QByteArray okFrame(char radio) {
    return QByteArray() + kPreamble + kPreamble + kController + radio + static_cast<char>(0xFB) + kEnd;
}

std::optional<QByteArray> encodeFrequency(std::int64_t hz) {
    if (hz < 0 || hz > kHighestHz)
        return std::nullopt;
    QByteArray bytes(5, '\0');
    std::int64_t rest = hz;
    // The lowest digit pair goes first: 14250000 becomes 00 00 25 14 00 in hex.
    for (int i = 0; i < 5; ++i) {
        const int low = static_cast<int>(rest % 10);
        const int high = static_cast<int>((rest / 10) % 10);
        bytes[i] = bcd(high, low);
        rest /= 100;
    }
    return bytes;
}

std::int64_t decodeFrequency(const QByteArray& fiveBytes) {
    std::int64_t value = 0;
    // Starts at the highest pair, the last byte. Short input is decoded from the bytes it has,
    // empty input gives 0, and bytes past the fifth are ignored. A half byte above 9 counts as 0.
    for (qsizetype i = std::min<qsizetype>(fiveBytes.size(), 5) - 1; i >= 0; --i) {
        const auto byte = static_cast<std::uint8_t>(fiveBytes[i]);
        const int high = byte >> 4;
        const int low = byte & 0x0F;
        value = value * 100 + (high > 9 ? 0 : high) * 10 + (low > 9 ? 0 : low);
    }
    return value;
}

std::optional<std::int64_t> tuningHz(double hz) {
    // NaN would pass both comparisons, so finiteness is tested first.
    if (!std::isfinite(hz) || hz < 0 || hz > static_cast<double>(kHighestHz))
        return std::nullopt;
    // Rounds to whole kHz, ties to even in the default rounding mode: 14250500 gives 14250000,
    // 14251500 gives 14252000.
    return static_cast<std::int64_t>(std::nearbyint(hz / 1000.0)) * 1000;
}

std::optional<QByteArray> encodeVolume(int volume) {
    if (volume < 0 || volume > 255)
        return std::nullopt;
    // Two bytes, hundreds first: 255 becomes 02 55 in hex.
    return QByteArray() + bcd(0, volume / 100) + bcd((volume / 10) % 10, volume % 10);
}

const QStringList& modeLabels() {
    static const QStringList labels{
        QStringLiteral("LSB 2.2 kHz"),        QStringLiteral("USB 2.2 kHz"),
        QStringLiteral("AM 5.5 kHz"),         QStringLiteral("AM narrow  2.2 kHz"),
        QStringLiteral("AM wide  12 kHz"),    QStringLiteral("CW 2.2 kHz"),
        QStringLiteral("CW narrow 0.5 kHz"),  QStringLiteral("FM 12 kHz"),
        QStringLiteral("FM narrow  5.5 kHz"), QStringLiteral("WFM 150 kHz")};
    return labels;
}

namespace {
// Paired with modeLabels by position, so both lists must keep the same order and length.
const QStringList& modeCodes() {
    static const QStringList codes{QStringLiteral("0001"), QStringLiteral("0101"), QStringLiteral("0202"),
                                   QStringLiteral("0203"), QStringLiteral("0201"), QStringLiteral("0301"),
                                   QStringLiteral("0302"), QStringLiteral("0501"), QStringLiteral("0502"),
                                   QStringLiteral("0601")};
    return codes;
}
}  // namespace

QString modeCode(const QString& label) {
    const qsizetype i = modeLabels().indexOf(label);
    return i < 0 ? QStringLiteral("0000") : modeCodes()[i];
}

QString modeLabel(const QString& code) {
    const qsizetype i = modeCodes().indexOf(code);
    return i < 0 ? QString() : modeLabels()[i];
}

// Drops complete frames until the first end byte found is also the last byte. Bytes after the
// final end byte mean a frame is still arriving, and the result is then empty. The preamble is not
// checked.
std::optional<QByteArray> lastFrame(const QByteArray& received) {
    QByteArray rest = received;
    qsizetype end = rest.indexOf(kEnd);
    while (end >= 0 && end != rest.size() - 1) {
        rest = rest.mid(end + 1);
        end = rest.indexOf(kEnd);
    }
    if (end < 0)
        return std::nullopt;
    return rest;
}

bool holdsReply(const QByteArray& received) {
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = received.indexOf(kEnd, start);
        if (end < 0)
            return false;
        const QByteArray frame = received.mid(start, end - start + 1);
        const qsizetype at = frame.indexOf(QByteArray() + kPreamble + kPreamble);
        // The address after the preamble tells a reply from an echoed request, which carries the
        // radio's address there. The size test keeps the index inside a cut-off frame.
        if (at >= 0 && frame.size() > at + 2 && frame[at + 2] == kController)
            return true;
        start = end + 1;
    }
}

QString DecodeResponse(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex().toUpper());
}

}  // namespace spectrograph::instruments::civ
