#pragma once
// What the program's logic may do to the main window: the state of its controls, addressed by
// their registry id (kept by the control model), and the window itself. Tests record it.

#include <QString>

#include "spectrograph/state/control_state.h"
#include "spectrograph/state/main_window.h"

namespace spectrograph::state {

class ControlSurface : public ControlState, public MainWindow {
public:
    // The status line LBLCS.
    virtual void setStatus(const QString& text) = 0;
    virtual QString status() const = 0;
};

}  // namespace spectrograph::state
