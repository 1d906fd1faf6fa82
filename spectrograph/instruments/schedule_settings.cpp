#include "spectrograph/instruments/schedule_settings.h"

#include "common/number_text.h"
#include "platform/settings_store.h"
#include "spectrograph/network/connection_settings.h"
#include "spectrograph/state/option_reader.h"
#include "spectrograph/state/settings_title.h"
#include "spectrograph/state/shell_options.h"

namespace spectrograph::instruments {

namespace {

void store(platform::SettingsStore& settings, const QString& key, const QString& value) {
    settings.setValue(state::kSettingsApp, state::kSettingsSection, key, value);
}

}  // namespace

void readScheduleSettings(const platform::SettingsStore& store, state::ShellOptions& o) {
    const state::OptionReader reader(store);
    reader.yesNo(QStringLiteral("DorvaneDoSchedule"), QStringLiteral("False"), o.DorvaneDoSchedule);
    reader.real(QStringLiteral("DorvaneStartOffset"), QStringLiteral("0"), o.DorvaneStartOffset);
    reader.real(QStringLiteral("DorvaneEndOffset"), QStringLiteral("0"), o.DorvaneEndOffset);
    reader.text(QStringLiteral("DorvaneFileName"), QString(), o.DorvaneFileName);
    reader.text(QStringLiteral("SchedFileName"), QString(), o.SchedFileName);
    reader.text(QStringLiteral("DorvaneShell"), QString(), o.DorvaneShell);
}

void storeReportScheduleParams(platform::SettingsStore& settings, const state::ShellOptions& o) {
    store(settings, QStringLiteral("DorvaneStartOffset"), common::strText(o.DorvaneStartOffset));
    store(settings, QStringLiteral("DorvaneEndOffset"), common::strText(o.DorvaneEndOffset));
    storeReportFile(settings, o.DorvaneFileName);
    storeReportShell(settings, o.DorvaneShell);
    network::storeClientScheduleDisconnect(settings, o.ClientScheduleDisconnect);
    store(settings, QStringLiteral("SaveOnSchedules"), common::boolText(o.SaveOnSchedules));
}

void readSaveOnSchedules(const platform::SettingsStore& store, state::ShellOptions& o) {
    state::OptionReader(store).yesNo(QStringLiteral("SaveOnSchedules"), QStringLiteral("True"),
                                     o.SaveOnSchedules);
}

void storeReportFile(platform::SettingsStore& settings, const QString& path) {
    store(settings, QStringLiteral("DorvaneFileName"), path);
}

void storeReportShell(platform::SettingsStore& settings, const QString& path) {
    store(settings, QStringLiteral("DorvaneShell"), path);
}

void storeReportScheduleArmed(platform::SettingsStore& settings, bool armed) {
    store(settings, QStringLiteral("DorvaneDoSchedule"), common::boolText(armed));
}

void storeScheduleTableFile(platform::SettingsStore& settings, const QString& path) {
    store(settings, QStringLiteral("SchedFileName"), path);
}

}  // namespace spectrograph::instruments
