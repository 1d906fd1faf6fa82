/*
 * Moves the mode table between its file, the shared planner state and the day's activity. The menu
 * load and the editor's table go through the astro routines first and only then notify the
 * activity, so what it shows comes from the new table. Failures arrive as a status and end in a
 * warning box.
 */
#include "dorvane/planner/mode_files.h"

#include "dorvane/engine/mode_file.h"
#include "dorvane/planner/day_activity.h"
#include "dorvane/planner/planner_settings.h"
#include "platform/settings_store.h"
#include "platform/user_prompts.h"

namespace dorvane::planner {

ModeFiles::ModeFiles(engine::PlannerState& state, engine::AstroRoutines& astro, DayActivity& activity,
                     platform::SettingsStore& settings, platform::UserPrompts& prompts)
    : m_state(state), m_astro(astro), m_activity(activity), m_settings(settings), m_prompts(prompts) {}

void ModeFiles::showError(const QString& text) {
    m_prompts.message(text, QString::fromLatin1(engine::kFileErrorTitle), platform::MsgButtons::Ok,
                      platform::MsgIcon::Warning);
}

void ModeFiles::loadAtStartUp() {
    int result = 0;
    const common::Status status = m_astro.LoadModeFile(result);
    if (!status.ok())
        showError(status.errorText());
}

bool ModeFiles::loadModeFile(const QString& path) {
    // LoadModeFile is given no path, so the name must be in the state before the call.
    m_state.ModeFileName = path;
    int result = 0;
    const common::Status status = m_astro.LoadModeFile(result);
    if (!status.ok()) {
        showError(status.errorText());
        return false;
    }
    // Reached only after a good load, so a file that fails never becomes the stored start-up name.
    m_settings.setValue(kAppTitle, kStartupSection, QStringLiteral("ModeFileName"), path);
    m_settings.sync();
    m_activity.showModeChange();
    return true;
}

bool ModeFiles::saveModeFile(const QString& path) {
    int result = 0;
    const common::Status status = m_astro.SaveModeFile(path, result);
    if (!status.ok()) {
        showError(status.errorText());
        return false;
    }
    return true;
}

void ModeFiles::applyModeTable(const engine::ModeTable& table) {
    m_astro.setModeTable(table);
    m_activity.showModeChange();
}

}  // namespace dorvane::planner
