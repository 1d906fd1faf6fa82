/*
 * Checks the bytes exchanged with the receiver, with no port involved. A frequency in MHz becomes
 * a 32-bit tuning word, the word becomes four bytes, and the frame builders put command bytes
 * around them. Builders that can refuse their argument return a result that has to be tested
 * before it is dereferenced. Replies take the opposite way, from raw bytes to a result and a
 * label.
 */
#include "spectrograph/acquisition/fs200_protocol.h"

#include <gtest/gtest.h>

#include <vector>

namespace fs200 = spectrograph::acquisition::fs200;

namespace {

// Goes through uint8_t because char may be signed: 0x8E has to compare as 142, not as -114.
std::vector<int> bytesOf(const QByteArray& bytes) {
    std::vector<int> out;
    for (char c : bytes)
        out.push_back(static_cast<uint8_t>(c));
    return out;
}

TEST(Fs200Protocol, TuningWordsGoOutLeastSignificantFirst) {
    struct Case {
        double frequencyMHz;
        uint32_t word;
        std::vector<int> bytes;
    };
    // The word is MHz * 2^32 / 180, rounded to the nearest integer: 10 MHz gives 238609294.2,
    // hence 238609294, and 135 MHz gives exactly three quarters of 2^32.
    const Case cases[] = {
        {38.7, 923417969u, {0x71, 0x3D, 0x0A, 0x37}},
        {10.0, 238609294u, {0x8E, 0xE3, 0x38, 0x0E}},  // below 2^28: four bytes still
        {0.05, 1193046u, {0x56, 0x34, 0x12, 0x00}},
        {135.0, 3221225472u, {0x00, 0x00, 0x00, 0xC0}},  // beyond 2^31 fits unsigned
    };
    for (const Case& c : cases) {
        const auto word = fs200::tuningWord(c.frequencyMHz);
        ASSERT_TRUE(word.ok()) << c.frequencyMHz;
        EXPECT_EQ(*word, c.word) << c.frequencyMHz;
        EXPECT_EQ(bytesOf(fs200::wordBytes(*word)), c.bytes) << c.frequencyMHz;
    }
}

TEST(Fs200Protocol, TuningWordRefusesWhatDoesNotFitUnsigned32Bits) {
    // 180 MHz would be exactly 2^32, the first value that no longer fits. NaN compares false with
    // any bound, so it needs a check that refuses it too.
    for (double f : {0.0, -1.0, -0.0001, 180.0, 500.0, std::nan("")})
        EXPECT_FALSE(fs200::tuningWord(f).ok()) << f;
}

TEST(Fs200Protocol, Frames) {
    struct Case {
        const char* name;
        QByteArray frame;
        std::vector<int> bytes;
    };
    // The step for an FSX goes out negated in two's complement: -1193046 is 0xFFEDCBAA, low byte
    // first. Its step count has two bytes, 300 being 44 + 1 * 256, where the FS200 count has one.
    const Case cases[] = {
        {"SetF 38.7",
         fs200::setFFrame(923417969u),
         {0, 135, 120, 120, 130, 0x71, 0x3D, 0x0A, 0x37, 129, 133}},
        {"SendFBytes 38.7", fs200::sendFBytesFrame(923417969u), {0, 130, 0x71, 0x3D, 0x0A, 0x37, 129}},
        {"ResetDDS", fs200::resetDdsFrame(), {120, 135}},
        {"step FS200", fs200::stepSizeFrame(1193046u, false), {132, 0x56, 0x34, 0x12, 0x00}},
        {"step FSX", fs200::stepSizeFrame(1193046u, true), {132, 0xAA, 0xCB, 0xED, 0xFF}},
        {"FSX_Steps 200", *fs200::fsxStepsFrame(200), {131, 200, 0}},
        {"FSX_Steps 300", *fs200::fsxStepsFrame(300), {131, 44, 1}},
        {"FSX_Steps 512", *fs200::fsxStepsFrame(512), {131, 0, 2}},
        {"FS200_Steps 200", *fs200::fs200StepsFrame(200), {131, 200}},
        {"40Z", fs200::zeroFrame(), {0, 130, 0, 0, 0, 0, 0, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bytesOf(c.frame), c.bytes) << c.name;
}

TEST(Fs200Protocol, Fs200StepCountIsOneByte) {
    EXPECT_TRUE(fs200::fs200StepsFrame(255).ok());
    EXPECT_FALSE(fs200::fs200StepsFrame(256).ok());
    EXPECT_FALSE(fs200::fs200StepsFrame(0).ok());
}

TEST(Fs200Protocol, DelaySendsZeroBytesAsOne) {
    struct Case {
        int32_t delay;
        std::vector<int> bytes;  // empty: nothing sent
    };
    // The two middle bytes are the low and high half of the delay, with 1 in place of a 0. So 35
    // has high byte 1, and 256 and 0 give the same frame.
    const Case cases[] = {
        {35, {142, 35, 1, 29}},
        {256, {142, 1, 1, 29}},
        {0, {142, 1, 1, 29}},
        {300, {142, 44, 1, 29}},
        {-1, {}},
        {33024, {}},
    };
    for (const Case& c : cases) {
        const auto frame = fs200::delayFrame(c.delay);
        EXPECT_EQ(frame ? bytesOf(*frame) : std::vector<int>{}, c.bytes) << c.delay;
    }
}

TEST(Fs200Protocol, InputReplies) {
    struct Case {
        QByteArray reply;
        bool escape;
        const char* result;
        const char* label;
    };
    // The reply must be the single character: "x," gives no result. Silence is labelled Z, and an
    // escape wins even over a valid reply.
    const Case cases[] = {
        {",", false, "0", "ON"}, {"\"", false, "1", "OFF"}, {"x,", false, "", ""},
        {"", false, "", "Z"},    {",", true, "", "e"},
    };
    for (const Case& c : cases) {
        const auto r = fs200::decodeInputReply(c.reply, c.escape);
        EXPECT_EQ(r.result, QString::fromLatin1(c.result)) << c.reply.constData();
        EXPECT_EQ(r.label, QString::fromLatin1(c.label)) << c.reply.constData();
    }
}

TEST(Fs200Protocol, HexTextHasNoLeadingZeros) {
    EXPECT_EQ(fs200::hexText(923417969u), QStringLiteral("370A3D71"));
    // The word is 0x0E38E38E; its top digit is 0, so seven digits remain.
    EXPECT_EQ(fs200::hexText(238609294u), QStringLiteral("E38E38E"));
}

}  // namespace
