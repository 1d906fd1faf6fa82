#pragma once
// Normalisation and noise temperatures are not built yet: their chart
// pop-up entries stay disabled and the read-out shows no temperature.

#include "spectrograph/display/chart_commands.h"

namespace spectrograph::display {

class NullChartNormalisationCommands final : public ChartNormalisationCommands {
public:
    bool offered() const override { return false; }
    void mnuOffsetFromSweep_Click() override {}
    void mnuNormalizeFrom10Scans_Click() override {}
};

class NullChartNoiseTemperature final : public ChartNoiseTemperature {
public:
    double GetTempKelvin(double, double) const override { return 0; }
};

}  // namespace spectrograph::display
