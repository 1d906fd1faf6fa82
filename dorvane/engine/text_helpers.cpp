/*
 * Turns date values, angles, hours and minute counts into zero-padded display texts, and checks
 * typed times of day. Degrees and hours share one routine that cuts minutes instead of rounding
 * them, while dates take their order from a format number and their separator from a locale. Time
 * entry runs the other way: trim, check characters and colons, split, pad, check ranges, then
 * write the normalised text back. No state is kept between calls, but the date caption and the
 * time entry are changed through the caller's references.
 */
#include "dorvane/engine/text_helpers.h"

#include "dorvane/engine/ephemeris.h"

#include <cmath>

namespace dorvane::engine {

namespace {

// Pads but does not cut: 7 gives 07 and 123 stays 123.
QString twoDigits(long long value) {
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

// Leading digits with at most one "." read as a decimal number; anything else reads as 0.
double leadingDecimal(const QString& text) {
    QString number;
    bool seenPoint = false;
    for (const QChar ch : text) {
        if (ch.isDigit()) {
            number += ch;
        } else if (ch == QLatin1Char('.') && !seenPoint) {
            seenPoint = true;
            number += ch;
        } else {
            break;
        }
    }
    bool ok = false;
    const double value = number.toDouble(&ok);  // QString::toDouble always reads "." as the point
    return ok ? value : 0.0;
}

bool allDigits(const QString& text) {
    if (text.isEmpty())
        return false;
    // Compared with 0 to 9 directly because QChar::isDigit also accepts the digits of other
    // scripts.
    for (const QChar ch : text)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return false;
    return true;
}

}  // namespace

QChar dateSeparator(const QLocale& locale) {
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    // Takes the first character that is not a letter, space or quote: dd.MM.yy gives a point. A
    // pattern without one falls through to the slash.
    for (const QChar ch : format) {
        if (!ch.isLetter() && !ch.isSpace() && ch != QLatin1Char('\''))
            return ch;
    }
    return QLatin1Char('/');
}

QString FormatDateByPreference(double dateValue, int dFormat, QString& caption, const QLocale& locale) {
    const MomentFields f = splitDateValue(dateValue);
    const QString sep(dateSeparator(locale));
    const QString yyyy = QString::number(f.year).rightJustified(4, QLatin1Char('0'));
    const QString mm = twoDigits(f.month);
    const QString dd = twoDigits(f.day);
    switch (dFormat) {
        case 0:
            caption = QStringLiteral("YYYY  MM  DD");
            return yyyy + sep + mm + sep + dd;
        case 1:
            caption = QStringLiteral("MM  DD YYYY");
            return mm + sep + dd + sep + yyyy;
        case 2:
            caption = QStringLiteral("DD  MM  YYYY");
            return dd + sep + mm + sep + yyyy;
        default:
            return QString();
    }
}

QString DegreesToDDMM(double value) {
    // The size limit keeps the cast to long long in range and the whole part to 15 digits, which
    // fit the buffer below. NaN and infinity stop here too.
    if (!std::isfinite(value) || std::fabs(value) >= 1e15)
        return QStringLiteral("00:00");
    // Splitting the magnitude makes -5.5 into 5 and 30; flooring the signed value would start from
    // -6. The sign is added back from value, so -0.5 still shows it.
    const double magnitude = std::fabs(value);
    const double whole = std::trunc(magnitude);
    long long minutes = static_cast<long long>(std::floor(60.0 * (magnitude - whole)));
    if (minutes > 59)
        minutes = 59;
    // Written into a small buffer: the position procedures format four of these per moment.
    char digits[24];
    int n = 0;
    long long units = static_cast<long long>(whole);
    // Digits come out lowest first, 123 as 3, 2, 1, and are reversed when copied to text. The body
    // runs at least once, so 0 yields a digit and one padding zero is enough.
    do {
        digits[n++] = static_cast<char>('0' + units % 10);
        units /= 10;
    } while (units > 0);
    if (n < 2)
        digits[n++] = '0';
    char text[32];
    int length = 0;
    if (value < 0.0)
        text[length++] = '-';
    while (n > 0)
        text[length++] = digits[--n];
    text[length++] = ':';
    text[length++] = static_cast<char>('0' + minutes / 10);
    text[length++] = static_cast<char>('0' + minutes % 10);
    // The length is passed because text has no terminating zero.
    return QString::fromLatin1(text, length);
}

QString HoursToHHMM(double value) {
    return DegreesToDDMM(value);
}

QString MinutesToHHMM(double minutes) {
    if (!std::isfinite(minutes))
        return QStringLiteral("00:00");
    const double hours = std::floor(minutes / 60.0);
    const double rest = std::floor(minutes - 60.0 * hours);
    return QString::number(hours, 'f', 0).rightJustified(2, QLatin1Char('0')) + QLatin1Char(':') +
           QString::number(rest, 'f', 0).rightJustified(2, QLatin1Char('0'));
}

common::Result<QString> ParseTimeEntry(QString& entry) {
    const auto refuse = [] {
        return common::Result<QString>::failure(QString::fromLatin1(kTimeFormatErrorText));
    };
    // Happens before any refusal, so the caller's text is trimmed even when the entry is turned
    // down.
    entry = entry.trimmed();
    if (entry.size() < 4)
        return refuse();

    // Positions counted from 1; 0 means "none".
    qsizetype c1 = 0;
    qsizetype c2 = 0;
    for (qsizetype i = 0; i < entry.size(); ++i) {
        const QChar ch = entry.at(i);
        if (!QStringLiteral("0123456789:.").contains(ch))
            return refuse();
        // c2 keeps the last colon, so a third one lands in the middle field: 1:2:3:4 gives minutes
        // of 2:3, which leadingDecimal reads as 2 and allDigits then refuses.
        if (ch == QLatin1Char(':')) {
            if (c1 == 0)
                c1 = i + 1;
            else
                c2 = i + 1;
        }
    }
    if (c1 < 2 || c2 < 4)
        return refuse();

    // Counted from 1, a colon's position is also the 0-based index of the character after it. For
    // 9:5:7, c1 is 2 and c2 is 4, which gives 9, 5 and 7.
    QString hh = entry.left(c1 - 1);
    QString mm = entry.mid(c1, c2 - c1 - 1);
    QString ss = entry.mid(c2);
    // Empty fields are filled as well, so "12:30:" is read as 12:30:00.
    for (QString* field : {&hh, &mm, &ss})
        while (field->size() < 2)
            field->prepend(QLatin1Char('0'));

    const double h = leadingDecimal(hh);
    const double m = leadingDecimal(mm);
    const double s = leadingDecimal(ss);
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59)
        return refuse();

    // A time of day is whole numbers only; fractions and stray points are refused.
    if (!allDigits(hh) || !allDigits(mm) || !allDigits(ss))
        return refuse();

    // Reached after every check has passed, so a refused entry is not left half normalised.
    entry = hh + QLatin1Char(':') + mm + QLatin1Char(':') + ss;
    return entry;
}

}  // namespace dorvane::engine
