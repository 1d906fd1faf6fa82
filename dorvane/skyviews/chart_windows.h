#pragma once
// The chart windows as the planner's main window uses them: open one, redraw the open ones for
// the moment just set (opening the missing ones when asked), close them all.

#include <functional>

namespace dorvane::skyviews {

enum class Chart { SkyMap, CMIoPlane, AltAz, YearlyVisibility, EarthDeclination };

class ChartWindows {
public:
    // Told when a window of a chart opens (true) or closes (false).
    using OpenListener = std::function<void(Chart chart, bool open)>;

    virtual ~ChartWindows() = default;
    // False when this chart cannot be opened (its menu entry and button stay disabled).
    virtual bool available(Chart chart) const = 0;
    // Opens the chart: the sky map, CML / Io-phase plane and alt-az chart without blocking,
    // once each; the yearly visibility and Earth-declination charts modally.
    virtual void open(Chart chart) = 0;
    // The alt-az, CML / Io-phase and sky-map windows show the program time; show opens the
    // ones that are not open.
    virtual void RefreshOpenDisplays(bool show) = 0;
    virtual void closeAll() = 0;
    virtual void setOpenListener(OpenListener listener) = 0;
};

}  // namespace dorvane::skyviews
