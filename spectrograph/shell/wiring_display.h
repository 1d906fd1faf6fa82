#pragma once
// The charts' and the picture saver's neighbours, and the window's controls as the logic sees them, each a
// translation into the core's subsystems.

#include <memory>

#include "spectrograph/display/display_neighbours.h"
#include "spectrograph/display/picture_saver.h"
#include "spectrograph/state/control_surface.h"

namespace spectrograph::shell {

class SpectrographCore;

class DisplayAdapters {
public:
    explicit DisplayAdapters(SpectrographCore& core);
    ~DisplayAdapters();
    DisplayAdapters(const DisplayAdapters&) = delete;
    DisplayAdapters& operator=(const DisplayAdapters&) = delete;

    display::DisplayNeighbours& neighbours();
    display::PictureNeighbours& pictureNeighbours();
    state::ControlSurface& controls();

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

}  // namespace spectrograph::shell
