// The colour options' stored texts and how they read back, with and without a station.
#include <gtest/gtest.h>

#include "platform/fakes/memory_settings_store.h"
#include "spectrograph/display/colour_settings.h"

namespace spectrograph::display {
namespace {

const QString kApp = QStringLiteral("Zidizedaduve");
const QString kSettings = QStringLiteral("Settings");
// The station's name serves as the section, so gains and offsets are kept apart for each station,
// while the options under kSettings are shared.
const QString kStation = QStringLiteral("Station");

TEST(ColourSettings, WritersStoreTheStoredFormsAndNothingWithoutAStation) {
    platform::fakes::MemorySettingsStore store;
    // Number 1 uses the bare key, number 2 the key with a 2 at its end. Gains and offsets are
    // stored with a blank where a minus sign would stand, so 2.5 becomes " 2.5", while the process
    // number is stored as plain "2".
    storeColourGain(store, kStation, 1, 1.0f);
    storeColourGain(store, kStation, 2, 2.5f);
    storeColourOffset(store, kStation, 2, 600);
    storeColourOffset(store, QString(), 1, 600);
    storeColourGain(store, QString(), 1, 3.0f);
    storeLinkControls(store, true);
    storeColourProcess(store, 2);
    storeColourFile(store, QStringLiteral("/c/Rainbow.txt"));

    EXPECT_EQ(store.value(kApp, kStation, QStringLiteral("ColorGain")), QStringLiteral(" 1"));
    EXPECT_EQ(store.value(kApp, kStation, QStringLiteral("ColorGain2")), QStringLiteral(" 2.5"));
    EXPECT_EQ(store.value(kApp, kStation, QStringLiteral("FixedColorOffset2")), QStringLiteral(" 600"));
    // The one call for offset 1 had no station, so the key must be absent under the station and
    // under the empty section alike.
    EXPECT_FALSE(store.contains(kApp, kStation, QStringLiteral("FixedColorOffset")));
    EXPECT_FALSE(store.contains(kApp, QString(), QStringLiteral("FixedColorOffset")));
    EXPECT_FALSE(store.contains(kApp, QString(), QStringLiteral("ColorGain")));
    EXPECT_EQ(store.value(kApp, kSettings, QStringLiteral("LinkControls")), QStringLiteral("True"));
    EXPECT_EQ(store.value(kApp, kSettings, QStringLiteral("ColorProcess")), QStringLiteral("2"));
    EXPECT_EQ(store.value(kApp, kSettings, QStringLiteral("ColorFileName")),
              QStringLiteral("/c/Rainbow.txt"));
}

TEST(ColourSettings, ReadTakesTheStationsValuesAndRefusesOffsetsOutOfRange) {
    struct Case {
        const char* offset;
        std::optional<double> expected;
    };
    // A text too large for a number leaves the offset unset, as when nothing is read.
    for (const Case c : {Case{" 600", 600}, Case{"2500", 2500}, Case{"2501", 0}, Case{"-1", 0}, Case{"x", 0},
                         Case{"1E+400", std::nullopt}}) {
        platform::fakes::MemorySettingsStore store;
        // The accepted range is 0 to 2500 with both ends included; 2501, -1 and the word "x" read
        // as 0.
        store.setValue(kApp, kStation, QStringLiteral("FixedColorOffset"), QString::fromLatin1(c.offset));
        store.setValue(kApp, kStation, QStringLiteral("ColorGain2"), QStringLiteral(" 2.5"));
        store.setValue(kApp, kSettings, QStringLiteral("LinkControls"), QStringLiteral("true"));
        const StoredColours read = StoredColours::read(store, kStation);
        EXPECT_EQ(read.FixedColorOffset, c.expected) << c.offset;
        // A key that is missing although a station is given reads as its default: 0 for the
        // offset, 1 for the gain and 1 for the process.
        EXPECT_EQ(read.FixedColorOffset2, 0.0);
        EXPECT_EQ(read.ColorGain, 1.0f);
        EXPECT_EQ(read.ColorGain2, 2.5f);
        EXPECT_TRUE(read.LinkControls);
        EXPECT_EQ(read.ColorProcess, 1);
    }
}

// A text that overflows leaves the field's starting value, which need not be the default for a
// missing key: ColorProcess ends at 0 here, but at 1 when nothing is stored.
TEST(ColourSettings, TextsThatAreNoNumberOfTheirTypeKeepTheStartingValues) {
    platform::fakes::MemorySettingsStore store;
    // Beyond a single's range, beyond a double's, and neither yes nor no.
    store.setValue(kApp, kStation, QStringLiteral("ColorGain"), QStringLiteral("1E+39"));
    // This one does count as a number: &H marks hexadecimal, so the gain becomes 3.
    store.setValue(kApp, kStation, QStringLiteral("ColorGain2"), QStringLiteral("&H3"));
    store.setValue(kApp, kSettings, QStringLiteral("ColorProcess"), QStringLiteral("1E+400"));
    store.setValue(kApp, kSettings, QStringLiteral("LinkControls"), QStringLiteral("maybe"));
    const StoredColours read = StoredColours::read(store, kStation);
    EXPECT_EQ(read.ColorGain, 1.0f);
    EXPECT_EQ(read.ColorGain2, 3.0f);
    EXPECT_EQ(read.ColorProcess, 0);
    EXPECT_FALSE(read.LinkControls);
}

TEST(ColourSettings, WithoutAStationOnlyTheSharedOptionsRead) {
    platform::fakes::MemorySettingsStore store;
    store.setValue(kApp, kSettings, QStringLiteral("ColorProcess"), QStringLiteral("0"));
    // If the reader took an empty station name as a section, the gain would come out as 4 instead
    // of 1.
    store.setValue(kApp, QString(), QStringLiteral("ColorGain"), QStringLiteral(" 4"));
    const StoredColours read = StoredColours::read(store, QString());
    // Having no station leaves the offset unset, unlike a station without the key, which gives 0.
    EXPECT_FALSE(read.FixedColorOffset.has_value());
    EXPECT_EQ(read.ColorGain, 1.0f);
    EXPECT_EQ(read.ColorGain2, 1.0f);
    EXPECT_FALSE(read.LinkControls);
    EXPECT_EQ(read.ColorProcess, 0);
}

TEST(ColourSettings, TheColourTableIsTheStoredNameEvenWhenEmpty) {
    platform::fakes::MemorySettingsStore store;
    // The fallback counts only while the key is missing. Once an empty name is stored, that empty
    // name comes back.
    EXPECT_EQ(readColourFile(store, QStringLiteral("/c/Default.txt")), QStringLiteral("/c/Default.txt"));
    store.setValue(kApp, kSettings, QStringLiteral("ColorFileName"), QString());
    EXPECT_EQ(readColourFile(store, QStringLiteral("/c/Default.txt")), QString());
}

}  // namespace
}  // namespace spectrograph::display
