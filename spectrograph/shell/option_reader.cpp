/*
 * Turns stored option texts into typed values and writes values back. Two layers work together:
 * free functions parse a text and return nullopt when it does not fit the type, and the
 * OptionReader methods fetch the text, or the default when the key is absent, and assign only when
 * the parse succeeded. Numbers all pass through parseLeading, which reads as far as the text makes
 * sense, whereas yes/no texts must be valid as a whole.
 */
#include "spectrograph/shell/option_reader.h"

#include <QLocale>

#include <cmath>
#include <limits>

#include "platform/settings_store.h"

namespace spectrograph::shell {

namespace {

// Kept small on purpose: replace by the shared number-text helper once it is in common/.
double parseLeading(const QString& input) {
    // Blanks and tabs are dropped everywhere, not just at the ends, so "1 234" reads as 1234.
    QString s;
    s.reserve(input.size());
    for (QChar c : input)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t')) s.append(c);
    if (s.size() >= 2 && s[0] == QLatin1Char('&')) {
        const QChar kind = s[1].toUpper();
        const int base = kind == QLatin1Char('H') ? 16 : kind == QLatin1Char('O') ? 8 : 0;
        if (base == 0) return 0;
        std::uint64_t v = 0;
        int digits = 0;
        for (int i = 2; i < s.size() && digits < 16; ++i) {
            // Characters beyond ASCII become 0, so that narrowing to char cannot turn one into a
            // valid digit.
            const char c = static_cast<char>(s[i].toUpper().unicode() < 128 ? s[i].toUpper().unicode() : 0);
            int d = -1;
            if (c >= '0' && c <= '9') d = c - '0';
            else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
            if (d < 0 || d >= base) break;
            v = v * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
            ++digits;
        }
        // Hexadecimal and octal texts are 16-bit or 32-bit integers and wrap like them.
        if (v <= 0xFFFF && digits <= (base == 16 ? 4 : 6))
            return static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
        if (v <= 0xFFFFFFFFu) return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
        return static_cast<double>(v);
    }
    int i = 0;
    QString num;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) num.append(s[i++]);
    int mantissaDigits = 0;
    // isDigit also accepts digits of other scripts, hence the ASCII test.
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) {
        num.append(s[i++]);
        ++mantissaDigits;
    }
    if (i < s.size() && s[i] == QLatin1Char('.')) {
        num.append(s[i++]);
        while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) {
            num.append(s[i++]);
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0) return 0;
    // D is accepted as an exponent letter and rewritten as e, so "1D3" gives 1000. An exponent
    // without digits is ignored: "5E+" gives 5.
    if (i < s.size() && (s[i].toUpper() == QLatin1Char('E') || s[i].toUpper() == QLatin1Char('D'))) {
        int j = i + 1;
        QString exp = QStringLiteral("e");
        if (j < s.size() && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-'))) exp.append(s[j++]);
        int expDigits = 0;
        while (j < s.size() && s[j].isDigit() && s[j].unicode() < 128) {
            exp.append(s[j++]);
            ++expDigits;
        }
        if (expDigits > 0) num.append(exp);
    }
    bool ok = false;
    const double v = QLocale::c().toDouble(num, &ok);
    // A number too large for a double, such as "1E999", comes back as infinity, which the callers
    // that return an optional turn into nullopt.
    if (!ok && num.contains(QLatin1Char('e'))) return std::numeric_limits<double>::infinity();
    return ok ? v : 0;
}

// The range is tested after rounding and before the cast, which would be undefined outside it. For
// int16, 32767.4 gives 32767, but 32767.5 rounds to 32768 and is refused; 2.5 gives 2. The limits
// must be exact as doubles, which holds for 16 and 32 bits but not for a 64-bit T.
template <typename T>
std::optional<T> roundedInto(const QString& text) {
    const double v = parseLeading(text);
    if (!std::isfinite(v)) return std::nullopt;
    const double r = std::nearbyint(v);  // the default rounding mode sends halves to even
    if (r < static_cast<double>(std::numeric_limits<T>::min()) ||
        r > static_cast<double>(std::numeric_limits<T>::max()))
        return std::nullopt;
    return static_cast<T>(r);
}

}  // namespace

double leadingNumber(const QString& text) { return parseLeading(text); }

// The whole text must be a number here: "12abc" is nullopt, though leadingNumber reads 12 from it.
std::optional<bool> toYesNo(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok) return std::nullopt;
    return v != 0;
}

// No trimming and no other case: "true" and " True" both count as false.
bool isExactlyTrue(const QString& text) { return text == QLatin1String("True"); }

std::optional<std::int16_t> toInt16(const QString& text) { return roundedInto<std::int16_t>(text); }
std::optional<std::int32_t> toInt32(const QString& text) { return roundedInto<std::int32_t>(text); }

// A text without a number is 0, not nullopt; only a value that is not finite is refused.
std::optional<double> toReal(const QString& text) {
    const double v = parseLeading(text);
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<float> toSingle(const QString& text) {
    const double v = parseLeading(text);
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(v);
}

// Fifteen significant digits keep 0.1 as "0.1", but a double that needs more does not come back
// bit for bit.
QString numberForStore(double value) { return QLocale::c().toString(value, 'g', 15); }

OptionReader::OptionReader(platform::SettingsStore& store, QString app) : m_store(store), m_app(std::move(app)) {}

QString OptionReader::raw(const QString& key, const QString& defaultText, const QString& section) const {
    return m_store.value(m_app, section, key, defaultText);
}

bool OptionReader::contains(const QString& key, const QString& section) const {
    return m_store.contains(m_app, section, key);
}

void OptionReader::text(const QString& key, const QString& def, QString& out, const QString& section) const {
    out = raw(key, def, section);
}

void OptionReader::trimmed(const QString& key, const QString& def, QString& out, const QString& section) const {
    out = raw(key, def, section).trimmed();
}

void OptionReader::yesNo(const QString& key, const QString& def, bool& out, const QString& section) const {
    if (auto v = toYesNo(raw(key, def, section))) out = *v;
}

void OptionReader::exactlyTrue(const QString& key, const QString& def, bool& out, const QString& section) const {
    // Always assigns, unlike yesNo: an unreadable text sets out to false.
    out = isExactlyTrue(raw(key, def, section));
}

void OptionReader::real(const QString& key, const QString& def, double& out, const QString& section) const {
    if (auto v = toReal(raw(key, def, section))) out = *v;
}

void OptionReader::real(const QString& key, const QString& def, std::optional<double>& out,
                        const QString& section) const {
    // A refused text does not reset out; an empty optional stays empty and a filled one keeps its
    // value.
    if (auto v = toReal(raw(key, def, section))) out = *v;
}

void OptionReader::single(const QString& key, const QString& def, float& out, const QString& section) const {
    if (auto v = toSingle(raw(key, def, section))) out = *v;
}

void OptionReader::int16(const QString& key, const QString& def, std::int16_t& out, const QString& section) const {
    // With "40000" stored, out keeps its earlier value, so callers must set it beforehand.
    if (auto v = toInt16(raw(key, def, section))) out = *v;
}

void OptionReader::int32(const QString& key, const QString& def, std::int32_t& out, const QString& section) const {
    if (auto v = toInt32(raw(key, def, section))) out = *v;
}

void OptionReader::store(const QString& key, const QString& value, const QString& section) {
    m_store.setValue(m_app, section, key, value);
}

}  // namespace spectrograph::shell
