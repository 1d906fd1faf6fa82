#pragma once
// The planner main window's logic, put together from its parts: the clock and its time modes,
// the main window's texts, the day's mode activity and alert, the files, observer changes, the
// automation link and the Jupiter information server. This class builds the parts,
// connects the clock's tick to them and runs start-up and shutdown; the window (Form1) talks to
// the parts.

#include "dorvane/engine/astro_routines.h"
#include "dorvane/engine/planner_state.h"
#include "dorvane/planner/automation_link.h"
#include "dorvane/planner/day_activity.h"
#include "dorvane/planner/information_service.h"
#include "dorvane/planner/jis_server.h"
#include "dorvane/planner/main_display.h"
#include "dorvane/planner/observer_changes.h"
#include "dorvane/planner/planner_clock.h"
#include "dorvane/planner/planner_files.h"
#include "platform/files/atomic_file.h"

#include <QObject>
#include <QString>

namespace platform {
class Clock;
class SettingsStore;
class UserPrompts;
}  // namespace platform

namespace dorvane::planner {

struct PlannerServices {
    platform::SettingsStore& settings;
    platform::UserPrompts& prompts;
    const platform::Clock& clock;
    QString programFolder;  // without a trailing separator
    JisServer::ListenerFactory makeListener;
    // Failures injected into whole-file writes of reports and tables (tests).
    platform::AtomicFile::FaultAt fileFaults = {};
};

class PlannerCore : public QObject {
    Q_OBJECT
public:
    PlannerCore(engine::PlannerState& state, PlannerServices services, QObject* parent = nullptr);
    ~PlannerCore() override;

    engine::PlannerState& state() { return m_state; }
    engine::AstroRoutines& astro() { return m_astro; }
    // The moment shown and served.
    const engine::MomentValues& moment() const { return m_state.moment; }
    const QString& programFolder() const { return m_services.programFolder; }
    platform::SettingsStore& settings() { return m_services.settings; }
    platform::UserPrompts& prompts() { return m_services.prompts; }
    const platform::Clock& clock() const { return m_services.clock; }
    const platform::AtomicFile::FaultAt& fileFaults() const { return m_services.fileFaults; }
    QString helpFilePath() const;

    PlannerClock& plannerClock() { return m_clock; }
    MainDisplay& display() { return m_display; }
    const MainDisplay& display() const { return m_display; }
    DayActivity& activity() { return m_activity; }
    PlannerFiles& files() { return m_files; }
    ObserverChanges& observer() { return m_observer; }
    InformationService& information() { return m_information; }
    // The automation the clock drives; none until set.
    void setAutomation(AutomationHooks* automation) { m_automation.setAutomation(automation); }

    // Form_Load: the start-up sequence.
    void startUp();
    // Form_Unload up to the closing of the windows.
    void shutDown();

private:
    void detectPcZone();
    void loadProbabilityTable();
    void publishProgramFolder();
    void readStartupChoices();
    void showFirstMoment();
    void showWindowTexts();
    void onMinuteStarted(int day);

    engine::PlannerState& m_state;
    engine::AstroRoutines m_astro;
    PlannerServices m_services;

    MainDisplay m_display;
    PlannerClock m_clock;
    AutomationLink m_automation;
    DayActivity m_activity;
    PlannerFiles m_files;
    ObserverChanges m_observer;
    InformationService m_information;
};

}  // namespace dorvane::planner
