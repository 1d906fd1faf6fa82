#pragma once
// The calibration file whose table gives noise temperatures: a data file being loaded brings its
// own or none. The correction controls are it; the data-file loader drops it.

namespace spectrograph::state {

class CalibrationInUse {
public:
    virtual ~CalibrationInUse() = default;
    virtual void clearCalibrationFileLoaded() = 0;
};

}  // namespace spectrograph::state
