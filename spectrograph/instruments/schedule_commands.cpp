/*
 * Carries out two menu commands that start a schedule, one from dates the user enters and one from
 * a schedule file. Both gather their input first and hand over to the schedule timer last, leaving
 * early when the user cancels. The file command also works as a switch and stops a schedule that
 * is already armed.
 */
#include "spectrograph/instruments/schedule_commands.h"

#include <QDir>
#include <QFileInfo>

#include "common/file_routines.h"
#include "platform/settings_store.h"
#include "platform/user_prompts.h"
#include "spectrograph/instruments/schedule_settings.h"

namespace spectrograph::instruments {

void ScheduleCommands::mnuRunTimedSweep_Click() {
    if (m_s.run.ScheduleState == 2) {
        m_s.prompts.message(QStringLiteral("Schedule Already Running.. Escape Cancels."));
        return;
    }
    const double now = m_s.ut.correctedNow();
    m_s.data.skdStartDateTime = now;
    // Times count days, so 1/24 proposes an end one hour after the start.
    m_s.data.skdEndDateTime = now + 1.0 / 24.0;
    // A timed observation replaces an armed schedule; its menu entry no longer shows one.
    m_s.options.DorvaneDoSchedule = false;
    m_s.view.setRunFromFileChecked(false);
    // Set before the entry opens, so that closing it without confirming counts as cancelled.
    m_s.data.DateEntryCanceled = true;
    m_s.runDateEntry();
    if (m_s.data.DateEntryCanceled)
        return;
    QString refusal;
    if (!m_s.timer.armTimedObservation(refusal))
        m_s.prompts.message(refusal);
}

void ScheduleCommands::mnuRunFromScheduleFile_Click() {
    if (m_s.options.DorvaneDoSchedule) {
        // The next tick disarms the schedule.
        m_s.run.EscPressed = true;
        // The timer has to run for a tick to see EscPressed.
        m_s.controls.setTimerEnabled(ControlId::Timer1, true);
        m_s.view.setRunFromFileChecked(false);
        return;
    }
    const QString last = m_s.options.SchedFileName;
    const QString folder = last.isEmpty() ? m_s.scheduleFilesDir() + u'/' : common::StripFileName(last);
    // A remembered file that is gone still offers its folder.
    const QString offered = !last.isEmpty() && QFileInfo::exists(last) ? last : folder;
    const QString path =
        m_s.prompts.openFileName(QStringLiteral("Load Schedule File"), offered,
                                 QStringLiteral("Schedule File (*.skd);;(*.txt) (*.txt);;Any (*.*) (*)"));
    if (path.isEmpty())
        return;
    if (!m_s.loader.LoadScheduleFile(path)) {
        m_s.prompts.message(QStringLiteral("There was a problem with the Schedule File.\r\n") + path);
        return;
    }
    // Remembered after a successful load, so a file that fails leaves the earlier choice in place.
    m_s.options.SchedFileName = path;
    storeScheduleTableFile(m_s.store, path);
    m_s.timer.armScheduleTable();
}

}  // namespace spectrograph::instruments
