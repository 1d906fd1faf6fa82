#include "dorvane/planner/ui/form1.h"

#include "dorvane/planner/tests/planner_fixture.h"
#include "dorvane/planner/ui/form_observer.h"
#include "dorvane/planner/ui/form_time_zones.h"
#include "platform/fakes/fake_processes.h"
#include "tests/support/wait_until.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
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
    EXPECT_FALSE(window.findChild<QAction*>(QStringLiteral("MnuEphemeris"))->isEnabled());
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

TEST(Form1Window, ToolbarButtonsWithoutAWindowAreDisabledAndLookIt) {
    PlannerFixture f;
    f.writeObserver();
    f.writeModes();
    Form1 window(f.make(), QString());
    window.startUp();
    window.show();
    int live = 0;
    for (auto* b : window.findChildren<QToolButton*>()) {
        if (b->objectName().startsWith(QLatin1String("qt_")))
            continue;  // the menu bar's own
        if (b->isEnabled()) {
            ++live;
            continue;
        }
        // The picture of a disabled button is drawn much fainter than the live one.
        const auto ink = [](const QImage& image) {
            qint64 sum = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    sum += qAlpha(image.pixel(x, y));
            return sum;
        };
        const QImage normal = b->icon().pixmap(32, QIcon::Normal).toImage();
        const QImage faint = b->icon().pixmap(32, QIcon::Disabled).toImage();
        EXPECT_LT(ink(faint) * 2, ink(normal)) << b->objectName().toStdString();
    }
    EXPECT_EQ(live, 1);  // only the observer window exists so far
    EXPECT_TRUE(window.findChild<QToolButton*>(QStringLiteral("cmdObserver"))->isEnabled());
}

TEST(Form1Window, ResizingKeepsThePanelRowsAlignedAndTogether) {
    PlannerFixture f;
    f.writeObserver();
    f.writeModes();
    Form1 window(f.make(), QString());
    window.startUp();
    window.show();
    const QSize natural = window.sizeHint();
    for (const QSize size : {natural, natural + QSize(700, 500)}) {
        window.resize(size);
        ASSERT_TRUE(support::waitUntil([&] { return window.size() == size; }, 3000));
        // Jupiter's and the Sun's rows side by side: rise with rise, set with set, hour angle with hour
        // angle.
        for (const auto& [jupiter, sun] :
             {std::pair{"LbLJupRise", "LbLSunRise"}, std::pair{"LbLJupSet", "LbLSunSet"},
              std::pair{"LBLJupHA", "LBLSunHA"}}) {
            auto* j = window.findChild<QLabel*>(QString::fromLatin1(jupiter));
            auto* s = window.findChild<QLabel*>(QString::fromLatin1(sun));
            ASSERT_TRUE(j && s) << jupiter;
            EXPECT_EQ(j->mapTo(&window, QPoint()).y(), s->mapTo(&window, QPoint()).y())
                << jupiter << size.height();
        }
        // Rows follow each other at the labels' own pitch, whatever the window's height.
        auto* rise = window.findChild<QLabel*>(QStringLiteral("LbLSunRise"));
        auto* set = window.findChild<QLabel*>(QStringLiteral("LbLSunSet"));
        EXPECT_LE(set->y() - rise->y(), rise->sizeHint().height() + 8) << size.height();
    }
}

TEST(Form1Window, HelpOpensTheInstalledPageWithF1) {
    PlannerFixture f;
    f.writeObserver();
    f.writeModes();
    QTemporaryDir share;
    ASSERT_TRUE(QDir(share.path()).mkpath(QStringLiteral("help")));
    const QString page = share.path() + QStringLiteral("/help/dorvane.html");
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    Form1 window(f.make(), share.path());
    platform::fakes::RecordingProcessLauncher launcher;
    window.setLauncher(launcher);
    window.startUp();
    QAction* help = window.findChild<QAction*>(QStringLiteral("mnuHTMLHelp"));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->shortcut(), QKeySequence(Qt::Key_F1));
    help->trigger();
    EXPECT_EQ(launcher.opened(), QStringList{page});
    // Nothing to open it with: the user is told.
    launcher.openUrlResult = false;
    f.prompts.expectMessage(platform::MsgResult::Ok);
    help->trigger();
    EXPECT_EQ(f.prompts.messages().size(), 1);
}

}  // namespace
}  // namespace dorvane::planner::ui
