#pragma once
// Annotations, slopes, normalisation and noise temperatures are not built yet: their chart
// pop-up entries stay disabled and the read-out shows no temperature.

#include "spectrograph/display/chart_commands.h"

namespace spectrograph::display {

class NullChartAnnotationCommands final : public ChartAnnotationCommands {
public:
    bool offered() const override { return false; }
    void mnuAnnotate_Click() override {}
    void mnuAnnotateRegion_Click() override {}
    void mnuSlope_Click() override {}
    QString selectionCompleted(const CompletedSelection&) override { return {}; }
};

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
