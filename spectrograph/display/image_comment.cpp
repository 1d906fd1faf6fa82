/*
 * Builds a text block describing a chart picture, embeds it in PNG or JPEG bytes, and reads it
 * back into fields. GetCommentString writes labelled lines, and GetPicInfo later cuts the values
 * out by the same labels, so label spelling and date layout must agree on both sides. A PNG needs
 * a tIME chunk before pngWithComment can work, which pngWithTimeChunk supplies; a JPEG takes the
 * comment ahead of its first DQT segment. The embedding functions return a new array and copy the
 * existing image bytes unchanged around the insertion.
 */
#include "spectrograph/display/image_comment.h"

#include <QFile>

#include "common/date_value.h"
#include "common/file_routines.h"
#include "common/number_text.h"
#include "common/text_1252.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace spectrograph::display {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr qsizetype kAnchorSearchBytes = 1000;
// The readers look for the block's chunk or segment here (past the PNG signature).
constexpr qsizetype kReadSearchFirst = 7;
// The last position where a match may start, not the end of the bytes compared.
constexpr qsizetype kReadSearchLast = 998;
// The segment's 16-bit length counts its own two bytes, which leaves 65535 - 2 for the text.
constexpr qsizetype kMaxJpegText = 65533;
const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);
const QByteArray kKeyword("Comment");

// 8-bit field text as stored, NUL read as blank so the block stays plain text.
QString fieldAsText(const QByteArray& field) {
    QByteArray bytes = field;
    bytes.replace('\0', ' ');
    return common::fromWindows1252(bytes);
}

// The CRC-32 that PNG prescribes, in its low-bit-first form. The table is built once, on the first
// call; the register starts as all ones and is inverted at the end, and readers reject a chunk if
// either step is left out.
std::uint32_t crc32(QByteArrayView bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1U) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFU;
    for (const char b : bytes)
        c = table[(c ^ static_cast<std::uint8_t>(b)) & 0xFFU] ^ (c >> 8);
    return c ^ 0xFFFFFFFFU;
}

void appendBe32(QByteArray& out, std::uint32_t v) {
    out.append(static_cast<char>((v >> 24) & 0xFF));
    out.append(static_cast<char>((v >> 16) & 0xFF));
    out.append(static_cast<char>((v >> 8) & 0xFF));
    out.append(static_cast<char>(v & 0xFF));
}

// Each byte passes through an unsigned type first; a signed char of 0xFF would otherwise spread
// ones over the higher bytes. The caller must make sure that four bytes exist from at.
std::uint32_t be32(QByteArrayView b, qsizetype at) {
    return (static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at])) << 24) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 2])) << 8) |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 3]));
}

int be16(QByteArrayView b, qsizetype at) {
    return (static_cast<std::uint8_t>(b[at]) << 8) | static_cast<std::uint8_t>(b[at + 1]);
}

// Declared early because findPngChunk uses it above its definition. The default for n stands only
// at the definition, so calls before that point must pass all three arguments.
QByteArrayView part(QByteArrayView b, qsizetype at, qsizetype n);

// The length field counts the data alone, while the checksum covers type and data but not the
// length.
QByteArray pngChunk(const QByteArray& type, const QByteArray& data) {
    QByteArray chunk;
    appendBe32(chunk, static_cast<std::uint32_t>(data.size()));
    const QByteArray body = type + data;
    chunk.append(body);
    appendBe32(chunk, crc32(body));
    return chunk;
}

// Offset of the length field of the first chunk of that type starting within the first 1000
// bytes, walking the chunk list; -1 when there is none.
qsizetype findPngChunk(QByteArrayView png, QByteArrayView type) {
    if (!png.startsWith(kPngSignature))
        return -1;
    qsizetype at = kPngSignature.size();
    while (at + 8 <= png.size() && at < kAnchorSearchBytes) {
        if (part(png, at + 4, 4) == type)
            return at;
        const qint64 length = be32(png, at);
        // The 12 covers the length, type and checksum fields. From IHDR at 8 with 13 data bytes
        // the walk moves to 33.
        at += 12 + length;
    }
    return -1;
}

// Offset of the first DQT marker found walking the segments within the first 1000 bytes.
qsizetype findJpegDqt(QByteArrayView jpg) {
    if (jpg.size() < 4 || static_cast<std::uint8_t>(jpg[0]) != 0xFF ||
        static_cast<std::uint8_t>(jpg[1]) != 0xD8)
        return -1;
    qsizetype at = 2;
    while (at + 4 <= jpg.size() && at < kAnchorSearchBytes) {
        if (static_cast<std::uint8_t>(jpg[at]) != 0xFF)
            return -1;
        const auto marker = static_cast<std::uint8_t>(jpg[at + 1]);
        if (marker == 0xDB)
            return at;
        // Start of scan or end of image: what follows is no longer a list of segments with
        // lengths, so the walk stops.
        if (marker == 0xDA || marker == 0xD9)
            return -1;
        // The stored length includes its own two bytes but not the marker's two. A segment at 2
        // with length 16 leads to 20.
        at += 2 + be16(jpg, at + 2);
    }
    return -1;
}

// The bytes from at, at most n of them (all the rest when n < 0), clipped to the view.
QByteArrayView part(QByteArrayView b, qsizetype at, qsizetype n = -1) {
    // Clipping the offset first keeps the subtraction below from going negative, so an offset past
    // the end gives an empty view. The result points into b's bytes and must not outlive them.
    at = std::clamp<qsizetype>(at, 0, b.size());
    if (n < 0 || n > b.size() - at)
        n = b.size() - at;
    return b.sliced(at, n);
}

qsizetype findBytes(QByteArrayView bytes, QByteArrayView what, qsizetype first, qsizetype last) {
    // When the bytes are shorter than the pattern, end is negative and the loop never runs, which
    // gives -1.
    const qsizetype end = std::min(last, bytes.size() - what.size());
    for (qsizetype p = first; p <= end; ++p)
        if (part(bytes, p, what.size()) == what)
            return p;
    return -1;
}

// The two failure helpers carry different codes, so a caller can tell a picture without a comment
// from one whose comment is broken.
common::Result<QString> notFound() {
    return common::Result<QString>::failure(QStringLiteral("Comment not found!"),
                                            static_cast<int>(CommentReadError::NotFound));
}

common::Result<QString> damaged(const QString& why) {
    return common::Result<QString>::failure(why, static_cast<int>(CommentReadError::Damaged));
}

// Fields of a time line; out-of-range numbers are held where a date can still be built.
int field(const QString& text, qsizetype from, qsizetype length) {
    // The clamp comes before the cast because converting a double outside int's range is
    // undefined.
    const double v = common::val(QStringView(text).mid(from, length));
    return static_cast<int>(std::clamp(std::trunc(v), -1.0e6, 1.0e6));
}

}  // namespace

// Counts the sweeps a view really shows. A negative leftSweep means empty columns at the left:
// -100 with a width of 800 leaves 700 columns, and at 2.5 sweeps each that is 1750 sweeps.
int commentScans(int chartWidth, int leftSweep, double sweepsPerColumn, int numSweeps) {
    const int columns = leftSweep > 0 ? chartWidth : leftSweep + chartWidth;
    // Column k holds the sweeps from floor(k * perColumn) up to floor((k + 1) * perColumn).
    double sweeps = std::floor(columns * std::max(sweepsPerColumn, 1.0));
    // Limits the count to the sweeps from the left edge onward: 1000 sweeps with leftSweep 300
    // allow at most 700. A numSweeps of 0 or less sets no limit.
    if (numSweeps > 0)
        sweeps = std::min(sweeps, static_cast<double>(numSweeps - std::max(leftSweep, 0)));
    return static_cast<int>(std::clamp(sweeps, 0.0, 2.0e9));
}

QString GetCommentString(const CommentValues& v) {
    // The end is the start of the last scan, not its finish: five scans lie four periods apart.
    // With no scans it equals the start.
    const double end = v.start + std::max(v.scans - 1, 0) * v.sweepPeriodDays;
    // Sweeps per second from a period in days; half a second gives 2. A period of zero gives 0
    // instead of a division by zero.
    const double rate = v.sweepPeriodDays > 0 ? 1.0 / (v.sweepPeriodDays * 86400.0) : 0.0;
    const auto when = [](double t) {
        return common::formatDate(t, u"yyyy/mm/dd") + QStringLiteral("  ") +
               common::timeOfDayWithMilliseconds(t);
    };
    QString s;
    s += QStringLiteral("FENLOWE ZARAVAVEDA") + kCrLf;
    s += QStringLiteral("PROGRAM: FENLOWE SPECTROGRAPH") + kCrLf;
    s += QStringLiteral("VER: ") + fieldAsText(v.version) + kCrLf;
    s += QStringLiteral("OB: ") + fieldAsText(v.observatory) + kCrLf;
    s += QStringLiteral("LATITUDE: ") + common::strText(v.latitude) + kCrLf;
    s += QStringLiteral("LONGITUDE: ") + common::strText(v.longitude) + kCrLf;
    s += QStringLiteral("START: ") + when(v.start) + kCrLf;
    s += QStringLiteral("END: ") + when(end) + kCrLf;
    s += QStringLiteral("HIGH FREQ: ") + common::strText(v.highHz) + kCrLf;
    s += QStringLiteral("LOW FREQ: ") + common::strText(v.lowHz) + kCrLf;
    s += QStringLiteral("RATE: ") + common::strText(rate) + kCrLf;
    s += QStringLiteral("SCANS: ") + common::strText(v.scans) + kCrLf;
    s += QStringLiteral("CHANNELS: ") + common::strText(v.channels) + kCrLf;
    s += QStringLiteral("AVG: ") + common::strText(v.average) + kCrLf;
    s += QStringLiteral("RECEIVER: ") + v.receiver + kCrLf;
    s += QStringLiteral("ANTENNA TYPE: ") + v.antennaType + kCrLf;
    s += QStringLiteral("ANTENNA AZIMUTH: ") + common::strText(v.antennaAzimuth) + kCrLf;
    s += QStringLiteral("ANTENNA ELEVATION: ") + common::strText(v.antennaElevation) + kCrLf;
    s += QStringLiteral("ANTENNA POLARIZATION 0: ") + v.antennaPolarization0 + kCrLf;
    s += QStringLiteral("ANTENNA POLARIZATION 1: ") + v.antennaPolarization1 + kCrLf;
    // The notes go in as they are, so a line break before the clock lines comes from the notes
    // text itself.
    s += QStringLiteral("NOTES: ") + common::fromWindows1252(v.notes);
    // Entry 0 is not written, and the label carries the entry's index: a list of three gives
    // CLOCKMSG1 and CLOCKMSG2.
    for (qsizetype i = 1; i < v.clockMsgs.size(); ++i)
        s += QStringLiteral("CLOCKMSG") + common::plainText(static_cast<double>(i)) + QLatin1Char(' ') +
             v.clockMsgs[i] + kCrLf;
    return s;
}

// Places the time chunk directly behind IHDR, which PNG requires to be the first chunk. That keeps
// it near the start, where pngWithComment searches for it.
common::Result<QByteArray> pngWithTimeChunk(QByteArrayView png, const QDateTime& utc) {
    const qsizetype ihdr = findPngChunk(png, "IHDR");
    // The size test asks for a complete IHDR: 12 bytes of framing and 13 of data.
    if (ihdr != kPngSignature.size() || png.size() < ihdr + 12 + 13)
        return common::Result<QByteArray>::failure(QStringLiteral("not a PNG image"));
    const qsizetype afterIhdr = ihdr + 12 + be32(png, ihdr);
    if (afterIhdr > png.size())
        return common::Result<QByteArray>::failure(QStringLiteral("not a PNG image"));
    // PNG defines this chunk in UTC, with the year in two bytes, high byte first: 2024 is stored
    // as 7 and 232.
    const QDateTime t = utc.toUTC();
    QByteArray time;
    time.append(static_cast<char>((t.date().year() >> 8) & 0xFF));
    time.append(static_cast<char>(t.date().year() & 0xFF));
    time.append(static_cast<char>(t.date().month()));
    time.append(static_cast<char>(t.date().day()));
    time.append(static_cast<char>(t.time().hour()));
    time.append(static_cast<char>(t.time().minute()));
    time.append(static_cast<char>(t.time().second()));
    QByteArray out = part(png, 0, afterIhdr).toByteArray();
    out.append(pngChunk("tIME", time));
    out.append(part(png, afterIhdr));
    return out;
}

common::Result<QByteArray> pngWithComment(QByteArrayView png, const QString& block) {
    // The chunk walk returns -1 or an offset of at least 8, so this test refuses exactly the
    // images where no tIME chunk was found.
    const qsizetype at = findPngChunk(png, "tIME");
    if (at < 4)
        return common::Result<QByteArray>::failure(QStringLiteral("Could not add comment to PNG"));
    QByteArray data = kKeyword;
    data.append(QByteArray(5, '\0'));  // keyword end, compression flag and method, language, translation
    // The iTXt chunk holds UTF-8, so characters outside Windows-1252 survive here, unlike in the
    // JPEG comment.
    data.append(block.toUtf8());
    QByteArray out = part(png, 0, at).toByteArray();
    out.append(pngChunk("iTXt", data));
    out.append(part(png, at));
    return out;
}

common::Result<QByteArray> jpgWithComment(QByteArrayView jpg, const QString& block) {
    const qsizetype at = findJpegDqt(jpg);
    const QByteArray text = common::toWindows1252(block);
    // The limit applies to the converted bytes, and a block that is too long is refused rather
    // than cut.
    if (at < 0 || text.size() > kMaxJpegText)
        return common::Result<QByteArray>::failure(QStringLiteral("Could not add comment to JPG"));
    QByteArray out = part(jpg, 0, at).toByteArray();
    // A text of 100 bytes is stored with length 102, since the field counts itself.
    const int length = static_cast<int>(text.size()) + 2;
    out.append('\xFF');
    out.append('\xFE');
    out.append(static_cast<char>((length >> 8) & 0xFF));
    out.append(static_cast<char>(length & 0xFF));
    out.append(text);
    out.append(part(jpg, at));
    return out;
}

common::Result<QString> readPngComment(QByteArrayView bytes) {
    // Searches the raw bytes instead of walking chunks. As the search starts at 7, the length
    // field four bytes earlier always lies inside the data.
    const qsizetype type = findBytes(bytes, "iTXt", kReadSearchFirst, kReadSearchLast);
    if (type < 0)
        return notFound();
    const qint64 length = be32(bytes, type - 4);
    const qsizetype start = type + 4;
    // Checked before cutting, because part would silently shorten the text and hide a truncated
    // file.
    if (length > bytes.size() - start)
        return damaged(QStringLiteral("the comment runs past the end of the file"));
    const QByteArrayView data = part(bytes, start, static_cast<qsizetype>(length));
    if (!data.startsWith(QByteArrayView(kKeyword + '\0')))
        return common::fromWindows1252(data.toByteArray());   // compact form: the text alone
    // This gives 10. In a chunk from pngWithComment both empty strings end at once, at 10 and 11,
    // so the text starts at 12.
    qsizetype p = kKeyword.size() + 1 + 2;                    // keyword, its end, flag and method
    for (int terminated = 0; terminated < 2; ++terminated) {  // language tag, translated keyword
        // The data may end right after the keyword, before p; the minimum keeps the search start
        // within it.
        const qsizetype end = data.indexOf('\0', std::min(p, data.size()));
        if (end < 0)
            return damaged(QStringLiteral("the comment chunk has no text"));
        p = end + 1;
    }
    return QString::fromUtf8(part(data, p));
}

common::Result<QString> readJpgComment(QByteArrayView bytes) {
    const qsizetype marker = findBytes(bytes, "\xFF\xFE", kReadSearchFirst, kReadSearchLast);
    if (marker < 0)
        return notFound();
    if (marker + 4 > bytes.size())
        return damaged(QStringLiteral("the comment runs past the end of the file"));
    const int length = be16(bytes, marker + 2);
    const qsizetype next = marker + 2 + length;
    // A length that counts its own two bytes is followed by the next marker.
    const bool standard =
        length >= 2 && next < bytes.size() && static_cast<std::uint8_t>(bytes[next]) == 0xFF;
    // Accepts both ways of counting. For a 100-byte text written by jpgWithComment the length is
    // 102 and a 0xFF follows, so 100 bytes are read; otherwise the length is taken as the text
    // alone.
    const qsizetype textBytes = standard ? length - 2 : length;
    if (textBytes > bytes.size() - (marker + 4))
        return damaged(QStringLiteral("the comment runs past the end of the file"));
    return common::fromWindows1252(part(bytes, marker + 4, textBytes).toByteArray());
}

// The content decides, not a file name: whatever lacks the PNG signature is searched as a JPEG.
common::Result<QString> readImageComment(QByteArrayView bytes) {
    if (bytes.startsWith(kPngSignature))
        return readPngComment(bytes);
    return readJpgComment(bytes);
}

// Reads the fixed layout that GetCommentString writes, as in "2024/03/05  14:07:09.250": year at
// 0, month at 5, day at 8, then two blanks, hour at 12 and minute at 15. The last six characters,
// here 09.250, are the seconds, added as a fraction of a day to keep the milliseconds.
double commentTime(const QString& block, const QString& label) {
    const QString t = common::TextBetween(block, label, kCrLf);
    const double seconds = std::clamp(common::val(QStringView(t).right(6)), -1.0e9, 1.0e9);
    return common::dateSerial(field(t, 0, 4), field(t, 5, 2), field(t, 8, 2)) +
           common::timeSerial(field(t, 12, 2), field(t, 15, 2), 0) + seconds / 86400.0;
}

// On false, info is left as it was. The marker word keeps comments from other programs from being
// parsed.
bool GetPicInfo(QByteArrayView imageBytes, PicInfo& info) {
    const common::Result<QString> block = readImageComment(imageBytes);
    if (!block.ok() || !block->contains(QStringLiteral("FENLOWE")))
        return false;
    const QString& b = *block;
    info.pVer = common::TextBetween(b, QStringLiteral("VER:"), kCrLf);
    info.pOb = common::TextBetween(b, QStringLiteral("OB:"), kCrLf);
    info.pRate = common::TextBetween(b, QStringLiteral("RATE:"), kCrLf);
    info.pPixWide = common::TextBetween(b, QStringLiteral("PIXWIDE:"), kCrLf);
    info.pScans = common::TextBetween(b, QStringLiteral("SCANS:"), kCrLf);
    info.pAVG = common::TextBetween(b, QStringLiteral("AVG:"), kCrLf);
    info.pStart = commentTime(b, QStringLiteral("START: "));
    info.pStop = commentTime(b, QStringLiteral("END: "));
    // The notes run to the end of the block, including the label and any clock lines after it. A
    // block without the label is kept whole as notes.
    const qsizetype notes = b.indexOf(QStringLiteral("NOTES:"));
    info.pNotes = notes < 0 ? b : b.mid(notes);
    return true;
}

std::optional<PicInfo> readPicInfo(const QString& path) {
    QFile file(path);
    // The size is tested before reading, so an oversized file is never loaded into memory. Every
    // failure, from opening to parsing, gives the same empty result.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxImageFileBytes)
        return std::nullopt;
    PicInfo pic;
    if (!GetPicInfo(file.readAll(), pic))
        return std::nullopt;
    return pic;
}

}  // namespace spectrograph::display
