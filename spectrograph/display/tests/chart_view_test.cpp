/*
 * Checks that the two chart widgets put the right pixels at the right size. The first test scrolls
 * a canvas and reads the painted result back through a grab. The second compares scale and tick
 * pictures made at pixel ratios 1.5 and 2 with a plain fixture's pictures, then asks an ImageView
 * for its size.
 */
#include <gtest/gtest.h>

#include "spectrograph/display/tests/display_fixture.h"
#include "spectrograph/display/ui/chart_view.h"
#include "spectrograph/display/ui/image_view.h"

namespace spectrograph::display {
namespace {

TEST(ChartViewTest, PaintsAScrolledCanvasInItsShownOrder) {
    ChartCanvas canvas;
    canvas.resize(4, 2);
    for (int x = 0; x < 4; ++x)
        canvas.setPixel(x, 1, qRgb(10 * (x + 1), 0, 0));
    // Row 1 holds reds 10, 20, 30, 40 before this step and shows 20, 30, 40, 10 after it.
    canvas.scrollLeft();
    ShownChart shown;
    shown.show(canvas);
    ChartView view(shown, QStringLiteral("picShowTop"));
    view.resize(4, 2);
    const QImage grabbed = view.grab().toImage();
    EXPECT_EQ(qRed(grabbed.pixel(0, 1)), 20);
    EXPECT_EQ(qRed(grabbed.pixel(3, 1)), 10);  // the old first column, now at the right edge
}

using testing::DisplayFixture;

TEST(ImageViewTest, ScalesAndTickStripsAreDrawnAtTheScreensResolution) {
    DisplayFixture plain;
    plain.waterfall->DrawTic();
    for (const qreal ratio : {1.5, 2.0}) {
        DisplayFixture f;
        // The ratio is set before the charts are set up and the ticks drawn, so both steps run
        // with it.
        f.waterfall->setPixelRatio(ratio);
        f.waterfall->SetUpCharts();
        f.waterfall->DrawTic();
        const struct {
            const char* name;
            const QImage& sharp;
            const QImage& base;
        } pictures[] = {{"PicTic", f.waterfall->PicTic(), plain.waterfall->PicTic()},
                        {"PicTic2", f.waterfall->PicTic2(), plain.waterfall->PicTic2()},
                        {"PicVscale1", f.waterfall->PicVscale1(), plain.waterfall->PicVscale1()}};
        for (const auto& p : pictures) {
            EXPECT_EQ(p.sharp.devicePixelRatio(), ratio) << p.name;
            // As many device pixels as the screen shows, the same size on the window.
            EXPECT_EQ(p.sharp.size(), p.base.size() * ratio) << p.name << " " << ratio;
            ImageView view(p.sharp, QString::fromLatin1(p.name));
            // The hint is in window units: 150 device pixels at ratio 1.5 ask for a width of 100.
            EXPECT_EQ(view.sizeHint(), p.base.size()) << p.name;
        }
    }
}

}  // namespace
}  // namespace spectrograph::display
