/*
 * Pins down the byte-level conversions used to talk to the receivers. Frequencies, volumes and
 * mode labels go in and are compared with hex written out by hand, and frequencies and mode labels
 * are also turned back to catch a one-sided change. The last test works on raw line data, where a
 * request and its answer stand one after the other. The tests share no state, so their order does
 * not matter.
 */
#include <gtest/gtest.h>

#include "spectrograph/instruments/civ_protocol.h"

namespace spectrograph::instruments::civ {
namespace {

QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}

TEST(CivProtocol, FrequencyIsEncodedWithAllItsDigitsOrRefused) {
    struct Case {
        std::int64_t hz;
        const char* bytes;  // nullptr: refused
    };
    // The digits are packed two to a byte with the lowest pair first: 18'500'000 is 00 18 50 00 00
    // as ten digits and goes out as 00 00 50 18 00. The limit is 2'000'000'000 inclusive.
    const Case cases[] = {
        {18'500'000, "0000501800"},    {21'235'000, "0050232100"}, {1'296'123'456, "5634129612"},
        {2'000'000'000, "0000000020"}, {123, "2301000000"},        {0, "0000000000"},
        {2'000'000'001, nullptr},      {4'294'967'296, nullptr},   {-1, nullptr},
    };
    for (const Case& c : cases) {
        const auto encoded = encodeFrequency(c.hz);
        if (!c.bytes) {
            EXPECT_FALSE(encoded) << c.hz;
            continue;
        }
        ASSERT_TRUE(encoded) << c.hz;
        EXPECT_EQ(*encoded, hex(c.bytes)) << c.hz;
        EXPECT_EQ(decodeFrequency(*encoded), c.hz);
    }
    // A nibble above 9 reads as 0.
    EXPECT_EQ(decodeFrequency(hex("0F00501800")), 18'500'000);
    EXPECT_EQ(requestFrame(kR8500, QByteArray(1, 0x05) + *encodeFrequency(18'500'000)),
              hex("FEFE4AE0050000501800FD"));
}

TEST(CivProtocol, TuningRoundsToTheKilohertzHalfToEven) {
    EXPECT_EQ(tuningHz(21'234'567), 21'235'000);
    // Ties go to the even kilohertz: 21'234.5 becomes 21'234 while 21'235.5 becomes 21'236.
    EXPECT_EQ(tuningHz(21'234'500), 21'234'000);
    EXPECT_EQ(tuningHz(21'235'500), 21'236'000);
    EXPECT_EQ(tuningHz(1'500'000'000), 1'500'000'000);
    EXPECT_FALSE(tuningHz(2'147'483'647.0 + 1));
    EXPECT_FALSE(tuningHz(-5));
}

TEST(CivProtocol, VolumeAndModeTables) {
    for (const auto& [volume, bytes] :
         {std::pair{7, "0007"}, std::pair{255, "0255"}, std::pair{100, "0100"}, std::pair{0, "0000"}})
        EXPECT_EQ(encodeVolume(volume), hex(bytes)) << volume;
    EXPECT_FALSE(encodeVolume(256));
    EXPECT_FALSE(encodeVolume(-1));

    EXPECT_EQ(modeCode(QStringLiteral("AM 5.5 kHz")), QStringLiteral("0202"));
    EXPECT_EQ(modeCode(QStringLiteral("AM narrow  2.2 kHz")), QStringLiteral("0203"));
    EXPECT_EQ(modeCode(QStringLiteral("AM narrow 2.2 kHz")),
              QStringLiteral("0000"));  // one blank: not a label
    EXPECT_EQ(modeLabel(QStringLiteral("0601")), QStringLiteral("WFM 150 kHz"));
    EXPECT_TRUE(modeLabel(QStringLiteral("0999")).isEmpty());
    for (const QString& label : modeLabels())
        EXPECT_EQ(modeLabel(modeCode(label)), label);
}

TEST(CivProtocol, ReplyIsTheLastCompleteFrame) {
    const QByteArray request = hex("FEFE4AE003FD");
    const QByteArray answer = hex("FEFEE04A030000501800FD");
    EXPECT_EQ(lastFrame(request + answer), answer);
    EXPECT_FALSE(lastFrame(request + answer + hex("FEFE")).has_value() &&
                 *lastFrame(request + answer + hex("FEFE")) != answer);
    // An unfinished frame at the end yields no frame at all, even though a complete answer stands
    // before it.
    EXPECT_EQ(lastFrame(request + answer + hex("FEFE")), std::nullopt);
    EXPECT_EQ(lastFrame(hex("FEFE")), std::nullopt);
    // A request ends in FD like an answer does, so that byte alone must not count as a reply.
    EXPECT_FALSE(holdsReply(request));
    EXPECT_TRUE(holdsReply(request + answer));
    EXPECT_EQ(DecodeResponse(okFrame(kR8500)), QStringLiteral("FEFEE04AFBFD"));
    EXPECT_EQ(okFrame(kR75), hex("FEFEE05AFBFD"));
    EXPECT_EQ(DecodeResponse(QByteArrayLiteral("T")), QStringLiteral("54"));
}

}  // namespace
}  // namespace spectrograph::instruments::civ
