/*
 * Reads and writes antenna text files and computes the lobe outlines the maps draw. readItems cuts
 * the bytes into items; readAntennaFile checks for the marker text, takes the lobe count, reads a
 * START/END block per lobe, then the text fields, and last fills the outlines. It works on a copy
 * of the earlier definition, so a text field the file lacks keeps its earlier value. The first
 * problem ends the read with a fault, which antennaFaultMessage turns into text.
 */
#include "dorvane/skyviews/antenna_file.h"

#include "common/number_text.h"
#include "common/text_1252.h"

#include <QFile>

#include <cmath>
#include <optional>

namespace dorvane::skyviews {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The last item containing the block marker for lobe k, with no further digit after k.
int findBlockMarker(const QStringList& items, const QString& word, int k) {
    // For lobe 1 the item "START LOBE 12" does not match, since a digit follows the marker. The
    // match is case-sensitive, unlike that of the keys.
    const QString marker = word + QString::number(k);
    int found = -1;
    for (int i = 0; i < items.size(); ++i) {
        const QString& item = items[i];
        for (qsizetype at = item.indexOf(marker); at >= 0; at = item.indexOf(marker, at + 1)) {
            const qsizetype after = at + marker.size();
            if (after >= item.size() || !item[after].isDigit()) {
                found = i;
                break;
            }
        }
    }
    return found;
}

// Keys must be in upper case, as the item is put in upper case before the search. The blank before
// the equals sign counts: "NAME=x" is not found by "NAME =".
int firstItemWith(const QStringList& items, const QString& key) {
    for (int i = 0; i < items.size(); ++i)
        if (items[i].toUpper().contains(key))
            return i;
    return -1;
}

// A key's value must be a whole number text; an empty or other text is a load error.
std::optional<double> keyNumber(const QString& item) {
    const QString value = valueAfterEquals(item);
    if (value.isEmpty())
        return std::nullopt;
    const common::Result<double> n = common::parseNumber(value);
    if (!n || !std::isfinite(*n))
        return std::nullopt;
    return *n;
}

QString notANumber(const QString& item) {
    return QStringLiteral("Type mismatch: ") + item;
}

// Reduces an angle into 0 <= a < 360 whatever its size.
double wrapDegrees(double a) {
    // fmod keeps the sign, so -30 stays -30 and then becomes 330. A tiny negative value plus 360
    // can round to 360 itself, which the last test turns into 0.
    double r = std::fmod(a, 360.0);
    if (r < 0.0)
        r += 360.0;
    if (r >= 360.0)
        r -= 360.0;
    return r;
}

}  // namespace

// Items end at a comma or a line end, and quotes let an item hold either. The line A, "b,c" gives
// A and b,c. Two commas in a row give an empty item, but a delimiter at the very end of the bytes
// adds none. An unclosed quote runs to the end of the bytes.
QStringList readItems(const QByteArray& bytes, int maxItems) {
    QStringList items;
    const qsizetype n = bytes.size();
    qsizetype pos = 0;
    while (pos < n && items.size() < maxItems) {
        while (pos < n && isBlank(bytes[pos]))
            ++pos;
        QByteArray item;
        if (pos < n && bytes[pos] == '"') {
            const qsizetype start = ++pos;
            while (pos < n && bytes[pos] != '"')
                ++pos;
            item = bytes.mid(start, pos - start);
            if (pos < n)
                ++pos;
            // Whatever follows the closing quote up to the delimiter belongs to nothing.
            while (pos < n && bytes[pos] != ',' && !isLineEnd(bytes[pos]))
                ++pos;
        } else {
            const qsizetype start = pos;
            while (pos < n && bytes[pos] != ',' && !isLineEnd(bytes[pos]))
                ++pos;
            item = bytes.mid(start, pos - start);
        }
        items << common::fromWindows1252(item).trimmed();
        if (pos < n) {
            // CR LF counts as one delimiter; otherwise an empty item would come between two lines.
            if (bytes[pos] == '\r' && pos + 1 < n && bytes[pos + 1] == '\n')
                ++pos;
            ++pos;
        }
    }
    return items;
}

QString valueAfterEquals(const QString& item) {
    const qsizetype eq = item.indexOf(QLatin1Char('='));
    if (eq < 0)
        return {};
    return item.mid(eq + 1).trimmed();
}

AntennaRead readAntennaFile(const QByteArray& bytes, const QString& path, AntennaReader reader,
                            const AntennaDefinition& before) {
    AntennaRead read;
    read.antenna = before;
    const auto refuse = [&read](AntennaFault fault) {
        read.fault = fault;
        return read;
    };
    const auto loadError = [&read](const QString& text) {
        read.fault = AntennaFault::LoadError;
        read.errorText = text;
        return read;
    };
    const QStringList items = readItems(bytes, kMaxAntennaItems);
    if (items.isEmpty())
        return refuse(AntennaFault::Empty);
    bool marked = false;
    for (const QString& item : items)
        marked = marked || item.contains(QStringLiteral("ANTENNA FILE"));
    if (!marked)
        return refuse(AntennaFault::NotAntennaFile);

    AntennaDefinition& a = read.antenna;
    double count = 0.0;
    const int countItem = firstItemWith(items, QStringLiteral("LOBES ="));
    if (countItem >= 0) {
        const std::optional<double> n = keyNumber(items[countItem]);
        // The editor reports an unreadable count. The sky map takes it as 0 and so ends with
        // NoLobes.
        if (!n && reader == AntennaReader::Editor)
            return loadError(notANumber(items[countItem]));
        count = n ? common::roundHalfEven(*n) : 0.0;
        if (count < 0.0)
            return loadError(QStringLiteral("Invalid procedure call or argument"));
        if (reader == AntennaReader::Editor) {
            const common::Result<std::int16_t> editorCount = common::toInt16(count);
            if (!editorCount)
                return loadError(QStringLiteral("Overflow"));
            // Set before the blocks are checked, so a refused read can carry the new count beside
            // the earlier lobes. The sky map reader leaves LobeCount as it was.
            a.LobeCount = *editorCount;
        }
        if (count == 0.0)
            return refuse(AntennaFault::NoLobes);
    } else if (reader == AntennaReader::SkyMap) {
        return refuse(AntennaFault::NoLobes);
    } else {
        count = a.LobeCount;
    }

    {
        // Without a count the editor goes on with the lobes it held. Lobes are added as their
        // blocks are found: the first missing block ends the read.
        std::vector<Lobe> lobes = countItem >= 0 ? std::vector<Lobe>(1) : a.Lobes;
        for (int k = 1; k <= count; ++k) {
            const int start = findBlockMarker(items, QStringLiteral("START LOBE "), k);
            const int end = findBlockMarker(items, QStringLiteral("END LOBE "), k);
            // At least three items must lie between the markers: a start at 10 needs an end at 14
            // or later.
            if (start < 0 || end < 0 || end < start + 4) {
                read.badLobe = k;
                return refuse(AntennaFault::BadLobe);
            }
            // New for each block, so a key missing from it leaves the default and not the value of
            // an earlier lobe.
            Lobe lobe;
            struct Key {
                const char* text;
                double Lobe::*field;
            };
            static const Key keys[] = {
                {"ALT =", &Lobe::ALT},   {"AZ =", &Lobe::AZ},     {"DEC =", &Lobe::DEC},  {"RA =", &Lobe::RA},
                {"EWBW =", &Lobe::EWBW}, {"NSBW =", &Lobe::NSBW}, {"GAIN =", &Lobe::GAIN}};
            for (int i = start + 1; i < end; ++i) {
                const QString upper = items[i].toUpper();
                for (const Key& key : keys) {
                    if (!upper.contains(QLatin1String(key.text)))
                        continue;
                    const std::optional<double> v = keyNumber(items[i]);
                    if (!v)
                        return loadError(notANumber(items[i]));
                    lobe.*key.field = *v;
                }
            }
            if (static_cast<std::size_t>(k) < lobes.size())
                lobes[static_cast<std::size_t>(k)] = std::move(lobe);
            else
                lobes.push_back(std::move(lobe));
        }
        // Stored once the blocks have passed, so a fault above leaves the earlier lobes in place.
        a.Lobes = std::move(lobes);
    }

    // An absent key leaves the field alone, while a key with nothing after the equals sign empties
    // it.
    const auto text = [&items](const char* key, QString& field) {
        const int i = firstItemWith(items, QLatin1String(key));
        if (i >= 0)
            field = valueAfterEquals(items[i]);
    };
    text("PIC =", a.Pic);
    if (reader == AntennaReader::SkyMap)
        text("HEIGHT =", a.Height);
    text("NAME =", a.Name);
    a.FileName = path;
    // Outlines are not part of the file and depend on the lobe values, so they are computed anew.
    for (std::size_t k = 1; k < a.Lobes.size(); ++k)
        CalcLobeOutline(a.Lobes[k]);
    return read;
}

QString antennaLoadErrorMessage(const QString& path, const QString& description) {
    return QStringLiteral("There was and an error loading:") + kCrLf + kCrLf + path + kCrLf + kCrLf +
           description;
}

QString antennaFaultMessage(const AntennaRead& read, const QString& path) {
    switch (read.fault) {
        case AntennaFault::None:
            return {};
        case AntennaFault::Empty:
            return QStringLiteral("Empty Antenna File: ") + path;
        case AntennaFault::NotAntennaFile:
            return path + kCrLf + kCrLf + QStringLiteral("Not recognized as an antenna file!");
        case AntennaFault::NoLobes:
            return QStringLiteral("No Lobes defined in antenna file:") + kCrLf + kCrLf + path;
        case AntennaFault::BadLobe:
            return QStringLiteral("There was an error in the lobe definition ") +
                   common::strText(read.badLobe) + QStringLiteral("  in:") + kCrLf + path;
        case AntennaFault::LoadError:
            return antennaLoadErrorMessage(path, read.errorText);
    }
    return {};
}

QString antennaNumberText(double value) {
    return common::strText(value).trimmed();
}

// The keys are written with the blank before the equals sign that the reader searches for. DEC and
// RA are not written, so reading the file back leaves them at their defaults.
QByteArray writeAntennaFile(const AntennaDefinition& antenna) {
    QString out;
    const auto line = [&out](const QString& s) { out += s + kCrLf; };
    line(QStringLiteral("ANTENNA FILE"));
    line(QStringLiteral("NAME = ") + antenna.Name);
    line(QStringLiteral("PIC = ") + antenna.Pic);
    line(QStringLiteral("HEIGHT = ") + antenna.Height);
    line(QStringLiteral("LOBES = ") + QString::number(antenna.LobeCount));
    // Written for lobes that are counted but not held: with LobeCount 3 and one lobe held, blocks
    // 2 and 3 get widths of 10.
    Lobe unseen;
    unseen.NSBW = 10.0;
    unseen.EWBW = 10.0;
    for (int k = 1; k <= antenna.LobeCount; ++k) {
        const Lobe& lobe = k <= antenna.lobeCountHeld() ? antenna.Lobes[static_cast<std::size_t>(k)] : unseen;
        line(QStringLiteral("START LOBE ") + QString::number(k));
        line(QStringLiteral("ALT = ") + antennaNumberText(lobe.ALT));
        line(QStringLiteral("AZ = ") + antennaNumberText(lobe.AZ));
        line(QStringLiteral("NSBW = ") + antennaNumberText(lobe.NSBW));
        line(QStringLiteral("EWBW = ") + antennaNumberText(lobe.EWBW));
        line(QStringLiteral("GAIN = ") + antennaNumberText(lobe.GAIN));
        line(QStringLiteral("END LOBE ") + QString::number(k));
    }
    return common::toWindows1252(out);
}

// Walks an ellipse of half-widths EWBW / 2 and NSBW / 2 around the lobe's centre in steps of one
// degree and stores an altitude and two azimuths, mirrored about the centre azimuth. With ALT 45,
// AZ 180, EWBW 30 and t = 0: x = 15, z = 45, the angle is 18.43 and the widening 1.54, so Az1 is
// about 160.0, Az2 about 200.0 and Alt about 42.6.
void CalcLobeOutline(Lobe& lobe) {
    constexpr double kPi = 3.14159265358979;
    constexpr double toRad = kPi / 180.0;
    constexpr double toDeg = 180.0 / kPi;
    lobe.Outline.assign(361, OutlinePoint{});
    const double hNs = lobe.NSBW / 2.0;
    const double hEw = lobe.EWBW / 2.0;
    for (int t = 0; t < 360; ++t) {
        double az0 = lobe.AZ;
        const double x = hEw * std::cos(t * toRad);
        const double y = hNs * std::sin(t * toRad);
        double a = lobe.ALT + y;
        // With ALT 85 and y = 10 the sum 95 becomes 85 at the opposite azimuth.
        if (a > 90.0) {
            // Past the zenith: the point lies on the other side.
            a = 180.0 - a;
            az0 = az0 + 180.0;
            if (az0 >= 360.0)
                az0 -= 360.0;
        }
        const double z = 90.0 - a;
        // Azimuth widens towards the horizon, not at all at the zenith.
        const double w = 0.35 * x * (1.0 - std::cos(z * toRad));
        // The small term avoids a division by zero at the zenith, where z is 0.
        const double d1 = std::atan(x / (z + 0.000001)) * toDeg;
        const double d2 = std::atan(x / (z + 0.0000001)) * toDeg;
        OutlinePoint& p = lobe.Outline[static_cast<std::size_t>(t)];
        p.Az1 = wrapDegrees(az0 - (d1 + w));
        // z and x are taken as the legs of a right triangle whose long side is the distance from
        // the zenith.
        p.Alt = 90.0 - std::sqrt(z * z + x * x);
        p.Az2 = wrapDegrees(az0 + (d2 + w));
    }
}

AntennaName readAntennaName(const QByteArray& bytes) {
    const QStringList items = readItems(bytes, kMaxAntennaItems);
    if (items.isEmpty())
        return {{}, QStringLiteral("Empty Antenna File.")};
    bool marked = false;
    for (const QString& item : items)
        marked = marked || item.contains(QStringLiteral("ANTENNA FILE"));
    if (!marked)
        return {{}, QStringLiteral("Not recognized as an antenna file!")};
    const int i = firstItemWith(items, QStringLiteral("NAME ="));
    return {i >= 0 ? valueAfterEquals(items[i]) : QString(), {}};
}

common::Result<QByteArray> readFileBytes(const QString& path, qint64 maxBytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return common::Result<QByteArray>::failure(file.errorString());
    // Longer files are cut at maxBytes without an error.
    QByteArray bytes = file.read(maxBytes);
    // read gives empty bytes both for an empty file and on failure, so the error state decides.
    if (file.error() != QFileDevice::NoError)
        return common::Result<QByteArray>::failure(file.errorString());
    return bytes;
}

}  // namespace dorvane::skyviews
