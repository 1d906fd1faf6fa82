/*
 * Drives a NoiseCalibrator through its reply parser, menu commands, timers and whole runs. Replies
 * enter as text through the serial port, and the tests call the timer handlers by hand, so
 * measuring ticks take no real time. Two set-ups build on Fixture: Bench uses a fake port,
 * PtyBench a simulated device behind a pty pair. Results are read from the calibrator's view and
 * fields, from RunState and from what RecordingHost noted. Within a run, a step report has to
 * arrive before the ticks that measure that step.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "platform/clock.h"
#include "platform/fakes/fake_serial_port.h"
#include "platform/fakes/manual_clock.h"
#include "platform/fakes/memory_settings_store.h"
#include "platform/fakes/scripted_prompts.h"
#include "platform/serial_port.h"
#include "platform/ui_wait.h"
#include "spectrograph/instruments/noise_calibrator.h"
#include "spectrograph/state/calibration_tables.h"
#include "spectrograph/state/live_recording.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/session_log.h"
#include "spectrograph/state/shell_options.h"
#include "spectrograph/state/shell_state.h"
#include "tests/support/calibrator_simulator.h"
#include "tests/support/receiver_simulator.h"
#include "tests/support/wait_until.h"

namespace spectrograph::instruments {
namespace {

// The tests seed and read the settings store under this name, so it must equal the one the
// calibrator itself stores under.
const QString kApp = QStringLiteral("Zidizedaduve");

// The main window's side: temperatures kept, hand-overs recorded, sums counted per tick.
class RecordingHost : public CalibratorHost,
                      public state::SessionLog,
                      public state::CalibrationTables,
                      public state::LiveRecording {
public:
    void EraseCalArrays() override { ++erased; }
    // Step 0 is kept at 290 whatever temperature is passed. The index is not checked, so step must
    // lie in 0 to 16.
    void SetCalTemp(int step, double temperatureK) override {
        calTemp[static_cast<size_t>(step)] = step == 0 ? 290 : temperatureK;
        reported.push_back(step);
    }
    double CalTemp(int step) const override { return calTemp[static_cast<size_t>(step)]; }
    // Puts the calibration point at entry 15 and halves it on the way down: 1e8 gives 5e7 at 14
    // and 1e8 / 16384, about 6103.5, at 1. Entry 16 is left alone.
    void FillCalTemp(double calibrationPointK) override {
        calTemp[15] = calibrationPointK;
        // Has to run downwards, because each entry is computed from the one above it.
        for (int k = 14; k >= 1; --k)
            calTemp[static_cast<size_t>(k)] = calTemp[static_cast<size_t>(k) + 1] / 2;
        calTemp[0] = 290;
    }
    // Counts the hand-over and returns processResult, which a test may replace to make the
    // hand-over fail.
    common::Result<void> ProcessCal() override {
        ++processed;
        return processResult;
    }
    void PlotCal() override { ++plotted; }
    void LoadCalibrationFile(const QString& path) override { loaded = path; }
    QString CalFileName() const override { return calFile; }
    double GetTempKelvin(double, double) const override { return 0; }
    bool LiveSaving() const override { return live; }
    void setLiveSaving(bool on) override { live = on; }
    void InitLiveSave() override {}
    // Shares the flag with LiveSaving(), so this host cannot have live saving on without an open
    // file.
    bool liveFileOpen() const override { return live; }
    void closeLiveSaveFile() override {}
    void AddtoLog(const QString& text) override { log << text; }

    std::array<double, 17> calTemp{};
    std::vector<int> reported;
    int erased = 0, processed = 0, plotted = 0;
    common::Result<void> processResult = common::Result<void>::success();
    QString loaded, calFile;
    bool live = true;
    QStringList log;
    void showStatusText(const QString&) override {}
    void setLastNamedRoutine(const QString&) override {}
};

using PortMaker = std::function<std::unique_ptr<platform::SerialPort>(platform::fakes::MemorySettingsStore&)>;

// Members are built in the order declared and destroyed in reverse. The calibrator takes
// references to the others, and the port maker already uses settings, so the calibrator has to
// stay last and settings before it.
struct Fixture {
    // dates: the clock of the delayed calibration (the system's when none).
    explicit Fixture(const PortMaker& makePort, const platform::Clock* dates = nullptr)
        : calibrator(makePort(settings),
                     NoiseCalibrator::Services{settings, prompts, wait, dates ? *dates : clock, run, options,
                                               shell, host, host, host, host, false}) {}
    // An empty string means that nothing was stored under the key, which is how the tests see that
    // a refused input left no trace.
    QString setting(const char* key) const {
        return settings.value(kApp, QStringLiteral("Settings"), QString::fromLatin1(key), QString());
    }
    platform::fakes::MemorySettingsStore settings;
    platform::fakes::ScriptedPrompts prompts;
    // The waits run on real time even when a test passes a manual clock, which then serves just
    // the delayed calibration.
    platform::SystemClock clock;
    platform::UiWait wait{clock};
    state::RunState run;
    state::ShellOptions options;
    state::ShellState shell;
    RecordingHost host;
    NoiseCalibrator calibrator;
};

// A calibrator on a fake port whose replies the test pushes.
struct Bench : Fixture {
    Bench() : Bench(std::make_unique<platform::fakes::FakeSerialPort>()) {}
    // The lambda holds p by reference because std::function needs a copyable callable, and one
    // that owned a unique_ptr would not be. It moves p out, so it may be called once, while the
    // Fixture base is being built. After that p is empty, and the port has to be fetched back from
    // the calibrator.
    explicit Bench(std::unique_ptr<platform::fakes::FakeSerialPort> p)
        : Fixture([&p](platform::fakes::MemorySettingsStore&) { return std::move(p); }),
          port(static_cast<platform::fakes::FakeSerialPort&>(calibrator.port())) {
        options.CalibrationPoint = 1e8;
        // These tests do not go through load(), so the port is opened by hand.
        port.open();
    }
    // The text goes in as given: a caller that wants a complete line must supply the "\r" itself.
    void line(const QByteArray& text) { port.pushIncoming(text); }
    platform::fakes::FakeSerialPort& port;
};

// Each row feeds one line to a fresh calibrator. "N = 42 dB" inside a run shows why the order of
// the rules matters: it contains dB like a step report, but must count as the attenuator's answer
// and leave the step at -1. "Atten = 42 dB" in the same state moves the step from -1 to 0.
TEST(NoiseCalibrator, ReplyLinesActByTheFirstMatchingRule) {
    struct Case {
        const char* name;
        bool sequence;
        QByteArray input;
        QString status;
        Lamp cal, ant;
        // Expected StepMarker: 0 is also the idle value, while -1 means a run has begun and no
        // step has been reported yet.
        std::int16_t step;
        bool duration, version, relays, attenuator;
    };
    const Case cases[] = {
        {"duration", false, "Step = 4000 ms\r", "Step = 4000 ms\r", Lamp::Black, Lamp::Black, 0, true, false,
         false, false},
        {"relays on", false, "Relays ON\r", "Relays ON\r", Lamp::Green, Lamp::Black, 0, false, false, true,
         false},
        {"relays off", false, "Relays OFF\r", "Relays OFF\r", Lamp::Black, Lamp::Green, 0, false, false, true,
         false},
        {"attenuator, not a step", true, "N = 42 dB\r", "N = 42 dB\r", Lamp::Black, Lamp::Black, -1, false,
         false, false, true},
        {"dB outside a run", false, "Atten = 42 dB\r", "Atten = 42 dB\r", Lamp::Black, Lamp::Black, 0, false,
         false, false, false},
        {"termination report outside a run", false, "Temp = 1 kK\r\n", "", Lamp::Black, Lamp::Black, 0, false,
         false, false, false},
        {"termination report opens step 0", true, "Temp = 1 kK\r\n", "", Lamp::Green, Lamp::Black, 0, false,
         false, false, false},
        {"first dB report of a run", true, "Atten = 42 dB\r", "", Lamp::Black, Lamp::Black, 0, false, false,
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bench b;
        // Puts the calibrator by hand in the state a started run has before its first step report.
        if (c.sequence) {
            b.calibrator.SequenceActive = true;
            b.calibrator.StepMarker = -1;
        }
        b.line(c.input);
        const CalibratorPanelView& v = b.calibrator.view();
        EXPECT_EQ(v.LBLCS, c.status);
        EXPECT_EQ(v.cal, c.cal);
        EXPECT_EQ(v.ant, c.ant);
        EXPECT_EQ(b.calibrator.StepMarker, c.step);
        EXPECT_EQ(b.calibrator.DurationReplied, c.duration);
        EXPECT_EQ(b.calibrator.RelaysReplied, c.relays);
        EXPECT_EQ(b.calibrator.AttenuatorReplied, c.attenuator);
        // Lines end at "\r", so the "\n" of a "\r\n" pair stays behind in the buffer until the
        // next line comes.
        EXPECT_TRUE(b.calibrator.ReplyBuffer.isEmpty() || b.calibrator.ReplyBuffer == "\n");
    }
}

// "Vers" and "ion = 3\r" arrive in separate reads and must be joined before the version is
// recognised; until the "\r" comes, neither the version nor the comm label changes.
TEST(NoiseCalibrator, LinesAreSplitAtCarriageReturnsAcrossReads) {
    Bench b;
    b.line("Vers");
    EXPECT_EQ(b.calibrator.FirmwareVersion, 0);
    EXPECT_EQ(b.calibrator.view().comm, QStringLiteral("Comm: "));
    b.line("ion = 3\r\nRelays ON\r");
    EXPECT_EQ(b.calibrator.FirmwareVersion, 3);
    EXPECT_TRUE(b.calibrator.VersionReplied);
    EXPECT_EQ(b.calibrator.view().cal, Lamp::Green);
    // The "\n" left over from the version line now leads the next one. It shows up in the label
    // but must not keep "Relays ON" from being recognised.
    EXPECT_EQ(b.calibrator.view().comm, QStringLiteral("Comm: \nRelays ON |"));
    // Test mode throws everything away.
    b.calibrator.TestMode = true;
    // If this line were acted on, the cal lamp would leave green; the emptied buffer shows that
    // the text is not saved up for later either.
    b.line("Relays OFF\r");
    EXPECT_EQ(b.calibrator.view().cal, Lamp::Green);
    EXPECT_TRUE(b.calibrator.ReplyBuffer.isEmpty());
}

// The marker goes from -1 to 0 on the temperature report and then up by one for each dB report, to
// a ceiling of 17.
TEST(NoiseCalibrator, StepReportsCountUpToSeventeenAndTheRestartRuleHoldsOnlyBeforeTheFirstStep) {
    Bench b;
    b.calibrator.SequenceActive = true;
    b.calibrator.StepMarker = -1;
    b.line("Temp = 1 kK\r");
    EXPECT_EQ(b.calibrator.StepMarker, 0);
    // Sends 42, 39, 36, 33 and 30 dB. The marker follows the number of reports and not their
    // values, as the bare "Atten dB" lines further down show.
    for (int k = 1; k <= 5; ++k)
        b.line("Atten = " + QByteArray::number(45 - 3 * k) + " dB\r");
    EXPECT_EQ(b.calibrator.StepMarker, 5);
    // A line that would have opened step 0 leaves the run where it is.
    b.line("Temp = 1 kK\r");
    // A line without dB is no step report, so the marker stays at 5 here too.
    b.line("Level 63\r");
    EXPECT_EQ(b.calibrator.StepMarker, 5);
    // Twelve reports would take the marker from 5 to 17; the eight beyond that check that it stops
    // there instead of running past the tables.
    for (int k = 0; k < 20; ++k)
        b.line("Atten dB\r");
    EXPECT_EQ(b.calibrator.StepMarker, 17);
    EXPECT_EQ(b.calibrator.view().steps[0], Lamp::Green);
    EXPECT_EQ(b.calibrator.view().steps[16], Lamp::Black);
    // Temperatures were reported for steps 0 to 15 only.
    EXPECT_EQ(b.host.reported.front(), 0);
    EXPECT_EQ(b.host.reported.back(), 15);
}

// The window is read back as a string with one character per tick. With a duration of 10 that is
// one dot, eight M and three dots; with 4 it is one dot, two M and nine dots.
TEST(NoiseCalibrator, MeasuringWindowCoversTheTicksAfterTheFirstTwoSeconds) {
    for (const double duration : {10.0, 4.0}) {
        SCOPED_TRACE(duration);
        Bench b;
        b.calibrator.CalStepDuration = duration;
        b.calibrator.SequenceActive = true;
        b.calibrator.StepMarker = 4;
        // This report moves the marker from 4 to 5 and starts the step's tick count. A middle step
        // is used so that the end of the window does not also end the run.
        b.line("Atten = 30 dB\r");
        QString measured;
        for (int tick = 1; tick <= 12; ++tick) {
            b.calibrator.Timer1_Timer();
            // The flag is sampled after the tick, so an M means that the measurement is on from
            // this tick until the next.
            measured += b.run.CalibrationRunning ? QLatin1Char('M') : QLatin1Char('.');
        }
        // Ticks 2 to duration - 1 leave the flag set; the tick numbered duration clears it.
        const QString expected = QStringLiteral(".") +
                                 QString(static_cast<int>(duration) - 2, QLatin1Char('M')) +
                                 QString(12 - static_cast<int>(duration) + 1, QLatin1Char('.'));
        EXPECT_EQ(measured, expected);
        EXPECT_EQ(b.calibrator.StepTimerState, 3);
        // With the window closed the timer is off, and the calibrator waits for the next step
        // report.
        EXPECT_FALSE(b.calibrator.measuringTimerOn());
        EXPECT_EQ(b.host.processed, 0);
    }
}

// Each answer has to be queued before the click that asks for it. The closing allAnswered() check
// catches a command that skipped its question.
TEST(NoiseCalibrator, ManualCommandsAndTheirRefusals) {
    Bench b;
    // No firmware: double clicks do nothing.
    b.calibrator.SetAttenuatorToStep(0);
    EXPECT_TRUE(b.port.takeWritten().isEmpty());
    // Set Step Duration refuses 3 and an empty answer without sending.
    b.prompts.expectInput(QStringLiteral("3"));
    b.calibrator.mnuStepDuration_Click();
    b.prompts.expectInput(QString());
    b.calibrator.mnuStepDuration_Click();
    EXPECT_TRUE(b.port.takeWritten().isEmpty());
    EXPECT_EQ(b.setting("CalStepDuration"), QString());
    // Set Calibration Point: 1000000 accepted, 999999 refused with the message, 0 ignored.
    b.prompts.expectInput(QStringLiteral("999999"));
    // Queued for 999999 alone: 0 has to be ignored without a message, so the list checked below
    // holds a single text.
    b.prompts.expectMessage(platform::MsgResult::Ok);
    b.calibrator.mnuCalPoint_Click();
    EXPECT_EQ(b.options.CalibrationPoint, 1e8);
    b.prompts.expectInput(QStringLiteral("0"));
    b.calibrator.mnuCalPoint_Click();
    b.prompts.expectInput(QStringLiteral("1000000"));
    b.calibrator.mnuCalPoint_Click();
    EXPECT_EQ(b.options.CalibrationPoint, 1e6);
    // Numbers from zero up are stored with a leading space, and the expected text has to include
    // it.
    EXPECT_EQ(b.setting("CalibrationPoint"), QStringLiteral(" 1000000"));
    // Step 15 carries the calibration point itself, so the new value shows there unhalved.
    EXPECT_EQ(b.calibrator.view().temperatures[15], QStringLiteral("1.0 MK"));
    EXPECT_EQ(b.prompts.messages(),
              QStringList{"A calibration temperature of above 1000000 ( 1 million ) degrees K is required."});
    // Cable Loss: 2 dB, then an empty answer keeps it.
    b.prompts.expectInput(QStringLiteral("2"));
    b.calibrator.mnuCableLoss_Click();
    b.prompts.expectInput(QString());
    b.calibrator.mnuCableLoss_Click();
    EXPECT_EQ(b.options.CalLoss, 2);
    // The factor is the loss in dB as a power ratio: 10^(2 / 10) = 1.5849.
    EXPECT_NEAR(b.options.CalLossFactor, 1.5849, 1e-4);
    EXPECT_EQ(b.calibrator.view().lossBox, QStringLiteral(" 2dB"));
    EXPECT_EQ(b.calibrator.view().lossMenu, QStringLiteral("Losses to Antenna:  2 dB"));
    EXPECT_TRUE(b.prompts.allAnswered());
}

// While test mode is on, replies have no effect and a delayed calibration cannot be armed. Cancel
// ends the mode and turns the ant lamp green.
TEST(NoiseCalibrator, TestModeDiscardsRepliesUntilCancel) {
    Bench b;
    b.calibrator.mnuTestMode_Click();
    EXPECT_TRUE(b.calibrator.TestMode);
    // Cancel first (the port is open, so "C"), then the attenuator to 0 dB.
    EXPECT_EQ(b.port.takeWritten(), QByteArray("CN0"));
    EXPECT_EQ(b.calibrator.view().cal, Lamp::Green);
    EXPECT_EQ(b.calibrator.view().ant, Lamp::Black);
    EXPECT_EQ(b.calibrator.view().LBLCS, QStringLiteral("Hit Cancel to Stop Test Mode."));
    // Outside test mode this reply would turn the ant lamp green and the cal lamp black.
    b.line("Relays OFF\r");
    EXPECT_EQ(b.calibrator.view().cal, Lamp::Green);
    // A delayed calibration is not armed in test mode.
    b.calibrator.InitDelayedCal();
    EXPECT_FALSE(b.calibrator.delayTimerOn());
    b.calibrator.cmdCancel_Click();
    EXPECT_FALSE(b.calibrator.TestMode);
    EXPECT_EQ(b.calibrator.view().LBLCS, QStringLiteral("Test Mode Canceled"));
    EXPECT_EQ(b.calibrator.view().ant, Lamp::Green);
    // With no firmware reported the relays stay as they are.
    b.port.takeWritten();
    // What was written earlier has just been taken out of the port, so the next check sees this
    // command's output alone.
    b.calibrator.SetRelaysOFF();
    EXPECT_TRUE(b.port.takeWritten().isEmpty());
}

// The port is opened again after RunCal to show that the refused run has not left anything waiting
// to go out.
TEST(NoiseCalibrator, UnloadedCalibratorSendsNothingMore) {
    Bench b;
    b.calibrator.unload();
    EXPECT_FALSE(b.port.isOpen());
    b.calibrator.RunCal();
    b.port.open();
    EXPECT_TRUE(b.port.takeWritten().isEmpty());
}

// With the port closed there is nobody to tell, so CancelRequested stays false, while the run
// flags and the labels are still reset. With the port open the same click sets CancelRequested, as
// the test of a cancel in mid-run shows.
TEST(NoiseCalibrator, CancelWithThePortClosedSendsNothing) {
    Bench b;
    b.port.close();
    // The two flags are set by hand to look like a run in the middle of a measurement.
    b.calibrator.SequenceActive = true;
    b.run.CalibrationRunning = true;
    b.calibrator.cmdCancel_Click();
    EXPECT_FALSE(b.calibrator.CancelRequested);
    EXPECT_FALSE(b.run.CalibrationRunning);
    EXPECT_FALSE(b.calibrator.SequenceActive);
    EXPECT_EQ(b.calibrator.view().LBLCS, QStringLiteral("Calibration Canceled."));
    EXPECT_EQ(b.calibrator.view().ant, Lamp::Green);
    b.port.open();
    EXPECT_TRUE(b.port.takeWritten().isEmpty());
}

// Two minutes from 10:00:00 gives 10:02:00. After 45 s the label shows the remaining 75 s as
// 01:15, and after 75 s more the delay has run out and the same handler starts the run.
TEST(NoiseCalibrator, DelayedCalibrationCountsDownAndStartsTheRun) {
    platform::fakes::ManualClock dates(QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC));
    Fixture f(
        [](platform::fakes::MemorySettingsStore&) {
            return std::make_unique<platform::fakes::FakeSerialPort>();
        },
        &dates);
    auto& port = static_cast<platform::fakes::FakeSerialPort&>(f.calibrator.port());
    f.options.CalDelay = 2;
    f.calibrator.TestMode = true;
    f.calibrator.InitDelayedCal();
    EXPECT_EQ(f.calibrator.view().LBLCS, QStringLiteral("Test Mode in effect..."));
    EXPECT_FALSE(f.calibrator.delayTimerOn());
    f.calibrator.TestMode = false;
    f.calibrator.InitDelayedCal();
    EXPECT_TRUE(f.calibrator.delayTimerOn());
    EXPECT_EQ(f.calibrator.view().LBLCS, QStringLiteral("Cal scheduled at 10:02:00"));
    dates.advanceMs(45'000);
    f.calibrator.DelayTimer_Timer();
    EXPECT_EQ(f.calibrator.view().LBLCS, QStringLiteral("Cal scheduled in 01:15"));
    // Nothing may be erased while the countdown is still going, or the previous calibration would
    // be lost early.
    EXPECT_EQ(f.host.erased, 0);
    // The calibrator stays silent: the run starts anyway after its waits.
    QTimer::singleShot(50, [&port] { port.pushIncoming("Step = 10000 ms\r"); });
    // 45 s and 75 s make up the full CalDelay of 2 minutes.
    dates.advanceMs(75'000);
    // The reply queued above can reach the port only if the waits inside this call let the event
    // loop run.
    f.calibrator.DelayTimer_Timer();
    EXPECT_FALSE(f.calibrator.delayTimerOn());
    EXPECT_EQ(f.host.erased, 1);
    EXPECT_TRUE(f.calibrator.SequenceActive);
    EXPECT_EQ(f.calibrator.StepMarker, -1);
    // No step duration is stored in this fixture, so the run sends 10 with its P command before
    // the S.
    EXPECT_EQ(port.written(), QByteArray("P10 S"));
}

// The scheduled time is the local start time moved by UTCorrection (days).
TEST(NoiseCalibrator, DelayedCalibrationTimeIsShownInUt) {
    struct Case {
        double utCorrectionDays;
        const char* shown;
    };
    const Case cases[] = {
        {0, "Cal scheduled at 10:02:00"},
        {-5.0 / 24, "Cal scheduled at 05:02:00"},
        {1.5 / 24, "Cal scheduled at 11:32:00"},
        // Part of a second earlier is already the second before.
        {-0.6 / 86400, "Cal scheduled at 10:01:59"},
    };
    for (const Case& c : cases) {
        // A new clock for each row, so that each one starts from 10:00:00.
        platform::fakes::ManualClock dates(QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC));
        Fixture f(
            [](platform::fakes::MemorySettingsStore&) {
                return std::make_unique<platform::fakes::FakeSerialPort>();
            },
            &dates);
        f.options.CalDelay = 2;
        // Must be set before InitDelayedCal, which works out the shown time: -5.0 / 24 of a day
        // moves 10:02 back five hours to 05:02.
        f.shell.UTCorrection = c.utCorrectionDays;
        f.calibrator.InitDelayedCal();
        EXPECT_EQ(f.calibrator.view().LBLCS, QString::fromLatin1(c.shown)) << c.utCorrectionDays;
    }
}

// The run against the simulated calibrator on a pty.
struct PtyHolder {
    // Kept in a base of its own so that the pair exists before Fixture, whose port maker needs the
    // path of its near end.
    testsupport::SocatPtyPair pair;
};

// The order of the bases matters: PtyHolder has to come before Fixture. Declared in the derived
// struct, the simulator is destroyed before the calibrator and the pty pair.
struct PtyBench : PtyHolder, Fixture {
    PtyBench() : Fixture([this](platform::fakes::MemorySettingsStore& s) { return makePort(s, pair); }) {
        options.CalibrationPoint = 1e8;
        // Four seconds keeps a step down to four ticks. The value is stored after the calibrator
        // is built but before a test calls load(), which has to pick it up.
        settings.setValue(kApp, QStringLiteral("Settings"), QStringLiteral("CalStepDuration"),
                          QStringLiteral("4"));
        device = std::make_unique<testsupport::CalibratorSimulator>(pair.farEnd());
    }
    // Static, and given the pair as an argument, because it runs while the Fixture base is still
    // being built and the members of PtyBench do not exist yet. It maps COM7 to the near end of
    // the pty and selects port 7 before the port is made.
    static std::unique_ptr<platform::SerialPort> makePort(platform::fakes::MemorySettingsStore& s,
                                                          testsupport::SocatPtyPair& pair) {
        s.setValue(kApp, QStringLiteral("SerialDevices"), QStringLiteral("COM7"), pair.nearEnd());
        s.setValue(kApp, QStringLiteral("Settings"), QStringLiteral("BRASKCalComPort"), QStringLiteral("7"));
        return platform::makeSerialPort(&s, kApp);
    }
    // Reports the next step and measures it: sums counted per measured tick.
    void measureStep() {
        // Remembered before the report goes out, since the reply arrives through the event loop
        // and the wait below looks for a change.
        const int before = calibrator.StepMarker;
        // A failed ASSERT leaves this helper only; the calling test goes on and fails at its own
        // later checks.
        ASSERT_TRUE(device->reportStep());
        ASSERT_TRUE(support::waitUntil([&] { return calibrator.StepMarker != before; }));
        // With a duration of 4, ticks 2 and 3 leave the measuring flag set and tick 4 clears it,
        // so a step adds 2 to its count.
        for (int tick = 0; tick < 4; ++tick) {
            calibrator.Timer1_Timer();
            if (run.CalibrationRunning)
                ++ticks[static_cast<size_t>(calibrator.StepMarker)];
        }
    }
    std::unique_ptr<testsupport::CalibratorSimulator> device;
    std::array<int, 17> ticks{};
};

// Live saving decides the ending: with it on, the finished run is handed to ProcessCal once; with
// it off, the run is measured just the same, but not processed, and the label says so.
TEST(NoiseCalibratorRun, SixteenStepsAreMeasuredAndHandedOverOnlyWithLiveSaving) {
    SUITE_SKIP_WITHOUT_SOCAT();
    for (const bool live : {true, false}) {
        SCOPED_TRACE(live);
        PtyBench b;
        ASSERT_TRUE(b.pair.ok());
        b.host.live = live;
        b.calibrator.load();
        // The window opens the configured port and asks the calibrator for its firmware.
        EXPECT_TRUE(b.prompts.messages().isEmpty());
        EXPECT_EQ(b.calibrator.FirmwareVersion, 3);
        // Drops whatever load() caused to be reported, so that the size check below counts the
        // run's own sixteen reports.
        b.host.reported.clear();
        b.calibrator.RunCal();
        // Read straight after RunCal, without a wait: the duration has to be at the device by the
        // time the call returns.
        EXPECT_EQ(b.device->stepDurationSeconds(), 4);
        ASSERT_TRUE(support::waitUntil([&] { return b.device->running(); }));
        EXPECT_EQ(b.host.erased, 1);
        EXPECT_EQ(b.calibrator.view().LBLCS, QStringLiteral("Performing Calibration."));
        for (int step = 0; step < 16; ++step)
            b.measureStep();
        // Two measured ticks for each of steps 0 to 15, and none in the spare last slot.
        EXPECT_EQ(b.ticks, (std::array<int, 17>{2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0}));
        EXPECT_EQ(b.host.reported.size(), 16u);
        // Fourteen halvings lead from step 15 to step 1, hence 1e8 / 2^14.
        EXPECT_EQ(b.host.calTemp[1], 1e8 / 16384);
        EXPECT_EQ(b.host.processed, live ? 1 : 0);
        EXPECT_EQ(b.calibrator.view().LBLCS,
                  live ? QStringLiteral("finished calibration")
                       : QStringLiteral("Calibration not saved: live saving is off"));
        EXPECT_FALSE(b.calibrator.SequenceActive);
        EXPECT_FALSE(b.run.CalibrationRunning);
        EXPECT_EQ(b.calibrator.StepMarker, 0);
        EXPECT_EQ(b.calibrator.view().ant, Lamp::Green);
    }
}

// Five complete steps take the marker to 4. The sixth is opened and ticked twice, which puts the
// cancel inside a measuring window.
TEST(NoiseCalibratorRun, CancelMidRunStopsTheCalibratorAndLeavesTheSums) {
    SUITE_SKIP_WITHOUT_SOCAT();
    PtyBench b;
    ASSERT_TRUE(b.pair.ok());
    b.calibrator.load();
    b.calibrator.RunCal();
    ASSERT_TRUE(support::waitUntil([&] { return b.device->running(); }));
    for (int step = 0; step < 5; ++step)
        b.measureStep();
    ASSERT_TRUE(b.device->reportStep());
    ASSERT_TRUE(support::waitUntil([&] { return b.calibrator.StepMarker == 5; }));
    b.calibrator.Timer1_Timer();
    // The first tick leaves the measuring flag off; this second one sets it.
    b.calibrator.Timer1_Timer();
    ASSERT_TRUE(b.run.CalibrationRunning);
    b.calibrator.cmdCancel_Click();
    // The port is open, so the cancel has been sent to the device; compare the test with a closed
    // port.
    EXPECT_TRUE(b.calibrator.CancelRequested);
    EXPECT_FALSE(b.run.CalibrationRunning);
    EXPECT_FALSE(b.calibrator.SequenceActive);
    EXPECT_EQ(b.calibrator.StepTimerState, 0);
    EXPECT_EQ(b.calibrator.view().LBLCS, QStringLiteral("Calibration Canceled."));
    ASSERT_TRUE(support::waitUntil([&] { return !b.device->running(); }));
    EXPECT_TRUE(b.device->commands().endsWith("C|"));
    EXPECT_EQ(b.host.processed, 0);
    // Further step reports count nothing once cancelled.
    b.device->sendLine("Atten = 27 dB");
    // Something that must not happen cannot be waited for, so the late report gets 100 ms to
    // arrive before the marker is checked.
    support::pumpEvents(100);
    EXPECT_EQ(b.calibrator.StepMarker, 0);
}

// Runs the manual commands against the simulator, which logs each command it receives with a "|"
// behind it. The device is checked straight after each call, so a command may not return before
// the device has acted on it.
TEST(NoiseCalibratorRun, FirmwareRelaysAndAttenuatorAgainstTheCalibrator) {
    SUITE_SKIP_WITHOUT_SOCAT();
    PtyBench b;
    ASSERT_TRUE(b.pair.ok());
    b.calibrator.load();
    EXPECT_EQ(b.calibrator.FirmwareVersion, 3);
    EXPECT_EQ(b.calibrator.view().firmware, QStringLiteral("Firmware Version = 3\r"));
    b.calibrator.SetRelaysON();
    EXPECT_TRUE(b.device->relaysOn());
    EXPECT_EQ(b.calibrator.view().cal, Lamp::Green);
    b.calibrator.SetAttenuatorToStep(0);
    // Step 0 stands for 45 dB, sent as N45.
    EXPECT_EQ(b.device->attenuation(), 45);
    EXPECT_EQ(b.calibrator.view().steps[0], Lamp::Green);
    b.calibrator.SetRelaysOFF();
    EXPECT_FALSE(b.device->relaysOn());
    EXPECT_EQ(b.calibrator.view().ant, Lamp::Green);
    // The exact log also shows that nothing extra was sent: V comes from load(), the rest from the
    // three calls above.
    EXPECT_EQ(b.device->commands(), QByteArray("V|R1|N45|R0|"));
    EXPECT_TRUE(b.prompts.allAnswered());
}

// A calibrator that is not on the configured port: the load says so; choosing its port asks it
// for its firmware at once.
TEST(NoiseCalibratorRun, ChoosingThePortAsksTheCalibratorForItsFirmware) {
    SUITE_SKIP_WITHOUT_SOCAT();
    PtyBench b;
    ASSERT_TRUE(b.pair.ok());
    // Points the configured port at a path that does not exist, so the open inside load() fails
    // and brings up the message queued below.
    b.settings.setValue(kApp, QStringLiteral("SerialDevices"), QStringLiteral("COM3"),
                        QStringLiteral("/nonexistent/calibrator"));
    b.settings.setValue(kApp, QStringLiteral("Settings"), QStringLiteral("BRASKCalComPort"),
                        QStringLiteral("3"));
    b.prompts.expectMessage(platform::MsgResult::Ok);
    b.calibrator.load();
    EXPECT_EQ(b.prompts.messages(), QStringList{"Com port not open.."});
    EXPECT_EQ(b.calibrator.FirmwareVersion, 0);
    EXPECT_TRUE(b.device->commands().isEmpty());

    // The chooser was cancelled: nothing is asked.
    b.calibrator.afterComPortChosen(false);
    EXPECT_EQ(b.calibrator.FirmwareVersion, 0);
    // COM7 is still mapped to the pty from makePort, so this choice reaches the simulator.
    ASSERT_TRUE(b.calibrator.SetComPort(7));
    b.calibrator.afterComPortChosen(true);
    // The fixture stored "7" without a space and this test then stored "3", so " 7" can only have
    // come from the calibrator.
    EXPECT_EQ(b.setting("BRASKCalComPort"), QStringLiteral(" 7"));
    EXPECT_EQ(b.calibrator.FirmwareVersion, 3);
    EXPECT_EQ(b.calibrator.view().firmware, QStringLiteral("Firmware Version = 3\r"));
    EXPECT_EQ(b.device->commands(), QByteArray("V|"));
    EXPECT_TRUE(b.prompts.allAnswered());
}

}  // namespace
}  // namespace spectrograph::instruments
