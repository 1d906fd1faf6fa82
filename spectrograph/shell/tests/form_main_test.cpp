#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "spectrograph/shell/tests/shell_harness.h"
#include "spectrograph/shell/ui/form_main.h"

namespace spectrograph::shell::testing {
namespace {

TEST(FormMain, HasItsMenusControlsAndStatusLine) {
    FormMain form;
    QStringList bar;
    for (QAction* a : form.menuBar()->actions()) bar << a->objectName();
    EXPECT_EQ(bar, (QStringList{"mnuFile", "mnuInfo", "MnuView", "mnuViewCalibrator", "mnuColor", "mnuMode",
                                "mnuReceiver", "mnuIdentity", "mnuSpectrograph", "mnuOptions", "mnuListServers",
                                "mnuHelp"}));
    EXPECT_FALSE(form.action(QStringLiteral("mnuReceiver"))->isVisible());
    EXPECT_EQ(form.action(QStringLiteral("mnuOptions"))->text(), QStringLiteral("&Options          "));
    for (const char* built : {"mnuExit", "mnuSessionLog", "mnuAtomicClock", "mnuAbout", "mnuOnLineHelp"})
        EXPECT_TRUE(form.action(QString::fromLatin1(built))->isEnabled()) << built;
    for (const char* notYet : {"mnuSave", "mnuServer", "mnuNoMultiply", "mnuCheckForUpdates", "mnuPriority"})
        EXPECT_FALSE(form.action(QString::fromLatin1(notYet))->isEnabled()) << notYet;
    for (const char* name : {"LBLCS", "LBLSweeps", "LBLClients", "LBLXY", "FrameControls", "picShowTop", "chkAvg",
                             "SliderLimit", "cmdStart", "cmdConnect", "txtLowF", "Timer1", "Timer2", "TimerDate"})
        EXPECT_NE(form.findChild<QObject*>(QString::fromLatin1(name)), nullptr) << name;
    form.setStatus(QStringLiteral("Stand Alone Mode"));
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("LBLCS"))->text(), QStringLiteral("Stand Alone Mode"));
}

TEST(FormMain, WidthFollowsTheDisplayedSweeps) {
    struct Case {
        int sw;
        int width;
    };
    for (const Case c : {Case{300, 900}, Case{600, 900}, Case{1200, 1500}}) {
        FormMain form;
        form.setDisplayedSweeps(c.sw);
        form.show();
        form.resize(400, 600);
        EXPECT_EQ(form.width(), c.width) << c.sw;
    }
}

TEST(FormMain, KeysTypedIntoControlsReachTheFrameAndCloseRunsTheShutdown) {
    platform::fakes::MemorySettingsStore store;
    ShellHarness h(store);
    FormMain form;
    MainFrame frame(h.services, h.shell, h.options, h.reader, nullptr);
    form.setFrame(&frame);
    form.show();
    auto* lowF = form.findChild<QLineEdit*>(QStringLiteral("txtLowF"));
    lowF->setFocus();
    QTest::keyClick(lowF, Qt::Key_A);  // key preview: typing A toggles the Avg box
    EXPECT_TRUE(h.controls.checked.value(QStringLiteral("chkAvg")));
    QTest::keyClick(lowF, Qt::Key_Escape);
    EXPECT_TRUE(h.run.EscPressed);
    form.close();
    EXPECT_TRUE(h.run.Quitting);
    EXPECT_EQ(h.journal.calls.last(), QStringLiteral("unloadWindows "));
}

}  // namespace
}  // namespace spectrograph::shell::testing
