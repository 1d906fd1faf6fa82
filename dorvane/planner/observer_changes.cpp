#include "dorvane/planner/observer_changes.h"

#include "dorvane/planner/main_display.h"
#include "dorvane/planner/planner_clock.h"

namespace dorvane::planner {

ObserverChanges::ObserverChanges(engine::PlannerState& state, engine::AstroRoutines& astro,
                                 PlannerClock& clock, MainDisplay& display, QObject* parent)
    : QObject(parent), m_state(state), m_astro(astro), m_clock(clock), m_display(display) {}

void ObserverChanges::applyObserver(float latitude, float longitudeWest, double observerTZ,
                                    double systemClockTZ, bool useDetectedTZ) {
    engine::PlannerState& s = m_state;
    s.zones.UseDetectedTZ = useDetectedTZ;
    s.observer.ObserverLong = longitudeWest;
    s.observer.ObserverLat = latitude;
    s.observer.ObserverTZ = observerTZ;
    s.zones.SystemClockTZ = systemClockTZ;
    m_astro.ComputeClockZoneOffset();
    // The moment shown stays the same instant; its sidereal time, positions and rise/set are
    // those of the new site, on screen and in the information server's replies.
    s.clock.ProgramTime = s.clock.RealTimeMode ? m_clock.currentGmt() : s.clock.FixedTime;
    m_astro.BuildTrackTables(s.clock.ProgramTime);
    m_clock.ShowPresentMoment();
    m_display.FillObLabel();
    Q_EMIT closeFormsRequested();
}

}  // namespace dorvane::planner
