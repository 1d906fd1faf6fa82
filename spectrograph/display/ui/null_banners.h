#pragma once
// Chart banners are not built yet: none is drawn, and their menu entries stay disabled.

#include "spectrograph/acquisition/run_neighbours.h"
#include "spectrograph/network/network_host.h"

namespace spectrograph::display {

class NullBanners final : public acquisition::RunBanners, public network::NetBanners {
public:
    void DrawBanner(int) override {}
    void clearBannerPictures() override {}
    void clearBanners() override {}
    bool bannersLocked() const override { return false; }
};

}  // namespace spectrograph::display
