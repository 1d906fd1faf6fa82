// A correction seed from live data: the menu entry starts a run on a bridge peer, the seed ends
// after the sampling time and the means of the sweeps summed are saved.

#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

#include "spectrograph/acquisition/correction_controls.h"
#include "spectrograph/acquisition/run_control.h"
#include "spectrograph/acquisition/sweep_pipeline.h"
#include "spectrograph/tests/e2e_world.h"
#include "tests/support/bridge_peer.h"

using namespace spectrograph;
using namespace spectrograph::e2e;

TEST(SpectrographSeed, LiveSeedStartsARunAndSavesTheMeansOfItsSweeps) {
    support::BridgePeer peer(QByteArrayLiteral("S 2048000|F 100000000|C 100|R 1|O 0|"));
    ASSERT_TRUE(peer.isListening());
    QTemporaryDir dir;
    World world(dir.path());
    world.core.runController().RCVRremoteIP = QStringLiteral("127.0.0.1");
    world.core.runController().RCVRremoteport = peer.port();
    world.useReceiver(7, 100);
    // A sampling time of 0: the seed ends with the first sweep of the run.
    world.options.CorrectionFileDuration = 0;
    world.form.show();

    // The frames go out once the run is connected, while the command waits for the seed.
    QTimer feeder;
    bool sent = false;
    QObject::connect(&feeder, &QTimer::timeout, [&] {
        if (sent || !peer.connected() || !world.run.Scanning)
            return;
        sent = true;
        std::vector<QByteArray> frames;
        for (int i = 0; i < 5; ++i)
            frames.push_back(support::BridgePeer::frame(100, 7 * i));
        peer.sendFrames(frames, 150, 3);
    });
    feeder.start(20);
    const QString seed = dir.filePath(QStringLiteral("live-seed.csv"));
    world.prompts.expectSaveFile(seed);
    world.prompts.expectMessage(platform::MsgResult::Ok);
    world.core.corrections().mnuSaveCalibrationFile_Click();
    feeder.stop();

    EXPECT_TRUE(world.prompts.allAnswered());
    EXPECT_FALSE(world.run.Scanning) << "the seed's end stops the run";
    EXPECT_FALSE(world.run.CollectingSeed);
    EXPECT_EQ(world.core.pipeline().statistics().SeedCount, 1);
    QFile file(seed);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 101);
    // Line i holds record position i - 1 of the first frame: value i - 1.
    for (int i : {1, 2, 50, 100})
        EXPECT_EQ(lines[i - 1].split(',').value(2).trimmed(), QByteArray::number(i - 1)) << "line " << i;
    EXPECT_FALSE(world.run.correction.CorrectionLoaded) << "a seed is not applied";
}
