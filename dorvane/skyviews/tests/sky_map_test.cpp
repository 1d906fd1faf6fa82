#include "dorvane/skyviews/sky_map.h"

#include "dorvane/skyviews/antenna_drawing.h"
#include "dorvane/skyviews/sprites.h"

#include <gtest/gtest.h>

#include <QLineF>
#include <QPainter>

#include <cmath>

namespace dorvane::skyviews {
namespace {

constexpr int kSide = 408;  // 200 pixels per map unit

SkyMapInput inputAt(BodyPosition sun, BodyPosition jupiter, double lstHours = 0.0) {
    SkyMapInput in;
    in.moment.sun = sun;
    in.moment.jupiter = jupiter;
    in.moment.lstHours = lstHours;
    in.observerLat = 40.0f;
    return in;
}

SkyMapOptions bare() {
    SkyMapOptions o;
    o.grid = o.stars = o.jupiterTrack = o.sunTrack = o.galacticPlane = o.horizon = false;
    return o;
}

QRgb pixelAtMap(const QImage& image, double x, double y) {
    const QPointF p = MapFrame(image.width(), image.height()).toPixel(x, y);
    return image.pixel(static_cast<int>(p.x()), static_cast<int>(p.y()));
}

TEST(SkyMapBackground, ShadeFollowsTheSunsAltitude) {
    struct Case {
        double sunAltitude;
        int shade;
    } cases[] = {{-30, 1}, {0.4, 1}, {0.5, 1}, {0.6, 1}, {1.5, 2}, {45, 45}};
    for (const Case& c : cases)
        EXPECT_EQ(skyShade(c.sunAltitude), c.shade) << c.sunAltitude;
}

TEST(SkyMapBackground, NightGradientRunsFromBlueAtTheHorizonToDarkAtTheZenith) {
    QImage image(kSide, kSide, QImage::Format_RGB32);
    drawSkyMap(image, bare(), inputAt({-30, 0}, {-10, 0}));
    // Just inside the horizon: the r = 1.00 disc, blue 255; near the zenith the r = 0.12 disc.
    EXPECT_EQ(pixelAtMap(image, 0.995, 0.0), qRgb(1, 1, 255));
    EXPECT_EQ(pixelAtMap(image, 0.0, 0.11), qRgb(1, 1, 31));
    EXPECT_EQ(pixelAtMap(image, 0.0, 0.47), qRgb(1, 1, 122));  // the r = 0.48 disc
    // Outside the horizon the picture stays black.
    EXPECT_EQ(image.pixel(1, 1), qRgb(0, 0, 0));

    drawSkyMap(image, bare(), inputAt({45, 180}, {-10, 0}));
    EXPECT_EQ(pixelAtMap(image, 0.0, 0.05), qRgb(45, 45, 255));
    EXPECT_EQ(pixelAtMap(image, 0.7, 0.0), qRgb(45, 45, 255));
}

TEST(SkyMapStars, BrightStarsAboveTheHorizonAreDotsBelowTheLimit) {
    // At sidereal time 6 h a star at RA 6 h and the site's latitude stands at the zenith.
    const std::vector<Star> stars = {
        {6.0f, 40.0f, 0.5f},  // zenith, bright: a dot four pixels wide
        {18.0f, 0.0f, 0.0f},  // below the horizon
        {6.0f, 10.0f, 3.0f},  // 30 degrees south of the zenith, at the limit: not drawn
    };
    SkyMapOptions o = bare();
    o.stars = true;
    o.starMagnitudeLimit = 3.0f;
    SkyMapInput in = inputAt({-30, 0}, {-10, 0}, 6.0);
    in.stars = &stars;
    QImage image(kSide, kSide, QImage::Format_RGB32);
    drawSkyMap(image, o, in);
    EXPECT_EQ(pixelAtMap(image, 0.0, 0.0), qRgb(255, 255, 0));
    EXPECT_EQ(pixelAtMap(image, 0.0, -1.0 / 3.0), qRgb(1, 1, 87));

    o.starMagnitudeLimit = 3.01f;
    drawSkyMap(image, o, in);
    EXPECT_EQ(pixelAtMap(image, 0.0, -1.0 / 3.0), qRgb(255, 255, 0));
}

TEST(Sprites, MaskKeepsTheChartAroundTheDiscAndThePictureFillsIt) {
    const QImage& mask = spriteMask();
    int top = kSpriteSize, bottom = -1, left = kSpriteSize, right = -1;
    for (int y = 0; y < kSpriteSize; ++y) {
        for (int x = 0; x < kSpriteSize; ++x) {
            const bool disc = mask.pixel(x, y) == qRgb(0, 0, 0);
            // Both sprites are black exactly where the mask is white.
            EXPECT_EQ(jupiterPicture().pixel(x, y) == qRgb(0, 0, 0), !disc) << x << "," << y;
            EXPECT_EQ(sunPicture().pixel(x, y) == qRgb(255, 255, 0), disc) << x << "," << y;
            if (disc) {
                top = std::min(top, y), bottom = std::max(bottom, y);
                left = std::min(left, x), right = std::max(right, x);
            }
        }
    }
    EXPECT_EQ(top, 1);
    EXPECT_EQ(bottom, 16);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 17);

    QImage chart(40, 40, QImage::Format_RGB32);
    chart.fill(qRgb(10, 200, 30));
    putSprite(chart, 5, 5, jupiterPicture());
    EXPECT_EQ(chart.pixel(5, 5), qRgb(10, 200, 30));  // corner of the square
    EXPECT_EQ(chart.pixel(5 + 9, 5 + 8), jupiterPicture().pixel(9, 8));
    // Cut off at the edge without harm.
    putSprite(chart, -10, 30, sunPicture());
    EXPECT_EQ(chart.pixel(0, 38), qRgb(255, 255, 0));
}

TEST(Sprites, SavedSpriteRestoresWhatItCovered) {
    QImage chart(60, 60, QImage::Format_RGB32);
    chart.fill(qRgb(0, 0, 90));
    const QImage before = chart;
    SavedSprite sprite;
    sprite.move(chart, 10, 10, jupiterPicture());
    EXPECT_NE(chart, before);
    sprite.move(chart, -5, 50, jupiterPicture());
    sprite.move(chart, 30, 30, jupiterPicture());
    EXPECT_EQ(chart.pixel(19, 18), qRgb(0, 0, 90));
    EXPECT_EQ(chart.pixel(0, 55), qRgb(0, 0, 90));
    EXPECT_EQ(chart.pixel(39, 38), jupiterPicture().pixel(9, 8));
}

TEST(SkyMapBodies, JupiterSitsOnItsProjectionAndTheSunCoversIt) {
    QImage image(kSide, kSide, QImage::Format_RGB32);
    const SkyMapLabels labels = drawSkyMap(image, bare(), inputAt({-30, 0}, {45, 90}));
    // Altitude 45, azimuth 90 (east): half way out, to the left.
    const QPointF centre = MapFrame(kSide, kSide).toPixel(-0.5, 0.0);
    EXPECT_EQ(
        image.pixel(static_cast<int>(std::lround(centre.x())), static_cast<int>(std::lround(centre.y()))),
        jupiterPicture().pixel(10, 10));
    EXPECT_EQ(labels.LBLJupAlt, QStringLiteral("Alt 45."));
    EXPECT_EQ(labels.LBLJupAz, QStringLiteral("Az 90."));

    drawSkyMap(image, bare(), inputAt({45, 90}, {45, 90}));
    EXPECT_EQ(pixelAtMap(image, -0.5, 0.0), qRgb(255, 255, 0));

    const SkyMapLabels low = drawSkyMap(image, bare(), inputAt({-3.5, 200.125}, {0.5, 0}));
    EXPECT_EQ(low.LBLJupAlt, QStringLiteral("Alt .5"));
    EXPECT_EQ(low.LBLSunAlt, QStringLiteral("Alt -3.5"));
    EXPECT_EQ(low.LBLSunAz, QStringLiteral("Az 200.13"));
}

// A lobe centred on the track's 12 o'clock mark (altitude 45, due south, where the track runs
// level): its gain text and the hour labels are each whole inside the map and clear of each
// other, and nothing of the track's labels is drawn over the gain text.
TEST(SkyMapTexts, GainAndHourLabelsAreWholeAndClearOfEachOther) {
    engine::TrackTables tracks;
    for (int i = 0; i < engine::kTrackRows; ++i) {
        const auto k = static_cast<std::size_t>(i);
        tracks.TrackJupAlt[k] = 45.0;
        tracks.TrackJupAz[k] = 90.0 + i * 0.125;  // 180 at minute 720
        tracks.TrackSunAlt[k] = -20.0;
        tracks.TrackSunAz[k] = 0.0;
    }
    AntennaDefinition antenna;
    antenna.Lobes.resize(2);
    antenna.Lobes[1].ALT = 45.0;
    antenna.Lobes[1].AZ = 180.0;
    antenna.Lobes[1].GAIN = 6.0;
    const auto draw = [&](bool track, double gain) {
        antenna.Lobes[1].GAIN = gain;
        SkyMapOptions options = bare();
        options.jupiterTrack = track;
        SkyMapInput in = inputAt({-30, 0}, {-10, 0});
        in.tracks = &tracks;
        in.antennaLayer = [&](QPainter& p, const MapFrame& frame, common::LabelSpace& labels) {
            drawAntennaLayers(p, frame, antenna, labels);
        };
        QImage image(kSide, kSide, QImage::Format_RGB32);
        const SkyMapLabels labels = drawSkyMap(image, options, in);
        return std::make_pair(image, labels.texts);
    };
    const auto [withTrack, texts] = draw(true, 6.0);
    const auto [beamOnly, beamTexts] = draw(false, 6.0);
    const auto [noGain, noGainTexts] = draw(false, 0.0);
    ASSERT_EQ(beamTexts.size(), noGainTexts.size() + 1);
    const QRectF gainBox = beamTexts.back();
    // The gain text is there, beside the lobe's centre.
    int gainPixels = 0;
    const QRect g = gainBox.toAlignedRect() & beamOnly.rect();
    for (int y = g.top(); y <= g.bottom(); ++y)
        for (int x = g.left(); x <= g.right(); ++x)
            gainPixels += beamOnly.pixel(x, y) != noGain.pixel(x, y);
    EXPECT_GT(gainPixels, 10);
    const QPointF centre = MapFrame(kSide, kSide).toPixel(0.0, -0.5);
    EXPECT_LT(QLineF(gainBox.topLeft(), centre).length(), 8.0);

    ASSERT_GT(texts.size(), beamTexts.size() + 8) << "hour labels drawn";
    const QRectF picture(0, 0, kSide, kSide);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_TRUE(picture.contains(texts[i]));
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(texts[i].intersects(texts[j])) << i << " over " << j;
    }
    // Only the track's line and marks pass near the gain: none of its pixels in the gain's box
    // but for the line's own row above it.
    int covered = 0;
    for (int y = g.top(); y <= g.bottom(); ++y)
        for (int x = g.left(); x <= g.right(); ++x)
            covered += withTrack.pixel(x, y) != beamOnly.pixel(x, y);
    EXPECT_EQ(covered, 0);
}

TEST(SkyMapTracks, SegmentsStartAtTheFirstMarkUpAndTurnDottedAfterMidnight) {
    std::vector<double> always(engine::kTrackRows, 30.0);
    const std::vector<TrackSegment> gmt = trackSegments(always, true, 0.0);
    ASSERT_FALSE(gmt.empty());
    EXPECT_EQ(gmt.front().minute, 20);
    EXPECT_EQ(gmt.back().minute, 1440);
    EXPECT_EQ(gmt.size(), 72u);
    for (const TrackSegment& s : gmt)
        EXPECT_FALSE(s.dotted);

    // Local time 5 hours behind: the day ends at minute 1740.
    const std::vector<TrackSegment> west = trackSegments(always, false, -5.0);
    for (const TrackSegment& s : west)
        EXPECT_EQ(s.dotted, s.minute > 1740) << s.minute;
    const auto at = [](const std::vector<TrackSegment>& v, int minute) {
        for (const TrackSegment& s : v)
            if (s.minute == minute)
                return s.hourLabel;
        return QStringLiteral("none");
    };
    EXPECT_EQ(at(west, 60), QStringLiteral("20"));
    EXPECT_EQ(at(west, 80), QString());
    EXPECT_EQ(at(trackSegments(always, false, 5.5), 60), QStringLiteral("6.5"));

    std::vector<double> late(engine::kTrackRows, -5.0);
    for (int i = 1500; i < engine::kTrackRows; ++i)
        late[static_cast<std::size_t>(i)] = 10.0;
    late[1600] = 0.0;  // a segment needs both ends strictly above the horizon
    const std::vector<TrackSegment> rising = trackSegments(late, true, 0.0);
    ASSERT_FALSE(rising.empty());
    EXPECT_EQ(rising.front().minute, 1520);
    EXPECT_EQ(rising.back().minute, 1800);
    for (const TrackSegment& s : rising)
        EXPECT_TRUE(s.minute != 1600 && s.minute != 1620) << s.minute;

    EXPECT_TRUE(trackSegments(std::vector<double>(engine::kTrackRows, -1.0), true, 0.0).empty());
}

TEST(SkyMapPointer, ReadOutGivesAltitudeAndAzimuthOfThePoint) {
    struct Case {
        double x, y;
        const char* text;
    } cases[] = {
        {0, 0, "Pointer - Alt: 90.  Az: 360."},    {0, 0.5, "Pointer - Alt: 45.  Az: 360."},
        {0, -0.5, "Pointer - Alt: 45.  Az: 180."}, {-0.5, 0, "Pointer - Alt: 45.  Az: 90."},
        {0.5, 0, "Pointer - Alt: 45.  Az: 270."},  {-0.5, 0.5, "Pointer - Alt: 26.4  Az: 45."},
        {0.9, 0.9, "Pointer - Off Map"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(skyMapPointerText(c.x, c.y), QString::fromLatin1(c.text)) << c.x << "," << c.y;
}

TEST(SkyMapGalacticPlane, NothingAtTheZenithWhenTheCentreIsDown) {
    // The galactic centre (RA 17.76 h, Dec -28.9) is below the horizon at 40 N and sidereal
    // time 5.76 h; the plane's points are few and none lies at the centre.
    SkyMapOptions o = bare();
    o.galacticPlane = true;
    QImage image(kSide, kSide, QImage::Format_RGB32);
    drawSkyMap(image, o, inputAt({-30, 0}, {-10, 0}, 5.76));
    EXPECT_EQ(pixelAtMap(image, 0.0, 0.0), qRgb(1, 1, 31));
    int planePixels = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            planePixels += image.pixel(x, y) == qRgb(255, 192, 128);
    EXPECT_GT(planePixels, 20);
}

}  // namespace
}  // namespace dorvane::skyviews
