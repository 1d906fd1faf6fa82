/*
 * Runs IcomCoupling against a simulated radio at the far end of a pseudo-terminal pair and records
 * what it passes on. RecordingHost plays four neighbours at once and writes their traffic into one
 * list, so the order between clients, scales and messenger can be checked. Bench wires this up;
 * loading the panel already causes traffic, which is why tests clear the list before the step they
 * examine. The operating mode in RunState decides whether a call goes to the radio or to the
 * server.
 */
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/fakes/memory_settings_store.h"
#include "platform/fakes/scripted_prompts.h"
#include "platform/serial_port.h"
#include "platform/ui_wait.h"
#include "spectrograph/instruments/icom_coupling.h"
#include "spectrograph/instruments/icom_receiver.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/server_link.h"
#include "spectrograph/state/session_log.h"
#include "tests/support/civ_radio_simulator.h"
#include "tests/support/pty_pair.h"
#include "tests/support/receiver_simulator.h"

namespace spectrograph::instruments {
namespace {

const QString kApp = QStringLiteral("Zidizedaduve");

// A command frame's body as "code payload".
QString frameText(const QByteArray& frame) {
    // Drops four bytes in front and two behind. A body of 102021235000 becomes "1020 21235000"; a
    // bare 1006 would end in a blank, which trimmed() removes.
    const QString body = QString::fromLatin1(frame.mid(4, frame.size() - 6));
    return (body.left(4) + QLatin1Char(' ') + body.mid(4)).trimmed();
}

// What the coupling passes on, in order: clients' frames as "code payload", the rest by name.
class RecordingHost : public IcomHost,
                      public state::SessionLog,
                      public state::ServerLink,
                      public state::Messenger {
public:
    void showStatusText(const QString& text) override { status = text; }
    void setLastNamedRoutine(const QString&) override {}
    // Encoding the message first means the test sees the code and payload as they would be sent.
    void SendtoClients(const network::ServerMessage& message) override {
        out << frameText(network::encode(message));
    }
    bool clientConnected() const override { return connected; }
    void disconnectClient() override {}
    void sendToServer(const network::ClientRequest& request) override {
        out << QStringLiteral("server ") + frameText(network::encode(request));
    }
    void CopyVscale(double hz) override {
        // Zero or negative values leave no entry, so the expected lists hold real frequencies
        // only.
        if (hz > 0)
            out << QStringLiteral("scales %1").arg(hz, 0, 'f', 0);
    }
    int ConnectToHVM() override { return 1; }
    bool messengerConnected() const override { return true; }
    void SendToHVM(const QString& text) override { out << QStringLiteral("messenger ") + text; }
    // This route and the next two carry no ServerMessage, so the code is written in front by hand
    // to match the other entries.
    void SendFtoClients(double hz) override { out << QStringLiteral("1033 %1").arg(hz, 0, 'f', 0); }
    void SendModeToClients(const QString& mode) override { out << QStringLiteral("1031 ") + mode; }
    void SendVOLtoClients(double volume) override { out << QStringLiteral("1032 %1").arg(volume); }

    QStringList out;
    QString status;
    bool connected = true;
    void AddtoLog(const QString&) override {}
};

class RecordingWindows : public IcomWindows {
public:
    void showIcomWindow(IcomReceiver&) override { ++shown; }
    void hideIcomWindow() override { ++hidden; }
    int shown = 0, hidden = 0;
};

struct Bench {
    // Port number 6 leads to the entry COM6, which points at the near end of the pair. These
    // values must be in place before a test loads the panel.
    Bench() {
        settings.setValue(kApp, QStringLiteral("SerialDevices"), QStringLiteral("COM6"), pair.nearEnd());
        settings.setValue(kApp, QStringLiteral("Settings"), QStringLiteral("RcvrComPort"),
                          QStringLiteral("6"));
        settings.setValue(kApp, QStringLiteral("Settings"), QStringLiteral("RCVid"), QStringLiteral("J"));
        // 0x4A is the character J, the same address as the RCVid setting; the two have to agree
        // for the radio to be addressed.
        radio = std::make_unique<testsupport::CivRadioSimulator>(pair.farEnd(), 0x4A);
        coupling.setWindows(&windows);
    }
    void serverMode() { run.OpMode = static_cast<std::int32_t>(state::OperatingMode::Server); }

    // Members are destroyed in reverse order, so the pair, declared first, outlives both the radio
    // and the coupling that use its ends.
    testsupport::SocatPtyPair pair;
    platform::fakes::MemorySettingsStore settings;
    platform::fakes::ScriptedPrompts prompts;
    platform::SystemClock clock;
    platform::UiWait wait{clock};
    state::RunState run;
    RecordingHost host;
    RecordingWindows windows;
    std::unique_ptr<testsupport::CivRadioSimulator> radio;
    // The host is passed four times, once for each role it implements. The lambda captures this,
    // so Bench must not be moved.
    IcomCoupling coupling{IcomCoupling::Services{run, settings, prompts, wait, host, host,
                                                 [this] { return platform::makeSerialPort(&settings, kApp); },
                                                 host, host}};
};

TEST(IcomCoupling, ServerTuningIsAnnouncedBusyFreeAndTunedInOrder) {
    SUITE_SKIP_WITHOUT_SOCAT();
    Bench b;
    ASSERT_TRUE(b.pair.ok());
    b.serverMode();
    b.run.TuneMode = true;
    b.coupling.panel();
    b.host.out.clear();
    // The request is rounded to 21'235'000, and that value, not the one asked for, must show up in
    // each later entry.
    b.coupling.Tune8500Once(21'234'567);
    EXPECT_EQ(b.radio->frequencyHz(), 21'235'000);
    EXPECT_FALSE(b.coupling.R8500Busy);
    EXPECT_EQ(b.host.out,
              (QStringList{"1006", "1006", "1007", "scales 21235000", "1033 21235000", "scales 21235000",
                           "1020 21235000", "messenger Rcvr Freq: 21.235 MHz"}));
    // A client's question is answered with the frequency the panel read.
    EXPECT_EQ(b.coupling.icomFrequencyHz(), 21'235'000);
}

TEST(IcomCoupling, ReadsThatFailPassNothingOn) {
    SUITE_SKIP_WITHOUT_SOCAT();
    Bench b;
    ASSERT_TRUE(b.pair.ok());
    b.serverMode();
    b.coupling.panel();
    // Silenced only after the panel has loaded, so a frequency from a good read exists that the
    // failed read could spoil.
    b.radio->setSilent(true);
    b.host.out.clear();
    b.coupling.Read8500();
    // Only the free state reaches the clients: no scales, no 1020, no messenger text.
    EXPECT_EQ(b.host.out, QStringList{"1007"});
    // The last good value stays instead of being replaced by 0.
    EXPECT_EQ(b.coupling.icomFrequencyHz(), 18'500'000);
}

TEST(IcomCoupling, ClientModeAsksTheServerAndShowsItsReports) {
    SUITE_SKIP_WITHOUT_SOCAT();
    Bench b;
    ASSERT_TRUE(b.pair.ok());
    b.run.OpMode = static_cast<std::int32_t>(state::OperatingMode::Client);
    // With local control off the read becomes request 5022 to the server instead of a command to
    // the radio.
    b.run.LocalControl = false;
    b.coupling.Read8500();
    EXPECT_EQ(b.host.status, QStringLiteral("Retrieving Frequency...."));
    EXPECT_EQ(b.host.out, QStringList{"server 5022"});
    // With the link down there is nobody to ask, so nothing may be sent.
    b.host.connected = false;
    b.host.out.clear();
    b.coupling.Read8500();
    EXPECT_TRUE(b.host.out.isEmpty());

    // The server's reports land on the panel.
    b.coupling.setIcomFrequency(28'500'000);
    b.coupling.setIcomMode(QStringLiteral(" FM 12 kHz "));
    // The text goes to the display with its blank removed, and the number goes to R8500Vol.
    b.coupling.setIcomVolume(QStringLiteral(" 120"), 120);
    b.coupling.setIcomNoiseBlanker(0);
    // No test step called panel() here; the reports above have loaded it, otherwise this pointer
    // would be null.
    const IcomReceiver& panel = *b.coupling.loadedPanel();
    EXPECT_EQ(panel.view().TxtF, QStringLiteral("28.500000"));
    EXPECT_EQ(panel.view().LBLmode, QStringLiteral("FM 12 kHz"));
    EXPECT_EQ(panel.view().txtVol, QStringLiteral("120"));
    EXPECT_EQ(panel.R8500Vol, 120);
    EXPECT_EQ(panel.view().LBLnbDisplay, QString());
    EXPECT_TRUE(b.host.out.contains(QStringLiteral("scales 28500000")));
}

TEST(IcomCoupling, TuneModeShowsAndReadsOrHides) {
    SUITE_SKIP_WITHOUT_SOCAT();
    Bench b;
    ASSERT_TRUE(b.pair.ok());
    // The return value is the new state: true after switching on, false after the second click.
    EXPECT_TRUE(b.coupling.mnu8500TuneModeClick());
    EXPECT_EQ(b.settings.value(kApp, QStringLiteral("Settings"), QStringLiteral("TuneMode"), {}),
              QStringLiteral("True"));
    EXPECT_EQ(b.windows.shown, 1);
    EXPECT_TRUE(b.host.out.contains(QStringLiteral("messenger Rcvr Freq: 18.5 MHz")));
    // Taken after switching on, which reads the radio, so any later increase would come from
    // hiding the panel or from the refused volume.
    const int requests = b.radio->requests();
    EXPECT_FALSE(b.coupling.mnu8500TuneModeClick());
    EXPECT_EQ(b.windows.hidden, 1);
    EXPECT_EQ(b.radio->requests(), requests);
    // A volume from a network client outside 0 to 255 reaches nothing.
    b.coupling.Set8500Vol(300);
    EXPECT_EQ(b.radio->requests(), requests);
    // Closing the panel's window releases it; the next use loads it again.
    b.coupling.panelClosed();
    EXPECT_EQ(b.coupling.loadedPanel(), nullptr);
    // With no panel loaded there is no known frequency, and the answer is 0.
    EXPECT_EQ(b.coupling.icomFrequencyHz(), 0);
}

}  // namespace
}  // namespace spectrograph::instruments
