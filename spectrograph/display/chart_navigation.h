#pragma once
// Moving the view through a finished or loaded chart (the navigation buttons, full view, the
// view starting at a clicked column, the manually entered span), the sweeps averaged into the
// average display and the scope views. Every change of the view ends with LoadChunk of the new
// first sweep and DrawScrn.

#include <QString>

#include <cstdint>

namespace spectrograph::display {

// Why "Sweeps to Average" refuses a fraction.
inline const QString kSweepsWholeNumber = QStringLiteral(
    "Please enter a whole number of sweeps (2 or greater): each average column is the mean of whole sweeps.");

class Waterfall;

class ChartNavigation {
public:
    explicit ChartNavigation(Waterfall& waterfall);

    // Sweeps in one view (ChartWidth x SweepsPerColumn).
    double viewSweeps() const;

    void cmdFullLeft_Click();
    void cmdLeft_Click();
    void cmdRight_Click();
    void cmdFullRight_Click();
    void cmdFullView_Click();
    void mnuStartChartViewHere_Click();
    // "&Manually Select View": true when the date entry window is to open on the current view
    // (DateEntryStart and DateEntryEnd then hold its start and end).
    bool mnuChartPeriod_Click(bool connectedToServer);
    // The date entry window's caption for the view: the two times "HH:nn:ss" joined by " - ".
    QString chartPeriodCaption() const;

    // "Number of Spectra to Average": a whole number of 2 or more, stored under "Bavg".
    void mnuAverageBottom_Click();
    // A stored Bavg taken at start (one that is not a whole number of 2 or more keeps the default).
    void useStoredBavg(double bavg);
    void chkAvg_Click(bool ticked);

    void mnuScopeView_Click();
    void mnuScopeViewThisSweep_Click();

private:
    void reload();
    void showBavg();

    Waterfall& m_w;
};

}  // namespace spectrograph::display
