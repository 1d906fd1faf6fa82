/*
 * Applies a choice of receiver to the run state, the menu view, the charts and the stored
 * settings. A menu click records the chosen kind, in some cases sets a channel count through
 * SetNumChannels, and then calls SelectSpecMenu, which resets the view, applies the kind's table
 * row and shows one or two receivers. The steps share RunState, so their order matters: later ones
 * read the kind, resolution and geometry that earlier ones left there. In client mode neither the
 * receiver choice nor the channel count is stored.
 */
#include "spectrograph/acquisition/receiver_selection.h"

#include "spectrograph/acquisition/receiver_kinds.h"

#include "common/file_routines.h"
#include "common/number_text.h"
#include "platform/settings_store.h"
#include "platform/user_prompts.h"
#include "spectrograph/acquisition/run_settings.h"

#include <algorithm>
#include <array>

namespace spectrograph::acquisition {

namespace {

// The option's leading number as a channel count, held to +-1e9 so it converts.
int32_t channelCountOf(const QString& text) {
    // The clamp comes before the cast because converting an out-of-range double to int32_t is
    // undefined. SetNumChannels narrows the count to the permitted range afterwards.
    return static_cast<int32_t>(std::clamp(common::roundHalfEven(common::val(text)), -1e9, 1e9));
}

// What selecting each receiver kind shows and sets; kinds without an entry only name loaded data.
using K = state::ReceiverKind;
// The texts left null are ones that only the Serial branch of applyKindMenu reads, so a row whose
// kind takes that path needs them filled.
constexpr std::array<ReceiverSelection::KindMenu, 9> kKindMenus = {{
    {K::FS200, "Changed to FS200", 1024, "57600", "Show FS200 Controls", "FS200 Controls", true, true, false,
     false, false, true},
    {K::FSX10, "Changed to FS-X", 1024, "57600", "Show FS-X Controls", "FS-X Controls", true, true, true,
     false, false, false},
    {K::SDR14, "Changed to SDR-14", 16383, nullptr, nullptr, nullptr, true, true, true, false, false, false},
    {K::DPS, "Changed to FS-X dual", 4095, "115200", "Show FS-X dual Controls", "FS-X dual Controls", true,
     true, true, false, false, false},
    {K::FSX12, "Changed to FSX 12 bit", 4095, "57600", "Show FSX Controls", "FSX 12 bit Controls", true, true,
     true, false, false, false},
    {K::TcpBridge, "Changed to Network Stream Radio", 4095, nullptr, nullptr, nullptr, false, false, true,
     false, false, false},
    {K::FSX12Switching, "Changed to FS-X dual", 4095, "57600", "Show FS-X dual Controls",
     "FS-X dual Controls", true, true, true, false, false, false},
    {K::RtlWideSpectrum, "Changed to Network Stream Radio", 4095, nullptr, nullptr, nullptr, false, true,
     true, true, false, false},
    {K::SDRPlay, "Changed to SDRPlay", 4095, nullptr, nullptr, nullptr, false, false, true, false, true,
     false},
}};

// Compares codes instead of converting the code to a kind, so a code without a row gives null,
// which SelectSpecMenu has to test for.
const ReceiverSelection::KindMenu* menuOf(int32_t code) {
    for (const auto& menu : kKindMenus)
        if (state::codeOf(menu.kind) == code)
            return &menu;
    return nullptr;
}

}  // namespace

// Only references are kept, so each object passed in must outlive this one.
ReceiverSelection::ReceiverSelection(state::RunState& run, platform::SettingsStore& settings,
                                     platform::UserPrompts& prompts, SessionLog& log,
                                     state::DisplayState& display, ChannelSums& sums,
                                     RunStripChart& stripChart, state::IcomRadio& icom,
                                     state::ChartSetUp& charts, state::ChartColours& colours,
                                     state::RunCorrections& corrections, state::ControlSurface& window)
    : m_run(run),
      m_settings(settings),
      m_prompts(prompts),
      m_log(log),
      m_display(display),
      m_sums(sums),
      m_stripChart(stripChart),
      m_icom(icom),
      m_charts(charts),
      m_colours(colours),
      m_corrections(corrections),
      m_window(window) {}

void ReceiverSelection::SelectSpecMenu(int32_t kind) {
    m_log.setLastNamedRoutine(QStringLiteral("SelectSpecMenu"));
    // Runs before applyKindMenu because it puts back defaults that the row then overrides; the
    // other way round, the row's settings would be lost.
    resetView(kind);
    // The receiver port closes on a kind change; the serial receiver reopens it when needed.
    if (m_closeReceiverPort)
        m_closeReceiverPort();
    // Without a row the resolution, the checked entry and the log stay as they are, but the
    // labels, the receiver code and the receiver count below are still brought up to date.
    const KindMenu* menu = menuOf(kind);
    if (menu) {
        applyKindMenu(*menu);
        m_view.checkedKind = kind;
        m_log.AddtoLog(QString::fromLatin1(menu->logLine));
        // With two receivers the gain label keeps its earlier text.
        if (!state::hasTwoReceivers(menu->kind))
            m_view.colorGainLabel =
                QStringLiteral("Color Gain ") + QString::number(m_display.ColorGain).trimmed();
    }
    // Has to follow applyKindMenu, which may have changed ADCres. The slider gets half of it in
    // whole numbers, so 4095 gives 2047.
    m_view.adcLabel = QStringLiteral("ADC resolution: ") + common::strText(m_run.ADCres);
    m_view.slider1Max = m_run.ADCres / 2;
    m_run.RCVR = kind;
    showReceiverCount(kind);
    // Showing a loaded file or serving as a client must not replace the user's stored receiver,
    // nor work out DualSpecFile from the live receivers.
    if (m_run.LoadingFile || m_run.isClientMode())
        return;
    m_run.DualSpecFile = m_run.liveTwoReceivers();
    // Stores Spec, not the kind argument; the click handlers pass Spec itself, so there the two
    // agree.
    storeReceiverChoice(m_settings, m_run.Spec, m_run.SpecBaud);
}

void ReceiverSelection::resetView(int32_t kind) {
    // Covers what each kind starts from. The entries for the serial and SDR-14 receivers are not
    // reset here, since applyKindMenu sets them according to the receiver path.
    ReceiverMenuView& v = m_view;
    v.numChannelsEnabled = true;
    v.avgVisible = false;
    v.avgChecked = false;
    v.configureRtlwVisible = false;
    v.receiver2PanelVisible = false;
    v.fs200PanelHidden = false;
    v.tuneIcomEntryVisible = m_run.TuneMode;
    if (m_run.TuneMode)
        m_icom.showIcomPanel();
    // Client mode is tested first, so it hides the receiver menu whatever the kind. SDRPlay is
    // named by its configuration file without folder or extension, other kinds by GetRCVRname.
    if (m_run.isClientMode()) {
        v.receiverMenuCaption = QStringLiteral("   ");
        v.receiverMenuVisible = false;
    } else if (state::receiverKindFrom(kind) == state::ReceiverKind::SDRPlay) {
        const QString name = common::StripExtension(common::StripPath(m_sdrPlayConfigFile));
        v.receiverMenuCaption = QStringLiteral("Receiver:  SDRPlay: ") + name + QStringLiteral("    ");
        v.receiverMenuVisible = true;
    } else {
        v.receiverMenuCaption = QStringLiteral("Receiver:  ") + GetRCVRname(kind) + QStringLiteral("   ");
        v.receiverMenuVisible = true;
    }
    TurnOffMenuChecks();
    v.hiFEnabled = true;
    v.lowFEnabled = true;
}

void ReceiverSelection::applyKindMenu(const KindMenu& menu) {
    ReceiverMenuView& v = m_view;
    // With the override on, the resolution already in ADCres survives a change of kind.
    if (!m_run.ADCresOverRide)
        m_run.ADCres = menu.adc;
    // A kind with two receivers always counts as two. A bridge row marked for dual panels does so
    // only when the network receiver is dual and the file is dual as well.
    const bool two = state::hasTwoReceivers(menu.kind) ||
                     (menu.dualBridgePanels && m_run.NetworkRcvrIsDual && m_run.DualSpecFile);
    v.avgVisible = two;
    v.receiver2PanelVisible = two;
    v.linkBoxVisible = two;
    v.hiFEnabled = menu.hiFEnabled;
    v.lowFEnabled = menu.lowFEnabled;
    v.numChannelsEnabled = menu.numChannelsEnabled;
    v.configureRtlwVisible = menu.configureRtlw;
    // Stays below the calculation of two, which reads this same flag.
    if (menu.clearsDualFile)
        m_run.DualSpecFile = false;
    switch (state::traitsOf(menu.kind).path) {
        case state::ReceiverPath::Serial:
            // Only serial kinds set the baud rate. The other paths leave SpecBaud alone, and
            // SelectSpecMenu then stores the earlier rate again.
            m_run.SpecBaud = QString::fromLatin1(menu.baud);
            v.sdr14EntryVisible = false;
            v.sdr14PanelVisible = false;
            v.fs200EntryVisible = true;
            v.fs200EntryCaption = QString::fromLatin1(menu.entryCaption);
            v.fs200PanelCaption = QString::fromLatin1(menu.panelCaption);
            v.portEntryVisible = true;
            v.portEntryEnabled = true;
            break;
        case state::ReceiverPath::Sdr14:
            v.sdr14EntryVisible = true;
            v.fs200EntryVisible = false;
            v.fs200PanelHidden = true;
            v.portEntryVisible = false;
            break;
        case state::ReceiverPath::Bridge:
            v.sdr14EntryVisible = false;
            v.sdr14PanelVisible = false;
            v.fs200EntryVisible = false;
            break;
        case state::ReceiverPath::None:
            break;
    }
}

// Two receivers show the lower chart with its panel and link box; a single one hides them
// when the lower chart is put away.
void ReceiverSelection::showReceiverCount(int32_t kind) {
    // Any one of the three signs is enough. For a single receiver nothing changes unless
    // HideLowerDisplay is set, so the lower chart can stay on view.
    const bool dual = m_run.NumRcvrs == 2 || state::hasTwoReceivers(state::receiverKindFrom(kind)) ||
                      m_run.NetworkRcvrIsDual;
    if (dual) {
        m_view.receiver2PanelVisible = true;
        m_view.linkBoxVisible = true;
        m_charts.ShowLowerDisplay();
    } else if (m_display.HideLowerDisplay) {
        m_view.receiver2PanelVisible = false;
        m_view.linkBoxVisible = false;
        m_charts.HideLowerDisplay();
    }
    // The strip chart follows the live receivers, not dual, so the two can differ.
    if (m_actAsStripChartSource)
        m_stripChart.setStripChartReceivers(m_run.liveTwoReceivers() ? 2 : 1);
}

void ReceiverSelection::resizeChannelArrays(int channels) {
    // Normalisation, sums and corrections are all sized by channel and must change together, or an
    // index valid in one would overrun another.
    state::resizeNormalisation(m_display, channels);
    m_sums.resize(channels);
    m_run.correction.channelsChanged(channels, m_run.CollectingSeed);
}

void ReceiverSelection::SetNumChannels(int32_t& count) {
    // The count is passed by reference, so the caller gets the clamped value back.
    count = state::SweepGeometry::clampChannels(count);
    // The geometry depends on whether the run has two receivers, so the kind should be chosen
    // before this call. The arrays, the correction check and the charts below all need the new
    // geometry in place.
    m_run.geometry = state::SweepGeometry::make(count, m_run.twoReceivers());
    resizeChannelArrays(m_run.geometry.NumChannels);
    m_window.setMaximum(ControlId::SliderLimit, m_run.ADCres);
    m_window.setValue(ControlId::SliderLimit, m_run.ADCres);
    // Skipped in client mode and while the form is still loading.
    if (!m_run.isClientMode() && !m_run.FormLoading)
        m_corrections.checkCorrection();
    m_colours.ResetColorOffset(3);
    m_view.numChannelsCaption =
        QStringLiteral("Number of Channels: ") + common::strText(m_run.geometry.NumChannels);
    m_charts.SetUpCharts();
    m_window.relayout();
    if (!m_run.isClientMode())
        storeChannelCount(m_settings, m_run.geometry.NumChannels);
}

void ReceiverSelection::selectWithChannelsFrom(state::ReceiverKind kind, const QString& section) {
    // Comes first so that both the geometry and the menu are worked out for the new kind. The
    // count is then read from the section belonging to that kind.
    m_run.setChosenKind(kind);
    int32_t count = channelCountOf(storedChannelCount(m_settings, section));
    SetNumChannels(count);
    SelectSpecMenu(m_run.Spec);
}

// Leaves the channel count as it is, unlike selectWithChannelsFrom.
void ReceiverSelection::select(state::ReceiverKind kind) {
    m_run.setChosenKind(kind);
    SelectSpecMenu(m_run.Spec);
}

void ReceiverSelection::mnuFS200_Click() {
    m_run.setChosenKind(K::FS200);
    // The starting count of 200 stays within the 255 steps that fs200StepsFrame accepts. It needs
    // a variable because SetNumChannels writes the clamped count back.
    int32_t count = 200;
    SetNumChannels(count);
    SelectSpecMenu(m_run.Spec);
}

void ReceiverSelection::mnuFSX_Click() {
    selectWithChannelsFrom(K::FSX10, QStringLiteral("FSX"));
}
void ReceiverSelection::mnuFSX12Bit_Click() {
    selectWithChannelsFrom(K::FSX12, QStringLiteral("FSX12"));
}

void ReceiverSelection::mnuFSXdual_Click() {
    // The kind is selected first so the record holds both receivers.
    select(K::DPS);
    // Selects the kind a second time, now with the channel count stored for it.
    selectWithChannelsFrom(K::DPS, QStringLiteral("FSXdual"));
}

void ReceiverSelection::mnuDualEmulator_Click() {
    // Two passes as in mnuFSXdual_Click: the first makes the run this kind, the second sets its
    // stored channel count and selects again.
    select(K::FSX12Switching);
    selectWithChannelsFrom(K::FSX12Switching, QStringLiteral("DualEmulator"));
}

void ReceiverSelection::mnuSDR14_Click() {
    select(K::SDR14);
}

void ReceiverSelection::mnuNetworkStream_Click() {
    select(K::TcpBridge);
}

void ReceiverSelection::mnuRTLWideSpectrum_Click() {
    select(K::RtlWideSpectrum);
}

void ReceiverSelection::mnuNumChannels_Click() {
    const auto answer =
        m_prompts.input(QStringLiteral("Enter number of channels. Min. 50 Max 512"),
                        QStringLiteral("Channels"), QString::number(m_run.geometry.NumChannels));
    // A cancelled prompt changes nothing.
    if (!answer)
        return;
    bool ok = false;
    // The whole text must be an integer: "100.5" or "200 ch" is refused, whereas channelCountOf
    // takes the value of such a text and rounds it.
    const int value = answer->trimmed().toInt(&ok);
    // Both 50 and 512 are accepted; anything else is dropped without a message.
    if (!ok || value < 50 || value > 512)
        return;
    int32_t count = value;
    SetNumChannels(count);
    m_window.relayout();
}

bool ReceiverSelection::highFrequencyEnterAccepted(double valueMHz) const {
    // No entry is taken during a scan. Exactly 1 MHz is refused and exactly 3000 MHz accepted; NaN
    // fails the comparisons.
    return !m_run.Scanning && valueMHz > 1.0 && valueMHz <= 3000.0;
}

bool ReceiverSelection::lowFrequencyEnterAccepted(double valueMHz) const {
    // Here the lower end is the inclusive one: 17 MHz is accepted and 30 MHz refused.
    return !m_run.Scanning && valueMHz >= 17.0 && valueMHz < 30.0;
}

}  // namespace spectrograph::acquisition
