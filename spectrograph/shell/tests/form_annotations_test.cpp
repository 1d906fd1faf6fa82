// Slopes and regions measured with the mouse through the charts' pop-up menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>

#include "spectrograph/datafiles/sps_file.h"
#include "spectrograph/datafiles/tests/test_host.h"
#include "spectrograph/display/ui/chart_view.h"
#include "spectrograph/shell/tests/form_window.h"

namespace spectrograph::shell::testing {
namespace {

// A pointer event at chart column `column`, height share `down` (0 top, 1 bottom).
void press(QWidget* chart, Qt::MouseButton button, double column, double down) {
    // The column is taken as pixels, the height as a share, so a test need not know how tall the
    // chart is: 0.2 on a chart 300 high is y = 60.
    const QPointF at(column, down * chart->height());
    // A whole click. As Qt reports it, the pressed button is among the held buttons during the
    // press and no longer at the release. sendEvent delivers at once, so the effects can be
    // checked on return.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, chart->mapToGlobal(at), button,
                          type == QEvent::MouseButtonPress ? button : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(chart, &event);
    }
}

// A window showing a loaded file of 1000 sweeps of 50 channels from 20 to 30 MHz.
struct LoadedWindow : Window {
    // A fatal gtest assertion cannot be used in a constructor, so the outcome is kept in loaded
    // for the test to assert. The load is tried only if the file could be written.
    LoadedWindow() {
        setUp(50, QStringLiteral("20"), QStringLiteral("30"));
        const QString path = dir.filePath(QStringLiteral("night.sps"));
        loaded = datafiles::testing::writeFile(
                     path, datafiles::testing::spsBytes(50, 1000, datafiles::testing::notesFor({}, false))) &&
                 core.spsFile().loadDataFile(path);
        form.show();
    }
    bool loaded = false;
};

TEST(FormAnnotations, SlopeBetweenTwoPressesOnTheTopChartIsEntered) {
    LoadedWindow w;
    ASSERT_TRUE(w.loaded) << w.form.status().toStdString();
    QWidget* top = w.wiring.topChart();
    QMenu* popup = w.form.menu(QStringLiteral("mnuPic1PopUp"));
    // The right press supplies the first point of the slope as well as opening the menu: column
    // 20, near the top.
    press(top, Qt::RightButton, 20, 0.2);
    ASSERT_TRUE(popup->isVisible());
    popup->close();
    QAction* slope = w.form.action(QStringLiteral("mnuSlope"));
    slope->trigger();
    // Armed means that the next left press on the top chart is taken as the second point. The menu
    // entry stays disabled until then.
    EXPECT_TRUE(w.core.display().Click.SlopeArmedTop);
    EXPECT_FALSE(slope->isEnabled());
    EXPECT_EQ(w.form.status(), QStringLiteral("Click on a second point to establish slope."));

    press(top, Qt::LeftButton, 70, 0.8);
    const display::AnnotationTable& table = w.chartAnnotations.table();
    ASSERT_EQ(table.AnnotationCount(), 1);
    // Entries are numbered from 1.
    const display::AnnotationRec& r = table.entry(1);
    EXPECT_EQ(r.Text, QStringLiteral("Slope"));
    EXPECT_EQ(r.ChartNum, 0);
    // Frequency rises towards the top and time to the right, so going from (20, 0.2) to (70, 0.8)
    // means a lower frequency at a later time, and the slope is negative.
    EXPECT_GT(r.Freq1, r.Freq2);
    EXPECT_GT(r.StopTime, r.StartTime);
    // Recomputed from the stored end points, so the entry must agree with itself whatever the
    // chart's size.
    EXPECT_DOUBLE_EQ(r.Slope, display::slopeKHzPerSecond(r.StartTime, r.Freq1, r.StopTime, r.Freq2));
    EXPECT_LT(r.Slope, 0);
    // One press uses the arming up, and the entry can be chosen again.
    EXPECT_FALSE(w.core.display().Click.SlopeArmedTop);
    EXPECT_TRUE(slope->isEnabled());
    EXPECT_TRUE(table.AnnotationsChanged);
}

}  // namespace
}  // namespace spectrograph::shell::testing
