#include "dorvane/skyviews/altaz_chart.h"

#include "dorvane/skyviews/sprites.h"
#include "dorvane/skyviews/tests/chart_fixture.h"
#include "dorvane/skyviews/ui/form_altaz.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>

namespace dorvane::skyviews {
namespace {

using testing::ChartFixture;

TEST(AltAzLabels, HourLabelsFollowTheDisplayedZone) {
    struct Case {
        int minute;
        bool useGmt;
        double tz;
        const char* label;
    } cases[] = {
        {60, true, 0, " 1"},    {1380, true, 0, " 23"},   {60, false, -5, " 20"},
        {300, false, -5, " 0"}, {60, false, 5.5, " 6.5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(altAzHourLabel(c.minute, c.useGmt, c.tz), QString::fromLatin1(c.label)) << c.minute;
    EXPECT_EQ(altAzFirstLabel(true, -5), QStringLiteral("0"));
    EXPECT_EQ(altAzFirstLabel(false, -5), QStringLiteral(" 19"));
    EXPECT_EQ(altAzLabel(45.678, 5), QStringLiteral("Alt: 45.68   Az: 5."));
    EXPECT_EQ(altAzLabel(-3.5, 270.125), QStringLiteral("Alt: -3.5   Az: 270.13"));
    EXPECT_EQ(altAzTimeLabel(engine::dateValueFrom(2026, 12, 18, 2, 24, 5), true, -5),
              QStringLiteral("GMT:02:24:05  12/18/2026"));
    EXPECT_EQ(altAzTimeLabel(engine::dateValueFrom(2026, 12, 18, 2, 24, 5), false, -5),
              QStringLiteral("Local :21:24:05  12/17/2026"));
}

TEST(AltAzSprites, CornerRoundsHalvesToEvenWithoutWrapping) {
    EXPECT_EQ(altAzSpriteCorner(0.4, 90), QPoint(-10, -10));  // cut at the left edge
    EXPECT_EQ(altAzSpriteCorner(180.9, 45), QPoint(170, 80));
    EXPECT_EQ(altAzSpriteCorner(359.0, -10), QPoint(350, 190));
}

TEST(AltAzPaths, NoLineAcrossTheAzimuthSeamOrBelowTheChart) {
    std::vector<double> alt(engine::kTrackRows, 30.0);
    std::vector<double> az(engine::kTrackRows, 0.0);
    for (int i = 0; i < engine::kTrackRows; ++i)
        az[static_cast<std::size_t>(i)] = std::fmod(300.0 + i * 0.1, 360.0);
    QImage chart(kAltAzWidth, kAltAzHeight, QImage::Format_RGB32);
    chart.fill(Qt::black);
    drawAltAzPath(chart, AltAzBody::Jupiter, alt, az, true, 0.0);
    // Altitude 30 is row 120; the path runs 300..360 and 0..84 but nothing crosses the middle.
    EXPECT_EQ(chart.pixel(200, 120), qRgb(0, 0, 0));
    EXPECT_EQ(chart.pixel(330, 120), qRgb(255, 255, 255));
    EXPECT_EQ(chart.pixel(40, 120), qRgb(255, 255, 255));
}

}  // namespace

namespace ui {
namespace {

using testing::ChartFixture;

TEST(FormAltAzWindow, SpritesStandWhereTheEngineHasTheBodies) {
    ChartFixture f;
    FormAltAz w(f.services);
    const engine::MomentValues& m = f.state.moment;
    EXPECT_EQ(w.JupSpriteRect().topLeft(),
              altAzSpriteCorner(m.jupiter.azimuthDegrees, m.jupiter.altitudeDegrees));
    EXPECT_EQ(w.SunSpriteRect().topLeft(), altAzSpriteCorner(m.sun.azimuthDegrees, m.sun.altitudeDegrees));
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("LBLaltAz"))->text(),
              altAzLabel(m.jupiter.altitudeDegrees, m.jupiter.azimuthDegrees));

    // Both boxes off: the background alone, and the keys stored with a blank.
    w.findChild<QCheckBox*>(QStringLiteral("ChkPlotJupiter"))->click();
    w.findChild<QCheckBox*>(QStringLiteral("ChkPlotSun"))->click();
    EXPECT_EQ(w.chart(), altAzBackground());
    EXPECT_EQ(f.settings.value(kChartSettingsTitle, "AltAz", "PlotJup", "x"), QStringLiteral(" 0"));
    EXPECT_FALSE(w.JupSpriteSaved());

    FormAltAz again(f.services);
    EXPECT_FALSE(again.findChild<QCheckBox*>(QStringLiteral("ChkPlotSun"))->isChecked());
    EXPECT_FALSE(again.Timer1().isActive());  // opened in fixed time
}

}  // namespace
}  // namespace ui
}  // namespace dorvane::skyviews
