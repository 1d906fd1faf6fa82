/*
 * Sizes the normalisation lists and formats the sweeps-per-column number for display.
 */
#include "spectrograph/state/display_state.h"

#include <algorithm>

#include "common/number_text.h"

namespace spectrograph::state {

void resizeNormalisation(DisplayState& display, int channels) {
    // A negative count is taken as 0, leaving one entry.
    const auto size = static_cast<size_t>(std::max(channels, 0) + 1);
    display.NormalizeArray.assign(size, 0);
    display.NormalizeArray2.assign(size, 0);
}

QString sweepsPerColumnText(double sweepsPerColumn) {
    QString text = common::formatNumber(sweepsPerColumn, u"####.##");
    if (text.endsWith(u'.'))
        text.chop(1);
    // Text that was only "." is empty after the chop.
    return text.isEmpty() ? QStringLiteral("0") : text;
}

}  // namespace spectrograph::state
