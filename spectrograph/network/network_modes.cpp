// The mode switches.

#include "spectrograph/network/network_modes.h"
#include "spectrograph/acquisition/run_settings.h"

#include "common/number_text.h"
#include "platform/settings_store.h"
#include "platform/user_prompts.h"
#include "spectrograph/network/mode_settings.h"
#include "spectrograph/network/net_client.h"
#include "spectrograph/network/net_server.h"
#include "spectrograph/network/network_host.h"
#include "spectrograph/state/network_state.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/session_log.h"
#include "spectrograph/state/settings_title.h"
#include "spectrograph/state/shell_options.h"
#include "spectrograph/state/shell_state.h"

namespace spectrograph::network {
namespace {}  // namespace

// Services is a bundle of references, the host's parts included, so the copy kept here owns
// nothing and the objects behind it must outlive this one.
NetworkModes::NetworkModes(Services services) : m_s(services) {}

// The new view is stored before the listener is called, so a listener that reads modeMenuView()
// sees the same state it was given. With no listener set, the view is just kept.
// setModeMenuListener does not replay it, so a form that binds late has to read it once itself.
void NetworkModes::showModeMenu(const QString& caption, bool standAlone, bool client, bool server) {
    m_modeMenu = ModeMenuView{caption, standAlone, client, server};
    if (m_modeMenuListener)
        m_modeMenuListener(m_modeMenu);
}

// The test goes by the mode still recorded in the run state, so callers must run this before
// setMode; afterwards it would return at once and leave the clients connected and the port open.
// The goodbye comes first, while the server is still listening.
void NetworkModes::leaveServerMode() {
    if (!m_s.run.isServerMode())
        return;
    m_s.server.SayGoodByeToClients();
    m_s.server.stopListening();
}

// Puts the controls into their server state first, then ends what the earlier mode left behind
// (run, client link, old slots), and only then opens the port. Choosing the entry again while
// already in server mode goes through the same steps, which is how a changed client limit reaches
// the slot tables.
void NetworkModes::mnuServerClick() {
    auto& h = m_s.host;
    m_s.run.setMode(state::OperatingMode::Server);
    h.controls.setVisible(ControlId::List1, false);
    h.charts.setMovieMode(false);
    h.controls.setToolTip(ControlId::LBLClients, QStringLiteral("Connected Clients - Double click to List."));
    h.publisher.EnsurePublisher();
    m_s.options.Notes = acquisition::RunStartSettings::notes(m_s.settings);
    h.controls.setVisible(ControlId::mnuResetColortoRemote, false);
    h.controls.setEnabled(ControlId::mnuSpectrograph, true);
    h.controls.setVisible(ControlId::mnuListServers, false);
    h.runButtons.setStartEnabled(true);
    h.runButtons.setStartVisible(true);
    if (m_s.run.Scanning) {
        h.runButtons.setStartCaption(QStringLiteral("&Stop"));
    } else {
        h.runButtons.setStartCaption(QStringLiteral("&Start"));
        // Reached only with no run on; while a run is on, this switch leaves the correction's
        // state alone.
        h.corrections.markCorrectionAbsent();
    }
    h.controls.setVisible(ControlId::cmdConnect, false);
    h.controls.setVisible(ControlId::FrameView, false);
    h.controls.setChecked(ControlId::mnuChartNavigation, false);
    h.controls.setEnabled(ControlId::mnuChartNavigation, false);
    h.controls.setEnabled(ControlId::mnuLoadDataFile, false);
    h.controls.setEnabled(ControlId::mnuMaxClients, true);
    // Server and stand-alone mode are stored for later; mnuClientClick makes no such call.
    storeOperatingMode(m_s.settings, state::codeOf(state::OperatingMode::Server));
    if (m_s.run.Scanning)
        m_s.host.runCommands.StopChart();
    m_s.run.LocalControl = true;
    // A client link of client mode does not survive into server mode.
    if (m_s.client.isConnected())
        m_s.client.disconnectSocket();
    // createSlotTables marks the slots free without touching existing connections, so the clients
    // have to be disconnected before the tables are made anew.
    m_s.server.KillClients();
    m_s.server.createSlotTables();

    const double channels = storedChannelCount(m_s.settings);
    // This first value of Spec is in force while the channel count is set, the station header is
    // taken and listening starts. The second read below replaces it, and that one is selected in
    // the receiver menu.
    m_s.run.Spec = static_cast<int>(common::roundHalfEven(storedReceiver(m_s.settings, 1)));
    m_s.run.ADCresOverRide = false;
    h.runCommands.SetNumChannels(static_cast<int>(common::roundHalfEven(channels)));
    m_s.options.HOME = m_s.options.ObservatoryName;
    h.live.stationHeader.takeStationHeader();
    h.controls.setEnabled(ControlId::mnuMakePublic, true);
    // The result is not used: when the port cannot be opened, the server reports why and the
    // program stays in server mode without a listener.
    m_s.server.startListening();
    const int spec = static_cast<int>(common::roundHalfEven(storedReceiver(m_s.settings, 2)));
    m_s.run.Spec = spec;
    h.runCommands.SelectSpecMenu(spec);
    showModeMenu(QStringLiteral("Mode: Server    "), false, false, true);
    m_s.log.AddtoLog(QStringLiteral("Changed to Server Mode"));
}

// Leaving server mode and stopping a run both happen before setMode, because each depends on the
// mode being left. leaveServerMode does not change the mode itself, so a server's own run still
// counts as local and is stopped, while sweeps received as a client are not.
void NetworkModes::mnuClientClick() {
    auto& h = m_s.host;
    m_s.options.HOME = m_s.options.ObservatoryName;
    leaveServerMode();
    // A local run ends first, with its save logic.
    if (m_s.run.Scanning && !m_s.run.isClientMode())
        m_s.host.runCommands.StopChart();
    h.controls.setToolTip(ControlId::LBLClients, QStringLiteral("Bad sweeps."));
    m_s.run.setMode(state::OperatingMode::Client);
    // A client starts from a fixed 200 channels; the other two modes take their count from the
    // settings.
    h.runCommands.SetNumChannels(200);
    h.controls.relayout();
    h.controls.setVisible(ControlId::mnuListServers, true);
    h.corrections.clearCorrectionFile();
    h.drawnCharts.drawing.setChartHasData(false);
    m_s.net.ManualEntryChosen = false;
    if (m_s.client.isConnected())
        m_s.client.disconnectSocket();
    h.controls.setVisible(ControlId::FrameView, false);
    // The resolution is written before scaleToADCres, which is given no argument and depends on
    // the shared state. The caption below repeats 4095 as text, so the two must be changed
    // together.
    m_s.run.ADCres = 4095;
    h.colours.scaleToADCres();
    h.controls.setCaption(ControlId::LBLADCres, QStringLiteral("ADC resolution: 4095"));
    h.controls.setVisible(ControlId::mnuShowFS200Controls, false);
    h.controls.setVisible(ControlId::mnuShowSDR14Controls, false);
    h.controls.setVisible(ControlId::FrameSDR14, false);
    h.controls.setEnabled(ControlId::mnuSpectrograph, false);
    h.controls.setEnabled(ControlId::mnuListServers, true);
    h.controls.setChecked(ControlId::mnuChartNavigation, false);
    h.controls.setEnabled(ControlId::mnuChartNavigation, false);
    h.controls.setEnabled(ControlId::mnuMaxClients, false);
    h.runButtons.setStartVisible(false);
    h.controls.setVisible(ControlId::cmdConnect, true);
    h.controls.setCaption(ControlId::cmdConnect, QStringLiteral("&Connect"));
    // Client mode is the one switch that clears LocalControl; the other two set it.
    m_s.run.LocalControl = false;
    h.charts.setMovieMode(false);
    // BusPublisherLink ignores a list answer outside client mode, so the list may be asked for
    // only after setMode.
    m_s.client.GetServerList();
    h.controls.setEnabled(ControlId::mnuMakePublic, false);
    m_s.log.AddtoLog(QStringLiteral("Changed to Client Mode"));
    showModeMenu(QStringLiteral("Mode: Client    "), false, true, false);
}

// Unlike the other two switches, this one makes no StopChart call: with a run on, the start button
// keeps reading Stop. Server mode is left before the new mode is set, for the reason given at
// leaveServerMode.
void NetworkModes::mnuStandAloneClick() {
    auto& h = m_s.host;
    leaveServerMode();
    h.controls.setToolTip(ControlId::LBLClients, QStringLiteral("Bad sweeps."));
    m_s.run.setMode(state::OperatingMode::StandAlone);
    h.controls.setVisible(ControlId::List1, false);
    h.controls.setEnabled(ControlId::mnuSpectrograph, true);
    h.banners.clearBanners();
    m_s.log.setStatusText(QStringLiteral("Stand Alone Mode"));
    m_s.run.ADCresOverRide = false;
    h.controls.setWindowCaption(m_s.shell.MainCaption + m_s.options.ObservatoryName);
    const double channels = storedChannelCount(m_s.settings);
    m_s.options.Notes = acquisition::RunStartSettings::notes(m_s.settings);
    h.corrections.markCorrectionAbsent();
    h.runCommands.SetNumChannels(static_cast<int>(common::roundHalfEven(channels)));
    h.controls.setVisible(ControlId::mnuResetColortoRemote, false);
    h.controls.setVisible(ControlId::mnuListServers, false);
    h.controls.setEnabled(ControlId::mnuChartNavigation, true);
    h.controls.setEnabled(ControlId::mnuLoadDataFile, true);
    h.controls.setVisible(ControlId::cmdConnect, false);
    m_s.run.LocalControl = true;
    h.runButtons.setStartVisible(true);
    h.runButtons.setStartEnabled(true);
    // The station no longer listens in this mode, so its entry in the public list is withdrawn.
    if (h.publisher.IsPublished())
        h.publisher.ILSLogout();
    h.runButtons.setStartCaption(m_s.run.Scanning ? QStringLiteral("&Stop") : QStringLiteral("&Start"));
    storeOperatingMode(m_s.settings, state::codeOf(state::OperatingMode::StandAlone));
    m_s.options.HOME = m_s.options.ObservatoryName;
    if (m_s.net.NumClients > 0)
        m_s.server.KillClients();
    if (m_s.client.isConnected())
        m_s.client.disconnectSocket();
    // Only a chart that has data and is not yet saved leads to the save check; an empty or saved
    // one passes silently.
    if (h.drawnCharts.drawing.ChartHasData() && !h.saves.saved.DataSaved())
        h.saves.saved.CheckForSave();
    const int spec = static_cast<int>(common::roundHalfEven(storedReceiver(m_s.settings, 2)));
    m_s.run.Spec = spec;
    h.runCommands.SelectSpecMenu(spec);
    showModeMenu(QStringLiteral("Mode: Stand Alone    "), true, false, false);
    m_s.log.AddtoLog(QStringLiteral("Changed to Stand Alone Mode"));
}

void NetworkModes::SayGoodByeToClients() {
    m_s.server.SayGoodByeToClients();
}
// The limit passed in is ignored. The work is left to the server, whose slot tables may have been
// sized from an earlier limit.
void NetworkModes::disconnectServerSockets(int) {
    m_s.server.KillClients();
}

void NetworkModes::mnuMaxClientsClick(platform::UserPrompts& prompts) {
    const auto answer = prompts.input(QStringLiteral("Input Maximimum Number of Clients to Accept."),
                                      QStringLiteral("Max Clients"), QString::number(m_s.options.MaxClients));
    if (!answer || answer->trimmed().isEmpty())
        return;
    const double value = common::val(QStringView(*answer));
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // numbers. An entry of 250 goes on, 1000 stops here, and the upper bound keeps the cast to 16
    // bits in range.
    if (!(value > 0) || value >= 1000)
        return;
    // The slot tables keep their size until server mode is entered again.
    m_s.options.MaxClients = static_cast<std::int16_t>(common::roundHalfEven(value));
    // The number is read back from the option, so the menu shows what was kept: 12.4 is stored and
    // shown as 12.
    const QString number = QString::number(m_s.options.MaxClients);
    storeMaxClients(m_s.settings, m_s.options.MaxClients);
    m_s.host.controls.setCaption(ControlId::mnuMaxClients,
                                 QStringLiteral("Max Number of Clients: ") + number);
}

// Flips the flag, the check mark and the stored setting together; no server is started or stopped
// here.
void NetworkModes::mnuServerAutoStartClick() {
    m_s.options.ServerAutoStart = !m_s.options.ServerAutoStart;
    m_s.host.controls.setChecked(ControlId::mnuServerAutoStart, m_s.options.ServerAutoStart);
    storeServerAutoStart(m_s.settings, m_s.options.ServerAutoStart);
}

}  // namespace spectrograph::network
