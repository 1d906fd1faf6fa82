#pragma once
// What the shell and the acquisition engine call of the waterfall display: colour offsets and
// processing, chart set-up and redraw, the lower display, the colour table, picture saves
// and the view of a loaded chart.

#include <QString>

namespace spectrograph::display {

class DisplayServices {
public:
    virtual ~DisplayServices() = default;
    // which: 1 top, 2 bottom, 3 both.
    virtual void ResetColorOffset(int which) = 0;
    virtual void mnuNoMultiplyClick() = 0;
    virtual void mnuColorMultiplyClick() = 0;
    virtual void mnuNonLinearClick() = 0;
    virtual void ClearScreenBuffer() = 0;
    virtual void SetUpCharts() = 0;
    virtual void ShowLowerDisplay() = 0;
    virtual void HideLowerDisplay() = 0;
    // May change file (the path actually loaded).
    virtual void LoadColorFile(QString& file) = 0;
    // Negative selector: asked by the user; with b given, copies to the clipboard.
    virtual void SaveAPicture(int selector, int a, int b) = 0;
    virtual void DrawScrn() = 0;
    // First sweep of the view, and the right-edge sweep stored by the last DrawScrn.
    virtual long LeftSweep() const = 0;
    virtual void setLeftSweep(long sweep) = 0;
    virtual long RightEdgeSweep() const = 0;
    // Columns of the charts and sweeps drawn in each column of a loaded file's view.
    virtual int ChartWidth() const = 0;
    virtual double SweepsPerColumn() const = 0;
};

}  // namespace spectrograph::display
