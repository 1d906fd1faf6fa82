#pragma once
// FormRTLW's logic: the wide-spectrum receiver's options, its tuner gain lists and the
// configuration file "Ravelin.ini" that the outside program reads from its own folder.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "common/result.h"

namespace platform {
class SettingsStore;
}

namespace spectrograph::instruments {

// What the panel's controls hold when Update is pressed; -1 where no option is selected.
struct RtlwControls {
    QString gainText;       // comboRTLWgain, as shown or typed
    int gainPosition = -1;  // the entry selected, -1 for typed text
    QString lowFText;       // txtRTLWlowF, as typed
    QString postFftGainText;
    int widthOption = -1;
    int tunerOption = -1;
    int channelsOption = -1;
    int detectOption = -1;
    bool spikeRemoval = false;
};

class RtlwConfig {
public:
    static const QStringList& gainList(int tuner);  // empty for an unknown tuner
    static const QString& fileName();               // "Ravelin.ini"

    explicit RtlwConfig(platform::SettingsStore& settings);

    // Form_Load: the eight settings; the width mode only into loadedWidthMode.
    void load();
    // UpdateGainCombo: the list for the tuner and the position to select (RTLW_Gain lowered to
    // the last entry when beyond it; the last entry for a negative position).
    int gainPositionFor(int tuner);
    // txtRTLWlowF_Change: "Highest Freq  " with the highest frequency and "MHz".
    static QString highestFreqCaption(const QString& lowFText, int widthOption);

    // The file's bytes for the controls (takes the controls into the variables first).
    QByteArray takeControls(const RtlwControls& controls);
    // cmdUpdate_Click: writes <folder>/Ravelin.ini whole, then stores the settings; on a write
    // failure nothing is stored and the system's reason comes back.
    common::Status Update(const RtlwControls& controls, const QString& folder);

    int RTLW_Tuner = 1;
    int RTLWbandwidthMode = 0;
    double RTLWlowerFreq = 100;
    int RTLWspikeRemoval = 0;
    int RTLWoutputMode = 1;
    int RTLWchannels = 0;
    double RTLWpostFFTgain = 500;
    double RTLW_Gain = 14;
    int loadedWidthMode = 0;

private:
    void SaveRTLWsettings();

    platform::SettingsStore& m_settings;
};

}  // namespace spectrograph::instruments
