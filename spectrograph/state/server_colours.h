#pragma once
// Client mode: the colours a server sets on the charts, into the colour controls.

namespace spectrograph::state {

class ServerColours {
public:
    virtual ~ServerColours() = default;
    // which 1 top, 2 bottom.
    virtual void SetColorOffset(double value, int which) = 0;
    // which 1 top, 2 bottom; the value is in range.
    virtual void SetColorGain(double gain, int which) = 0;
    // The palette scaled again to the run's ADC resolution (ADCres).
    virtual void scaleToADCres() = 0;
};

}  // namespace spectrograph::state
