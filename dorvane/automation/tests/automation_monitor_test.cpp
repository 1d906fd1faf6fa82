/*
 * Tests the automation monitor, the storing of the task settings and the checks of the settings
 * form, all with fixed moments in December 2026 and without running a script. The monitor tests go
 * through a small rig that keeps one monitor between calls and records the slots it asks to run,
 * since what they check is mostly when a task may run again. The settings tests use a store in
 * memory, and the form tests change one valid input case by case.
 */
#include "dorvane/automation/automation_monitor.h"
#include "common/date_value.h"
#include "dorvane/engine/planner_state.h"
#include "platform/fakes/memory_settings_store.h"

#include <gtest/gtest.h>

namespace dorvane::automation {
namespace {

double at(int day, int hour, int minute) {
    return common::dateSerial(2026, 12, day) + common::timeSerial(hour, minute, 0);
}

// Holds the settings, the mode activity and the monitor for one test. State carries over from one
// evaluate to the next, so a test that needs a fresh start creates another rig.
struct MonitorRig {
    TaskSettings tasks;
    engine::ModeMinuteFlags activity;
    AutomationMonitor monitor;
    QList<int> runs;
    int beeps = 0;
    // Makes the script callback answer that the script could not run.
    bool refuse = false;

    MonitorRig() {
        // Three modes, all unticked, plus the unused entry 0.
        tasks.ModeTask.assign(4, false);
        tasks.JupAlt2 = 89.9f;
        tasks.JupAz2 = 359.9f;
    }
    // The defaults put Jupiter well up in the south and the Sun below the horizon, so a test
    // passes only the values it is about.
    MonitorInputs inputs(double gmt, double jupAlt = 30, double jupAz = 180, double sunAlt = -10,
                         double sunAz = 0) {
        MonitorInputs in;
        in.gmt = gmt;
        in.pcClock = gmt - 5.0 / 24.0;  // the PC clock runs five hours behind GMT
        in.modeCount = 3;
        in.dayActivity = &activity;
        in.jupAltitude = jupAlt;
        in.jupAzimuth = jupAz;
        in.sunAltitude = sunAlt;
        in.sunAzimuth = sunAz;
        return in;
    }
    void evaluate(const MonitorInputs& in) {
        monitor.evaluate(
            tasks, in,
            [this](int slot, const QString&) -> std::optional<int> {
                // The slot is recorded before the refusal, so runs lists attempts and not
                // successes.
                runs << slot;
                return refuse ? std::nullopt : std::optional<int>(0);
            },
            [this] { ++beeps; });
    }
};

// Follows a task set for 18:00 over two days. It runs at 18:00, stays quiet for the rest of that
// day, and waits on the 19th until its time has passed. The run at 18:05 shows that a late check
// still counts.
TEST(AutomationMonitor, TimedTaskRunsOncePerDayOfItsOwnTimeBase) {
    MonitorRig r;
    r.tasks.DoAtThisTime = true;
    r.tasks.RunScript[3] = true;
    r.tasks.TaskUseGMT = true;
    r.tasks.TaskTime = common::timeSerial(18, 0, 0);
    const struct {
        double gmt;
        bool runs;
    } gmtSteps[] = {{at(18, 17, 59), false}, {at(18, 18, 0), true}, {at(18, 18, 1), false},
                    {at(18, 23, 59), false}, {at(19, 0, 0), false}, {at(19, 18, 5), true}};
    for (const auto& s : gmtSteps) {
        // Cleared for each step, so the size tells whether this very check ran the script.
        r.runs.clear();
        r.evaluate(r.inputs(s.gmt));
        EXPECT_EQ(r.runs.size(), s.runs ? 1 : 0)
            << common::formatDate(s.gmt, u"yyyy/mm/dd hh:nn").toStdString();
    }

    // Local time: a new GMT day at 19:00 local does not let it run twice on the same local day.
    MonitorRig local;
    // Only the settings are copied; the new rig's monitor has no run on record.
    local.tasks = r.tasks;
    local.tasks.TaskUseGMT = false;
    local.evaluate(local.inputs(at(18, 23, 0)));  // 18:00 local
    local.evaluate(local.inputs(at(19, 0, 30)));  // 19:30 local, a new GMT day
    EXPECT_EQ(local.runs, QList<int>{4});
    // The settings button lets it run again the same day.
    local.monitor.clearTimedTaskDone();
    local.evaluate(local.inputs(at(19, 0, 31)));
    EXPECT_EQ(local.runs, (QList<int>{4, 4}));
}

// A refused script must be tried again at the next check, for the timed slot as for the conditions
// slot. The expected list also fixes the order within a check: slot 4 comes before slot 1.
TEST(AutomationMonitor, ATaskWhoseScriptCannotRunIsNotMarkedDone) {
    MonitorRig r;
    r.tasks.DoAtThisTime = true;
    // TaskTime stays at 0.0, midnight, so the timed task is already due at noon.
    r.tasks.RunScript[3] = true;
    r.tasks.RunScript[0] = true;
    r.tasks.TaskUseGMT = true;
    r.refuse = true;
    r.evaluate(r.inputs(at(18, 12, 0)));
    EXPECT_FALSE(r.monitor.MainTaskActive());
    r.refuse = false;
    r.evaluate(r.inputs(at(18, 12, 1)));
    EXPECT_EQ(r.runs, (QList<int>{4, 1, 4, 1}));
    EXPECT_TRUE(r.monitor.MainTaskActive());
}

TEST(AutomationMonitor, ConditionsTaskStartsOnceAndEndTaskFollows) {
    MonitorRig r;
    // Modes 1 and 3 are ticked but only mode 3 is marked active below, so one active ticked mode
    // has to be enough.
    r.tasks.ModeTask = {false, true, false, true};
    r.tasks.JupAlt = true;
    r.tasks.JupAlt1 = 10;
    r.tasks.JupAlt2 = 60;
    r.tasks.RunScript[0] = true;
    r.tasks.RunScript[1] = true;
    r.tasks.AudibleAlert = true;
    // The activity is looked up by minute of the day: 14:37 is minute 877.
    const int minute = 14 * 60 + 37;
    r.activity.at(3, minute) = 1;
    r.evaluate(r.inputs(at(18, 14, 37), 35));
    // The conditions still hold, so neither the script nor the beep may come a second time.
    r.evaluate(r.inputs(at(18, 14, 37), 36));
    EXPECT_EQ(r.runs, QList<int>{1});
    EXPECT_EQ(r.beeps, 1);
    EXPECT_TRUE(r.monitor.ModeActiveNow());
    // An altitude of 9.5 is below the lower limit of 10; this ends the main task and runs slot 2.
    r.evaluate(r.inputs(at(18, 14, 37), 9.5));
    EXPECT_EQ(r.runs, (QList<int>{1, 2}));
    EXPECT_FALSE(r.monitor.MainTaskActive());
    // The ticked mode inactive at another minute keeps the conditions unmet.
    r.evaluate(r.inputs(at(18, 14, 38), 35));
    EXPECT_EQ(r.runs, (QList<int>{1, 2}));
}

// Each case starts from a fresh rig with only slot 1 set and no mode ticked, so the outcome
// depends on the one condition the case sets.
TEST(AutomationMonitor, ConditionEdges) {
    struct Case {
        const char* name;
        std::function<void(TaskSettings&)> set;
        double jupAlt, jupAz, sunAlt;
        bool met;
    };
    const Case cases[] = {
        {"sun at 0.0 is down", [](TaskSettings& t) { t.SunIsDown = true; }, 30, 180, 0.0, true},
        {"sun at 0.1 is up", [](TaskSettings& t) { t.SunIsDown = true; }, 30, 180, 0.1, false},
        {"azimuth window 300 to 60 never met",
         [](TaskSettings& t) {
             // The limits are compared as they stand, without wrapping through north, so even 350
             // is outside. The form check sorts its azimuths; this pair is set directly.
             t.JupAz = true;
             t.JupAz1 = 300;
             t.JupAz2 = 60;
         },
         30, 350, -5, false},
        {"azimuth limits included",
         [](TaskSettings& t) {
             t.JupAz = true;
             t.JupAz1 = 100;
             // Jupiter stands at 180, exactly on the upper limit.
             t.JupAz2 = 180;
         },
         30, 180, -5, true},
        {"yesterday's date stops every task",
         [](TaskSettings& t) {
             t.DoOnThisDate = true;
             t.TaskDate = common::dateSerial(2026, 12, 17);
         },
         30, 180, -5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MonitorRig r;
        r.tasks.RunScript[0] = true;
        c.set(r.tasks);
        r.evaluate(r.inputs(at(18, 3, 0), c.jupAlt, c.jupAz, c.sunAlt));
        EXPECT_EQ(r.runs.size(), c.met ? 1 : 0);
    }
}

// The change is measured from the altitude of the last run, not from the last check. Counting from
// 0, an altitude of 4 is too little and 6 runs; from 6, 10 and 11 are not more than 5 away and 12
// runs.
TEST(AutomationMonitor, ChangeStepRunsOnlyAfterTheStep) {
    MonitorRig r;
    r.tasks.AltChanges = true;
    r.tasks.AltChangeDeg = 5;
    r.tasks.RunScript[2] = true;
    const double alts[] = {4, 6, 10, 11, 12};  // 11 is exactly one step: not more
    QList<int> expected;
    for (double alt : alts) {
        r.evaluate(r.inputs(at(18, 3, 0), alt));
        if (alt == 6 || alt == 12)
            expected << 3;
    }
    EXPECT_EQ(r.runs, expected);
    // The run at 12 has become the new reference.
    EXPECT_EQ(r.monitor.LastTargetAlt(), 12);

    // A step of 0 with the box ticked must not run the script, however far Jupiter has moved.
    MonitorRig zero;
    zero.tasks.AltChanges = true;
    zero.tasks.RunScript[2] = true;
    zero.evaluate(zero.inputs(at(18, 3, 0), 80));
    EXPECT_TRUE(zero.runs.isEmpty());
}

// With the altitude box unticked even -50 is allowed. Ticked, the window from 10 to 60 leaves out
// 10 itself but takes in 60.
TEST(AutomationMonitor, AlertWindowExcludesItsLowerLimit) {
    TaskSettings t;
    EXPECT_TRUE(alertAllowedByTasks(t, -50));
    t.JupAlt = true;
    t.JupAlt1 = 10;
    t.JupAlt2 = 60;
    EXPECT_FALSE(alertAllowedByTasks(t, 10));
    EXPECT_TRUE(alertAllowedByTasks(t, 10.1));
    EXPECT_TRUE(alertAllowedByTasks(t, 60));
    EXPECT_FALSE(alertAllowedByTasks(t, 60.1));
}

// Reads an empty store first, for the defaults, and then one filled with mixed forms of flags,
// dates and times.
TEST(TaskSettings, ReadsDefaultsFlagsAndOldForms) {
    platform::fakes::MemorySettingsStore store;
    const double today = common::dateSerial(2026, 12, 18);
    const TaskSettings d = readTaskSettings(store, 3, today);
    EXPECT_FLOAT_EQ(d.JupAlt2, 89.9f);
    EXPECT_FLOAT_EQ(d.JupAz2, 359.9f);
    EXPECT_EQ(d.TaskDate, today);
    EXPECT_EQ(d.TaskTime, 0.0);
    EXPECT_EQ(d.ModeTask.size(), 4u);
    EXPECT_FALSE(d.anyScript());

    const auto put = [&](const char* key, const char* value) {
        // The section title is written out here, so the test fails if the code begins to read from
        // another title.
        store.setValue(QStringLiteral("Dorvane 3"), kTasksSection, QString::fromLatin1(key),
                       QString::fromLatin1(value));
    };
    put("Mode1Task", "1");
    put("Mode2Task", " 1");
    put("Mode3Task", "1.0");
    // Must have no effect: the record is read for three modes.
    put("Mode4Task", "1");
    // A number other than 1 is not a set flag.
    put("JupAlt", " 2");
    put("DoAtThisTime", " 1");
    // Kept as 2 when read; only storing reduces it to 0 or 1.
    put("AltAzTarget", "2");
    put("JupAlt2", " 45.5");
    put("TaskDate", "12/24/2026");
    put("TaskTime", "6:30:00 PM");
    const TaskSettings t = readTaskSettings(store, 3, today);
    EXPECT_EQ(t.ModeTask, (std::vector<bool>{false, true, true, true}));
    EXPECT_FALSE(t.JupAlt);
    EXPECT_TRUE(t.DoAtThisTime);
    EXPECT_EQ(t.AltAzTarget, 2);
    EXPECT_FLOAT_EQ(t.JupAlt2, 45.5f);
    EXPECT_EQ(t.TaskDate, common::dateSerial(2026, 12, 24));
    EXPECT_EQ(t.TaskTime, common::timeSerial(18, 30, 0));
}

// Stores a record and reads it back, checking some raw texts on the way, because a round trip
// alone would not notice a changed file format.
TEST(TaskSettings, StoredRecordReadsBackInAnyLocale) {
    platform::fakes::MemorySettingsStore store;
    TaskSettings t;
    t.ModeTask = {false, true, false};
    t.JupAlt = true;
    t.JupAlt1 = 10;
    t.JupAlt2 = 60.5f;
    // Without this flag the date would not be written and could not come back.
    t.DoOnThisDate = true;
    t.TaskDate = common::dateSerial(2027, 1, 3);
    t.TaskTime = common::timeSerial(21, 15, 0);
    t.RunScript = {true, false, true, true};
    t.ScriptFileName = {QStringLiteral("/a.scp"), QString(), QStringLiteral("/c.scp"),
                        QStringLiteral("/d.scp")};
    t.AltAzTarget = 1;
    t.AzChanges = true;
    t.AzChangeDeg = 7.5f;
    storeTaskSettings(store, t);
    EXPECT_EQ(store.value(QStringLiteral("Dorvane 3"), kTasksSection, QStringLiteral("TaskDate")),
              QStringLiteral("2027-01-03"));
    EXPECT_EQ(store.value(QStringLiteral("Dorvane 3"), kTasksSection, QStringLiteral("RunScript")),
              QStringLiteral(" 1"));
    EXPECT_EQ(store.value(QStringLiteral("Dorvane 3"), kTasksSection, QStringLiteral("RunScript3")),
              QStringLiteral("1"));
    // Today is passed as 0, so a date that was not stored would show up as a wrong value.
    const TaskSettings back = readTaskSettings(store, 2, 0);
    EXPECT_EQ(back.ModeTask, t.ModeTask);
    EXPECT_EQ(back.TaskDate, t.TaskDate);
    EXPECT_EQ(back.TaskTime, t.TaskTime);
    EXPECT_EQ(back.RunScript, t.RunScript);
    EXPECT_EQ(back.ScriptFileName, t.ScriptFileName);
    EXPECT_FLOAT_EQ(back.JupAlt2, 60.5f);
    EXPECT_FLOAT_EQ(back.AzChangeDeg, 7.5f);
    EXPECT_EQ(back.AltAzTarget, 1);
    EXPECT_TRUE(back.JupAlt && back.DoOnThisDate && back.AzChanges);
}

TEST(TaskForm, ChecksInOrderAndCommitsOnlyWhenAllPass) {
    // A valid form to start from: the outermost permitted angles and a time two hours ahead. The
    // present is 10:00 GMT, which is 05:00 on the PC at an offset of -5 hours.
    const auto base = [] {
        TaskFormInput in;
        in.edited.ModeTask = {false};
        in.edited.JupAlt1 = 0;
        in.edited.JupAlt2 = 90;
        in.edited.JupAz1 = 0;
        in.edited.JupAz2 = 359.99f;
        in.year = QStringLiteral("2026");
        in.month = QStringLiteral("12");
        in.day = QStringLiteral("18");
        in.hour = QStringLiteral("12");
        in.minute = QStringLiteral("00");
        in.gmtNow = at(18, 10, 0);
        in.pcNow = at(18, 5, 0);
        in.observerTZ = -5;
        return in;
    };
    // Stands in for the file system: exactly one path exists.
    const auto exists = [](const QString& p) { return p == QLatin1String("/here.scp"); };
    struct Case {
        const char* name;
        std::function<void(TaskFormInput&)> set;
        const char* lastMessage;  // "" when accepted
    };
    const Case cases[] = {
        {"limits accepted", [](TaskFormInput&) {}, ""},
        {"altitude 90.5", [](TaskFormInput& in) { in.edited.JupAlt2 = 90.5f; },
         "One or more of the Jupiter altitudes"},
        {"equal altitudes", [](TaskFormInput& in) { in.edited.JupAlt1 = 90; },
         "One or more of the Jupiter altitudes"},
        {"azimuth 360", [](TaskFormInput& in) { in.edited.JupAz2 = 360; },
         "One or more of the Jupiter azimuths"},
        {"slot 4 missing",
         [](TaskFormInput& in) {
             // The timed slot is the one the message calls First.
             in.edited.RunScript[3] = true;
             in.edited.ScriptFileName[3] = QStringLiteral("/gone.scp");
         },
         "The First Script File you have indicated cannot be found."},
        {"slot 1 missing", [](TaskFormInput& in) { in.edited.RunScript[0] = true; },
         "The Second Script File you have indicated cannot be found."},
        {"unticked missing file passes",
         [](TaskFormInput& in) { in.edited.ScriptFileName[0] = QStringLiteral("/x"); }, ""},
        {"past date",
         [](TaskFormInput& in) {
             // The date check runs only with this box ticked; 09:59 is then one minute before the
             // present.
             in.edited.DoOnThisDate = true;
             in.hour = QStringLiteral("9");
             in.minute = QStringLiteral("59");
         },
         "The date you entered for tasks has \nexpired. Enter a valid date and time."},
        {"local time is converted before the comparison",
         [](TaskFormInput& in) {
             // 05:00 local is exactly the present once converted. Taken as GMT it would be five
             // hours in the past and refused.
             in.edited.DoOnThisDate = true;
             in.local = true;
             in.hour = QStringLiteral("05");
         },
         ""},
        {"alt step 179.5",
         [](TaskFormInput& in) {
             in.edited.AltChanges = true;
             in.edited.AltChangeDeg = 179.5f;
         },
         "Invalid value for Altitude Changes By."},
        {"az step 359 unticked 0",
         [](TaskFormInput& in) {
             // 359 is the largest azimuth step and is still accepted; the altitude step ends at
             // 179.
             in.edited.AzChanges = true;
             in.edited.AzChangeDeg = 359;
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TaskFormInput in = base();
        c.set(in);
        const TaskFormResult r = checkTaskForm(in, exists);
        const QString expected = QString::fromLatin1(c.lastMessage);
        EXPECT_EQ(r.accepted.has_value(), expected.isEmpty());
        if (!expected.isEmpty()) {
            // Ends the test here if the list is empty, since back() below needs an element.
            ASSERT_FALSE(r.messages.empty());
            // Compared by its beginning, so the long texts need not be repeated in the table.
            EXPECT_TRUE(r.messages.back().text.startsWith(expected)) << r.messages.back().text.toStdString();
        }
    }

    // Several corrections in one form: both pairs of limits are swapped, the hour drops from 25 to
    // 23 and the minute rises from -5 to 00. None of them may stop the form from being accepted.
    TaskFormInput sorted = base();
    sorted.edited.JupAz1 = 300;
    sorted.edited.JupAz2 = 20;
    sorted.edited.JupAlt1 = 60;
    sorted.edited.JupAlt2 = 10;
    sorted.hour = QStringLiteral("25");
    sorted.minute = QStringLiteral("-5");
    sorted.edited.DoOnThisDate = true;
    sorted.month = QStringLiteral("04");
    // The day check allows 31 in every month, so 31 April passes and becomes 1 May.
    sorted.day = QStringLiteral("31");
    sorted.year = QStringLiteral("2027");
    const TaskFormResult r = checkTaskForm(sorted, exists);
    ASSERT_TRUE(r.accepted);
    EXPECT_EQ(r.accepted->JupAz1, 20);
    EXPECT_EQ(r.accepted->JupAz2, 300);
    EXPECT_EQ(r.accepted->JupAlt1, 10);
    EXPECT_EQ(r.hour, QStringLiteral("23"));
    EXPECT_EQ(r.minute, QStringLiteral("00"));
    EXPECT_EQ(r.accepted->TaskTime, common::timeSerial(23, 0, 0));
    EXPECT_EQ(r.accepted->TaskDate, common::dateSerial(2027, 5, 1));

    // A day of 32 is replaced by today's date and reported, but not refused. Today at 23:00 is
    // later than the present, so the date check passes as well.
    TaskFormInput badDay = base();
    badDay.edited.DoOnThisDate = true;
    badDay.day = QStringLiteral("32");
    badDay.hour = QStringLiteral("23");
    const TaskFormResult b = checkTaskForm(badDay, exists);
    ASSERT_TRUE(b.accepted);
    EXPECT_EQ(b.messages.front().text, QStringLiteral("Invalid Day or Month - Using Todays Date Instead."));
    EXPECT_EQ(b.accepted->TaskDate, common::dateSerial(2026, 12, 18));
}

}  // namespace
}  // namespace dorvane::automation
