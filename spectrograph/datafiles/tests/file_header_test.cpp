/*
 * Checks the 156-byte header record in both directions and the ways CurrentData fills, blanks and
 * describes it. Most tests start from distinctHeader, whose values make a swapped, shifted or
 * byte-reversed field visible. The record tests compare encoded bytes or whole decoded headers,
 * while the CurrentData tests send single fields as a server would and then compare the complete
 * header or station, so an unwanted change to a neighbouring field fails too.
 */
#include "spectrograph/state/file_header.h"

#include <gtest/gtest.h>

using spectrograph::state::blankHeaderFrom;
using spectrograph::state::blankPadded;
using spectrograph::state::fieldText;
using spectrograph::state::SpsHeader;

namespace {

// The numeric fields all differ from one another, and the doubles are exact in binary, so tests
// can compare them with plain equality instead of a tolerance.
SpsHeader distinctHeader() {
    SpsHeader h;
    h.Version = "0000209063";
    h.StartObTime = 1.5;
    h.EndObTime = -2.0;
    h.Latitude = 0.5;
    h.Longitude = 3.0;
    h.FullScale = 4095.0;
    h.SpareValue = 0.25;
    h.TimeZone = -5;
    h.SpareText = blankPadded("unknown", 10);
    h.Author = blankPadded("Ann", 20);
    h.Observatory = blankPadded("Obs", 20);
    h.Location = blankPadded("Loc", 40);
    // Every byte of this value and the next differs from the others in the same number, so a wrong
    // byte order cannot pass unnoticed.
    h.NumChannels = 0x0102;
    h.NotesLength = 0x01020304;
    return h;
}

// One expected field of the encoded record. The length of bytes doubles as the field's width, and
// the name is used only in failure messages.
struct FieldBytes {
    const char* field;
    int offset;
    QByteArray bytes;
};

}  // namespace

TEST(SpsHeaderTest, EveryFieldSitsAtItsOffsetLittleEndian) {
    const QByteArray bytes = distinctHeader().encode();
    ASSERT_EQ(bytes.size(), 156);
    // The first double starts at offset 10, which is not a multiple of eight, so the record is
    // packed and a memory copy of an ordinarily aligned struct would not match it. TimeZone is a
    // signed 16-bit number: -5 is 0xFFFB, stored as fb ff.
    const FieldBytes cases[] = {
        {"Version", 0, "0000209063"},
        {"StartObTime", 10, QByteArray::fromHex("000000000000f83f")},
        {"EndObTime", 18, QByteArray::fromHex("00000000000000c0")},
        {"Latitude", 26, QByteArray::fromHex("000000000000e03f")},
        {"Longitude", 34, QByteArray::fromHex("0000000000000840")},
        {"FullScale", 42, QByteArray::fromHex("0000000000feaf40")},
        {"SpareValue", 50, QByteArray::fromHex("000000000000d03f")},
        {"TimeZone", 58, QByteArray::fromHex("fbff")},
        {"SpareText", 60, "unknown   "},
        {"Author", 70, "Ann                 "},
        {"Observatory", 90, "Obs                 "},
        {"Location", 110, "Loc                                     "},
        {"NumChannels", 150, QByteArray::fromHex("0201")},
        {"NotesLength", 152, QByteArray::fromHex("04030201")},
    };
    // The widths add up to 10 + 6 x 8 + 2 + 10 + 20 + 20 + 40 + 2 + 4 = 156, so a field missing
    // from the table is noticed even when all the listed ones match.
    int covered = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(bytes.mid(c.offset, c.bytes.size()).toHex(), c.bytes.toHex()) << c.field;
        covered += static_cast<int>(c.bytes.size());
    }
    EXPECT_EQ(covered, 156);
}

TEST(SpsHeaderTest, DecodeGivesBackWhatWasEncoded) {
    const SpsHeader h = distinctHeader();
    // In a file the notes follow the header directly, so decode has to accept longer input and
    // ignore whatever lies after byte 156.
    const auto decoded = SpsHeader::decode(h.encode() + "trailing notes");
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(*decoded, h);
    EXPECT_EQ(decoded->encode(), h.encode());
}

TEST(SpsHeaderTest, ShortInputIsRefused) {
    // Only the length decides here: 155 bytes are refused and 156 are accepted although they are
    // all 'x'. A successful decode therefore does not mean that the values make sense.
    EXPECT_FALSE(SpsHeader::decode(QByteArray(155, 'x')).ok());
    EXPECT_TRUE(SpsHeader::decode(QByteArray(156, 'x')).ok());
}

TEST(SpsHeaderTest, TextsAreCutOrPaddedWithNulToTheirWidth) {
    SpsHeader h;
    h.Version = "12";
    h.Author = QByteArray(30, 'a');
    const QByteArray bytes = h.encode();
    // encode fills short texts with NUL, unlike blankPadded, which fills with spaces; readers have
    // to cope with both.
    EXPECT_EQ(bytes.mid(0, 10), QByteArray("12") + QByteArray(8, '\0'));
    EXPECT_EQ(bytes.mid(70, 20), QByteArray(20, 'a'));
    // Byte 90 is the first of Observatory, which is unset. The 30 letters given to Author must
    // stop at its 20 bytes and not spill over into it.
    EXPECT_EQ(bytes.mid(90, 1), QByteArray(1, '\0'));
}

TEST(SpsHeaderTest, BlankHeaderKeepsTimesAndPosition) {
    SpsHeader before = distinctHeader();
    const SpsHeader h = blankHeaderFrom(before);
    EXPECT_EQ(h.Version, QByteArray("0000000000"));
    EXPECT_EQ(h.NumChannels, 200);
    EXPECT_EQ(h.TimeZone, 0);
    EXPECT_EQ(h.SpareText, QByteArray("unknown   "));
    EXPECT_EQ(h.Author, blankPadded("unknown", 20));
    EXPECT_EQ(h.Location, blankPadded("unknown", 40));
    // 17 is the length of "no available info", the notes text that takeBlankHeader puts beside
    // this header. Changing one without the other would leave a notes length that does not fit the
    // notes.
    EXPECT_EQ(h.NotesLength, 17);
    // The recording's times, position and full scale carry over from the given header; the channel
    // count, time zone and texts above do not.
    EXPECT_EQ(h.StartObTime, before.StartObTime);
    EXPECT_EQ(h.Latitude, before.Latitude);
    EXPECT_EQ(h.FullScale, before.FullScale);
}

TEST(SpsHeaderTest, FieldTextTurnsNulIntoBlanksAndTrims) {
    EXPECT_EQ(fieldText(QByteArray(20, '\0')), QString());
    // The length 7 is passed explicitly because the text holds NUL bytes, and a plain C string
    // would end at the first of them.
    EXPECT_EQ(fieldText(QByteArray(" Obs\0\0 ", 7)), QStringLiteral("Obs"));
}

// A server's header frames: each text lands in its own field cut or blank-padded to the field's
// width, each value in its own field, and a field of the other kind changes nothing.
TEST(CurrentDataTest, ServerHeaderFieldsLandInTheirOwnFields) {
    using spectrograph::state::CurrentData;
    using spectrograph::state::HeaderField;
    CurrentData data;
    data.FileHeader = distinctHeader();
    const SpsHeader before = data.FileHeader;

    data.setHeaderText(HeaderField::Version, "V 2.10 long text");
    data.setHeaderText(HeaderField::Author, "Jo");
    data.setHeaderText(HeaderField::Observatory, QByteArray(25, 'o'));
    data.setHeaderText(HeaderField::Location, "Ridge");
    data.setHeaderValue(HeaderField::Latitude, -33.25);
    data.setHeaderValue(HeaderField::Longitude, 151.5);
    data.setHeaderValue(HeaderField::NumChannels, 400);
    // Starting from the earlier header makes the single comparison below also cover the fields
    // that were not sent, such as the times, the full scale and the notes length.
    SpsHeader expected = before;
    // Version is ten bytes wide, so the 16 characters sent are cut after "lon".
    expected.Version = "V 2.10 lon";
    expected.Author = "Jo" + QByteArray(18, ' ');
    expected.Observatory = QByteArray(20, 'o');
    expected.Location = "Ridge" + QByteArray(35, ' ');
    expected.Latitude = -33.25;
    expected.Longitude = 151.5;
    expected.NumChannels = 400;
    EXPECT_EQ(data.FileHeader, expected);

    for (const HeaderField value : {HeaderField::Latitude, HeaderField::Longitude, HeaderField::NumChannels})
        data.setHeaderText(value, "text");
    for (const HeaderField text :
         {HeaderField::Version, HeaderField::Author, HeaderField::Observatory, HeaderField::Location})
        data.setHeaderValue(text, 7);
    EXPECT_EQ(data.FileHeader, expected);
}

// A server's antenna frames, and the station a server describes from the data in hand: texts as
// shown (padding removed), place, notes and antenna.
TEST(CurrentDataTest, ServerAntennaAndTheStationDescribed) {
    using spectrograph::state::AntennaField;
    using spectrograph::state::CurrentData;
    CurrentData data;
    data.FileHeader = distinctHeader();
    data.TempNotesString = "notes";
    // Each call carries both a text and a number, and the field decides which one counts: the 99
    // sent with Type and the text sent with Azimuth must leave no trace.
    data.setAntenna(AntennaField::Type, QStringLiteral("Yagi"), 99);
    data.setAntenna(AntennaField::Azimuth, QStringLiteral("ignored"), 180.5);
    data.setAntenna(AntennaField::Elevation, {}, -4);
    data.setAntenna(AntennaField::Polarization0, QStringLiteral("RCP"), 1);
    data.setAntenna(AntennaField::Polarization1, QStringLiteral("LCP"), 2);

    const auto station = data.describeStation();
    EXPECT_EQ(station.author, QStringLiteral("Ann"));
    EXPECT_EQ(station.observatory, QStringLiteral("Obs"));
    EXPECT_EQ(station.location, QStringLiteral("Loc"));
    EXPECT_EQ(station.latitude, 0.5);
    EXPECT_EQ(station.longitude, 3.0);
    EXPECT_EQ(station.notes, QByteArray("notes"));
    EXPECT_EQ(station.antennaType, QStringLiteral("Yagi"));
    EXPECT_EQ(station.antennaAzimuth, 180.5);
    EXPECT_EQ(station.antennaElevation, -4);
    EXPECT_EQ(station.antennaPolarization0, QStringLiteral("RCP"));
    EXPECT_EQ(station.antennaPolarization1, QStringLiteral("LCP"));

    // Blanking also resets the notes and the antenna. If it did not, the next station described
    // would still carry the previous one's Yagi and its angles.
    data.takeBlankHeader();
    EXPECT_EQ(data.FileHeader, blankHeaderFrom(distinctHeader()));
    EXPECT_EQ(data.TempNotesString, QByteArray("no available info"));
    const auto blank = data.describeStation();
    EXPECT_EQ(blank.observatory, QStringLiteral("unknown"));
    EXPECT_EQ(blank.antennaType, QStringLiteral("unspecified"));
    EXPECT_EQ(blank.antennaPolarization0, QStringLiteral("unspecified"));
    EXPECT_EQ(blank.antennaPolarization1, QStringLiteral("unspecified"));
    EXPECT_EQ(blank.antennaAzimuth, 0);
    EXPECT_EQ(blank.antennaElevation, 0);
}
