#pragma once
// The run buttons bound to their view: captions, enabled and shown states follow every
// state::RunButtonsView the logic gives.

#include "spectrograph/state/run_buttons.h"

class QPushButton;

namespace spectrograph::acquisition {

struct RunButtonControls {
    QPushButton* start = nullptr;  // cmdStart
    QPushButton* save = nullptr;   // cmdXsave
};

void showRunButtons(const RunButtonControls& controls, const state::RunButtonsView& view);
// Shows the current view now and each new one; the binding ends when the start button goes.
void bindRunButtons(state::RunButtons& buttons, const RunButtonControls& controls);

}  // namespace spectrograph::acquisition
