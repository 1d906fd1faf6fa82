/*
 * Builds the planner's parts around one shared PlannerState and ties them to the clock. A started
 * minute goes to the day activity, due minute tasks go to the automation link, and a tick goes to
 * the information service. Start-up has a fixed order: settings name the files, the files fill the
 * state, the first moment is shown from that state, and only then does the clock begin to tick.
 */
#include "dorvane/planner/planner_core.h"

#include "dorvane/planner/planner_settings.h"
#include "platform/clock.h"
#include "platform/settings_store.h"

#include <QLoggingCategory>

namespace dorvane::planner {

Q_LOGGING_CATEGORY(lcPlanner, "dorvane.planner")

PlannerCore::PlannerCore(engine::PlannerState& state, PlannerServices services, QObject* parent)
    : QObject(parent),
      m_state(state),
      m_astro(state),
      m_services(std::move(services)),
      m_display(state, m_services.clock, this),
      m_clock(state, m_astro, m_display, m_services.settings, m_services.prompts, m_services.clock, this),
      m_activity(state, m_astro, m_clock, m_display, m_automation),
      m_files(state, m_astro, m_activity, m_services.settings, m_services.prompts),
      m_observer(state, m_astro, m_clock, m_display, this),
      m_information(state, m_clock, m_services.settings, m_services.prompts, m_services.makeListener, this) {
    connect(&m_clock, &PlannerClock::minuteStarted, this, &PlannerCore::onMinuteStarted);
    connect(&m_clock, &PlannerClock::minuteTasksDue, this, [this] { m_automation.monitor(); });
    connect(&m_clock, &PlannerClock::ticked, &m_information, &InformationService::pushWhenDue);
}

PlannerCore::~PlannerCore() = default;

QString PlannerCore::helpFilePath() const {
    return readHelpFilePath(m_services.settings, programFolder());
}

void PlannerCore::onMinuteStarted(int day) {
    m_activity.minuteStarted(day);
}

void PlannerCore::startUp() {
    // The engine's hours are stored with the sign turned round, so -5 from the engine becomes a
    // DetectedTZ of 5.
    detectPcZone();
    PlannerFiles::removeStaleProbabilityExport(programFolder());
    loadProbabilityTable();
    publishProgramFolder();
    // Must come before the two file loads below: it puts the mode file name into the state and the
    // observer file name into m_files, where those loads look for them.
    readStartupChoices();
    m_clock.enterRealTime();
    m_files.loadModeFileAtStartUp();
    m_files.loadObserverFileAtStartUp();
    m_clock.takeZonesFromSettings();
    m_clock.startAtPresentMoment();
    m_automation.loadTasks();
    showFirstMoment();
    m_information.startFromSettings();
    // Each tick calls pushWhenDue, so the information service is started first.
    m_clock.startTicking();
    showWindowTexts();
    m_display.appendVersionToTitle();
}

void PlannerCore::detectPcZone() {
    m_state.zones.DetectedTZ = -engine::AstroRoutines::GetSystemTimeZoneHours(m_services.clock);
}

// A table that fails to load is only logged; start-up goes on without asking the user.
void PlannerCore::loadProbabilityTable() {
    QString probError;
    if (!m_astro.LoadProbabilityTable(&probError))
        qCWarning(lcPlanner) << probError;
}

void PlannerCore::publishProgramFolder() {
    // The spectrograph reads this key.
    storeAppPath(m_services.settings, programFolder());
}

void PlannerCore::readStartupChoices() {
    // The two flags are seeded with their present values, so a stored text that does not parse
    // leaves them unchanged. DFormat is not seeded and falls back to the 0 of StartupSettings.
    engine::PlannerState& s = m_state;
    StartupSettings startup;
    startup.UseGMT = s.clock.UseGMT;
    startup.UseDetectedTZ = s.zones.UseDetectedTZ;
    startup.DisplayWest = m_display.DisplayWest();
    startup = readStartupSettings(m_services.settings, programFolder(), startup);
    s.DFormat = startup.DFormat;
    s.ModeFileName = startup.ModeFileName;
    s.clock.UseGMT = startup.UseGMT;
    m_files.setObserverFileName(startup.ObFileName);
    s.zones.UseDetectedTZ = startup.UseDetectedTZ;
    m_display.setDisplayWest(startup.DisplayWest);
}

void PlannerCore::showFirstMoment() {
    if (m_state.clock.ModeFileLoaded)
        m_activity.UpdateDayActivity();
    // Show and serve the present moment from the start, not only from the first tick.
    m_clock.ShowPresentMoment();
}

void PlannerCore::showWindowTexts() {
    m_display.DisplayCaption();
    m_display.setDFormat(m_state.DFormat);
    m_display.FillObLabel();
}

// The clock goes first, since its ticks are what drive the information service.
void PlannerCore::shutDown() {
    m_clock.shutDown();
    m_information.shutDown();
}

}  // namespace dorvane::planner
