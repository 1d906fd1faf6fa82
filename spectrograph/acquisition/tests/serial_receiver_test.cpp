/*
 * Exercises the serial receiver over a real pty pair: the program's port writes commands at one
 * end, and a simulated receiver answers and sends sweeps from the other. Incoming bytes are framed
 * into records and reach the tests through the sweep ring, while RunState, log and hooks show the
 * state of the run. A sweep needs FS200_Init() first, then FS200_Sweep(), and ends with
 * FS200_StopSweep(). Transfer between the ends is asynchronous, so the tests pump until the
 * expected bytes or records have arrived before they compare.
 */
#include "spectrograph/acquisition/serial_receiver.h"
#include "spectrograph/acquisition/fs200_protocol.h"
#include "spectrograph/acquisition/tests/test_services.h"

#include "platform/clock.h"
#include "platform/fakes/memory_settings_store.h"
#include "platform/fakes/scripted_prompts.h"
#include "platform/serial_port.h"
#include "tests/support/receiver_simulator.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace spectrograph::acquisition;
using namespace spectrograph::acquisition::testing;
using spectrograph::state::RunState;
using spectrograph::state::SweepGeometry;

namespace {

const QString kApp = QStringLiteral("Zidizedaduve");
constexpr int kPort = 5;

// Goes through uint8_t so that commands compare as 0 to 255; where char is signed, 136 would
// otherwise appear as -120.
std::vector<int> bytesOf(const QByteArray& bytes) {
    std::vector<int> out;
    for (char c : bytes)
        out.push_back(static_cast<uint8_t>(c));
    return out;
}

// The program's receiver port on one end of a pty pair, the simulated receiver on the other.
class SerialReceiverTest : public ::testing::Test {
protected:
    void SetUp() override {
        freshPair();
        // GTEST_SKIP returns from SetUp and the test body does not run, so the null ports and
        // receiver are never used.
        if (!pair->ok())
            GTEST_SKIP() << "socat pty pair not available";
        msComm1 = platform::makeSerialPort(&settings, kApp);
        msComm2 = platform::makeSerialPort(&settings, kApp);
        run.ComPort2 = kPort;
        run.SpecBaud = QStringLiteral("57600");
        ring.InitByteBuffers();
        receiver = std::make_unique<SerialReceiver>(
            run, ring, *msComm1, *msComm2,
            SerialReceiver::Services{settings, clock, prompts, wait, log, hooks, hooks, hooks});
    }

    // A new pair for the port, so no byte of an earlier case still in flight reaches the next one.
    void freshPair() {
        // The simulator sits on the far end of the old pair, so it goes before that pair is
        // replaced. The settings entry then points COM5 at the new near end.
        simulator.reset();
        pair = std::make_unique<testsupport::SocatPtyPair>();
        settings.setValue(kApp, QStringLiteral("SerialDevices"), QStringLiteral("COM%1").arg(kPort),
                          pair->nearEnd());
    }

    // The kind has to be set before the geometry is made, because twoReceivers() is asked of the
    // run state. The new simulator starts with an empty list of received bytes.
    void useKind(int kind, int channels, bool fsx) {
        run.Spec = kind;
        run.RCVR = kind;
        run.geometry = SweepGeometry::make(channels, run.twoReceivers());
        simulator = std::make_unique<testsupport::ReceiverSimulator>(pair->farEnd(), fsx);
        ASSERT_TRUE(simulator->isOpen());
    }

    // Members are destroyed in reverse order: simulator and receiver go first, then the ports,
    // ring and services the receiver works with, and the pty pair last.
    std::unique_ptr<testsupport::SocatPtyPair> pair;
    platform::fakes::MemorySettingsStore settings;
    platform::SystemClock clock;
    platform::fakes::ScriptedPrompts prompts;
    PumpingWait wait;
    RecordingLog log;
    RunState run;
    RecordingHooks hooks{run};
    SweepRing ring{run, log};
    std::unique_ptr<platform::SerialPort> msComm1;
    std::unique_ptr<platform::SerialPort> msComm2;
    std::unique_ptr<SerialReceiver> receiver;
    std::unique_ptr<testsupport::ReceiverSimulator> simulator;
};

TEST_F(SerialReceiverTest, FsxInitSendsTheFullSequence) {
    useKind(1, 200, true);
    // The start is 28 + 10.7 = 38.7 MHz and the step (28 - 18) / 200 = 0.05 MHz. Frequency words
    // are f / 180 * 2^32, low byte first: 38.7 gives 923417968.6, rounded to 0x370A3D71 and sent
    // as 71 3D 0A 37. The step word is 1193046, or 0x123456; the sweep runs downwards, so its
    // two's complement 0xFFEDCBAA goes out as AA CB ED FF.
    ASSERT_TRUE(receiver->FS200_Init(28.0, 18.0));
    ASSERT_TRUE(pumpUntil([&] { return simulator->received().size() >= 35; }));

    // 38.7 MHz start, 0.05 MHz steps downwards, 200 steps, delay 35, single receiver.
    const std::vector<int> expected = {
        136,                                                            // stop sweep
        34,                                                             // input query
        0,   130,  0x71, 0x3D, 0x0A, 0x37, 129,                         // frequency load
        120, 135,                                                       // reset DDS
        131, 200,  0,                                                   // steps
        132, 0xAA, 0xCB, 0xED, 0xFF,                                    // step size
        142, 35,   1,    29,                                            // delay
        69,                                                             // not dual
        0,   135,  120,  120,  130,  0x71, 0x3D, 0x0A, 0x37, 129, 133,  // set frequency
    };
    EXPECT_EQ(bytesOf(simulator->received()), expected);
    EXPECT_EQ(receiver->inputLabel(), QStringLiteral("ON"));
    EXPECT_TRUE(log.lines.contains(QStringLiteral("Initializing FS receiver. Port:  5  Baud: 57600")));
    EXPECT_TRUE(log.lines.contains(QStringLiteral("FS-X Detected ...")));
    // The log shows the word with the high byte first, the reverse of its order on the line.
    EXPECT_TRUE(log.lines.contains(QStringLiteral("FS receiver Frequency command sent 370A3D71")));
    EXPECT_EQ(log.lines.last(), QStringLiteral("FS receiver Initialization Completed"));
    EXPECT_TRUE(receiver->port().isOpen());
}

TEST_F(SerialReceiverTest, DualSwitchingKindSetsDualAndFs200TunesBelowTheIf) {
    struct Case {
        int kind;
        bool fsx;
        int dualByte;
        std::vector<int> startWord;
    };
    // FS200: 70 - 28 = 42 MHz; word 1002159035.7 rounds to 0x3BBBBBBC.
    const Case cases[] = {{8, true, 68, {0x71, 0x3D, 0x0A, 0x37}}, {0, false, 69, {0xBC, 0xBB, 0xBB, 0x3B}}};
    for (const Case& c : cases) {
        // Each case compares fixed positions in the stream, so a byte left over from the previous
        // case would shift every one of them.
        freshPair();
        ASSERT_TRUE(pair->ok());
        useKind(c.kind, 200, c.fsx);
        ASSERT_TRUE(receiver->FS200_Init(28.0, 18.0)) << c.kind;
        // The FS200 sequence is one byte shorter than that of the FS-X, since it sends its step
        // count in a single byte.
        const int total = c.fsx ? 35 : 34;
        ASSERT_TRUE(pumpUntil([&] { return simulator->received().size() >= total; })) << c.kind;
        const auto bytes = bytesOf(simulator->received());
        // Both kinds open with the same four bytes (136, 34, 0, 130), so the start word sits at 4
        // to 7.
        EXPECT_EQ(std::vector<int>(bytes.begin() + 4, bytes.begin() + 8), c.startWord) << c.kind;
        // The dual byte comes right before the 11 closing bytes that set the frequency. Counting
        // from the end finds it for both lengths: 35 - 12 = 23 and 34 - 12 = 22.
        EXPECT_EQ(bytes[static_cast<size_t>(total - 12)], c.dualByte) << c.kind;
    }
}

TEST_F(SerialReceiverTest, RefusedRunsSendNothing) {
    struct Case {
        int kind;
        int channels;
        double hiF, lowF;
    };
    // Kind 0 tunes to 70 MHz minus the upper frequency: 70 gives 0 and 80 gives -10, neither of
    // which can be sent.
    const Case cases[] = {
        {0, 300, 28.0, 18.0},  // FS200 counts steps in one byte
        {0, 200, 70.0, 60.0},  // DDS frequency 0
        {0, 200, 80.0, 60.0},  // negative DDS frequency
        {1, 200, 28.0, 28.0},  // no span to step over
    };
    for (const Case& c : cases) {
        useKind(c.kind, c.channels, c.kind != 0);
        // Cleared for each case, so that the size check below counts the lines of this refusal
        // alone.
        log.lines.clear();
        EXPECT_FALSE(receiver->FS200_Init(c.hiF, c.lowF)) << c.kind << " " << c.hiF;
        // The condition never holds, so this pumps for the full time and gives a wrongly sent byte
        // the chance to arrive.
        pumpUntil([] { return false; }, 100);
        EXPECT_TRUE(simulator->received().isEmpty()) << c.kind << " " << c.hiF;
        ASSERT_EQ(log.lines.size(), 1);
        EXPECT_TRUE(log.lines[0].startsWith(QStringLiteral("FS receiver not started: ")));
        EXPECT_EQ(log.status, log.lines[0]);
    }
}

TEST_F(SerialReceiverTest, InputQueryAnswers) {
    struct Case {
        char reply;
        const char* result;
        const char* label;
    };
    // A comma means the input is on and a quote that it is off. Any other answer leaves both
    // result and label empty.
    const Case cases[] = {{',', "0", "ON"}, {'"', "1", "OFF"}, {'x', "", ""}};
    for (const Case& c : cases) {
        useKind(6, 200, true);
        simulator->setInputReply(c.reply);
        EXPECT_EQ(receiver->FS200_GetInput(), QString::fromLatin1(c.result)) << c.reply;
        EXPECT_EQ(receiver->inputLabel(), QString::fromLatin1(c.label)) << c.reply;
        // The query opens the port itself and closes it again, unlike FS200_Init(), which leaves
        // it open for the sweep.
        EXPECT_FALSE(receiver->port().isOpen());
    }
}

TEST_F(SerialReceiverTest, InputQueryWithoutReplyOrWithEscape) {
    struct Case {
        platform::WaitEnd end;
        const char* label;
    };
    const Case cases[] = {{platform::WaitEnd::Deadline, "Z"}, {platform::WaitEnd::Escape, "e"}};
    for (const Case& c : cases) {
        // The fixture's wait pumps in real time. This one ends at once in the given way, so a
        // second receiver is built around it on the same ports.
        InstantWait instant(c.end);
        SerialReceiver quick(
            run, ring, *msComm1, *msComm2,
            SerialReceiver::Services{settings, clock, prompts, instant, log, hooks, hooks, hooks});
        useKind(6, 200, true);
        simulator->setInputReply(0);
        // Both endings return the same empty string; only the label tells a timeout (Z) from an
        // Escape (e).
        EXPECT_EQ(quick.FS200_GetInput(), QString());
        EXPECT_EQ(quick.inputLabel(), QString::fromLatin1(c.label));
        // The flag has to be down when the query returns, or an Escape meant for this wait could
        // end a later one.
        EXPECT_FALSE(run.EscPressed);
    }
}

TEST_F(SerialReceiverTest, SweepsArriveInTheRingInOrder) {
    struct Case {
        int kind;
        bool dualSimulator;
        int recordBytes;
    };
    // A record holds two bytes per value plus the sync pair: 2 * 200 + 2 = 402, and with two
    // receivers 2 * 400 + 2 = 802.
    const Case cases[] = {{1, false, 402}, {5, true, 802}};
    for (const Case& c : cases) {
        freshPair();
        ASSERT_TRUE(pair->ok());
        useKind(c.kind, 200, true);
        simulator->setDualReceivers(c.dualSimulator);
        simulator->setRecordsPerSecond(200);
        // The ring is set up again for the record size of this case and starts empty, which lets
        // the index i below stand for the record number.
        ring.InitByteBuffers();
        ASSERT_EQ(run.geometry.SweepBytes, c.recordBytes);
        ASSERT_TRUE(receiver->FS200_Init(28.0, 18.0));
        receiver->FS200_Sweep();
        EXPECT_TRUE(run.Scanning);
        EXPECT_TRUE(hooks.sweepTimer);
        ASSERT_TRUE(pumpUntil([&] { return ring.SweepRingWrite() >= 20; })) << c.kind;

        std::vector<QByteArray> drained;
        ring.ProcessBuffer([&](const QByteArray& r) { drained.push_back(r); });
        // More than 20 records may be there, because the simulator keeps sending while the test
        // pumps.
        ASSERT_GE(drained.size(), 20u);
        for (size_t i = 0; i < drained.size(); ++i)
            EXPECT_EQ(drained[i],
                      testsupport::ReceiverSimulator::recordFor(static_cast<int>(i), c.recordBytes / 2 - 1))
                << c.kind << " record " << i;

        receiver->FS200_StopSweep();
        EXPECT_FALSE(run.Scanning);
        EXPECT_FALSE(hooks.sweepTimer);
        // The run flags drop as soon as the stop is called, but the simulator stops only once the
        // stop byte has crossed the line.
        ASSERT_TRUE(pumpUntil([&] { return !simulator->sweeping(); })) << c.kind;
    }
}

TEST_F(SerialReceiverTest, ALostByteCostsOnlyItsRecord) {
    useKind(6, 100, true);
    simulator->setRecordsPerSecond(200);
    // Byte 50 of record 3 is a value byte, so that record becomes one byte short and ends in a
    // sync pair that comes too early. The framer discards it and is back in step for record 4.
    simulator->dropByteInRecord(3, 50);
    ASSERT_TRUE(receiver->FS200_Init(28.0, 18.0));
    receiver->FS200_Sweep();
    ASSERT_TRUE(pumpUntil([&] { return ring.SweepRingWrite() >= 10; }));
    std::vector<int> firstValues;
    ring.ProcessBuffer([&](const QByteArray& r) {
        ASSERT_EQ(r.size(), 202);
        // The first value of a simulated record carries its number, so a gap in this list names
        // the lost record.
        firstValues.push_back((static_cast<uint8_t>(r[0]) << 8) | static_cast<uint8_t>(r[1]));
    });
    ASSERT_GE(firstValues.size(), 9u);
    EXPECT_EQ(std::vector<int>(firstValues.begin(), firstValues.begin() + 9),
              (std::vector<int>{0, 1, 2, 4, 5, 6, 7, 8, 9}));
    receiver->FS200_StopSweep();
}

TEST_F(SerialReceiverTest, StopByteGoesTwiceWithTheSecondControl) {
    for (bool useScomm : {false, true}) {
        useKind(1, 200, true);
        run.UseScomm = useScomm;
        receiver->FS200_StopSweep();
        const int expected = useScomm ? 2 : 1;
        ASSERT_TRUE(pumpUntil([&] { return simulator->received().size() >= expected; }));
        // Extra time for a surplus stop byte, which the wait above would not notice because it
        // returns at the expected count.
        pumpUntil([] { return false; }, 100);
        EXPECT_EQ(simulator->received(), QByteArray(expected, static_cast<char>(136))) << useScomm;
        // The stop leaves the port open, and the next round begins with a new simulator.
        receiver->port().close();
    }
}

TEST_F(SerialReceiverTest, PortLossDuringARunLogsAndStops) {
    useKind(1, 200, true);
    ASSERT_TRUE(receiver->FS200_Init(28.0, 18.0));
    receiver->FS200_Sweep();
    ASSERT_TRUE(pumpUntil([&] { return ring.SweepRingWrite() >= 2; }));
    // Removing the simulator and killing the pair takes the line away in the middle of a sweep, as
    // when a cable is pulled.
    simulator.reset();
    pair->kill();
    ASSERT_TRUE(pumpUntil([&] { return hooks.stops > 0; }));
    // Exactly one stop is expected, however many errors the dead port may raise.
    EXPECT_EQ(hooks.stops, 1);
    EXPECT_FALSE(run.Scanning);
    ASSERT_FALSE(log.lines.isEmpty());
    EXPECT_TRUE(log.lines.last().startsWith(QStringLiteral("Receiver port error: ")));
}

TEST_F(SerialReceiverTest, ReceiverPortChoice) {
    // Same number: true at once, nothing asked.
    msComm1->setPortNumber(3);
    EXPECT_TRUE(receiver->SetComPort(3));
    EXPECT_EQ(receiver->comPortChooserCaption(), QStringLiteral("Current Com Port = 3"));

    // Open port, answer Yes: closed and changed.
    msComm1->setPortNumber(kPort);
    ASSERT_TRUE(msComm1->open());
    // Answers are queued before the call and used up in order; SetComPort() asks because the port
    // is open.
    prompts.expectMessage(platform::MsgResult::Yes);
    EXPECT_TRUE(receiver->SetComPort(3));
    EXPECT_FALSE(msComm1->isOpen());
    EXPECT_EQ(msComm1->portNumber(), 3);

    // Open port, answer No: the error box, false.
    msComm1->setPortNumber(kPort);
    ASSERT_TRUE(msComm1->open());
    prompts.expectMessage(platform::MsgResult::No);
    // The refusal brings up a second box, the error text, which needs an answer of its own.
    prompts.expectMessage(platform::MsgResult::Ok);
    EXPECT_FALSE(receiver->SetComPort(3));
    EXPECT_TRUE(prompts.messages().last().startsWith(
        QStringLiteral("There was an error setting the com port. \r\n")));

    // During a run the port stays as it is.
    run.Scanning = true;
    // One box only, with no question: a running sweep rules out the change whatever the user would
    // answer.
    prompts.expectMessage(platform::MsgResult::Ok);
    EXPECT_FALSE(receiver->SetComPort(7));
    EXPECT_EQ(msComm1->portNumber(), kPort);
    run.Scanning = false;

    // The port is still open from the case answered with No. afterComPortChosen() closes it and
    // copies its number to the run state and the settings.
    msComm1->setPortNumber(3);
    receiver->afterComPortChosen();
    EXPECT_FALSE(msComm1->isOpen());
    EXPECT_EQ(run.ComPort2, 3);
    EXPECT_EQ(settings.value(kApp, QStringLiteral("Settings"), QStringLiteral("ComPort2")),
              QStringLiteral(" 3"));
    // Fails if a queued answer was not used, which shows that each expected box did appear.
    EXPECT_TRUE(prompts.allAnswered());
}

TEST_F(SerialReceiverTest, FrequencyCommandsStopARunAndRefuseBadFrequencies) {
    useKind(1, 200, true);
    struct Case {
        void (SerialReceiver::*command)(double);
        double frequencyMHz;
        const char* logged;  // empty: the frame goes out
    };
    const Case cases[] = {
        {&SerialReceiver::FS200_SetF, 0.0, "DDS frequency must be above 0 MHz."},
        {&SerialReceiver::FS200_SendFBytes, -1.0, "DDS frequency must be above 0 MHz."},
        {&SerialReceiver::FS200_SetF, 1e12, "DDS frequency out of range."},
        {&SerialReceiver::FS200_SendFBytes, 1e12, "DDS frequency out of range."},
        {&SerialReceiver::FS200_SetF, 10.0, ""},
        {&SerialReceiver::FS200_SendFBytes, 10.0, "FS receiver Frequency command sent E38E38E"},
    };
    // Each case starts as a running sweep. The stop count must rise for refused frequencies too,
    // so the run is ended whether or not a frame goes out.
    for (const Case& c : cases) {
        run.Scanning = true;
        const int stops = hooks.stops;
        const qsizetype before = simulator->received().size();
        (receiver.get()->*c.command)(c.frequencyMHz);
        EXPECT_EQ(hooks.stops, stops + 1) << c.frequencyMHz;
        // FS200_SetF logs nothing on success, while FS200_SendFBytes logs a line starting with "FS
        // receiver". The refusals start with "DDS", so the text alone tells whether bytes should
        // arrive.
        const bool sent = *c.logged == 0 || QByteArray(c.logged).startsWith("FS receiver");
        if (*c.logged) {
            EXPECT_EQ(log.lines.last(), QString::fromLatin1(c.logged));
        }
        // A frame gets up to 5000 to arrive and the pump ends at its first byte; a refusal waits
        // the full 100 to show that nothing comes.
        pumpUntil([&] { return simulator->received().size() > before; }, sent ? 5000 : 100);
        EXPECT_EQ(simulator->received().size() > before, sent) << c.frequencyMHz;
        // Lets the rest of the frame arrive, so that it is not counted as output of the next case.
        pumpUntil([] { return false; }, 50);
    }
}

TEST_F(SerialReceiverTest, PanelButtonsAndPanelToggle) {
    useKind(1, 200, true);
    receiver->cmdResetDDS_Click();
    receiver->cmdSetDDStoF_Click(10.0);
    // The reset sends 2 bytes and the frequency command 11. For 10 MHz the word is 10 / 180 * 2^32
    // = 238609294, or 0x0E38E38E, again low byte first.
    ASSERT_TRUE(pumpUntil([&] { return simulator->received().size() >= 13; }));
    EXPECT_EQ(bytesOf(simulator->received()),
              (std::vector<int>{120, 135, 0, 135, 120, 120, 130, 0x8E, 0xE3, 0x38, 0x0E, 129, 133}));
    EXPECT_EQ(log.lastRoutine, QStringLiteral("TuneTestRadio"));

    run.OpMode = 2;  // client mode: the buttons send nothing
    receiver->cmdResetDDS_Click();
    pumpUntil([] { return false; }, 100);
    // Still the 13 bytes of the first two clicks.
    EXPECT_EQ(simulator->received().size(), 13);

    // The panel flag starts out false, so one click turns it on and stores the new state as a
    // word.
    receiver->mnuShowFS200Controls_Click();
    EXPECT_TRUE(run.ShowFS200);
    EXPECT_EQ(settings.value(kApp, QStringLiteral("Settings"), QStringLiteral("ShowFS200")),
              QStringLiteral("True"));
}

}  // namespace
