/*
 * Combines file and live receiver flags; DualSpecFile counts only during a load.
 */
#include "spectrograph/state/run_state.h"

namespace spectrograph::state {

bool RunState::twoReceivers() const {
    return NumRcvrs == 2 || liveTwoReceivers() || (LoadingFile && DualSpecFile);
}

}  // namespace spectrograph::state
