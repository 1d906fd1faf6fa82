/*
 * Drives the panel as a user would: it finds the widgets by object name, fills in text and clicks.
 * A click goes through the panel to a real SerialReceiver and its serial ports. The outcome is
 * read from the label, from the recording log or from the bytes that arrive at the other end of
 * the line. One test runs with no device, the other against a simulator on a pair of pseudo
 * terminals.
 */
#include "spectrograph/acquisition/ui/receiver_panel.h"
#include "spectrograph/acquisition/fs200_protocol.h"
#include "spectrograph/acquisition/serial_receiver.h"
#include "spectrograph/acquisition/tests/test_services.h"

#include "platform/clock.h"
#include "platform/fakes/memory_settings_store.h"
#include "platform/fakes/scripted_prompts.h"
#include "platform/serial_port.h"
#include "tests/support/receiver_simulator.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

using namespace spectrograph::acquisition;
using namespace spectrograph::acquisition::testing;

namespace {

TEST(ReceiverPanel, ReadInputShowsTheResultAndClientModeAsksTheServer) {
    spectrograph::state::RunState run;
    platform::fakes::MemorySettingsStore settings;
    platform::fakes::ScriptedPrompts prompts;
    platform::SystemClock clock;
    // Waits end as if their deadline had passed, which is the path of a receiver that stays
    // silent.
    InstantWait wait(platform::WaitEnd::Deadline);
    RecordingLog log;
    RecordingHooks hooks(run);
    SweepRing ring(run, log);
    auto port1 = platform::makeSerialPort(&settings, QStringLiteral("Zidizedaduve"));
    auto port2 = platform::makeSerialPort(&settings, QStringLiteral("Zidizedaduve"));
    run.ComPort2 = 0;  // no device: the query gets no reply
    // The receiver works on the objects declared above it, so they come first and are destroyed
    // after it.
    SerialReceiver receiver(
        run, ring, *port1, *port2,
        SerialReceiver::Services{settings, clock, prompts, wait, log, hooks, hooks, hooks});
    ReceiverPanel panel(receiver);

    // These names are the lookup keys of the widgets; findChild returns null for a name that does
    // not exist.
    for (const char* name : {"txtDDSFreq", "cmdSetDDStoF", "cmdResetDDS", "cmdReadInput", "LBLiNPUT"})
        EXPECT_NE(panel.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(panel.objectName(), QStringLiteral("FrameFS200"));

    panel.findChild<QPushButton*>(QStringLiteral("cmdReadInput"))->click();
    // Z is the label that decodeInputReply gives an empty reply without an escape.
    EXPECT_EQ(panel.findChild<QLabel*>(QStringLiteral("LBLiNPUT"))->text(), QStringLiteral("Z"));
    // The status is shown for the query and then cleared, hence the empty second entry.
    EXPECT_EQ(log.statusHistory,
              (QStringList{QStringLiteral("Getting Input ...Escape to Abort."), QString()}));
    EXPECT_EQ(log.lastRoutine, QStringLiteral("cmdReadInput"));

    panel.setButtonsEnabled(false);
    EXPECT_FALSE(panel.findChild<QPushButton*>(QStringLiteral("cmdResetDDS"))->isEnabled());
}

// The typed frequency is read as the option readers read numbers: "&H", inner blanks, units after it.
TEST(ReceiverPanel, SetDdsFreqTunesToTheLeadingNumberOfTheBox) {
    testsupport::SocatPtyPair pair;
    // Without socat there is no line to test on, so the test is skipped and does not fail.
    if (!pair.ok())
        GTEST_SKIP() << "socat pty pair not available";
    spectrograph::state::RunState run;
    platform::fakes::MemorySettingsStore settings;
    platform::fakes::ScriptedPrompts prompts;
    platform::SystemClock clock;
    PumpingWait wait;
    RecordingLog log;
    RecordingHooks hooks(run);
    SweepRing ring(run, log);
    // Maps the name COM5 to the near end of the pair, and ComPort2 = 5 below selects it. The
    // simulator holds the far end.
    settings.setValue(QStringLiteral("Zidizedaduve"), QStringLiteral("SerialDevices"), QStringLiteral("COM5"),
                      pair.nearEnd());
    auto port1 = platform::makeSerialPort(&settings, QStringLiteral("Zidizedaduve"));
    auto port2 = platform::makeSerialPort(&settings, QStringLiteral("Zidizedaduve"));
    run.ComPort2 = 5;
    run.SpecBaud = QStringLiteral("57600");
    SerialReceiver receiver(
        run, ring, *port1, *port2,
        SerialReceiver::Services{settings, clock, prompts, wait, log, hooks, hooks, hooks});
    ReceiverPanel panel(receiver);
    testsupport::ReceiverSimulator simulator(pair.farEnd(), true);
    ASSERT_TRUE(simulator.isOpen());

    struct Case {
        const char* text;
        double frequencyMHz;
    };
    const Case cases[] = {{"10", 10.0}, {"&H10", 16.0}, {"1 0.7", 10.7}, {"12.5 MHz", 12.5}, {"4e1", 40.0}};
    for (const Case& c : cases) {
        // The expected frame comes from the same protocol functions, so this compares how the text
        // is read, not how the word is encoded.
        const QByteArray expected = fs200::setFFrame(*fs200::tuningWord(c.frequencyMHz));
        // The simulator keeps adding to one record, so only the bytes after this mark belong to
        // the current click.
        const qsizetype before = simulator.received().size();
        panel.findChild<QLineEdit*>(QStringLiteral("txtDDSFreq"))->setText(QString::fromLatin1(c.text));
        panel.findChild<QPushButton*>(QStringLiteral("cmdSetDDStoF"))->click();
        // Waits for the full length of the frame, since a shorter read would compare a part of it.
        // The comparison afterwards takes the rest of the record, so surplus bytes fail it.
        ASSERT_TRUE(pumpUntil([&] { return simulator.received().size() >= before + expected.size(); }))
            << c.text;
        EXPECT_EQ(simulator.received().mid(before), expected) << c.text;
    }
    EXPECT_EQ(log.lastRoutine, QStringLiteral("TuneTestRadio"));
}

}  // namespace
