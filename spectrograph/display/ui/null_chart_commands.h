#pragma once
// Annotations and slopes are not built yet: their chart pop-up entries stay disabled.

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

}  // namespace spectrograph::display
