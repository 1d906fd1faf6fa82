// Client mode.

#include "spectrograph/network/net_client.h"
#include "spectrograph/display/colour_settings.h"

#include "common/internet.h"
#include "common/number_text.h"
#include "common/text_1252.h"
#include "platform/clock.h"
#include "platform/settings_store.h"
#include "platform/tcp_socket.h"
#include "platform/ui_wait.h"
#include "platform/user_prompts.h"
#include "spectrograph/network/connection_settings.h"
#include "spectrograph/network/mode_settings.h"
#include "spectrograph/network/net_server.h"
#include "spectrograph/network/network_host.h"
#include "spectrograph/state/network_state.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/session_log.h"
#include "spectrograph/state/shell_options.h"
#include "spectrograph/state/shell_state.h"

#include <QTimer>

#include <iterator>
#include <optional>

namespace spectrograph::network {
namespace {

// Runs the client end of a link to a sweep server, from the connect button to the effects of
// received frames. A press checks the chosen server, opens a socket and waits in place for the
// outcome; errors and losses that arrive during the wait are left as flags for the waiting code.
// Received bytes are cut into frames, which become stored sweeps or decoded messages with a
// handler per type. A loss is handled later from the event loop, where the client may reconnect.
// attach must come before the first connection, because host() dereferences what it sets.
const QString kConnect = QStringLiteral("&Connect");
const QString kDisconnect = QStringLiteral("&Disconnect");

QString num(double v) {
    return common::strText(v);
}
// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int rounded(double v) {
    return static_cast<int>(common::roundHalfEven(v));
}

}  // namespace

NetClient::NetClient(Services services, QObject* parent) : QObject(parent), m_s(std::move(services)) {
    // Single shot, so one silent connection is reported once. connected() starts the timer, and
    // the first bytes in onData or a close from this side stop it.
    m_silence.setSingleShot(true);
    connect(&m_silence, &QTimer::timeout, this, &NetClient::serverSilent);
}

// Only reports the silence and keeps the link open, so late parameters are still taken. The
// timeout is in milliseconds: 10000 is shown as 10 s.
void NetClient::serverSilent() {
    if (!isConnected())
        return;
    status(QStringLiteral("Connected to ") + m_s.options.HOME +
               QStringLiteral(", but the server has sent nothing in ") +
               common::plainText(m_s.parametersTimeoutMs / 1000.0) + QStringLiteral(" s."),
           true);
}

NetClient::~NetClient() {
    if (m_socket) {
        // The signals are cut before the abort, so that closing the socket cannot call back into
        // an object that is being destroyed.
        QObject::disconnect(m_socket.get(), nullptr, this, nullptr);
        m_socket->abort();
    }
}

bool NetClient::clientMode() const {
    return m_s.run.isClientMode();
}
bool NetClient::DisconnectingFromServer() const {
    return m_s.net.DisconnectInProgress;
}

bool NetClient::isConnected() const {
    return m_socket && m_socket->isConnected();
}

void NetClient::status(const QString& text, bool logged) {
    m_s.log.setStatusText(text);
    // This text replaces a socket error on the status line, so the error no longer counts as
    // shown. onError writes its text past this method for that reason.
    m_socketErrorShown = false;
    if (logged)
        m_s.log.AddtoLog(text);
}

QString NetClient::connectCaption() const {
    return m_offersDisconnect ? kDisconnect : kConnect;
}

// The flag, not the socket's state, decides what the next press of the button does, so each path
// that ends a connection or an attempt has to set it back.
void NetClient::setOffersDisconnect(bool offers) {
    m_offersDisconnect = offers;
    host().controls.setCaption(ControlId::cmdConnect, connectCaption());
}

void NetClient::replaceSocket() {
    // The old socket goes without its events: a close from this side is not a loss.
    if (m_socket) {
        // The old socket may be the one whose signal is being handled now, so it is given up by
        // the pointer and deleted later from the event loop instead of at once.
        platform::TcpSocket* old = m_socket.release();
        QObject::disconnect(old, nullptr, this, nullptr);
        old->abort();
        old->deleteLater();
    }
    m_socket = m_s.makeSocket();
    platform::TcpSocket* raw = m_socket.get();
    connect(raw, &platform::TcpSocket::connected, this, &NetClient::onConnected);
    connect(raw, &platform::TcpSocket::errorOccurred, this, &NetClient::onError);
    connect(raw, &platform::TcpSocket::disconnected, this, &NetClient::onDisconnected);
    // The byte count in the signal is not used: onData reads whatever the socket holds at that
    // moment.
    connect(raw, &platform::TcpSocket::dataArrived, this, [this](std::int64_t) { onData(); });
}

void NetClient::disconnectSocket() {
    m_silence.stop();
    if (!m_socket)
        return;
    // With the signals cut first, this close never reaches onDisconnected, so it sets no pending
    // loss and starts no reconnection. Ownership of the socket then passes to closeAndForget.
    QObject::disconnect(m_socket.get(), nullptr, this, nullptr);
    closeAndForget(std::move(m_socket));
    setOffersDisconnect(false);
}

bool NetClient::serverSelected() const {
    // A server merely marked in the list does not count here; it takes a manual entry or a live
    // connection.
    return m_s.net.ManualEntryChosen || isConnected();
}

void NetClient::connectToChosenServer() {
    // The button is a toggle, so it is pressed only while no connection exists; a press on a live
    // link would end it.
    if (!isConnected())
        cmdConnectClick();
}

void NetClient::disconnectAfterSchedule() {
    if (isConnected())
        cmdConnectClick();
}

// Ends a wait in progress: the flag is read by the wait conditions and again after the wait, and
// cancel wakes the waiter itself. The manual choice is dropped too, so a later connect needs a new
// choice.
void NetClient::escapePressed() {
    m_s.run.EscPressed = true;
    m_s.net.ManualEntryChosen = false;
    m_s.waiter.cancel();
}

void NetClient::GetServerList() {
    m_s.run.EscPressed = false;
    // The list stays visible until resetRemoteView hides it, when an attempt with a usable address
    // begins.
    host().controls.setVisible(ControlId::List1, true);
    if (m_s.run.isClientMode()) {
        status(QStringLiteral("Retrieving Server List - Please Wait"), false);
        m_s.log.AddtoLog(QStringLiteral("Requesting server list."));
    }
    host().publisher.GetServerList();
}

void NetClient::cmdConnectClick() {
    m_s.log.setLastNamedRoutine(QStringLiteral("cmdConnect"));
    host().controls.setVisible(ControlId::LBLnormalize, false);
    host().controls.setVisible(ControlId::LBLCorrectionArray, false);
    // Read once at the start, because the steps below change the flag and the rest of the press
    // must stay on one path. A reconnection lands on the connect path, since DisconnectFromServer
    // has already set the button back.
    const bool disconnecting = m_offersDisconnect;
    if (disconnecting)
        GetServerList();
    m_s.run.ADCresOverRide = false;
    host().controls.setVisible(ControlId::LBLRCPLCP, false);
    m_s.run.EscPressed = false;
    host().controls.setWindowCaption(m_s.shell.MainCaption);

    if (disconnecting) {
        logRefusalCounts();
        // A disconnect by the user also gives up a live save that was waiting for the next run
        // start.
        m_resumeLiveSave = false;
        // While this is set, DisconnectFromServer does not reconnect. It is cleared again at the
        // end of this branch, after the wait in which other events can run.
        m_s.net.DisconnectRequested = true;
        host().controls.setEnabled(ControlId::cmdConnect, false);
        status(QStringLiteral("Disconnecting...."), false);
        if (isConnected()) {
            // The server's close is expected now: no loss handling.
            disconnectSocket();
            m_s.waiter.wait(2000, {});
        }
        setOffersDisconnect(false);
        host().controls.setEnabled(ControlId::cmdConnect, true);
        m_s.run.Scanning = false;
        if (m_s.run.ScheduleState > 0) {
            // Timer1 keeps running when DorvaneDoSchedule is set; the rest of the scheduled run's
            // state is reset either way.
            if (!m_s.options.DorvaneDoSchedule)
                host().controls.setTimerEnabled(ControlId::Timer1, false);
            status(QStringLiteral("Scheduled Run Stopped"), false);
            host().controls.setChecked(ControlId::mnuRunFromScheduleFile, false);
            m_s.run.ScheduleState = 0;
        }
        // The save button toggles, so it is pressed only when a live save runs; otherwise the
        // press would start one.
        if (host().live.recording.LiveSaving())
            host().saves.liveSaveButton.cmdXsave_Click();
        host().runButtons.setSaveVisible(false);
        host().controls.setEnabled(ControlId::mnuLoadDataFile, true);
        host().controls.setCaption(ControlId::LBLClients, QString());
        m_s.net.DisconnectRequested = false;
        return;
    }

    if (!host().publisher.selectedServer() && !m_s.net.ManualEntryChosen) {
        m_s.prompts.message(QStringLiteral(
            "Select an Observatory from the list to Connect to \r\nthen try again to connect."));
        return;
    }
    const QString observer = m_s.options.Observer.trimmed();
    // The observer name is what the client answers to the server's NameRequest, so no attempt is
    // made without one. The text "unknown" counts as missing.
    if (observer.isEmpty() || observer == QLatin1String("unknown")) {
        m_s.prompts.message(
            QStringLiteral("You must supply your observer name\r\n\r\nSee Identity / Antenna "));
        return;
    }
    // DisconnectInProgress is set while DisconnectFromServer reconnects through this method.
    // Clearing the count then would keep it from ever reaching kMaxReconnectsWithoutData.
    if (!m_s.net.DisconnectInProgress)
        m_reconnectsWithoutData = 0;  // the user's own attempt
    host().annotations.UnLoadDateEntryCharts();
    host().runButtons.setStartEnabled(false);
    host().average.restartAverage();
    // Bytes of an unfinished frame from the previous connection would otherwise be joined to the
    // first bytes of the new one.
    m_reader.clear();
    host().controls.setCaption(ControlId::LBLClients, QStringLiteral("Clients"));
    if (m_s.options.DetectTZ)
        m_s.shell.TZ = platform::timeZoneOffsetHours(m_s.clock);
    // Hours become a fraction of a day with the sign reversed: a TZ of -5 gives 5 / 24, about
    // 0.208.
    m_s.shell.UTCorrection = -m_s.shell.TZ / 24.0;
    ConnectToServer();
}

// Works in a fixed order: prepare, pick the server, set HOME, reset the view kept under that name,
// make the socket, then wait for the outcome. StartingRun is set by prepareForConnect and must be
// cleared on both ways out.
void NetClient::ConnectToServer() {
    prepareForConnect();
    const std::optional<ServerAddress> server = chosenServer();
    // prepareForConnect has disabled the button, so giving up here must enable it again or the
    // user could not retry.
    if (!server) {
        host().controls.setEnabled(ControlId::cmdConnect, true);
        m_s.net.ManualEntryChosen = false;
        m_s.run.StartingRun = false;
        return;
    }
    // HOME has to be set before resetRemoteView, which looks up the stored colour offsets under
    // it.
    m_s.options.HOME = state::safeNameComponent(server->name);
    m_s.net.RemoteIP = server->address;
    m_s.net.RemotePort = server->port;
    resetRemoteView();
    replaceSocket();
    m_s.net.RemoteAddressText = server->address;
    host().controls.setVisible(ControlId::mnuResetColortoRemote, false);
    showBanner(0, QByteArrayLiteral("<DATE>"));
    showBanner(1, QByteArrayLiteral("<DATE>"));
    connectAndWait(*server);
    m_s.net.ManualEntryChosen = false;
    m_s.run.StartingRun = false;
    // A loss during the attempt was only noted, because m_connecting held its handling back. It is
    // taken up here, once the attempt is over.
    handlePendingLoss();
}

void NetClient::prepareForConnect() {
    host().controls.setEnabled(ControlId::cmdConnect, false);
    storeOperatingMode(m_s.settings, m_s.run.OpMode);
    m_s.run.EscPressed = false;
    m_s.run.DualSpecFile = false;
    // After a loss the header in hand is kept for the reconnection; otherwise a blank one replaces
    // it. DisconnectFromServer clears ServerClosedLink only after its connect press returns, so
    // this test still sees the loss.
    if (!m_s.net.ServerClosedLink)
        m_s.data.takeBlankHeader();
    host().drawnCharts.drawing.setChartHasData(false);
    m_s.shell.ClockMsgs = QStringList{QString()};
    m_s.data.setAntenna(AntennaField::Azimuth, {}, 0);
    m_s.data.setAntenna(AntennaField::Elevation, {}, 0);
    m_s.data.setAntenna(AntennaField::Type, QStringLiteral("unspecified"), 0);
    m_s.data.setAntenna(AntennaField::Polarization0, QStringLiteral("unspecified"), 0);
    m_s.data.setAntenna(AntennaField::Polarization1, QStringLiteral("unspecified"), 0);
    m_s.run.StartingRun = true;
    if (m_clock)
        m_clock->prepareClockForRun();
}

std::optional<NetClient::ServerAddress> NetClient::chosenServer() {
    ServerAddress server;
    int port = 0;
    const auto selected = host().publisher.selectedServer();
    // A manual entry takes precedence over a server that is also marked in the list.
    if (m_s.net.ManualEntryChosen) {
        server.name = QStringLiteral("Manual Entry");
        server.address = m_s.options.ManualIP.trimmed();
        port = m_s.options.ManualPort;
    } else if (selected) {
        server.name = selected->name;
        server.address = selected->address.trimmed();
        port = selected->port;
    } else {
        m_s.prompts.message(QStringLiteral("Select a Server and Connect Again."));
        return std::nullopt;
    }
    // ConnectToServer clears ManualEntryChosen when the attempt ends. This copy outlives it and
    // lets DisconnectFromServer restore the choice for a reconnection.
    m_s.net.LastWasManual = m_s.net.ManualEntryChosen;
    // The range is checked while the port is still an int. Narrowed to 16 bits first, 70000 would
    // turn into 4464 and pass as a valid port.
    if (port < 1 || port > 65535 || server.address.isEmpty()) {
        status(QStringLiteral("Bad server address or port: ") + state::printableText(server.address) +
                   QLatin1Char(':') + common::plainText(port),
               true);
        return std::nullopt;
    }
    server.port = static_cast<std::uint16_t>(port);
    return server;
}

void NetClient::resetRemoteView() {
    // Colour offsets kept for this server.
    const QString& home = m_s.options.HOME;
    for (int which = 1; which <= 2; ++which) {
        double offset = display::storedServerColourOffset(m_s.settings, home, which);
        // A stored offset outside 0 to 2500 is replaced by 0: 2600 and -1 both become 0, while
        // 2500 is kept.
        if (offset < 0 || offset > 2500)
            offset = 0;
        host().colours.SetColorOffset(offset, which);
    }
    // Values of the previous server must not be offered as this one's, so both go back to the mark
    // for none until new frames arrive.
    m_remoteColorOffset[0] = m_remoteColorOffset[1] = -999;
    m_remoteColorGain[0] = m_remoteColorGain[1] = -999.0;
    host().corrections.markCorrectionAbsent();
    host().controls.setVisible(ControlId::LBLCorrectionArray, false);
    host().controls.setCaption(ControlId::mnuLoadCorrectionFile, QStringLiteral("Load Correction File"));
    host().controls.setVisible(ControlId::List1, false);
}

void NetClient::connectAndWait(const ServerAddress& server) {
    const QString& home = m_s.options.HOME;
    status(QStringLiteral("Attempting Connection to: ") + home + QStringLiteral("  Escape Cancels"), true);
    // The flags of an earlier attempt are cleared before connectToHost, because events of the new
    // socket set them and a later reset could wipe out a fresh error, loss or first byte.
    m_errorRaised = false;
    m_lossPending = false;
    m_receivedSinceConnect = false;
    m_silence.stop();
    logRefusalCounts();
    m_socket->connectToHost(server.address, server.port);
    platform::TcpSocket* socket = m_socket.get();
    m_connecting = true;
    // Events run during this wait and can replace the socket. The condition therefore compares the
    // pointers first and calls the remembered socket only while it is still the current one.
    // m_connecting marks the wait, so that a loss inside it is left for ConnectToServer.
    const platform::WaitEnd end = m_s.waiter.wait(kConnectTimeoutMs, [this, socket] {
        return m_socket.get() != socket || socket->isConnected() || m_lossPending || m_errorRaised ||
               m_s.run.EscPressed || m_s.run.Quitting;
    });
    m_connecting = false;
    // onError also sets EscPressed and cancels the waiter, so a socket error ends the attempt on
    // the same path as the user's Escape.
    const bool escaped = end == platform::WaitEnd::Escape || m_s.run.EscPressed || m_errorRaised;
    if (end == platform::WaitEnd::Quit || escaped || end == platform::WaitEnd::Deadline) {
        // A socket error the user still reads is not replaced by the cancel message.
        const bool errorOnLine = m_socketErrorShown && m_s.log.statusMessages() == m_socketErrorMessage;
        // The flag falls when this client writes another status, and the message number differs
        // when something else has written one. Only if both still match is the error on the line
        // and the cancel text withheld.
        if (!errorOnLine && escaped)
            status(QStringLiteral("Connection Attempt to ") + home + QStringLiteral(" Canceled by lifeform."),
                   false);
        if (end == platform::WaitEnd::Deadline)
            status(QStringLiteral("Connection Attempt to ") + home + QStringLiteral(" Timed Out."), true);
        // The pointers are compared first here as well, since the remembered socket may have been
        // replaced during the wait.
        if (m_socket.get() == socket && !socket->isConnected())
            socket->abort();
        setOffersDisconnect(false);
        host().controls.setEnabled(ControlId::cmdConnect, true);
        // The flag has done its work; left set, it would count as an Escape in later code that
        // reads it.
        m_s.run.EscPressed = false;
    } else if (isConnected()) {
        connected();
    } else {
        status(QStringLiteral("Not Connected"), false);
        setOffersDisconnect(false);
        host().controls.setEnabled(ControlId::cmdConnect, true);
    }
}

void NetClient::connected() {
    host().saves.saved.resetSaveRange();
    status(QStringLiteral("Connected  Using ") + m_s.options.LocalIP + QLatin1Char(':') +
               common::plainText(m_socket->localPort()),
           false);
    // The caption stays empty until the server's ObservatoryName frame fills it.
    host().controls.setWindowCaption(QString());
    setOffersDisconnect(true);
    host().drawnCharts.drawing.setChartHasData(false);
    host().controls.setTimerEnabled(ControlId::Timer2, true);
    // The server's first bytes can arrive while connectAndWait is still waiting. The silence timer
    // would then have nothing left to stop it, so it is not started.
    if (!m_receivedSinceConnect)
        m_silence.start(m_s.parametersTimeoutMs);
    // The pictures of the server's run are listed afresh.
    m_s.shell.TopPics = QStringList{QString()};
    m_s.shell.BottomPics = QStringList{QString()};
    host().controls.setEnabled(ControlId::cmdConnect, true);
}

// Runs from the socket's signal, normally inside the wait of connectAndWait, and only updates the
// display. The remaining setup is done by connected() after that wait ends.
void NetClient::onConnected() {
    status(QStringLiteral("Connected to Remote"), false);
    m_s.log.AddtoLog(QStringLiteral("Connected to Remote ") + m_s.net.RemoteAddressText);
    setOffersDisconnect(true);
}

void NetClient::onError(int code, const QString& description) {
    (void)code;
    const QString text = QStringLiteral("Socket Error: ") + description;
    // Written straight to the log object, because status() would clear the flag set next. The
    // message number is read after the text is set, so that it belongs to this error.
    m_s.log.setStatusText(text);
    m_socketErrorShown = true;
    m_socketErrorMessage = m_s.log.statusMessages();
    m_s.log.AddtoLog(QStringLiteral("SocketClient - ") + text + QStringLiteral("  Last Named Routine: ") +
                     m_s.shell.LastNamedRoutine);
    m_errorRaised = true;
    // Together with cancel this ends a wait that is running, be it for a connection or for a save
    // to finish before reconnecting.
    m_s.run.EscPressed = true;
    m_s.waiter.cancel();
}

void NetClient::onDisconnected() {
    // Tells prepareForConnect that the next attempt follows a loss, so that the header is kept.
    m_s.net.ServerClosedLink = true;
    // Handled after the socket's own event, and after a connect attempt or a loss handling that
    // is running now, so no loss is passed over.
    m_lossPending = true;
    handlePendingLoss();
}

void NetClient::handlePendingLoss() {
    // The loss stays pending while an attempt or another loss handling runs; both call this method
    // again when they end.
    if (!m_lossPending || m_connecting || m_s.net.DisconnectInProgress)
        return;
    m_lossPending = false;
    // Handled outside the waits that may be running now.
    QTimer::singleShot(0, this, [this] {
        if (!m_connecting && !m_s.net.DisconnectInProgress && !isConnected())
            DisconnectFromServer();
    });
}

void NetClient::DisconnectFromServer() {
    if (m_s.net.DisconnectInProgress) {
        m_lossPending = true;
        return;  // one loss handling at a time; this one follows it
    }
    // Stays set through the waits and the reconnection below. Meanwhile it holds back a second
    // loss and tells cmdConnectClick that the attempt is not the user's own.
    m_s.net.DisconnectInProgress = true;
    m_s.log.setLastNamedRoutine(QStringLiteral("DisconnectFromServer"));
    logRefusalCounts();
    status(QStringLiteral("Disconnected from Remote"), false);
    m_s.log.AddtoLog(QStringLiteral("Disconnected from Remote ") + m_s.net.RemoteAddressText +
                     QStringLiteral("  ") + state::printableText(m_s.options.HOME, 20));
    setOffersDisconnect(false);
    host().runButtons.setStartEnabled(false);
    host().controls.setCaption(ControlId::LBLClients, QString());
    // Read before StopChart runs. m_resumeLiveSave is included so that a save still waiting to go
    // on after an earlier loss survives this one too.
    const bool wasLiveSaving = host().live.recording.LiveSaving() || m_resumeLiveSave;
    if (m_s.run.Scanning)
        host().runCommands.StopChart();
    host().controls.setEnabled(ControlId::mnuChartNavigation, true);
    host().controls.setEnabled(ControlId::mnuLoadDataFile, true);
    host().controls.setVisible(ControlId::LBLRCPLCP, false);

    // With a limit of 3, losses in a row without data find counts of 0, 1 and 2 and reconnect; the
    // fourth finds 3 and gives up. Received bytes set the count back to 0 in onData.
    const bool giveUp = m_reconnectsWithoutData >= kMaxReconnectsWithoutData;
    if (!m_s.net.DisconnectRequested && clientMode() && giveUp) {
        status(QStringLiteral("The server closed ") + common::plainText(m_reconnectsWithoutData) +
                   QStringLiteral(" connections without sending anything: not reconnecting."),
               true);
    } else if (!m_s.net.DisconnectRequested && clientMode()) {
        status(QStringLiteral("Recovering"), true);
        // A socket error may have set this before the loss. Left set, it would end the wait below
        // at once and cancel the reconnection.
        m_s.run.EscPressed = false;
        // Gives a save in progress up to 10 seconds to finish. Reaching the deadline is not a
        // cancel: the reconnection then goes ahead.
        const platform::WaitEnd end = m_s.waiter.wait(kRecoverWaitMs, [this] {
            return !host().saves.saved.SaveInProgress() || m_s.run.EscPressed || m_s.run.Quitting;
        });
        if (end == platform::WaitEnd::Escape || end == platform::WaitEnd::Quit || m_s.run.EscPressed ||
            m_s.run.Quitting) {
            status(QStringLiteral("Reconnection canceled."), true);
        } else {
            // A manually entered server is reconnected as well, not only a listed one.
            if (m_s.net.LastWasManual)
                m_s.net.ManualEntryChosen = true;
            // Counted before the press, because data can arrive during the attempt and reset the
            // count. Counting afterwards would turn that 0 into 1.
            ++m_reconnectsWithoutData;
            cmdConnectClick();
            // The server's run may already have started while the press was waiting, so the resume
            // is tried at once. If no run is on yet, the flag stays for the RunStarted frame.
            m_resumeLiveSave = wasLiveSaving && isConnected();
            resumeLiveSave();
            m_s.net.ServerClosedLink = false;
        }
        m_s.run.EscPressed = false;
    }
    m_s.net.DisconnectInProgress = false;
    // Whatever ran meanwhile, the client ends idle or connected, its button saying which.
    if (!isConnected()) {
        setOffersDisconnect(false);
        host().controls.setEnabled(ControlId::cmdConnect, true);
    }
    // A loss that came in during this handling was only marked; with DisconnectInProgress cleared
    // it can now be queued.
    handlePendingLoss();
}

void NetClient::logRefusalOnce(Refusal kind, const QString& text) {
    // The count rises on each call, but only the step from 0 to 1 logs. Five bad sweeps leave one
    // detailed line here and a total of 5 from logRefusalCounts.
    if (m_refusals[static_cast<int>(kind)]++ == 0)
        m_s.log.AddtoLog(text + QStringLiteral(" (logged once per run)"));
}

void NetClient::logRefusalCounts() {
    // The texts are matched to Refusal by position, so a new kind needs its text at the same
    // place. The assertion below checks the number of texts, not their order.
    static const char* const kWhat[] = {
        "Sweeps from the server ignored",           "Channel counts from the server clamped",
        "Latitudes from the server ignored",        "Longitudes from the server ignored",
        "Frames from the server dropped",           "Low frequencies from the server ignored",
        "High frequencies from the server ignored", "Tuned frequencies from the server ignored"};
    static_assert(std::size(kWhat) == static_cast<size_t>(Refusal::Count));
    for (size_t k = 0; k < std::size(kWhat); ++k) {
        if (m_refusals[k] > 0)
            m_s.log.AddtoLog(QString::fromLatin1(kWhat[k]) + QStringLiteral(" in this run: ") +
                             common::plainText(static_cast<double>(m_refusals[k])));
        // Setting the count to zero also re-arms logRefusalOnce, so the next refusal of this kind
        // is logged in detail again.
        m_refusals[k] = 0;
    }
}

void NetClient::resumeLiveSave() {
    // The run start may have started a save itself ("Start Saving On Connection"); the
    // Start/Stop Saving toggle would end that one, so it only starts a save where none runs.
    if (!m_resumeLiveSave || !m_s.run.Scanning)
        return;
    // Cleared only once a run is on; before that the early return keeps the request for a later
    // run start.
    m_resumeLiveSave = false;
    if (!host().live.recording.LiveSaving())
        host().saves.liveSaveButton.cmdXsave_Click();
}

void NetClient::SendToServer(const ClientRequest& m) {
    m_s.log.setLastNamedRoutine(QStringLiteral("SendToServer"));
    if (!clientMode() || !isConnected())
        return;
    // The outcome of the write is dropped here; sendRequest is the variant that reports it.
    m_socket->write(encode(m));
}

bool NetClient::sendRequest(const ClientRequest& request) {
    if (!isConnected())
        return false;
    // The answer arrives in a frame type that can also carry a colour offset. This flag tells the
    // handler which of the two meanings to use.
    if (std::holds_alternative<from_client::InputStateRequest>(request))
        m_inputRequestPending = true;
    return m_socket->write(encode(request)) > 0;
}

bool NetClient::sendReceiverCommand(const ClientRequest& command) {
    // LocalControl is tested apart from the connection, so a connected client without it sends
    // nothing and gets false.
    if (!m_s.run.LocalControl || !isConnected())
        return false;
    return m_socket->write(encode(command)) > 0;
}

void NetClient::SendParamsToServer() {
    if (!m_s.run.LocalControl || !isConnected())
        return;
    const double low = m_s.run.LowF;
    const double high = m_s.run.HiF;
    // An edge goes out twice in its frame, as text divided by 1e6 and as the full value: 20000000
    // is sent as the text for 20 together with 20000000. The flag is false for the low edge and
    // true for the high one.
    m_socket->write(encode(from_client::SetBand{false, common::plainText(low / 1e6), low}));
    m_socket->write(encode(from_client::SetBand{true, common::plainText(high / 1e6), high}));
    m_socket->write(encode(from_client::ClientText{QStringLiteral("Params Received From Control Client")}));
}

void NetClient::requestClientList() {
    if (clientMode() && isConnected()) {
        sendRequest(from_client::ClientListRequest{});
    }
}

// Reads what has arrived, cuts it into frames and applies them in order. The socket is remembered,
// because a handler can run events that replace it, and frames of the old connection must not
// touch the new one.
void NetClient::onData() {
    if (!m_socket)
        return;
    platform::TcpSocket* socket = m_socket.get();
    // The reader needs the current sweep length before it is fed, since the geometry may have
    // changed since the last call.
    m_reader.setSweepBytes(m_s.run.geometry.SweepBytes);
    // Frame everything first, so a nested data event sees the kept bytes already stored.
    const QByteArray bytes = socket->readAll();
    if (!bytes.isEmpty()) {
        // One byte is enough to show that the server answers: it ends the silence watch and the
        // row of fruitless reconnections.
        m_reconnectsWithoutData = 0;
        m_receivedSinceConnect = true;
        m_silence.stop();
    }
    QList<Frame> frames = m_reader.feed(bytes);
    // The reader only counts its resyncs, so a difference from the remembered count means that a
    // frame was dropped in this feed.
    if (m_reader.resyncs() != m_readerResyncs) {
        m_readerResyncs = m_reader.resyncs();
        logRefusalOnce(Refusal::OversizedFrame, QStringLiteral("Frame from the server dropped: more than ") +
                                                    common::strText(kDefaultKeptBytesLimit) +
                                                    QStringLiteral(" bytes without its end."));
    }
    while (!frames.isEmpty()) {
        for (const Frame& f : frames) {
            if (m_socket.get() != socket)
                return;  // replaced while a frame was applied
            if (f.kind == Frame::Kind::Sweep) {
                // The length is taken from the geometry for each sweep, because an earlier frame
                // in the same list may have changed the channel count. An empty record marks a
                // sweep of the wrong length.
                const QByteArray record = sweepRecordOf(f, m_s.run.geometry.SweepBytes);
                if (!record.isEmpty())
                    m_s.storeSweep(record);
                else
                    logRefusalOnce(Refusal::WrongLengthSweep,
                                   QStringLiteral("Sweep from the server ignored: ") +
                                       common::strText(static_cast<double>(f.bytes.size())) +
                                       QStringLiteral(" bytes where ") +
                                       common::strText(m_s.run.geometry.SweepBytes) +
                                       QStringLiteral(" were expected."));
            } else {
                dispatch(f.code, f.bytes);
            }
        }
        frames.clear();
        // A new channel count: a sweep held back for the old length may be whole now.
        if (m_reader.sweepBytes() != m_s.run.geometry.SweepBytes) {
            m_reader.setSweepBytes(m_s.run.geometry.SweepBytes);
            // Feeding no bytes makes the reader look again at what it kept, now with the new
            // length. The loop ends when the lengths agree and no frames are left.
            frames = m_reader.feed({});
        }
    }
}

void NetClient::applyColorOffset(int which, double value) {
    // The value must pass acceptedColorOffset before it reaches the display; a refused one leaves
    // the present offset as it is.
    const auto offset = acceptedColorOffset(value);
    if (!offset) {
        m_s.log.AddtoLog(QStringLiteral("Colour offset from the server ignored:") + num(value));
        return;
    }
    apply(from_server::ColorOffset{which, static_cast<double>(*offset)});
}

void NetClient::dispatch(int code, const QByteArray& payload) {
    const Decoded<ServerMessage> decoded = decodeServerFrame(code, payload);
    if (const auto* rejection = std::get_if<FrameRejection>(&decoded)) {
        reject(*rejection);
        return;
    }
    // The message's type selects the apply overload, so a type added to ServerMessage needs a
    // handler here before this compiles.
    std::visit([this](const auto& message) { apply(message); }, std::get<ServerMessage>(decoded));
}

void NetClient::reject(const FrameRejection& rejection) {
    // A rejection without a description is dropped silently. The codes listed below are logged
    // once and then counted; others are logged on every occurrence.
    if (rejection.what.isEmpty())
        return;
    const QString text = rejection.what + QStringLiteral(" from the server ignored:") + rejection.detail;
    // A server repeats its station with every parameter block: log the first of a run only.
    switch (rejection.code) {
        case codes::Latitude:
            return logRefusalOnce(Refusal::Latitude, text);
        case codes::Longitude:
            return logRefusalOnce(Refusal::Longitude, text);
        case codes::LowFrequency:
            return logRefusalOnce(Refusal::LowFrequency, text);
        case codes::HighFrequency:
            return logRefusalOnce(Refusal::HighFrequency, text);
        case codes::TunedFrequency:
            return logRefusalOnce(Refusal::TunedFrequency, text);
        default:
            m_s.log.AddtoLog(text);
    }
}

void NetClient::apply(const from_server::RemoteSweeping&) {
    status(QStringLiteral("Remote is Sweeping"), true);
}

// Ends the run but not the connection: the refusal totals are logged now, and a later RunStarted
// can begin another run on the same link.
void NetClient::apply(const from_server::RemoteSweepStopped&) {
    status(QStringLiteral("Remote Sweep Stopped"), true);
    logRefusalCounts();
    if (m_s.run.Scanning)
        host().runCommands.StopChart();
}

void NetClient::apply(const from_server::ServerText& m) {
    // Without this, a colour offset that follows a refused request would be taken for the input
    // state.
    m_inputRequestPending = false;  // a refusal answers the input request too
    status(m.text, false);
    m_s.log.AddtoLog(QStringLiteral("Server Msg: ") + m.text);
}

void NetClient::apply(const from_server::ReceiverBusy& m) {
    if (m.busy)
        host().icom.Set8500Busy();
    else
        host().icom.Reset8500Busy();
}

void NetClient::apply(const from_server::HeaderText& m) {
    m_s.data.setHeaderText(m.field, m.bytes);
}

void NetClient::apply(const from_server::ObservatoryName& m) {
    m_s.data.setHeaderText(HeaderField::Observatory, m.bytes);
    m_s.options.HOME = m.home;
    host().controls.setWindowCaption(m_s.shell.MainCaption + m_s.options.HOME);
}

void NetClient::apply(const from_server::HeaderValue& m) {
    m_s.data.setHeaderValue(m.field, m.value);
}

void NetClient::apply(const from_server::Notes& m) {
    m_s.data.TempNotesString = m.bytes;
}

void NetClient::apply(const from_server::ReceiverKind& m) {
    m_s.run.RCVR = m.kind;
    m_s.run.RcvrUnknown = false;
    if (m.selectsMenu)
        host().runCommands.SelectSpecMenu(m.kind);
}

// Changes the record length, possibly in the middle of a run. Waiting sweeps are drained and the
// live save is ended at the old count, then the geometry and the correction arrays change, and
// last a new live save begins.
void NetClient::apply(const from_server::ChannelCount& m) {
    const int channels = m.channels;
    if (const int used = state::SweepGeometry::clampChannels(channels); used != channels)
        logRefusalOnce(Refusal::ClampedChannels, QStringLiteral("Channel count from the server clamped:") +
                                                     num(channels) + QStringLiteral(" to") + num(used));
    const int before = m_s.run.geometry.NumChannels;
    // Sweeps already stored have the old length, so they must be drained before SetNumChannels
    // below.
    if (m_s.run.Scanning && channels != before)
        m_remoteRun->drainSweeps();
    // One data file holds records of one length: the recording so far ends as a whole file at
    // the old count, and a new pair takes the sweeps of the new count.
    const bool splitLiveSave = m_s.run.Scanning && host().live.recording.LiveSaving() &&
                               state::SweepGeometry::clampChannels(channels) != before;
    // The test above uses the clamped count, so a request that clamps to the present count does
    // not split the recording.
    if (splitLiveSave) {
        m_s.log.AddtoLog(QStringLiteral("Channel count changed by the server from") + num(before) +
                         QStringLiteral(" to") + num(channels) +
                         QStringLiteral(": live save file ended, a new one follows."));
        host().saves.liveSaveButton.cmdXsave_Click();
    }
    m_s.data.setHeaderValue(HeaderField::NumChannels, channels);
    host().runCommands.SetNumChannels(channels);
    // Sized from the geometry, not from the number received, because the count in use may have
    // been clamped.
    host().corrections.resetCorrectionArrays(m_s.run.geometry.NumChannels);
    host().controls.relayout();
    // Restarted only if the press above did end the save. The state is set directly here, without
    // going through the toggle button again.
    if (splitLiveSave && !host().live.recording.LiveSaving()) {
        host().live.recording.setLiveSaving(true);
        host().live.recording.InitLiveSave();
    }
}

void NetClient::apply(const from_server::TunedFrequency& m) {
    // Only reports the change: 20100000 Hz is shown as 20.100 MHz.
    status(QStringLiteral("Freq changed to: ") + common::formatNumber(m.hz / 1e6, u"#0.000") +
               QStringLiteral(" MHz"),
           true);
}

void NetClient::apply(const from_server::ControllerReset&) {
    status(QStringLiteral("FS200 Controller Reset"), true);
}

void NetClient::apply(const from_server::AntennaText& m) {
    m_s.data.setAntenna(m.field, m.text, 0);
}

void NetClient::apply(const from_server::AntennaAngle& m) {
    m_s.data.setAntenna(m.field, {}, m.degrees);
}

void NetClient::apply(const from_server::NoiseBlanker& m) {
    host().icom.setIcomNoiseBlanker(m.on ? 1 : 0);
    m_s.log.AddtoLog(m.on ? QStringLiteral("Noise Blanker Turned ON")
                          : QStringLiteral("Noise Blanker Turned OFF"));
}

void NetClient::apply(const from_server::ReceiverMode& m) {
    host().icom.setIcomMode(m.text.trimmed());
    m_s.log.AddtoLog(QStringLiteral("Rcvr Mode is ") + m.text);
}

void NetClient::apply(const from_server::ReceiverVolume& m) {
    host().icom.setIcomVolume(m.text.trimmed(), m.volume);
    m_s.log.AddtoLog(QStringLiteral("Rcvr Vol is ") + m.text);
}

void NetClient::apply(const from_server::IcomFrequency& m) {
    host().icom.setIcomFrequency(m.hz);
    status(QStringLiteral("R8500 Frequency Retrieved."), false);
}

void NetClient::apply(const from_server::Banner& m) {
    showBanner(m.which, m.text);
}

void NetClient::showBanner(int which, const QByteArray& text) {
    // Index 1 is the bottom banner and other values fall to the top one. The bytes are decoded as
    // Windows-1252, and the text is stored before the draw call, which is given only the index.
    m_s.options.BannerInUse[which == 1 ? 1 : 0] = common::fromWindows1252(text);
    host().banners.DrawBanner(which);
}

void NetClient::apply(const from_server::FrequencyBox& m) {
    host().charts.setFrequencyBox(m.high, m.text);
}

void NetClient::apply(const from_server::SetUpCharts&) {
    host().drawnCharts.setUp.SetUpCharts();
    if (m_s.run.liveTwoReceivers())
        host().drawnCharts.setUp.ShowLowerDisplay();
}

void NetClient::apply(const from_server::RunStarted&) {
    // Totals are logged before the new run starts, so that refusals so far are not counted to it.
    logRefusalCounts();
    m_remoteRun->startRemoteRun();
    // Comes after the run start, because resumeLiveSave does nothing unless Scanning is set.
    resumeLiveSave();
}

void NetClient::apply(const from_server::NameRequest&) {
    SendToServer(from_client::ClientName{m_s.options.Observer});
}

void NetClient::apply(const from_server::ClientList& m) {
    host().controls.showMessageWindow(m_s.options.HOME + QStringLiteral(" Client List  ") +
                                      m_s.clock.localNow().toString(QStringLiteral("HH:mm:ss")) +
                                      QStringLiteral("\r\n") + m.text);
}

void NetClient::apply(const from_server::ClientCount& m) {
    host().controls.setCaption(ControlId::LBLClients, m.text);
}

void NetClient::apply(const from_server::AdcResolution& m) {
    m_s.run.ADCres = m.adc;
    // Marks the resolution as given by the server. The next press of the connect button clears the
    // mark.
    m_s.run.ADCresOverRide = true;
    host().colours.scaleToADCres();
    host().controls.setCaption(ControlId::LBLADCres,
                               QStringLiteral("ADC resolution: ") + QString::number(m.adc));
}

// One frame type carries two meanings. With a request pending, its text is the input state and the
// flag is used up; the next such frame without a new request sets colour offset 1.
void NetClient::apply(const from_server::InputStateOrColorOffset& m) {
    if (!m_inputRequestPending) {
        applyColorOffset(1, m.value);
        return;
    }
    // The answer to our input-state request, not a colour offset.
    m_inputRequestPending = false;
    m_s.net.RemoteInputState = m.text.trimmed();
    status(QStringLiteral("Remote Input: ") + m_s.net.RemoteInputState, false);
}

void NetClient::apply(const from_server::ColorOffset& m) {
    const int offset = rounded(m.offset);
    // which counts from 1 and the array from 0, so offset 2 is kept in slot 1. The accessor
    // RemoteColorOffset follows the same mapping.
    m_remoteColorOffset[m.which - 1] = static_cast<std::int16_t>(offset);
    host().colours.SetColorOffset(offset, m.which);
    host().controls.setVisible(ControlId::mnuResetColortoRemote, true);
}

void NetClient::apply(const from_server::ColorGain& m) {
    m_remoteColorGain[m.which - 1] = m.gain;
    if (m.which == 2)
        host().colours.SetColorGain2(m.gain);
    else
        host().colours.SetColorGain(m.gain);
    host().controls.setVisible(ControlId::mnuResetColortoRemote, true);
}

void NetClient::apply(const from_server::CorrectionValue& m) {
    const int channels = m_s.run.geometry.NumChannels;
    // Positions beyond the current channel count are ignored: with 300 channels, 301 is dropped,
    // while 300 is stored and also completes the table.
    if (m.position > channels)
        return;
    const int index = rounded(m.position);
    host().corrections.setCorrectionValue(index, m.value, m.value2);
    // Completion depends on the last position arriving, not on a count of the values received, so
    // the server's ChannelCount has to be applied before these frames.
    if (index == channels)
        host().corrections.correctionComplete();
}

void NetClient::apply(const from_server::CorrectionFileName& m) {
    host().corrections.setCorrectionFileName(m.name);
}

}  // namespace spectrograph::network
