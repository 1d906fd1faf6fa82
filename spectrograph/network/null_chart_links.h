#pragma once
// The planner's charts and the strip-chart channel from the chart are not built yet: their
// chart pop-up entries stay disabled.

#include "spectrograph/display/chart_commands.h"

namespace spectrograph::network {

class NullChartLinks final : public display::ChartLinkCommands {
public:
    bool offered() const override { return false; }
    void mnuGetDorvaneCharts_Click() override {}
    void mnuSetHalvikUDSchannel_Click() override {}
};

}  // namespace spectrograph::network
