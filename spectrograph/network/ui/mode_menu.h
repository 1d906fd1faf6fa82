#pragma once
// The "&Mode" menu bound to the mode logic's view: its title and the check marks of its three
// entries follow every ModeMenuView the logic gives.

#include "spectrograph/network/network_modes.h"

class QAction;
class QMenu;

namespace spectrograph::network {

struct ModeMenuControls {
    QMenu* menu = nullptr;
    QAction* standAlone = nullptr;
    QAction* client = nullptr;
    QAction* server = nullptr;
};

void showModeMenu(const ModeMenuControls& controls, const ModeMenuView& view);
// Shows the current view now and each new one; the binding ends when the menu goes.
void bindModeMenu(NetworkModes& modes, const ModeMenuControls& controls);

}  // namespace spectrograph::network
