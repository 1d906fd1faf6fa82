#include <gtest/gtest.h>

#include <QPainter>

#include "spectrograph/display/tests/display_fixture.h"
#include "spectrograph/state/settings_title.h"

namespace spectrograph::display {
namespace {

using testing::DisplayFixture;
using testing::record;

// One-receiver record of 50 channels whose every value is `value`.
QByteArray flat(int value) {
    return record(std::vector<int>(50, value));
}

TEST(ChartCanvasTest, ScrollMovesTheOriginNotThePixels) {
    ChartCanvas c;
    c.resize(4, 2);
    for (int x = 0; x < 4; ++x)
        c.setPixel(x, 0, qRgb(x + 1, 0, 0));
    c.scrollLeft();
    EXPECT_EQ(c.pixel(0, 0), qRgb(2, 0, 0));
    EXPECT_EQ(c.pixel(2, 0), qRgb(4, 0, 0));
    c.setPixel(3, 0, qRgb(9, 0, 0));
    const QImage linear = c.linear();
    EXPECT_EQ(linear.pixel(0, 0), qRgb(2, 0, 0));
    EXPECT_EQ(linear.pixel(3, 0), qRgb(9, 0, 0));

    // A shown chart keeps the picture of its copy; a frozen one survives later painting.
    ShownChart shown;
    shown.show(c);
    c.scrollLeft();
    c.setPixel(3, 0, qRgb(10, 0, 0));
    EXPECT_EQ(shown.image().pixel(0, 0), qRgb(10, 0, 0));  // same storage: the copy is by reference
    shown.show(c);
    shown.freeze();
    c.setPixel(3, 0, qRgb(11, 0, 0));
    EXPECT_EQ(shown.image().pixel(3, 0), qRgb(10, 0, 0));
}

// During a dual run both strips show the run's times: the same labels, the same pixels, and
// text where the labels are.
TEST(WaterfallTest, DualRunTickStripsShowTheSameTimes) {
    DisplayFixture f(50, 300, true);
    f.run.RCVR = 5;
    f.run.Scanning = true;
    f.times.start = 45000.25;
    f.times.end = 45000.5;
    f.waterfall->DrawTic();
    ASSERT_EQ(f.waterfall->ticLabels().size(), 4u);
    ASSERT_EQ(f.waterfall->tic2Labels().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(f.waterfall->tic2Labels()[i].text, f.waterfall->ticLabels()[i].text);
        EXPECT_EQ(f.waterfall->tic2Labels()[i].x, f.waterfall->ticLabels()[i].x);
    }
    const QImage& top = f.waterfall->PicTic();
    const QImage& bottom = f.waterfall->PicTic2();
    ASSERT_EQ(top.size(), bottom.size());
    int inked = 0;
    for (int y = 0; y < top.height(); ++y)
        for (int x = 0; x < top.width(); ++x) {
            EXPECT_EQ(bottom.pixel(x, y), top.pixel(x, y)) << x << "," << y;
            inked += top.pixel(x, y) != qRgb(192, 192, 192);
        }
    EXPECT_GT(inked, 100);
}

// The tick strip is what the painter draws for its labels, on screens of one and one and a half
// device pixels per pixel, and again after the times move on (texts drawn before come back).
TEST(WaterfallTest, TickStripIsThePaintersOwnDrawingOfItsLabels) {
    for (const qreal ratio : {1.0, 1.5}) {
        SCOPED_TRACE(ratio);
        DisplayFixture f(50, 300, true);
        f.run.RCVR = 5;
        f.waterfall->setPixelRatio(ratio);
        f.waterfall->SetUpCharts();
        f.run.Scanning = true;
        for (const double end : {45000.5, 45000.75, 45000.5}) {
            SCOPED_TRACE(end);
            f.times.start = 45000.25;
            f.times.end = end;
            f.waterfall->DrawTic();
            const QImage& strip = f.waterfall->PicTic();
            QImage want(strip.size(), strip.format());
            want.setDevicePixelRatio(strip.devicePixelRatio());
            want.fill(qRgb(192, 192, 192));
            {
                QPainter p(&want);
                p.setPen(Qt::black);
                QFont font = p.font();
                font.setPixelSize(10);
                p.setFont(font);
                for (const TickLabel& l : f.waterfall->ticLabels()) {
                    p.drawLine(l.x, 0, l.x, 3);
                    p.drawText(QPointF(l.textX, 15), l.text);
                }
                p.drawText(QPointF(f.d.SW + 35, 15), QStringLiteral("UTC"));
            }
            ASSERT_FALSE(f.waterfall->ticLabels().empty());
            EXPECT_TRUE(strip == want);
            EXPECT_TRUE(f.waterfall->PicTic2() == want);
        }
    }
}

TEST(WaterfallTest, ALoadedViewIsRedrawnWithoutAColumnShift) {
    DisplayFixture f;  // 100 columns, 8 channels
    // The chunk loader: LastColumn 0, then one sweep per column through the pipeline's store.
    f.d.LastColumn = 0;
    f.d.LeftSweep = 0;
    for (int x = 0; x < 100; ++x)
        f.waterfall->storeInScreenBuffer(flat(16 * x));
    f.times.sweeps = 100;
    f.d.ChartHasData = true;
    f.waterfall->DrawScrn();
    const QImage top = f.waterfall->picShowTop().image();
    for (int x : {0, 1, 50, 99}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(DisplayFixture::indexOf(top.pixel(x, 0)), x);
        EXPECT_EQ(DisplayFixture::indexOf(top.pixel(x, 7)), x);
    }
}

TEST(WaterfallTest, AShortFilePaintsItsColumnsAndANullColumnAfterThem) {
    DisplayFixture f;
    f.d.LastColumn = 0;
    for (int x = 0; x < 10; ++x)
        f.waterfall->storeInScreenBuffer(flat(160));
    f.times.sweeps = 10;
    f.d.FixedColorOffset = 0;
    f.waterfall->DrawScrn();
    const QImage top = f.waterfall->picShowTop().image();
    EXPECT_EQ(DisplayFixture::indexOf(top.pixel(9, 3)), 10);
    EXPECT_EQ(DisplayFixture::indexOf(top.pixel(10, 3)), 0);  // the null sweep: colour of 0
    EXPECT_EQ(top.pixel(11, 3), kChartBackground);            // left as cleared
}

// A loaded screenful replaces what the buffer held (a run's sweeps here), from the left edge on.
TEST(WaterfallTest, AScreenfulFillsTheBufferFromTheLeftEdge) {
    DisplayFixture f;  // 100 columns
    f.d.LastColumn = -1;
    const QByteArray runSweep = flat(16 * 200);
    for (int s = 0; s < 150; ++s)
        f.waterfall->storeInScreenBuffer(runSweep);
    QVector<QByteArray> columns;
    for (int x = 0; x < 10; ++x)
        columns << flat(16 * (x + 1));
    f.waterfall->fillScreenBuffer(columns);
    EXPECT_EQ(f.d.LastColumn, 9);
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(f.waterfall->screenBufferEntry(x), columns[x]) << x;
    for (int x = 10; x < 100; ++x)
        ASSERT_NE(f.waterfall->screenBufferEntry(x), runSweep) << x;
    f.d.LeftSweep = 0;
    f.times.sweeps = 10;
    f.d.ChartHasData = true;
    f.waterfall->DrawScrn();
    const QImage top = f.waterfall->picShowTop().image();
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(DisplayFixture::indexOf(top.pixel(x, 3)), x + 1) << x;
    EXPECT_EQ(DisplayFixture::indexOf(top.pixel(10, 3)), 0);  // the null sweep after them
}

TEST(WaterfallTest, AfterARunTheBufferIsRedrawnInTimeOrder) {
    DisplayFixture f;
    f.d.LastColumn = -1;
    f.d.LeftSweep = -100;
    for (int s = 0; s < 250; ++s) {
        f.waterfall->storeInScreenBuffer(flat(16 * (s % 256)));
        ++f.d.LeftSweep;
    }
    f.times.sweeps = 250;
    f.waterfall->DrawScrn();
    const QImage top = f.waterfall->picShowTop().image();
    EXPECT_EQ(DisplayFixture::indexOf(top.pixel(0, 0)), 150);   // oldest of the last 100
    EXPECT_EQ(DisplayFixture::indexOf(top.pixel(99, 0)), 249);  // newest at the right edge
}

TEST(WaterfallTest, DualRedrawAndTheOverflowDiagnostic) {
    // Without a normalisation the redraw maps by a table of all values; with one, value by value.
    for (const bool normalised : {false, true}) {
        SCOPED_TRACE(normalised ? "by value" : "by table");
        DisplayFixture f(50, 100, true);
        f.run.DualSpecFile = true;
        if (normalised)
            f.d.NormalizeArray[40] = 1;
        // Per channel: receiver 2 then receiver 1. Row 0 of receiver 1 overflows (0xFF10).
        std::vector<int> values;
        for (int row = 0; row < 50; ++row) {
            values.push_back(row == 0 ? 0x8050 : 320);  // receiver 2
            values.push_back(row == 0 ? 0xFF10 : 160);  // receiver 1
        }
        f.d.LastColumn = 0;
        f.waterfall->storeInScreenBuffer(record(values));
        f.times.sweeps = 1;
        f.waterfall->DrawScrn();
        const QImage top = f.waterfall->picShowTop().image();
        const QImage bottom = f.waterfall->picShowBottom().image();
        EXPECT_EQ(DisplayFixture::indexOf(top.pixel(0, 0)), 1);
        EXPECT_EQ(DisplayFixture::indexOf(bottom.pixel(0, 0)), 5);
        EXPECT_EQ(DisplayFixture::indexOf(top.pixel(0, 5)), 10);
        EXPECT_EQ(DisplayFixture::indexOf(bottom.pixel(0, 5)), 20);
        ASSERT_EQ(f.neighbours.log.size(), 2);
        EXPECT_TRUE(
            f.neighbours.log[0].startsWith(QStringLiteral("Overflow at 0 CH# 197 t 8050 - 50FF - FF10 - ")));
        EXPECT_TRUE(f.neighbours.log[1].startsWith(QStringLiteral("Overflow at 0 CH# 197 b ")));
        EXPECT_EQ(f.neighbours.log[0].size(), Waterfall::kErrorTextLength);
    }
}

TEST(WaterfallTest, RedrawIsRefusedDuringARunAndWhileGuarded) {
    for (const bool scanning : {true, false}) {
        DisplayFixture f;
        f.run.Scanning = scanning;
        f.d.NoRedraw = !scanning;
        f.d.LastColumn = 0;
        f.waterfall->storeInScreenBuffer(flat(160));
        f.waterfall->DrawScrn();
        EXPECT_TRUE(f.waterfall->picShowTop().image().isNull());
    }
}

TEST(WaterfallTest, NoDisplaySwitchAndLowerDisplay) {
    DisplayFixture f;
    f.waterfall->mnuNoDisplayClick();
    EXPECT_TRUE(f.d.NoDisplay);
    EXPECT_EQ(f.neighbours.lastStatus(), QStringLiteral("NO DISPLAY"));
    EXPECT_EQ(f.controls.caption(ControlId::LBLXY), QStringLiteral("DISPLAY OFF"));
    EXPECT_EQ(f.settings.value(state::kSettingsApp, state::kSettingsSection, QStringLiteral("NoDisplay")),
              QStringLiteral("True"));
    f.waterfall->mnuHideBottomDisplayClick();
    EXPECT_TRUE(f.controls.isChecked(ControlId::mnuHideBottomDisplay));
    EXPECT_EQ(
        f.settings.value(state::kSettingsApp, state::kSettingsSection, QStringLiteral("HideLowerDisplay")),
        QStringLiteral("True"));
}

TEST(WaterfallTest, DisplayedSweepsMenuResizesTheCharts) {
    DisplayFixture f;
    f.prompts.expectInput(QStringLiteral("1201"));
    f.waterfall->mnuDisplayedSweepsClick();
    EXPECT_EQ(f.d.SW, 100);
    f.prompts.expectInput(QStringLiteral("300"));
    f.waterfall->mnuDisplayedSweepsClick();
    EXPECT_EQ(f.d.ChartWidth, 300);
    EXPECT_EQ(f.waterfall->PicSpec().columns(), 300);
    EXPECT_EQ(f.controls.caption(ControlId::mnuDisplayedSweeps),
              QStringLiteral("Number of Displayed Spectra: 300"));
}

// The charts set up again (a new number of displayed sweeps) keep the lower display as the
// menu left it, and its check mark with it.
TEST(WaterfallTest, LowerDisplayChoiceOutlivesASetUp) {
    DisplayFixture f;
    for (const bool hidden : {true, false}) {
        f.waterfall->mnuHideBottomDisplayClick();
        f.prompts.expectInput(hidden ? QStringLiteral("300") : QStringLiteral("400"));
        f.waterfall->mnuDisplayedSweepsClick();
        EXPECT_EQ(f.d.ChartWidth, hidden ? 300 : 400);
        EXPECT_EQ(f.d.HideLowerDisplay, hidden);
        EXPECT_EQ(f.controls.isChecked(ControlId::mnuHideBottomDisplay), hidden);
    }
}

}  // namespace
}  // namespace spectrograph::display
