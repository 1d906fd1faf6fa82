/*
 * Carries file commands from start-up and the menu to the engine and the observer reader, and
 * turns a failed load or save into a warning for the user. The mode file's path travels through
 * the shared state, while the observer file's path is kept here and has to be set before the
 * start-up load.
 */
#include "dorvane/planner/planner_files.h"

#include "dorvane/engine/mode_file.h"
#include "dorvane/planner/day_activity.h"
#include "dorvane/planner/observer_file.h"
#include "dorvane/planner/planner_settings.h"
#include "platform/settings_store.h"
#include "platform/user_prompts.h"

#include <QFile>

namespace dorvane::planner {

PlannerFiles::PlannerFiles(engine::PlannerState& state, engine::AstroRoutines& astro, DayActivity& activity,
                           platform::SettingsStore& settings, platform::UserPrompts& prompts)
    : m_state(state), m_astro(astro), m_activity(activity), m_settings(settings), m_prompts(prompts) {}

void PlannerFiles::showError(const QString& text, const char* title) {
    m_prompts.message(text, QString::fromLatin1(title), platform::MsgButtons::Ok, platform::MsgIcon::Warning);
}

void PlannerFiles::removeStaleProbabilityExport(const QString& programFolder) {
    // The folder comes without a trailing separator, so the slash is added here. A missing file is
    // the normal case and nothing happens.
    const QString probFile = programFolder + QStringLiteral("/Io-CMLProb.csv");
    if (engine::AstroRoutines::FileExists(probFile))
        QFile::remove(probFile);
}

void PlannerFiles::loadModeFileAtStartUp() {
    int result = 0;
    const common::Status status = m_astro.LoadModeFile(result);
    if (!status.ok())
        showError(status.errorText(), engine::kFileErrorTitle);
}

bool PlannerFiles::loadModeFile(const QString& path) {
    // LoadModeFile has no path argument and takes the name from the state, so the name must be set
    // before the call.
    m_state.ModeFileName = path;
    int result = 0;
    const common::Status status = m_astro.LoadModeFile(result);
    if (!status.ok()) {
        showError(status.errorText(), engine::kFileErrorTitle);
        return false;
    }
    // Reached only after a successful load, so a file that cannot be read never becomes the one
    // opened at the next start.
    storeModeFileName(m_settings, path);
    m_activity.showModeChange();
    return true;
}

bool PlannerFiles::saveModeFile(const QString& path) {
    int result = 0;
    const common::Status status = m_astro.SaveModeFile(path, result);
    if (!status.ok()) {
        showError(status.errorText(), engine::kFileErrorTitle);
        return false;
    }
    return true;
}

void PlannerFiles::loadObserverFileAtStartUp() {
    // Fills the observer part of the shared state directly, using the name that
    // setObserverFileName left here.
    const common::Status status = LoadObserverFile(m_observerFileName, m_state.observer);
    if (!status.ok())
        showError(status.errorText(), kObserverFileErrorTitle);
}

}  // namespace dorvane::planner
