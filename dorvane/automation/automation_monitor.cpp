/*
 * Decides from one snapshot of times and angles which of four scripts to run. A date that does not
 * match ends the evaluation; otherwise the timed task comes first, then the target's movement,
 * then the start or end of the main task. The day of the timed task, the main task's state and the
 * last target angles persist between calls, so a condition that stays true does not start its
 * script again each time.
 */
#include "dorvane/automation/automation_monitor.h"

#include "common/date_value.h"
#include "dorvane/engine/planner_state.h"

#include <cmath>

namespace dorvane::automation {

namespace {

int dayNumber(double t) {
    return static_cast<int>(std::floor(t));
}

// Whole seconds of the time of day, so stored times and clock readings compare exactly.
long secondOfDay(double t) {
    const common::DateFields f = common::fieldsFromDate(t);
    return f.hour * 3600L + f.minute * 60L + static_cast<long>(f.second);
}

bool inside(double value, float low, float high) {
    return value >= low && value <= high;
}

}  // namespace

// The lower limit is excluded here, unlike in inside(): limits of 10 and 20 refuse 10.0 and allow
// 20.0.
bool alertAllowedByTasks(const TaskSettings& tasks, double jupAltitude) {
    return !tasks.JupAlt || (jupAltitude > tasks.JupAlt1 && jupAltitude <= tasks.JupAlt2);
}

// The stored day is compared in the task's own time base, so the mark lapses at midnight of that
// base.
bool AutomationMonitor::timedTaskDone(const TaskSettings& tasks, const MonitorInputs& in) const {
    const double base = tasks.TaskUseGMT ? in.gmt : in.pcClock;
    return m_timedDoneDay && *m_timedDoneDay == dayNumber(base);
}

void AutomationMonitor::evaluate(const TaskSettings& tasks, const MonitorInputs& in, const RunScript& run,
                                 const std::function<void()>& beep) {
    if (tasks.DoOnThisDate && dayNumber(in.gmt) != dayNumber(tasks.TaskDate))
        return;

    if (tasks.DoAtThisTime && !timedTaskDone(tasks, in)) {
        const double base = tasks.TaskUseGMT ? in.gmt : in.pcClock;
        // A late evaluation still runs the task. A stored time of 0.5 gives second 43200, so it is
        // due from 12:00:00 on.
        if (secondOfDay(base) >= std::lround(common::timeOfDay(tasks.TaskTime) * 86400.0)) {
            // A script that could not run leaves the day unmarked and is tried again at the next
            // evaluation. An error code still counts as a run.
            const bool ran = !tasks.RunScript[3] || run(4, tasks.ScriptFileName[3]).has_value();
            if (ran)
                m_timedDoneDay = dayNumber(base);
        }
    }

    bool modeCondition = true;
    bool anyTicked = false;
    for (int i = 1; i <= in.modeCount; ++i)
        anyTicked = anyTicked || tasks.modeTicked(i);
    // One ticked mode that is active in this GMT minute is enough; 13:05 is minute 785. With no
    // mode ticked, the condition stays true.
    if (anyTicked) {
        const common::DateFields f = common::fieldsFromDate(in.gmt);
        const int minute = f.hour * 60 + f.minute;
        m_modeActiveNow = false;
        for (int i = 1; i <= in.modeCount && in.dayActivity; ++i)
            if (tasks.modeTicked(i) && in.dayActivity->at(i, minute) == 1)
                m_modeActiveNow = true;
        modeCondition = m_modeActiveNow;
    }
    const bool sunCondition = !(tasks.SunIsDown && in.sunAltitude > 0.0);
    const bool altCondition = !tasks.JupAlt || inside(in.jupAltitude, tasks.JupAlt1, tasks.JupAlt2);
    const bool azCondition = !tasks.JupAz || inside(in.jupAzimuth, tasks.JupAz1, tasks.JupAz2);
    const bool sunTarget = tasks.AltAzTarget != 0;
    const double alt = sunTarget ? in.sunAltitude : in.jupAltitude;
    const double az = sunTarget ? in.sunAzimuth : in.jupAzimuth;

    if (tasks.AltChanges || tasks.AzChanges) {
        const bool altStep = tasks.AltChanges && tasks.AltChangeDeg > 0.0f &&
                             std::fabs(alt - m_lastTargetAlt) > tasks.AltChangeDeg;
        const bool azStep =
            tasks.AzChanges && tasks.AzChangeDeg > 0.0f && std::fabs(az - m_lastTargetAz) > tasks.AzChangeDeg;
        // The reference angles move only after the script has run. From 30 degrees with a step of
        // 5, an altitude of 35 does nothing and 36 starts the script.
        if ((altStep || azStep) && tasks.RunScript[2] && run(3, tasks.ScriptFileName[2]).has_value()) {
            m_lastTargetAz = az;
            m_lastTargetAlt = alt;
        }
    }

    const bool all = modeCondition && sunCondition && altCondition && azCondition;
    // The task ends even when its script cannot run, so the ending is not repeated, and later
    // movement is measured from these angles.
    if (m_mainTaskActive && !all) {
        if (tasks.RunScript[1])
            run(2, tasks.ScriptFileName[1]);
        m_mainTaskActive = false;
        m_lastTargetAlt = alt;
        m_lastTargetAz = az;
    } else if (!m_mainTaskActive && all && tasks.RunScript[0]) {
        // A failed start leaves the task inactive and silent, so the next evaluation tries again.
        if (run(1, tasks.ScriptFileName[0]).has_value()) {
            m_mainTaskActive = true;
            if (tasks.AudibleAlert)
                beep();
        }
    }
}

}  // namespace dorvane::automation
