/*
 * Drives the colour controls through a fresh DisplayFixture and checks three places that have to
 * agree: the display state in f.d, the panel or menu state, and the stored settings. Values enter
 * by setter, slider, typed text, menu click or prompt, and these routes differ in what they
 * validate and store. Prompt replies are queued before the call that asks for them.
 */
#include <gtest/gtest.h>

#include "spectrograph/display/tests/display_fixture.h"
#include "spectrograph/state/settings_title.h"

namespace spectrograph::display {
namespace {

using testing::DisplayFixture;

// Reads from the section named by f.home, the one used for per-station values; the colour mode is
// looked up in a different section below.
QString stored(DisplayFixture& f, const QString& key) {
    return f.settings.value(state::kSettingsApp, f.home, key);
}

TEST(ColourControlsTest, GainLimitsDifferBetweenTheCharts) {
    struct Case {
        int chart;
        double gain;
        bool accepted;
    };
    // The limits differ at 10 itself: chart 1 takes it, chart 2 refuses it and stops just below.
    const Case cases[] = {{1, 10, true},  {1, 10.01, false}, {1, 0, false},
                          {2, 9.9, true}, {2, 10, false},    {2, -1, false}};
    for (const Case& tc : cases) {
        SCOPED_TRACE(::testing::Message() << "chart " << tc.chart << " gain " << tc.gain);
        // A new fixture per case puts both gains back to 1, so a refused value shows up as an
        // unchanged 1.
        DisplayFixture f;
        if (!tc.accepted)
            f.prompts.expectMessage(platform::MsgResult::Ok);
        if (tc.chart == 1)
            f.colours->SetColorGain(tc.gain);
        else
            f.colours->SetColorGain2(tc.gain);
        const float now = tc.chart == 1 ? f.d.ColorGain : f.d.ColorGain2;
        // The cast matters: 9.9 as a double differs from 9.9 held in a float, and this comparison
        // is exact.
        EXPECT_EQ(now, tc.accepted ? static_cast<float>(tc.gain) : 1.0f);
        if (!tc.accepted) {
            EXPECT_EQ(f.prompts.messages().at(0),
                      tc.chart == 1
                          ? QStringLiteral("Color Gain must be greater than 0 and less than or equal to 10.")
                          : QStringLiteral("Color Gain must be greater than 0 and less than 10."));
        }
    }
}

// The gains reach their own chart; a new ADC resolution scales the palette to (highest entry) /
// (ADCres + 1) entries per unit.
TEST(ColourControlsTest, GainsReachTheirChartAndTheAdcResolutionScalesThePalette) {
    {
        DisplayFixture f;
        f.colours->SetColorGain(2.5);
        EXPECT_EQ(f.d.ColorGain, 2.5f);
        EXPECT_EQ(f.d.ColorGain2, 1.0f);
        f.colours->SetColorGain2(0.5);
        EXPECT_EQ(f.d.ColorGain, 2.5f);
        EXPECT_EQ(f.d.ColorGain2, 0.5f);
    }
    DisplayFixture f;
    state::ChartColours& server = *f.colours;
    // With a single entry the expected scale would be 0 at both resolutions and the loop would
    // prove nothing.
    ASSERT_GT(f.d.Palette.size(), 1u);
    for (const int adcRes : {1023, 65535}) {
        f.run.ADCres = adcRes;
        server.scaleToADCres();
        EXPECT_DOUBLE_EQ(f.d.PaletteScale, static_cast<double>(f.d.Palette.size() - 1) / (adcRes + 1.0));
    }
}

TEST(ColourControlsTest, GainSliderAtZeroGivesATenth) {
    DisplayFixture f;
    // Slider position 0 would mean a gain of 0, which SetColorGain refuses, so releasing it there
    // gives position 1 and gain 0.1.
    f.waterfall->colourPanel().setGain(1, 0);
    f.colours->gainSliderButtonUp(1);
    EXPECT_FLOAT_EQ(f.d.ColorGain, 0.1f);
    EXPECT_EQ(f.waterfall->colourPanel().gain(1), 1);
    // The stored text has a leading space and no zero before the point; the comparison is exact,
    // so both matter.
    EXPECT_EQ(stored(f, QStringLiteral("ColorGain")), QStringLiteral(" .1"));
}

TEST(ColourControlsTest, OffsetsAreValidatedAgainstHalfTheAdcRange) {
    DisplayFixture f;
    f.run.ADCres = 1023;
    // Half of 1023 is about 511, so 600 is out of range for use while 300 below is accepted.
    f.colours->SetColorOffset(600, 1);
    EXPECT_EQ(f.d.FixedColorOffset, 0);
    EXPECT_EQ(stored(f, QStringLiteral("FixedColorOffset")), QStringLiteral(" 600"));  // stored unchanged
    f.colours->SetColorOffset(300, 2);
    EXPECT_EQ(f.d.FixedColorOffset2, 300);
    EXPECT_EQ(f.waterfall->colourPanel().chart(2).offsetLabel, QStringLiteral("Color Offset 300"));
    // Typed offsets are used but not stored.
    f.colours->txtColorOffsetEnter(1, QStringLiteral("123.9"));
    // The fraction is dropped, not rounded: 123.9 gives 123.
    EXPECT_EQ(f.d.FixedColorOffset, 123);
    EXPECT_EQ(stored(f, QStringLiteral("FixedColorOffset")), QStringLiteral(" 600"));
}

TEST(ColourControlsTest, NothingIsStoredWithoutAStation) {
    DisplayFixture f;
    // The station is cleared after the fixture is built and before the setters run, since they
    // save under it; the values still take effect in memory.
    f.home.clear();
    f.colours->SetColorGain(2);
    f.colours->SetColorOffset(100, 1);
    EXPECT_FLOAT_EQ(f.d.ColorGain, 2.0f);
    EXPECT_EQ(f.d.FixedColorOffset, 100);
    EXPECT_TRUE(f.settings.keys(state::kSettingsApp, QString()).isEmpty());
}

TEST(ColourControlsTest, FixedOffsetAnswers) {
    struct Case {
        const char* answer;
        double expected;
    };
    // An answer a little too high is pulled down to 2047, while 2600 and a blank answer keep the
    // old offset.
    const Case cases[] = {{"2100", 2047}, {"2600", 50}, {"", 50}, {"300", 300}};
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.answer);
        DisplayFixture f;
        // Starting from 50 rather than 0 tells a kept offset from one that was reset.
        f.d.FixedColorOffset = 50;
        f.waterfall->colourPanel().setOffset(1, 50);
        f.prompts.expectInput(QString::fromLatin1(tc.answer));
        f.colours->mnuFixedOffsetClick();
        EXPECT_EQ(f.d.FixedColorOffset, tc.expected);
    }
}

TEST(ColourControlsTest, NonLinearTwiceLeavesNoModeButKeepsTheStoredChoice) {
    DisplayFixture f;
    f.colours->mnuNonLinearClick();
    EXPECT_TRUE(f.d.NonLinear);
    // The gain slider is hidden in this mode, where the mapping does not use the gain.
    EXPECT_EQ(f.waterfall->colourPanel().chart(1).gainSliderShown, false);
    f.colours->mnuNonLinearClick();
    EXPECT_FALSE(f.d.NonLinear);
    EXPECT_FALSE(f.d.ColorMultiply);
    EXPECT_EQ(f.waterfall->colourPanel().chart(1).gainSliderShown, true);
    // Even the no-multiply item stays unchecked after the second click, so the menu can show no
    // choice while the stored one is still 2.
    for (const ControlId item :
         {ControlId::mnuNonLinear, ControlId::mnuColorMultiply, ControlId::mnuNoMultiply})
        EXPECT_FALSE(f.controls.isChecked(item));
    EXPECT_EQ(f.settings.value(state::kSettingsApp, state::kSettingsSection, QStringLiteral("ColorProcess")),
              QStringLiteral("2"));
}

TEST(ColourControlsTest, LinkingCopiesTheTopSettingsAndATopGainOfTenRefusesTheBottom) {
    DisplayFixture f;
    f.run.RCVR = 8;
    f.d.FixedColorOffset = 40;
    f.d.ColorGain = 3;
    f.colours->chkLinkControlsClick(true);
    EXPECT_EQ(f.d.FixedColorOffset2, 40);
    EXPECT_FLOAT_EQ(f.d.ColorGain2, 3.0f);
    EXPECT_FALSE(f.controls.isEnabled(ControlId::Slider2));
    EXPECT_EQ(f.neighbours.selectedKinds.size(), 1);
    // Chart 1 accepts 10, but the linked copy to chart 2 breaks its below-10 limit. That raises
    // one message and leaves the bottom gain at 3.
    f.prompts.expectMessage(platform::MsgResult::Ok);
    f.colours->SetColorGain(10);
    EXPECT_FLOAT_EQ(f.d.ColorGain, 10.0f);
    EXPECT_FLOAT_EQ(f.d.ColorGain2, 3.0f);
}

TEST(ColourControlsTest, ColourScaleReadOut) {
    DisplayFixture f;
    f.d.ColorGain = 2;
    f.d.NormalizeArray[10 % f.d.NormalizeArray.size()] = 0;
    // Index 10 must exist before it is written.
    f.d.NormalizeArray.resize(11, 0);
    f.d.NormalizeArray[10] = 100;
    f.colours->PicColorScaleMouseMove(1000);
    // The figure 400 fits 1000 / gain 2 = 500, less the 100 in entry 10. The spacing is part of
    // the expected text.
    EXPECT_EQ(f.controls.caption(ControlId::LBLColorFile), QStringLiteral(" 24%     400"));
}

}  // namespace
}  // namespace spectrograph::display
