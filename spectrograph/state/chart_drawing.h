#pragma once
// The screen buffer the charts are drawn from: emptied, filled with a screenful, drawn again
// whole, and whether the charts hold data (a run's or a loaded file's).

#include <QByteArray>
#include <QVector>

namespace spectrograph::state {

class ChartDrawing {
public:
    virtual ~ChartDrawing() = default;
    virtual void ClearScreenBuffer() = 0;
    // Empties the screen buffer and stores the sweep records from its first entry, the left edge
    // (LastColumn then counts them from 0).
    virtual void fillScreenBuffer(const QVector<QByteArray>& columns) = 0;
    virtual void DrawScrn() = 0;
    virtual bool ChartHasData() const = 0;
    virtual void setChartHasData(bool on) = 0;
};

}  // namespace spectrograph::state
