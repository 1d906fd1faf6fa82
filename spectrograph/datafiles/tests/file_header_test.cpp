#include "spectrograph/state/file_header.h"

#include <gtest/gtest.h>

using spectrograph::state::blankHeaderFrom;
using spectrograph::state::blankPadded;
using spectrograph::state::fieldText;
using spectrograph::state::SpsHeader;

namespace {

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
    h.NumChannels = 0x0102;
    h.NotesLength = 0x01020304;
    return h;
}

struct FieldBytes {
    const char* field;
    int offset;
    QByteArray bytes;
};

}  // namespace

TEST(SpsHeaderTest, EveryFieldSitsAtItsOffsetLittleEndian) {
    const QByteArray bytes = distinctHeader().encode();
    ASSERT_EQ(bytes.size(), 156);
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
    int covered = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(bytes.mid(c.offset, c.bytes.size()).toHex(), c.bytes.toHex()) << c.field;
        covered += static_cast<int>(c.bytes.size());
    }
    EXPECT_EQ(covered, 156);
}

TEST(SpsHeaderTest, DecodeGivesBackWhatWasEncoded) {
    const SpsHeader h = distinctHeader();
    const auto decoded = SpsHeader::decode(h.encode() + "trailing notes");
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(*decoded, h);
    EXPECT_EQ(decoded->encode(), h.encode());
}

TEST(SpsHeaderTest, ShortInputIsRefused) {
    EXPECT_FALSE(SpsHeader::decode(QByteArray(155, 'x')).ok());
    EXPECT_TRUE(SpsHeader::decode(QByteArray(156, 'x')).ok());
}

TEST(SpsHeaderTest, TextsAreCutOrPaddedWithNulToTheirWidth) {
    SpsHeader h;
    h.Version = "12";
    h.Author = QByteArray(30, 'a');
    const QByteArray bytes = h.encode();
    EXPECT_EQ(bytes.mid(0, 10), QByteArray("12") + QByteArray(8, '\0'));
    EXPECT_EQ(bytes.mid(70, 20), QByteArray(20, 'a'));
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
    EXPECT_EQ(h.NotesLength, 17);
    EXPECT_EQ(h.StartObTime, before.StartObTime);
    EXPECT_EQ(h.Latitude, before.Latitude);
    EXPECT_EQ(h.FullScale, before.FullScale);
}

TEST(SpsHeaderTest, FieldTextTurnsNulIntoBlanksAndTrims) {
    EXPECT_EQ(fieldText(QByteArray(20, '\0')), QString());
    EXPECT_EQ(fieldText(QByteArray(" Obs\0\0 ", 7)), QStringLiteral("Obs"));
}
