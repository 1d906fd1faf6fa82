#pragma once
// The chart annotations, their list window and the date-entry charts, as run control, the
// charts, the network code and the data-file loader reach them.

#include <QString>

namespace spectrograph::state {

class ChartAnnotations {
public:
    virtual ~ChartAnnotations() = default;
    virtual void clearAnnotations() = 0;
    // The annotation list (the slope notepad) shown again from the table.
    virtual void updateAnnotationList() = 0;
    virtual void UnLoadDateEntryCharts() = 0;
    virtual bool ShowAnnotations() const = 0;
    virtual void DrawAnnotations() = 0;
    virtual void cancelSlopes() = 0;
    virtual void LoadAnnotationFile(const QString& path) = 0;
    // A live annotation: text, start (UT date value), stop, two frequencies (Hz), slope
    // (-99999 for none) and chart (0 top).
    virtual void AddLiveAnnotation(const QString& text, double start, double stop, double frequency1,
                                   double frequency2, double slope, int chart) = 0;
};

}  // namespace spectrograph::state
