#pragma once
// The chart banners, absent: a test derives from it and overrides what it watches.

#include "spectrograph/state/chart_banners.h"

namespace spectrograph::state::testing {

class QuietChartBanners : public ChartBanners {
public:
    void DrawBanner(int) override {}
    void clearBanners() override {}
    bool bannersLocked() const override { return false; }
};

}  // namespace spectrograph::state::testing
