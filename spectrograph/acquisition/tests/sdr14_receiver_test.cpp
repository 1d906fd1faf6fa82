/*
 * Drives the SDR-14 receiver against a simulated device, from FFT rows to records in the sweep
 * ring. The static conversions are tested alone; the fixture then joins receiver, ring, settings
 * and simulator around one shared RunState. A run goes through prepareStart(), startDevice(), data
 * events and stopDevice(): the first checks and computes without a device call, the second
 * configures and starts the device, and an event stores a sweep only between start and stop.
 */
#include "spectrograph/acquisition/sdr14_receiver.h"
#include "spectrograph/acquisition/sdr14_simulator.h"
#include "spectrograph/acquisition/sweep_ring.h"
#include "spectrograph/acquisition/tests/test_services.h"

#include "platform/fakes/memory_settings_store.h"

#include <gtest/gtest.h>

#include <vector>

using namespace spectrograph::acquisition;
using namespace spectrograph::acquisition::testing;
using spectrograph::state::RunState;
using spectrograph::state::SweepGeometry;

namespace {

const QString kApp = QStringLiteral("Zidizedaduve");
const QString kSettings = QStringLiteral("Settings");

// Values are stored high byte first. The casts matter where char is signed: without them a byte
// such as 0xFF would count as -1.
int valueAt(const QByteArray& record, int k) {
    return 256 * static_cast<uint8_t>(record[2 * k]) + static_cast<uint8_t>(record[2 * k + 1]);
}

TEST(Sdr14RowsTest, RowsBecomeValuesInSweepOrder) {
    // Rows count downwards from the top of the screen, so a value is adcRes - row with a floor of
    // 1: 16383 - 20000 is negative and gives 1. There is no matching cap at adcRes: row -5 gives
    // 4095 + 5 = 4100.
    const struct {
        int32_t row;
        int32_t adcRes;
        int value;
    } rows[] = {{0, 16383, 16383}, {16383, 16383, 1}, {20000, 16383, 1}, {-5, 4095, 4100}, {100, 4095, 3995}};
    for (const auto& c : rows) {
        SCOPED_TRACE(c.row);
        const int32_t buf[1] = {c.row};
        const QByteArray r = Sdr14Receiver::sweepFromRows(buf, 1, 1, c.adcRes, true);
        EXPECT_EQ(valueAt(r, 0), c.value);
    }
    // 200 channels: element 0 lands last (bytes 398, 399) unless inverted (bytes 0, 1).
    std::vector<int32_t> buf(200, 16383);
    // Row 0 is the one strong channel, 16383 = 63 * 256 + 255; the other 199 rows give the floor
    // value 1. This makes the position of element 0 visible in both directions.
    buf[0] = 0;
    const QByteArray normal = Sdr14Receiver::sweepFromRows(buf.data(), 200, 200, 16383, false);
    const QByteArray inverted = Sdr14Receiver::sweepFromRows(buf.data(), 200, 200, 16383, true);
    ASSERT_EQ(normal.size(), 402);
    EXPECT_EQ(static_cast<uint8_t>(normal[398]), 63);
    EXPECT_EQ(static_cast<uint8_t>(normal[399]), 255);
    EXPECT_EQ(valueAt(normal, 0), 1);
    EXPECT_EQ(static_cast<uint8_t>(inverted[0]), 63);
    EXPECT_EQ(static_cast<uint8_t>(inverted[1]), 255);
    // The sync pair follows the 200 values, which fill bytes 0 to 399, and makes up the record
    // size of 402.
    EXPECT_EQ(static_cast<uint8_t>(normal[400]), 0xFE);
    EXPECT_EQ(static_cast<uint8_t>(normal[401]), 0xFE);
}

TEST(Sdr14RowsTest, BlocksFollowTheFftSize) {
    // The expected counts equal size / 16384 in whole numbers, so sizes below 16384 give 0 and
    // 32768 gives 2.
    const std::pair<int, int> cases[] = {{2048, 0}, {4096, 0}, {8192, 0}, {16384, 1}, {32768, 2}};
    for (const auto& [size, blocks] : cases)
        EXPECT_EQ(Sdr14Receiver::blocksFor(size), blocks) << size;
}

class Sdr14Test : public ::testing::Test {
protected:
    Sdr14Test() {
        run.Spec = run.RCVR = 2;
        run.ADCres = 16383;
        run.geometry = SweepGeometry::make(200, false);
        ring.InitByteBuffers();
    }

    // The order of these members counts: C++ builds them as declared, and ring and receiver are
    // constructed from members above them.
    RunState run;
    RecordingLog log;
    SweepRing ring{run, log};
    Sdr14Simulator device;
    platform::fakes::MemorySettingsStore settings;
    InstantWait wait{platform::WaitEnd::Deadline};
    Sdr14Receiver receiver{run, ring, device, settings, log, wait};
};

TEST_F(Sdr14Test, DefaultsFallBackToListEntries) {
    // A stored size or gain that is not in the list falls back to a default entry: 1000 gives
    // 32768 and -15 gives 0. An average of 0 is raised to 1. The offset is stored in Hz but shown
    // in MHz, so 10700000 becomes 10.7 with a leading space.
    const struct {
        const char* key;
        const char* stored;
        QString Sdr14Panel::*field;
        const char* shown;
    } cases[] = {
        {"SDR14FFTSize", "1000", &Sdr14Panel::ComboFFTSize, "32768"},
        {"SDR14FFTSize", "8192", &Sdr14Panel::ComboFFTSize, "8192"},
        {"SDR14HFGain", "-15", &Sdr14Panel::ComboHFGain, "0"},
        {"SDR14HFGain", "-20", &Sdr14Panel::ComboHFGain, "-20"},
        {"SDR14FFTAvg", "0", &Sdr14Panel::txtFFTAvgs, " 1"},
        {"SDR14MinDB", "-110", &Sdr14Panel::txtSDRMinDB, "-110"},
        {"SDR14offset", "10700000", &Sdr14Panel::txtSDR14offset, " 10.7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        settings.setValue(kApp, kSettings, QString::fromLatin1(c.key), QString::fromLatin1(c.stored));
        receiver.GetSDR14Defaults();
        EXPECT_EQ(receiver.panel().*(c.field), QString::fromLatin1(c.shown));
    }
}

TEST_F(Sdr14Test, StartChecksRefuseBeforeTheDeviceIsTouched) {
    // With an IF offset the window is centred on the offset and keeps the width of the sweep: 0 to
    // 20 MHz at 10.7 gives 10.7 - 10 = 0.7 and 10.7 + 10 = 20.7 MHz. A width of 28 MHz would start
    // at 10.7 - 14, below zero, and is refused. With offset 0 the limits are used as they are.
    // Equal dB limits are refused as well as reversed ones.
    const struct {
        const char* offsetMHz;
        double lowMHz, hiMHz;
        const char *maxDb, *minDb;
        bool available;
        const char* refusal;
        int32_t start, end;
    } cases[] = {
        {" 10.7", 0, 28, " 0", "-130", true, " Freq. range to wide for IF. ", 0, 0},
        {" 10.7", 0, 20, " 0", "-130", true, "", 700000, 20700000},
        {" 0", 18, 28, " 0", "-130", true, "", 18000000, 28000000},
        {" 0", 18, 28, "-120", "-110", true, "Max dB must be greater than Min dB", 0, 0},
        {" 0", 18, 28, "-110", "-110", true, "Max dB must be greater than Min dB", 0, 0},
        {" 0", 18, 28, " 0", "-130", false,
         "SDR-14 receiver not available. No SDR-14 driver exists on this system: choose another receiver "
         "under \"Receiver:\".",
         0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        device.available = c.available;
        receiver.panel().txtSDR14offset = QString::fromLatin1(c.offsetMHz);
        receiver.panel().txtSDRMaxDB = QString::fromLatin1(c.maxDb);
        receiver.panel().txtSDRMinDB = QString::fromLatin1(c.minDb);
        EXPECT_EQ(receiver.prepareStart(c.lowMHz * 1e6, c.hiMHz * 1e6), QString::fromLatin1(c.refusal));
        // The start and end columns have a meaning only for accepted cases; the zeros beside a
        // refusal are not checked.
        if (QString::fromLatin1(c.refusal).isEmpty()) {
            EXPECT_EQ(receiver.SDR14StartFreq, c.start);
            EXPECT_EQ(receiver.SDR14EndFreq, c.end);
        }
    }
    // Accepted cases are included here: prepareStart() leaves the device alone even when it
    // returns no refusal.
    EXPECT_TRUE(device.calls().isEmpty());
}

TEST_F(Sdr14Test, AveragesAreClampedAndShown) {
    // A typed 0 is kept, while a negative number becomes 1. The upper limit is 32767, and a
    // fraction is cut off, not rounded: 7.9 gives 7.
    const std::pair<const char*, int> cases[] = {{"0", 0}, {"-5", 1}, {"50000", 32767}, {"7.9", 7}};
    for (const auto& [typed, used] : cases) {
        receiver.panel().txtFFTAvgs = QString::fromLatin1(typed);
        ASSERT_TRUE(receiver.prepareStart(18e6, 28e6).isEmpty());
        EXPECT_EQ(receiver.SDR14FFTAvg, used) << typed;
        // The box is rewritten with the number in use; trimmed() removes the leading space of the
        // number format.
        EXPECT_EQ(receiver.panel().txtFFTAvgs.trimmed(), QString::number(used));
    }
}

TEST_F(Sdr14Test, StartAndStopSequencesAndTheDataEvent) {
    receiver.panel().ComboFFTSize = QStringLiteral("16384");
    ASSERT_TRUE(receiver.prepareStart(18e6, 28e6).isEmpty());
    device.raiseDataReady();  // before the run: nothing kept
    EXPECT_FALSE(ring.SweepRingReady(0));

    receiver.startDevice();
    EXPECT_TRUE(run.Scanning);
    // The order is part of the check: the device is stopped before gain, input and FFT are set,
    // the average is reset after the setup, and Start comes last.
    EXPECT_EQ(device.calls(), QStringList({"InitControl()", "Stop()", "HFgain(0)", "InputSource(1)",
                                           "SetupFFT(16384,2,0)", "ResetFftAverage()", "Start(1,1)"}));
    // startDevice() also saves the panel choices, numbers with a leading space and flags as words.
    EXPECT_EQ(settings.value(kApp, kSettings, QStringLiteral("SDR14FFTSize")), QStringLiteral(" 16384"));
    EXPECT_EQ(settings.value(kApp, kSettings, QStringLiteral("SDR14invert")), QStringLiteral("False"));

    device.raiseDataReady();
    ASSERT_TRUE(ring.SweepRingReady(0));
    EXPECT_EQ(ring.slot(0).size(), 402);
    EXPECT_EQ(device.lastStartFreqHz(), 18000000);
    EXPECT_EQ(device.lastMindB(), -130);

    run.Scanning = false;
    receiver.stopDevice();
    // The start made seven calls, so mid(7) leaves just those of the stop.
    EXPECT_EQ(device.calls().mid(7), QStringList({"Stop()", "SetupFFT(0,1,0)"}));
    device.raiseDataReady();  // after the stop: nothing kept
    // Slot 1 is where the next sweep would have gone after the one in slot 0.
    EXPECT_FALSE(ring.SweepRingReady(1));
}

TEST_F(Sdr14Test, EnterInADbBoxKeepsTheRangeOrdered) {
    // The old maximum of 0 must survive the first Enter, because -120 lies below the minimum of
    // -110. The second entry, -20, lies above it and is taken over.
    receiver.SDR14MaxDB = 0;
    receiver.panel().txtSDRMaxDB = QStringLiteral("-120");
    receiver.panel().txtSDRMinDB = QStringLiteral("-110");
    receiver.txtSDRMaxDB_Enter();
    EXPECT_EQ(receiver.SDR14MaxDB, 0);
    receiver.panel().txtSDRMaxDB = QStringLiteral("-20");
    receiver.txtSDRMaxDB_Enter();
    EXPECT_EQ(receiver.SDR14MaxDB, -20);
}

}  // namespace
