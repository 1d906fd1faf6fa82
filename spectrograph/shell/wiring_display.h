#pragma once
// The picture saver's neighbours and the pictures' comment blocks as the data files read them, each a
// translation into the core's subsystems.

#include <memory>

#include "spectrograph/datafiles/web_index.h"
#include "spectrograph/display/picture_saver.h"

namespace spectrograph::shell {

class SpectrographCore;

class DisplayAdapters {
public:
    explicit DisplayAdapters(SpectrographCore& core);
    ~DisplayAdapters();
    DisplayAdapters(const DisplayAdapters&) = delete;
    DisplayAdapters& operator=(const DisplayAdapters&) = delete;

    display::PictureNeighbours& pictureNeighbours();

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

// The comment block of a saved picture in the web index pages' terms.
datafiles::ImageInfoReader pictureCommentReader();

}  // namespace spectrograph::shell
