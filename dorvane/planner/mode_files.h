#pragma once
// The mode file commands: the table loaded at start-up and from the menu, saved, or put in
// force from the editor; the day's activity and the alert follow each change.

#include "common/result.h"
#include "dorvane/engine/astro_routines.h"
#include "dorvane/engine/planner_state.h"

#include <QString>

namespace platform {
class SettingsStore;
class UserPrompts;
}  // namespace platform

namespace dorvane::planner {

class DayActivity;

class ModeFiles {
public:
    ModeFiles(engine::PlannerState& state, engine::AstroRoutines& astro, DayActivity& activity,
              platform::SettingsStore& settings, platform::UserPrompts& prompts);

    // The file named in the state; a failure is shown and the table stays empty.
    void loadAtStartUp();
    // Mode file commands of the menu; a failure has been shown to the user.
    bool loadModeFile(const QString& path);
    bool saveModeFile(const QString& path);
    // Puts an edited mode table in force; the day's activity and the alert follow it at once.
    void applyModeTable(const engine::ModeTable& table);

private:
    void showError(const QString& text);

    engine::PlannerState& m_state;
    engine::AstroRoutines& m_astro;
    DayActivity& m_activity;
    platform::SettingsStore& m_settings;
    platform::UserPrompts& m_prompts;
};

}  // namespace dorvane::planner
