/*
 * Parses a box's MHz text and scales it to Hz: "20" gives 20000000.
 */
#include "spectrograph/state/band_boxes.h"

#include "common/lat_lng.h"

namespace spectrograph::state {

double BandBoxes::hzOf(const QString& text) {
    return common::ValPoint(QStringView(text)) * 1e6;
}

}  // namespace spectrograph::state
