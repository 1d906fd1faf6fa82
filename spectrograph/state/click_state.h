#pragma once
// What the chart mouse handlers keep of the last presses: the pressed columns and frequencies,
// the sweep under the pointer, the chart that opened the pop-up menu, pending drags and the
// slope or region selection in progress. The pop-up commands read it.

#include <cstdint>

namespace spectrograph::state {

struct ClickState {
    float TopMouseX = 0;
    float BottomMouseX = 0;
    double TopMouseY = 0;
    double BottomMouseY = 0;
    std::int32_t MouseSweep = 0;
    std::int32_t PopupChart = 0;  // 0 top, 1 bottom
    double TopDragStart = -1;     // date value; -1 when no drag is pending
    double BottomDragStart = -1;
    double TopDragEnd = 0;
    double BottomDragEnd = 0;
    bool SlopeArmedTop = false;
    bool SlopeArmedBottom = false;
    bool AnnotatingRegion = false;
    bool RegionBandOn = false;
    double RegionX1 = 0;
    double RegionY1 = 0;
    double RegionX2 = 0;
    double RegionY2 = 0;  // 0 until the pointer has moved during a selection
    double TopSlopeT1 = 0;
    double TopSlopeF1 = 0;
    double BottomSlopeT1 = 0;
    double BottomSlopeF1 = 0;
    double TopSlopeT2 = 0;
    double BottomSlopeT2 = 0;
    bool JISwaiting = false;
};

}  // namespace spectrograph::state
