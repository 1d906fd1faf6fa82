#include "spectrograph/acquisition/dual_controls.h"

#include <algorithm>

namespace spectrograph::acquisition {

void DualControls::showBottomCharts() {
    m_controls.setVisible(QStringLiteral("picAvgBottom"), true);
    m_controls.setVisible(QStringLiteral("picShowBottom"), true);
}

void DualControls::setOffsetSliderMaximum(int which, int maximum) {
    const QString slider = which == 2 ? QStringLiteral("Slider2") : QStringLiteral("Slider1");
    m_controls.setValue(slider + QStringLiteral(":max"), std::max(maximum, 0));
}

void DualControls::showDualControls() {
    for (const char* name : {"chkAvg", "FrameColorControls2", "chkLinkControls"})
        m_controls.setVisible(QString::fromLatin1(name), true);
}

}  // namespace spectrograph::acquisition
