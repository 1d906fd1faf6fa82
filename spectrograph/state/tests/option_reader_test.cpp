/*
 * Pins how stored option text turns into numbers, yes/no values and strings, and what a reader
 * leaves in the caller's variable. Two table tests drive the free conversion functions; the last
 * puts an OptionReader over an in-memory store. Its variables are preset, so that an untouched one
 * can be told from one that was written.
 */
#include <gtest/gtest.h>

#include "platform/fakes/memory_settings_store.h"
#include "spectrograph/state/option_reader.h"

namespace spectrograph::state {
namespace {

TEST(OptionConversion, LeadingNumbersAndWholeNumbers) {
    struct Case {
        const char* text;
        double real;
        std::optional<std::int16_t> int16;
    };
    // Halves go to the even neighbour (2.5 to 2, 3.5 to 4), spaces within the digits are skipped
    // and text after the number is dropped. 40000 is a valid real but lies above 32767, so it has
    // no int16.
    const Case cases[] = {
        {"&H20", 32, 32},
        {"&H100", 256, 256},
        {"12abc", 12, 12},
        {"", 0, 0},
        {"abc", 0, 0},
        {"2.5", 2.5, 2},
        {"3.5", 3.5, 4},
        {"40000", 40000, std::nullopt},
        {"-32768", -32768, -32768},
        {" 1 2 ", 12, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(toReal(QString::fromLatin1(c.text)).value(), c.real);
        EXPECT_EQ(toInt16(QString::fromLatin1(c.text)), c.int16);
    }
}

TEST(OptionConversion, YesNoAndExactlyTrue) {
    struct Case {
        const char* text;
        std::optional<bool> yesNo;
        bool exactlyTrue;
    };
    // toYesNo ignores case and a trailing space and also takes numbers; isExactlyTrue accepts the
    // one spelling "True". A word such as "yes" gives no value, which differs from false.
    const Case cases[] = {
        {"True", true, true},    {"true", true, false},        {"True ", true, false},
        {"False", false, false}, {"-1", true, false},          {"1", true, false},
        {"0", false, false},     {"yes", std::nullopt, false}, {"", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(toYesNo(QString::fromLatin1(c.text)), c.yesNo);
        EXPECT_EQ(isExactlyTrue(QString::fromLatin1(c.text)), c.exactlyTrue);
    }
}

TEST(OptionReader, FailedConversionKeepsTheFirstValueAndKeysIgnoreCase) {
    platform::fakes::MemorySettingsStore store;
    // Stored in lower case but asked for as LocalServerPort, so 4000 wins over the default 3627
    // only if case is ignored.
    store.setValue(QStringLiteral("zidizedaduve"), QStringLiteral("settings"),
                   QStringLiteral("localserverport"), QStringLiteral("4000"));
    store.setValue(kSettingsApp, kSettingsSection, QStringLiteral("RCVRremoteport"), QStringLiteral("40000"));
    store.setValue(kSettingsApp, kSettingsSection, QStringLiteral("ShowAnnotations"), QStringLiteral("yes"));
    store.setValue(kSettingsApp, kSettingsSection, QStringLiteral("Observer"), QString());
    OptionReader reader(store);

    double port = 0;
    reader.real(QStringLiteral("LocalServerPort"), QStringLiteral("3627"), port);
    EXPECT_EQ(port, 4000);

    // 7 is neither the stored 40000 nor the default 8888, so finding it afterwards shows that a
    // failed conversion does not fall back to the default.
    std::int16_t bridgePort = 7;
    reader.int16(QStringLiteral("RCVRremoteport"), QStringLiteral("8888"), bridgePort);
    EXPECT_EQ(bridgePort, 7);

    bool show = false;
    reader.yesNo(QStringLiteral("ShowAnnotations"), QStringLiteral("True"), show);
    EXPECT_FALSE(show);

    QString observer = QStringLiteral("first");
    reader.text(QStringLiteral("Observer"), QStringLiteral("unknown"), observer);
    EXPECT_EQ(observer, QString());  // stored empty stays empty

    bool saveOnDemand = false;
    reader.exactlyTrue(QStringLiteral("SaveOnDemand"), QStringLiteral("True"), saveOnDemand);
    EXPECT_TRUE(saveOnDemand);  // missing key: the default "True"
}

}  // namespace
}  // namespace spectrograph::state
