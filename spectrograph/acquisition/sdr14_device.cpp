/*
 * Builds this platform's device, which reports itself unavailable, so Sdr14Receiver::prepareStart
 * refuses the run.
 */
#include "spectrograph/acquisition/sdr14_device.h"

namespace spectrograph::acquisition {

std::unique_ptr<Sdr14Device> makeSdr14Device(QObject* parent) {
    return std::make_unique<UnavailableSdr14Device>(parent);
}

}  // namespace spectrograph::acquisition
