#pragma once
// State of the two waterfall charts: axes and view, the screen-buffer position, colour table,
// colour settings and normalisation lists. The display subsystem changes it; the pipeline and the
// data-file code read and advance it. The data in hand's times are RunTimes.

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "spectrograph/state/click_state.h"
#include "spectrograph/state/correction_state.h"

namespace spectrograph::state {

struct DisplayState {
    // Axes and view.
    std::int32_t SW = 600;          // displayed sweeps chosen by the user (100..1200)
    std::int32_t ChartWidth = 601;  // columns of every chart operation (SW after set-up)
    double RowsPerHz = 0;
    QString FrqFormat = QStringLiteral("##0.00");
    bool ShowMilliseconds = false;
    bool HideLowerDisplay = false;  // the "&Hide Bottom Display" check
    std::int32_t LeftSweep = 0;
    double SweepsPerColumn = 1.0;
    std::int32_t RightSweep = 0;
    double RunStartTime = 0;  // date value at the chart's left edge
    std::optional<double> DateEntryStart;
    std::optional<double> DateEntryEnd;

    // Screen buffer: entry of the newest stored sweep (-1 before the first of a run).
    std::int32_t LastColumn = -1;
    bool NoDisplay = false;
    bool NoRedraw = false;
    bool ScopeView = false;
    bool ScopeSweepTaken = false;
    double ScopeSweepTime = 0;
    bool ShowAvg = false;  // the "Avg" check box chkAvg
    double Bavg = 10;      // sweeps per average column, never below 1

    // Colour table and mapping.
    std::vector<std::uint32_t> Palette{0};  // platform colour numbers, last entry black
    double PaletteScale = 0;
    std::int32_t PaletteScaleAdcRes = -1;  // ADCres the scale was computed for
    QString ColorFileName;
    QString ColorTableName;
    std::int16_t ColorScaleMarker = -1;
    float ColorGain = 1.0f;
    float ColorGain2 = 1.0f;
    double FixedColorOffset = 0;
    double FixedColorOffset2 = 0;
    bool ColorMultiply = false;
    bool NonLinear = false;
    bool LinkControls = false;
    std::int16_t RemoteColorOffset = -999;
    std::int16_t RemoteColorOffset2 = -999;
    double RemoteColorGain = -999.0;
    double RemoteColorGain2 = -999.0;

    // Normalisation per channel position (0 = top row), entries 0..NumChannels.
    std::vector<std::int16_t> NormalizeArray;
    std::vector<std::int16_t> NormalizeArray2;
    // The charts are drawn normalised; the Normalize entry's check mark shows it.
    bool NormalizeOn = false;

    // Whether the chart holds a finished or loaded run, movie replay.
    bool ChartHasData = false;
    bool MovieMode = false;
    double LoadedSweepPeriod = 0;

    // The chart mouse handlers' click state.
    ClickState Click;
};

}  // namespace spectrograph::state

namespace spectrograph::state {

// Normalisation lists sized to entries 0..channels, all 0.
void resizeNormalisation(DisplayState& display, int channels);

// What the X-Scale box shows for a number of sweeps per column: at most two decimals, and no
// decimal point after a whole number ("1", "2.5", "12.34").
QString sweepsPerColumnText(double sweepsPerColumn);

}  // namespace spectrograph::state
