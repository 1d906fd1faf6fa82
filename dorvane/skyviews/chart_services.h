#pragma once
// What the chart windows are given: the planner's state (read only), settings, prompts, the
// clipboard, GMT now as the main clock reads it, and the folders that hold their files.

#include "dorvane/engine/gmt_clock.h"
#include "dorvane/engine/planner_state.h"

#include <QString>
#include <QStringList>

namespace platform {
class Clipboard;
class SettingsStore;
class UserPrompts;
}  // namespace platform

namespace dorvane::skyviews {

// The caption of the chart windows' messages.
inline const QString kChartMessageTitle = QStringLiteral("Dorvane 3");

struct ChartServices {
    const engine::PlannerState& state;
    platform::SettingsStore& settings;
    platform::UserPrompts& prompts;
    platform::Clipboard* clipboard = nullptr;
    engine::GmtClock& gmt;
    // The program folder first, then the installed copies.
    QStringList dataFolders;

    // The first of the folders that holds the file; empty when none does.
    QString findFile(const QString& name) const;
    // The "Antennas" folder of the program folder; made when missing and then given copies of
    // the example antennas that come with the program.
    QString antennaFolder() const;
};

}  // namespace dorvane::skyviews
