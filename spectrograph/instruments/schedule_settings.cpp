/*
 * Maps the schedule options to keys in the settings store, in both directions. The readers fill a
 * ShellOptions from stored text or a default, and the writers store the values they are given.
 * storeReportScheduleParams builds on the single-key writers for the report and shell paths, so
 * those keys are written in one place.
 */
#include "spectrograph/instruments/schedule_settings.h"

#include "common/number_text.h"
#include "platform/settings_store.h"
#include "spectrograph/network/connection_settings.h"
#include "spectrograph/state/option_reader.h"
#include "spectrograph/state/shell_options.h"

namespace spectrograph::instruments {

namespace {}  // namespace

// The keys must match those of the writers below; a key changed on one side alone would no longer
// bring back what was stored.
void readScheduleSettings(const platform::SettingsStore& store, state::ShellOptions& o) {
    const state::OptionReader reader(store);
    reader.yesNo(QStringLiteral("DorvaneDoSchedule"), QStringLiteral("False"), o.DorvaneDoSchedule);
    reader.real(QStringLiteral("DorvaneStartOffset"), QStringLiteral("0"), o.DorvaneStartOffset);
    reader.real(QStringLiteral("DorvaneEndOffset"), QStringLiteral("0"), o.DorvaneEndOffset);
    reader.text(QStringLiteral("DorvaneFileName"), QString(), o.DorvaneFileName);
    reader.text(QStringLiteral("SchedFileName"), QString(), o.SchedFileName);
    reader.text(QStringLiteral("DorvaneShell"), QString(), o.DorvaneShell);
}

// Leaves DorvaneDoSchedule and SchedFileName alone: storing parameters neither arms the schedule
// nor changes the remembered table file, which have writers of their own.
void storeReportScheduleParams(platform::SettingsStore& settings, const state::ShellOptions& o) {
    state::storeOption(settings, QStringLiteral("DorvaneStartOffset"), common::strText(o.DorvaneStartOffset));
    state::storeOption(settings, QStringLiteral("DorvaneEndOffset"), common::strText(o.DorvaneEndOffset));
    storeReportFile(settings, o.DorvaneFileName);
    storeReportShell(settings, o.DorvaneShell);
    network::storeClientScheduleDisconnect(settings, o.ClientScheduleDisconnect);
    state::storeOption(settings, QStringLiteral("SaveOnSchedules"), common::boolText(o.SaveOnSchedules));
}

// Kept apart from readScheduleSettings, so a caller that needs this switch as well has to call
// both.
void readSaveOnSchedules(const platform::SettingsStore& store, state::ShellOptions& o) {
    state::OptionReader(store).yesNo(QStringLiteral("SaveOnSchedules"), QStringLiteral("True"),
                                     o.SaveOnSchedules);
}

void storeReportFile(platform::SettingsStore& settings, const QString& path) {
    state::storeOption(settings, QStringLiteral("DorvaneFileName"), path);
}

void storeReportShell(platform::SettingsStore& settings, const QString& path) {
    state::storeOption(settings, QStringLiteral("DorvaneShell"), path);
}

// LoadReportSchedule calls this with false when a report has no window left to run.
void storeReportScheduleArmed(platform::SettingsStore& settings, bool armed) {
    state::storeOption(settings, QStringLiteral("DorvaneDoSchedule"), common::boolText(armed));
}

// ScheduleCommands calls this after the file has loaded, so a path that failed to load is not
// stored.
void storeScheduleTableFile(platform::SettingsStore& settings, const QString& path) {
    state::storeOption(settings, QStringLiteral("SchedFileName"), path);
}

}  // namespace spectrograph::instruments
