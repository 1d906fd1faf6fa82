#pragma once
// Automatic picture saves are not built yet: none is written, and their menu entries stay
// disabled.

#include "spectrograph/acquisition/run_neighbours.h"

namespace spectrograph::display {

class NullPictureSaves final : public acquisition::RunPictures {
public:
    void DoPictureSaves() override {}
};

}  // namespace spectrograph::display
