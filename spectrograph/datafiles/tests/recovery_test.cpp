/*
 * Tests how a live sweep file (.spt) is turned into a complete data file (.sps), with the header
 * taken from the live header file, from one the user picks, or from the header editor. Each test
 * writes files into a temporary folder, queues the answers to the expected prompts in order, and
 * calls recoverLiveFile or LoadData. It then checks the result, the path passed by reference, the
 * files on disk and the shared state in LiveWorld.
 */
#include "spectrograph/datafiles/tests/live_world.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace spectrograph::datafiles {
namespace {

using namespace testing;

TEST(LiveNameStartTime, TwelveDigitsGiveTheStart) {
    const double noon = march15Noon();
    // The digits are year, month, day, hour, minute and second: 260315120007 is 15 March 2026,
    // 12:00:07. Times count in days, so seven seconds are 7 / 86400. Folders before the digits and
    // text after them are ignored.
    const struct {
        const char* name;
        std::optional<double> start;
    } cases[] = {
        {"/d/260315120000.spt", noon},      {"260315120007-North Field.spt", noon + 7 / 86400.0},
        {"260315120000A.spt", noon},        {"26031512000.spt", std::nullopt},  // eleven digits
        {"261315120000.spt", std::nullopt},                                     // month 13
        {"recording.spt", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto start = startTimeFromLiveName(QLatin1String(c.name));
        ASSERT_EQ(start.has_value(), c.start.has_value()) << c.name;
        if (start) {
            // The tolerance of 1e-9 day is about 0.09 ms, far finer than the one-second step of
            // the name.
            EXPECT_NEAR(*start, *c.start, 1e-9) << c.name;
        }
    }
}

class RecoveryTest : public ::testing::Test {
protected:
    // Must be declared before w, which is built from its path. Destruction runs the other way, so
    // the world is gone before the folder is removed.
    QTemporaryDir dir;
    LiveWorld w{dir.path()};

    QString spt() const { return dir.filePath(QStringLiteral("260315120000.spt")); }
    QString sps() const { return dir.filePath(QStringLiteral("260315120000.sps")); }

    // Takes values per sweep, not channels: a dual run of 60 channels has 120 values.
    QByteArray sweeps(int values, int count) const {
        QByteArray out;
        for (int n = 0; n < count; ++n)
            out += liveRecord(values, n);
        return out;
    }
    // A live pair as live saving leaves it.
    void livePair(const QByteArray& notes, int channels, int values, int count) {
        state::SpsHeader h = w.data.FileHeader;
        h.NumChannels = static_cast<int16_t>(channels);
        h.StartObTime = march15Noon();
        // The end time assumes one sweep a second, so count sweeps last count / 86400 days.
        h.EndObTime = march15Noon() + count / 86400.0;
        // A failing ASSERT_TRUE leaves only this helper, and the calling test would carry on.
        ASSERT_TRUE(putFile(liveHeaderPath(sps()), liveHeaderBytes(h, notes)));
        ASSERT_TRUE(putFile(spt(), sweeps(values, count)));
    }
};

TEST_F(RecoveryTest, NoHeaderAnsweredNoUsesTheEditorsHeaderAndTheName) {
    ASSERT_TRUE(putFile(spt(), sweeps(50, 6)));
    w.data.FileHeader.Version = "0000000000";
    // A stale start time that must be replaced by the one in the file name before the editor
    // opens.
    w.data.WorkHeader.StartObTime = 1.0;
    // The refused pass comes first because it must leave no data file. After an accepted pass the
    // .sps file exists, and another recovery would have to ask about it.
    for (const bool ok : {false, true}) {
        w.prompts.expectMessage(platform::MsgResult::No);
        double startSeen = 0;
        QByteArray versionSeen;
        // Captures the work header while the editor is open, to show that it was filled
        // beforehand.
        w.host.onEdit = [&] {
            startSeen = w.data.WorkHeader.StartObTime;
            versionSeen = w.data.WorkHeader.Version;
            return ok;
        };
        QString path = spt();
        EXPECT_EQ(w.recovery.recoverLiveFile(path), ok);
        EXPECT_NEAR(startSeen, march15Noon(), 1e-9);
        EXPECT_EQ(versionSeen, QByteArray("0000000000"));
        EXPECT_EQ(w.host.editedLabels.back(), QStringLiteral("260315120000.spt"));
        EXPECT_EQ(QFileInfo::exists(sps()), ok);
        EXPECT_EQ(path, ok ? sps() : spt());
        EXPECT_FALSE(w.run.LoadingFile);
    }
    EXPECT_TRUE(w.prompts.messages().front().startsWith(QStringLiteral("No header file found for: \r\n")));
    EXPECT_TRUE(fileBytes(sps()).endsWith(sweeps(50, 6)));
}

TEST_F(RecoveryTest, DualReceiverNotesCountFourBytesPerChannel) {
    // The header holds only the channel count, so the doubled sweep size has to come from these
    // notes: 4 * 60 + 2 = 242 bytes per sweep.
    const QByteArray notes = "free*[[*DUALSPECFILETrue\xffRCVR5\xff*]]*";
    livePair(notes, 60, 120, 9);
    QString path = spt();
    ASSERT_TRUE(w.recovery.recoverLiveFile(path));
    EXPECT_EQ(w.run.geometry.SweepBytes, 4 * 60 + 2);
    EXPECT_EQ(w.host.editedSweeps.back(), 9);
    const auto header = state::SpsHeader::decode(fileBytes(sps()));
    ASSERT_TRUE(header.ok());
    EXPECT_EQ(header->NumChannels, 60);
    // The file is the 156-byte header, the notes, then nine sweeps of 242 bytes, 2178 bytes in
    // all.
    EXPECT_EQ(fileBytes(sps()).size(), 156 + header->NotesLength + 9 * 242);
}

TEST_F(RecoveryTest, RecoveredFileLoadsWithTheHeadersTimes) {
    livePair("night run", 50, 50, 8);
    // Replaces the sweep file from livePair with one that ends in 40 bytes of a ninth sweep. Only
    // the eight whole sweeps may be counted.
    ASSERT_TRUE(putFile(spt(), sweeps(50, 8) + liveRecord(50, 8).left(40)));  // a sweep in flight
    QString path = spt();
    ASSERT_TRUE(w.file.LoadData(path));
    EXPECT_EQ(path, sps());
    EXPECT_EQ(w.times.sweeps, 8);
    EXPECT_EQ(w.times.start, march15Noon());
    EXPECT_EQ(w.times.end, march15Noon() + 8 / 86400.0);
    EXPECT_EQ(w.data.TempNotesString, QByteArray("night run"));
    // Recovery keeps both live files, so the source data is still there after loading.
    EXPECT_TRUE(QFileInfo::exists(spt()));
    EXPECT_TRUE(QFileInfo::exists(liveHeaderPath(sps())));
}

TEST_F(RecoveryTest, ExistingDataFileQuestion) {
    const struct {
        const char* what;
        platform::MsgResult answer;
        const char* dialogAnswer;  // nullptr: no dialog; "": cancel
        bool recovered;
        const char* written;  // file holding the new data ("" none)
    } cases[] = {
        {"overwrite", platform::MsgResult::Yes, nullptr, true, "260315120000.sps"},
        {"another name", platform::MsgResult::No, "other.sps", true, "other.sps"},
        {"cancelled", platform::MsgResult::No, "", false, ""},
        {"the sweep file itself", platform::MsgResult::No, "260315120000.spt", false, ""},
    };
    for (const auto& c : cases) {
        // Each case gets its own folder, since the file names are the same in all of them.
        QTemporaryDir d;
        LiveWorld world(d.path());
        const QString sweepFile = d.filePath(QStringLiteral("260315120000.spt"));
        const QString old = d.filePath(QStringLiteral("260315120000.sps"));
        state::SpsHeader h = world.data.FileHeader;
        ASSERT_TRUE(putFile(liveHeaderPath(old), liveHeaderBytes(h, "n")));
        ASSERT_TRUE(putFile(sweepFile, sweeps(50, 4)));
        ASSERT_TRUE(putFile(old, "old data file"));
        world.prompts.expectMessage(c.answer);
        if (c.dialogAnswer)
            world.prompts.expectSaveFile(*c.dialogAnswer ? d.filePath(QLatin1String(c.dialogAnswer))
                                                         : QString());
        // Choosing the sweep file as the target brings up one more message, and recovery is then
        // refused.
        if (QLatin1String(c.what) == QLatin1String("the sweep file itself"))
            world.prompts.expectMessage(platform::MsgResult::Ok);
        QString path = sweepFile;
        EXPECT_EQ(world.recovery.recoverLiveFile(path), c.recovered) << c.what;
        EXPECT_TRUE(world.prompts.allAnswered()) << c.what;
        // The sweep file is the only source of the data, so it must be unchanged after every
        // answer, also when it was chosen as the target.
        EXPECT_EQ(fileBytes(sweepFile), sweeps(50, 4)) << c.what;
        if (*c.written) {
            EXPECT_EQ(path, d.filePath(QLatin1String(c.written))) << c.what;
            EXPECT_TRUE(fileBytes(path).endsWith(sweeps(50, 4))) << c.what;
        }
        if (c.answer == platform::MsgResult::No) {
            EXPECT_EQ(fileBytes(old), QByteArray("old data file")) << c.what;
        }
    }
}

TEST_F(RecoveryTest, HeaderSearchRefusesAShortFile) {
    ASSERT_TRUE(putFile(spt(), sweeps(50, 3)));
    const QString shortHeader = dir.filePath(QStringLiteral("short.sph"));
    // One byte short of the 156-byte header.
    ASSERT_TRUE(putFile(shortHeader, QByteArray(155, 'x')));
    w.prompts.expectMessage(platform::MsgResult::Yes);
    w.prompts.expectOpenFile(shortHeader);
    w.prompts.expectMessage(platform::MsgResult::Ok);
    QString path = spt();
    EXPECT_FALSE(w.recovery.recoverLiveFile(path));
    EXPECT_EQ(w.prompts.messages().back(), QStringLiteral("Not a good header file.."));
    EXPECT_FALSE(QFileInfo::exists(sps()));
    // The refusal comes before the header editor is opened.
    EXPECT_TRUE(w.host.editedLabels.isEmpty());
}

TEST_F(RecoveryTest, HeaderSearchTakesTheChosenHeaderWithTheNamesStart) {
    ASSERT_TRUE(putFile(spt(), sweeps(50, 3)));
    const QString other = dir.filePath(QStringLiteral("other.sph"));
    state::SpsHeader h;
    h.Observatory = state::blankPadded("Elsewhere", 20);
    // This start belongs to another recording; only the rest of the chosen header may be used,
    // with the start taken from the sweep file's name.
    h.StartObTime = 5.0;
    ASSERT_TRUE(putFile(other, h.encode()));
    w.prompts.expectMessage(platform::MsgResult::Yes);
    w.prompts.expectOpenFile(other);
    QString path = spt();
    ASSERT_TRUE(w.recovery.recoverLiveFile(path));
    EXPECT_EQ(w.data.FileHeader.Observatory, h.Observatory);
    EXPECT_NEAR(w.data.FileHeader.StartObTime, march15Noon(), 1e-9);
    // The folder of the chosen header is remembered with its trailing slash.
    EXPECT_EQ(w.settings.value(QStringLiteral("Zidizedaduve"), QStringLiteral("Settings"),
                               QStringLiteral("LastLoadDir")),
              dir.path() + u'/');
}

}  // namespace
}  // namespace spectrograph::datafiles
