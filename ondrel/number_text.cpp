#include "ondrel/number_text.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace ondrel {

namespace {

bool isIgnorable(QChar c) { return c == u' ' || c == u'\t' || c == u'\n'; }

// Digits of the given radix at the start of s (already without blanks).
double parseRadix(const QString& s, int start, int radix) {
    double value = 0.0;
    for (int i = start; i < s.size(); ++i) {
        const int digit = QString(s[i]).toInt(nullptr, 16);
        const bool isDigit = s[i].isDigit() || (radix == 16 && QStringLiteral("abcdefABCDEF").contains(s[i]));
        if (!isDigit || digit >= radix) break;
        value = value * radix + digit;
    }
    // VB-style prefixed numbers are 16- or 32-bit patterns; small values stay as they are.
    if (value >= 32768.0 && value < 65536.0) value -= 65536.0;
    return value;
}

}  // namespace

double parseNumber(const QString& text) {
    QString s;
    s.reserve(text.size());
    for (QChar c : text)
        if (!isIgnorable(c)) s.append(c);

    if (s.size() >= 2 && s[0] == u'&') {
        const QChar p = s[1].toUpper();
        if (p == u'H') return parseRadix(s, 2, 16);
        if (p == u'O') return parseRadix(s, 2, 8);
        return 0.0;
    }

    // Longest prefix of the form [sign]digits[.digits][(E|D)[sign]digits].
    int i = 0;
    QString number;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) number.append(s[i++]);
    bool anyDigit = false;
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) {
        number.append(s[i++]);
        anyDigit = true;
    }
    if (i < s.size() && s[i] == u'.') {
        number.append(s[i++]);
        while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) {
            number.append(s[i++]);
            anyDigit = true;
        }
    }
    if (!anyDigit) return 0.0;
    if (i < s.size() && (s[i].toUpper() == u'E' || s[i].toUpper() == u'D')) {
        int j = i + 1;
        QString exponent = QStringLiteral("e");
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-')) exponent.append(s[j++]);
        bool expDigit = false;
        while (j < s.size() && s[j].isDigit() && s[j].unicode() < 128) {
            exponent.append(s[j++]);
            expDigit = true;
        }
        if (expDigit) number.append(exponent);
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok || !std::isfinite(value)) return 0.0;
    return value;
}

double roundHalfEven(double value) {
    if (!std::isfinite(value)) return value;
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(value);
    std::fesetround(mode);
    return r;
}

QString trimmedNumberText(double value) {
    if (!std::isfinite(value)) return QStringLiteral("0");
    if (value == 0.0) return QStringLiteral("0");
    if (value == std::trunc(value) && std::fabs(value) < 1e15) return QString::number(static_cast<qint64>(value));
    QString text = QString::number(value, 'g', 15);
    return text;
}

QString numberText(double value) {
    const QString text = trimmedNumberText(value);
    return text.startsWith(u'-') ? text : QStringLiteral(" ") + text;
}

std::optional<std::int64_t> toIntegerInRange(double value, std::int64_t lowest, std::int64_t highest) {
    if (!std::isfinite(value)) return std::nullopt;
    const double r = roundHalfEven(value);
    if (r < static_cast<double>(lowest) || r > static_cast<double>(highest)) return std::nullopt;
    return static_cast<std::int64_t>(r);
}

}  // namespace ondrel
