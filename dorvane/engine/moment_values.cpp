/*
 * Finds which modes of a table are active at given CML and Io-phase angles, by reducing both
 * angles to whole degrees and testing them against each mode's box.
 */
#include "dorvane/engine/moment_values.h"

#include "common/text_1252.h"
#include "dorvane/engine/mode_activity.h"
#include "dorvane/engine/planner_state.h"

#include <algorithm>
#include <cmath>

namespace dorvane::engine {

namespace {

// Floors before wrapping into 0 to 359: 359.9 gives 359, 360.7 gives 0 and -0.5 gives 359. NaN and
// infinities give 0, since converting them to int is undefined.
int wholeDegrees(double degrees) {
    if (!std::isfinite(degrees))
        return 0;
    const double d = std::fmod(std::floor(degrees), 360.0);
    return static_cast<int>(d < 0 ? d + 360.0 : d);
}

}  // namespace

QStringList activeModeNames(const ModeTable& modes, double cmlIII, double ioPhase) {
    const int cml = wholeDegrees(cmlIII);
    const int io = wholeDegrees(ioPhase);
    QStringList names;
    const int count = std::clamp(modes.ModeCount, 0, kMaxModes);
    for (int i = 0; i < count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (modeBoxHolds(modes.ModeBounds[k], cml, io))
            names.append(common::fromWindows1252(modes.ModeNames[k]));
    }
    return names;
}

}  // namespace dorvane::engine
