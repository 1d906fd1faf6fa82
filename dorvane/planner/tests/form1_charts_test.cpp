/*
 * Drives the main window and the chart windows together, the way clicks, menu choices and clock
 * calls reach them. The fixture writes the observer and mode files, builds the core, then links a
 * chart window set and the main window to each other before start-up. Actions go in through
 * widgets found by object name, and results are read back from the chart set, the menu states and
 * the label texts.
 */
#include "dorvane/planner/tests/planner_fixture.h"
#include "dorvane/planner/ui/form1.h"
#include "dorvane/skyviews/chart_moment.h"
#include "dorvane/skyviews/ui/chart_window.h"
#include "dorvane/skyviews/ui/chart_window_set.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

namespace dorvane::planner::ui {
namespace {

using skyviews::Chart;
using testing::PlannerFixture;

// Members are destroyed in reverse order, so window goes before charts, whose raw pointer it was
// given, and both go before the core in the base.
struct ChartsFixture : PlannerFixture {
    std::unique_ptr<skyviews::ui::ChartWindowSet> charts;
    std::unique_ptr<Form1> window;
    QStringList modals;

    ChartsFixture() {
        writeObserver();
        writeModes();
        make();
        // The core must exist by now, because its planner clock is handed to the charts.
        charts = std::make_unique<skyviews::ui::ChartWindowSet>(
            skyviews::ChartServices{state, settings, prompts, nullptr, core->plannerClock(), {folder()}});
        // Modal dialogs would block the test, so this hook notes their names and answers 0, which
        // is QDialog::Rejected.
        charts->runModal = [this](QDialog& d) {
            modals << d.objectName();
            return 0;
        };
        window = std::make_unique<Form1>(*core, QString(), charts.get());
        charts->setOwner(window.get());
        window->startUp();
    }
    QAction* action(const char* name) { return window->findChild<QAction*>(QString::fromLatin1(name)); }
};

TEST(Form1Charts, ButtonsAndMenusOpenTheChartsAndTickWhileOpen) {
    ChartsFixture f;
    for (const char* name : {"cmdSkyMap", "cmdCMLiOPlane", "cmdAltAz", "cmdVisibility", "cmdDsubE"})
        EXPECT_TRUE(f.window->findChild<QToolButton*>(QString::fromLatin1(name))->isEnabled()) << name;
    EXPECT_FALSE(f.action("MnuWindowSkyMap")->isEnabled());

    f.window->findChild<QToolButton*>(QStringLiteral("cmdSkyMap"))->click();
    ASSERT_NE(f.charts->window(Chart::SkyMap), nullptr);
    EXPECT_TRUE(f.action("MnuSkyMap")->isChecked());
    EXPECT_TRUE(f.action("MnuWindowSkyMap")->isEnabled());
    f.action("MnuAltAzDisplay")->trigger();
    EXPECT_NE(f.charts->window(Chart::AltAz), nullptr);

    f.charts->window(Chart::SkyMap)->close();
    // No event loop runs between the close and these checks, so the menu has to be updated during
    // close() itself.
    EXPECT_FALSE(f.action("MnuSkyMap")->isChecked());
    EXPECT_FALSE(f.action("MnuWindowSkyMap")->isEnabled());

    f.action("mnuYearlyRiseSet")->trigger();
    f.window->findChild<QToolButton*>(QStringLiteral("cmdDsubE"))->click();
    EXPECT_EQ(f.modals, (QStringList{QStringLiteral("FormRiseSet"), QStringLiteral("FormDe")}));
    f.window->close();
}

TEST(Form1Charts, AMomentRequestOpensAndDrawsEveryChartInFixedTime) {
    ChartsFixture f;
    // One hour before midnight, so that the second request, 1/24 day later, crosses into the next
    // day and must read 00:00:00.
    const double moment = engine::dateValueFrom(2026, 12, 18, 23, 0, 0);
    f.core->plannerClock().RefreshOpenDisplays(moment, true);
    EXPECT_FALSE(f.state.clock.RealTimeMode);
    // No chart was opened beforehand, so the request itself has to open all three.
    for (Chart c : {Chart::AltAz, Chart::CMIoPlane, Chart::SkyMap})
        ASSERT_NE(f.charts->window(c), nullptr);
    const engine::MomentValues& m = f.core->moment();
    EXPECT_EQ(m.moment, moment);
    EXPECT_EQ(f.charts->window(Chart::SkyMap)->findChild<QLabel*>(QStringLiteral("LBLJupAz"))->text(),
              QStringLiteral("Az ") + skyviews::shownNumber(m.jupiter.azimuthDegrees, u"###.##"));
    EXPECT_EQ(f.charts->window(Chart::CMIoPlane)->findChild<QLabel*>(QStringLiteral("LBLCML"))->text(),
              QStringLiteral("CML: ") + skyviews::shownNumber(m.cmlIII, u"###.#"));

    // The next moment redraws the same windows.
    const QPointer<skyviews::ui::ChartWindow> map = f.charts->window(Chart::SkyMap);
    f.core->plannerClock().RefreshOpenDisplays(moment + 1.0 / 24, true);
    // The QPointer turns null if its window is deleted, so this fails both when the chart is
    // rebuilt and when it is gone.
    EXPECT_EQ(f.charts->window(Chart::SkyMap), map.data());
    EXPECT_EQ(map->findChild<QLabel*>(QStringLiteral("LBLTime"))->text(),
              QStringLiteral("GMT Time:00:00:00"));
    f.window->close();
}

}  // namespace
}  // namespace dorvane::planner::ui
