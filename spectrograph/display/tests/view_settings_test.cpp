// The charts' view options, the annotation look, the banners and the picture options: what each
// stored text reads as and what each writer leaves in the settings file.
#include <gtest/gtest.h>

#include "platform/fakes/memory_settings_store.h"
#include "spectrograph/display/annotation_settings.h"
#include "spectrograph/display/banner_settings.h"
#include "spectrograph/display/picture_settings.h"
#include "spectrograph/display/view_settings.h"
#include "spectrograph/state/folder_settings.h"
#include "spectrograph/state/shell_options.h"

namespace spectrograph::display {
namespace {

// Exercises the settings readers and writers against an in-memory store, so no real settings file
// is touched. Readers are checked on an empty store and on texts planted by hand. Writers are
// checked by the raw text they leave, and some of those texts are then read back. The split
// matters because a reader accepts several spellings of a value, so a round trip alone would not
// pin down the stored form.
const QString kApp = QStringLiteral("Zidizedaduve");
// Application and section must be the ones the readers and writers use. If they differed, texts
// planted here would go unseen and the readers would return their defaults.
const QString kSettings = QStringLiteral("Settings");

// Fetches the raw text under a key without going through any reader, so a check on it sees a
// writer's exact spelling.
QString stored(const platform::fakes::MemorySettingsStore& s, const char* key) {
    return s.value(kApp, kSettings, QString::fromLatin1(key));
}

TEST(ViewSettings, NothingStoredReadsAsTheDefaults) {
    const platform::fakes::MemorySettingsStore empty;
    const StoredChartView view = StoredChartView::read(empty);
    EXPECT_EQ(view.SW, 600);
    EXPECT_EQ(view.FrqFormat, QStringLiteral("##0.00"));
    EXPECT_FALSE(view.ShowMilliseconds);
    EXPECT_FALSE(view.NoDisplay);
    EXPECT_FALSE(view.HideLowerDisplay);
    EXPECT_EQ(view.Bavg, 10);
    EXPECT_EQ(readPictureFormat(empty), QStringLiteral("JPG"));
    EXPECT_EQ(readBannerText(empty, 0), QStringLiteral("<DATE>"));
    EXPECT_EQ(readBannerText(empty, 1), QStringLiteral("<DATE>"));
    // The second argument is the fallback, returned here because no folder is stored.
    EXPECT_EQ(state::lastLoadDir(empty, QStringLiteral("/data/")), QStringLiteral("/data/"));
    // Unlike the view's switches above, this one is on when nothing is stored.
    EXPECT_TRUE(readHideBetweenEntries(empty));
}

TEST(ViewSettings, StoredTextsReadWithTheirOwnConversions) {
    // Holds a whole expected view rather than one field, so a key that disturbs another option
    // fails its case too.
    struct Case {
        const char* name;
        const char* key;
        const char* text;
        StoredChartView expected;
    };
    // Builds the expected view from the defaults and applies one change. Only the format and the
    // average are set here; the other fields, such as SW at 600, rely on the initial values of
    // StoredChartView.
    const auto view = [](auto change) {
        StoredChartView v;
        v.FrqFormat = QStringLiteral("##0.00");
        v.Bavg = 10;
        change(v);
        return v;
    };
    // Conversions differ by key. " 800.4" loses its leading space and fraction to give 800, while
    // 9999999999 exceeds the 32-bit maximum of 2147483647 and falls back to 600. "many" turns the
    // average into 0, not its default of 10. "true" switches milliseconds on but leaves NoDisplay
    // off.
    const Case cases[] = {
        {"sweeps as a whole number", "SW", " 800.4", view([](auto& v) { v.SW = 800; })},
        {"sweeps beyond 32 bits keep 600", "SW", "9999999999", view([](auto&) {})},
        {"format as stored", "FrqFormat", "##0.000",
         view([](auto& v) { v.FrqFormat = QStringLiteral("##0.000"); })},
        {"milliseconds in any case", "ShowMilliseconds", "true",
         view([](auto& v) { v.ShowMilliseconds = true; })},
        {"milliseconds as a number", "ShowMilliseconds", "-1",
         view([](auto& v) { v.ShowMilliseconds = true; })},
        {"no display only for exactly True", "NoDisplay", "true", view([](auto&) {})},
        {"no display", "NoDisplay", "True", view([](auto& v) { v.NoDisplay = true; })},
        {"lower display hidden", "HideLowerDisplay", "True",
         view([](auto& v) { v.HideLowerDisplay = true; })},
        {"neither yes nor no leaves it shown", "HideLowerDisplay", "maybe", view([](auto&) {})},
        {"average", "Bavg", "25", view([](auto& v) { v.Bavg = 25; })},
        {"average that is no number reads as 0", "Bavg", "many", view([](auto& v) { v.Bavg = 0; })},
    };
    for (const Case& c : cases) {
        // A fresh store for each case keeps one case's text from reaching the next.
        platform::fakes::MemorySettingsStore s;
        s.setValue(kApp, kSettings, QString::fromLatin1(c.key), QString::fromLatin1(c.text));
        const StoredChartView read = StoredChartView::read(s);
        EXPECT_EQ(read.SW, c.expected.SW) << c.name;
        EXPECT_EQ(read.FrqFormat, c.expected.FrqFormat) << c.name;
        EXPECT_EQ(read.ShowMilliseconds, c.expected.ShowMilliseconds) << c.name;
        EXPECT_EQ(read.NoDisplay, c.expected.NoDisplay) << c.name;
        EXPECT_EQ(read.HideLowerDisplay, c.expected.HideLowerDisplay) << c.name;
        EXPECT_EQ(read.Bavg, c.expected.Bavg) << c.name;
    }
}

TEST(ViewSettings, WritersLeaveTheStoredForms) {
    // All writers share one store and the checks come after the last write, so a writer that
    // overwrote another's key would show up.
    platform::fakes::MemorySettingsStore s;
    storeDisplayedSweeps(s, 1200);
    storeFrequencyFormat(s, QStringLiteral("##0.0"));
    storeShowMilliseconds(s, true);
    storeHideLowerDisplay(s, false);
    storeNoDisplay(s, true);
    storeSpectraToAverage(s, 12);
    storePictureFormat(s, QStringLiteral("PNG"));
    state::storeLastLoadDir(s, QStringLiteral("/data/night/"));
    storeBannerTexts(s, QStringLiteral("Top <DATE>"), QStringLiteral("Bottom"));
    storeHideBetweenEntries(s, false);
    storeShowAnnotations(s, false);
    storeAnnotationColour(s, QStringLiteral("255"));
    EXPECT_EQ(stored(s, "SW"), QStringLiteral("1200"));
    EXPECT_EQ(stored(s, "FrqFormat"), QStringLiteral("##0.0"));
    EXPECT_EQ(stored(s, "ShowMilliseconds"), QStringLiteral("True"));
    EXPECT_EQ(stored(s, "HideLowerDisplay"), QStringLiteral("False"));
    EXPECT_EQ(stored(s, "NoDisplay"), QStringLiteral("True"));
    EXPECT_EQ(stored(s, "Bavg"), QStringLiteral("12"));
    EXPECT_EQ(stored(s, "PicFormat"), QStringLiteral("PNG"));
    EXPECT_EQ(stored(s, "LastLoadDir"), QStringLiteral("/data/night/"));
    EXPECT_EQ(stored(s, "BannerText0"), QStringLiteral("Top <DATE>"));
    EXPECT_EQ(stored(s, "BannerText1"), QStringLiteral("Bottom"));
    // This switch is stored as a digit, whereas the other switches here are stored as True or
    // False. Since a missing value reads as on, off has to be written out.
    EXPECT_EQ(stored(s, "HideBetweenEntries"), QStringLiteral("0"));
    EXPECT_EQ(stored(s, "ShowAnnotations"), QStringLiteral("False"));
    EXPECT_EQ(stored(s, "AnnotationColor"), QStringLiteral("255"));
    // Each read gives back what its writer stored.
    const StoredChartView view = StoredChartView::read(s);
    EXPECT_EQ(view.SW, 1200);
    EXPECT_TRUE(view.NoDisplay);
    EXPECT_EQ(view.Bavg, 12);
    EXPECT_EQ(readBannerText(s, 0), QStringLiteral("Top <DATE>"));
    EXPECT_FALSE(readHideBetweenEntries(s));
}

TEST(AnnotationSettings, TheLookIsReadAsItsStoredTexts) {
    platform::fakes::MemorySettingsStore s;
    state::ShellOptions o;
    readAnnotationSettings(s, o);
    EXPECT_TRUE(o.ShowAnnotations);
    EXPECT_EQ(o.AnnotationFontName, QStringLiteral("Courier New"));
    EXPECT_EQ(o.AnnotationFontSize, QStringLiteral("12"));
    // The font switches stay as texts and are not converted: the default is "0", yet "True"
    // written below comes back as "True". Code using these fields has to cope with both forms.
    EXPECT_EQ(o.AnnotationFontBold, QStringLiteral("0"));
    EXPECT_EQ(o.AnnotationColor, QStringLiteral("16777215"));
    EXPECT_EQ(o.SlopeLabelColor, QStringLiteral("16777215"));

    o.AnnotationFontName = QStringLiteral("Sans");
    o.AnnotationFontSize = QStringLiteral("9.5");
    o.AnnotationFontBold = QStringLiteral("True");
    o.AnnotationFontItalic = QStringLiteral("False");
    o.AnnotationFontStrikethru = QStringLiteral("False");
    o.AnnotationFontUnderline = QStringLiteral("True");
    storeAnnotationFont(s, o);
    // Planted directly because the writer takes a bool and could not produce such a text.
    s.setValue(kApp, kSettings, QStringLiteral("ShowAnnotations"), QStringLiteral("perhaps"));
    state::ShellOptions back;
    // Starts from the opposite of the value seen with an empty store, so keeping the switch can be
    // told apart from resetting it to the default.
    back.ShowAnnotations = false;
    readAnnotationSettings(s, back);
    EXPECT_EQ(back.AnnotationFontName, QStringLiteral("Sans"));
    EXPECT_EQ(back.AnnotationFontSize, QStringLiteral("9.5"));
    EXPECT_EQ(back.AnnotationFontBold, QStringLiteral("True"));
    EXPECT_EQ(back.AnnotationFontUnderline, QStringLiteral("True"));
    // Checked in the store itself, which shows that a switched-off style is written out as "False"
    // and not skipped.
    EXPECT_EQ(stored(s, "AnnotationFontItalic"), QStringLiteral("False"));
    // Neither yes nor no: the switch stays as it was.
    EXPECT_FALSE(back.ShowAnnotations);
}

}  // namespace
}  // namespace spectrograph::display
