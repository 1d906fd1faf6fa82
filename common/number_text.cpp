/*
 * Converts between doubles and text in a fixed, locale-free form. On the way out, a value becomes
 * a Decimal (a digit string plus point position), is rounded on those digits rather than in
 * binary, and is then laid out either in general form or by a pattern that is split into sections,
 * parsed into items and filled in. On the way in, the UTF-16 and 8-bit entry points share one
 * scanner, whose flag decides whether trailing text ends the number or is an error. The integer
 * conversions round half to even first and check the range afterwards. The functions keep no state
 * between calls.
 */
#include "common/number_text.h"

#include <QList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace common {

namespace {

// value = 0.digits x 10^pointPos; no digits means zero. Digits carry no trailing zeros.
struct Decimal {
    // The point position counts from the left end of the digits, so 12.5 is "125" with pointPos 2
    // and 0.05 is "5" with pointPos -1.
    std::string digits;
    int pointPos = 0;

    bool isZero() const { return digits.empty(); }
};

// Dropping zeros on the right leaves pointPos as it is: "1200" with 4 becomes "12" with 4, still
// 1200. When nothing remains, pointPos goes back to 0 so that zero has a single form and isZero
// can test for emptiness alone.
void stripTrailingZeros(Decimal& d) {
    while (!d.digits.empty() && d.digits.back() == '0') {
        d.digits.pop_back();
    }
    if (d.digits.empty()) {
        d.pointPos = 0;
    }
}

// |value| with the given number of significant digits (correctly rounded by to_chars).
Decimal toDecimal(double value, int significant) {
    // The sign is lost here, and NaN and infinity come back as zero, so callers have to deal with
    // both before or after the call.
    Decimal d;
    value = std::fabs(value);
    if (value == 0.0 || !std::isfinite(value)) {
        return d;
    }
    char buffer[64];
    const auto res =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, significant - 1);
    const std::string text(buffer, res.ptr);
    const std::size_t e = text.find('e');
    for (std::size_t i = 0; i < e; ++i) {
        if (text[i] != '.') {
            d.digits += text[i];
        }
    }
    // from_chars does not accept a leading "+", so it is skipped together with the "e", while a
    // "-" is left in place. Scientific form has one digit before the point, hence the + 1: 12.5 is
    // printed as 1.25e+01 and gets pointPos 2.
    int exponent = 0;
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
    d.pointPos = exponent + 1;
    stripTrailingZeros(d);
    return d;
}

// Keeps `keep` significant digits, rounding the rest away.
void roundDigits(Decimal& d, int keep, bool halfEven) {
    if (d.isZero() || keep >= static_cast<int>(d.digits.size())) {
        return;
    }
    // A negative count means that the first digit lies at least one place below the first dropped
    // position, so the value is under half a unit: 0.05 at 0 decimals has keep -1 and becomes
    // zero.
    if (keep < 0) {
        d = Decimal{};
        return;
    }
    // Only the first dropped digit and whether anything non-zero follows it matter; an exact half
    // is the one case where halfEven makes a difference.
    const char next = d.digits[static_cast<std::size_t>(keep)];
    bool restNonZero = false;
    for (std::size_t i = static_cast<std::size_t>(keep) + 1; i < d.digits.size(); ++i) {
        restNonZero = restNonZero || d.digits[i] != '0';
    }
    bool up = next > '5' || (next == '5' && restNonZero);
    if (next == '5' && !restNonZero) {
        if (!halfEven) {
            up = true;
        } else {
            // With no digit kept, the digit before the half counts as 0, which is even, so 0.5
            // goes to 0 under half-even.
            const char previous = keep > 0 ? d.digits[static_cast<std::size_t>(keep - 1)] : '0';
            up = (previous - '0') % 2 == 1;
        }
    }
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        // The carry runs left through nines. For 9.99 at one decimal, "99" turns into "00", a "1"
        // goes in front and pointPos rises from 1 to 2; stripping then leaves "1" with 2, which is
        // 10.
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
            d.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++d.digits[static_cast<std::size_t>(i)];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.pointPos;
        }
    }
    stripTrailingZeros(d);
}

// Rounds to `decimals` digits after the point.
void roundDecimals(Decimal& d, int decimals, bool halfEven) {
    // The digits before the point number pointPos, so 12.345 at 2 decimals keeps 2 + 2 = 4 digits.
    // For values below 0.1 pointPos is negative and reduces the count.
    roundDigits(d, d.pointPos + decimals, halfEven);
}

double decimalToDouble(const Decimal& d) {
    if (d.isZero()) {
        return 0.0;
    }
    // The text mirrors the definition of Decimal, so "125" with pointPos 1 is read back from
    // "0.125e1" as 1.25.
    const std::string text = "0." + d.digits + "e" + std::to_string(d.pointPos);
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Layout is chosen from the digits after rounding, so a value that rounds up to 1E+15 already
// takes the E form. NaN gets no blank, and negative zero gets no minus because it is not below 0.
QString generalText(double value, int significant, bool leadingBlank) {
    QString out;
    if (std::isnan(value)) {
        return QStringLiteral("NaN");
    }
    if (value < 0) {
        out += u'-';
    } else if (leadingBlank) {
        out += u' ';
    }
    if (std::isinf(value)) {
        return out + QStringLiteral("Inf");
    }
    const Decimal d = toDecimal(value, significant);
    if (d.isZero()) {
        return out + u'0';
    }
    const int exponent = d.pointPos - 1;
    const QString digits = QString::fromLatin1(d.digits.data(), static_cast<qsizetype>(d.digits.size()));
    // With 15 digits, exponent 14 is still written out in full and 15 is not; at the small end
    // 0.0001 (exponent -4) is written out and 0.00001 becomes 1E-05.
    if (exponent >= significant || exponent < -4) {
        out += digits.left(1);
        if (digits.size() > 1) {
            out += u'.' + digits.mid(1);
        }
        out += exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+");
        // Two is the minimum width only; an exponent of 100 keeps its three digits.
        out += QStringLiteral("%1").arg(std::abs(exponent), 2, 10, QLatin1Char('0'));
        return out;
    }
    if (d.pointPos <= 0) {
        if (!leadingBlank) {
            out += u'0';
        }
        // -pointPos is the number of zeros between the point and the first digit: one for 0.05.
        out += u'.' + QString(-d.pointPos, u'0') + digits;
        return out;
    }
    if (digits.size() <= d.pointPos) {
        // Whole numbers get back the zeros that were stripped: "12" with pointPos 4 is 1200.
        return out + digits + QString(d.pointPos - digits.size(), u'0');
    }
    return out + digits.left(d.pointPos) + u'.' + digits.mid(d.pointPos);
}

// A carriage return is missing here on purpose of the scan below: it ends a leading number,
// whereas the whole-text mode skips it too.
bool isIgnoredBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n';
}

// Shared by the UTF-16 and 8-bit entry points: the text with blanks removed, as ASCII.
template <typename CharAt>
Result<double> parseLeading(qsizetype size, CharAt charAt, bool wholeText) {
    // Blanks go first so that the scan need not look for them between digits. A non-ASCII
    // character is replaced, not dropped, by a byte that no branch below accepts; it therefore
    // ends the number instead of joining the digits on either side.
    std::string compact;
    compact.reserve(static_cast<std::size_t>(std::min<qsizetype>(size, 4096)));
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = charAt(i);
        if (wholeText ? (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n') : isIgnoredBlank(c)) {
            continue;
        }
        compact += c < 0x80 ? static_cast<char>(c) : '\x7f';
    }
    const auto fail = [](const char* why) { return Result<double>::failure(QString::fromLatin1(why)); };
    const std::size_t n = compact.size();
    std::size_t pos = 0;

    // The prefix has to come first, as a sign before "&" is not recognised. Digits add up in a
    // double, so nothing wraps round: &HFFFF is 65535. Scanning stops at the first digit outside
    // the base, so "&O18" gives 1 as a leading number and an error as a whole text.
    if (n >= 2 && compact[0] == '&' &&
        (compact[1] == 'H' || compact[1] == 'h' || compact[1] == 'O' || compact[1] == 'o')) {
        const bool hex = compact[1] == 'H' || compact[1] == 'h';
        pos = 2;
        double value = 0.0;
        std::size_t digits = 0;
        while (pos < n) {
            const char c = compact[pos];
            int digit = -1;
            if (c >= '0' && c <= '7') {
                digit = c - '0';
            } else if (hex && (c == '8' || c == '9')) {
                digit = c - '0';
            } else if (hex && c >= 'a' && c <= 'f') {
                digit = c - 'a' + 10;
            } else if (hex && c >= 'A' && c <= 'F') {
                digit = c - 'A' + 10;
            }
            if (digit < 0) {
                break;
            }
            value = value * (hex ? 16.0 : 8.0) + digit;
            ++digits;
            ++pos;
            // The limit stops the loop well before the sum could turn into infinity.
            if (value > 1e300) {
                return fail("number too large");
            }
        }
        if (wholeText && (digits == 0 || pos != n)) {
            return fail("not a number");
        }
        return value;
    }

    std::string number;
    // A "+" is consumed but not copied, because from_chars would reject it.
    if (pos < n && (compact[pos] == '+' || compact[pos] == '-')) {
        if (compact[pos] == '-') {
            number += '-';
        }
        ++pos;
    }
    // Digits on both sides of the point are counted together, so "5." and ".5" are numbers while
    // "." and "-" are not.
    std::size_t mantissaDigits = 0;
    while (pos < n && compact[pos] >= '0' && compact[pos] <= '9') {
        number += compact[pos++];
        ++mantissaDigits;
    }
    if (pos < n && compact[pos] == '.') {
        number += '.';
        ++pos;
        while (pos < n && compact[pos] >= '0' && compact[pos] <= '9') {
            number += compact[pos++];
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0) {
        if (wholeText) {
            return fail("not a number");
        }
        return 0.0;
    }
    bool negativeExponent = false;
    if (pos < n &&
        (compact[pos] == 'E' || compact[pos] == 'e' || compact[pos] == 'D' || compact[pos] == 'd')) {
        // The exponent is read ahead and taken over only if it has a digit. "2E" therefore gives 2
        // as a leading number, with pos still on the "E", which makes it an error as a whole text.
        // "D" is rewritten as "e", so "1D5" is 100000.
        std::size_t look = pos + 1;
        std::string exponent = "e";
        if (look < n && (compact[look] == '+' || compact[look] == '-')) {
            negativeExponent = compact[look] == '-';
            exponent += compact[look];
            ++look;
        }
        const std::size_t firstDigit = look;
        while (look < n && compact[look] >= '0' && compact[look] <= '9') {
            exponent += compact[look++];
        }
        if (look > firstDigit) {
            number += exponent;
            pos = look;
        }
    }
    if (wholeText && pos != n) {
        return fail("not a number");
    }
    double value = 0.0;
    const auto res = std::from_chars(number.data(), number.data() + number.size(), value);
    // from_chars reports too large and too small with the same code, so the exponent's sign has to
    // tell them apart: 1E-400 reads as 0 and 1E400 fails.
    if (res.ec == std::errc::result_out_of_range) {
        if (negativeExponent) {
            return 0.0;  // underflow
        }
        return fail("number too large");
    }
    if (res.ec != std::errc()) {
        return wholeText ? fail("not a number") : Result<double>(0.0);
    }
    return value;
}

// Rounding comes before the check, so for 16 bits 32767.4 fits and 32767.5, which rounds to 32768,
// does not. Infinity passes through the rounding and fails as an overflow. T must have limits that
// a double holds exactly, as the 8, 16 and 32 bit types do.
template <typename T>
Result<T> roundedInRange(double value, const char* typeName) {
    if (std::isnan(value)) {
        return Result<T>::failure(QStringLiteral("not a number"));
    }
    const double rounded = roundHalfEven(value);
    if (rounded < static_cast<double>(std::numeric_limits<T>::min()) ||
        rounded > static_cast<double>(std::numeric_limits<T>::max())) {
        return Result<T>::failure(
            QStringLiteral("overflow: %1 does not fit %2").arg(plainText(value), QLatin1String(typeName)));
    }
    return static_cast<T>(rounded);
}

// ---- Format patterns ------------------------------------------------------------------------

enum class ItemKind { Literal, Digit, Point, Exponent };

// One piece of a pattern, in output order; kind decides which of the other fields mean anything.
struct Item {
    ItemKind kind = ItemKind::Literal;
    QString text;             // Literal
    bool zero = false;        // Digit: '0' (else '#')
    bool alwaysSign = false;  // Exponent: "E+" shows "+"
    QChar letter;             // Exponent: 'E' or 'e'
    // The minimum width of the exponent, counted from its "0"s alone.
    int exponentDigits = 0;
};

// Commas that group or scale leave no item behind, only grouping or scaleThousands. A percent sign
// sets the flag and also stays in items as a literal, since it is both an instruction and visible
// text.
struct Section {
    QList<Item> items;
    bool grouping = false;
    int scaleThousands = 0;
    bool percent = false;
};

// Escapes and quoted runs are copied with their marks because parseSection still has to interpret
// them; here they only hide a ";" from the split. The result has at least one entry, even for an
// empty pattern, and an unclosed quote runs to the end.
QList<QString> splitSections(QStringView pattern) {
    QList<QString> sections{QString()};
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'\\' && i + 1 < pattern.size()) {
            sections.last() += c;
            sections.last() += pattern[++i];
        } else if (c == u'"') {
            const qsizetype end = pattern.indexOf(u'"', i + 1);
            const qsizetype stop = end < 0 ? pattern.size() - 1 : end;
            sections.last() += pattern.mid(i, stop - i + 1);
            i = stop;
        } else if (c == u';') {
            sections.append(QString());
        } else {
            sections.last() += c;
        }
    }
    return sections;
}

// Characters that have lost their special role fall through to the literal branch: a second ".", a
// comma after the point, or "0" and "#" after the exponent. Hence there are no Digit items behind
// an Exponent item.
Section parseSection(QStringView text) {
    Section section;
    bool seenPoint = false;
    bool seenExponent = false;
    const auto appendLiteral = [&section](const QString& literal) {
        if (!section.items.isEmpty() && section.items.last().kind == ItemKind::Literal) {
            section.items.last().text += literal;
        } else {
            Item item;
            item.text = literal;
            section.items.append(item);
        }
    };
    // Comma positions are settled after the scan: they need to see what follows them.
    QList<qsizetype> commaItems;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\') {
            if (i + 1 < text.size()) {
                appendLiteral(QString(text[++i]));
            }
        } else if (c == u'"') {
            const qsizetype end = text.indexOf(u'"', i + 1);
            const qsizetype stop = end < 0 ? text.size() : end;
            appendLiteral(text.mid(i + 1, stop - i - 1).toString());
            i = stop;
        } else if ((c == u'0' || c == u'#') && !seenExponent) {
            Item item;
            item.kind = ItemKind::Digit;
            item.zero = c == u'0';
            section.items.append(item);
        } else if (c == u'.' && !seenPoint && !seenExponent) {
            Item item;
            item.kind = ItemKind::Point;
            section.items.append(item);
            seenPoint = true;
        } else if (c == u',' && !seenPoint && !seenExponent) {
            // Stores the index the next item will get, so items below it stand before the comma
            // and the others after it.
            commaItems.append(section.items.size());
        } else if ((c == u'E' || c == u'e') && !seenExponent && i + 1 < text.size() &&
                   (text[i + 1] == u'+' || text[i + 1] == u'-')) {
            Item item;
            item.kind = ItemKind::Exponent;
            item.letter = c;
            item.alwaysSign = text[i + 1] == u'+';
            // Skips the letter and the sign; the step back after the loop offsets the ++i of the
            // outer loop, which would otherwise swallow the next character.
            i += 2;
            while (i < text.size() && (text[i] == u'0' || text[i] == u'#')) {
                item.exponentDigits += text[i] == u'0' ? 1 : 0;
                ++i;
            }
            --i;
            section.items.append(item);
            seenExponent = true;
        } else if (c == u'%') {
            section.percent = true;
            appendLiteral(QStringLiteral("%"));
        } else {
            appendLiteral(QString(c));
        }
    }
    // A comma with digit placeholders on both sides groups thousands; commas right after the last
    // integer placeholder scale by 1000 each.
    for (const qsizetype at : commaItems) {
        // "#,##0" has placeholders on both sides and sets grouping. In "0,," each comma has one
        // only before it, so the scale is 2 and 5000000 shows as 5. A comma before the first
        // placeholder does nothing.
        bool digitBefore = false;
        for (qsizetype k = 0; k < at; ++k) {
            digitBefore = digitBefore || section.items[k].kind == ItemKind::Digit;
        }
        bool digitAfterInInteger = false;
        for (qsizetype k = at; k < section.items.size() && section.items[k].kind != ItemKind::Point; ++k) {
            digitAfterInInteger = digitAfterInInteger || section.items[k].kind == ItemKind::Digit;
        }
        if (digitBefore && digitAfterInInteger) {
            section.grouping = true;
        } else if (digitBefore) {
            ++section.scaleThousands;
        }
    }
    return section;
}

// A comma goes wherever the number of digits still to come is a multiple of three: before the 2
// and the 5 in 1234567.
QString groupThousands(const QString& digits) {
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) {
            out += u',';
        }
        out += digits[i];
    }
    return out;
}

// Formats |value| with one parsed section; `showMinus` puts "-" in front when it stays non-zero.
QString formatWithSection(double value, const Section& section, bool showMinus, QChar decimalSeparator) {
    // The placeholders are counted first because the minimum digit count below is measured from
    // the point leftwards and needs the total.
    int intPlaceholders = 0;
    int fracPlaceholders = 0;
    int firstZeroFromRight = 0;  // integer placeholders from the leftmost "0" to the point
    const Item* exponentItem = nullptr;
    bool afterPoint = false;
    for (const Item& item : section.items) {
        if (item.kind == ItemKind::Point) {
            afterPoint = true;
        } else if (item.kind == ItemKind::Exponent) {
            exponentItem = &item;
        } else if (item.kind == ItemKind::Digit) {
            if (afterPoint) {
                ++fracPlaceholders;
            } else {
                ++intPlaceholders;
            }
        }
    }
    {
        // The leftmost "0" forces a digit at each later integer place, even at a "#": "#00"
        // requires two digits, and "0##" shows 5 as 005.
        int index = 0;
        for (const Item& item : section.items) {
            if (item.kind == ItemKind::Point || item.kind == ItemKind::Exponent) {
                break;
            }
            if (item.kind == ItemKind::Digit) {
                if (item.zero && firstZeroFromRight == 0) {
                    firstZeroFromRight = intPlaceholders - index;
                }
                ++index;
            }
        }
    }

    // Scaling comes before rounding so that rounding applies to the number shown: 0.125 with "0%"
    // becomes 12.5 and then 13%.
    double magnitude = std::fabs(value);
    if (section.percent) {
        magnitude *= 100.0;
    }
    for (int k = 0; k < section.scaleThousands; ++k) {
        magnitude /= 1000.0;
    }

    Decimal d = toDecimal(magnitude, 15);
    int exponent = 0;
    if (exponentItem != nullptr) {
        // The integer placeholders set how many digits stand before the point. 12345 with
        // "0.00E+00" keeps three digits and gives 1.23E+04. The exponent is taken again after
        // rounding, since a carry moves the point: 9999 with "0.0E+0" becomes 1.0E+4. Zero keeps
        // exponent 0.
        const int leading = std::max(intPlaceholders, 1);
        if (!d.isZero()) {
            exponent = d.pointPos - leading;
            roundDigits(d, leading + fracPlaceholders, false);
            exponent = d.pointPos - leading;
            d.pointPos = leading;
        }
    } else {
        roundDecimals(d, fracPlaceholders, false);
    }

    // Integer and fraction digits of the rounded value.
    QString intDigits;
    QString fracDigits;
    if (!d.isZero()) {
        const QString all = QString::fromLatin1(d.digits.data(), static_cast<qsizetype>(d.digits.size()));
        if (d.pointPos > 0) {
            intDigits = all.left(d.pointPos);
            intDigits += QString(std::max<qsizetype>(0, d.pointPos - all.size()), u'0');
            fracDigits = all.mid(d.pointPos);
        } else {
            fracDigits = QString(-d.pointPos, u'0') + all;
        }
    }
    // Brings the fraction to exactly one digit per placeholder, which the indexing below depends
    // on; 1.5 with "0.00" gets "50".
    fracDigits = fracDigits.left(fracPlaceholders);
    fracDigits += QString(fracPlaceholders - fracDigits.size(), u'0');
    // Padding has to precede grouping so that the added zeros get commas as well: 5 with "0,000"
    // shows 0,005.
    if (intDigits.size() < firstZeroFromRight) {
        intDigits = QString(firstZeroFromRight - intDigits.size(), u'0') + intDigits;
    }
    if (section.grouping) {
        intDigits = groupThousands(intDigits);
    }
    // Trailing zeros at "#" positions are dropped.
    int fracShown = fracPlaceholders;
    {
        // Trimming stops at the first "0" placeholder or non-zero digit from the right: 1.5 with
        // "0.0#" shows 1.5. The point itself is not trimmed, so 2 with "0.##" shows "2.".
        QList<bool> fracZeroFlags;
        bool seen = false;
        for (const Item& item : section.items) {
            if (item.kind == ItemKind::Point) {
                seen = true;
            } else if (seen && item.kind == ItemKind::Digit) {
                fracZeroFlags.append(item.zero);
            }
        }
        while (fracShown > 0 && !fracZeroFlags[fracShown - 1] && fracDigits[fracShown - 1] == u'0') {
            --fracShown;
        }
    }

    QString out;
    // The test uses the rounded digits, so -0.001 with "0.00" has no minus. The sign goes before
    // any literal the pattern starts with.
    if (showMinus && !d.isZero()) {
        out += u'-';
    }
    int intIndex = 0;
    int fracIndex = 0;
    // Integer digits are spread over the placeholders from the right; extra ones go in front.
    const qsizetype spare = intDigits.size() - intPlaceholders;
    bool pointDone = false;
    for (const Item& item : section.items) {
        switch (item.kind) {
            case ItemKind::Literal:
                out += item.text;
                break;
            case ItemKind::Digit:
                if (!pointDone) {
                    // Commas break the match between digits and placeholders, so the first
                    // placeholder takes the whole grouped number and the rest add nothing.
                    if (section.grouping) {
                        if (intIndex == 0) {
                            out += intDigits;
                        }
                    } else {
                        // 12345 with "00-00" has one spare digit, which goes out ahead of the
                        // first placeholder: 123-45.
                        if (intIndex == 0 && spare > 0) {
                            out += intDigits.left(spare);
                        }
                        // With fewer digits than placeholders spare is negative, and the leftmost
                        // places fall outside intDigits and stay blank.
                        const qsizetype at = intIndex + spare;  // position within intDigits
                        if (at >= 0 && at < intDigits.size()) {
                            out += intDigits[at];
                        }
                    }
                    ++intIndex;
                } else {
                    if (fracIndex < fracShown) {
                        out += fracDigits[fracIndex];
                    }
                    ++fracIndex;
                }
                break;
            case ItemKind::Point:
                // A pattern such as ".00" has no place for the integer digits, so they go right
                // before the point: 12.5 shows as 12.50.
                if (intPlaceholders == 0) {
                    out += intDigits;
                }
                out += decimalSeparator;
                pointDone = true;
                break;
            case ItemKind::Exponent:
                if (!pointDone && intPlaceholders == 0) {
                    out += intDigits;
                }
                out += item.letter;
                if (exponent < 0) {
                    out += u'-';
                } else if (item.alwaysSign) {
                    out += u'+';
                }
                out +=
                    QStringLiteral("%1").arg(std::abs(exponent), item.exponentDigits, 10, QLatin1Char('0'));
                break;
        }
    }
    // Nothing in the loop has placed the integer digits in this case. They are empty for zero, so
    // a zero section made of literals shows just its text.
    if (intPlaceholders == 0 && !pointDone && exponentItem == nullptr) {
        out += intDigits;
    }
    return out;
}

}  // namespace

QString strText(double value) {
    return generalText(value, 15, true);
}

// Seven digits hide the tail that widening to double reveals: 0.1f shows as " .1".
QString strTextSingle(float value) {
    return generalText(static_cast<double>(value), 7, true);
}

QString plainText(double value) {
    return generalText(value, 15, false);
}

QString plainTextSingle(float value) {
    return generalText(static_cast<double>(value), 7, false);
}

Result<double> leadingNumber(QStringView text) {
    return parseLeading(
        text.size(), [text](qsizetype i) { return text[i].unicode(); }, false);
}

// Going through unsigned char keeps bytes from 0x80 up positive; the scanner then treats them as
// non-ASCII, and they end the number.
Result<double> leadingNumber(const QByteArray& bytes) {
    return parseLeading(
        bytes.size(),
        [&bytes](qsizetype i) { return static_cast<char16_t>(static_cast<unsigned char>(bytes[i])); }, false);
}

double val(QStringView text) {
    return leadingNumber(text).valueOr(0.0);
}

double val(const QByteArray& bytes) {
    return leadingNumber(bytes).valueOr(0.0);
}

// Blanks are removed before the scan, so those between digits vanish as well and "1 2" reads as
// 12. An empty text is an error.
Result<double> parseNumber(QStringView text) {
    return parseLeading(
        text.size(), [text](qsizetype i) { return text[i].unicode(); }, true);
}

Result<bool> parseBool(QStringView text) {
    const QStringView trimmed = text.trimmed();
    if (trimmed.compare(u"True", Qt::CaseInsensitive) == 0) {
        return true;
    }
    if (trimmed.compare(u"False", Qt::CaseInsensitive) == 0) {
        return false;
    }
    // Any non-zero number counts as true, so "-1" and "&H1" do; the number's own error is replaced
    // by one that also names the two words.
    const Result<double> number = parseNumber(trimmed);
    if (!number) {
        return Result<bool>::failure(QStringLiteral("not True, False or a number"));
    }
    return number.value() != 0.0;
}

QString boolText(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

double roundToDecimals(double value, int decimals) {
    if (!std::isfinite(value)) {
        return value;
    }
    // Zero and negative counts both round to a whole number; a negative count does not round to
    // tens.
    if (decimals <= 0) {
        return roundHalfEven(value);
    }
    // Halves are judged on the decimal digits: 1.015 at 2 decimals is "1015" with three digits
    // kept, and the 1 before the half is odd, so the result is 1.02.
    Decimal d = toDecimal(value, 15);
    roundDecimals(d, decimals, true);
    const double magnitude = decimalToDouble(d);
    return value < 0 ? -magnitude : magnitude;
}

std::optional<std::int64_t> toIntegerInRange(double value, std::int64_t lowest, std::int64_t highest) {
    if (!std::isfinite(value))
        return std::nullopt;
    // The range applies to the rounded value: with highest 10, 10.5 rounds to 10 and is accepted,
    // while 10.6 gives nullopt.
    const double r = roundHalfEven(value);
    if (r < static_cast<double>(lowest) || r > static_cast<double>(highest))
        return std::nullopt;
    return static_cast<std::int64_t>(r);
}

Result<std::int16_t> toInt16(double value) {
    return roundedInRange<std::int16_t>(value, "16 bits");
}

Result<std::int32_t> toInt32(double value) {
    return roundedInRange<std::int32_t>(value, "32 bits");
}

// Half-even shows at both ends: -0.5 rounds to 0 and fits, 255.5 rounds to 256 and fails.
Result<std::uint8_t> toByte(double value) {
    return roundedInRange<std::uint8_t>(value, "a byte");
}

QString formatNumber(double value, QStringView pattern) {
    return formatNumber(value, pattern, u'.');
}

QString formatNumber(double value, QStringView pattern, QChar decimalSeparator) {
    if (pattern.isEmpty() || !std::isfinite(value)) {
        return plainText(value);
    }
    const QList<QString> texts = splitSections(pattern);
    // Missing or empty sections fall back to the first. The result is a view into texts, which
    // must therefore outlive the parsing.
    const auto sectionText = [&texts](int index) -> QStringView {
        return index < texts.size() && !texts[index].isEmpty() ? QStringView(texts[index])
                                                               : QStringView(texts[0]);
    };
    // The section is picked by the value before rounding, so 0.001 uses the positive section even
    // when it shows as 0.00.
    if (value == 0.0 && texts.size() >= 3) {
        return formatWithSection(0.0, parseSection(sectionText(2)), false, decimalSeparator);
    }
    // An empty negative section is passed over, and the value then takes the first section with a
    // minus sign.
    if (value < 0.0 && texts.size() >= 2 && !texts[1].isEmpty()) {
        return formatWithSection(value, parseSection(texts[1]), false, decimalSeparator);
    }
    return formatWithSection(value, parseSection(sectionText(0)), value < 0.0, decimalSeparator);
}

}  // namespace common
