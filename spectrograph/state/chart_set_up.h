#pragma once
// The charts laid out for the run's geometry, and the bottom pair shown or hidden.

namespace spectrograph::state {

class ChartSetUp {
public:
    virtual ~ChartSetUp() = default;
    virtual void SetUpCharts() = 0;
    virtual void ShowLowerDisplay() = 0;
    virtual void HideLowerDisplay() = 0;
};

}  // namespace spectrograph::state
