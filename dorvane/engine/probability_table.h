#pragma once
// The built-in emission probability table: its abbreviated text and the expansion into the
// 361 x 361 table (Io phase, CML).

#include "common/result.h"
#include "dorvane/engine/planner_state.h"

#include <QByteArray>

namespace dorvane::engine {

// 360 rows (Io phase 1..360), values for CML 1..360 joined by "_", each row closed by "X";
// the fields "u", "y", "z", "w" stand for eight 8s, five 12s, four 20s and four 11s.
QByteArray ProbabilityTableText();

// Fills rows and columns 1..360 from text. A row with fewer values gets 0 from the first
// missing column to 359 and its last value in column 360. Fails with "Error Loading
// Probability" and the reason when column 360 is not a number; earlier rows keep their values.
common::Status expandProbabilityText(const QByteArray& text, ProbabilityTable& table);

}  // namespace dorvane::engine
