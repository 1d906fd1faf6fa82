#include "spectrograph/acquisition/receiver_selection.h"

#include "spectrograph/acquisition/receiver_kinds.h"

#include "common/file_routines.h"
#include "common/number_text.h"
#include "platform/settings_store.h"
#include "platform/user_prompts.h"

#include <algorithm>

namespace spectrograph::acquisition {

namespace {

const QString kApp = QStringLiteral("Zidizedaduve");
const QString kSettings = QStringLiteral("Settings");

// The option's leading number as a channel count, held to +-1e9 so it converts.
int32_t channelCountOf(const QString& text) {
    return static_cast<int32_t>(std::clamp(common::roundHalfEven(common::val(text)), -1e9, 1e9));
}

}  // namespace

ReceiverSelection::ReceiverSelection(state::RunState& run, platform::SettingsStore& settings,
                                     platform::UserPrompts& prompts, SessionLog& log, DisplayHooks& display)
    : m_run(run), m_settings(settings), m_prompts(prompts), m_log(log), m_display(display) {}

void ReceiverSelection::SelectSpecMenu(int32_t kind) {
    m_log.setLastNamedRoutine(QStringLiteral("SelectSpecMenu"));
    ReceiverMenuView& v = m_view;
    v.numChannelsEnabled = true;
    v.avgVisible = false;
    v.avgChecked = false;
    v.hiFEnabled = true;
    v.configureRtlwVisible = false;
    v.receiver2PanelVisible = false;
    v.fs200PanelHidden = false;

    v.tuneIcomEntryVisible = m_run.TuneMode;
    if (m_run.TuneMode)
        m_display.showIcomPanel();

    if (m_run.isClientMode()) {
        v.receiverMenuCaption = QStringLiteral("   ");
        v.receiverMenuVisible = false;
    } else {
        if (kind == 10) {
            const QString name = common::StripExtension(common::StripPath(m_sdrPlayConfigFile));
            v.receiverMenuCaption = QStringLiteral("Receiver:  SDRPlay: ") + name + QStringLiteral("    ");
        } else {
            v.receiverMenuCaption = QStringLiteral("Receiver:  ") + GetRCVRname(kind) + QStringLiteral("   ");
        }
        v.receiverMenuVisible = true;
    }
    TurnOffMenuChecks();
    v.hiFEnabled = true;
    v.lowFEnabled = true;

    // The receiver port closes on a kind change; the serial receiver reopens it when needed.
    if (m_closeReceiverPort)
        m_closeReceiverPort();
    auto setAdc = [&](int32_t value) {
        if (!m_run.ADCresOverRide)
            m_run.ADCres = value;
    };
    auto serialEntries = [&](const QString& entry, const QString& panel) {
        v.sdr14EntryVisible = false;
        v.sdr14PanelVisible = false;
        v.fs200EntryVisible = true;
        v.fs200EntryCaption = entry;
        v.fs200PanelCaption = panel;
        v.portEntryVisible = true;
        v.portEntryEnabled = true;
    };
    auto bridgeEntries = [&] {
        v.sdr14EntryVisible = false;
        v.sdr14PanelVisible = false;
        v.fs200EntryVisible = false;
    };
    QString logLine;
    bool refreshGain = true;
    switch (kind) {
        case 0:
            m_run.SpecBaud = QStringLiteral("57600");
            setAdc(1024);
            v.linkBoxVisible = false;
            serialEntries(QStringLiteral("Show FS200 Controls"), QStringLiteral("FS200 Controls"));
            v.numChannelsEnabled = false;
            m_run.DualSpecFile = false;
            logLine = QStringLiteral("Changed to FS200");
            break;
        case 1:
            m_run.SpecBaud = QStringLiteral("57600");
            setAdc(1024);
            v.linkBoxVisible = false;
            serialEntries(QStringLiteral("Show FS-X Controls"), QStringLiteral("FS-X Controls"));
            logLine = QStringLiteral("Changed to FS-X");
            break;
        case 2:
            setAdc(16383);
            v.linkBoxVisible = false;
            v.sdr14EntryVisible = true;
            v.fs200EntryVisible = false;
            v.fs200PanelHidden = true;
            v.portEntryVisible = false;
            logLine = QStringLiteral("Changed to SDR-14");
            break;
        case 5:
        case 8:
            m_run.SpecBaud = kind == 5 ? QStringLiteral("115200") : QStringLiteral("57600");
            setAdc(4095);
            v.avgVisible = true;
            v.receiver2PanelVisible = true;
            v.linkBoxVisible = true;
            serialEntries(QStringLiteral("Show FS-X dual Controls"), QStringLiteral("FS-X dual Controls"));
            logLine = QStringLiteral("Changed to FS-X dual");
            refreshGain = false;
            break;
        case 6:
            m_run.SpecBaud = QStringLiteral("57600");
            setAdc(4095);
            v.linkBoxVisible = false;
            serialEntries(QStringLiteral("Show FSX Controls"), QStringLiteral("FSX 12 bit Controls"));
            v.sdr14PanelVisible = false;  // left open; hidden like the other non-SDR-14 kinds
            logLine = QStringLiteral("Changed to FSX 12 bit");
            break;
        case 7:
            setAdc(4095);
            v.hiFEnabled = false;
            v.lowFEnabled = false;
            v.linkBoxVisible = false;  // left open; hidden like the other single-receiver kinds
            bridgeEntries();
            logLine = QStringLiteral("Changed to Network Stream Radio");
            break;
        case 9:
            setAdc(4095);
            v.configureRtlwVisible = true;
            v.hiFEnabled = false;
            v.linkBoxVisible = false;
            bridgeEntries();
            logLine = QStringLiteral("Changed to Network Stream Radio");
            break;
        case 10:
            setAdc(4095);
            v.hiFEnabled = false;
            v.lowFEnabled = false;
            v.linkBoxVisible = false;
            if (m_run.NetworkRcvrIsDual && m_run.DualSpecFile) {
                v.avgVisible = true;
                v.receiver2PanelVisible = true;
                v.linkBoxVisible = true;
            }
            bridgeEntries();
            logLine = QStringLiteral("Changed to SDRPlay");
            break;
        default:
            refreshGain = false;
            break;
    }
    if (!logLine.isEmpty()) {
        v.checkedKind = kind;
        m_log.AddtoLog(logLine);
    }
    if (refreshGain)
        v.colorGainLabel = QStringLiteral("Color Gain ") + QString::number(m_display.colorGain()).trimmed();

    v.adcLabel = QStringLiteral("ADC resolution: ") + common::strText(m_run.ADCres);
    v.slider1Max = m_run.ADCres / 2;
    m_run.RCVR = kind;

    const bool dual = m_run.NumRcvrs == 2 || isDualKind(kind) || m_run.NetworkRcvrIsDual;
    if (dual) {
        v.receiver2PanelVisible = true;
        v.linkBoxVisible = true;
        m_display.ShowLowerDisplay();
    } else if (m_display.bottomDisplayHidden()) {
        v.receiver2PanelVisible = false;
        v.linkBoxVisible = false;
        m_display.HideLowerDisplay();
    }
    if (m_actAsStripChartSource)
        m_display.setStripChartReceivers(isDualKind(m_run.RCVR) || m_run.NetworkRcvrIsDual ? 2 : 1);
    if (m_run.LoadingFile || m_run.isClientMode())
        return;
    m_run.DualSpecFile = isDualKind(m_run.RCVR) || m_run.NetworkRcvrIsDual;
    m_settings.setValue(kApp, kSettings, QStringLiteral("Spec"), QString::number(m_run.Spec));
    m_settings.setValue(kApp, kSettings, QStringLiteral("SpecBaud"), m_run.SpecBaud);
}

void ReceiverSelection::SetNumChannels(int32_t& count) {
    count = state::SweepGeometry::clampChannels(count);
    m_run.geometry = state::SweepGeometry::make(count, m_run.twoReceivers());
    m_display.resizeChannelArrays(m_run.geometry.NumChannels);
    m_display.setSliderLimit(m_run.ADCres);
    if (!m_run.isClientMode() && !m_run.FormLoading)
        m_display.checkCorrection();
    m_display.ResetColorOffset(3);
    m_view.numChannelsCaption =
        QStringLiteral("Number of Channels: ") + common::strText(m_run.geometry.NumChannels);
    m_display.SetUpCharts();
    m_display.resizeMainWindow();
    if (!m_run.isClientMode())
        m_settings.setValue(kApp, kSettings, QStringLiteral("NumChannels"),
                            common::strText(m_run.geometry.NumChannels));
}

void ReceiverSelection::selectWithChannelsFrom(int32_t kind, const QString& section) {
    m_run.Spec = kind;
    int32_t count =
        channelCountOf(m_settings.value(kApp, section, QStringLiteral("NumChannels"), QStringLiteral("200")));
    SetNumChannels(count);
    SelectSpecMenu(m_run.Spec);
}

void ReceiverSelection::mnuFS200_Click() {
    m_run.Spec = 0;
    int32_t count = 200;
    SetNumChannels(count);
    SelectSpecMenu(m_run.Spec);
}

void ReceiverSelection::mnuFSX_Click() {
    selectWithChannelsFrom(1, QStringLiteral("FSX"));
}
void ReceiverSelection::mnuFSX12Bit_Click() {
    selectWithChannelsFrom(6, QStringLiteral("FSX12"));
}

void ReceiverSelection::mnuFSXdual_Click() {
    // The kind is selected first so the record holds both receivers.
    m_run.Spec = 5;
    SelectSpecMenu(m_run.Spec);
    selectWithChannelsFrom(5, QStringLiteral("FSXdual"));
}

void ReceiverSelection::mnuDualEmulator_Click() {
    m_run.Spec = 8;
    SelectSpecMenu(m_run.Spec);
    selectWithChannelsFrom(8, QStringLiteral("DualEmulator"));
}

void ReceiverSelection::mnuSDR14_Click() {
    m_run.Spec = 2;
    SelectSpecMenu(m_run.Spec);
}

void ReceiverSelection::mnuNetworkStream_Click() {
    m_run.Spec = 7;
    SelectSpecMenu(m_run.Spec);
}

void ReceiverSelection::mnuRTLWideSpectrum_Click() {
    m_run.Spec = 9;
    SelectSpecMenu(m_run.Spec);
}

void ReceiverSelection::mnuNumChannels_Click() {
    const auto answer =
        m_prompts.input(QStringLiteral("Enter number of channels. Min. 50 Max 512"),
                        QStringLiteral("Channels"), QString::number(m_run.geometry.NumChannels));
    if (!answer)
        return;
    bool ok = false;
    const int value = answer->trimmed().toInt(&ok);
    if (!ok || value < 50 || value > 512)
        return;
    int32_t count = value;
    SetNumChannels(count);
    m_display.resizeMainWindow();
}

bool ReceiverSelection::highFrequencyEnterAccepted(double valueMHz) const {
    return !m_run.Scanning && valueMHz > 1.0 && valueMHz <= 3000.0;
}

bool ReceiverSelection::lowFrequencyEnterAccepted(double valueMHz) const {
    return !m_run.Scanning && valueMHz >= 17.0 && valueMHz < 30.0;
}

}  // namespace spectrograph::acquisition
