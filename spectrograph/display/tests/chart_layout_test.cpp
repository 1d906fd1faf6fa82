/*
 * Checks the arithmetic that places things on the chart: grid steps and their labels, the
 * frequency-to-row mapping, the span of sweeps in view, tick labels and the parsing of menu
 * answers. Most tests call free functions on a plain DisplayState and RunTimes, which the
 * functions update in place, so successive steps in one test build on the view left by the step
 * before. The last test goes through a whole waterfall fixture, because it concerns what a menu
 * command stores.
 */
#include <gtest/gtest.h>

#include "common/date_value.h"
#include "spectrograph/display/chart_layout.h"
#include "spectrograph/display/tests/display_fixture.h"
#include "spectrograph/state/settings_title.h"

namespace spectrograph::display {
namespace {

// The limits do not all fall the same way. A span of exactly 40 MHz already takes the wider 5 MHz
// step, but exactly 5 MHz still takes 500 kHz and needs one hertz more to reach 1 MHz.
TEST(ChartLayoutTest, GridStepTable) {
    const std::pair<double, double> cases[] = {
        {40'000'000, 5'000'000}, {40'000'001, 5'000'000},
        {39'999'999, 2'500'000}, {20'000'000, 2'000'000},
        {10'000'000, 1'000'000}, {5'000'001, 1'000'000},
        {5'000'000, 500'000},    {2'500'000, 200'000},
        {1'000'000, 100'000},    {9, 0},
    };
    for (const auto& [span, step] : cases) {
        SCOPED_TRACE(span);
        EXPECT_EQ(gridStepHz(span), step);
    }
    // A span of 9 Hz has step 0, which could never advance through the range, so no passes are
    // produced.
    EXPECT_TRUE(gridPasses(20e6, 20e6 + 9, 4095, QStringLiteral("##0.00")).empty());
}

TEST(ChartLayoutTest, ScaleLabelsFor20To30MHz) {
    const auto passes = gridPasses(20e6, 30e6, 4095, QStringLiteral("##0.00"));
    QStringList scale, scope;
    for (const GridPass& p : passes) {
        if (p.scaleLabelShown)
            scale << p.scaleLabel;
        // With a 1 MHz step the offsets run from 0 to 30 MHz, giving 31 passes that reach 50 MHz.
        // Those above the high end have to be skipped here.
        if (p.frequencyHz <= 30e6)
            scope << p.scopeLabel;
    }
    EXPECT_EQ(scale,
              (QStringList{"21.00", "22.00", "23.00", "24.00", "25.00", "26.00", "27.00", "28.00", "29.00"}));
    EXPECT_EQ(scope.first(), QStringLiteral("20.0"));
    EXPECT_EQ(scope.last(), QStringLiteral("30.0"));
    // The passes go on while the offset (not LowF + offset) stays within HiF.
    EXPECT_EQ(passes.size(), 31u);
    // The ninth pass reaches the full level handed in, 4095.
    EXPECT_DOUBLE_EQ(passes[8].levelValue, 4095.0);
}

// Pixel spans of the drawn scale texts, worked out from the chart's own geometry: the scale is
// `rows` pixels for hiF..lowF, top down, and each text's baseline is 9 pixels below its place.
TEST(ChartLayoutTest, ScaleLabelsThatWouldTouchAreLeftOutWhole) {
    // Text is 11 pixels high in total, so at 100 rows, where labels lie 10 pixels apart,
    // neighbours cannot both stay.
    const double ascent = 9, descent = 2;
    const struct {
        double rows;
        qsizetype shownAtLeast, shownAtMost;
    } cases[] = {
        {100, 3, 5},  // a 100-channel chart: labels 10 px apart, 11 px high
        {400, 9, 9},  // room for every label
        {20, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        auto passes = gridPasses(18e6, 28e6, 4095, QStringLiteral("##0.00"));
        fitScaleLabels(passes, 18e6, 28e6, c.rows, ascent, descent);
        const auto span = [&](double hz) {
            const double baseline = (28e6 - hz) / 10e6 * c.rows + 9;
            return std::pair{baseline - ascent, baseline + descent};
        };
        // "MHz" near the low end, lifted to stand whole inside the scale.
        const double captionBaseline = std::min((28e6 - 18.5e6) / 10e6 * c.rows + 9, c.rows - descent);
        // The caption is entered first so that labels are checked against it too. At 100 rows its
        // baseline would be 104 and is held at 98, so it fills 89 to 100.
        std::vector<std::pair<double, double>> drawn{{captionBaseline - ascent, captionBaseline + descent}};
        for (const GridPass& p : passes) {
            if (!p.scaleLabelShown)
                continue;
            const auto [top, bottom] = span(p.labelTopHz);
            EXPECT_GE(top, 0) << p.scaleLabel.toStdString();
            EXPECT_LE(bottom, c.rows) << p.scaleLabel.toStdString();
            for (const auto& [t, b] : drawn)
                EXPECT_TRUE(bottom <= t || top >= b) << p.scaleLabel.toStdString() << " over another";
            drawn.emplace_back(top, bottom);
        }
        // One is taken off for the caption, which is not a label.
        EXPECT_GE(qsizetype(drawn.size()) - 1, c.shownAtLeast);
        EXPECT_LE(qsizetype(drawn.size()) - 1, c.shownAtMost);
    }
}

TEST(ChartLayoutTest, Freq2PixelCountsRowsFromTheLowEndStartingAtTwo) {
    EXPECT_EQ(freq2Pixel(20e6, 20e6, 30e6, 200), 2);
    EXPECT_EQ(freq2Pixel(20e6 + 50'000, 20e6, 30e6, 200), 3);
    EXPECT_EQ(freq2Pixel(30e6, 20e6, 30e6, 200), 202);
    // By proportion 50 Hz of 99 would be about row 103, but rows this narrow give the low-end row
    // 2 instead.
    EXPECT_EQ(freq2Pixel(20e6 + 50, 20e6, 20e6 + 99, 200), 2);  // rows narrower than 1 Hz
}

struct Loaded {
    state::DisplayState d;
    state::RunTimes times;
};

// For 6000 sweeps the data ends at 45000.06, which is why 45001.0 counts as past the end in the
// tests below.
Loaded loaded(int sweeps, int chartWidth) {
    Loaded l;
    l.d.ChartWidth = chartWidth;
    l.times = state::RunTimes{45000.0, 45000.0 + sweeps * 1e-5, sweeps};  // 0.864 s per sweep
    return l;
}

TEST(ChartLayoutTest, SetChartTimesRefusesAndClamps) {
    const QString home;
    auto [d, times] = loaded(6000, 600);
    // An arbitrary mark: a refused request has to leave the view as it was.
    d.LeftSweep = 77;
    double start = 45000.5, end = 45000.4;
    EXPECT_FALSE(setChartTimes(d, times, home, start, &end));
    EXPECT_EQ(d.LeftSweep, 77);

    start = 44999.0;
    end = 45001.0;  // after the end + one sweep
    EXPECT_TRUE(setChartTimes(d, times, home, start, &end));
    EXPECT_DOUBLE_EQ(start, 45000.0);
    EXPECT_DOUBLE_EQ(end, times.end);
    EXPECT_EQ(d.LeftSweep, 0);
    // The span runs from sweep 0 to the last index, 5999, spread over 600 columns.
    EXPECT_DOUBLE_EQ(d.SweepsPerColumn, 5999.0 / 600);

    start = 45000.0 + 100e-5;
    end = 45000.0 + 300e-5;  // 200 sweeps: fewer than the chart width
    EXPECT_TRUE(setChartTimes(d, times, home, start, &end));
    EXPECT_EQ(d.LeftSweep, 100);
    // 200 sweeps over 600 columns would be a third of a sweep per column; the factor does not go
    // below 1.
    EXPECT_DOUBLE_EQ(d.SweepsPerColumn, 1);

    // The start alone puts the moment a quarter of the chart from the left, never before 0.
    start = 45000.0 + 10e-5;
    EXPECT_TRUE(setChartTimes(d, times, home, start, nullptr));
    // A quarter of 600 columns is 150 sweeps at factor 1, so sweep 10 would start the view at -140
    // and is held at 0.
    EXPECT_EQ(d.LeftSweep, 0);
    start = 45000.0 + 1000e-5;
    EXPECT_TRUE(setChartTimes(d, times, home, start, nullptr));
    EXPECT_EQ(d.LeftSweep, 850);
    EXPECT_FALSE(d.DateEntryEnd.has_value());
}

TEST(ChartLayoutTest, SweepTimesAndTheRateOfShortData) {
    auto [d, times] = loaded(6000, 600);
    EXPECT_DOUBLE_EQ(times.sweepTime(100, QString()), 45000.0 + 100e-5);
    d.LeftSweep = 50;
    // The result counts from LeftSweep: sweep 100 less 50. The extra half sweep keeps rounding in
    // the day fraction from landing on the sweep before.
    EXPECT_EQ(sweepFromTime(d, times, QString(), 45000.0 + 100.5e-5), 50);
    EXPECT_EQ(sweepFromTime(d, times, QString(), 44999.0), -1);
    times.sweeps = 9;
    // With nine sweeps the period is not worked out from start and end, which would give 0.06 / 9
    // days. It is a fixed value that depends on the name passed in.
    EXPECT_DOUBLE_EQ(times.sweepPeriod(QString()), 1.075e-6);
    EXPECT_DOUBLE_EQ(times.sweepPeriod(QStringLiteral("TOVRA")), 1.168e-6);
}

TEST(ChartLayoutTest, ScaleFactorBox) {
    auto [d, times] = loaded(6000, 600);
    d.LeftSweep = 300;
    EXPECT_TRUE(applyScaleFactorText(d, times.sweeps, QStringLiteral("1000")));
    // 1000 is cut to 6000 / 600 = 10, the factor that fits the whole data. Such a view has to
    // begin at sweep 0, so LeftSweep falls from 300.
    EXPECT_DOUBLE_EQ(d.SweepsPerColumn, 10);
    EXPECT_EQ(d.LeftSweep, 0);
    EXPECT_TRUE(applyScaleFactorText(d, times.sweeps, QStringLiteral("abc")));
    // Text that is not a number is accepted as 1, whereas 0.5 is refused.
    EXPECT_DOUBLE_EQ(d.SweepsPerColumn, 1);
    EXPECT_FALSE(applyScaleFactorText(d, times.sweeps, QStringLiteral("0.5")));
}

TEST(ChartLayoutTest, TickLabelsEveryHundredColumns) {
    const double t0 = common::dateSerial(2024, 3, 1) + common::timeSerial(12, 0, 0);
    const auto labels = tickLabels(t0, 1.0 / 86400, 600, false);
    ASSERT_EQ(labels.size(), 7u);
    EXPECT_EQ(labels[0].textX, 0);
    // The second label belongs to column 100 and its text starts 22 pixels before it; the first
    // stays at 0 so it is not cut off.
    EXPECT_EQ(labels[1].textX, 78);
    EXPECT_EQ(labels[0].text, QStringLiteral("12:00:00"));
    // At one second per column, column 600 is ten minutes after the start.
    EXPECT_EQ(labels[6].text, QStringLiteral("12:10:00"));
    EXPECT_EQ(tickLabels(t0 + 0.25 / 86400, 0, 100, true)[0].text, QStringLiteral("12:00:00.250"));
}

TEST(ChartLayoutTest, MenuAnswers) {
    EXPECT_EQ(parseDisplayedSweeps(QStringLiteral("99")), std::nullopt);
    EXPECT_EQ(parseDisplayedSweeps(QStringLiteral("1201")), std::nullopt);
    EXPECT_EQ(parseDisplayedSweeps(QStringLiteral("100")), 100);
    EXPECT_EQ(parseDisplayedSweeps(QStringLiteral("1200")), 1200);
    EXPECT_EQ(parseDisplayedSweeps(std::nullopt), std::nullopt);
    EXPECT_EQ(frqFormatForAnswer(QStringLiteral("2")), QStringLiteral("##0.00"));
    EXPECT_EQ(frqFormatForAnswer(QStringLiteral("")), QStringLiteral("##0"));
    // No answer is treated like an empty one here, while for the displayed sweeps it yields no
    // value.
    EXPECT_EQ(frqFormatForAnswer(std::nullopt), QStringLiteral("##0"));
    EXPECT_EQ(frqFormatForAnswer(QStringLiteral("7")), std::nullopt);
}

// 7 is not an accepted answer, so the format stays, yet the current format is still written to the
// settings.
TEST(ChartLayoutTest, DigitsMenuWritesTheSettingEvenWhenUnchanged) {
    testing::DisplayFixture f;
    f.prompts.expectInput(QStringLiteral("7"));
    f.waterfall->mnuSigDigitsClick();
    EXPECT_EQ(f.d.FrqFormat, QStringLiteral("##0.00"));
    EXPECT_EQ(f.settings.value(state::kSettingsApp, state::kSettingsSection, QStringLiteral("FrqFormat")),
              QStringLiteral("##0.00"));
}

}  // namespace
}  // namespace spectrograph::display
