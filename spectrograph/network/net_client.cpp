// Client mode.

#include "spectrograph/network/net_client.h"

#include "common/internet.h"
#include "common/number_text.h"
#include "common/text_1252.h"
#include "platform/clock.h"
#include "platform/settings_store.h"
#include "platform/tcp_socket.h"
#include "platform/user_prompts.h"
#include "spectrograph/network/net_server.h"
#include "spectrograph/network/network_host.h"
#include "spectrograph/network/run_control.h"
#include "spectrograph/network/waiter.h"
#include "spectrograph/shell/state/network_state.h"
#include "spectrograph/shell/state/run_state.h"
#include "spectrograph/shell/state/session_log.h"
#include "spectrograph/shell/state/shell_options.h"
#include "spectrograph/shell/state/shell_state.h"

namespace spectrograph::network {
namespace {

const QString kApp = QStringLiteral("Zidizedaduve");
const QString kSection = QStringLiteral("Settings");
const QString kConnect = QStringLiteral("&Connect");
const QString kDisconnect = QStringLiteral("&Disconnect");

QString num(double v) {
    return common::strText(v);
}
int rounded(double v) {
    return static_cast<int>(common::roundHalfEven(v));
}

// A frequency box's text as the run start reads it: the leading number, "," taken as ".".
double frequencyBoxValue(QString text) {
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    return common::val(QStringView(text));
}

// A frequency in MHz a receiver can be on: above 0 and at most the high box's 3000 MHz. The
// low box's 17-30 MHz is the FS200's tuning range only; a server's band may lie elsewhere.
bool frequencyAccepted(double valueMHz) {
    return valueMHz > 0.0 && valueMHz <= 3000.0;
}

QByteArray padded(const QByteArray& text, int width) {
    QByteArray out = text.left(width);
    if (out.size() < width)
        out.append(QByteArray(width - out.size(), ' '));
    return out;
}

}  // namespace

NetClient::NetClient(Services services, QObject* parent) : QObject(parent), m_s(std::move(services)) {}

NetClient::~NetClient() {
    if (m_socket) {
        QObject::disconnect(m_socket.get(), nullptr, this, nullptr);
        m_socket->abort();
    }
}

bool NetClient::clientMode() const {
    return m_s.run.OpMode == static_cast<int>(state::OperatingMode::Client);
}
bool NetClient::isConnected() const {
    return m_socket && m_socket->isConnected();
}

void NetClient::status(const QString& text, bool logged) {
    m_s.log.setStatusText(text);
    if (logged)
        m_s.log.AddtoLog(text);
}

void NetClient::setConnectCaption(const QString& caption) {
    m_connectCaption = caption;
    m_s.host.window.setCaption(QStringLiteral("cmdConnect"), caption);
}

void NetClient::replaceSocket() {
    // The old socket goes without its events: a close from this side is not a loss.
    if (m_socket) {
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
    connect(raw, &platform::TcpSocket::dataArrived, this, [this](std::int64_t) { onData(); });
}

void NetClient::disconnectSocket() {
    if (!m_socket)
        return;
    QObject::disconnect(m_socket.get(), nullptr, this, nullptr);
    closeAndForget(std::move(m_socket));
    setConnectCaption(kConnect);
}

void NetClient::escapePressed() {
    m_s.run.EscPressed = true;
    m_s.net.ManualEntryChosen = false;
    m_s.waiter.cancel();
}

void NetClient::cmdConnectClick() {
    m_s.log.setLastNamedRoutine(QStringLiteral("cmdConnect"));
    m_s.host.window.setVisible(QStringLiteral("LBLnormalize"), false);
    m_s.host.window.setVisible(QStringLiteral("LBLCorrectionArray"), false);
    const bool disconnecting = m_connectCaption != kConnect;
    if (disconnecting)
        m_s.host.window.GetServerList();
    m_s.run.ADCresOverRide = false;
    m_s.host.window.setVisible(QStringLiteral("LBLRCPLCP"), false);
    m_s.run.EscPressed = false;
    m_s.host.window.setWindowCaption(m_s.shell.MainCaption);

    if (disconnecting) {
        m_resumeLiveSave = false;
        m_s.net.DisconnectRequested = true;
        m_s.host.window.setEnabled(QStringLiteral("cmdConnect"), false);
        status(QStringLiteral("Disconnecting...."), false);
        if (isConnected()) {
            // The server's close is expected now: no loss handling.
            disconnectSocket();
            m_s.waiter.wait(2000, {});
        }
        setConnectCaption(kConnect);
        m_s.host.window.setEnabled(QStringLiteral("cmdConnect"), true);
        m_s.run.Scanning = false;
        if (m_s.run.ScheduleState > 0) {
            if (!m_s.options.DorvaneDoSchedule)
                m_s.host.window.setTimerEnabled(QStringLiteral("Timer1"), false);
            status(QStringLiteral("Scheduled Run Stopped"), false);
            m_s.host.window.setChecked(QStringLiteral("mnuRunFromScheduleFile"), false);
            m_s.run.ScheduleState = 0;
        }
        if (m_s.host.files.LiveSaving())
            m_s.host.files.stopLiveSave();
        m_s.host.window.setVisible(QStringLiteral("cmdXsave"), false);
        m_s.host.window.setEnabled(QStringLiteral("mnuLoadDataFile"), true);
        m_s.host.window.setCaption(QStringLiteral("LBLClients"), QString());
        m_s.net.DisconnectRequested = false;
        return;
    }

    if (!m_s.host.publisher.selectedServer() && !m_s.net.ManualEntryChosen) {
        m_s.prompts.message(QStringLiteral(
            "Select an Observatory from the list to Connect to \r\nthen try again to connect."));
        return;
    }
    const QString observer = m_s.options.Observer.trimmed();
    if (observer.isEmpty() || observer == QLatin1String("unknown")) {
        m_s.prompts.message(
            QStringLiteral("You must supply your observer name\r\n\r\nSee Identity / Antenna "));
        return;
    }
    m_s.host.annotations.UnLoadDateEntryCharts();
    m_s.host.window.setEnabled(QStringLiteral("cmdStart"), false);
    m_s.host.pictures.resetColumnSweepCount();
    m_reader.clear();
    m_s.host.window.setCaption(QStringLiteral("LBLClients"), QStringLiteral("Clients"));
    if (m_s.options.DetectTZ) {
        const QDateTime now = m_s.clock.utcNow();
        m_s.shell.TZ = m_s.clock.zoneOffsetSeconds(now) / 3600.0;
    }
    m_s.shell.UTCorrection = -m_s.shell.TZ / 24.0;
    ConnectToServer();
}

void NetClient::ConnectToServer() {
    m_s.host.window.setEnabled(QStringLiteral("cmdConnect"), false);
    m_s.settings.setValue(kApp, kSection, QStringLiteral("OpMode"), num(m_s.run.OpMode));
    m_s.run.EscPressed = false;
    m_s.run.DualSpecFile = false;
    if (!m_s.net.ServerClosedLink)
        m_s.host.files.getBlankHeaderInfo();
    m_s.host.charts.setChartHasData(false);
    m_s.shell.ClockMsgs = QStringList{QString()};
    m_s.host.files.setAntenna(AntennaField::Azimuth, {}, 0);
    m_s.host.files.setAntenna(AntennaField::Elevation, {}, 0);
    m_s.host.files.setAntenna(AntennaField::Type, QStringLiteral("unspecified"), 0);
    m_s.host.files.setAntenna(AntennaField::Polarization0, QStringLiteral("unspecified"), 0);
    m_s.host.files.setAntenna(AntennaField::Polarization1, QStringLiteral("unspecified"), 0);
    m_s.run.StartingRun = true;
    m_s.host.clock.prepareClockForRun();

    QString name;
    QString address;
    int port = 0;
    const auto selected = m_s.host.publisher.selectedServer();
    if (m_s.net.ManualEntryChosen) {
        name = QStringLiteral("Manual Entry");
        address = m_s.options.ManualIP.trimmed();
        port = m_s.options.ManualPort;
    } else if (selected) {
        name = selected->name;
        address = selected->address.trimmed();
        port = selected->port;
    } else {
        m_s.prompts.message(QStringLiteral("Select a Server and Connect Again."));
        m_s.host.window.setEnabled(QStringLiteral("cmdConnect"), true);
        m_s.net.ManualEntryChosen = false;
        m_s.run.StartingRun = false;
        return;
    }
    m_s.net.LastWasManual = m_s.net.ManualEntryChosen;
    if (port < 1 || port > 65535 || address.isEmpty()) {
        status(QStringLiteral("Bad server address or port: ") + state::printableText(address) +
                   QLatin1Char(':') + common::plainText(port),
               true);
        m_s.host.window.setEnabled(QStringLiteral("cmdConnect"), true);
        m_s.net.ManualEntryChosen = false;
        m_s.run.StartingRun = false;
        return;
    }
    m_s.options.HOME = state::safeNameComponent(name);
    m_s.net.RemoteIP = address;
    m_s.net.RemotePort = static_cast<std::uint16_t>(port);

    // Colour offsets kept for this server.
    const QString& home = m_s.options.HOME;
    for (int which = 1; which <= 2; ++which) {
        const QString key =
            which == 1 ? QStringLiteral("FixedColorOffset") : QStringLiteral("FixedColorOffset2");
        double offset = common::val(m_s.settings.value(kApp, home, key, QStringLiteral("100")));
        if (offset < 0 || offset > 2500)
            offset = 0;
        m_s.host.charts.SetColorOffset(offset, which);
    }
    m_remoteColorOffset[0] = m_remoteColorOffset[1] = -999;
    m_remoteColorGain[0] = m_remoteColorGain[1] = -999.0;
    m_s.host.corrections.markCorrectionAbsent();
    m_s.host.window.setVisible(QStringLiteral("LBLCorrectionArray"), false);
    m_s.host.window.setCaption(QStringLiteral("mnuLoadCorrectionFile"),
                               QStringLiteral("Load Correction File"));
    m_s.host.window.setVisible(QStringLiteral("List1"), false);

    replaceSocket();
    m_s.net.RemoteAddressText = address;
    m_s.host.window.setVisible(QStringLiteral("mnuResetColortoRemote"), false);
    m_s.host.files.setBannerText(0, QByteArrayLiteral("<DATE>"));
    m_s.host.files.setBannerText(1, QByteArrayLiteral("<DATE>"));

    status(QStringLiteral("Attempting Connection to: ") + home + QStringLiteral("  Escape Cancels"), true);
    m_errorRaised = false;
    m_refusalsLogged = 0;
    m_socket->connectToHost(address, static_cast<std::uint16_t>(port));
    platform::TcpSocket* socket = m_socket.get();
    const platform::WaitEnd end = m_s.waiter.wait(kConnectTimeoutMs, [this, socket] {
        return m_socket.get() != socket || socket->isConnected() || m_errorRaised || m_s.run.EscPressed ||
               m_s.run.Quitting;
    });
    const bool escaped = end == platform::WaitEnd::Escape || m_s.run.EscPressed || m_errorRaised;
    if (end == platform::WaitEnd::Quit || escaped || end == platform::WaitEnd::Deadline) {
        if (!m_s.log.statusText().contains(QLatin1String("Socket Error: ")) && escaped)
            status(QStringLiteral("Connection Attempt to ") + home + QStringLiteral(" Canceled by lifeform."),
                   false);
        if (end == platform::WaitEnd::Deadline)
            status(QStringLiteral("Connection Attempt to ") + home + QStringLiteral(" Timed Out."), true);
        if (m_socket.get() == socket && !socket->isConnected())
            socket->abort();
        m_s.host.window.setEnabled(QStringLiteral("cmdConnect"), true);
        m_s.run.EscPressed = false;
    } else if (isConnected()) {
        m_s.host.files.resetSaveRange();
        status(QStringLiteral("Connected  Using ") + m_s.options.LocalIP + QLatin1Char(':') +
                   common::plainText(m_socket->localPort()),
               false);
        m_s.host.window.setWindowCaption(QString());
        setConnectCaption(kDisconnect);
        m_s.host.charts.setChartHasData(false);
        m_s.host.window.setTimerEnabled(QStringLiteral("Timer2"), true);
        m_s.host.pictures.clearRunPictures();
        m_s.host.window.setEnabled(QStringLiteral("cmdConnect"), true);
    } else {
        status(QStringLiteral("Not Connected"), false);
        m_s.host.window.setEnabled(QStringLiteral("cmdConnect"), true);
    }
    m_s.net.ManualEntryChosen = false;
    m_s.run.StartingRun = false;
}

void NetClient::onConnected() {
    status(QStringLiteral("Connected to Remote"), false);
    m_s.log.AddtoLog(QStringLiteral("Connected to Remote ") + m_s.net.RemoteAddressText);
    setConnectCaption(kDisconnect);
}

void NetClient::onError(int code, const QString& description) {
    (void)code;
    const QString text = QStringLiteral("Socket Error: ") + description;
    m_s.log.setStatusText(text);
    m_s.log.AddtoLog(QStringLiteral("SocketClient - ") + text + QStringLiteral("  Last Named Routine: ") +
                     m_s.shell.LastNamedRoutine);
    m_errorRaised = true;
    m_s.run.EscPressed = true;
    m_s.waiter.cancel();
}

void NetClient::onDisconnected() {
    m_s.net.ServerClosedLink = true;
    DisconnectFromServer();
}

void NetClient::DisconnectFromServer() {
    if (m_s.net.DisconnectInProgress)
        return;  // one loss handling at a time
    m_s.net.DisconnectInProgress = true;
    m_s.log.setLastNamedRoutine(QStringLiteral("DisconnectFromServer"));
    status(QStringLiteral("Disconnected from Remote"), false);
    m_s.log.AddtoLog(QStringLiteral("Disconnected from Remote ") + m_s.net.RemoteAddressText +
                     QStringLiteral("  ") + state::printableText(m_s.options.HOME, 20));
    setConnectCaption(kConnect);
    m_s.host.window.setEnabled(QStringLiteral("cmdStart"), false);
    m_s.host.window.setCaption(QStringLiteral("LBLClients"), QString());
    const bool wasLiveSaving = m_s.host.files.LiveSaving();
    if (m_s.run.Scanning)
        m_s.runControl.StopChart();
    m_s.host.window.setEnabled(QStringLiteral("mnuChartNavigation"), true);
    m_s.host.window.setEnabled(QStringLiteral("mnuLoadDataFile"), true);
    m_s.host.window.setVisible(QStringLiteral("LBLRCPLCP"), false);

    if (!m_s.net.DisconnectRequested && clientMode()) {
        status(QStringLiteral("Recovering"), true);
        m_s.run.EscPressed = false;
        const platform::WaitEnd end = m_s.waiter.wait(kRecoverWaitMs, [this] {
            return !m_s.host.files.SaveInProgress() || m_s.run.EscPressed || m_s.run.Quitting;
        });
        if (end == platform::WaitEnd::Escape || end == platform::WaitEnd::Quit || m_s.run.EscPressed ||
            m_s.run.Quitting) {
            status(QStringLiteral("Reconnection canceled."), true);
        } else {
            // A manually entered server is reconnected as well, not only a listed one.
            if (m_s.net.LastWasManual)
                m_s.net.ManualEntryChosen = true;
            cmdConnectClick();
            m_resumeLiveSave = wasLiveSaving && isConnected();
            resumeLiveSave();
            m_s.net.ServerClosedLink = false;
        }
        m_s.run.EscPressed = false;
    }
    m_s.net.DisconnectInProgress = false;
}

void NetClient::logRefusalOnce(Refusal kind, const QString& text) {
    const unsigned bit = 1u << static_cast<unsigned>(kind);
    if (m_refusalsLogged & bit)
        return;
    m_refusalsLogged |= bit;
    m_s.log.AddtoLog(text + QStringLiteral(" (logged once per run)"));
}

void NetClient::resumeLiveSave() {
    // The run start may have started a save itself ("Start Saving On Connection"); the
    // Start/Stop Saving toggle would end that one, so it only starts a save where none runs.
    if (!m_resumeLiveSave || !m_s.run.Scanning)
        return;
    m_resumeLiveSave = false;
    if (!m_s.host.files.LiveSaving())
        m_s.host.files.restartLiveSave();
}

void NetClient::SendToServer(const QByteArray& m) {
    m_s.log.setLastNamedRoutine(QStringLiteral("SendToServer"));
    if (!clientMode() || !isConnected())
        return;
    m_socket->write(commandFrameText(m));
}

bool NetClient::sendRequest(int code) {
    if (!isConnected())
        return false;
    if (code == 5041)
        m_inputRequestPending = true;
    return m_socket->write(commandFrame(code)) > 0;
}

bool NetClient::sendReceiverCommand(int code, const QByteArray& payload) {
    if (!m_s.run.LocalControl || !isConnected())
        return false;
    return m_socket->write(commandFrame(code, payload)) > 0;
}

void NetClient::SendParamsToServer() {
    if (!m_s.run.LocalControl || !isConnected())
        return;
    m_socket->write(commandFrame(5005, textPayload(common::plainText(m_s.run.LowF / 1e6))));
    m_socket->write(commandFrame(5006, textPayload(common::plainText(m_s.run.HiF / 1e6))));
    m_socket->write(commandFrame(1005, textPayload(QStringLiteral("Params Received From Control Client"))));
}

void NetClient::requestClientList() {
    if (clientMode() && isConnected()) {
        sendRequest(5023);
    }
}

void NetClient::onData() {
    if (!m_socket)
        return;
    platform::TcpSocket* socket = m_socket.get();
    m_reader.setSweepBytes(m_s.run.geometry.SweepBytes);
    // Frame everything first, so a nested data event sees the kept bytes already stored.
    QList<Frame> frames = m_reader.feed(socket->readAll());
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
            frames = m_reader.feed({});
        }
    }
}

void NetClient::applyColorOffset(int which, double value) {
    const int offset = rounded(value);
    if (offset < 0 || offset > 2500) {
        m_s.log.AddtoLog(QStringLiteral("Colour offset from the server ignored:") + num(value));
        return;
    }
    m_remoteColorOffset[which - 1] = static_cast<std::int16_t>(offset);
    m_s.host.charts.SetColorOffset(offset, which);
    m_s.host.window.setVisible(QStringLiteral("mnuResetColortoRemote"), true);
}

void NetClient::applyColorGain(int which, double value) {
    const bool ok = value > 0 && (which == 1 ? value <= 10 : value < 10);
    if (!ok) {
        m_s.log.AddtoLog(QStringLiteral("Colour gain from the server ignored:") + num(value));
        return;
    }
    m_remoteColorGain[which - 1] = value;
    m_s.host.charts.SetColorGain(value, which);
    m_s.host.window.setVisible(QStringLiteral("mnuResetColortoRemote"), true);
}

void NetClient::applyCorrection(int code, const QByteArray& payload) {
    const int bar = payload.indexOf('|');
    if (bar < 0)
        return;
    const double indexValue = payloadValue(payload.left(bar));
    const int channels = m_s.run.geometry.NumChannels;
    if (indexValue < 0 || indexValue > channels)
        return;
    const int index = rounded(indexValue);
    const QByteArray rest = payload.mid(bar + 1);
    if (code == 2045) {
        m_s.host.corrections.setCorrectionValue(index, payloadValue(rest), std::nullopt);
    } else {
        const int bar2 = rest.indexOf('|');
        m_s.host.corrections.setCorrectionValue(index, payloadValue(bar2 < 0 ? rest : rest.left(bar2)),
                                                bar2 < 0 ? 0.0 : payloadValue(rest.mid(bar2 + 1)));
    }
    if (index == channels)
        m_s.host.corrections.correctionComplete();
}

void NetClient::dispatch(int code, const QByteArray& payload) {
    if (code < 1020)
        applyStationFrame(code, payload);
    else if (code < 2000)
        applyChartFrame(code, payload);
    else if (code < 2041)
        applyRunFrame(code, payload);
    else
        applyReceiverFrame(code, payload);  // 2031, 2032, 2048 and unknown codes do nothing
}

// The server's run state, station and header fields (1001-1019).
void NetClient::applyStationFrame(int code, const QByteArray& payload) {
    const double value = payloadValue(payload);
    const QString text = state::printableText(common::fromWindows1252(payload), 200);
    auto& host = m_s.host;
    switch (code) {
        case 1001:
            status(QStringLiteral("Remote is Sweeping"), true);
            break;
        case 1002:
            status(QStringLiteral("Remote Sweep Stopped"), true);
            if (m_s.run.Scanning)
                m_s.runControl.StopChart();
            break;
        case 1005:
            m_inputRequestPending = false;  // a refusal answers the input request too
            m_s.log.setStatusText(text);
            m_s.log.AddtoLog(QStringLiteral("Server Msg: ") + text);
            break;
        case 1006:
            host.icom.Set8500Busy();
            break;
        case 1007:
            host.icom.Reset8500Busy();
            break;
        case 1010:
            host.files.setHeaderText(HeaderField::Author, padded(payload, 20));
            break;
        case 1011: {
            host.files.setHeaderText(HeaderField::Observatory, padded(payload, 20));
            m_s.options.HOME = state::safeNameComponent(text.trimmed());
            host.window.setWindowCaption(m_s.shell.MainCaption + m_s.options.HOME);
            break;
        }
        case 1012:
            host.files.setHeaderText(HeaderField::Location, padded(payload, 40));
            break;
        case 1013:
            if (value >= -90 && value <= 90)
                host.files.setHeaderValue(HeaderField::Latitude, value);
            else
                logRefusalOnce(Refusal::Latitude,
                               QStringLiteral("Latitude from the server ignored:") + num(value));
            break;
        case 1014:
            if (value >= -180 && value <= 360)
                host.files.setHeaderValue(HeaderField::Longitude, value);
            else
                logRefusalOnce(Refusal::Longitude,
                               QStringLiteral("Longitude from the server ignored:") + num(value));
            break;
        case 1015:
            host.files.setNotes(payload);
            break;
        case 1016:
        case 1019: {
            const int kind = rounded(value);
            if (kind < -1 || kind > 10) {
                m_s.log.AddtoLog(QStringLiteral("Receiver kind from the server ignored:") + num(value));
                break;
            }
            m_s.run.RCVR = kind;
            if (code == 1016)
                host.charts.SelectSpecMenu(kind);
            break;
        }
        case 1017:
            host.files.setHeaderText(HeaderField::Version, padded(payload, 10));
            break;
        case 1018: {
            const int channels = rounded(value);
            if (channels < 1 || channels > 32767) {
                m_s.log.AddtoLog(QStringLiteral("Channel count from the server ignored:") + num(value));
                break;
            }
            if (const int used = state::SweepGeometry::clampChannels(channels); used != channels)
                logRefusalOnce(Refusal::ClampedChannels,
                               QStringLiteral("Channel count from the server clamped:") + num(channels) +
                                   QStringLiteral(" to") + num(used));
            if (m_s.run.Scanning && channels != m_s.run.geometry.NumChannels)
                m_s.runControl.drainSweeps();
            host.files.setHeaderValue(HeaderField::NumChannels, channels);
            host.charts.SetNumChannels(channels);
            host.corrections.resetCorrectionArrays(m_s.run.geometry.NumChannels);
            host.window.Form_Resize();
            break;
        }
        default:
            break;
    }
}

// Colours, corrections, antenna and tuning reports (1020-1033).
void NetClient::applyChartFrame(int code, const QByteArray& payload) {
    const double value = payloadValue(payload);
    const QString text = state::printableText(common::fromWindows1252(payload), 200);
    auto& host = m_s.host;
    switch (code) {
        case 1020:
            if (!frequencyAccepted(value / 1e6)) {
                m_s.log.AddtoLog(QStringLiteral("Tuned frequency from the server ignored:") + num(value));
                break;
            }
            status(QStringLiteral("Freq changed to: ") + common::formatNumber(value / 1e6, u"#0.000") +
                       QStringLiteral(" MHz"),
                   true);
            break;
        case 1021:
            status(QStringLiteral("FS200 Controller Reset"), true);
            break;
        case 1022:
            host.files.setAntenna(AntennaField::Type, text, 0);
            break;
        case 1024:
            host.files.setAntenna(AntennaField::Azimuth, {}, value);
            break;
        case 1025:
            host.files.setAntenna(AntennaField::Elevation, {}, value);
            break;
        case 1026:
            host.files.setAntenna(AntennaField::Polarization0, text, 0);
            break;
        case 1027:
            host.files.setAntenna(AntennaField::Polarization1, text, 0);
            break;
        case 1030:
            if (value == 0) {
                host.icom.setIcomNoiseBlanker(0);
                m_s.log.AddtoLog(QStringLiteral("Noise Blanker Turned OFF"));
            } else if (value == 1) {
                host.icom.setIcomNoiseBlanker(1);
                m_s.log.AddtoLog(QStringLiteral("Noise Blanker Turned ON"));
            }
            break;
        case 1031:
            host.icom.setIcomMode(text.trimmed());
            m_s.log.AddtoLog(QStringLiteral("Rcvr Mode is ") + text);
            break;
        case 1032:
            if (value < 0 || value > 255)
                break;
            host.icom.setIcomVolume(text.trimmed(), rounded(value));
            m_s.log.AddtoLog(QStringLiteral("Rcvr Vol is ") + text);
            break;
        case 1033:
            if (value <= 0 || value > 4e9)
                break;
            host.icom.setIcomFrequency(static_cast<long>(common::roundHalfEven(value)));
            status(QStringLiteral("R8500 Frequency Retrieved."), false);
            break;
        default:
            break;
    }
}

// Banners, run starts and stops, channel counts (2001-2026).
void NetClient::applyRunFrame(int code, const QByteArray& payload) {
    const double value = payloadValue(payload);
    const QString text = state::printableText(common::fromWindows1252(payload), 200);
    auto& host = m_s.host;
    switch (code) {
        case 2001:
            host.files.setBannerText(0, payload);
            break;
        case 2002:
            host.files.setBannerText(1, payload);
            break;
        case 2005:
        case 2006: {
            const bool high = code == 2006;
            if (!frequencyAccepted(frequencyBoxValue(text))) {
                m_s.log.AddtoLog((high ? QStringLiteral("High") : QStringLiteral("Low")) +
                                 QStringLiteral(" frequency from the server ignored: ") + text);
                break;
            }
            host.charts.setFrequencyBox(high, text);
            break;
        }
        case 2007:
            host.charts.SetUpCharts();
            if (m_s.run.RCVR == 5 || m_s.run.RCVR == 8 || m_s.run.NetworkRcvrIsDual)
                host.charts.ShowLowerDisplay();
            break;
        case 2010:
            m_refusalsLogged = 0;
            m_s.runControl.InitScanning();
            resumeLiveSave();
            break;
        case 2021:
        case 2024:
            SendToServer(QByteArrayLiteral("5030") + common::toWindows1252(m_s.options.Observer));
            break;
        case 2023:
            host.window.showClientList(m_s.options.HOME + QStringLiteral(" Client List  ") +
                                       m_s.clock.localNow().toString(QStringLiteral("HH:mm:ss")) +
                                       QStringLiteral("\r\n") +
                                       state::printableText(common::fromWindows1252(payload).replace(
                                                                QStringLiteral("\r\n"), QStringLiteral("\n")),
                                                            8000)
                                           .replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
            break;
        case 2025:
            host.window.setCaption(QStringLiteral("LBLClients"), state::printableText(text, 8));
            break;
        case 2026: {
            const int adc = rounded(value);
            if (adc < 1 || adc > 65535) {
                m_s.log.AddtoLog(QStringLiteral("ADC resolution from the server ignored:") + num(value));
                break;
            }
            m_s.run.ADCres = adc;
            m_s.run.ADCresOverRide = true;
            host.charts.setADCres(adc);
            break;
        }
        default:
            break;
    }
}

// The receiver's input and port states and the correction file name (2041 on).
void NetClient::applyReceiverFrame(int code, const QByteArray& payload) {
    const double value = payloadValue(payload);
    const QString text = state::printableText(common::fromWindows1252(payload), 200);
    auto& host = m_s.host;
    switch (code) {
        case 2041:
            if (m_inputRequestPending) {
                // The answer to our input-state request, not a colour offset.
                m_inputRequestPending = false;
                m_s.net.RemoteInputState = text.trimmed();
                status(QStringLiteral("Remote Input: ") + m_s.net.RemoteInputState, false);
                break;
            }
            applyColorOffset(1, value);
            break;
        case 2042:
            applyColorOffset(2, value);
            break;
        case 2043:
            applyColorGain(1, value);
            break;
        case 2044:
            applyColorGain(2, value);
            break;
        case 2045:
        case 2046:
            applyCorrection(code, payload);
            break;
        case 2047:
            host.corrections.setCorrectionFileName(state::printableText(text, 260));
            break;
        default:
            break;
    }
}

}  // namespace spectrograph::network
