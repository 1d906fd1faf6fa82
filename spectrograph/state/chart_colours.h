#pragma once
// The charts' colours: the offsets and gains a file or the user sets, the offsets brought back to
// their fixed values, and the colour table.

#include <QString>

namespace spectrograph::state {

class ChartColours {
public:
    virtual ~ChartColours() = default;
    // The offset slider, box and station setting of chart which (1 top, 2 bottom; both when the
    // controls are linked).
    virtual void SetColorOffset(double offset, int which) = 0;
    // The top and the bottom chart's gain, refused with a message outside their range.
    virtual void SetColorGain(double gain) = 0;
    virtual void SetColorGain2(double gain) = 0;
    // which: 1 top, 2 bottom, 3 both.
    virtual void ResetColorOffset(int which) = 0;
    // The station's offsets and gains as start-up read them from its settings.
    virtual void takeStoredColours(double offset, double offset2, float gain, float gain2) = 0;
    // May change file (the path actually loaded).
    virtual void LoadColorFile(QString& file) = 0;
    // The palette scaled again to the run's ADC resolution (ADCres).
    virtual void scaleToADCres() = 0;
};

}  // namespace spectrograph::state
