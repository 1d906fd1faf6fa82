#pragma once
// What a run's start and stop ask of the charts: laid out afresh and empty, no column drawn yet;
// the time strips drawn again. The waterfall is it.

namespace spectrograph::state {

class RunCharts {
public:
    virtual ~RunCharts() = default;
    virtual void clearChartPictures() = 0;
    virtual void DrawTic() = 0;
};

}  // namespace spectrograph::state
