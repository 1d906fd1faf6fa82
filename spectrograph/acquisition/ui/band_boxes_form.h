#pragma once
// The frequency boxes bound to the band's texts: the boxes show every text the logic sets, and
// every text typed into a box (or set on it by the window's own state) becomes the band's.

#include "spectrograph/state/band_boxes.h"

class QLineEdit;

namespace spectrograph::acquisition {

struct BandBoxControls {
    QLineEdit* low = nullptr;   // txtLowF
    QLineEdit* high = nullptr;  // txtHiF
};

// The boxes' texts become the band's now; the binding ends when a box goes.
void bindBandBoxes(state::BandBoxes& band, const BandBoxControls& controls);

}  // namespace spectrograph::acquisition
