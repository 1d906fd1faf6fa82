#pragma once
// The chart pop-up menu's commands that belong to other parts of the program, and what the
// pointer read-out asks of them. Each is read with the click state (DisplayState::Click) that the
// chart mouse handlers keep: the chart that opened the menu, its pressed column and frequency and
// the sweep under it.

#include <QString>

namespace spectrograph::display {

// A slope or region finished by the completing press on a chart.
struct CompletedSelection {
    static constexpr double kNoSlope = -99999;
    int chart = 0;  // 0 top, 1 bottom
    bool region = false;
    double t1 = 0;  // date values (UT) of the first point and of the completing press
    double t2 = 0;
    double f1 = 0;  // Hz
    double f2 = 0;
    double slopeKHzPerSecond = kNoSlope;
    // False for a region completed on the top chart without the pointer having moved: no entry.
    bool record = true;
};

// "Annotate", "Annotate Region", "Find Slope between Points" and the entry a finished selection
// makes.
class ChartAnnotationCommands {
public:
    virtual ~ChartAnnotationCommands() = default;
    virtual void mnuAnnotate_Click() = 0;
    virtual void mnuAnnotateRegion_Click() = 0;
    // The first point: arms the clicked chart (SlopeArmedTop/Bottom, RegionX1/Y1, T1, F1).
    virtual void mnuSlope_Click() = 0;
    // Asks the planner for CML and Io phase at t1 (JISwaiting set while it waits) and adds the
    // entry (FormSlopeNotePad.AddSlope). Returns the region's label to print (empty for a slope).
    virtual QString selectionCompleted(const CompletedSelection& selection) = 0;
};

// "Normalize to this Scan" and "Normalize from these 10 scans".
class ChartNormalisationCommands {
public:
    virtual ~ChartNormalisationCommands() = default;
    virtual void mnuOffsetFromSweep_Click() = 0;
    virtual void mnuNormalizeFrom10Scans_Click() = 0;
};

// "Get Dorvane charts" and "Set Halvik UDS Channel".
class ChartLinkCommands {
public:
    virtual ~ChartLinkCommands() = default;
    virtual void mnuGetDorvaneCharts_Click() = 0;
    virtual void mnuSetHalvikUDSchannel_Click() = 0;
};

}  // namespace spectrograph::display
