#pragma once

#include "spectrograph/acquisition/acquisition_services.h"
#include "spectrograph/acquisition/strip_chart.h"
#include "spectrograph/state/chart_colours.h"
#include "spectrograph/state/chart_set_up.h"
#include "spectrograph/state/control_surface.h"
#include "spectrograph/state/display_state.h"
#include "spectrograph/state/icom_radio.h"
#include "spectrograph/state/run_corrections.h"
#include "spectrograph/state/run_state.h"

#include <QString>

#include <functional>

namespace platform {
class SettingsStore;
class UserPrompts;
}  // namespace platform

namespace spectrograph::acquisition {

// What the receiver menus and panels show after a kind selection; the forms apply it.
struct ReceiverMenuView {
    QString receiverMenuCaption;
    bool receiverMenuVisible = true;
    int checkedKind = -1;  // receiver entry with the check mark, -1 none
    bool numChannelsEnabled = true;
    QString numChannelsCaption;
    bool avgVisible = false;
    bool avgChecked = false;
    bool hiFEnabled = true;
    bool lowFEnabled = true;
    bool configureRtlwVisible = false;
    bool receiver2PanelVisible = false;
    bool linkBoxVisible = false;
    bool sdr14EntryVisible = false;
    bool sdr14PanelVisible = false;
    bool fs200EntryVisible = false;
    bool fs200PanelHidden = false;  // the receiver panel is put away (SDR-14)
    QString fs200EntryCaption;
    QString fs200PanelCaption = QStringLiteral("FS200 Controls");
    bool portEntryVisible = false;
    bool portEntryEnabled = false;
    bool tuneIcomEntryVisible = false;
    QString adcLabel;
    int slider1Max = 0;
    QString colorGainLabel;  // empty: unchanged

    bool operator==(const ReceiverMenuView&) const = default;
};

// Receiver kind selection and the channel count (sweep geometry).
class ReceiverSelection {
public:
    ReceiverSelection(state::RunState& run, platform::SettingsStore& settings, platform::UserPrompts& prompts,
                      SessionLog& log, state::DisplayState& display, ChannelSums& sums,
                      RunStripChart& stripChart, state::IcomRadio& icom, state::ChartSetUp& charts,
                      state::ChartColours& colours, state::RunCorrections& corrections,
                      state::ControlSurface& window);

    // Applies a stored kind code (from the options, a file or the server) to the menus and the run.
    void SelectSpecMenu(int32_t kind);
    // Makes kind the chosen receiver and selects it.
    void select(state::ReceiverKind kind);
    // Clamps count to 50..512 in place and sets the geometry.
    void SetNumChannels(int32_t& count);
    void TurnOffMenuChecks() { m_view.checkedKind = -1; }

    // Receiver menu entries.
    void mnuFS200_Click();
    void mnuFSX_Click();
    void mnuFSX12Bit_Click();
    void mnuFSXdual_Click();
    void mnuDualEmulator_Click();
    void mnuSDR14_Click();
    void mnuNetworkStream_Click();
    void mnuRTLWideSpectrum_Click();
    // "Number of Channels": asks, and applies an entry from 50 to 512.
    void mnuNumChannels_Click();

    // Enter in the frequency boxes: true when the charts are to be laid out again.
    bool highFrequencyEnterAccepted(double valueMHz) const;
    bool lowFrequencyEnterAccepted(double valueMHz) const;

    // Bridge configuration file shown in the caption for SDRPlay.
    void setSdrPlayConfigFile(const QString& path) { m_sdrPlayConfigFile = path; }
    void setActAsStripChartSource(bool on) { m_actAsStripChartSource = on; }
    // Closes the receiver port; every selection of a kind calls it.
    void setReceiverPortCloser(std::function<void()> close) { m_closeReceiverPort = std::move(close); }

    const ReceiverMenuView& view() const { return m_view; }

    // What selecting one receiver kind shows and sets.
    struct KindMenu {
        state::ReceiverKind kind;
        const char* logLine;
        int32_t adc;               // full scale unless overridden
        const char* baud;          // serial port speed (serial kinds)
        const char* entryCaption;  // receiver panel entry (serial kinds)
        const char* panelCaption;  // receiver panel (serial kinds)
        bool hiFEnabled;
        bool lowFEnabled;
        bool numChannelsEnabled;
        bool configureRtlw;
        bool dualBridgePanels;  // a dual bridge with a dual record shows the second receiver's panels
        bool clearsDualFile;
    };

private:
    void selectWithChannelsFrom(state::ReceiverKind kind, const QString& section);
    void resetView(int32_t kind);
    void applyKindMenu(const KindMenu& menu);
    void showReceiverCount(int32_t kind);
    // The normalisation, statistics and correction arrays for a new channel count.
    void resizeChannelArrays(int channels);

    state::RunState& m_run;
    platform::SettingsStore& m_settings;
    platform::UserPrompts& m_prompts;
    SessionLog& m_log;
    state::DisplayState& m_display;
    ChannelSums& m_sums;
    RunStripChart& m_stripChart;
    state::IcomRadio& m_icom;
    state::ChartSetUp& m_charts;
    state::ChartColours& m_colours;
    state::RunCorrections& m_corrections;
    state::ControlSurface& m_window;
    ReceiverMenuView m_view;
    QString m_sdrPlayConfigFile;
    bool m_actAsStripChartSource = false;
    std::function<void()> m_closeReceiverPort;
};

}  // namespace spectrograph::acquisition
