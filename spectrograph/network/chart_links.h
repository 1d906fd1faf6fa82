#pragma once
// The chart pop-up's links to the planner and the strip-chart recorder: "Get Dorvane charts" asks
// the planner for the moment under the pointer, "Set Halvik UDS Channel" sends the channel under
// it to the recorder. Both read the click state the chart mouse handlers keep.

#include <cstdint>
#include <functional>

#include "spectrograph/display/chart_commands.h"

namespace spectrograph::state {
struct DisplayState;
struct RunState;
}  // namespace spectrograph::state

namespace spectrograph::network {

class JisReader;
class StripChartSource;

class ChartLinks final : public display::ChartLinkCommands {
public:
    struct Services {
        const state::DisplayState& display;
        const state::RunState& run;
        JisReader& jis;
        StripChartSource& stripChart;
        std::function<double(std::int32_t sweep)> sweepTime;  // GetSweepTime
        std::function<double()> sweepPeriodDays;              // CalcRate
    };
    explicit ChartLinks(Services services) : m_s(std::move(services)) {}

    void mnuGetDorvaneCharts_Click() override;
    void mnuSetHalvikUDSchannel_Click() override;

private:
    Services m_s;
};

}  // namespace spectrograph::network
