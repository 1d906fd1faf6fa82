#pragma once
// The planner's files: the mode file loaded at start-up and from the menu or saved; the observer
// file named in the settings and read at start-up; a stale probability export removed.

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

class PlannerFiles {
public:
    PlannerFiles(engine::PlannerState& state, engine::AstroRoutines& astro, DayActivity& activity,
                 platform::SettingsStore& settings, platform::UserPrompts& prompts);

    // The probability table written out by a former run is not this run's.
    static void removeStaleProbabilityExport(const QString& programFolder);

    // The mode file named in the state; a failure is shown and the table stays empty.
    void loadModeFileAtStartUp();
    // Mode file commands of the menu; a failure has been shown to the user.
    bool loadModeFile(const QString& path);
    bool saveModeFile(const QString& path);

    const QString& ObserverFileName() const { return m_observerFileName; }
    void setObserverFileName(const QString& path) { m_observerFileName = path; }
    // Reads the observer file named; a failure is shown and the site stays as it was.
    void loadObserverFileAtStartUp();

private:
    void showError(const QString& text, const char* title);

    engine::PlannerState& m_state;
    engine::AstroRoutines& m_astro;
    DayActivity& m_activity;
    platform::SettingsStore& m_settings;
    platform::UserPrompts& m_prompts;
    QString m_observerFileName;
};

}  // namespace dorvane::planner
