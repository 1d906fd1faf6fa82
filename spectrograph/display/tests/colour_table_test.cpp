/*
 * Checks how colour table text becomes the waterfall's palette and how the colour controls load,
 * show and mark it. The first tests call the parser and the colour conversions directly; the
 * others mostly write small tables into a temporary folder and load them through a DisplayFixture.
 * A successful load reaches the palette, its scale, the caption, the stored setting and the strip
 * image, while a failed one must leave the palette as it was.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "common/number_text.h"
#include "spectrograph/display/colour_table.h"
#include "spectrograph/display/tests/display_fixture.h"
#include "spectrograph/state/settings_title.h"

namespace spectrograph::display {
namespace {

using testing::DisplayFixture;

TEST(ColourTableTest, ParsesItemsByLinesAndCommas) {
    struct Case {
        const char* name;
        QByteArray text;
        std::vector<std::uint32_t> expected;
    };
    // In the first case 255 and 65280 are kept, the word becomes 0, and -1 and 16777216 lie
    // outside 0 to 16777215 and are dropped. A black 0 is added at the end, giving {255, 0, 65280,
    // 0}. Halves round to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    const Case cases[] = {
        {"the rejected and the word", "255\r\nabc\r\n-1\r\n16777216\r\n65280\r\n", {255, 0, 65280, 0}},
        {"commas on one line", "255, abc, -1, 16777216, 65280", {255, 0, 65280, 0}},
        {"quotes and blanks removed, rounding", " \"12\" ,\r\n 2.5 ,3.5\r\n", {12, 2, 4, 0}},
        {"bounds are inclusive", "0\r\n16777215\r\n", {0, 16777215, 0}},
        {"only rejected items give the black entry alone", "-1,-2\r\n", {0}},
        {"blank lines are no items", "1\r\n\r\n2\r\n", {1, 2, 0}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        const auto palette = parseColourTable(tc.text);
        ASSERT_TRUE(palette.ok());
        EXPECT_EQ(*palette, tc.expected);
    }
    // A text without items is a failure, whereas one whose items are all rejected still parses to
    // the black entry.
    EXPECT_FALSE(parseColourTable(QByteArray()).ok());
    EXPECT_FALSE(parseColourTable("\r\n\r\n").ok());
}

// QRgb holds blue in its lowest byte, so the conversion swaps red and blue: red 1, green 2, blue 3
// becomes 0x030201.
TEST(ColourTableTest, ColourNumbersHaveRedInTheLowestByte) {
    EXPECT_EQ(rgbFromColourNumber(0x0000FF), qRgb(255, 0, 0));
    EXPECT_EQ(rgbFromColourNumber(0xFF0000), qRgb(0, 0, 255));
    EXPECT_EQ(colourNumberFromRgb(qRgb(1, 2, 3)), 0x030201u);
    EXPECT_EQ(colourTableName(QStringLiteral("C:\\x\\TARVO_Rainbow.v2.txt")),
              QStringLiteral("TARVO_Rainbow"));
}

class LoadColorFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // The folder is set after f has built its ColourControls, so these tests need the controls
        // to see the changed string. The closing slash matters, because file names are joined
        // straight onto it.
        f.colorFilesDir = m_dir.path() + QStringLiteral("/Color Files/");
        QDir().mkpath(f.colorFilesDir);
    }
    void write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        // A failed assertion here leaves write() but not the test that called it. The file is
        // closed when the function returns, so the bytes are on disk before the load.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QTemporaryDir m_dir;
    DisplayFixture f;
};

TEST_F(LoadColorFileTest, LoadsFromTheColourFolderAndStoresThePath) {
    write(f.colorFilesDir + QStringLiteral("Two.txt"), "255\r\n65280\r\n");
    QString name = QStringLiteral("/elsewhere/Two.txt");  // outside the folder: the same name inside it
    f.colours->LoadColorFile(name);
    EXPECT_EQ(name, f.colorFilesDir + QStringLiteral("Two.txt"));
    EXPECT_EQ(f.d.Palette, (std::vector<std::uint32_t>{255, 65280, 0}));
    // The scale is the number of colours without the black end entry, divided by the ADC levels:
    // (3 - 1) / 4096.
    EXPECT_DOUBLE_EQ(f.d.PaletteScale, 2.0 / 4096);
    EXPECT_EQ(f.controls.caption(ControlId::LBLColorFile), QStringLiteral("Two"));
    EXPECT_EQ(f.settings.value(state::kSettingsApp, state::kSettingsSection, QStringLiteral("ColorFileName")),
              name);
    // The colour-scale strip starts with the first entry and ends with the last colour, not the
    // black end entry.
    EXPECT_EQ(f.colours->PicColorScale().pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(f.colours->PicColorScale().pixel(ColourControls::kScaleStripWidthPx - 1, 0), qRgb(0, 255, 0));
}

TEST_F(LoadColorFileTest, ColourScaleMarkerFollowsThePointerAndGivesBackThePreviousColumn) {
    write(f.colorFilesDir + QStringLiteral("Two.txt"), "255\r\n65280\r\n");
    QString name = QStringLiteral("Two.txt");
    f.colours->LoadColorFile(name);
    const QImage before = f.colours->PicColorScale();
    const int adc = f.run.ADCres;
    // The pointer position is in ADC units, not pixels, so it is scaled to the strip's width and
    // cut to a whole column.
    const auto column = [&](double x) {
        return static_cast<int>(x * ColourControls::kScaleStripWidthPx / adc);
    };
    f.colours->PicColorScaleMouseMove(adc / 4.0);
    EXPECT_EQ(f.colours->PicColorScale().pixel(column(adc / 4.0), 3), qRgb(0, 0, 0));
    // The stored marker is the rounded position: with an ADCres of 4095 a quarter is 1023.75,
    // which gives 1024.
    EXPECT_EQ(f.d.ColorScaleMarker, static_cast<int>(common::roundHalfEven(adc / 4.0)));
    f.colours->PicColorScaleMouseMove(adc * 0.75);
    EXPECT_EQ(f.colours->PicColorScale().pixel(column(adc * 0.75), 3), qRgb(0, 0, 0));
    // The first mark has its colour back.
    EXPECT_EQ(f.colours->PicColorScale().pixel(column(adc / 4.0), 3), before.pixel(column(adc / 4.0), 3));
    f.colours->PicColorScaleLostFocus();
    EXPECT_EQ(f.controls.caption(ControlId::LBLColorFile), QStringLiteral("Two"));
}

TEST_F(LoadColorFileTest, MissingAndEmptyTablesLeaveThePaletteAlone) {
    const auto before = f.d.Palette;
    QString missing = QStringLiteral("Nowhere.txt");
    // Answers are queued before the load asks for them: first the message about the missing file,
    // then the file dialog.
    f.prompts.expectMessage(platform::MsgResult::Ok);
    f.prompts.expectOpenFile(QString());  // cancelled
    f.colours->LoadColorFile(missing);
    EXPECT_EQ(f.d.Palette, before);
    ASSERT_EQ(f.prompts.messages().size(), 1);
    EXPECT_TRUE(f.prompts.messages().at(0).startsWith(QStringLiteral(" Cannot find your color file:\r\n")));

    write(f.colorFilesDir + QStringLiteral("Empty.txt"), QByteArray());
    QString empty = QStringLiteral("Empty.txt");
    f.prompts.expectMessage(platform::MsgResult::Ok);
    f.colours->LoadColorFile(empty);
    EXPECT_EQ(f.d.Palette, before);
    EXPECT_TRUE(f.prompts.messages().last().endsWith(QStringLiteral("\r\nLine = ")));
    EXPECT_FALSE(
        f.settings.contains(state::kSettingsApp, state::kSettingsSection, QStringLiteral("ColorFileName")));
}

TEST_F(LoadColorFileTest, ThePaletteScaleFollowsAdcRes) {
    // The fixture's palette has 256 colours and the black end entry, so 1023 gives 256 / (1023 +
    // 1). ensurePalette must notice a new ADCres even though the palette itself has not changed.
    f.run.ADCres = 1023;
    f.waterfall->ensurePalette();
    EXPECT_DOUBLE_EQ(f.d.PaletteScale, 256.0 / 1024);
    f.run.ADCres = 4095;
    f.waterfall->ensurePalette();
    EXPECT_DOUBLE_EQ(f.d.PaletteScale, 256.0 / 4096);
}

}  // namespace
}  // namespace spectrograph::display
