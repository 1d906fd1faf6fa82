#include "dorvane/planner/ui/form2.h"

#include "dorvane/planner/tests/planner_fixture.h"
#include "dorvane/planner/ui/form1.h"
#include "dorvane/planner/ui/form_alt_az_table.h"
#include "dorvane/planner/ui/planner_outputs.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cerrno>

namespace dorvane::planner::ui {
namespace {

using testing::PlannerFixture;

TEST(EphemerisWindow, CalculatesTheDayFromTheToolbar) {
    PlannerFixture f;
    Form1 main(f.started(), QString());
    main.startUp();
    const double before = f.state.clock.ProgramTime;
    main.findChild<QToolButton*>(QStringLiteral("cmdEphemeris"))->click();
    Form2* form = main.outputs().ephemerisWindow();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(main.core().plannerClock().Timer1().isActive());  // the clock runs on
    EXPECT_TRUE(main.findChild<QAction*>(QStringLiteral("MnuEphemeris"))->isChecked());
    EXPECT_EQ(form->findChild<QLineEdit*>(QStringLiteral("txtY"))->text(), QStringLiteral("2017"));
    EXPECT_TRUE(form->windowTitle().startsWith(QStringLiteral("Ephemeris     Current GMT Time: ")));

    form->findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(QStringLiteral("60"));
    form->findChild<QPushButton*>(QStringLiteral("CmdCalc"))->click();
    auto* grid = form->findChild<QTableWidget*>(QStringLiteral("Grid1"));
    ASSERT_EQ(grid->rowCount(), 25);
    EXPECT_EQ(grid->item(0, 2)->text(), QStringLiteral("Jup Alt"));
    EXPECT_EQ(grid->item(24, 0)->text(), QStringLiteral("23:00"));
    EXPECT_EQ(grid->item(1, 1)->text(), QStringLiteral("19:00"));
    EXPECT_TRUE(
        form->findChild<QLabel*>(QStringLiteral("LbLJupRA"))->text().startsWith(QStringLiteral("JUP RA: ")));
    EXPECT_DOUBLE_EQ(f.state.clock.ProgramTime, before);

    // Refused entries leave the table as it was.
    struct Entry {
        const char* interval;
        const char* day;
        const char* message;
    };
    for (const Entry& e :
         {Entry{"0", "1", "Interval must be 1 to 360 Minutes."}, Entry{"30", "31", "Invalid Date"}}) {
        form->findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(QString::fromLatin1(e.interval));
        form->findChild<QLineEdit*>(QStringLiteral("txtM"))->setText(QStringLiteral("09"));
        form->findChild<QLineEdit*>(QStringLiteral("txtD"))->setText(QString::fromLatin1(e.day));
        f.prompts.expectMessage(platform::MsgResult::Ok);
        form->findChild<QPushButton*>(QStringLiteral("CmdCalc"))->click();
        EXPECT_EQ(f.prompts.messages().last(), QString::fromLatin1(e.message));
        EXPECT_EQ(grid->rowCount(), 25);
    }
    form->close();
}

TEST(AltAzTableWindow, WritesTheRecordsAndReportsWhatFails) {
    PlannerFixture f;
    PlannerCore& core = f.started();
    FormAltAzTable window(core);
    const auto set = [&](const char* name, const char* text) {
        window.findChild<QLineEdit*>(QString::fromLatin1(name))->setText(QString::fromLatin1(text));
    };
    set("txtYS", "2024");
    set("txtMS", "6");
    set("txtDS", "1");
    set("txtYE", "2024");
    set("txtME", "6");
    set("txtDE", "3");
    window.findChild<QComboBox*>(QStringLiteral("Combo1"))->setCurrentText(QStringLiteral("60"));
    core.plannerClock().Timer1().start();
    const QString path = f.path("table.txt");
    f.prompts.expectSaveFile(path);
    window.cmdCreate_Click();
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("LBLS"))->text(), QStringLiteral("Done"));
    EXPECT_TRUE(core.plannerClock().Timer1().isActive());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.size(), 72 * 18);

    // An increment of zero is refused before the dialog.
    window.findChild<QComboBox*>(QStringLiteral("Combo1"))->setCurrentText(QStringLiteral("0"));
    f.prompts.expectMessage(platform::MsgResult::Ok);
    window.cmdCreate_Click();
    EXPECT_TRUE(f.prompts.allAnswered());

    // A file that cannot be created is reported, never "Done".
    window.findChild<QComboBox*>(QStringLiteral("Combo1"))->setCurrentText(QStringLiteral("240"));
    const QString bad = f.path("missing/table.txt");
    f.prompts.expectSaveFile(bad);
    f.prompts.expectMessage(platform::MsgResult::Ok);
    window.cmdCreate_Click();
    EXPECT_TRUE(
        f.prompts.messages().last().startsWith(QStringLiteral("There was an error trying to save ") + bad));
    EXPECT_NE(window.findChild<QLabel*>(QStringLiteral("LBLS"))->text(), QStringLiteral("Done"));

    // A full disk keeps the table written before, with the system's reason.
    f.fileFault = [](platform::AtomicFile::Step s) {
        return s == platform::AtomicFile::Step::Write ? ENOSPC : 0;
    };
    f.prompts.expectSaveFile(path);
    f.prompts.expectMessage(platform::MsgResult::Ok);
    window.cmdCreate_Click();
    EXPECT_EQ(f.prompts.messages().last(), QStringLiteral("There was an error trying to save ") + path +
                                               QStringLiteral("\nNo space left on device"));
    EXPECT_NE(window.findChild<QLabel*>(QStringLiteral("LBLS"))->text(), QStringLiteral("Done"));
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.size(), 72 * 18);
}

}  // namespace
}  // namespace dorvane::planner::ui
