/*
 * Converts angles between texts and degrees in both directions. The readers trim the text, take
 * the sign from it, find the colons and let unsignedAngle add up the fields; a text without a
 * colon goes straight to ValPoint. The writers share toDms and differ only in the constants they
 * pass. A field that does not fit makes unsignedAngle return nullopt, which the readers turn into
 * kLatLngError.
 */
#include "common/lat_lng.h"

#include <cmath>
#include <cstdint>
#include <optional>

#include "common/number_text.h"

namespace common {

namespace {

// A whole-number field: leading number without its sign when asked, rounded half to even, 16 bits.
Result<std::int16_t> wholeField(QStringView text, bool dropSign) {
    double value = val(text);
    if (dropSign) {
        value = std::fabs(value);
    }
    return toInt16(value);
}

// Positions of the first two colons, -1 for one that is absent. Without a second colon the text is
// degrees and minutes, and the minutes may then have decimals.
struct Colons {
    qsizetype first = -1;
    qsizetype second = -1;
};

Colons findColons(QStringView text) {
    Colons c;
    c.first = text.indexOf(u':');
    if (c.first >= 0) {
        c.second = text.indexOf(u':', c.first + 1);
    }
    return c;
}

// Degrees, minutes and seconds after the degrees field, or nullopt when a field does not fit.
std::optional<double> unsignedAngle(QStringView text, const Colons& c, bool degreesIncludeColon) {
    const Result<std::int16_t> degrees = wholeField(text.left(c.first + (degreesIncludeColon ? 1 : 0)), true);
    if (!degrees) {
        return std::nullopt;
    }
    if (c.second < 0) {
        return degrees.value() + ValPoint(text.mid(c.first + 1)) / 60.0;
    }
    const Result<std::int16_t> minutes = wholeField(text.mid(c.first + 1, c.second - c.first - 1), false);
    if (!minutes) {
        return std::nullopt;
    }
    return degrees.value() + minutes.value() / 60.0 + ValPoint(text.mid(c.second + 1)) / 3600.0;
}

// k1 scales the fraction of a degree and k2 divides it down to whole minutes; k3 turns what is
// left into seconds.
struct DmsConstants {
    double k1;
    double k2;
    bool cutRest;
    double k3;
    bool wrap360;
};

QString toDms(double x, const DmsConstants& k, QChar decimalSeparator) {
    if (!std::isfinite(x)) {
        return QString();
    }
    const double magnitude = std::fabs(x);
    double degrees = std::trunc(magnitude);
    const double fraction = magnitude - degrees;
    // The surplus in k1 lifts a fraction stored slightly too low over the minute boundary. For a
    // latitude fraction just under 0.1, 6000.5 gives about 600.05, hence 6 minutes, where 6000
    // would give 599 and 5 minutes.
    int minutes = static_cast<int>(std::floor(std::floor(fraction * k.k1) / k.k2));
    double rest = fraction - minutes / 60.0;
    if (k.cutRest && rest < 0.005) {
        rest = 0.0;
    }
    double seconds = rest * k.k3;
    // Tested as rounded to the one decimal shown, so 59.97 carries into the minutes instead of
    // appearing as 60.0.
    if (roundToDecimals(seconds, 1) >= 60.0) {
        seconds -= 60.0;
        minutes += 1;
    }
    if (minutes >= 60) {
        minutes = 0;
        degrees += 1.0;
        // Only a carry is wrapped: a longitude just below 360 becomes 0, while exactly 360 has no
        // carry and stays 360.
        if (k.wrap360 && degrees == 360.0) {
            degrees = 0.0;
        }
    }
    // The sign comes from x because the degrees may be 0: -0.5 gives "-0:30:00.0".
    QString text = x < 0 ? QStringLiteral("-") : QString();
    text += formatNumber(degrees, u"0") + u':' + formatNumber(minutes, u"00") + u':';
    QString secondsText = formatNumber(seconds, u"00.0");
    if (decimalSeparator != u'.') {
        secondsText.replace(u'.', decimalSeparator);
    }
    return text + secondsText;
}

}  // namespace

double ValPoint(QStringView text) {
    if (text.isEmpty()) {
        return 0.0;
    }
    QString copy = text.toString();
    copy.replace(u',', u'.');
    return val(copy);
}

double DMSToLat(QStringView text) {
    const QStringView t = text.trimmed();
    // The sign is kept apart from the degrees field, which would lose it in "-0:30". unsignedAngle
    // drops it from the number, and it is then applied to the whole angle: "-33:52:07,7" gives
    // -(33 + 52/60 + 7.7/3600), about -33.8688.
    const double sign = t.startsWith(u'-') ? -1.0 : 1.0;
    const Colons c = findColons(t);
    if (c.first < 0) {
        return ValPoint(t);
    }
    const std::optional<double> angle = unsignedAngle(t, c, true);
    if (!angle) {
        return kLatLngError;
    }
    const double result = sign * *angle;
    return result < -90.0 || result > 90.0 ? kLatLngError : result;
}

double DMSToLng(QStringView text) {
    QStringView t = text.trimmed();
    double sign = 1.0;
    if (t.startsWith(u'-')) {
        sign = -1.0;
        t = t.mid(1);
    }
    if (t.startsWith(u'+')) {
        t = t.mid(1);
    }
    const Colons c = findColons(t);
    if (c.first < 0) {
        return sign * ValPoint(t);
    }
    const std::optional<double> angle = unsignedAngle(t, c, false);
    if (!angle) {
        return kLatLngError;
    }
    double result = *angle;
    if (sign < 0) {
        // A western angle is counted on around the circle: "-10:30" gives 360 - 10.5 = 349.5.
        result = 360.0 - result;
    }
    return result < 0.0 || result > 360.0 ? kLatLngError : result;
}

QString LatToDMS(double latitudeDeg, QChar decimalSeparator) {
    return toDms(latitudeDeg, {6000.5, 100.0, true, 3600.005, false}, decimalSeparator);
}

QString LngToDMS(double longitudeDeg, QChar decimalSeparator) {
    return toDms(longitudeDeg, {60000.5, 1000.0, false, 3600.05, true}, decimalSeparator);
}

}  // namespace common
