// rtl_tcp commands, gain lists, rate texts, bin labels, the dongle header and the number text.
#include <gtest/gtest.h>

#include "common/number_text.h"
#include "ondrel/rtl_protocol.h"

namespace ondrel {
namespace {

// fromHex skips characters that are not hex digits, so the spaces in the literals only group them.
QByteArray hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text));
}

// Each command is one command byte and a 32-bit value, high byte first: 120000000 Hz is
// 0x07270E00, hence 01 07 27 0E 00. Comparing whole lists also fixes the sending order.
TEST(TuningCommands, GoldenBytes) {
    struct Case {
        const char* name;
        TuningValues values;
        QList<QByteArray> expected;
    };
    // A value that cannot be sent drops just its own command: gain -1 leaves out 0D, and 5e9,
    // above 4294967295, leaves out 01. The remaining commands keep their order.
    const Case cases[] = {
        {"defaults, E4000 (gain 14 lowered to 13)",
         {120000000, 2048000, false, false, 13},
         {hex("010727 0E00"), hex("02001F4000"), hex("0300000000"), hex("0800000000"), hex("0D0000000D")}},
        {"20 MHz plus a 125 MHz offset, both AGCs",
         {145000000, 2400000, true, true, 20},
         {hex("0108A48640"), hex("0200249F00"), hex("0300000001"), hex("0800000001"), hex("0D00000014")}},
        {"no tuner: no gain command",
         {100000000, 250000, false, false, -1},
         {hex("0105F5E100"), hex("020003D090"), hex("0300000000"), hex("0800000000")}},
        {"frequency rounds half to even",
         {100000000.5, 2048000, false, false, 0},
         {hex("0105F5E100"), hex("02001F4000"), hex("0300000000"), hex("0800000000"), hex("0D00000000")}},
        {"a frequency beyond 32 bits is not sent",
         {5e9, 2048000, false, false, 0},
         {hex("02001F4000"), hex("0300000000"), hex("0800000000"), hex("0D00000000")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tuningCommands(c.values), c.expected) << c.name;
}

// The index is a position in gainList(): 14 entries allow 0 to 13, so gain 20 on tuner 0 becomes
// 13, and 29 entries allow 0 to 28, so -7 on tuner 1 becomes 28. Tuner numbers without a list give
// -1.
TEST(GainLists, FitIndexFollowsTheTuner) {
    struct Case {
        int tuner, gain, expected;
        const char* entry;
    };
    const Case cases[] = {
        {0, 14, 13, "42.0"},  // the default 14 is lowered to the E4000 list's last entry
        {1, 14, 14, "25.4"}, {1, 20, 20, "37.2"},  {0, 20, 13, "42.0"},
        {1, 13, 13, "22.9"}, {0, -1, 13, "42.0"},   // nothing selected: the last entry
        {1, -7, 28, "49.6"}, {-1, 5, -1, nullptr},  // no tuner: empty list
        {7, 5, -1, nullptr},
    };
    for (const auto& c : cases) {
        const int got = fitGainIndex(c.tuner, c.gain);
        EXPECT_EQ(got, c.expected) << c.tuner << "/" << c.gain;
        if (c.entry) {
            EXPECT_EQ(gainList(c.tuner).value(got), QString::fromLatin1(c.entry));
        }
    }
    EXPECT_EQ(gainList(0).size(), 14);
    EXPECT_EQ(gainList(1).size(), 29);
}

TEST(SampleRates, TextsInHz) {
    // The number counts millions, the suffix may be missing or doubled, and text without a number
    // gives 0.
    const std::pair<const char*, double> cases[] = {
        {"2.048 MSPS", 2048000},   {"2.5", 2500000}, {"2.5 MSPS", 2500000},
        {"0.900001 MSPS", 900001}, {"fast", 0},      {"3.2MSPSMSPS", 3200000}};
    for (const auto& [text, hz] : cases)
        EXPECT_DOUBLE_EQ(sampleRateHz(QString::fromLatin1(text)), hz) << text;
    EXPECT_EQ(sampleRateEntries().size(), 10);
    EXPECT_EQ(sampleRateEntries().indexOf(QStringLiteral("2.048 MSPS")), 3);
}

TEST(BinLabels, TunedFrequenciesOfDisplayPositions) {
    // 256 bins over 2048000 Hz lie 8000 Hz apart with position 128 at the centre, so position 0 is
    // 128 * 8000 Hz = 1.024 MHz below it and position 255 is 127 * 8000 Hz = 1.016 MHz above.
    const QStringList labels = binLabels(100000000, 2048000, 256);
    ASSERT_EQ(labels.size(), 256);
    EXPECT_EQ(labels[0], QStringLiteral("98.976 MHz"));
    EXPECT_EQ(labels[128], QStringLiteral("100.000 MHz"));
    EXPECT_EQ(labels[255], QStringLiteral("101.016 MHz"));
    EXPECT_EQ(binLabels(100000000, 2048000, 256, u',')[128], QStringLiteral("100,000 MHz"));
    EXPECT_EQ(binLabels(499600, 1e6, 2)[0], QStringLiteral("0.000 MHz"));  // -400 Hz: no "-0.000"
}

TEST(DongleHeader, TakenOffWhateverTheReadSizes) {
    QByteArray stream = hex("52544C30 00000005 0000001D");
    stream += "IQIQIQ";
    // The header takes 12 bytes: "RTL0", the tuner type and the gain count, 0x1D = 29. The splits
    // fall inside the mark, right after it, one byte before the header's end, at its end and one
    // sample byte past it.
    for (int split : {1, 3, 4, 11, 12, 13}) {
        DongleHeaderParser parser;
        QByteArray samples = parser.feed(stream.left(split));
        samples += parser.feed(stream.mid(split));
        EXPECT_EQ(samples, QByteArray("IQIQIQ")) << split;
        EXPECT_TRUE(parser.headerSeen());
        EXPECT_EQ(parser.tunerType(), 5u);
        EXPECT_EQ(parser.gainCount(), 29u);
    }
    DongleHeaderParser noHeader;
    // "RT" may still begin a header, so both bytes are held back; the X rules that out and
    // releases them ahead of the new bytes.
    EXPECT_EQ(noHeader.feed("RT"), QByteArray());
    EXPECT_EQ(noHeader.feed("XYZ"), QByteArray("RTXYZ"));  // not a header: every byte is a sample
    EXPECT_EQ(noHeader.feed("12"), QByteArray("12"));
    EXPECT_FALSE(noHeader.headerSeen());
}

TEST(NumberText, ParseAndFormat) {
    // Spaces are skipped even inside a number, and reading stops at the first character that does
    // not fit, so "1 2 . 5x" gives 12.5.
    const std::pair<const char*, double> parsed[] = {
        {" 256 ", 256}, {"2.5", 2.5}, {"abc", 0}, {"1 2 . 5x", 12.5}, {"&H20", 32}, {"-3e2", -300}, {"", 0}};
    for (const auto& [text, value] : parsed)
        EXPECT_DOUBLE_EQ(common::val(QString::fromLatin1(text)), value) << text;
    // strText puts a space where a negative number has its minus; plainText adds none.
    EXPECT_EQ(common::strText(120), QStringLiteral(" 120"));
    EXPECT_EQ(common::strText(-2), QStringLiteral("-2"));
    EXPECT_EQ(common::plainText(812.5), QStringLiteral("812.5"));
    EXPECT_EQ(common::plainText(2048000), QStringLiteral("2048000"));
    EXPECT_EQ(common::roundHalfEven(2.5), 2);
    EXPECT_EQ(common::roundHalfEven(3.5), 4);
    EXPECT_EQ(common::toIntegerInRange(1377, 1, 65535).value_or(0), 1377);
}

}  // namespace
}  // namespace ondrel
