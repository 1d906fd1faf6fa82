// A run recording live is killed with SIGKILL; the next program recovers the recording from
// the load command and loads it.

#include "spectrograph/datafiles/tests/live_world.h"
#include "tests/support/crash_recorder.h"

#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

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
        GTEST_SKIP() << "runs only as the child of LiveCrash";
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
            ASSERT_TRUE(child.waitForLine("ready", 60'000)) << child.output().constData();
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
        EXPECT_EQ(w.data.NumSweeps, kSweeps);
        EXPECT_EQ(w.data.FileHeader.StartObTime, sweepTime(0));
        EXPECT_EQ(w.data.FileHeader.EndObTime, sweepTime(kSweeps - 1));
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
