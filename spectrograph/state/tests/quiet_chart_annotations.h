#pragma once
// The chart annotations, absent: a test derives from it and overrides what it watches.

#include "spectrograph/state/chart_annotations.h"

namespace spectrograph::state::testing {

class QuietChartAnnotations : public ChartAnnotations {
public:
    void clearAnnotations() override {}
    void updateAnnotationList() override {}
    void UnLoadDateEntryCharts() override {}
    bool ShowAnnotations() const override { return false; }
    void DrawAnnotations() override {}
    void cancelSlopes() override {}
    void LoadAnnotationFile(const QString&) override {}
    void AddLiveAnnotation(const QString&, double, double, double, double, double, int) override {}
};

}  // namespace spectrograph::state::testing
