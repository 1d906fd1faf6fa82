// A run recording live is killed with SIGKILL; the next program recovers the recording from
// the load command and loads it.

#include "spectrograph/datafiles/tests/live_world.h"
#include "tests/support/crash_recorder.h"
#include "tests/support/skip_policy.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace spectrograph::datafiles {
namespace {

using namespace testing;

constexpr int kSweeps = 7;
constexpr double kSecond = 1.0 / 86400.0;

double sweepTime(int n) {
    return march15Noon() + (5 + n) * kSecond;
}

// The child: records kSweeps sweeps live (and, asked for, the first half of one more, as a
// sweep in flight), says "ready" and waits to be killed.
TEST(LiveCrashChild, RecordsUntilKilled) {
    const QByteArray folder = support::crashChildValue("LIVE_CRASH_DIR");
    if (folder.isEmpty())
        SUITE_SKIP_BY_DESIGN() << "runs only as the child of LiveCrash";
    LiveWorld w(QString::fromLocal8Bit(folder));
    w.run.Scanning = true;
    w.data.TempNotesString = "crash run";
    w.live.InitLiveSave();
    ASSERT_TRUE(w.live.LiveSaving());
    for (int n = 0; n < kSweeps; ++n) {
        w.sweep(liveRecord(50, n), sweepTime(n));
        std::printf("sweep %d\n", n + 1);
        std::fflush(stdout);
    }
    if (!support::crashChildValue("LIVE_CRASH_TORN").isEmpty()) {
        QFile sweeps(w.save.LiveSaveFile);
        ASSERT_TRUE(sweeps.open(QIODevice::Append));
        sweeps.write(liveRecord(50, kSweeps).left(51));
        sweeps.flush();
    }
    std::printf("ready\n");
    std::fflush(stdout);
    for (int s = 0; s < 120; ++s)
        QThread::sleep(1);
    FAIL() << "was not killed";
}

// The child of the streaming case: records about 100 sweeps a second, reporting each one once
// it was appended, until it is killed.
TEST(LiveCrashChild, StreamsUntilKilled) {
    const QByteArray folder = support::crashChildValue("LIVE_STREAM_DIR");
    if (folder.isEmpty())
        SUITE_SKIP_BY_DESIGN() << "runs only as the child of LiveCrash";
    LiveWorld w(QString::fromLocal8Bit(folder));
    w.run.Scanning = true;
    w.live.InitLiveSave();
    ASSERT_TRUE(w.live.LiveSaving());
    for (int n = 0; n < 12'000; ++n) {
        w.sweep(liveRecord(50, n % 4000), sweepTime(n));
        std::printf("sweep %d\n", n + 1);
        std::fflush(stdout);
        QThread::msleep(10);
    }
    FAIL() << "was not killed";
}

// The child of the harness case: says "ready" at once and waits to be killed.
TEST(LiveCrashChild, SaysReadyAtOnce) {
    if (support::crashChildValue("CRASH_HARNESS").isEmpty())
        SUITE_SKIP_BY_DESIGN() << "runs only as the child of CrashRecorder";
    std::printf("ready\n");
    std::fflush(stdout);
    for (int s = 0; s < 120; ++s)
        QThread::sleep(1);
    FAIL() << "was not killed";
}

// A parent that processes events while its child runs (as one driving a simulator does) lets
// QProcess read the child's last line there; the wait for that line must still see it.
TEST(CrashRecorder, SeesALineReadWhileEventsWereProcessed) {
    support::CrashRecorder child;
    QProcessEnvironment env;
    env.insert(QStringLiteral("CRASH_HARNESS"), QStringLiteral("1"));
    ASSERT_TRUE(child.start(QStringLiteral("LiveCrashChild.SaysReadyAtOnce"), env));
    for (QDeadlineTimer pumping(3000); !pumping.hasExpired();)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(child.waitForLine("ready", 30'000)) << child.report().constData();
    EXPECT_TRUE(child.killHard());
}

// Killed in the middle of a run: every sweep reported as appended is recovered, in order.
TEST(LiveCrash, KilledWhileStreamingKeepsEveryAppendedSweep) {
    QTemporaryDir dir;
    QByteArray reported;
    {
        support::CrashRecorder child;
        QProcessEnvironment env;
        env.insert(QStringLiteral("LIVE_STREAM_DIR"), dir.path());
        ASSERT_TRUE(child.start(QStringLiteral("LiveCrashChild.StreamsUntilKilled"), env));
        ASSERT_TRUE(child.waitForLine("sweep 150", 60'000)) << child.report().constData();
        EXPECT_TRUE(child.killHard());
        reported = child.output();
    }
    int appended = 0;
    for (const QByteArray& line : reported.split('\n'))
        if (line.startsWith("sweep "))
            appended = std::max(appended, line.mid(6).toInt());
    ASSERT_GE(appended, 150);

    const QStringList spt = filesEndingWith(dir.path(), QStringLiteral(".spt"));
    ASSERT_EQ(spt.size(), 1);
    LiveWorld w(dir.path());
    QString path = spt.front();
    ASSERT_TRUE(w.file.LoadData(path));
    ASSERT_GE(w.times.sweeps, appended);
    ASSERT_LE(w.times.sweeps, appended + 1);  // one more may have been written, not yet reported
    QByteArray expected;
    for (int n = 0; n < w.times.sweeps; ++n)
        expected += liveRecord(50, n % 4000);
    const QByteArray sps = fileBytes(path);
    EXPECT_EQ(sps.size(), w.file.dataStart() + expected.size());
    EXPECT_EQ(sps.right(expected.size()), expected);
}

TEST(LiveCrash, KilledRecordingIsRecoveredWithEverySweepWritten) {
    for (const bool torn : {false, true}) {
        SCOPED_TRACE(torn ? "sweep in flight" : "between sweeps");
        QTemporaryDir dir;
        {
            support::CrashRecorder child;
            QProcessEnvironment env;
            env.insert(QStringLiteral("LIVE_CRASH_DIR"), dir.path());
            if (torn)
                env.insert(QStringLiteral("LIVE_CRASH_TORN"), QStringLiteral("1"));
            ASSERT_TRUE(child.start(QStringLiteral("LiveCrashChild.RecordsUntilKilled"), env));
            ASSERT_TRUE(child.waitForLine("ready", 60'000)) << child.report().constData();
            EXPECT_TRUE(child.killHard());
        }
        const QStringList spt = filesEndingWith(dir.path(), QStringLiteral(".spt"));
        ASSERT_EQ(spt.size(), 1);
        ASSERT_EQ(filesEndingWith(dir.path(), QStringLiteral(".sps")).size(), 0);

        // The next start: the user loads the sweep file.
        LiveWorld w(dir.path());
        QString path = spt.front();
        ASSERT_TRUE(w.file.LoadData(path));
        EXPECT_EQ(path, spsPathFor(spt.front()));
        EXPECT_EQ(w.times.sweeps, kSweeps);
        EXPECT_EQ(w.times.start, sweepTime(0));
        EXPECT_EQ(w.times.end, sweepTime(kSweeps - 1));
        EXPECT_EQ(w.data.TempNotesString, QByteArray("crash run"));

        QByteArray expected;
        for (int n = 0; n < kSweeps; ++n)
            expected += liveRecord(50, n);
        const QByteArray sps = fileBytes(path);
        EXPECT_EQ(sps.right(expected.size()), expected);
        EXPECT_EQ(sps.size(), w.file.dataStart() + expected.size());
        EXPECT_TRUE(QFileInfo::exists(spt.front()));  // the live files stay
        EXPECT_TRUE(QFileInfo::exists(liveHeaderPath(spsPathFor(spt.front()))));
    }
}

}  // namespace
}  // namespace spectrograph::datafiles
