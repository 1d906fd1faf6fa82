/*
 * Turns a stored kind code into its display name through the state lookups.
 */
#include "spectrograph/acquisition/receiver_kinds.h"

#include "spectrograph/state/receiver_kind.h"

namespace spectrograph::acquisition {

QString GetRCVRname(int32_t kind) {
    return state::receiverName(state::receiverKindFrom(kind));
}

}  // namespace spectrograph::acquisition
