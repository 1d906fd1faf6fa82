// The main clock in real time runs on whatever window is open and focused and whatever a client
// of the information server asked: a timed task fires on its minute and "J" answers the present
// second. The clock is the injected manual one; a tick happens only while Timer1 is running, as
// its timer would fire.

#include "dorvane/automation/planner_automation.h"
#include "dorvane/automation/tests/script_fakes.h"
#include "dorvane/automation/ui/automation_windows.h"
#include "dorvane/engine/settings_title.h"
#include "dorvane/planner/planner_settings.h"
#include "dorvane/planner/tests/planner_fixture.h"
#include "dorvane/planner/ui/form1.h"
#include "dorvane/planner/ui/form_alt_az_table.h"
#include "dorvane/planner/ui/planner_outputs.h"
#include "platform/fakes/fake_processes.h"
#include "tests/support/loopback.h"
#include "tests/support/wait_until.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QTcpServer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace dorvane::automation {
namespace {

using engine::kSettingsTitle;

// A planner with its main window, the information server on a free loopback port and a timed
// task for 06:02 GMT daily that types the GMT time; the clock reads 06:00:30 GMT.
struct RunningPlanner : planner::testing::PlannerFixture {
    testing::FakeDesktop desktop;
    testing::FakeDde dde;
    testing::FakeIoPorts io;
    platform::fakes::FakeSerialPort serial;
    std::unique_ptr<PlannerAutomation> automation;
    std::unique_ptr<planner::ui::Form1> window;
    support::LoopbackClient client;

    void start() {
        writeObserver();
        writeModes();
        planner::testing::writeFile(path("timed.scp"), "SENDKEYS (GMTTIME)\r\n");
        for (const auto& [key, value] : {std::pair{"RunScript4", "1"}, std::pair{"DoAtThisTime", "1"},
                                         std::pair{"TaskTime", "06:02:00"}, std::pair{"TaskUseGMT", "1"}})
            settings.setValue(kSettingsTitle, kTasksSection, QString::fromLatin1(key),
                              QString::fromLatin1(value));
        settings.setValue(kSettingsTitle, kTasksSection, QStringLiteral("ScriptFileName4"),
                          path("timed.scp"));
        settings.setValue(kSettingsTitle, engine::kSettingsSection, QStringLiteral("RunJIS"),
                          QStringLiteral("1"));
        settings.setValue(kSettingsTitle, engine::kSettingsSection, QStringLiteral("JISPort"),
                          QString::number(freeLoopbackPort()));
        make();
        automation =
            std::make_unique<PlannerAutomation>(*core, AutomationServices{serial, io, desktop, dde, {}});
        core->setAutomation(automation.get());
        window = std::make_unique<planner::ui::Form1>(*core, QString());
        window->startUp();
        window->show();
        automation->MnuActivate_Click();
        ASSERT_TRUE(core->information().JISRunning());
        ASSERT_TRUE(client.connectTo(static_cast<quint16>(core->information().jisServer().listeningPort())));
        ASSERT_TRUE(support::waitUntil([&] { return core->information().jisServer().clientConnected(); }));
    }
    static quint16 freeLoopbackPort() {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }
    // Seconds of the PC clock, each ticking the main clock when its timer runs.
    void runFor(int seconds) {
        for (int s = 0; s < seconds; ++s) {
            clock.advanceMs(1000);
            if (core->plannerClock().Timer1().isActive())
                core->plannerClock().Timer1_Timer();
        }
    }
    // The time fields of the answer to "J".
    QByteArray askJ() {
        const qsizetype from = client.received().size();
        client.send("J");
        EXPECT_TRUE(support::waitUntil([&] { return client.received().mid(from).count("\r\n") >= 14; }));
        const QByteArray block = client.received().mid(from);
        const qsizetype hour = block.indexOf("Hour = ");
        return hour < 0 ? QByteArray() : block.mid(hour, block.indexOf("LMSTTIME") - hour);
    }
    // Takes the window to the front and gives it the focus, as a click on it does.
    static void focus(QWidget* w) {
        w->show();
        w->activateWindow();
        w->raise();
        QEvent activated(QEvent::ActivationChange);
        QApplication::sendEvent(w, &activated);
        QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(w, &in);
    }

    // From 06:00:30 to 06:02:05: the task runs in minute 06:02, once, and "J" answers each
    // second asked, also between two ticks.
    void expectTheClockRunsOn() {
        runFor(60 + 29);  // 06:01:59
        EXPECT_TRUE(desktop.keys.isEmpty()) << desktop.keys.join(u',').toStdString();
        runFor(1);  // 06:02:00
        EXPECT_EQ(desktop.keys, QStringList{QStringLiteral("0602")});
        runFor(5);
        EXPECT_EQ(askJ(), QByteArray("Hour = 06\r\nMinute = 02\r\nSecond = 05\r\n"));
        clock.advanceMs(1000);  // before the next tick
        EXPECT_EQ(askJ(), QByteArray("Hour = 06\r\nMinute = 02\r\nSecond = 06\r\n"));
        EXPECT_TRUE(core->plannerClock().Timer1().isActive());
        EXPECT_TRUE(core->state().clock.RealTimeMode);
        EXPECT_EQ(desktop.keys.size(), 1);
    }
};

TEST(ClockRunsOn, WithEachOutputWindowOpenAndFocused) {
    const struct {
        const char* menu;
        std::function<QWidget*(planner::ui::PlannerOutputs&)> window;
    } windows[] = {
        {"MnuPrediction", [](planner::ui::PlannerOutputs& o) -> QWidget* { return o.predictionWindow(); }},
        {"MnuEphemeris", [](planner::ui::PlannerOutputs& o) -> QWidget* { return o.ephemerisWindow(); }},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.menu);
        RunningPlanner p;
        p.start();
        p.window->findChild<QAction*>(QString::fromLatin1(w.menu))->trigger();
        QWidget* shown = w.window(p.window->outputs());
        ASSERT_NE(shown, nullptr);
        RunningPlanner::focus(shown);
        p.expectTheClockRunsOn();
        RunningPlanner::focus(shown);  // focused again later
        p.runFor(3);
        EXPECT_EQ(p.askJ(), QByteArray("Hour = 06\r\nMinute = 02\r\nSecond = 09\r\n"));
    }
}

// The alt/az table is a modal window: the clock runs while it is open and focused.
TEST(ClockRunsOn, WithTheAltAzTableOpenAndFocused) {
    RunningPlanner p;
    p.start();
    bool opened = false;
    p.window->runModal = [&](QDialog& dialog) {
        if (qobject_cast<planner::ui::FormAltAzTable*>(&dialog)) {
            opened = true;
            RunningPlanner::focus(&dialog);
            p.expectTheClockRunsOn();
        }
        return 0;
    };
    p.window->findChild<QAction*>(QStringLiteral("mnuAltAzTable"))->trigger();
    EXPECT_TRUE(opened);
}

// A "P" request over the server's socket is answered for its own moment and leaves the clock
// running on the present.
TEST(ClockRunsOn, AfterAPRequest) {
    RunningPlanner p;
    p.start();
    p.client.send("P45000.5\r\n");  // 2023-03-15 12:00 GMT
    ASSERT_TRUE(support::waitUntil([&] { return p.client.received().count("\r\n") >= 14; }));
    EXPECT_TRUE(p.client.received().startsWith(
        "Year = 2023\r\nMonth = 03\r\nDay = 15\r\nHour = 12\r\nMinute = 00\r\nSecond = 00\r\n"));
    p.expectTheClockRunsOn();
}

// A PAUSE holds only the script, whether it was run from the menu or by the timed task:
// meanwhile the clock ticks, the main window shows the present second, "J" answers it and the
// blocks are pushed on time; the script goes on after the pause's length.
TEST(ClockRunsOn, DuringAScriptPause) {
    const struct {
        const char* how;
        bool timedTask;
        const char *asked, *shown, *blocks;  // the blocks' minute and second, pushed or answered
    } cases[] = {
        {"from the menu at 06:00:30", false, "01\r\nSecond = 50", "01:50", "00:31 01:32 01:50 "},
        {"by the task at 06:02", true, "03\r\nSecond = 20", "03:20", "00:31 01:32 02:33 03:20 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        RunningPlanner p;
        for (const auto& [key, value] : {std::pair{"PushJIS", "1"}, std::pair{"JISMin", "1"}})
            p.settings.setValue(kSettingsTitle, engine::kSettingsSection, QString::fromLatin1(key),
                                QString::fromLatin1(value));
        p.start();
        ui::AutomationWindows windows(*p.window, *p.core, *p.automation);
        const char* script = "PAUSE (90)\r\nSENDKEYS (paused)\r\n";
        planner::testing::writeFile(p.path("timed.scp"), script);
        planner::testing::writeFile(p.path("pause.scp"), script);
        if (c.timedTask)
            p.runFor(89);  // 06:01:59

        // While the script waits, a second of the PC clock passes each time the pause has
        // counted the last one on the status line (the new minute's activity may show there).
        auto* status = p.window->findChild<QLabel*>(QStringLiteral("LBLQ"));
        ASSERT_NE(status, nullptr);
        QString counted;
        int seconds = 0;
        bool asking = false;
        bool tickingThroughout = true;
        QByteArray answer;
        QString shown;
        QTimer pcClock;
        pcClock.setInterval(0);
        QObject::connect(&pcClock, &QTimer::timeout, [&] {
            const QString text = status->text();
            if (asking || text == counted || (seconds > 0 && !text.startsWith(QLatin1String("Pause : "))))
                return;
            counted = text;
            tickingThroughout = tickingThroughout && p.core->plannerClock().Timer1().isActive();
            p.runFor(1);
            if (++seconds == 80) {
                asking = true;
                answer = p.askJ();
                asking = false;
                shown = p.window->findChild<QLineEdit*>(QStringLiteral("txtN"))->text() + QLatin1Char(':') +
                        p.window->findChild<QLineEdit*>(QStringLiteral("txtS"))->text();
            }
        });
        pcClock.start();
        if (c.timedTask) {
            p.runFor(1);  // 06:02:00
        } else {
            p.prompts.expectOpenFile(p.path("pause.scp"));
            p.window->findChild<QAction*>(QStringLiteral("MnuRunScript"))->trigger();
        }
        pcClock.stop();

        EXPECT_EQ(seconds, 90);
        EXPECT_EQ(p.desktop.keys, QStringList{QStringLiteral("paused")});
        EXPECT_TRUE(tickingThroughout);
        EXPECT_TRUE(p.core->plannerClock().Timer1().isActive());
        EXPECT_EQ(answer, QByteArray("Hour = 06\r\nMinute = ") + c.asked + "\r\n");
        EXPECT_EQ(shown, QString::fromLatin1(c.shown));
        // Pushed a minute apart, then the answer.
        const qsizetype blocks = QByteArray(c.blocks).count(' ');
        support::waitUntil([&] { return p.client.received().count("LMSTTIME") >= blocks; });
        std::string times;
        const QByteArray received = p.client.received();
        for (qsizetype at = received.indexOf("Minute = "); at >= 0;
             at = received.indexOf("Minute = ", at + 1))
            times +=
                received.mid(at + 9, 2).toStdString() + ':' + received.mid(at + 22, 2).toStdString() + ' ';
        EXPECT_EQ(times, c.blocks);
    }
}

}  // namespace
}  // namespace dorvane::automation
