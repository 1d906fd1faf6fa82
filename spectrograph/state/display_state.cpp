#include "spectrograph/state/display_state.h"

#include <algorithm>

namespace spectrograph::state {

void resizeNormalisation(DisplayState& display, int channels) {
    const auto size = static_cast<size_t>(std::max(channels, 0) + 1);
    display.NormalizeArray.assign(size, 0);
    display.NormalizeArray2.assign(size, 0);
}

}  // namespace spectrograph::state
