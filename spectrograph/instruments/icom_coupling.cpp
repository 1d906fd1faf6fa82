/*
 * Connects the main window to the Icom panel, which does the actual radio traffic. A tuning
 * request marks the receiver busy, waits for the panel to finish, tunes, then reads the frequency
 * back; the panel's read callback clears the busy flag. Results flow from the panel through the
 * callbacks set in panel() to the host, which marks the scales and informs clients. In client mode
 * a read becomes a request to the server instead.
 */
#include "spectrograph/instruments/icom_coupling.h"
#include "spectrograph/state/server_link.h"
#include "spectrograph/state/session_log.h"

#include "common/number_text.h"
#include "platform/serial_port.h"
#include "platform/settings_store.h"
#include "platform/ui_wait.h"
#include "spectrograph/instruments/icom_receiver.h"
#include "spectrograph/instruments/icom_settings.h"
#include "spectrograph/state/run_state.h"

namespace spectrograph::instruments {

namespace {
constexpr int kTuneWaitMs = 4000;
constexpr int kReadWaitMs = 10000;
}  // namespace

IcomCoupling::IcomCoupling(Services services, QObject* parent) : QObject(parent), m_s(std::move(services)) {}

IcomCoupling::~IcomCoupling() = default;

bool IcomCoupling::serverMode() const {
    return m_s.run.isServerMode();
}

// m_panel is assigned before load() runs, because loading already talks to the radio: its
// callbacks look at m_panel, and a nested call of panel() then gets the same object.
IcomReceiver& IcomCoupling::panel() {
    if (!m_panel) {
        m_panel = std::make_unique<IcomReceiver>(
            m_s.makePort(), m_s.settings, m_s.prompts, m_s.wait, [this] { return m_s.run.LocalControl; },
            IcomNeighbours{[this] { Set8500Busy(); }, [this] { Reset8500Busy(); },
                           [this](std::int64_t hz) {
                               // A failed reading arrives as 0, which marks nothing. The clients
                               // get the panel's Frequency instead of hz, so after a failed
                               // reading they get the last good value again.
                               m_s.host.CopyVscale(static_cast<double>(hz));
                               if (m_s.run.TuneMode && m_panel)
                                   m_s.host.SendFtoClients(m_panel->Frequency);
                           },
                           [this](const QString& mode) { m_s.host.SendModeToClients(mode); },
                           [this](int volume) { m_s.host.SendVOLtoClients(volume); }});
        m_panel->load(m_s.run.ComPort2);
    }
    return *m_panel;
}

void IcomCoupling::panelClosed() {
    if (!m_panel)
        return;
    // Kept until the next close: the window closing, or a wait of the panel's own that let the
    // close run, may still be using it.
    m_retired = std::move(m_panel);
}

// False while no panel is loaded. Volume and noise blanker commands have no flag of their own;
// they count as busy while they wait for a reply.
bool IcomCoupling::panelBusy() const {
    return m_panel && (m_panel->R8500GettingResponse || m_panel->R8500ReadingF || m_panel->R8500GettingMode ||
                       m_panel->R8500Tuning);
}

void IcomCoupling::showIcomPanel() {
    IcomReceiver& icom = panel();
    if (m_windows)
        m_windows->showIcomWindow(icom);
}

void IcomCoupling::Set8500Busy() {
    m_s.log.setLastNamedRoutine(QStringLiteral("Set8500Busy"));
    R8500Busy = true;
    if (serverMode())
        m_s.host.SendtoClients(network::from_server::ReceiverBusy{true});
}

void IcomCoupling::Reset8500Busy() {
    R8500Busy = false;
    if (serverMode())
        m_s.host.SendtoClients(network::from_server::ReceiverBusy{false});
}

// Busy is set before the wait, so clients of a server know of it while an earlier operation is
// still finishing. After the wait limit tuning is attempted anyway, and the panel ignores it if it
// is still tuning. The read at the end is what clears the busy state.
void IcomCoupling::Tune8500Once(long frequencyHz) {
    m_s.log.setLastNamedRoutine(QStringLiteral("Tune8500Once"));
    Set8500Busy();
    (void)m_s.wait.wait(kTuneWaitMs, [this] { return !panelBusy(); });
    panel().Tune8500(frequencyHz);
    Read8500();
}

void IcomCoupling::Read8500() {
    if (m_s.run.isClientMode()) {
        m_s.log.setStatusText(QStringLiteral("Retrieving Frequency...."));
        if (m_s.server.clientConnected())
            m_s.host.sendToServer(network::from_client::IcomFrequencyRequest{});
        return;
    }
    const std::int32_t f = panel().Read8500F();
    (void)m_s.wait.wait(kReadWaitMs, [this] { return !R8500Busy; });
    // 0 means a failed reading or one turned away because another was under way; nothing is passed
    // on.
    if (f <= 0)
        return;
    m_s.host.CopyVscale(f);
    if (serverMode())
        m_s.host.SendtoClients(network::from_server::TunedFrequency{static_cast<double>(f)});
    m_s.messenger.SendToHVM(QStringLiteral("Rcvr Freq: ") + common::formatNumber(f / 1e6, u"###.### ") +
                            QStringLiteral("MHz"));
}

double IcomCoupling::icomFrequencyHz() const {
    return m_panel ? m_panel->Frequency : 0;
}

void IcomCoupling::Set8500Vol(int volume) {
    panel().Set8500Vol(volume);
}

void IcomCoupling::setIcomNoiseBlanker(int nb) {
    panel().showNoiseBlanker(nb);
}

void IcomCoupling::setIcomMode(const QString& mode) {
    panel().showMode(mode);
}

void IcomCoupling::setIcomVolume(const QString& text, int volume) {
    panel().showVolume(text, volume);
}

// Shows a reported frequency without tuning the radio, and marks it on the scales.
void IcomCoupling::setIcomFrequency(long frequencyHz) {
    panel().showFrequency(static_cast<std::int32_t>(frequencyHz));
    m_s.host.CopyVscale(static_cast<double>(frequencyHz));
}

bool IcomCoupling::mnu8500TuneModeClick() {
    // Switched before the panel is shown, since the read callback checks TuneMode and a first
    // showing loads the panel, which reads the frequency.
    m_s.run.TuneMode = !m_s.run.TuneMode;
    storeTuneMode(m_s.settings, m_s.run.TuneMode);
    if (m_s.run.TuneMode)
        showIcomPanel();
    else if (m_windows)
        m_windows->hideIcomWindow();
    if (m_s.run.TuneMode)
        Read8500();
    return m_s.run.TuneMode;
}

}  // namespace spectrograph::instruments
