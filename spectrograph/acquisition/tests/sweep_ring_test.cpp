/*
 * Checks how sweep records pass through a SweepRing: store() fills the slot at the write index and
 * moves on, while ProcessBuffer() hands waiting records to a callback in arrival order. RunState
 * steers the drain: without Scanning the waiting records are dropped, and with Quitting they are
 * left where they are. The fixture joins the ring to a recording log and a label, so the tests see
 * indexes, captions and log lines together. Two tests without the fixture cover the sweep geometry
 * and the two-receiver rule.
 */
#include "spectrograph/acquisition/sweep_ring.h"
#include "spectrograph/acquisition/tests/test_services.h"
#include "spectrograph/state/tests/quiet_controls.h"

#include <gtest/gtest.h>

#include <vector>

using spectrograph::acquisition::SweepRing;
using spectrograph::state::RunState;
using spectrograph::state::SweepGeometry;
using namespace spectrograph::acquisition::testing;

namespace {

// The tag goes into the first two bytes, high byte first, and 0xFE into the last two. The default
// of 402 bytes is a 200-step sweep: 200 * 2 data bytes plus the two end bytes. Tag 258 gives the
// bytes 1 and 2.
QByteArray record(int tag, int size = 402) {
    QByteArray r(size, '\0');
    r[0] = static_cast<char>(tag >> 8);
    r[1] = static_cast<char>(tag & 0xFF);
    if (size >= 2) {
        r[size - 2] = static_cast<char>(0xFE);
        r[size - 1] = static_cast<char>(0xFE);
    }
    return r;
}

int tagOf(const QByteArray& r) {
    // The casts to uint8_t matter because char may be signed: a byte of 0x80 or more would
    // otherwise turn negative and spoil the combined value.
    return (static_cast<uint8_t>(r[0]) << 8) | static_cast<uint8_t>(r[1]);
}

TEST(SweepGeometry, SingleAndDualReceivers) {
    struct Case {
        int32_t requested;
        bool dual;
        int32_t channels, steps, syncPos, uBound, bytes, lastDataByte, lastDataPos, lastStep;
    };
    // Requests are held between 50 and 512 channels, so 600 becomes 512 and both 10 and -5 become
    // 50. A dual receiver doubles the steps, not the channels. The rest follows from the steps:
    // 200 channels dual give 400 steps, the sync position at 400 * 2 = 800 and 802 bytes in all.
    const Case cases[] = {
        {200, false, 200, 200, 400, 401, 402, 399, 398, 199},
        {200, true, 200, 400, 800, 801, 802, 799, 798, 399},
        {600, false, 512, 512, 1024, 1025, 1026, 1023, 1022, 511},
        {600, true, 512, 1024, 2048, 2049, 2050, 2047, 2046, 1023},
        {10, false, 50, 50, 100, 101, 102, 99, 98, 49},
        {-5, true, 50, 100, 200, 201, 202, 199, 198, 99},
    };
    for (const Case& c : cases) {
        const SweepGeometry g = SweepGeometry::make(c.requested, c.dual);
        EXPECT_EQ(g.NumChannels, c.channels) << c.requested;
        EXPECT_EQ(g.NumSteps, c.steps) << c.requested;
        EXPECT_EQ(g.SyncPos, c.syncPos) << c.requested;
        EXPECT_EQ(g.SweepUBound, c.uBound) << c.requested;
        EXPECT_EQ(g.SweepBytes, c.bytes) << c.requested;
        EXPECT_EQ(g.LastDataByte, c.lastDataByte) << c.requested;
        EXPECT_EQ(g.LastDataPos, c.lastDataPos) << c.requested;
        EXPECT_EQ(g.LastStep, c.lastStep) << c.requested;
        EXPECT_EQ(g.ChartHeight, c.channels) << c.requested;
    }
}

TEST(RunState, TwoReceiverRules) {
    struct Case {
        int32_t rcvr;
        int32_t numRcvrs;
        bool networkDual, loadingFile, dualFile, expected;
    };
    // Receivers 5 and 8 count as two on their own, 7 when the network receiver is dual, and 6 when
    // two receivers are set. The last two rows differ only in LoadingFile: the dual-file flag
    // counts only while a file is being loaded.
    const Case cases[] = {
        {0, 1, false, false, false, false}, {5, 1, false, false, false, true},
        {8, 1, false, false, false, true},  {7, 1, true, false, false, true},
        {6, 2, false, false, false, true},  {6, 1, false, true, true, true},
        {6, 1, false, false, true, false},
    };
    for (const Case& c : cases) {
        RunState run;
        run.RCVR = c.rcvr;
        run.NumRcvrs = c.numRcvrs;
        run.NetworkRcvrIsDual = c.networkDual;
        run.LoadingFile = c.loadingFile;
        run.DualSpecFile = c.dualFile;
        EXPECT_EQ(run.twoReceivers(), c.expected) << c.rcvr;
    }
}

// Every caption LBLBuff is given, in order.
class BacklogLabel : public spectrograph::state::testing::QuietControls {
public:
    void setCaption(spectrograph::ControlId name, const QString& caption) override {
        if (name == spectrograph::ControlId::LBLBuff)
            captions.push_back(caption);
    }
    std::vector<QString> captions;
};

class SweepRingTest : public ::testing::Test {
protected:
    // The body runs after all members are built, so the label exists here although it is declared
    // after the ring. Scanning must be on, or a drain would throw the records away instead of
    // passing them on.
    SweepRingTest() {
        ring.showBacklogIn(label);
        run.Scanning = true;
    }

    std::vector<int> drainTags() {
        std::vector<int> tags;
        ring.ProcessBuffer([&](const QByteArray& r) { tags.push_back(tagOf(r)); });
        return tags;
    }

    RunState run;
    RecordingLog log;
    // Must stay below run and log, which it is built from: members are constructed in the order of
    // their declaration.
    SweepRing ring{run, log};
    BacklogLabel label;
    std::vector<QString>& captions = label.captions;
};

TEST_F(SweepRingTest, DrainsInOrderAcrossTheWrap) {
    // Both indexes start two slots before the end, so that four records are enough to cross from
    // slot 15000 to slot 0.
    ring.setIndexesForTest(14999, 14999);
    for (int tag = 1; tag <= 4; ++tag)
        ring.store(record(tag));
    EXPECT_EQ(ring.SweepRingWrite(), 2);  // 14999, 15000, 0, 1 filled
    EXPECT_TRUE(ring.SweepRingReady(15000));
    EXPECT_EQ(drainTags(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(ring.SweepRingRead(), 2);
    EXPECT_FALSE(ring.SweepRingReady(0));
    // The caption leaves out the record being taken: with four waiting the first one shown is 3,
    // and the last is 0.
    EXPECT_EQ(captions, (std::vector<QString>{" 3", " 2", " 1", " 0"}));
    EXPECT_EQ(log.lastRoutine, QStringLiteral("Process Buffer"));
}

TEST_F(SweepRingTest, BacklogCaption) {
    struct Case {
        int write, read;
        const char* caption;
    };
    // A negative difference gets the 15001 slots added. Write 2 and read 15000 give -14998 + 15001
    // = 3; write 14999 and read 15000 give -1 + 15001 = 15000. Equal indexes read as nothing
    // waiting.
    const Case cases[] = {
        {2, 15000, " 3"}, {0, 0, " 0"}, {10, 4, " 6"}, {0, 15000, " 1"}, {14999, 15000, " 15000"}};
    for (const Case& c : cases)
        EXPECT_EQ(SweepRing::backlogCaption(c.write, c.read), QString::fromLatin1(c.caption))
            << c.write << "/" << c.read;
}

TEST_F(SweepRingTest, NothingWaitingOutsideARunBlanksTheLabel) {
    run.Scanning = false;
    EXPECT_TRUE(drainTags().empty());
    EXPECT_EQ(captions, (std::vector<QString>{QString()}));
}

TEST_F(SweepRingTest, StoppedRunDiscardsWaitingRecords) {
    for (int tag = 1; tag <= 3; ++tag)
        ring.store(record(tag));
    run.Scanning = false;
    EXPECT_TRUE(drainTags().empty());
    EXPECT_EQ(ring.backlog(), 0);
    // The read index catches up with the write index, so the dropped records cannot turn up in the
    // next run.
    EXPECT_EQ(ring.SweepRingRead(), 3);
    EXPECT_EQ(captions.back(), QString());
}

TEST_F(SweepRingTest, QuittingLeavesTheRestWaiting) {
    for (int tag = 1; tag <= 3; ++tag)
        ring.store(record(tag));
    std::vector<int> tags;
    ring.ProcessBuffer([&](const QByteArray& r) {
        tags.push_back(tagOf(r));
        // Set while the first record is still in the callback. The drain then returns without
        // releasing even that record: the read index stays at 0 and slot 0 stays ready.
        run.Quitting = true;
    });
    EXPECT_EQ(tags, (std::vector<int>{1}));
    EXPECT_EQ(ring.SweepRingRead(), 0);
    EXPECT_TRUE(ring.SweepRingReady(0));
}

TEST_F(SweepRingTest, StopInsideThePipelineLeavesConsistentIndexes) {
    for (int tag = 1; tag <= 3; ++tag)
        ring.store(record(tag));
    std::vector<int> tags;
    ring.ProcessBuffer([&](const QByteArray& r) {
        tags.push_back(tagOf(r));
        run.Scanning = false;  // StopChart: clears Scanning, drains again
        // A drain started from inside another drain. The inner one finds Scanning off and discards
        // what waits without calling its callback; a call would show as a tag above 1000. The
        // outer drain must then stop without moving the indexes past each other.
        ring.ProcessBuffer([&](const QByteArray& inner) { tags.push_back(1000 + tagOf(inner)); });
    });
    EXPECT_EQ(tags, (std::vector<int>{1}));
    EXPECT_EQ(ring.SweepRingRead(), ring.SweepRingWrite());
    EXPECT_EQ(ring.backlog(), 0);
}

TEST_F(SweepRingTest, OverrunIsCountedAndLoggedOncePerRun) {
    // The first kSlots records fill every slot, and the next five each overwrite one that was
    // never read. The modulo keeps the tag within its two bytes.
    for (int i = 0; i < SweepRing::kSlots + 5; ++i)
        ring.store(record(i % 60000));
    EXPECT_EQ(ring.overrunSweeps(), 5);
    run.Scanning = false;
    (void)drainTags();
    (void)drainTags();
    // Two drains after the run still give one line, since the loss is reported once and not at
    // every drain.
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_EQ(log.lines[0], QStringLiteral("Sweep buffer overrun: 5 sweeps lost."));

    ring.InitByteBuffers();
    EXPECT_EQ(ring.overrunSweeps(), 0);
    EXPECT_EQ(ring.SweepRingWrite(), 0);
    // The five extra records went to slots 0 to 4, so slot 4 was the last one written before the
    // reset.
    EXPECT_FALSE(ring.SweepRingReady(4));
}

TEST_F(SweepRingTest, RecordsOfAnySizeArePassedWhole) {
    // Wrong-size records reach the pipeline with their own size, never padded or cut.
    const int sizes[] = {402, 10, 2050, 402};
    for (int size : sizes)
        ring.store(record(size, size));
    std::vector<qsizetype> seen;
    ring.ProcessBuffer([&](const QByteArray& r) { seen.push_back(r.size()); });
    EXPECT_EQ(seen, (std::vector<qsizetype>{402, 10, 2050, 402}));
}

TEST_F(SweepRingTest, ProducerBufferCanBeReusedAtOnce) {
    QByteArray buffer = record(7);
    ring.store(buffer);
    // QByteArray shares its data until one side writes. This write must reach only the producer's
    // buffer, so slot 0 keeps tag 7 while the second store sees 0x55.
    buffer[0] = 0x55;
    ring.store(buffer);
    EXPECT_EQ(tagOf(ring.slot(0)), 7);
    EXPECT_EQ(static_cast<uint8_t>(ring.slot(1)[0]), 0x55);
}

TEST_F(SweepRingTest, PipelineFailureIsLoggedAndDrainGoesOn) {
    ring.store(record(1));
    ring.store(record(2));
    std::vector<int> tags;
    ring.ProcessBuffer([&](const QByteArray& r) {
        tags.push_back(tagOf(r));
        if (tagOf(r) == 1)
            throw std::runtime_error("boom");
    });
    EXPECT_EQ(tags, (std::vector<int>{1, 2}));
    ASSERT_EQ(log.lines.size(), 1);
    // The text carries the read index of the failed record, 0, and the highest slot index, 15000.
    // Spaces and line ends are compared too, so a change of layout fails here.
    EXPECT_EQ(log.lines[0],
              QStringLiteral("Process Buffer Error boom\r\nbReadP  0   ubound BufReady  15000\r\nLN =  2"));
}

}  // namespace
