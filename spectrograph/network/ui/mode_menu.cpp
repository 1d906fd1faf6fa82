/*
 * Copies each view from the mode logic onto the menu title and check marks, skipping null
 * controls.
 */
#include "spectrograph/network/ui/mode_menu.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace spectrograph::network {

void showModeMenu(const ModeMenuControls& controls, const ModeMenuView& view) {
    if (controls.menu)
        controls.menu->setTitle(view.caption);
    if (controls.standAlone)
        controls.standAlone->setChecked(view.standAloneChecked);
    if (controls.client)
        controls.client->setChecked(view.clientChecked);
    if (controls.server)
        controls.server->setChecked(view.serverChecked);
}

void bindModeMenu(NetworkModes& modes, const ModeMenuControls& controls) {
    QPointer<QMenu> menu = controls.menu;
    // The controls are copied into the listener, but only the menu is watched, so the three
    // entries must live as long as the menu does.
    modes.setModeMenuListener([menu, controls](const ModeMenuView& view) {
        if (menu)
            showModeMenu(controls, view);
    });
    showModeMenu(controls, modes.modeMenuView());
}

}  // namespace spectrograph::network
