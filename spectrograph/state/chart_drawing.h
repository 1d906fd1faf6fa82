#pragma once
// The screen buffer the charts are drawn from: emptied, drawn again whole, and whether the charts
// hold data (a run's or a loaded file's).

namespace spectrograph::state {

class ChartDrawing {
public:
    virtual ~ChartDrawing() = default;
    virtual void ClearScreenBuffer() = 0;
    virtual void DrawScrn() = 0;
    virtual bool ChartHasData() const = 0;
    virtual void setChartHasData(bool on) = 0;
};

}  // namespace spectrograph::state
