#pragma once
// The two-receiver controls (bottom charts shown by a run, offset slider ranges, the second
// receiver's panel) are not built yet: a run leaves them as they are.

#include "spectrograph/acquisition/run_neighbours.h"

namespace spectrograph::display {

class NullDualControls final : public acquisition::RunDualControls {
public:
    void showBottomCharts() override {}
    void setOffsetSliderMaximum(int, int) override {}
    void showDualControls() override {}
};

}  // namespace spectrograph::display
