/*
 * Turns catalogue bytes into stars and a star back into one record, with the numbers put together
 * byte by byte so that the host's byte order does not matter. Reading a file checks its size and
 * hands its bytes to the parser.
 */
#include "dorvane/skyviews/star_catalogue.h"

#include <QFile>

#include <bit>
#include <cstdint>
#include <cstring>

namespace dorvane::skyviews {

namespace {

float singleAt(const char* bytes) {
    std::uint32_t bits = 0;
    // From the last byte down: 00 00 80 3F becomes 0x3F800000, which is 1.0.
    for (int i = 3; i >= 0; --i)
        bits = (bits << 8) | static_cast<std::uint8_t>(bytes[i]);
    return std::bit_cast<float>(bits);
}

void putSingle(char* bytes, float value) {
    auto bits = std::bit_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<char>(bits & 0xFFu);
        bits >>= 8;
    }
}

}  // namespace

std::vector<Star> parseStarCatalogue(const QByteArray& bytes) {
    std::vector<Star> stars;
    const qsizetype count = bytes.size() / kStarRecordBytes;
    stars.reserve(static_cast<std::size_t>(count));
    for (qsizetype n = 0; n < count; ++n) {
        const char* record = bytes.constData() + n * kStarRecordBytes;
        // Bytes 8 to 15 are skipped here and left zero by starRecord.
        stars.push_back({singleAt(record), singleAt(record + 4), singleAt(record + 16)});
    }
    return stars;
}

std::vector<Star> readStarCatalogue(const QString& path) {
    QFile file(path);
    // The size is checked before readAll, so an oversized file is not loaded.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() > kStarCatalogueMaxBytes)
        return {};
    return parseStarCatalogue(file.readAll());
}

QByteArray starRecord(const Star& star, const QByteArray& name) {
    QByteArray record(kStarRecordBytes, '\0');
    putSingle(record.data(), star.raHours);
    putSingle(record.data() + 4, star.decDegrees);
    putSingle(record.data() + 16, star.magnitude);
    // Cut and then padded, so exactly 100 bytes are there for the copy, and 20 + 100 fills the
    // record.
    const QByteArray padded = name.left(100).leftJustified(100, ' ');
    std::memcpy(record.data() + 20, padded.constData(), 100);
    return record;
}

}  // namespace dorvane::skyviews
