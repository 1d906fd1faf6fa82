/*
 * Checks the altitude and azimuth chart from its label texts up to its window. The drawing tests
 * call the chart functions on plain images and compare pixels, while a label space carries the
 * boxes already taken from one path to the next. The window test builds the form on a fixture and
 * compares it with the same helper functions, then opens a second form on the same settings to see
 * what was stored.
 */
#include "dorvane/skyviews/altaz_chart.h"
#include "dorvane/engine/settings_title.h"

#include "dorvane/skyviews/sprites.h"
#include "dorvane/skyviews/tests/chart_fixture.h"
#include "dorvane/skyviews/ui/form_altaz.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>

#include <cmath>

namespace dorvane::skyviews {
namespace {

using testing::ChartFixture;

// The minute counts from midnight GMT and the zone is added in hours, folded into one day: minute
// 60 at zone -5 is 1 - 5 = -4, shown as 20, and at zone 5.5 it is 6.5.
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
    // The label at the start of the day is a bare 0 in GMT, but in local time it has the leading
    // blank of the other labels: 0 - 5 folds to 19.
    EXPECT_EQ(altAzFirstLabel(true, -5), QStringLiteral("0"));
    EXPECT_EQ(altAzFirstLabel(false, -5), QStringLiteral(" 19"));
    // Two decimals at most, with trailing zeros dropped but the point kept, so 5 reads "5." and
    // 270.125 reads 270.13.
    EXPECT_EQ(altAzLabel(45.678, 5), QStringLiteral("Alt: 45.68   Az: 5."));
    EXPECT_EQ(altAzLabel(-3.5, 270.125), QStringLiteral("Alt: -3.5   Az: 270.13"));
    EXPECT_EQ(altAzTimeLabel(engine::dateValueFrom(2026, 12, 18, 2, 24, 5), true, -5),
              QStringLiteral("GMT:02:24:05  12/18/2026"));
    // Five hours back from 02:24:05 passes midnight, so the date has to change along with the
    // hour.
    EXPECT_EQ(altAzTimeLabel(engine::dateValueFrom(2026, 12, 18, 2, 24, 5), false, -5),
              QStringLiteral("Local :21:24:05  12/17/2026"));
}

TEST(AltAzSprites, CornerRoundsHalvesToEvenWithoutWrapping) {
    EXPECT_EQ(altAzSpriteCorner(0.4, 90), QPoint(-10, -10));  // cut at the left edge
    // The corners expected here agree with half the azimuth rounded, doubled and less 10: 180.9
    // gives 90, then 180, then 170. In height a degree is two pixels: (90 - 45) * 2 - 10 = 80.
    EXPECT_EQ(altAzSpriteCorner(180.9, 45), QPoint(170, 80));
    // Half of 359 is 179.5, which goes to the even 180 and gives 350. The azimuth is not folded
    // back to 0, so the sprite stays at the right edge.
    EXPECT_EQ(altAzSpriteCorner(359.0, -10), QPoint(350, 190));
}

TEST(AltAzPaths, NoLineAcrossTheAzimuthSeamOrBelowTheChart) {
    std::vector<double> alt(engine::kTrackRows, 30.0);
    std::vector<double> az(engine::kTrackRows, 0.0);
    // The azimuth passes from 359.9 to 0 between rows 599 and 600; a line joining those two points
    // would run through the pixel at 200 tested below.
    for (int i = 0; i < engine::kTrackRows; ++i)
        az[static_cast<std::size_t>(i)] = std::fmod(300.0 + i * 0.1, 360.0);
    QImage chart(kAltAzWidth, kAltAzHeight, QImage::Format_RGB32);
    chart.fill(Qt::black);
    common::LabelSpace labels = altAzLabelSpace();
    drawAltAzPath(chart, AltAzBody::Jupiter, alt, az, true, 0.0, labels);
    // Altitude 30 is row 120; the path runs 300..360 and 0..84 but nothing crosses the middle.
    EXPECT_EQ(chart.pixel(200, 120), qRgb(0, 0, 0));
    EXPECT_EQ(chart.pixel(330, 120), qRgb(255, 255, 255));
    EXPECT_EQ(chart.pixel(40, 120), qRgb(255, 255, 255));
}

// The pixels the hour labels change: the chart drawn as asked, against the same paths drawn with
// the scale kept clear but no room for any hour label.
QImage labelPixels(const std::vector<std::vector<double>>& paths, common::LabelSpace& labels) {
    QImage with = altAzBackground().copy();
    QImage without = with.copy();
    // The scale boxes are reserved here as well, so that the paths break at the same places in
    // both images and cancel out in the comparison.
    common::LabelSpace none(QRectF{});
    for (const AltAzScaleLabel& scale : altAzScaleLabels())
        none.reserve(scale.box);
    // The vectors come in pairs, altitude and then azimuth, with Jupiter's pair first and the
    // Sun's second.
    for (std::size_t k = 0; k + 1 < paths.size(); k += 2) {
        const AltAzBody body = k == 0 ? AltAzBody::Jupiter : AltAzBody::Sun;
        // Both bodies share the caller's label space, so the second path sees the labels of the
        // first, and the caller can read the boxes afterwards.
        drawAltAzPath(with, body, paths[k], paths[k + 1], true, 0.0, labels);
        drawAltAzPath(without, body, paths[k], paths[k + 1], true, 0.0, none);
    }
    QImage diff(with.size(), QImage::Format_Mono);
    diff.fill(0);
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            diff.setPixel(x, y, with.pixel(x, y) != without.pixel(x, y));
    return diff;
}

// Paths low over the ground and along the top edge put their hour marks where a label would be
// cut at the chart's edge or lie on the azimuth scale; every label drawn is whole inside the
// chart, clear of the scale's labels and of the other labels, and nothing is drawn outside them.
// Nor do the paths themselves run over the scale's labels.
TEST(AltAzPaths, HourLabelsAreWholeAndClearOfTheScaleAndEachOther) {
    // At two pixels a degree, altitude -8 is row 196 and altitude 89 is row 2, so a label beside
    // the path has little room on one side.
    const struct {
        const char* name;
        double jupiterAltitude, sunAltitude;
    } cases[] = {{"along the foot", -8.0, -6.0}, {"along the top", 89.0, 85.0}, {"crossing", -9.0, 30.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> jupAlt(engine::kTrackRows), jupAz(engine::kTrackRows);
        std::vector<double> sunAlt(engine::kTrackRows), sunAz(engine::kTrackRows);
        for (int i = 0; i < engine::kTrackRows; ++i) {
            const auto k = static_cast<std::size_t>(i);
            // A quarter of a degree a row puts the hours 15 degrees apart. The Sun runs 5 degrees
            // ahead of Jupiter, which makes their labels compete for the same space.
            jupAz[k] = std::fmod(i * 0.25, 360.0);
            sunAz[k] = std::fmod(5.0 + i * 0.25, 360.0);
            jupAlt[k] = c.jupiterAltitude;
            // Except along the foot, the Sun swings by 20 degrees; from 85 it climbs to 105,
            // beyond the top of the chart.
            sunAlt[k] = c.sunAltitude + (c.sunAltitude < 0 ? 0.0 : 20.0 * std::sin(i / 200.0));
        }
        common::LabelSpace labels = altAzLabelSpace();
        // The label space starts with the scale's boxes, so the entries from this index on are the
        // hour labels.
        const std::size_t scaleCount = altAzScaleLabels().size();
        const QImage drawn = labelPixels({jupAlt, jupAz, sunAlt, sunAz}, labels);
        const std::vector<QRectF>& taken = labels.taken();
        // Without enough labels the loops below would pass with nothing to check.
        ASSERT_GT(taken.size(), scaleCount + 4) << "hour labels drawn";
        const QRectF chart(0, 0, kAltAzWidth, kAltAzHeight);
        for (std::size_t i = scaleCount; i < taken.size(); ++i) {
            EXPECT_TRUE(chart.contains(taken[i])) << taken[i].x() << "," << taken[i].y();
            // Comparing with the earlier entries alone covers the scale's boxes and tests each
            // pair of hour labels once.
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_FALSE(taken[i].intersects(taken[j])) << i << " over " << j;
        }
        int outside = 0, onScale = 0, lit = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                if (!drawn.pixelIndex(x, y))
                    continue;
                ++lit;
                // The middle of the pixel is tested, so a pixel that touches a box just along its
                // edge does not count as inside.
                const QPointF at(x + 0.5, y + 0.5);
                bool inLabel = false;
                // A label's whole pixels: the other path gives way to them.
                for (std::size_t i = scaleCount; i < taken.size(); ++i)
                    inLabel = inLabel || QRectF(taken[i].toAlignedRect()).contains(at);
                outside += !inLabel;
                for (const AltAzScaleLabel& scale : altAzScaleLabels())
                    onScale += scale.box.contains(at);
            }
        EXPECT_GT(lit, 0);
        EXPECT_EQ(outside, 0);
        EXPECT_EQ(onScale, 0);
        QImage paths = altAzBackground().copy();
        common::LabelSpace room = altAzLabelSpace();
        drawAltAzPath(paths, AltAzBody::Jupiter, jupAlt, jupAz, true, 0.0, room);
        drawAltAzPath(paths, AltAzBody::Sun, sunAlt, sunAz, true, 0.0, room);
        int overScale = 0;
        for (const AltAzScaleLabel& scale : altAzScaleLabels()) {
            // Rounding a box outwards can push it past the image, and pixel() needs coordinates
            // inside it.
            const QRect r = scale.box.toAlignedRect() & paths.rect();
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    overScale += paths.pixel(x, y) != altAzBackground().pixel(x, y);
        }
        EXPECT_EQ(overScale, 0);
        // Off its own path: with room on the other side, no label has its path running through it.
        for (const auto& [alt, az] : {std::pair(&jupAlt, &jupAz), std::pair(&sunAlt, &sunAz)}) {
            // Each path is drawn alone in a fresh label space, so the labels have just the scale
            // and their own path to avoid.
            QImage one = altAzBackground().copy();
            common::LabelSpace own = altAzLabelSpace();
            drawAltAzPath(one, AltAzBody::Jupiter, *alt, *az, true, 0.0, own);
            int onPath = 0;
            for (std::size_t i = scaleCount; i < own.taken().size(); ++i) {
                // One pixel is taken off each side, so a path that merely touches the edge of a
                // label is accepted.
                const QRectF inner = own.taken()[i].adjusted(1, 1, -1, -1);
                for (int j = 15; j <= 1440; j += 15) {
                    const auto k = static_cast<std::size_t>(j);
                    const QPointF a((*az)[k - 15], (90.0 - (*alt)[k - 15]) * 2.0);
                    const QPointF b((*az)[k], (90.0 - (*alt)[k]) * 2.0);
                    // A jump of 180 degrees or more is the seam between 360 and 0, where no line
                    // is drawn; segments that end at altitude -10 or lower are left out too.
                    if (std::fabs(b.x() - a.x()) >= 180 || (*alt)[k] <= -10)
                        continue;
                    // A segment spans 3.75 pixels across, so 21 points along it lie close enough
                    // to find a crossing.
                    for (int t = 0; t <= 20; ++t)
                        onPath += inner.contains(a + (b - a) * (t / 20.0));
                }
            }
            EXPECT_EQ(onPath, 0);
        }
    }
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
    // The default "x" tells a missing key from a stored one.
    EXPECT_EQ(f.settings.value(dorvane::engine::kSettingsTitle, "AltAz", "PlotJup", "x"),
              QStringLiteral(" 0"));
    // With the sprite off the chart no patch may remain, or a later move would copy old pixels
    // back.
    EXPECT_FALSE(w.JupSpriteSaved());

    FormAltAz again(f.services);
    EXPECT_FALSE(again.findChild<QCheckBox*>(QStringLiteral("ChkPlotSun"))->isChecked());
    EXPECT_FALSE(again.Timer1().isActive());  // opened in fixed time
}

}  // namespace
}  // namespace ui
}  // namespace dorvane::skyviews
