/*
 * Converts the header record to bytes and back, and fills the current header from station options,
 * blank defaults or a server's fields. Encoding and decoding use the same fixed offsets, so a
 * change to one needs the same change in the other. Texts put into FileHeader here are padded with
 * blanks to their full field width, and describeStation strips that padding again for display.
 * Numbers are explicitly little-endian, so the bytes do not depend on the machine.
 */
#include "spectrograph/state/file_header.h"

#include "common/text_1252.h"

#include <QtEndian>

#include <algorithm>

#include <cstring>

namespace spectrograph::state {

namespace {

// As n is at most width, the fill length cannot go negative. The text "unknown" in a field of 10
// copies 7 bytes and zeroes 3.
void putText(char* out, const QByteArray& text, int width) {
    const int n = static_cast<int>(std::min<qsizetype>(text.size(), width));
    std::memcpy(out, text.constData(), static_cast<size_t>(n));
    std::memset(out + n, 0, static_cast<size_t>(width - n));
}

// The bits travel in an integer because byte order is converted on integers; memcpy moves them
// unchanged and, unlike a pointer cast, is defined behaviour.
void putDouble(char* out, double value) {
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    qToLittleEndian(bits, out);
}

double getDouble(const char* in) {
    const quint64 bits = qFromLittleEndian<quint64>(in);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

QByteArray SpsHeader::encode() const {
    // Each field starts where the one before it ends: the version fills 0 to 10, six doubles fill
    // 10 to 58, and NotesLength ends at 156. Numbers can therefore lie unaligned and must not be
    // written through typed pointers.
    QByteArray out(kBytes, '\0');
    char* p = out.data();
    putText(p + 0, Version, kVersionWidth);
    putDouble(p + 10, StartObTime);
    putDouble(p + 18, EndObTime);
    putDouble(p + 26, Latitude);
    putDouble(p + 34, Longitude);
    putDouble(p + 42, FullScale);
    putDouble(p + 50, SpareValue);
    qToLittleEndian<qint16>(TimeZone, p + 58);
    putText(p + 60, SpareText, kSpareTextWidth);
    putText(p + 70, Author, kAuthorWidth);
    putText(p + 90, Observatory, kObservatoryWidth);
    putText(p + 110, Location, kLocationWidth);
    qToLittleEndian<qint16>(NumChannels, p + 150);
    // Written as it stands: nothing here compares it with the notes, so whoever changes the notes
    // must set it before encoding.
    qToLittleEndian<qint32>(NotesLength, p + 152);
    return out;
}

common::Result<SpsHeader> SpsHeader::decode(QByteArrayView bytes) {
    if (bytes.size() < kBytes)
        return common::Result<SpsHeader>::failure(QStringLiteral("Appears to have no data."));
    const char* p = bytes.data();
    SpsHeader h;
    // The explicit length copies the whole field, NUL bytes included; without it the copy would
    // stop at the first NUL.
    h.Version = QByteArray(p + 0, kVersionWidth);
    h.StartObTime = getDouble(p + 10);
    h.EndObTime = getDouble(p + 18);
    h.Latitude = getDouble(p + 26);
    h.Longitude = getDouble(p + 34);
    h.FullScale = getDouble(p + 42);
    h.SpareValue = getDouble(p + 50);
    h.TimeZone = qFromLittleEndian<qint16>(p + 58);
    h.SpareText = QByteArray(p + 60, kSpareTextWidth);
    h.Author = QByteArray(p + 70, kAuthorWidth);
    h.Observatory = QByteArray(p + 90, kObservatoryWidth);
    h.Location = QByteArray(p + 110, kLocationWidth);
    h.NumChannels = qFromLittleEndian<qint16>(p + 150);
    h.NotesLength = qFromLittleEndian<qint32>(p + 152);
    return h;
}

QByteArray blankPadded(const QByteArray& text, int width) {
    QByteArray out = text.left(width);
    if (out.size() < width)
        out.append(QByteArray(width - out.size(), ' '));
    return out;
}

QString fieldText(const QByteArray& field) {
    QByteArray text = field;
    // Must come before trimmed, which does not treat NUL as white space: "AB" and 18 NUL bytes
    // become "AB" and 18 blanks, then "AB".
    text.replace('\0', ' ');
    return common::fromWindows1252(text.trimmed());
}

bool startsLikeDataFile(QByteArrayView firstBytes) {
    if (firstBytes.size() < SpsHeader::kVersionWidth || !firstBytes.startsWith("000"))
        return false;
    // Starts at 3 because the prefix is already matched: "0001234567" passes, "0010000000" fails
    // at the prefix, and "0001.50000" fails here at the dot.
    for (qsizetype i = 3; i < SpsHeader::kVersionWidth; ++i)
        if (firstBytes[i] < '0' || firstBytes[i] > '9')
            return false;
    return true;
}

SpsHeader blankHeaderFrom(const SpsHeader& keep) {
    SpsHeader h = keep;
    h.Version = QByteArrayLiteral("0000000000");
    h.NumChannels = 200;
    h.TimeZone = 0;
    h.SpareText = blankPadded(QByteArrayLiteral("unknown"), SpsHeader::kSpareTextWidth);
    h.Author = blankPadded(QByteArrayLiteral("unknown"), SpsHeader::kAuthorWidth);
    h.Observatory = blankPadded(QByteArrayLiteral("unknown"), SpsHeader::kObservatoryWidth);
    h.Location = blankPadded(QByteArrayLiteral("unknown"), SpsHeader::kLocationWidth);
    // Must match the notes that takeBlankHeader sets from the same constant. strlen leaves out the
    // terminating NUL, which gives 17.
    h.NotesLength = static_cast<int32_t>(std::strlen(kNoAvailableInfo));
    return h;
}

// Leaves the two times, SpareValue, SpareText, NotesLength and the notes as they were, so those
// must be set separately.
void CurrentData::takeStation(const ShellOptions& o, const QString& version, int32_t channels,
                              int32_t fullScale) {
    SpsHeader& h = FileHeader;
    h.Version = blankPadded(version.toLatin1(), SpsHeader::kVersionWidth);
    h.Author = blankPadded(o.Observer.toLatin1(), SpsHeader::kAuthorWidth);
    h.Observatory = blankPadded(o.ObservatoryName.toLatin1(), SpsHeader::kObservatoryWidth);
    h.Location = blankPadded(o.LocationName.toLatin1(), SpsHeader::kLocationWidth);
    h.Latitude = o.sLat;
    h.Longitude = o.sLng;
    h.TimeZone = static_cast<int16_t>(o.TZ);
    h.NumChannels = static_cast<int16_t>(channels);
    h.FullScale = fullScale;
    AntennaType = o.sAntennaType;
    AntennaAzimuth = o.sAntennaAzimuth;
    AntennaElevation = o.sAntennaElevation;
    AntennaPolarization0 = o.sAntennaPolarization0;
    AntennaPolarization1 = o.sAntennaPolarization1;
}

void CurrentData::takeBlankHeader() {
    FileHeader = blankHeaderFrom(FileHeader);
    TempNotesString = kNoAvailableInfo;
    AntennaType = QStringLiteral("unspecified");
    AntennaPolarization0 = QStringLiteral("unspecified");
    AntennaPolarization1 = QStringLiteral("unspecified");
    AntennaAzimuth = 0;
    AntennaElevation = 0;
}

StationDescription CurrentData::describeStation() const {
    const SpsHeader& h = FileHeader;
    // The values are matched to the members by position, so their order must follow the
    // declaration of StationDescription. Two texts swapped by mistake would still compile.
    return StationDescription{
        fieldText(h.Author), fieldText(h.Observatory), fieldText(h.Location), h.Latitude,
        h.Longitude,         TempNotesString,          AntennaType,           AntennaAzimuth,
        AntennaElevation,    AntennaPolarization0,     AntennaPolarization1};
}

void CurrentData::setHeaderText(HeaderField field, const QByteArray& text) {
    SpsHeader& h = FileHeader;
    switch (field) {
        case HeaderField::Version:
            h.Version = blankPadded(text, SpsHeader::kVersionWidth);
            break;
        case HeaderField::Author:
            h.Author = blankPadded(text, SpsHeader::kAuthorWidth);
            break;
        case HeaderField::Observatory:
            h.Observatory = blankPadded(text, SpsHeader::kObservatoryWidth);
            break;
        case HeaderField::Location:
            h.Location = blankPadded(text, SpsHeader::kLocationWidth);
            break;
        default:
            break;
    }
}

void CurrentData::setHeaderValue(HeaderField field, double value) {
    SpsHeader& h = FileHeader;
    if (field == HeaderField::Latitude)
        h.Latitude = value;
    if (field == HeaderField::Longitude)
        h.Longitude = value;
    // The cast drops any fraction, so 200.9 becomes 200.
    if (field == HeaderField::NumChannels)
        h.NumChannels = static_cast<int16_t>(value);
}

// Each case reads only one of text and value; the other argument is ignored.
void CurrentData::setAntenna(AntennaField field, const QString& text, double value) {
    switch (field) {
        case AntennaField::Type:
            AntennaType = text;
            break;
        case AntennaField::Azimuth:
            AntennaAzimuth = value;
            break;
        case AntennaField::Elevation:
            AntennaElevation = value;
            break;
        case AntennaField::Polarization0:
            AntennaPolarization0 = text;
            break;
        case AntennaField::Polarization1:
            AntennaPolarization1 = text;
            break;
    }
}

}  // namespace spectrograph::state
