#pragma once
// The charts' view options as stored: the View menu's switches, the number of displayed spectra,
// the frequency format and the bottom chart's average. Each writer stores what one user action
// changes.

#include <QString>

#include <cstdint>

namespace platform {
class SettingsStore;
}

namespace spectrograph::display {

// A stored text that does not convert leaves a field as it is here.
struct StoredChartView {
    std::int32_t SW = 600;          // "SW"
    QString FrqFormat;              // "FrqFormat", "##0.00" when nothing is stored
    bool ShowMilliseconds = false;  // "ShowMilliseconds"
    bool NoDisplay = false;         // "NoDisplay": on only for exactly "True"
    bool HideLowerDisplay = false;  // "HideLowerDisplay"
    double Bavg = 0;                // "Bavg", 10 when nothing is stored

    static StoredChartView read(const platform::SettingsStore& store);
};

void storeDisplayedSweeps(platform::SettingsStore& store, std::int32_t sweeps);
void storeFrequencyFormat(platform::SettingsStore& store, const QString& format);
void storeShowMilliseconds(platform::SettingsStore& store, bool show);
void storeHideLowerDisplay(platform::SettingsStore& store, bool hide);
void storeNoDisplay(platform::SettingsStore& store, bool off);
// The number of spectra the bottom chart averages, as plain digits.
void storeSpectraToAverage(platform::SettingsStore& store, double sweeps);

}  // namespace spectrograph::display
