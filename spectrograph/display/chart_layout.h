#pragma once
// Chart axes: the frequency grid and scale labels, frequency to row index, the time of a
// sweep and the sweep at a time, showing a time range, and the time-tick labels.

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "spectrograph/state/display_state.h"
#include "spectrograph/state/run_times.h"

namespace spectrograph::display {

// Grid step in Hz for a frequency span; 0 draws no grid.
double gridStepHz(double spanHz);

// One pass of the grid: a scope-grid line and label, a scale tick and, when it fits, its label.
struct GridPass {
    double frequencyHz = 0;  // LowF + offset
    double levelValue = 0;   // horizontal scope line
    QString scopeLabel;      // "##0.0" MHz
    double labelTopHz = 0;   // where the scale label's top edge would sit
    bool scaleLabelShown = false;
    QString scaleLabel;  // FrqFormat MHz
};
std::vector<GridPass> gridPasses(double lowF, double hiF, int adcRes, const QString& frqFormat);

// Where a scale label's text baseline sits for a label top at `hz`, on a scale `rows` pixels high.
double scaleBaselineY(double hz, double lowF, double hiF, double rows);
// The baseline of the scale's "MHz" caption: near the low end, lifted so its text stays whole.
double scaleCaptionBaselineY(double lowF, double hiF, double rows, double descent);
// Leaves out the scale labels that would be cut by the scale's ends or drawn over the "MHz"
// caption or an earlier label, for text of the given ascent and descent in pixels.
void fitScaleLabels(std::vector<GridPass>& passes, double lowF, double hiF, double rows, double ascent,
                    double descent);

// Row index counted from the low-frequency end, 2 at LowF (the first index of stored pixel values).
std::int16_t freq2Pixel(double frequencyHz, double lowF, double hiF, int numChannels);

// Distance of the sweep at time t of the data in hand from the left-edge sweep; -1 outside the data.
std::int32_t sweepFromTime(const state::DisplayState& d, const state::RunTimes& times, const QString& home,
                           double t);

// Places the view on a time range of the data in hand. Returns false (nothing changed) when
// start >= end. Clamped times are written back. The caller reloads the view and redraws when it
// returns true.
bool setChartTimes(state::DisplayState& d, const state::RunTimes& times, const QString& home, double& start,
                   double* end);

// The X-scale factor box on Enter over `sweeps` sweeps: the new factor; true when the view must be
// reloaded.
bool applyScaleFactorText(state::DisplayState& d, std::int32_t sweeps, const QString& text);

// Labels of a tick strip: tick at x, text at textX.
struct TickLabel {
    int x = 0;
    int textX = 0;
    QString text;
};
std::vector<TickLabel> tickLabels(double t0, double daysPerColumn, int sw, bool showMilliseconds,
                                  bool twentyFourHourPattern = false);

// Origins and steps of both strips during a run (DrawTic).
struct TickPlan {
    double t0 = 0;
    double k = 0;
    bool bottomSame = false;     // PicTic2 gets the top labels (two receivers)
    bool bottomAverage = false;  // PicTic2 labelled for the average chart (one receiver)
    double t0Bottom = 0;
    double kBottom = 0;
};
TickPlan runTickPlan(const state::DisplayState& d, const state::RunTimes& times, const QString& home,
                     bool twoReceivers);

// The label text for "Number of Displayed Spectra"; nullopt leaves SW unchanged.
std::optional<int> parseDisplayedSweeps(const std::optional<QString>& answer);
// "Freq Display Significant Digits": the new format, or nullopt (unchanged).
std::optional<QString> frqFormatForAnswer(const std::optional<QString>& answer);

}  // namespace spectrograph::display
