#include <gtest/gtest.h>

#include "spectrograph/display/ui/chart_view.h"

namespace spectrograph::display {
namespace {

TEST(ChartViewTest, PaintsAScrolledCanvasInItsShownOrder) {
    ChartCanvas canvas;
    canvas.resize(4, 2);
    for (int x = 0; x < 4; ++x)
        canvas.setPixel(x, 1, qRgb(10 * (x + 1), 0, 0));
    canvas.scrollLeft();
    ShownChart shown;
    shown.show(canvas);
    ChartView view(shown, QStringLiteral("picShowTop"));
    view.resize(4, 2);
    const QImage grabbed = view.grab().toImage();
    EXPECT_EQ(qRed(grabbed.pixel(0, 1)), 20);
    EXPECT_EQ(qRed(grabbed.pixel(3, 1)), 10);  // the old first column, now at the right edge
}

}  // namespace
}  // namespace spectrograph::display
