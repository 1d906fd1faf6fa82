/*
 * Turns bytes received from a client into requests and the planner's values into the text block
 * sent back. A request is recognised by the letters J and P, the latter followed by a date value,
 * and may arrive in pieces. The caller therefore keeps a buffer and offers it again after more
 * data, until takeJisRequest consumes it. The functions keep no state between calls.
 */
#include "dorvane/planner/jis_protocol.h"

#include "common/date_value.h"
#include "common/number_text.h"
#include "common/text_1252.h"
#include "dorvane/planner/main_texts.h"

#include <cmath>

namespace dorvane::planner {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads a decimal number at pos: blanks, a sign, digits with one ".", an exponent. complete is
// false when the data end where the number could still go on.
double readNumber(const QByteArray& text, qsizetype pos, bool& complete) {
    const qsizetype n = text.size();
    while (pos < n && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    const qsizetype start = pos;
    if (pos < n && (text[pos] == '+' || text[pos] == '-'))
        ++pos;
    while (pos < n && isDigit(text[pos]))
        ++pos;
    if (pos < n && text[pos] == '.') {
        ++pos;
        while (pos < n && isDigit(text[pos]))
            ++pos;
    }
    // Marks the end of the usable number. The scan below may run past it, and "45000E+" still
    // reads as 45000 because an exponent without digits is left out.
    qsizetype end = pos;
    if (pos < n && (text[pos] == 'E' || text[pos] == 'e')) {
        qsizetype e = pos + 1;
        if (e < n && (text[e] == '+' || text[e] == '-'))
            ++e;
        if (e < n && isDigit(text[e])) {
            while (e < n && isDigit(text[e]))
                ++e;
            end = e;
        }
        pos = e;
    }
    // Reaching the end of the data means more digits may follow: "P4512" could be the start of
    // "P45123". A character after the number settles it.
    complete = pos < n;
    const QByteArray digits = text.mid(start, end - start);
    bool ok = false;
    const double v = digits.toDouble(&ok);
    // Text that forms no number, such as a P followed by a letter, reads as 0.0.
    return ok && std::isfinite(v) ? v : 0.0;
}

}  // namespace

// The range runs from the start of 1900 to the last moment of the year 3000; the upper bound
// itself is excluded.
bool isAcceptedMoment(double dateValue) {
    return std::isfinite(dateValue) && dateValue >= common::dateSerial(1900, 1, 1) &&
           dateValue < common::dateSerial(3001, 1, 1);
}

std::optional<JisRequest> takeJisRequest(QByteArray& buffer, bool flush) {
    // A buffer at the size limit is handled even if its number is unfinished, so it cannot go on
    // growing while waiting.
    const bool full = buffer.size() >= kMaxRequestBytes;
    const qsizetype p = buffer.indexOf('P');
    bool complete = true;
    double number = 0.0;
    if (p >= 0)
        number = readNumber(buffer, p + 1, complete);
    // The buffer is left untouched here, so the next bytes can be added to it. With no P, complete
    // is still true and the data are consumed at once.
    if (!complete && !flush && !full)
        return std::nullopt;

    JisRequest request;
    // The J may stand before or after the P, and several of them still ask for one block.
    request.sendBlock = buffer.contains('J');
    if (p >= 0) {
        if (isAcceptedMoment(number)) {
            request.moment = number;
        } else {
            request.rejectedMoment = true;
            request.rejectedValue = number;
        }
    }
    // Empties the whole buffer, not just the part read, so a second P in the same data is dropped.
    buffer.clear();
    return request;
}

// Adds groups of "key = value" lines in a fixed order, each group switched by its own flag; with
// the flags off the block is empty. sep replaces the decimal point in the formatted numbers.
QByteArray buildInfoBlock(const JisSettings& flags, const engine::MomentValues& v, QChar sep) {
    QString out;
    const auto line = [&](const char* key, const QString& value) {
        out += QString::fromLatin1(key) + QStringLiteral(" = ") + value + QStringLiteral("\r\n");
    };
    const auto num = [&](double value, const char16_t* pattern) {
        return common::formatNumber(value, pattern, sep);
    };
    if (flags.JIStime) {
        const common::DateFields f = common::fieldsFromDate(v.moment);
        // Pads to two digits, so 7 becomes "07".
        const auto two = [](int x) { return QStringLiteral("%1").arg(x, 2, 10, QLatin1Char('0')); };
        line("Year", QStringLiteral("%1").arg(f.year, 4, 10, QLatin1Char('0')));
        line("Month", two(f.month));
        line("Day", two(f.day));
        line("Hour", two(f.hour));
        line("Minute", two(f.minute));
        line("Second", two(f.second));
        line("LMSTTIME", lmstCaption(v.lstHours));
    }
    if (flags.JISjupALTAZ) {
        line("JUP ALT", num(v.jupiter.altitudeDegrees, u"00"));
        line("JUP AZ", num(v.jupiter.azimuthDegrees, u"000"));
    }
    if (flags.JISjupCMLIO) {
        line("CML3", num(v.cmlIII, u"000.0"));
        line("IO PHASE", num(v.ioPhase, u"000.0"));
    }
    // Each mode name is preceded by three blanks, the first one too; an empty list gives NONE.
    if (flags.JISjupMODE)
        line("MODE", v.activeModes.isEmpty()
                         ? QStringLiteral("NONE")
                         : QStringLiteral("   ") + v.activeModes.join(QStringLiteral("   ")));
    if (flags.JISsun) {
        line("SUN ALT", num(v.sun.altitudeDegrees, u"00"));
        line("SUNAZ", num(v.sun.azimuthDegrees, u"000"));
    }
    return common::toWindows1252(out);
}

}  // namespace dorvane::planner
