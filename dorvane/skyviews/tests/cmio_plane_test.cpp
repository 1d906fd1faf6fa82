#include "dorvane/skyviews/cmio_plane.h"
#include "dorvane/engine/settings_title.h"

#include "dorvane/skyviews/sprites.h"
#include "dorvane/skyviews/tests/chart_fixture.h"
#include "dorvane/skyviews/ui/chart_picture.h"
#include "dorvane/skyviews/ui/form_cmio_plane.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <cmath>

namespace dorvane::skyviews {
namespace {

using testing::ChartFixture;

TEST(PlanePictures, OptionsChooseTheFileByLegendNotScale) {
    struct Case {
        bool shift45, legend, zones;
        const char* name;
    } cases[] = {
        {true, true, true, "pp45-with-scale-and-zones-360.bmp"},
        {true, true, false, "pp45-scale-360.bmp"},
        {true, false, true, "pp45-with-zones-360.bmp"},
        {true, false, false, "pp45-360.bmp"},
        {false, true, true, "pp-with-scale-and-zones-360.bmp"},
        {false, true, false, "pp-with-scale-360.bmp"},
        {false, false, true, "pp-with-zones-360.bmp"},
        {false, false, false, "pp-360.bmp"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(planePictureName(c.shift45, c.legend, c.zones), QString::fromLatin1(c.name));
}

TEST(PlaneSprite, CornerWrapsAtTheLeftEdgeOnly) {
    struct Case {
        double cml, io;
        int shift;
        QPoint corner;
    } cases[] = {
        {5, 180, 0, {356, 170}},   // -4.5 rounds to -4 and wraps to the right edge
        {100, 0, 0, {90, 350}},    // 90.5 rounds to the even 90; no wrap at the bottom
        {45, 90, 45, {350, 260}},  // shifted: CML 45 is the left edge
        {320, 360, 45, {266, -10}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(planeSpriteCorner(c.cml, c.io, c.shift), c.corner) << c.cml << "," << c.io;
}

TEST(PlaneReadout, PointerGivesAnglesAndTheTablesPercent) {
    engine::ProbabilityTable table;
    table.at(40, 5) = 12;
    table.at(360, 359) = 7;
    table.at(360, 360) = 9;
    PlaneReadout r = planePointerReadout(320, 320, 45, table);
    EXPECT_EQ(r.LBLCML, QStringLiteral("CML: 5."));
    EXPECT_EQ(r.LBLioPhase, QStringLiteral("Io Phase: 40."));
    EXPECT_EQ(r.LBLProb, QStringLiteral("Prob:  12%"));
    EXPECT_EQ(planePointerReadout(359, 0, 0, table).LBLProb, QStringLiteral("Prob:  7%"));
    // Beyond the plane (a pointer dragged past its edge) the nearest cell of the table is read.
    EXPECT_EQ(planeReadout(400.0, 380.0, table).LBLProb, QStringLiteral("Prob:  9%"));
    EXPECT_EQ(planeReadout(0.04, 123.46, table).LBLioPhase, QStringLiteral("Io Phase: 123.5"));
}

TEST(PlaneScale, EveryLabelWholeInsideThePlaneAndClearOfTheOthers) {
    const QImage plane(kPlaneSize, kPlaneSize, QImage::Format_RGB32);
    for (int shift : {0, 45}) {
        for (int points : {8, 9, 12, 14}) {
            SCOPED_TRACE(::testing::Message() << "shift " << shift << ", " << points << " pt");
            const std::vector<PlaneLabel> labels = planeScaleLabels(plane, shift, points);
            const QFontMetricsF metrics(QFont(QString(), points), &plane);
            EXPECT_GE(labels.size(), 12u);  // of 16: only the corner may leave one out
            for (std::size_t i = 0; i < labels.size(); ++i) {
                const PlaneLabel& l = labels[i];
                EXPECT_TRUE(QRectF(0, 0, kPlaneSize, kPlaneSize).contains(l.box)) << l.text.toStdString();
                EXPECT_GE(l.box.width(), metrics.horizontalAdvance(l.text)) << l.text.toStdString();
                for (std::size_t j = 0; j < i; ++j)
                    EXPECT_FALSE(l.box.intersects(labels[j].box))
                        << l.text.toStdString() << " over " << labels[j].text.toStdString();
            }
            // Shifted, the CML label of the left edge reads 45, whole, at the edge.
            if (shift == 45) {
                EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](const PlaneLabel& l) {
                    return l.box.left() == 0.0 && l.text.trimmed() == QLatin1String("45");
                }));
            }
        }
    }
}

// The zone outlines of the background run where the labels 135, 225 and 270 stand; on the
// drawn plane no pixel of an outline is left inside a scale label's box.
TEST(PlaneScale, ZoneOutlinesDoNotRunThroughTheLabels) {
    ChartFixture f;
    const QRgb outline = qRgb(255, 255, 160);
    for (const bool shift45 : {false, true}) {
        for (int points : {8, 9, 12}) {
            SCOPED_TRACE(::testing::Message() << "shift " << shift45 << ", " << points << " pt");
            const int shift = shift45 ? 45 : 0;
            QImage plane = drawPlanePicture(f.state.probability, shift45, false, true);
            const std::vector<PlaneLabel> labels = planeScaleLabels(plane, shift, points);
            const auto crossed = [&](const QImage& image) {
                int n = 0;
                for (const PlaneLabel& l : labels) {
                    const QRect r = l.box.toAlignedRect() & image.rect();
                    for (int y = r.top(); y <= r.bottom(); ++y)
                        for (int x = r.left(); x <= r.right(); ++x)
                            n += image.pixel(x, y) == outline;
                }
                return n;
            };
            ASSERT_GT(crossed(plane), 0) << "the outlines do reach the labels' places";
            drawPlaneScale(plane, shift, points);
            EXPECT_EQ(crossed(plane), 0);
        }
    }
}

// The zones' names (Io-D starts at CML 10) stand clear of the Io-phase scale at the left edge:
// within a scale label's box the zones change only the pixels of their straight outlines.
TEST(PlaneScale, ZoneNamesStandClearOfTheScaleLabels) {
    ChartFixture f;
    for (const bool shift45 : {false, true}) {
        SCOPED_TRACE(shift45);
        const QImage bare = drawPlanePicture(f.state.probability, shift45, false, false);
        const QImage zones = drawPlanePicture(f.state.probability, shift45, false, true);
        int namePixels = 0;
        for (const PlaneLabel& l : planeScaleLabels(zones, shift45 ? 45 : 0, 9)) {
            const QRect r = l.box.toAlignedRect() & zones.rect();
            const auto changed = [&](int x, int y) { return zones.pixel(x, y) != bare.pixel(x, y); };
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x) {
                    if (!changed(x, y))
                        continue;
                    // A dashed outline changes a good part of its row or column across the box.
                    int row = 0, column = 0;
                    for (int i = r.left(); i <= r.right(); ++i)
                        row += changed(i, y);
                    for (int j = r.top(); j <= r.bottom(); ++j)
                        column += changed(x, j);
                    namePixels += row * 3 < r.width() && column * 3 < r.height();
                }
        }
        EXPECT_EQ(namePixels, 0);
    }
}

// The non-Io A box is narrower than its name: the name is drawn whole, as many text pixels as the
// name drawn on its own in the same font, none of it cut off at the box's edge.
TEST(PlaneScale, ANarrowZoneShowsItsWholeName) {
    ChartFixture f;
    const QImage bare = drawPlanePicture(f.state.probability, false, false, false);
    const QImage zones = drawPlanePicture(f.state.probability, false, false, true);
    int shown = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 200; x < 330; ++x) {
            const bool outline = std::abs(x - 232) <= 1 || std::abs(x - 262) <= 1;
            shown += !outline && zones.pixel(x, y) != bare.pixel(x, y);
        }
    QImage alone(200, 40, QImage::Format_RGB32);
    alone.fill(Qt::black);
    {
        QPainter p(&alone);
        QFont font = p.font();
        font.setPixelSize(10);
        p.setFont(font);
        p.setPen(QColor(255, 255, 160));
        p.drawText(QPointF(2, 20), QStringLiteral("non-Io A"));
    }
    int whole = 0;
    for (int y = 0; y < alone.height(); ++y)
        for (int x = 0; x < alone.width(); ++x)
            whole += alone.pixel(x, y) != qRgb(0, 0, 0);
    ASSERT_GT(whole, 0);
    EXPECT_GT(shown, whole * 85 / 100) << shown << " of " << whole;
}

// A track rising through the foot of the plane, where the CML labels stand: its hour labels are whole
// inside the plane and keep at least a digit's width from every scale label, so none reads
// as part of one ("180 1").
TEST(PlaneTrack, HourLabelsStandApartFromTheScaleLabels) {
    engine::TrackTables tracks;
    for (int i = 0; i < engine::kTrackRows; ++i) {
        const auto k = static_cast<std::size_t>(i);
        tracks.TrackCML[k] = 1.0 + i * 0.2;
        tracks.TrackIo[k] = 5.0 + i * 0.03;
        tracks.TrackJupAlt[k] = 20.0;
    }
    QImage plane(kPlaneSize, kPlaneSize, QImage::Format_RGB32);
    plane.fill(Qt::black);
    const std::vector<PlaneLabel> scale = planeScaleLabels(plane, 0, 9);
    std::vector<QRectF> boxes;
    for (const PlaneLabel& l : scale)
        boxes.push_back(l.box);
    const std::vector<PlaneLabel> hours = drawDayTrack(plane, tracks, 0, true, 0.0, boxes);
    ASSERT_GE(hours.size(), 4u);
    QFont font;
    font.setPixelSize(10);
    const double digit = QFontMetricsF(font, &plane).horizontalAdvance(QLatin1Char('0'));
    const QRectF whole(0, 0, kPlaneSize, kPlaneSize);
    for (std::size_t i = 0; i < hours.size(); ++i) {
        const PlaneLabel& h = hours[i];
        SCOPED_TRACE(h.text.toStdString());
        EXPECT_TRUE(whole.contains(h.box));
        for (const PlaneLabel& s : scale)
            EXPECT_FALSE(h.box.adjusted(-digit, 0, digit, 0).intersects(s.box))
                << "beside " << s.text.toStdString();
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(h.box.intersects(hours[j].box)) << "over " << hours[j].text.toStdString();
    }
}

TEST(PlaneTrack, NeitherTrackNorHourLabelsRunOverTheScaleLabels) {
    engine::TrackTables tracks;
    // A track straight across the plane at Io 20, where the CML labels stand, past the day's end.
    for (int i = 0; i < engine::kTrackRows; ++i) {
        const auto k = static_cast<std::size_t>(i);
        tracks.TrackCML[k] = 1.0 + i * 0.2;
        tracks.TrackIo[k] = 14.0 + i * 0.004;
        tracks.TrackJupAlt[k] = 20.0;
    }
    QImage plane(kPlaneSize, kPlaneSize, QImage::Format_RGB32);
    plane.fill(Qt::black);
    std::vector<QRectF> scale;
    for (const PlaneLabel& l : planeScaleLabels(plane, 0, 9))
        scale.push_back(l.box);
    drawDayTrack(plane, tracks, 0, true, 0.0, scale);
    int crossed = 0;
    for (const QRectF& box : scale) {
        const QRect r = box.toAlignedRect() & plane.rect();
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                crossed += plane.pixel(x, y) != qRgb(0, 0, 0);
    }
    EXPECT_EQ(crossed, 0);
    // The track itself is drawn beside them.
    int lit = 0;
    for (int x = 0; x < kPlaneSize; ++x)
        for (int y = 0; y < kPlaneSize; ++y)
            lit += plane.pixel(x, y) != qRgb(0, 0, 0);
    EXPECT_GT(lit, 200);
}

TEST(PlaneTrack, StepsAcrossTheSeamDrawNoSegment) {
    engine::TrackTables tracks;
    for (int i = 0; i < engine::kTrackRows; ++i) {
        const auto k = static_cast<std::size_t>(i);
        tracks.TrackCML[k] = std::fmod(300.0 + i * 0.1, 360.0);  // crosses 360 at minute 600
        tracks.TrackIo[k] = 100.0 + i * 0.05;
        tracks.TrackJupAlt[k] = 20.0;
    }
    QImage plane(kPlaneSize, kPlaneSize, QImage::Format_RGB32);
    plane.fill(Qt::black);
    drawDayTrack(plane, tracks, 0, true, 0.0);
    // A segment lies on the line between its two points; the wrap step leaves that line empty.
    const auto litInColumn = [&](int x, int fromRow, int toRow) {
        int lit = 0;
        for (int y = fromRow; y <= toRow; ++y)
            lit += plane.pixel(x, y) != qRgb(0, 0, 0);
        return lit;
    };
    // Minute 50 (CML 305, Io 102.5) lies inside the segment from minute 40 to 60.
    EXPECT_GT(litInColumn(305, 255, 260), 0);
    // Between minute 580 (CML 358, Io 129) and 600 (CML 0, Io 130) no line crosses the plane.
    EXPECT_EQ(litInColumn(180, 226, 234), 0);
}

}  // namespace

namespace ui {
namespace {

using testing::ChartFixture;

TEST(FormCMIoPlaneWindow, FixedMomentSpriteAndDayTrackRedraw) {
    ChartFixture f(engine::dateValueFrom(2026, 1, 18, 2, 24, 0));
    f.settings.setValue(dorvane::engine::kSettingsTitle, "CMLIoPlane", "Shift45", "0");
    FormCMIoPlane w(f.services);
    EXPECT_EQ(w.CmlShift(), 0);
    EXPECT_FLOAT_EQ(w.CurrentCml(), f.state.moment.cmlIII);
    EXPECT_EQ(w.JupSpriteRect().topLeft(),
              planeSpriteCorner(f.state.moment.cmlIII, f.state.moment.ioPhase, 0));
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral(" GMT (FIXED)"))) << w.windowTitle().toStdString();
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("LBLTime"))->text(), QStringLiteral("02:24:00"));

    // Same day of the month, a month later: the track belongs to the new date and is redrawn.
    const QImage january = w.plane();
    f.setFixedMoment(engine::dateValueFrom(2026, 2, 18, 2, 24, 0));
    w.UpdateCMIoPlane();
    QImage withoutSprites = w.plane();
    int differing = 0;
    for (int y = 0; y < kPlaneSize; ++y)
        for (int x = 0; x < kPlaneSize; ++x)
            differing += withoutSprites.pixel(x, y) != january.pixel(x, y);
    EXPECT_GT(differing, 2 * kSpriteSize * kSpriteSize);

    // A shift click stores "1" and moves the left edge to CML 45.
    w.findChild<QCheckBox*>(QStringLiteral("chkShift45"))->click();
    EXPECT_EQ(w.CmlShift(), 45);
    EXPECT_EQ(f.settings.value(dorvane::engine::kSettingsTitle, "CMLIoPlane", "Shift45", "x"),
              QStringLiteral("1"));
    EXPECT_EQ(w.JupSpriteRect().topLeft(),
              planeSpriteCorner(f.state.moment.cmlIII, f.state.moment.ioPhase, 45));

    QString opened = QStringLiteral("none");
    w.openDocument = [&](const QString& path) { opened = path; };
    w.findChild<QPushButton*>(QStringLiteral("cmdProbHelp"))->click();
    EXPECT_EQ(opened, QString());  // no help page in the test folder
}

TEST(FormCMIoPlaneWindow, MovingASpriteLeavesOneSprite) {
    ChartFixture f;
    FormCMIoPlane w(f.services);
    const QRect first = w.JupSpriteRect();
    f.setFixedMoment(f.state.clock.ProgramTime + 0.1);  // same date, another point
    w.UpdateCMIoPlane();
    ASSERT_NE(w.JupSpriteRect(), first);
    // Where the first sprite stood the plane shows no Jupiter colour any more.
    const QRgb zone = jupiterPicture().pixel(9, 8);
    const QRect stale = first.intersected(QRect(0, 0, kPlaneSize, kPlaneSize));
    int jupiterPixels = 0;
    for (int y = stale.top(); y <= stale.bottom(); ++y)
        for (int x = stale.left(); x <= stale.right(); ++x)
            jupiterPixels += !w.JupSpriteRect().contains(x, y) && w.plane().pixel(x, y) == zone;
    EXPECT_EQ(jupiterPixels, 0);
}

}  // namespace
}  // namespace ui
}  // namespace dorvane::skyviews
