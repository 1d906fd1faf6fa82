#pragma once
// The prediction window's day chart: Jupiter's altitude as background colour, one bar row per
// mode where it is active, the hour grid and the GMT and local hour bands; and the Sun bar.

#include "dorvane/engine/planner_state.h"

#include <QColor>
#include <QImage>
#include <QSize>

#include <array>

namespace dorvane::planner::ui {

// Back colours of the mode rows (mode m uses entry m - 1).
extern const std::array<QColor, engine::kMaxModes> kModeColours;

// Amber at the horizon towards white at 90 degrees; altitude in whole degrees, not negative.
QColor altitudeColour(int altitudeDeg);

QImage renderDayChart(const engine::DayTables& day, const engine::ModeMinuteFlags& flags, double observerTZ,
                      QSize size);
QImage renderSunBar(const engine::DayTables& day, QSize size);

}  // namespace dorvane::planner::ui
