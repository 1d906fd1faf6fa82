#pragma once
// A new observer's site put in force from the observer form: zones, the moment shown and the
// track tables follow it.

#include "dorvane/engine/astro_routines.h"
#include "dorvane/engine/planner_state.h"

#include <QObject>

namespace dorvane::planner {

class MainDisplay;
class PlannerClock;

class ObserverChanges : public QObject {
    Q_OBJECT
public:
    ObserverChanges(engine::PlannerState& state, engine::AstroRoutines& astro, PlannerClock& clock,
                    MainDisplay& display, QObject* parent = nullptr);

    // Puts a new site in force: zones, track tables, the moment shown recomputed for the site,
    // and the chart windows close.
    void applyObserver(float latitude, float longitudeWest, double observerTZ, double systemClockTZ,
                       bool useDetectedTZ);

Q_SIGNALS:
    void closeFormsRequested();

private:
    engine::PlannerState& m_state;
    engine::AstroRoutines& m_astro;
    PlannerClock& m_clock;
    MainDisplay& m_display;
};

}  // namespace dorvane::planner
