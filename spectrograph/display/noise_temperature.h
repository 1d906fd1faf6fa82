#pragma once
// The noise temperature of a raw value at a frequency, from the loaded calibration, for the
// chart read-outs.

namespace spectrograph::display {

class NoiseTemperature {
public:
    virtual ~NoiseTemperature() = default;
    // Kelvin; 0 when no conversion is possible, -1 when the value fits no calibration step.
    virtual double GetTempKelvin(double frequencyHz, double rawValue) const = 0;
};

}  // namespace spectrograph::display
