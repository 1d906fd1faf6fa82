/*
 * Runs the automation layer against a real planner core whose clock, prompts and outside services
 * are fakes, then drives its forms and menu entries by object name. Most tests write settings,
 * build the core and the automation, switch automation on and tick the clock by hand; what a
 * script did is read from the fake desktop, the log or the status line. Settings come first
 * because tasks are loaded from the store, and a change made after start-up counts once
 * LoadAutomationTasks() has run. Prompts are queued before the click that raises them. The last
 * tests exercise the script editor alone and a serial script over a pseudo-terminal.
 */
#include "dorvane/automation/planner_automation.h"
#include "common/date_value.h"
#include "dorvane/automation/script_desktop.h"
#include "dorvane/automation/tests/script_fakes.h"
#include "dorvane/automation/ui/automation_windows.h"
#include "dorvane/automation/ui/form_date_format.h"
#include "dorvane/automation/ui/form_parameters.h"
#include "dorvane/automation/ui/form_scripter.h"
#include "dorvane/engine/settings_title.h"
#include "dorvane/planner/planner_settings.h"
#include "dorvane/planner/tests/planner_fixture.h"
#include "platform/fakes/fake_processes.h"
#include "platform/fakes/recording_desktop.h"
#include "platform/files/atomic_file.h"
#include "platform/serial_port.h"
#include "tests/support/pty_pair.h"
#include "tests/support/wait_until.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace dorvane::automation {
namespace {

using engine::kSettingsTitle;

// Members are destroyed in reverse order, so the automation goes before the fakes it was given and
// before the core, which belongs to the base class.
struct AutomationRig : planner::testing::PlannerFixture {
    testing::FakeDesktop desktop;
    testing::FakeDde dde;
    testing::FakeIoPorts io;
    platform::fakes::FakeSerialPort serial;
    int beeps = 0;
    std::unique_ptr<PlannerAutomation> automation;

    // Writes the observer and mode files before building the core, since tasks are refused without
    // a mode file. The automation is attached before startUp(), and tasks already in the settings
    // are in force when this returns.
    planner::PlannerCore& start() {
        writeObserver();
        writeModes();
        make();
        automation = std::make_unique<PlannerAutomation>(
            *core, AutomationServices{serial, io, desktop, dde, [this] { ++beeps; }});
        core->setAutomation(automation.get());
        core->startUp();
        return *core;
    }
    // Writes to the store alone. After start(), follow it with LoadAutomationTasks() or the
    // running automation keeps its old tasks.
    void task(const char* key, const QString& value) {
        settings.setValue(kSettingsTitle, kTasksSection, QString::fromLatin1(key), value);
    }
    // One tick stands for the whole minute, so from 06:00:30 the ticks fall at 06:01:30, 06:02:30
    // and so on. The tick is called directly, whether or not Timer1 is active.
    void minute() {
        clock.advanceMs(60 * 1000);
        core->plannerClock().Timer1_Timer();
    }
};

TEST(PlannerAutomation, TimedTaskRunsItsScriptAtItsTimeOnce) {
    AutomationRig r;
    // The clock reads 06:00:30 GMT.
    planner::testing::writeFile(r.path("timed.scp"), "SENDKEYS (GMTTIME)\r\n");
    r.task("RunScript4", QStringLiteral("1"));
    r.task("ScriptFileName4", r.path("timed.scp"));
    // The leading space is the form in which the parameter window stores numbers, so reading has
    // to accept it as well as a bare "1".
    r.task("DoAtThisTime", QStringLiteral(" 1"));
    r.task("TaskTime", QStringLiteral("06:02:00"));
    r.task("TaskUseGMT", QStringLiteral("1"));
    r.start();
    r.automation->MnuActivate_Click();
    EXPECT_EQ(r.core->display().view().LBLQ, QStringLiteral("  Automation Started"));
    EXPECT_TRUE(r.automation->AutomationActive());
    // 06:01:30, still before the task's minute.
    r.minute();
    EXPECT_TRUE(r.desktop.keys.isEmpty());
    // 06:02:30: the task runs although no tick fell on 06:02:00 exactly, and GMTTIME types hours
    // and minutes without a separator.
    r.minute();
    EXPECT_EQ(r.desktop.keys, QStringList{"0602"});
    // 06:03:30 and 06:04:30: the time is past, but a task that has run must not run again.
    r.minute();
    r.minute();
    EXPECT_EQ(r.desktop.keys.size(), 1);
    EXPECT_TRUE(r.core->plannerClock().Timer1().isActive());
}

// A task's script reaches the desktop through the platform's desktop: with the recording one,
// what it does is seen call by call and no display is needed.
TEST(PlannerAutomation, TimedTaskActivatesAWindowAndTypesIntoIt) {
    // The bare fixture is used because AutomationRig::start() would wire in the fake desktop,
    // while this test needs ScriptDesktop on top of the recording one.
    planner::testing::PlannerFixture f;
    f.writeObserver();
    f.writeModes();
    f.make();
    platform::fakes::RecordingDesktop screen;
    screen.windows = {QStringLiteral("Logger"), QStringLiteral("RECEIVER CONTROL")};
    platform::fakes::RecordingProcessLauncher launcher;
    ScriptDesktop desktop(screen, launcher, QString());
    testing::FakeDde dde;
    testing::FakeIoPorts io;
    platform::fakes::FakeSerialPort serial;
    PlannerAutomation automation(*f.core, {serial, io, desktop, dde, {}});
    f.core->setAutomation(&automation);
    // The clock reads 06:00:30 GMT; the task runs at 06:02.
    planner::testing::writeFile(f.path("keys.scp"), "ACTIVATE (Receiver)\r\nSENDKEYS (GMTTIME~)\r\n");
    // The script's path is made at run time and cannot stand in this table, so the conditional
    // below puts it in wherever the value has no characters.
    for (const auto& [key, value] :
         {std::pair{"RunScript4", "1"}, std::pair{"ScriptFileName4", ""}, std::pair{"DoAtThisTime", "1"},
          std::pair{"TaskTime", "06:02:00"}, std::pair{"TaskUseGMT", "1"}})
        f.settings.setValue(kSettingsTitle, kTasksSection, QString::fromLatin1(key),
                            *value ? QString::fromLatin1(value) : f.path("keys.scp"));
    f.core->startUp();
    automation.MnuActivate_Click();
    // Ticks at 06:01:30, 06:02:30 and 06:03:30; the third would add calls to the record if the
    // task ran twice.
    for (int minute = 0; minute < 3; ++minute) {
        f.clock.advanceMs(60 * 1000);
        f.core->plannerClock().Timer1_Timer();
    }
    using Call = platform::fakes::RecordingDesktop::Call;
    // A printable key carries its character and an empty name; a named key such as ENTER carries 0
    // and the name instead.
    const auto key = [](char32_t c) { return platform::KeyStroke{c, QString(), 0}; };
    const QString window = QStringLiteral("RECEIVER CONTROL");
    // "Receiver" finds "RECEIVER CONTROL", so the title is matched in part and without regard to
    // case. GMTTIME~ becomes 0, 6, 0, 2 and ENTER, sent as a single Keys call to the window just
    // activated.
    const QList<Call> expected = {
        {Call::Activate, window, {}, false},
        {Call::Keys,
         window,
         {key(U'0'), key(U'6'), key(U'0'), key(U'2'), {0, QStringLiteral("ENTER"), 0}},
         true},
    };
    EXPECT_EQ(screen.calls(), expected);
    EXPECT_TRUE(launcher.launches().isEmpty());
}

// A run that could not start does not count as done, unlike the successful one above: two ticks
// give two log entries.
TEST(PlannerAutomation, MissingScriptIsLoggedAndTriedAgain) {
    AutomationRig r;
    r.task("RunScript4", QStringLiteral("1"));
    r.task("ScriptFileName4", r.path("gone.scp"));
    r.task("DoAtThisTime", QStringLiteral("1"));
    r.task("TaskUseGMT", QStringLiteral("1"));
    r.start();
    r.automation->MnuActivate_Click();
    r.minute();
    r.minute();
    QFile log(r.automation->errorLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll().count("Task 4 not run"), 2);
}

TEST(PlannerAutomation, SwitchRefusesWithoutTasksAndAsksBeforeStopping) {
    AutomationRig r;
    r.start();
    // The answer is queued first because the click raises the message before it returns.
    r.prompts.expectMessage(platform::MsgResult::Ok);
    r.automation->MnuActivate_Click();
    EXPECT_FALSE(r.automation->AutomationActive());

    // A running script waits for a date; switching off and answering Yes ends it.
    planner::testing::writeFile(r.path("wait.scp"), "WAIT UNTIL (2090/01/01)\r\nSENDKEYS (after)\r\n");
    // The switch needs some script task to be selected; the script itself is started by hand
    // below, so no file name is set.
    r.task("RunScript", QStringLiteral("1"));
    r.automation->LoadAutomationTasks();
    r.automation->MnuActivate_Click();
    ASSERT_TRUE(r.automation->AutomationActive());
    bool asked = false;
    // RunScript() blocks below until the script ends, so this handler can run only because the
    // waiting script keeps processing events. Without that the wait for 2090 would not end.
    QTimer::singleShot(0, [&] {
        r.prompts.expectMessage(platform::MsgResult::Yes);
        r.automation->MnuActivate_Click();
        asked = true;
    });
    // A script stopped by the user still returns 0, so the result does not tell a stop from a
    // normal end; the missing "after" does.
    EXPECT_EQ(r.automation->RunScript(r.path("wait.scp")), 0);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(r.desktop.keys.isEmpty());
    // The run's end writes the status line last.
    EXPECT_EQ(r.core->display().view().LBLQ,
              QStringLiteral("Script ") + r.path("wait.scp") + QStringLiteral("   Finished"));
    EXPECT_FALSE(r.automation->AutomationActive());
}

// Built by hand because the rig writes the mode file. The store says RunScript is 1, yet after the
// refusal no script task is in force.
TEST(PlannerAutomation, LoadIsRefusedWithoutAModeFile) {
    planner::testing::PlannerFixture f;
    f.writeObserver();
    f.make();
    testing::FakeDesktop desktop;
    testing::FakeDde dde;
    testing::FakeIoPorts io;
    platform::fakes::FakeSerialPort serial;
    PlannerAutomation automation(*f.core, {serial, io, desktop, dde, {}});
    f.settings.setValue(kSettingsTitle, kTasksSection, QStringLiteral("RunScript"), QStringLiteral("1"));
    f.prompts.expectMessage(platform::MsgResult::Ok);
    automation.LoadAutomationTasks();
    EXPECT_FALSE(automation.tasks().anyScript());
}

TEST(FormParameters, OkStoresAfterAllChecksAndCancelKeepsEverything) {
    AutomationRig r;
    r.start();
    {
        ui::FormParameters form(*r.automation, *r.core);
        // The limits are entered in reverse on purpose: 60 and 10 are accepted and come out below
        // as 10 and 60.
        form.findChild<QLineEdit*>(QStringLiteral("TxtJupAlt1"))->setText(QStringLiteral("60"));
        form.findChild<QLineEdit*>(QStringLiteral("TxtJupAlt2"))->setText(QStringLiteral("10"));
        form.findChild<QCheckBox*>(QStringLiteral("ChkJupAlt"))->setChecked(true);
        // Check boxes count from 0 and modes from 1, so ChkMode_0 is mode 1 and is stored as
        // Mode1Task.
        form.findChild<QCheckBox*>(QStringLiteral("ChkMode_0"))->setChecked(true);
        // 360 is just outside the azimuth range, while 359.99 below is accepted.
        form.findChild<QLineEdit*>(QStringLiteral("TxtJupAz2"))->setText(QStringLiteral("360"));
        r.prompts.expectMessage(platform::MsgResult::Ok);  // "Altitude Error" for the azimuth
        form.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        // The copy is checked first: nothing stored, nothing in force.
        EXPECT_FALSE(r.settings.contains(kSettingsTitle, kTasksSection, QStringLiteral("JupAlt1")));
        EXPECT_FALSE(r.automation->tasks().JupAlt);
        // The same form is still open with its other entries, so correcting the one bad field is
        // enough. No message is queued for this second click.
        form.findChild<QLineEdit*>(QStringLiteral("TxtJupAz2"))->setText(QStringLiteral("359.99"));
        form.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
    const TaskSettings& t = r.automation->tasks();
    EXPECT_TRUE(t.JupAlt);
    EXPECT_EQ(t.JupAlt1, 10);
    EXPECT_EQ(t.JupAlt2, 60);
    EXPECT_TRUE(t.modeTicked(1));
    EXPECT_EQ(r.settings.value(kSettingsTitle, kTasksSection, QStringLiteral("JupAlt1")),
              QStringLiteral(" 10"));
    EXPECT_EQ(r.settings.value(kSettingsTitle, kTasksSection, QStringLiteral("Mode1Task")),
              QStringLiteral(" 1"));

    // A new form fills its boxes from the tasks in force, so it shows the reordered limit and not
    // the 60 that was typed.
    ui::FormParameters again(*r.automation, *r.core);
    EXPECT_EQ(again.findChild<QLineEdit*>(QStringLiteral("TxtJupAlt1"))->text(), QStringLiteral("10"));
    again.findChild<QCheckBox*>(QStringLiteral("ChkJupAlt"))->setChecked(false);
    again.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
    EXPECT_TRUE(r.automation->tasks().JupAlt);
}

TEST(AutomationWindows, EntriesSwitchAutomationAndShowOneButton) {
    AutomationRig r;
    r.start();
    QMainWindow window;
    QAction* activate = new QAction(&window);
    // The object names must be set before AutomationWindows is built, as it has nothing else to
    // find these entries by.
    activate->setObjectName(QStringLiteral("MnuActivate"));
    // Disabled here so that the check after construction proves that AutomationWindows enabled it.
    activate->setEnabled(false);
    auto* run = new QToolButton(&window);
    run->setObjectName(QStringLiteral("cmdRunAutomation"));
    auto* stop = new QToolButton(&window);
    stop->setObjectName(QStringLiteral("cmdStopAutomation"));
    ui::AutomationWindows windows(window, *r.core, *r.automation);
    ASSERT_TRUE(activate->isEnabled());

    r.prompts.expectMessage(platform::MsgResult::Ok);  // "No Tasks Selected"
    activate->trigger();
    EXPECT_FALSE(activate->isChecked());
    // The main window is not shown, so isVisible() would be false for both buttons; isHidden()
    // tells each button's own state.
    EXPECT_FALSE(run->isHidden());
    EXPECT_TRUE(stop->isHidden());

    r.task("RunScript3", QStringLiteral("1"));
    r.automation->LoadAutomationTasks();
    // The button and the menu entry work the same switch, so the entry's check mark has to follow
    // a click on the button.
    run->click();
    EXPECT_TRUE(activate->isChecked());
    EXPECT_TRUE(run->isHidden());
    EXPECT_FALSE(stop->isHidden());
    // No answer is queued: with no script running, stopping does not ask, unlike in the switch
    // test.
    stop->click();
    EXPECT_FALSE(r.automation->AutomationActive());
    EXPECT_FALSE(activate->isChecked());
}

TEST(FormDateFormat, ChoiceIsStoredAndArrangesTheBoxes) {
    AutomationRig r;
    r.start();
    r.core->display().setDFormat(1);
    ui::FormDateFormat form(*r.core);
    EXPECT_TRUE(form.findChild<QRadioButton*>(QStringLiteral("OptDFormat_1"))->isChecked());
    // The number at the end of the button's name is the DFormat value it selects.
    form.findChild<QRadioButton*>(QStringLiteral("OptDFormat_2"))->setChecked(true);
    form.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    EXPECT_EQ(r.state.DFormat, 2);
    EXPECT_EQ(r.settings.value(kSettingsTitle, engine::kSettingsSection, QStringLiteral("DFormat")),
              QStringLiteral(" 2"));
}

TEST(FormScripter, EditsLinesAndSavesByteForByte) {
    AutomationRig r;
    r.start();
    // The command list is read from the folder handed to the form, so this file has to exist
    // before the form is built; its three lines give three entries.
    planner::testing::writeFile(r.path("Commands.txt"), "SENDKEYS ()\r\nPAUSE ()\r\nEXIT\r\n");
    // Holds what a careless round trip would lose: an empty line, spaces around a command and the
    // single byte E9, which is not valid UTF-8 here.
    const QByteArray original(
        "\\\\ start the recorder\r\n\r\nAB\r\nRUN (spectrograph --start)\r\n"
        "SENDKEYS (caf\xe9{ENTER})\r\n  PAUSE (5)  \r\n");
    planner::testing::writeFile(r.path("in.scp"), original);
    ui::FormScripter form(r.prompts, r.folder(), [] { return common::dateSerial(2027, 1, 3); });
    EXPECT_EQ(form.findChild<QListWidget*>(QStringLiteral("ListCmd"))->count(), 3);
    r.prompts.expectOpenFile(r.path("in.scp"));
    form.findChild<QPushButton*>(QStringLiteral("CmdLoad"))->click();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Script Builder : ") + r.path("in.scp"));
    r.prompts.expectSaveFile(r.path("out.scp"));
    form.findChild<QPushButton*>(QStringLiteral("CmdSave"))->click();
    QFile out(r.path("out.scp"));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), original);

    // A write that fails is reported and the lines stay.
    r.prompts.expectSaveFile(r.path("no-such-folder/x.scp"));
    r.prompts.expectMessage(platform::MsgResult::Ok);
    form.findChild<QPushButton*>(QStringLiteral("CmdSave"))->click();
    // The successful save had moved the current file from in.scp to out.scp; the failed one must
    // not move it again.
    EXPECT_EQ(form.editor().currentFile(), r.path("out.scp"));
    // Six lines for six line ends: the last CR LF closes a line and does not open an empty
    // seventh.
    EXPECT_EQ(form.editor().lines().size(), 6);
}

// A script too big to load whole is refused with its reason; the editor keeps what it had, so a
// Save cannot write the refused file over with an empty script.
TEST(FormScripter, ScriptTooBigToLoadIsRefusedAndLeftAsItWas) {
    AutomationRig r;
    r.start();
    planner::testing::writeFile(r.path("small.scp"), "PAUSE (5)\r\n");
    QByteArray big;
    const QByteArray line("SENDKEYS (x{ENTER})\r\n");
    // Whole lines of 21 bytes are added until 5 MiB is reached, giving 249661 lines and 5242881
    // bytes. Each line is a valid command, so the size is what gets the file refused.
    while (big.size() < 5 * 1024 * 1024)
        big += line;
    planner::testing::writeFile(r.path("big.scp"), big);
    ui::FormScripter form(r.prompts, r.folder(), [] { return common::dateSerial(2027, 1, 3); });
    auto* load = form.findChild<QPushButton*>(QStringLiteral("CmdLoad"));
    r.prompts.expectOpenFile(r.path("small.scp"));
    load->click();

    r.prompts.expectOpenFile(r.path("big.scp"));
    r.prompts.expectMessage(platform::MsgResult::Ok);
    load->click();
    ASSERT_EQ(r.prompts.messages().size(), 1);
    EXPECT_TRUE(r.prompts.messages().front().contains(r.path("big.scp")));
    EXPECT_TRUE(r.prompts.messages().front().contains(QStringLiteral("not a script")));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Script Builder : ") + r.path("small.scp"));
    // The one line of small.scp; a partial load of the big file would show more.
    EXPECT_EQ(form.findChild<QComboBox*>(QStringLiteral("ComboScript"))->count(), 1);

    // Save offers the file that was loaded whole, not the refused one.
    r.prompts.expectSaveFile(r.path("small.scp"));
    form.findChild<QPushButton*>(QStringLiteral("CmdSave"))->click();
    EXPECT_EQ(r.prompts.asked().back().where, r.path("small.scp"));
    // Every queued prompt was used, so the refusal raised its message and Save did ask for a name.
    EXPECT_TRUE(r.prompts.allAnswered());
    QFile kept(r.path("big.scp"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), big);
}

TEST(ScriptEditor, LineCommands) {
    ScriptEditor e;
    e.insert(QStringLiteral("first"));  // nothing clicked: inserted as the first line
    e.add(QString());                   // no command selected: an empty line
    e.add(QStringLiteral("c"));
    e.add(QStringLiteral("d"));
    EXPECT_EQ(e.lines(), (QStringList{"first", "", "c", "d"}));
    // Lines are clicked by an index from 0, while the label counts from 1.
    e.clickLine(1);
    EXPECT_EQ(e.indexLabel(), QStringLiteral("Line : 2"));
    // The selection stays at index 1 after a removal, so the first call takes the empty line and
    // the second takes "c", which has moved up.
    e.remove();
    e.remove();
    EXPECT_EQ(e.lines(), (QStringList{"first", "d"}));
    // With two lines, index 2 is the place after the last one, so the insert appends. The new line
    // is then the selected one, and edit() replaces it.
    e.clickLine(2);
    e.insert(QStringLiteral("end"));
    e.edit(QStringLiteral("END"));
    EXPECT_EQ(e.lines(), (QStringList{"first", "d", "END"}));
    // Month, day and two-digit year, so 3 January 2027 gives 010327; the star leaves room for the
    // rest of the name.
    EXPECT_EQ(e.saveSuggestion(common::dateSerial(2027, 1, 3)), QStringLiteral("010327*.scp"));
    e.newScript();
    EXPECT_TRUE(e.lines().isEmpty());
    EXPECT_EQ(e.caption(), QStringLiteral("Script Builder : New Script"));
}

TEST(ScriptSerial, BytesReachADeviceOnAPseudoTerminal) {
    SUITE_SKIP_WITHOUT_SOCAT();
    support::PtyPair pty;
    ASSERT_TRUE(pty.start()) << pty.errorString().toStdString();
    platform::fakes::MemorySettingsStore settings;
    // COM3 and COM4 are mapped to the two ends of one pseudo-terminal pair, so what the script
    // sends on port 3 can be read on port 4.
    settings.setValue(QStringLiteral("Test"), QStringLiteral("SerialDevices"), QStringLiteral("COM3"),
                      pty.first());
    settings.setValue(QStringLiteral("Test"), QStringLiteral("SerialDevices"), QStringLiteral("COM4"),
                      pty.second());
    auto port = platform::makeSerialPort(&settings, QStringLiteral("Test"));
    auto device = platform::makeSerialPort(&settings, QStringLiteral("Test"));
    // The receiving end is opened before the script runs, so it is ready when the first bytes
    // arrive.
    device->setPortNumber(4);
    ASSERT_TRUE(device->open());
    testing::ScriptRig rig(port.get());
    // COM_SEND STRING sends "Hello" in capitals and adds no line end, COM_SEND BYTE sends the one
    // byte 7, and COM_DIAL puts ATDT before the number and a carriage return after it.
    EXPECT_EQ(rig.run("COM_COMPORT = (3)\r\nCOM_SET COM (19200,N,8,1)\r\nCOM_SEND STRING (Hello)\r\n"
                      "COM_SEND BYTE (7)\r\nCOM_DIAL (555)\r\n"),
              0);
    QByteArray received;
    // The literal is split because a hex escape takes every hex digit that follows: joined up, the
    // A of ATDT would become part of \x07.
    const QByteArray expected(
        "HELLO\x07"
        "ATDT555\r");
    // The bytes may arrive in several pieces, so they are gathered until the expected length is
    // reached.
    EXPECT_TRUE(support::waitUntil([&] {
        received += device->readAll();
        return received.size() >= expected.size();
    }));
    EXPECT_EQ(received, expected);
    // The script's end leaves the port open with the settings it chose.
    EXPECT_TRUE(port->isOpen());
    EXPECT_EQ(port->settings().toLower(), QStringLiteral("19200,n,8,1"));
}

}  // namespace
}  // namespace dorvane::automation
