#pragma once
// The star catalogue "star.dat": fixed 120-byte records, right ascension (hours), declination
// (degrees) and visual magnitude as little-endian single-precision numbers, then the name.

#include <QByteArray>
#include <QString>

#include <vector>

namespace dorvane::skyviews {

inline constexpr int kStarRecordBytes = 120;
// A catalogue is a few thousand stars; anything far beyond is not one.
inline constexpr qint64 kStarCatalogueMaxBytes = 64LL * 1024 * 1024;

struct Star {
    float raHours = 0.0f;
    float decDegrees = 0.0f;
    float magnitude = 0.0f;
};

// Every whole record of the bytes; a partial record at the end is ignored.
std::vector<Star> parseStarCatalogue(const QByteArray& bytes);
// The catalogue file; a missing, unreadable or oversized file gives no stars.
std::vector<Star> readStarCatalogue(const QString& path);

// One record as the catalogue holds it (the name padded with blanks to 100 bytes).
QByteArray starRecord(const Star& star, const QByteArray& name);

}  // namespace dorvane::skyviews
