/*
 * Checks a run's trace at three points: the bytes written to disk, the rules for keeping a record,
 * and the file name and menu texts. Trace mode has to be on before beginRun(), since that call
 * sets up the store that record() fills and write() saves.
 */
#include "spectrograph/acquisition/run_trace.h"

#include "common/date_value.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using spectrograph::acquisition::RunTrace;

namespace {

TEST(RunTraceTest, ThreeRecordsOf402BytesGive1242Bytes) {
    QTemporaryDir dir;
    RunTrace trace;
    trace.setTraceMode(true);
    trace.beginRun();
    for (int i = 0; i < 3; ++i)
        trace.record(QByteArray(402, static_cast<char>(i)));
    const QString path = dir.filePath(QStringLiteral("t.dat"));
    ASSERT_TRUE(trace.write(path).ok());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Each record takes a 12-byte header plus its 402 bytes, so 3 * (12 + 402) = 1242.
    ASSERT_EQ(bytes.size(), 1242);
    // type 0x2011, one dimension, 402 elements, lower bound 0
    EXPECT_EQ(bytes.left(12), QByteArray::fromHex("1120"
                                                  "0100"
                                                  "92010000"
                                                  "00000000"));
    EXPECT_EQ(bytes.mid(414, 12), bytes.left(12));
    // Offset 840 is the first data byte behind the third header; that record was filled with the
    // value 2.
    EXPECT_EQ(bytes.at(2 * 414 + 12), '\x02');
}

TEST(RunTraceTest, RecordsOnlyWhatTheRulesAllow) {
    const struct {
        bool modeAtStart;
        bool modeDuringRun;
        int records;
        int kept;
    } cases[] = {
        {true, true, 100050, RunTrace::kMaxEntries},
        {false, true, 5, 0},  // switched on after the start: no store yet
        {true, false, 5, 0},  // switched off: nothing more kept
        {false, false, 5, 0},
    };
    for (const auto& c : cases) {
        RunTrace trace;
        trace.setTraceMode(c.modeAtStart);
        trace.beginRun();
        trace.setTraceMode(c.modeDuringRun);
        const QByteArray record(6, 'x');
        for (int i = 0; i < c.records; ++i)
            trace.record(record);
        // In the first case 100050 records overrun the cap, so the count stops at kMaxEntries.
        EXPECT_EQ(trace.TraceCount(), c.kept);
    }
}

TEST(RunTraceTest, FileNameAndMenuTexts) {
    // The 30 seconds are dropped: the name ends with the minute, 1407.
    const double moment = common::dateSerial(2024, 5, 3) + common::timeSerial(14, 7, 30);
    EXPECT_EQ(RunTrace::fileName(QStringLiteral("/data"), moment),
              QStringLiteral("/data/Trace202405031407.dat"));
    // Backslashes become slashes, and the trailing one does not lead to a doubled separator.
    EXPECT_EQ(RunTrace::fileName(QStringLiteral("C:\\data\\"), moment),
              QStringLiteral("C:/data/Trace202405031407.dat"));
    RunTrace trace;
    EXPECT_EQ(trace.mnuStartTrace_Click(), QStringLiteral("Trace Mode turned ON!"));
    EXPECT_EQ(trace.mnuStartTrace_Click(), QStringLiteral("Trace Mode turned OFF."));
}

}  // namespace
