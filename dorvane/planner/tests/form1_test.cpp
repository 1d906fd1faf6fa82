#include "dorvane/planner/ui/form1.h"

#include "dorvane/planner/tests/planner_fixture.h"
#include "dorvane/planner/ui/form_observer.h"
#include "dorvane/planner/ui/form_time_zones.h"
#include "tests/support/wait_until.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace dorvane::planner::ui {
namespace {

using testing::PlannerFixture;

TEST(Form1Window, OpensTicksAndShowsTheSite) {
    PlannerFixture f;
    f.writeObserver();
    f.writeModes();
    Form1 window(f.make(), QString());
    window.startUp();
    window.show();
    auto* hours = window.findChild<QLineEdit*>(QStringLiteral("txtH"));
    auto* lmst = window.findChild<QLabel*>(QStringLiteral("Label3"));
    ASSERT_TRUE(hours && lmst);
    f.clock.advanceMs(1000);
    ASSERT_TRUE(support::waitUntil([&] { return !hours->text().isEmpty(); }, 3000));
    EXPECT_EQ(hours->text(), QStringLiteral("06"));
    EXPECT_TRUE(lmst->text().startsWith(QStringLiteral(" LMST: ")));
    EXPECT_TRUE(
        window.findChild<QLabel*>(QStringLiteral("LBlCMIII"))->text().startsWith(QStringLiteral("CML: ")));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("LBLOB"))->text(),
              QStringLiteral("Lat : 40:00:00.0\nLong: 75:00:00.0 W"));
    EXPECT_TRUE(window.windowTitle().startsWith(QStringLiteral("Dorvane")));
    EXPECT_EQ(window.findChild<QToolButton*>(QStringLiteral("cmdObserver"))->toolTip(),
              QStringLiteral("Set your latitude, longitude, and time zone."));
    EXPECT_FALSE(window.findChild<QAction*>(QStringLiteral("MnuDe"))->isEnabled());
    EXPECT_TRUE(window.findChild<QAction*>(QStringLiteral("MnuEphemeris"))->isEnabled());
    EXPECT_TRUE(window.findChild<QAction*>(QStringLiteral("MnuRealTime"))->isChecked());

    window.findChild<QPushButton*>(QStringLiteral("cmdReal"))->click();
    EXPECT_TRUE(window.findChild<QPushButton*>(QStringLiteral("cmdUpdateTime"))->isVisible());
    EXPECT_FALSE(window.findChild<QAction*>(QStringLiteral("MnuRealTime"))->isChecked());
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("LBLQ"))->text(),
              QStringLiteral("Enter GMT Date and Time  -  Press Update when finished."));
    hours->setText(QStringLiteral("24"));
    window.findChild<QPushButton*>(QStringLiteral("cmdUpdateTime"))->click();
    EXPECT_EQ(hours->text(), QStringLiteral("23"));
    window.close();
    EXPECT_TRUE(f.state.clock.ShuttingDown);
}

TEST(Form1Window, ObserverWindowAppliesThroughTheMenu) {
    PlannerFixture f;
    f.writeObserver();
    f.writeModes();
    Form1 window(f.make(), QString());
    window.startUp();
    window.runModal = [&](QDialog& dialog) {
        if (auto* observer = qobject_cast<FormObserver*>(&dialog)) {
            auto* lat = observer->findChild<QLineEdit*>(QStringLiteral("Txtlat"));
            lat->setText(QStringLiteral("-33:52"));
            Q_EMIT lat->textEdited(lat->text());
            f.prompts.expectMessage(platform::MsgResult::Ok);
            observer->CmdOK_Click();
            return static_cast<int>(dialog.result());
        }
        return 0;
    };
    window.findChild<QAction*>(QStringLiteral("mnuObserver"))->trigger();
    EXPECT_NEAR(f.state.observer.ObserverLat, -33.0 - 52.0 / 60.0, 1e-4);
    EXPECT_TRUE(window.findChild<QLabel*>(QStringLiteral("LBLOB"))
                    ->text()
                    .startsWith(QStringLiteral("Lat : -33:52")));
}

TEST(TimeZoneChart, ColumnsGiveWholeHourZones) {
    const struct { int x, zone; } cases[] = {{320, 0}, {0, -12}, {639, 12}, {160, -6}, {346, 1}, {333, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(FormTimeZones::zoneAtColumn(c.x), c.zone) << c.x;
}

}  // namespace
}  // namespace dorvane::planner::ui
