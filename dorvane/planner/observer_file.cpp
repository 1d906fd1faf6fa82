/*
 * Converts observer files to and from sites and searches the place list. Loading splits the bytes
 * into three texts, then turns them into range-checked numbers, and the caller's site is assigned
 * only when both stages succeed. Saving converts the longitude to degrees west before quoting the
 * fields. In the place list a line starting with an asterisk opens a region, and a city line is
 * followed by its latitude and longitude lines.
 */
#include "dorvane/planner/observer_file.h"

#include "common/lat_lng.h"
#include "common/number_text.h"
#include "common/text_1252.h"
#include "platform/files/atomic_file.h"

#include <QFile>

namespace dorvane::planner {

namespace {

// Reads one field in the classic input form from pos; false at the end of the data.
bool nextField(const QByteArray& bytes, qsizetype& pos, QByteArray& field) {
    const qsizetype n = bytes.size();
    // Blanks and line ends before a field are skipped.
    while (pos < n && (bytes[pos] == ' ' || bytes[pos] == '\t' || bytes[pos] == '\r' || bytes[pos] == '\n'))
        ++pos;
    // Trailing blanks and line ends therefore do not count as another field, whereas an empty pair
    // of quotes does.
    if (pos >= n)
        return false;
    field.clear();
    if (bytes[pos] == '"') {
        ++pos;
        const qsizetype close = bytes.indexOf('"', pos);
        // Without a closing quote the field takes the rest of the data. With one, commas and line
        // ends inside the quotes are part of the field.
        const qsizetype end = close < 0 ? n : close;
        field = bytes.mid(pos, end - pos);
        pos = close < 0 ? n : close + 1;
        // Anything up to the next comma or line end belongs to this field's tail.
        while (pos < n && bytes[pos] != ',' && bytes[pos] != '\r' && bytes[pos] != '\n')
            ++pos;
    } else {
        const qsizetype start = pos;
        while (pos < n && bytes[pos] != ',' && bytes[pos] != '\r' && bytes[pos] != '\n')
            ++pos;
        field = bytes.mid(start, pos - start).trimmed();
    }
    // Just one comma is consumed, so 1,,2 gives an empty middle field. Line ends are left for the
    // next call to skip.
    if (pos < n && bytes[pos] == ',')
        ++pos;
    return true;
}

// The reader knows no escape for a quote, so one left inside would end the field early.
QString quoted(const QString& text) {
    QString t = text;
    t.remove(QLatin1Char('"'));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

}  // namespace

// Commas and line ends separate alike, so 40,90,5 on one line reads the same as three lines. Data
// after the third field is ignored.
common::Result<ObserverFields> parseObserverFields(const QByteArray& bytes) {
    qsizetype pos = 0;
    QByteArray parts[3];
    for (auto& part : parts) {
        if (!nextField(bytes, pos, part)) {
            return common::Result<ObserverFields>::failure(QStringLiteral("Input past end of file"));
        }
    }
    return ObserverFields{common::fromWindows1252(parts[0]), common::fromWindows1252(parts[1]),
                          common::fromWindows1252(parts[2])};
}

// Only the start is looked at: "-.5", ",5" and "12abc" pass, while "-", "N40" and blank text do
// not. Callers still have to check the range.
bool startsWithNumber(const QString& text) {
    const QString t = text.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        ++i;
    if (i < t.size() && (t[i] == u'.' || t[i] == u','))
        ++i;
    return i < t.size() && t[i].isDigit();
}

common::Result<engine::ObserverSite> observerSiteFrom(const ObserverFields& fields) {
    using R = common::Result<engine::ObserverSite>;
    const double lat = common::DMSToLat(fields.latText);
    // The start of the text is tested as well as the value, so a blank field is refused whatever
    // number the conversion gives. The negated range also refuses a value that is not a number.
    if (!startsWithNumber(fields.latText) || !(lat >= -90.0 && lat <= 90.0)) {
        return R::failure(QStringLiteral("Invalid latitude \"%1\"").arg(fields.latText));
    }
    const double lng = common::DMSToLng(fields.longText);
    if (!startsWithNumber(fields.longText) || !(lng >= 0.0 && lng <= 360.0)) {
        return R::failure(QStringLiteral("Invalid longitude \"%1\"").arg(fields.longText));
    }
    const common::Result<double> tz = common::leadingNumber(fields.tzText);
    if (!startsWithNumber(fields.tzText) || !tz.ok() || !(tz.value() >= -24.0 && tz.value() <= 24.0)) {
        return R::failure(QStringLiteral("Invalid time zone \"%1\"").arg(fields.tzText));
    }
    // The texts are kept as they stood in the file, beside the numbers read from them; the angles
    // are narrowed to float.
    engine::ObserverSite site;
    site.ObserverLatText = fields.latText;
    site.ObserverLongText = fields.longText;
    site.ObserverLat = static_cast<float>(lat);
    site.ObserverLong = static_cast<float>(lng);
    site.ObserverTZ = tz.value();
    return site;
}

common::Status LoadObserverFile(const QString& path, engine::ObserverSite& site) {
    const auto fail = [&](const QString& reason) {
        return common::Status::failure(QStringLiteral("Error ") + reason +
                                       QStringLiteral("\r\n Occurred Loading ") + path);
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.exists() ? file.errorString() : QStringLiteral("File not found"));
    const QByteArray bytes = file.read(kMaxObserverFileBytes);
    file.close();
    const common::Result<ObserverFields> fields = parseObserverFields(bytes);
    if (!fields.ok())
        return fail(fields.errorText());
    const common::Result<engine::ObserverSite> read = observerSiteFrom(fields.value());
    if (!read.ok())
        return fail(read.errorText());
    site = read.value();
    return common::Status::success();
}

QByteArray writeObserverFile(const QString& latText, const QString& longText, const QString& tzText) {
    return common::joinLinesCrLf({common::toWindows1252(quoted(latText)),
                                  common::toWindows1252(quoted(longText)),
                                  common::toWindows1252(quoted(tzText))});
}

common::Status SaveObserverFile(const QString& path, const QString& latText, const QString& longText,
                                const QString& tzText, const QString& displayWest) {
    double lng = common::DMSToLng(longText);
    // Tested before the east conversion, because 360 minus the error value would no longer match
    // it.
    if (lng == common::kLatLngError)
        return common::Status::failure(QString::fromLatin1(kLongitudeSaveErrorText));
    // A displayed 270 east is stored as 90, which observerSiteFrom reads back as degrees west.
    if (displayWest == QLatin1String("E"))
        lng = 360.0 - lng;
    const auto fail = [](const QString& reason) {
        return common::Status::failure(
            QStringLiteral("An error occurred while trying to save the observer file.\r\n") + reason);
    };
    // Only the longitude is rewritten in normal form; the latitude and zone go out as the texts
    // passed in.
    const common::Status written =
        platform::writeFileAtomically(path, writeObserverFile(latText, common::LngToDMS(lng), tzText));
    if (!written.ok())
        return fail(written.errorText());
    return common::Status::success();
}

// Names come out without the asterisk, in file order and with any repeats kept.
QStringList placeRegions(const QByteArray& bytes) {
    QStringList out;
    for (const QByteArray& line : common::splitLines(bytes)) {
        if (line.startsWith('*'))
            out << common::fromWindows1252(line.mid(1));
    }
    return out;
}

QStringList placeCities(const QByteArray& bytes, const QString& region) {
    const QList<QByteArray> lines = common::splitLines(bytes);
    // The whole line must match byte for byte, so the region has to be spelled as placeRegions
    // returned it.
    const QByteArray header = '*' + common::toWindows1252(region);
    qsizetype i = lines.indexOf(header);
    QStringList out;
    // A header that is missing or is the last line lists nothing.
    if (i < 0 || i + 1 >= lines.size())
        return out;
    // Starts on the line after the header and stops at the next region, so cities of other regions
    // stay out.
    for (++i; i < lines.size(); ++i) {
        if (lines[i].startsWith('*'))
            break;
        // The file's last line is never a city: its coordinates would be missing.
        if (i == lines.size() - 1)
            break;
        // The comma marks a city; a line without one, such as a plain coordinate, is passed over.
        if (lines[i].contains(','))
            out << common::fromWindows1252(lines[i]);
    }
    return out;
}

std::optional<PlaceCoordinates> placeCoordinates(const QByteArray& bytes, const QString& city) {
    const QList<QByteArray> lines = common::splitLines(bytes);
    const qsizetype i = lines.indexOf(common::toWindows1252(city));
    // Two more lines must follow the city. In a list of ten lines, index 7 is the last that can be
    // used.
    if (i < 0 || i + 2 >= lines.size())
        return std::nullopt;
    return PlaceCoordinates{common::val(lines[i + 1]), common::val(lines[i + 2])};
}

// A file that cannot be opened gives no message: the lists come out empty and a city lookup finds
// nothing.
QByteArray readPlaceFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(kMaxPlaceFileBytes);
}

}  // namespace dorvane::planner
