#pragma once
// Chart annotations, the slope notepad and the date-entry charts are not built yet: nothing is
// cleared or updated, and their menu entries stay disabled.

#include "spectrograph/acquisition/run_neighbours.h"
#include "spectrograph/network/network_host.h"

namespace spectrograph::display {

class NullAnnotations final : public acquisition::RunAnnotations, public network::NetAnnotations {
public:
    void clearAnnotations() override {}
    void UpdateSlopeNotePad() override {}
    void UnLoadDateEntryCharts() override {}
    void AddLiveAnnotation(const QString&, double, double, double, double, double, int) override {}
    bool ShowAnnotations() const override { return false; }
    void DrawAnnotations() override {}
    void cancelSlopes() override {}
    void LoadAnnotationFile(const QString&) override {}
    void updateAnnotationList() override {}
};

}  // namespace spectrograph::display
