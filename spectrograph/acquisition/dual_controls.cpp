/*
 * Passes the display needs of a two-receiver run on to the control model and the colour panel,
 * keeping no state of its own.
 */
#include "spectrograph/acquisition/dual_controls.h"

#include <algorithm>

namespace spectrograph::acquisition {

void DualControls::showBottomCharts() {
    m_controls.setVisible(ControlId::picAvgBottom, true);
    m_controls.setVisible(ControlId::picShowBottom, true);
}

void DualControls::setOffsetSliderMaximum(int which, int maximum) {
    // Anything but 2 selects the top slider, and a negative maximum becomes 0.
    m_colours.setOffsetMaximum(which == 2 ? 2 : 1, std::max(maximum, 0));
}

void DualControls::showDualControls() {
    for (const ControlId id : {ControlId::chkAvg, ControlId::FrameColorControls2, ControlId::chkLinkControls})
        m_controls.setVisible(id, true);
}

}  // namespace spectrograph::acquisition
