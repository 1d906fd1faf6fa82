#pragma once
// The strip-chart recorder's data source as run control, the receiver selection and the sweep
// statistics feed it.

namespace spectrograph::acquisition {

// The strip-chart recorder's data source: one value per receiver and sweep.
class RunStripChart {
public:
    virtual ~RunStripChart() = default;
    // The number of receivers in the sweeps, 1 or 2.
    virtual void setStripChartReceivers(int count) = 0;
    // The sweep's value for receiver 0 or 1.
    virtual void GetSendData(double value, int channel) = 0;
};

}  // namespace spectrograph::acquisition
