/*
 * Checks the text block saved inside chart pictures, from the chart values to the bytes in the
 * file and back. GetCommentString builds the block, encodePicture puts it into a PNG or JPEG, and
 * the readers and GetPicInfo take it out again. The files are also examined by a small chunk
 * parser with its own checksum and by Qt's image readers, so writer and reader are not just tested
 * against each other. The common input is 601 sweeps one second apart, a span of 600 seconds.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QImageReader>

#include "common/date_value.h"
#include "spectrograph/display/image_comment.h"
#include "spectrograph/display/picture_saver.h"

namespace spectrograph::display {
namespace {

const QDateTime kStamp(QDate(2024, 1, 5), QTime(12, 0, 0), Qt::UTC);

CommentValues sampleValues() {
    CommentValues v;
    v.version = QByteArray("0000104007");
    // Seven letters and 13 zero bytes make a field of 20 bytes; the zeros must come out as blanks
    // in the OB line.
    v.observatory = QByteArray("Hilltop") + QByteArray(13, '\0');
    v.latitude = -33.5;
    v.longitude = 151.25;
    // Date values count in days, so a date and a time of day simply add up, and one second is 1 /
    // 86400.
    v.start = common::dateSerial(2024, 1, 5) + common::timeSerial(12, 34, 56.789);
    v.sweepPeriodDays = 1.0 / 86400.0;
    v.scans = 601;
    v.highHz = 40e6;
    v.lowHz = 20e6;
    v.channels = 400;
    v.average = 1;
    v.receiver = QStringLiteral("FSX-12 bit");
    v.notes = QByteArray("quiet sky\r\nsecond line");
    return v;
}

QImage sampleImage() {
    QImage image(64, 40, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 6, 128));
    return image;
}

quint32 be32(const QByteArray& b, qsizetype at) {
    // Each byte goes through quint8 first: char can be signed, and 0xE8 would then fill the upper
    // bits with ones. The caller must make sure that four bytes are there.
    return (quint32(quint8(b[at])) << 24) | (quint32(quint8(b[at + 1])) << 16) |
           (quint32(quint8(b[at + 2])) << 8) | quint32(quint8(b[at + 3]));
}

// The CRC-32 that PNG uses, worked out bit by bit and apart from the code under test, so that a
// wrong checksum there shows up.
quint32 referenceCrc(const QByteArray& bytes) {
    quint32 c = 0xFFFFFFFFU;
    for (const char ch : bytes) {
        c ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            c = (c & 1U) ? 0xEDB88320U ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFU;
}

struct Chunk {
    QByteArray type;
    QByteArray data;
    bool crcOk;
};

std::vector<Chunk> chunksOf(const QByteArray& png) {
    std::vector<Chunk> chunks;
    // The first 8 bytes are the PNG signature. A chunk has 4 bytes of length, 4 of type, the data
    // and 4 of CRC, 12 more than its length says: IHDR starts at 8 with 13 data bytes, so the next
    // chunk starts at 33.
    qsizetype at = 8;
    while (at + 12 <= png.size()) {
        const qsizetype length = be32(png, at);
        const QByteArray type = png.mid(at + 4, 4);
        const QByteArray data = png.mid(at + 8, length);
        chunks.push_back({type, data, be32(png, at + 8 + length) == referenceCrc(type + data)});
        at += 12 + length;
    }
    return chunks;
}

TEST(CommentBlock, LinesCarryTheChartValuesInOrder) {
    CommentValues v = sampleValues();
    const QString block = GetCommentString(v);
    const QStringList lines = block.split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines[0], QStringLiteral("FENLOWE ZARAVAVEDA"));
    EXPECT_EQ(lines[2], QStringLiteral("VER: 0000104007"));
    EXPECT_EQ(lines[3], QStringLiteral("OB: Hilltop             "));
    // A number has a blank where its minus sign would be: -33.5 follows one blank, 151.25 follows
    // two.
    EXPECT_EQ(lines[4], QStringLiteral("LATITUDE: -33.5"));
    EXPECT_EQ(lines[5], QStringLiteral("LONGITUDE:  151.25"));
    EXPECT_EQ(lines[6], QStringLiteral("START: 2024/01/05  12:34:56.789"));
    // The last of 601 sweeps a second apart is 600 s after the first.
    EXPECT_EQ(lines[7], QStringLiteral("END: 2024/01/05  12:44:56.789"));
    EXPECT_EQ(lines[8], QStringLiteral("HIGH FREQ:  40000000"));
    EXPECT_EQ(lines[10], QStringLiteral("RATE:  1"));
    EXPECT_EQ(lines[11], QStringLiteral("SCANS:  601"));
    EXPECT_EQ(lines[13], QStringLiteral("AVG:  1"));
    // The notes keep their own line ends; without clock messages the block ends with them.
    EXPECT_TRUE(block.endsWith(QStringLiteral("NOTES: quiet sky\r\nsecond line")));

    // Entry 0 is not written; the numbering starts with entry 1. The first message follows the
    // notes directly, because the notes do not end in a line break.
    v.clockMsgs = QStringList{QStringLiteral("never"), QStringLiteral("first"), QStringLiteral("second")};
    EXPECT_TRUE(
        GetCommentString(v).endsWith(QStringLiteral("second lineCLOCKMSG1 first\r\nCLOCKMSG2 second\r\n")));
}

TEST(CommentBlock, ScansCountOnlyFilledColumnsWhileTheChartFills) {
    // A left edge of -100 means that 100 columns are still empty, so 601 - 100 = 501 are counted.
    // In the cases from 0 upwards the full width counts.
    EXPECT_EQ(commentScans(601, -100), 501);
    EXPECT_EQ(commentScans(601, 0), 601);
    EXPECT_EQ(commentScans(601, 5), 601);
}

// Column k holds the sweeps from floor(k * perColumn) on: the picture spans every sweep of its
// columns, and none past the data's last.
TEST(CommentBlock, ScansCountTheSweepsOfCompressedColumns) {
    struct Case {
        int width, left;
        double perColumn;
        int numSweeps, scans;
    };
    // left is counted in sweeps: from 9000 of 10000 just 1000 remain, though 600 columns of 5
    // would span 3000. With -100, 600 - 100 = 500 columns are filled. The last case, with no
    // sweeps and half a sweep per column, gives the plain width, 600.
    for (const Case& c :
         {Case{600, 0, 5.0, 10000, 3000}, Case{600, 500, 2.5, 10000, 1500}, Case{600, 0, 1.0, 150, 150},
          Case{600, 9000, 5.0, 10000, 1000}, Case{600, -100, 1.0, 500, 500}, Case{600, 0, 0.5, 0, 600}}) {
        EXPECT_EQ(commentScans(c.width, c.left, c.perColumn, c.numSweeps), c.scans)
            << c.width << " " << c.left << " " << c.perColumn << " " << c.numSweeps;
    }
}

TEST(CommentBlock, TimeLinesReadBackToTheMillisecond) {
    const QString block = GetCommentString(sampleValues());
    const double start = commentTime(block, QStringLiteral("START: "));
    // The text holds whole milliseconds, so rounding may move one time by half a millisecond and
    // the difference of two times by a whole one.
    EXPECT_NEAR(start, sampleValues().start, 0.0005 / 86400.0);
    EXPECT_NEAR(commentTime(block, QStringLiteral("END: ")) - start, 600.0 / 86400.0, 0.001 / 86400.0);
    // Missing lines give the date value of empty fields, as date values roll over.
    EXPECT_EQ(commentTime(QStringLiteral("nothing"), QStringLiteral("START: ")), common::dateSerial(0, 0, 0));
}

TEST(PngComment, TimeChunkFollowsHeaderAndTextChunkPrecedesIt) {
    const QString block = GetCommentString(sampleValues());
    const auto png = encodePicture(sampleImage(), QStringLiteral("PNG"), block, kStamp);
    ASSERT_TRUE(png.ok()) << png.errorText().toStdString();
    const auto chunks = chunksOf(*png);
    ASSERT_GE(chunks.size(), 4u);
    EXPECT_EQ(chunks[0].type, "IHDR");
    EXPECT_EQ(chunks[1].type, "iTXt");
    EXPECT_EQ(chunks[2].type, "tIME");
    for (const Chunk& c : chunks)
        EXPECT_TRUE(c.crcOk) << c.type.constData();
    // 0x07E8 is 2024, high byte first, followed by month 1, day 5 and 12:00:00.
    EXPECT_EQ(chunks[2].data, QByteArray("\x07\xE8\x01\x05\x0C\x00\x00", 7));
    // The keyword takes 7 bytes. The five zeros end it, mark the text as uncompressed in two
    // bytes, and close the empty language tag and translated keyword. The length 12 is given
    // because the literal would otherwise stop at its first zero.
    EXPECT_TRUE(chunks[1].data.startsWith(QByteArray("Comment\0\0\0\0\0", 12)));
    EXPECT_EQ(chunks[1].data.size(), 12 + block.toUtf8().size());

    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(*png, "PNG"));
    EXPECT_EQ(decoded.pixel(10, 20), sampleImage().pixel(10, 20));
    EXPECT_EQ(decoded.text(QStringLiteral("Comment")), block);

    const auto read = readPngComment(*png);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(*read, block);
}

TEST(JpegComment, CommentSegmentPrecedesTheQuantisationTable) {
    const QString block = GetCommentString(sampleValues());
    const auto jpg = encodePicture(sampleImage(), QStringLiteral("JPG"), block, kStamp);
    ASSERT_TRUE(jpg.ok());
    const QByteArray& b = *jpg;
    const qsizetype com = b.indexOf(QByteArray("\xFF\xFE", 2));
    const qsizetype dqt = b.indexOf(QByteArray("\xFF\xDB", 2));
    ASSERT_GT(com, 0);
    ASSERT_GT(dqt, com);
    // The segment length counts its own two bytes but not the marker before it, hence the + 2 for
    // the text here and com + 2 + length for the next marker.
    const int length = (quint8(b[com + 2]) << 8) | quint8(b[com + 3]);
    EXPECT_EQ(length, block.toLatin1().size() + 2);
    EXPECT_EQ(com + 2 + length, dqt);  // a standard reader skips the segment exactly

    QBuffer buffer(const_cast<QByteArray*>(&b));
    QImageReader reader(&buffer, "JPG");
    const QImage decoded = reader.read();
    ASSERT_FALSE(decoded.isNull());
    EXPECT_EQ(decoded.size(), sampleImage().size());
    const auto read = readJpgComment(b);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(*read, block);
}

TEST(ImageComment, CompactFormsReadBackTheSameText) {
    const QString block = GetCommentString(sampleValues());
    const QByteArray text = block.toLatin1();
    const auto be = [](quint32 v, int bytes) {
        QByteArray out;
        for (int i = bytes - 1; i >= 0; --i)
            out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
        return out;
    };
    // This PNG has the text directly after the chunk type, without a keyword, and filler in place
    // of the CRC. A reader that insisted on the full iTXt header or a matching CRC would fail
    // here.
    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + be(13, 4) + "IHDR" + QByteArray(13, '\1') +
                           "CRC!" + be(static_cast<quint32>(text.size()), 4) + "iTXt" + text + "    " +
                           be(0, 4) + "IEND" + "CRC!" + QByteArray(1, '\0');
    // Here the length is the text's size without the two length bytes, and a zero byte stands
    // before the next marker, so the reader has to cope with both ways of counting.
    const QByteArray jpg = QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF\0\1\1\0\0\1\0\1\0\0", 20) +
                           QByteArray("\xFF\xFE") + be(static_cast<quint32>(text.size()), 2) + text +
                           QByteArray("\x00\xFF\xDB", 3) + QByteArray("\xFF\xD9\x00", 3);
    const auto fromPng = readPngComment(png);
    const auto fromJpg = readJpgComment(jpg);
    ASSERT_TRUE(fromPng.ok());
    ASSERT_TRUE(fromJpg.ok());
    EXPECT_EQ(*fromPng, block);
    EXPECT_EQ(*fromJpg, block);
}

TEST(ImageComment, MissingAnchorsAndDamagedLengthsAreReported) {
    const QString block = GetCommentString(sampleValues());
    const auto png = encodePicture(sampleImage(), QStringLiteral("PNG"), block, kStamp);
    const auto jpg = encodePicture(sampleImage(), QStringLiteral("JPG"), block, kStamp);
    ASSERT_TRUE(png.ok() && jpg.ok());
    // Each reader on the other kind of file finds nothing.
    EXPECT_EQ(readJpgComment(*png).error().code, static_cast<int>(CommentReadError::NotFound));
    EXPECT_EQ(readPngComment(*jpg).error().code, static_cast<int>(CommentReadError::NotFound));

    // A length running past the end of the file is an error, not a read past the buffer.
    QByteArray cut = png->left(png->indexOf("iTXt") + 40);
    EXPECT_EQ(readPngComment(cut).error().code, static_cast<int>(CommentReadError::Damaged));
    QByteArray cutJpg = jpg->left(jpg->indexOf(QByteArray("\xFF\xFE", 2)) + 30);
    EXPECT_EQ(readJpgComment(cutJpg).error().code, static_cast<int>(CommentReadError::Damaged));

    // No tIME chunk within the first 1000 bytes: the image keeps no block.
    QImage plain = sampleImage();
    QByteArray noTime;
    QBuffer buffer(&noTime);
    buffer.open(QIODevice::WriteOnly);
    plain.save(&buffer, "PNG");
    // The block is placed by an anchor, the tIME chunk in a PNG and the quantisation table in a
    // JPEG. Qt's own PNG has no such chunk, and the four JPEG bytes are a start and an end marker
    // with nothing between.
    EXPECT_EQ(pngWithComment(noTime, block).errorText(), QStringLiteral("Could not add comment to PNG"));
    EXPECT_EQ(jpgWithComment(QByteArray("\xFF\xD8\xFF\xD9", 4), block).errorText(),
              QStringLiteral("Could not add comment to JPG"));
    // A block too long for one segment leaves the JPEG as it was.
    EXPECT_FALSE(jpgWithComment(*jpg, QString(65534, u'x')).ok());
    EXPECT_TRUE(jpgWithComment(*jpg, QString(65533, u'x')).ok());
}

TEST(ImageComment, PicInfoFindsTheBlockOfBothWriters) {
    const QString block = GetCommentString(sampleValues());
    for (const char* format : {"PNG", "JPG"}) {
        const auto bytes = encodePicture(sampleImage(), QString::fromLatin1(format), block, kStamp);
        ASSERT_TRUE(bytes.ok());
        PicInfo info;
        ASSERT_TRUE(GetPicInfo(*bytes, info)) << format;
        // The fields keep the blanks after the label: one as separator and, for numbers, one in
        // place of the minus sign. The version is text and has just the first.
        EXPECT_EQ(info.pVer, QStringLiteral(" 0000104007"));
        EXPECT_EQ(info.pAVG, QStringLiteral("  1"));
        EXPECT_EQ(info.pScans, QStringLiteral("  601"));
        EXPECT_TRUE(info.pPixWide.isEmpty());
        EXPECT_TRUE(info.pNotes.startsWith(QStringLiteral("NOTES: quiet sky")));
        EXPECT_NEAR(info.pStop - info.pStart, 600.0 / 86400.0, 0.001 / 86400.0);  // 601 sweeps
    }
    PicInfo untouched;
    untouched.pVer = QStringLiteral("kept");
    EXPECT_FALSE(GetPicInfo(QByteArray("not an image"), untouched));
    EXPECT_EQ(untouched.pVer, QStringLiteral("kept"));
}

}  // namespace
}  // namespace spectrograph::display
