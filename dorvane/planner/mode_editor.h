#pragma once
// The mode editor's logic: the rows of boxes it fills from the mode table, the table the boxes
// give back, and its Apply and Save.

#include "dorvane/engine/planner_state.h"

#include <QString>

#include <array>

namespace dorvane::planner {

class PlannerCore;

// One row a mode of the table, as many rows as the table holds modes.
inline constexpr int kModeEditorRows = engine::kMaxModes;

struct ModeRow {
    QString name, cmlStart, cmlEnd, ioStart, ioEnd;
};
using ModeRows = std::array<ModeRow, kModeEditorRows>;

// Rows 1 to ModeCount filled from the table (bounds without a leading blank), the rest empty.
ModeRows modeRowsOf(const engine::ModeTable& table);

// ReadModeBoxes: the first row whose trimmed name is empty ends the table (no empty row: all
// six modes). Names lose their blanks at both ends; a bound is the leading number of its box
// rounded half to even and held to 16 bits. Modes after the last are cleared.
engine::ModeTable ReadModeBoxes(const ModeRows& rows);

class ModeEditor {
public:
    explicit ModeEditor(PlannerCore& core) : m_core(core) {}

    QString caption() const;
    ModeRows rows() const;
    // Apply: the boxes become the planner's mode table.
    void apply(const ModeRows& rows);
    // Save: applies, asks for a file and writes the table to it. ModeFileName and its start-up
    // setting change only when the file was written. True when written.
    bool save(const ModeRows& rows);

private:
    PlannerCore& m_core;
};

}  // namespace dorvane::planner
