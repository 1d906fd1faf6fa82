#include "spectrograph/acquisition/serial_receiver.h"
#include "spectrograph/acquisition/tests/test_services.h"
#include "spectrograph/acquisition/ui/receiver_panel.h"

#include "platform/clock.h"
#include "platform/fakes/memory_settings_store.h"
#include "platform/fakes/scripted_prompts.h"
#include "platform/serial_port.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace spectrograph::acquisition;
using namespace spectrograph::acquisition::testing;

namespace {

TEST(ReceiverPanel, ReadInputShowsTheResultAndClientModeAsksTheServer)
{
    spectrograph::state::RunState run;
    platform::fakes::MemorySettingsStore settings;
    platform::fakes::ScriptedPrompts prompts;
    platform::SystemClock clock;
    InstantWait wait(platform::WaitEnd::Deadline);
    RecordingLog log;
    RecordingHooks hooks(run);
    SweepRing ring(run, log);
    auto port1 = platform::makeSerialPort(&settings, QStringLiteral("Zidizedaduve"));
    auto port2 = platform::makeSerialPort(&settings, QStringLiteral("Zidizedaduve"));
    run.ComPort2 = 0; // no device: the query gets no reply
    SerialReceiver receiver(run, ring, *port1, *port2, SerialReceiver::Services{settings, clock, prompts, wait, log, hooks});
    ReceiverPanel panel(receiver);

    for (const char *name : {"txtDDSFreq", "cmdSetDDStoF", "cmdResetDDS", "cmdReadInput", "LBLiNPUT"})
        EXPECT_NE(panel.findChild<QWidget *>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(panel.objectName(), QStringLiteral("FrameFS200"));

    panel.findChild<QPushButton *>(QStringLiteral("cmdReadInput"))->click();
    EXPECT_EQ(panel.findChild<QLabel *>(QStringLiteral("LBLiNPUT"))->text(), QStringLiteral("Z"));
    EXPECT_EQ(log.statusHistory, (QStringList{QStringLiteral("Getting Input ...Escape to Abort."), QString()}));
    EXPECT_EQ(log.lastRoutine, QStringLiteral("cmdReadInput"));

    panel.setButtonsEnabled(false);
    EXPECT_FALSE(panel.findChild<QPushButton *>(QStringLiteral("cmdResetDDS"))->isEnabled());
}

} // namespace
