#pragma once
// What the program's logic may do to the main window: the state of its controls, addressed by
// their registry id (kept by the control model), and the window itself. Tests record it.

#include <QString>

#include "spectrograph/state/control_state.h"
#include "spectrograph/state/main_window.h"

namespace spectrograph::state {

// The main window as the program's logic sees it: its controls' state and the window itself.
class ControlSurface : public ControlState, public MainWindow {};

}  // namespace spectrograph::state
