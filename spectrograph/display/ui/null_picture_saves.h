#pragma once
// Automatic picture saves are not built yet: none is written, and their menu entries stay
// disabled.

#include "spectrograph/acquisition/run_neighbours.h"
#include "spectrograph/network/network_host.h"

namespace spectrograph::display {

class NullPictureSaves final : public acquisition::RunPictures, public network::NetPictures {
public:
    void DoPictureSaves() override {}
    void clearRunPictures() override {}
    void resetColumnSweepCount() override {}
    void SaveAPicture(int) override {}
};

}  // namespace spectrograph::display
