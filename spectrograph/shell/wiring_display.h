#pragma once
// The charts' and the picture saver's neighbours, each a translation into the core's subsystems.

#include <memory>

#include "spectrograph/display/display_neighbours.h"
#include "spectrograph/display/picture_saver.h"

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

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

}  // namespace spectrograph::shell
