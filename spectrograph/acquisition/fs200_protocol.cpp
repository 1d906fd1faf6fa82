/*
 * Builds the receivers' command frames and decodes the input reply, without touching a port or
 * keeping state. A frequency goes through tuningWord to a 32-bit word, which sendFBytesFrame or
 * setFFrame wraps in command bytes. Builders whose numbers might not fit return a failure or
 * nothing instead of a cut-off value.
 */
#include "spectrograph/acquisition/fs200_protocol.h"

#include <cfenv>
#include <cmath>

namespace spectrograph::acquisition::fs200 {

double FS200_getW(double frequencyMHz, double ddsClockMHz) {
    // The word is the fraction of the clock times 2^32: 45 MHz at a 180 MHz clock gives
    // 1073741824.
    return frequencyMHz * 4294967296.0 / ddsClockMHz;
}

common::Result<uint32_t> tuningWord(double frequencyMHz, double ddsClockMHz) {
    // Written as negated comparisons so that NaN is refused too.
    if (!(frequencyMHz > 0.0) || !(ddsClockMHz > 0.0))
        return common::Result<uint32_t>::failure(QStringLiteral("DDS frequency must be above 0 MHz."));
    const double w = FS200_getW(frequencyMHz, ddsClockMHz);
    // Default rounding mode: nearest, halves to even.
    const double rounded = std::nearbyint(w);
    // Must precede the cast, because converting a double outside the range of uint32_t is
    // undefined.
    if (!(rounded >= 1.0) || rounded > 4294967295.0)
        return common::Result<uint32_t>::failure(QStringLiteral("DDS frequency out of range."));
    return static_cast<uint32_t>(rounded);
}

QByteArray wordBytes(uint32_t word) {
    QByteArray bytes(4, '\0');
    // 0x373D0A71 is sent as 71, 0A, 3D, 37.
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((word >> (8 * i)) & 0xFFu);
    return bytes;
}

static QByteArray bytesOf(std::initializer_list<uint8_t> values) {
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(values.size()));
    for (uint8_t v : values)
        bytes.append(static_cast<char>(v));
    return bytes;
}

QByteArray sendFBytesFrame(uint32_t word, uint8_t control) {
    return bytesOf({0, kFrequency}) + wordBytes(word) + bytesOf({control});
}

QByteArray setFFrame(uint32_t word, uint8_t control) {
    return bytesOf({0, kSetFStart, kResetDds, kResetDds, kFrequency}) + wordBytes(word) +
           bytesOf({control, kSetFEnd});
}

QByteArray resetDdsFrame() {
    return bytesOf({kResetDds, kSetFStart});
}

common::Result<QByteArray> fs200StepsFrame(int32_t steps) {
    // The count travels in one byte, where 256 would wrap to 0.
    if (steps < 1 || steps > 255)
        return common::Result<QByteArray>::failure(QStringLiteral("The FS200 takes at most 255 channels."));
    return bytesOf({kSteps, static_cast<uint8_t>(steps)});
}

common::Result<QByteArray> fsxStepsFrame(int32_t steps) {
    if (steps < 0 || steps > 0xFFFF)
        return common::Result<QByteArray>::failure(QStringLiteral("Step count out of range."));
    // 300 steps are sent as 44, 1.
    return bytesOf({kSteps, static_cast<uint8_t>(steps % 256), static_cast<uint8_t>(steps / 256)});
}

QByteArray stepSizeFrame(uint32_t stepWord, bool fsx) {
    // Unsigned subtraction wraps modulo 2^32, so a step of 1 becomes 0xFFFFFFFF, which lowers a
    // 32-bit sum by 1.
    const uint32_t sent = fsx ? (0u - stepWord) : stepWord;
    return bytesOf({kStepSize}) + wordBytes(sent);
}

std::optional<QByteArray> delayFrame(int32_t delay) {
    // Rounding down makes a negative delay give a negative high byte, so -1 is refused here.
    const int32_t hi = static_cast<int32_t>(std::floor(delay / 256.0));
    if (hi < 0 || hi > 128)
        return std::nullopt;
    const int32_t lo = delay - 256 * hi;
    // A delay of 35 gives 142, 35, 1, 29, and 512 gives 142, 1, 2, 29.
    return bytesOf(
        {kDelay, static_cast<uint8_t>(lo == 0 ? 1 : lo), static_cast<uint8_t>(hi == 0 ? 1 : hi), 29});
}

QByteArray zeroFrame() {
    return bytesOf({0, kFrequency, 0, 0, 0, 0, 0, 1});
}

InputReply decodeInputReply(const QByteArray& reply, bool escapePressed) {
    // Escape outranks any reply, and the empty test must come before front() is used.
    if (escapePressed)
        return {QString(), QStringLiteral("e")};
    if (reply.isEmpty())
        return {QString(), QStringLiteral("Z")};
    if (reply.front() == kInputOn)
        return {QStringLiteral("0"), QStringLiteral("ON")};
    if (reply.front() == kInputOff)
        return {QStringLiteral("1"), QStringLiteral("OFF")};
    return {QString(), QString()};
}

QString hexText(uint32_t word) {
    return QString::number(word, 16).toUpper();
}

}  // namespace spectrograph::acquisition::fs200
