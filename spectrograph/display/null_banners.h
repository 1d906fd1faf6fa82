#pragma once
// Chart banners are not built yet: none is drawn, and their menu entries stay disabled.

#include "spectrograph/acquisition/run_neighbours.h"

namespace spectrograph::display {

class NullBanners final : public acquisition::RunBanners {
public:
    void DrawBanner(int) override {}
};

}  // namespace spectrograph::display
