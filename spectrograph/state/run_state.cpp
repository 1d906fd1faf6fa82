#include "spectrograph/state/run_state.h"

namespace spectrograph::state {

bool RunState::twoReceivers() const {
    return NumRcvrs == 2 || RCVR == static_cast<int32_t>(ReceiverKind::DPS) ||
           RCVR == static_cast<int32_t>(ReceiverKind::FSX12Switching) || NetworkRcvrIsDual ||
           (LoadingFile && DualSpecFile);
}

}  // namespace spectrograph::state
