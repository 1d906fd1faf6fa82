#pragma once
// The chart windows as the planner's main window uses them: redraw the open ones for the moment
// just set (opening the missing ones when asked). Until the charts exist nothing is drawn.

namespace dorvane::skyviews {

class ChartWindows {
public:
    virtual ~ChartWindows() = default;
    // False while there are no chart windows to open (their menu entries stay disabled).
    virtual bool available() const { return false; }
    // The alt-az, CML / Io-phase and sky-map windows show the program time; show opens the
    // ones that are not open.
    virtual void RefreshOpenDisplays(bool show) {}
};

}  // namespace dorvane::skyviews
