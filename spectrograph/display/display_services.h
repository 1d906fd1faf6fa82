#pragma once
// What the shell calls of the waterfall display: the colour processing and the view of a loaded
// chart.

#include <QString>

namespace spectrograph::display {

class DisplayServices {
public:
    virtual ~DisplayServices() = default;
    virtual void mnuNoMultiplyClick() = 0;
    virtual void mnuColorMultiplyClick() = 0;
    virtual void mnuNonLinearClick() = 0;
    // First sweep of the view, and the right-edge sweep stored by the last DrawScrn.
    virtual long LeftSweep() const = 0;
    virtual void setLeftSweep(long sweep) = 0;
    virtual long RightEdgeSweep() const = 0;
    // Columns of the charts and sweeps drawn in each column of a loaded file's view.
    virtual int ChartWidth() const = 0;
    virtual double SweepsPerColumn() const = 0;
};

}  // namespace spectrograph::display
