/*
 * Converts between Windows-1252 bytes and QString, and splits or joins lines on the raw bytes.
 * Both directions use one table for 0x80 to 0x9F, the range where the code differs from Latin-1,
 * so they stay inverse to each other. The conversions map one byte to one UTF-16 unit, which lets
 * them size the result before filling it.
 */
#include "common/text_1252.h"

#include <array>

namespace common {

namespace {

// 0x80..0x9F; 0 marks the five undefined codes, which map to the same C1 control code.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char16_t decode(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) {
        const char16_t mapped = kHighControls[byte - 0x80];
        // Byte 0x81 has a 0 entry and becomes U+0081, so no byte is lost.
        return mapped != 0 ? mapped : static_cast<char16_t>(byte);
    }
    return static_cast<char16_t>(byte);
}

}  // namespace

QString fromWindows1252(const QByteArray& bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        text[i] = QChar(decode(static_cast<unsigned char>(bytes[i])));
    }
    return text;
}

// Works on UTF-16 units, so a character outside the basic plane, stored as two surrogates, becomes
// two question marks.
QByteArray toWindows1252(QStringView text) {
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        char out = '?';
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out = static_cast<char>(c);
        } else {
            for (std::size_t k = 0; k < kHighControls.size(); ++k) {
                // Repeats the fallback of decode, so U+0081 finds k = 1 and returns to byte 0x81.
                const char16_t mapped =
                    kHighControls[k] != 0 ? kHighControls[k] : static_cast<char16_t>(0x80 + k);
                if (mapped == c) {
                    out = static_cast<char>(0x80 + k);
                    break;
                }
            }
        }
        bytes[i] = out;
    }
    return bytes;
}

QList<QByteArray> splitLines(const QByteArray& bytes) {
    QList<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            lines.append(bytes.mid(start, i - start));
            // Steps over the LF of a CR LF pair, which would otherwise count as a second, empty
            // line.
            if (bytes[i] == '\r' && i + 1 < n && bytes[i + 1] == '\n') {
                ++i;
            }
            start = i + 1;
        }
    }
    // Keeps a last line without a line end; after a final line end start equals n and nothing is
    // added.
    if (start < n) {
        lines.append(bytes.mid(start));
    }
    return lines;
}

QByteArray joinLinesCrLf(const QList<QByteArray>& lines) {
    QByteArray out;
    for (const QByteArray& line : lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

}  // namespace common
