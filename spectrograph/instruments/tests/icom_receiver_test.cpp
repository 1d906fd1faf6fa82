/*
 * Tests IcomReceiver over a pseudo-terminal pair with a simulated radio that can also refuse or
 * stay silent. A command goes from a button or text entry through the serial port to the radio,
 * and the view, the settings and the neighbour callbacks are then compared with what the radio
 * really holds. Bench writes the port settings, starts the radio and then builds the receiver;
 * load has to run before the other steps. The callbacks fill lists in Bench, and those already
 * have entries after loading.
 */
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/fakes/memory_settings_store.h"
#include "platform/fakes/scripted_prompts.h"
#include "platform/serial_port.h"
#include "platform/ui_wait.h"
#include "spectrograph/instruments/icom_receiver.h"
#include "tests/support/civ_radio_simulator.h"
#include "tests/support/pty_pair.h"
#include "tests/support/receiver_simulator.h"

namespace spectrograph::instruments {
namespace {

const QString kApp = QStringLiteral("Zidizedaduve");

struct Bench {
    // J selects address 0x4A; another character selects 0x5A, so Z is the one that matches its own
    // setting.
    explicit Bench(char address = 'J') {
        settings.setValue(kApp, QStringLiteral("SerialDevices"), QStringLiteral("COM6"), pair.nearEnd());
        settings.setValue(kApp, QStringLiteral("Settings"), QStringLiteral("RcvrComPort"),
                          QStringLiteral("6"));
        settings.setValue(kApp, QStringLiteral("Settings"), QStringLiteral("RCVid"),
                          QString(QLatin1Char(address)));
        radio = std::make_unique<testsupport::CivRadioSimulator>(pair.farEnd(), address == 'J' ? 0x4A : 0x5A);
        // The local flag is read through a lambda at the time of each query, so a test can switch
        // to client behaviour after the receiver is built.
        icom = std::make_unique<IcomReceiver>(
            platform::makeSerialPort(&settings, kApp), settings, prompts, wait, [this] { return local; },
            IcomNeighbours{[this] { busy << QStringLiteral("busy"); },
                           [this] { busy << QStringLiteral("free"); },
                           [this](std::int64_t hz) { reads << hz; },
                           [this](const QString& mode) { modes << mode; }, [this](int v) { volumes << v; }});
    }
    QString setting(const char* key) const {
        return settings.value(kApp, QStringLiteral("Settings"), QString::fromLatin1(key), QString());
    }

    testsupport::SocatPtyPair pair;
    platform::fakes::MemorySettingsStore settings;
    platform::fakes::ScriptedPrompts prompts;
    platform::SystemClock clock;
    platform::UiWait wait{clock};
    bool local = true;
    // Holds "busy" and "free" in the order they were reported.
    QStringList busy;
    QList<std::int64_t> reads;
    QStringList modes;
    QList<int> volumes;
    std::unique_ptr<testsupport::CivRadioSimulator> radio;
    std::unique_ptr<IcomReceiver> icom;
};

TEST(IcomReceiver, LoadReadsTheRadioAndSetsVolumeAndNoiseBlanker) {
    SUITE_SKIP_WITHOUT_SOCAT();
    Bench b;
    ASSERT_TRUE(b.pair.ok());
    b.radio->setFrequencyHz(18'500'000);
    b.icom->load(1);
    EXPECT_EQ(b.icom->view().caption, QStringLiteral("ICOM R8500"));
    EXPECT_EQ(b.icom->Frequency, 18'500'000);
    EXPECT_EQ(b.icom->view().TxtF, QStringLiteral("18.500000"));
    EXPECT_EQ(b.icom->view().LBLmode, QStringLiteral("AM 5.5 kHz"));
    // No volume was stored beforehand, so 100 is the starting value that load sends to the radio.
    EXPECT_EQ(b.radio->volume(), 100);
    EXPECT_EQ(b.icom->view().txtVol, QStringLiteral(" 100"));
    EXPECT_EQ(b.icom->view().LBLnbDisplay, QString());
    EXPECT_EQ(b.icom->view().LBLS, QStringLiteral("Finished Initializing."));
}

TEST(IcomReceiver, TuneThenReadBackAndStepButtons) {
    SUITE_SKIP_WITHOUT_SOCAT();
    Bench b;
    ASSERT_TRUE(b.pair.ok());
    b.icom->load(1);
    // Loading has already reported a frequency and a busy state, so both lists are emptied to
    // leave just the tuning below.
    b.reads.clear();
    b.busy.clear();
    // The text is in MHz: 21.234567 is 21'234'567 Hz and is rounded to 21'235'000 before it is
    // sent.
    b.icom->TxtFEnter(QStringLiteral("21.234567"));
    EXPECT_EQ(b.radio->frequencyHz(), 21'235'000);
    EXPECT_EQ(b.icom->Frequency, 21'235'000);
    EXPECT_EQ(b.icom->view().TxtF, QStringLiteral("21.235000"));
    EXPECT_EQ(b.reads, QList<std::int64_t>{21'235'000});
    EXPECT_EQ(b.busy, QStringList({QStringLiteral("busy"), QStringLiteral("free")}));  // tuning, then read
    EXPECT_FALSE(b.icom->R8500Tuning || b.icom->R8500ReadingF || b.icom->R8500GettingResponse);

    b.icom->LBLincUp_Click();
    b.icom->LBLincUp_Click();
    b.icom->LBLincUp_Click();  // 100 stays
    EXPECT_EQ(b.icom->view().LBLinc, QStringLiteral("100"));
    EXPECT_EQ(b.setting("TuneInc"), QStringLiteral("100"));
    // With the increment at 100 kHz, true moves by 1 MHz, from 21'235'000 to 22'235'000; the false
    // below moves by 100 kHz, down to 22'135'000.
    b.icom->step(+1, true);
    EXPECT_EQ(b.radio->frequencyHz(), 22'235'000);
    b.icom->step(-1, false);
    EXPECT_EQ(b.icom->Frequency, 22'135'000);

    // Above 1 GHz the GHz digit is sent; beyond 2000 MHz nothing is sent.
    b.icom->TxtFEnter(QStringLiteral("1296.5"));
    EXPECT_EQ(b.radio->frequencyHz(), 1'296'500'000);
    EXPECT_EQ(b.icom->Frequency, 1'296'500'000);
    // An unchanged count is the proof that the refusal happens before anything is sent.
    const int requests = b.radio->requests();
    b.icom->Tune8500(2'100'000'000);
    EXPECT_EQ(b.radio->requests(), requests);
    EXPECT_EQ(b.icom->view().LBLS, QStringLiteral("Frequency out of range"));

    // The keypad: a second point ends the number.
    for (const char* key : {"1", ".", "2", ".", "3"})
        b.icom->keypad(QString::fromLatin1(key));
    // The keys spell 1.2.3, of which 1.2 MHz is used. Enter tunes to it and empties the entry for
    // the next number.
    b.icom->LBLEnter_Click();
    EXPECT_EQ(b.radio->frequencyHz(), 1'200'000);
    EXPECT_TRUE(b.icom->view().LBLF.isEmpty());
}

TEST(IcomReceiver, ModeButtonsFollowTheirCycles) {
    SUITE_SKIP_WITHOUT_SOCAT();
    Bench b;
    ASSERT_TRUE(b.pair.ok());
    b.icom->load(1);
    // Button is a member function pointer, so one loop can press different buttons.
    struct Step {
        void (IcomReceiver::*button)();
        int mode, filter;
        const char* label;
    };
    // The order matters, since each step starts from the mode the one before left behind. Loading
    // ends in AM 5.5 kHz, so the first AM press gives narrow. Coming back from WFM, AM begins
    // again at 5.5 kHz instead of going on from wide.
    const Step steps[] = {{&IcomReceiver::LBLam_Click, 2, 3, "AM narrow  2.2 kHz"},
                          {&IcomReceiver::LBLam_Click, 2, 1, "AM wide  12 kHz"},
                          {&IcomReceiver::LBLWFM_Click, 6, 1, "WFM 150 kHz"},
                          {&IcomReceiver::LBLam_Click, 2, 2, "AM 5.5 kHz"},
                          {&IcomReceiver::LBLssb_Click, 1, 1, "USB 2.2 kHz"},
                          {&IcomReceiver::LBLssb_Click, 3, 1, "CW 2.2 kHz"},
                          {&IcomReceiver::LBLFM_Click, 5, 1, "FM 12 kHz"},
                          {&IcomReceiver::LBLFM_Click, 5, 2, "FM narrow  5.5 kHz"}};
    for (const Step& s : steps) {
        (b.icom.get()->*s.button)();
        // Mode and filter are the two halves of the mode code: AM narrow is 0203, thus mode 2 and
        // filter 3.
        EXPECT_EQ(b.radio->modeByte(), s.mode) << s.label;
        EXPECT_EQ(b.radio->filterByte(), s.filter) << s.label;
        EXPECT_EQ(b.icom->view().LBLmode, QString::fromLatin1(s.label));
        EXPECT_EQ(b.modes.last(), QString::fromLatin1(s.label));
    }
    // A client reads the mode but sends no change.
    b.local = false;
    b.icom->LBLWFM_Click();
    // 5 is the FM mode left by the last step; WFM would have made it 6.
    EXPECT_EQ(b.radio->modeByte(), 5);
}

TEST(IcomReceiver, RefusalsAndSilenceLeaveValuesAndSettingsAlone) {
    SUITE_SKIP_WITHOUT_SOCAT();
    Bench b('Z');
    ASSERT_TRUE(b.pair.ok());
    b.icom->load(1);
    EXPECT_EQ(b.icom->view().caption, QStringLiteral("ICOM R75"));
    // Stores a confirmed value first, so that the refused change below has something it could
    // wrongly overwrite.
    b.icom->Set8500NB(1);
    EXPECT_EQ(b.icom->view().LBLnbDisplay, QStringLiteral("NB"));
    EXPECT_EQ(b.setting("NB"), QStringLiteral(" 1"));

    b.radio->setRefusing(true);
    b.icom->Set8500NB(0);
    EXPECT_EQ(b.icom->view().LBLnbDisplay, QStringLiteral("NB"));
    EXPECT_EQ(b.setting("NB"), QStringLiteral(" 1"));  // written only once the radio confirms
    b.icom->Set8500Vol(50);
    EXPECT_EQ(b.icom->R8500Vol, 100);
    EXPECT_EQ(b.setting("Volume"), QStringLiteral(" 100"));
    // The status line shows the refusal as hex: FA stands where an accepted command has FB.
    EXPECT_EQ(b.icom->view().LBLS, QStringLiteral("FEFEE05AFAFD"));
    b.icom->Set8500Mode(QStringLiteral("WFM 150 kHz"));
    EXPECT_EQ(b.icom->view().LBLS, QStringLiteral("mode change failed"));
    EXPECT_EQ(b.icom->view().LBLmode, QStringLiteral("AM 5.5 kHz"));

    // A volume from outside 0 to 255 is refused without a request; the clients hear the old one.
    const int requests = b.radio->requests();
    // The callback still fires with 100, so a client that asked for 300 learns the volume in
    // force.
    b.icom->Set8500Vol(300);
    EXPECT_EQ(b.radio->requests(), requests);
    EXPECT_EQ(b.volumes.last(), 100);
    b.radio->setRefusing(false);
    // 246 and 9 lie so close to the ends that one more step would leave 0 to 255, so neither click
    // may send a request. The radio would accept commands again by now, which leaves the range
    // check as the cause.
    b.icom->R8500Vol = 246;
    b.icom->LBLvUp_Click();
    b.icom->R8500Vol = 9;
    b.icom->LBLvDown_Click();
    EXPECT_EQ(b.radio->requests(), requests);

    b.radio->setSilent(true);
    b.icom->Set8500Vol(20);
    // A missing answer is represented by the single character T, and 54 is its hex form.
    EXPECT_EQ(b.icom->view().LBLS, QStringLiteral("54"));
    EXPECT_EQ(b.icom->Read8500F(), 0);
    // The failed read is reported to the callback as 0, so whoever receives it has to treat 0 as
    // no frequency.
    EXPECT_EQ(b.reads.last(), 0);
}

}  // namespace
}  // namespace spectrograph::instruments
