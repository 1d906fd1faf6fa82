#pragma once
// The charts laid out for the run's geometry, and the bottom pair shown or hidden.

#include <QString>

namespace spectrograph::state {

// The view options as start-up read them: displayed sweeps, frequency scale format, milliseconds
// on the time scale, drawing switched off.
struct StoredView {
    int displayedSweeps = 600;
    QString frequencyFormat;
    bool showMilliseconds = false;
    bool noDisplay = false;
};

class ChartSetUp {
public:
    virtual ~ChartSetUp() = default;
    // Before the charts are first set up.
    virtual void takeStoredView(const StoredView& view) = 0;
    virtual void SetUpCharts() = 0;
    virtual void ShowLowerDisplay() = 0;
    virtual void HideLowerDisplay() = 0;
};

}  // namespace spectrograph::state
