#pragma once
// The controls a run of two receivers needs on the main window: the bottom charts, the second
// receiver's colour panel with the link box and the Avg box, and the offset sliders' ranges.

#include "spectrograph/acquisition/run_neighbours.h"
#include "spectrograph/display/colour_panel.h"
#include "spectrograph/display/control_model.h"

namespace spectrograph::acquisition {

class DualControls final : public RunDualControls {
public:
    DualControls(display::ControlModel& controls, display::ColourPanel& colours)
        : m_controls(controls), m_colours(colours) {}
    void showBottomCharts() override;
    // which: 1 top chart's slider, 2 bottom chart's.
    void setOffsetSliderMaximum(int which, int maximum) override;
    void showDualControls() override;

private:
    display::ControlModel& m_controls;
    display::ColourPanel& m_colours;
};

}  // namespace spectrograph::acquisition
