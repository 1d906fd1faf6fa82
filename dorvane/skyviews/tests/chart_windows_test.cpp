/*
 * Runs the chart windows against the fixture and compares what they show with the planner state.
 * The dispatch tests refresh a window set at a fixed moment, then build a sky map in real time,
 * where the clock picks the row of the track tables. The remaining tests click the map's controls
 * and look at the settings store and the clipboard. State and clock must be set before a window is
 * built or refreshed, because the expected labels and pixels are computed from that same state.
 */
#include "dorvane/engine/settings_title.h"
#include "dorvane/skyviews/ui/chart_window_set.h"

#include "dorvane/skyviews/sky_map.h"
#include "dorvane/skyviews/sprites.h"
#include "dorvane/skyviews/tests/chart_fixture.h"
#include "dorvane/skyviews/ui/chart_picture.h"
#include "dorvane/skyviews/ui/form_sky_map.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QToolButton>

#include <cmath>
#include <optional>

namespace dorvane::skyviews::ui {
namespace {

using testing::ChartFixture;

// The pixel of the map picture at the body's place.
QRgb bodyPixel(const QImage& image, double altitude, double azimuth) {
    const std::optional<QPointF> at = projectAltAz(altitude, azimuth);
    EXPECT_TRUE(at.has_value());
    // The frame takes its size from the image itself, so the lookup holds for any picture size.
    // Rounding to the nearest pixel, not truncating, picks the pixel to compare with the centre of
    // the sprite.
    const QPointF p = MapFrame(image.width(), image.height()).toPixel(at->x(), at->y());
    return image.pixel(static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y())));
}

TEST(ChartDispatch, OpensTheMissingChartsInOrderAndDrawsTheFixedMoment) {
    ChartFixture f;
    ChartWindowSet charts(f.services);
    std::vector<Chart> opened;
    // Records openings alone; notices of closing are ignored, so the list shows just what a
    // refresh opened and in which order.
    charts.setOpenListener([&](Chart c, bool open) {
        if (open)
            opened.push_back(c);
    });
    // With false, a refresh leaves closed charts closed; with true, it opens those that are
    // missing.
    charts.RefreshOpenDisplays(false);
    EXPECT_TRUE(opened.empty());

    charts.RefreshOpenDisplays(true);
    EXPECT_EQ(opened, (std::vector<Chart>{Chart::AltAz, Chart::CMIoPlane, Chart::SkyMap}));

    auto* map = static_cast<FormSkyMap*>(charts.window(Chart::SkyMap));
    ASSERT_NE(map, nullptr);
    const engine::MomentValues& m = f.state.moment;
    // The pixel check needs Jupiter above the horizon at this moment, so the test stops here if it
    // isn't.
    ASSERT_GT(m.jupiter.altitudeDegrees, 0.0);
    // Pixel (9, 9) of the sprite has to land on the projected place of Jupiter, which checks
    // position and drawing together.
    EXPECT_EQ(bodyPixel(map->PicSkyMap().image(), m.jupiter.altitudeDegrees, m.jupiter.azimuthDegrees),
              jupiterPicture().pixel(9, 9));
    EXPECT_EQ(map->findChild<QLabel*>(QStringLiteral("LBLJupAlt"))->text(),
              QStringLiteral("Alt ") + shownNumber(m.jupiter.altitudeDegrees, u"##.##"));

    // A new fixed moment, six hours on: the open map follows, nothing new opens.
    opened.clear();
    // Date values count days, so 0.25 takes 02:24 to the 08:24:00 expected in the time label
    // below. The moment and the track tables are recomputed before the refresh that reads them.
    f.setFixedMoment(f.state.clock.ProgramTime + 0.25);
    charts.RefreshOpenDisplays(true);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(map->findChild<QLabel*>(QStringLiteral("LBLJupAz"))->text(),
              QStringLiteral("Az ") + shownNumber(f.state.moment.jupiter.azimuthDegrees, u"###.##"));
    EXPECT_EQ(map->findChild<QLabel*>(QStringLiteral("LBLTime"))->text(),
              QStringLiteral("GMT Time:08:24:00"));
    charts.closeAll();
}

TEST(ChartDispatch, RealTimeMapReadsTheTrackTablesAtTheMinuteOfNow) {
    ChartFixture f;
    f.state.clock.RealTimeMode = true;
    // Only the clock moves; ProgramTime stays at 02:24, which would be minute 144. A pointer of
    // 324 (5 * 60 + 24) therefore proves that the map follows the clock.
    f.now = f.state.clock.ProgramTime + 3.0 / 24.0;  // 05:24 GMT, minute 324
    FormSkyMap map(f.services);
    EXPECT_EQ(map.Pointer(), 324);
    EXPECT_TRUE(map.Timer1().isActive());
    // The track tables hold one row per minute of the day, so the pointer serves directly as the
    // index.
    const auto i = static_cast<std::size_t>(map.Pointer());
    EXPECT_EQ(map.findChild<QLabel*>(QStringLiteral("LBLSunAz"))->text(),
              QStringLiteral("Az ") + shownNumber(f.state.track.TrackSunAz[i], u"###.##"));
}

TEST(FormSkyMapSettings, CheckBoxesAndMagnitudeLimitAreStored) {
    ChartFixture f;
    FormSkyMap map(f.services);
    // The grid is on when nothing is stored, so one click turns it off. The "x" passed to the
    // lookup is the fallback, which makes a key that was never written fail the comparison.
    map.findChild<QCheckBox*>(QStringLiteral("ChkGrid"))->click();
    EXPECT_EQ(f.settings.value(dorvane::engine::kSettingsTitle, "Skymap", "UseGrid", "x"),
              QStringLiteral(" 0"));
    map.findChild<QCheckBox*>(QStringLiteral("chkHorizon"))->click();
    EXPECT_EQ(f.settings.value(dorvane::engine::kSettingsTitle, "Skymap", "UseHorizonFile", "x"),
              QStringLiteral("1"));

    // The order matters, because a cancel keeps the limit left by the case before it: 0 after
    // "abc", 2 after "2". Numbers are held within 0 to 5, so "7" gives 5 and "-2" gives 0, while
    // text that is no number sets 0 instead of keeping 3.5.
    struct Case {
        std::optional<QString> answer;
        float limit;
    } cases[] = {{QStringLiteral("7"), 5.0f},   {QStringLiteral("-2"), 0.0f}, {QStringLiteral("3.5"), 3.5f},
                 {QStringLiteral("abc"), 0.0f}, {std::nullopt, 0.0f},         {QStringLiteral("2"), 2.0f},
                 {std::nullopt, 2.0f}};
    auto* mag = map.findChild<QPushButton*>(QStringLiteral("CmdMag"));
    for (const Case& c : cases) {
        // The answer must be queued before the click, which asks for it straight away.
        f.prompts.expectInput(c.answer);
        mag->click();
        EXPECT_FLOAT_EQ(map.StarMag(), c.limit)
            << c.answer.value_or(QStringLiteral("(cancel)")).toStdString();
    }
    // The last case was a cancel, so this also shows that cancelling leaves the stored "2" alone.
    EXPECT_EQ(f.settings.value(dorvane::engine::kSettingsTitle, "Skymap", "StarMag", "x"),
              QStringLiteral(" 2"));

    // A second window shares nothing with the first but the services, so these values have come
    // back through the settings.
    FormSkyMap again(f.services);
    EXPECT_FALSE(again.options().grid);
    EXPECT_TRUE(again.options().horizon);
    EXPECT_FLOAT_EQ(again.StarMag(), 2.0f);
}

TEST(FormSkyMapSnapshot, CameraCopiesTheMapToTheClipboard) {
    ChartFixture f;
    FormSkyMap map(f.services);
    map.findChild<QToolButton*>(QStringLiteral("ImageCamera"))->click();
    // QImage equality compares size and pixels, so the clipboard must hold the whole map as drawn.
    EXPECT_EQ(f.clipboard.image(), map.PicSkyMap().image());
}

}  // namespace
}  // namespace dorvane::skyviews::ui
