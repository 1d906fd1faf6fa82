#pragma once
// The main window's frame logic: the Escape key, the key-release keys (chart navigation,
// movie keys, picture keys, the "Avg" toggle), the shutdown order and the window layout.

#include <QMap>
#include <QRect>
#include <QString>

#include <optional>

#include "spectrograph/state/control_registry.h"

namespace spectrograph::state {
struct ShellOptions;
struct ShellState;
}  // namespace spectrograph::state

namespace spectrograph::shell {

class ClockSync;
struct ShellServices;

// What the layout needs to know of the window; lengths in pixels.
struct FrameLayoutInput {
    int sw = 600;                      // displayed sweeps
    int windowHeight = 555;            // outer height of the main window (menu bar included)
    int chartHeight = 200;             // height of each visible chart
    int sweepsWidth = 90;              // LBLSweeps
    int clientsWidth = 60;             // LBLClients
    int xyWidth = 110;                 // LBLXY
    int menuWidth = 0;                 // the width the menu bar needs for one row
    int statusWidth = 0;               // what the status text needs; more than the room beside the
                                       // read-outs puts them on the line below
    std::optional<bool> twoReceivers;  // nullopt: unknown, the second colour panel is left as it is
    bool lowerHidden = false;          // "Hide Bottom Display": the bottom chart and its parts are away
};

// Places of the window's controls. Controls of the panel FrameControls are relative to the
// panel, those of FrameColorControls1/2 and FrameFS200 relative to their own panel, all others
// relative to the window's surface below the menu bar.
struct FrameLayout {
    int windowWidth = 900;
    QMap<ControlId, QRect> places;
    QRect banners[2];  // the two banner pictures
    bool colourScaleShown = true;
    std::optional<bool> secondColourPanelShown;  // nullopt: leave as it is
    bool readOutsBelow = false;                  // the read-outs on the line below the status line
    int hiddenLowerHeight =
        0;  // surface height that keeps the top chart's parts with the lower display hidden
};

// Window width for the displayed sweeps: 900 px, plus SW - 600 above 600 (wider where the menu
// bar needs more for one row).
int windowWidthFor(int sw);
// The lowest window (menu bar included) in which the controls neither overlap nor are cut off.
int minimumWindowHeight(int menuBarHeight, int chartHeight = 200, bool lowerHidden = false);
FrameLayout layoutFrame(const FrameLayoutInput& in);

enum class FrameKey { Other, F2, F3, F4, F5, F12, Left, Right, P, A };

class MainFrame {
public:
    MainFrame(ShellServices& services, state::ShellState& state, state::ShellOptions& options,
              ClockSync* clockSync);

    // The key-press handler: only Escape acts.
    void escapePressed();
    // The key-release handler.
    void keyReleased(FrameKey key, bool shift);
    // The unload handler: the shutdown, every step run in order.
    void shutdown();

private:
    void navigate(FrameKey key, bool shift);
    void movieKeys(FrameKey key);

    ShellServices& m_services;
    state::ShellState& m_state;
    state::ShellOptions& m_options;
    ClockSync* m_clockSync;
};

}  // namespace spectrograph::shell
