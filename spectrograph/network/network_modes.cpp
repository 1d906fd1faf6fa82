// The mode switches.

#include "spectrograph/network/network_modes.h"

#include "common/number_text.h"
#include "platform/settings_store.h"
#include "platform/user_prompts.h"
#include "spectrograph/network/net_client.h"
#include "spectrograph/network/net_server.h"
#include "spectrograph/network/network_host.h"
#include "spectrograph/network/run_control.h"
#include "spectrograph/shell/state/network_state.h"
#include "spectrograph/shell/state/run_state.h"
#include "spectrograph/shell/state/session_log.h"
#include "spectrograph/shell/state/shell_options.h"
#include "spectrograph/shell/state/shell_state.h"

namespace spectrograph::network {
namespace {

const QString kApp = QStringLiteral("Zidizedaduve");
const QString kSection = QStringLiteral("Settings");
constexpr int kServer = 3;

}  // namespace

NetworkModes::NetworkModes(Services services) : m_s(services) {}

void NetworkModes::leaveServerMode() {
    if (m_s.run.OpMode != kServer)
        return;
    m_s.server.SayGoodByeToClients();
    m_s.server.stopListening();
}

void NetworkModes::mnuServerClick() {
    auto& h = m_s.host;
    m_s.run.OpMode = kServer;
    h.setVisible(QStringLiteral("List1"), false);
    h.setMovieMode(false);
    h.setToolTip(QStringLiteral("LBLClients"), QStringLiteral("Connected Clients - Double click to List."));
    h.EnsurePublisher();
    m_s.options.Notes = m_s.settings.value(kApp, kSection, QStringLiteral("Notes"), QString());
    h.setVisible(QStringLiteral("mnuResetColortoRemote"), false);
    h.setEnabled(QStringLiteral("mnuSpectrograph"), true);
    h.setVisible(QStringLiteral("mnuListServers"), false);
    h.setChecked(QStringLiteral("mnuServer"), true);
    h.setChecked(QStringLiteral("mnuClient"), false);
    h.setChecked(QStringLiteral("mnuStandAlone"), false);
    h.setEnabled(QStringLiteral("cmdStart"), true);
    h.setVisible(QStringLiteral("cmdStart"), true);
    if (m_s.run.Scanning) {
        h.setCaption(QStringLiteral("cmdStart"), QStringLiteral("&Stop"));
    } else {
        h.setCaption(QStringLiteral("cmdStart"), QStringLiteral("&Start"));
        h.markCorrectionAbsent();
    }
    h.setVisible(QStringLiteral("cmdConnect"), false);
    h.setVisible(QStringLiteral("FrameView"), false);
    h.setChecked(QStringLiteral("mnuChartNavigation"), false);
    h.setEnabled(QStringLiteral("mnuChartNavigation"), false);
    h.setEnabled(QStringLiteral("mnuLoadDataFile"), false);
    h.setEnabled(QStringLiteral("mnuMaxClients"), true);
    m_s.settings.setValue(kApp, kSection, QStringLiteral("OpMode"), common::strText(kServer));
    if (m_s.run.Scanning)
        m_s.runControl.StopChart();
    m_s.run.LocalControl = true;
    // A client link of client mode does not survive into server mode.
    if (m_s.client.isConnected())
        m_s.client.disconnectSocket();
    m_s.server.KillClients();
    m_s.server.createSlotTables();

    const double channels =
        common::val(m_s.settings.value(kApp, kSection, QStringLiteral("NumChannels"), QStringLiteral("200")));
    m_s.run.Spec = static_cast<int>(common::roundHalfEven(
        common::val(m_s.settings.value(kApp, kSection, QStringLiteral("Spec"), QStringLiteral("1")))));
    m_s.run.ADCresOverRide = false;
    h.SetNumChannels(static_cast<int>(common::roundHalfEven(channels)));
    m_s.options.HOME = m_s.options.ObservatoryName;
    h.takeStationHeader();
    h.setEnabled(QStringLiteral("mnuMakePublic"), true);
    m_s.server.startListening();
    const int spec = static_cast<int>(common::roundHalfEven(
        common::val(m_s.settings.value(kApp, kSection, QStringLiteral("Spec"), QStringLiteral("2")))));
    m_s.run.Spec = spec;
    h.SelectSpecMenu(spec);
    h.setCaption(QStringLiteral("mnuMode"), QStringLiteral("Mode: Server    "));
    m_s.log.AddtoLog(QStringLiteral("Changed to Server Mode"));
}

void NetworkModes::mnuClientClick() {
    auto& h = m_s.host;
    m_s.options.HOME = m_s.options.ObservatoryName;
    leaveServerMode();
    // A local run ends first, with its save logic.
    if (m_s.run.Scanning && m_s.run.OpMode != 2)
        m_s.runControl.StopChart();
    h.setToolTip(QStringLiteral("LBLClients"), QStringLiteral("Bad sweeps."));
    m_s.run.OpMode = 2;
    h.SetNumChannels(200);
    h.Form_Resize();
    h.setVisible(QStringLiteral("mnuListServers"), true);
    h.clearCorrectionFile();
    h.setChartHasData(false);
    m_s.net.ManualEntryChosen = false;
    if (m_s.client.isConnected())
        m_s.client.disconnectSocket();
    h.setVisible(QStringLiteral("FrameView"), false);
    m_s.run.ADCres = 4095;
    h.setADCres(4095);
    h.setVisible(QStringLiteral("mnuShowFS200Controls"), false);
    h.setVisible(QStringLiteral("mnuShowSDR14Controls"), false);
    h.setVisible(QStringLiteral("FrameSDR14"), false);
    h.setEnabled(QStringLiteral("mnuSpectrograph"), false);
    h.setEnabled(QStringLiteral("mnuListServers"), true);
    h.setChecked(QStringLiteral("mnuChartNavigation"), false);
    h.setEnabled(QStringLiteral("mnuChartNavigation"), false);
    h.setChecked(QStringLiteral("mnuServer"), false);
    h.setChecked(QStringLiteral("mnuStandAlone"), false);
    h.setChecked(QStringLiteral("mnuClient"), true);
    h.setEnabled(QStringLiteral("mnuMaxClients"), false);
    h.setVisible(QStringLiteral("cmdStart"), false);
    h.setVisible(QStringLiteral("cmdConnect"), true);
    h.setCaption(QStringLiteral("cmdConnect"), QStringLiteral("&Connect"));
    m_s.run.LocalControl = false;
    h.setMovieMode(false);
    GetServerList();
    h.setEnabled(QStringLiteral("mnuMakePublic"), false);
    m_s.log.AddtoLog(QStringLiteral("Changed to Client Mode"));
    h.setCaption(QStringLiteral("mnuMode"), QStringLiteral("Mode: Client    "));
}

void NetworkModes::GetServerList() {
    m_s.run.EscPressed = false;
    m_s.host.setVisible(QStringLiteral("List1"), true);
    if (m_s.run.isClientMode()) {
        m_s.log.setStatusText(QStringLiteral("Retrieving Server List - Please Wait"));
        m_s.log.AddtoLog(QStringLiteral("Requesting server list."));
    }
}

void NetworkModes::mnuStandAloneClick() {
    auto& h = m_s.host;
    leaveServerMode();
    h.setToolTip(QStringLiteral("LBLClients"), QStringLiteral("Bad sweeps."));
    m_s.run.OpMode = 1;
    h.setVisible(QStringLiteral("List1"), false);
    h.setEnabled(QStringLiteral("mnuSpectrograph"), true);
    h.clearBannerPictures();
    m_s.log.setStatusText(QStringLiteral("Stand Alone Mode"));
    m_s.run.ADCresOverRide = false;
    h.setWindowCaption(m_s.shell.MainCaption + m_s.options.ObservatoryName);
    const double channels =
        common::val(m_s.settings.value(kApp, kSection, QStringLiteral("NumChannels"), QStringLiteral("200")));
    m_s.options.Notes = m_s.settings.value(kApp, kSection, QStringLiteral("Notes"), QString());
    h.markCorrectionAbsent();
    h.SetNumChannels(static_cast<int>(common::roundHalfEven(channels)));
    h.setVisible(QStringLiteral("mnuResetColortoRemote"), false);
    h.setVisible(QStringLiteral("mnuListServers"), false);
    h.setChecked(QStringLiteral("mnuServer"), false);
    h.setChecked(QStringLiteral("mnuClient"), false);
    h.setChecked(QStringLiteral("mnuStandAlone"), true);
    h.setEnabled(QStringLiteral("mnuChartNavigation"), true);
    h.setEnabled(QStringLiteral("mnuLoadDataFile"), true);
    h.setVisible(QStringLiteral("cmdConnect"), false);
    m_s.run.LocalControl = true;
    h.setVisible(QStringLiteral("cmdStart"), true);
    h.setEnabled(QStringLiteral("cmdStart"), true);
    if (h.IsPublished())
        h.ILSLogout();
    h.setCaption(QStringLiteral("cmdStart"),
                 m_s.run.Scanning ? QStringLiteral("&Stop") : QStringLiteral("&Start"));
    m_s.settings.setValue(kApp, kSection, QStringLiteral("OpMode"), common::strText(1));
    m_s.options.HOME = m_s.options.ObservatoryName;
    if (m_s.net.NumClients > 0)
        m_s.server.KillClients();
    if (m_s.client.isConnected())
        m_s.client.disconnectSocket();
    if (h.ChartHasData() && !h.DataSaved())
        h.CheckForSave();
    const int spec = static_cast<int>(common::roundHalfEven(
        common::val(m_s.settings.value(kApp, kSection, QStringLiteral("Spec"), QStringLiteral("2")))));
    m_s.run.Spec = spec;
    h.SelectSpecMenu(spec);
    h.setCaption(QStringLiteral("mnuMode"), QStringLiteral("Mode: Stand Alone    "));
    m_s.log.AddtoLog(QStringLiteral("Changed to Stand Alone Mode"));
}

void NetworkModes::SayGoodByeToClients() {
    m_s.server.SayGoodByeToClients();
}
bool NetworkModes::clientConnected() const {
    return m_s.client.isConnected();
}
void NetworkModes::disconnectClient() {
    m_s.client.disconnectSocket();
}
int NetworkModes::NumClients() const {
    return m_s.net.NumClients;
}
void NetworkModes::disconnectServerSockets(int) {
    m_s.server.KillClients();
}

void NetworkModes::mnuMaxClientsClick(platform::UserPrompts& prompts) {
    const auto answer = prompts.input(QStringLiteral("Input Maximimum Number of Clients to Accept."),
                                      QStringLiteral("Max Clients"), QString::number(m_s.options.MaxClients));
    if (!answer || answer->trimmed().isEmpty())
        return;
    const double value = common::val(QStringView(*answer));
    if (!(value > 0) || value >= 1000)
        return;
    // The slot tables keep their size until server mode is entered again.
    m_s.options.MaxClients = static_cast<std::int16_t>(common::roundHalfEven(value));
    const QString number = QString::number(m_s.options.MaxClients);
    m_s.settings.setValue(kApp, kSection, QStringLiteral("MaxClients"), number);
    m_s.host.setCaption(QStringLiteral("mnuMaxClients"), QStringLiteral("Max Number of Clients: ") + number);
}

void NetworkModes::mnuServerAutoStartClick() {
    m_s.options.ServerAutoStart = !m_s.options.ServerAutoStart;
    m_s.host.setChecked(QStringLiteral("mnuServerAutoStart"), m_s.options.ServerAutoStart);
    m_s.settings.setValue(kApp, kSection, QStringLiteral("ServerAutoStart"),
                          m_s.options.ServerAutoStart ? QStringLiteral("True") : QStringLiteral("False"));
}

}  // namespace spectrograph::network
