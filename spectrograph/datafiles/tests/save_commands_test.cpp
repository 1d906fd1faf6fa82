/*
 * Drives the save, live-save, snapshot and CSV commands as a user's clicks would, against a world
 * of fakes whose files go to a temporary folder. A typical test records sweeps into a live file,
 * presses a button or sets a request flag, then checks the files on disk, the save state and what
 * the fake host was told. Dialogs are answered from a queue, so an expected answer must be set
 * before the command that asks. The snapshot tests use a second, larger world with real charts and
 * the real picture writer, because there the image files themselves are checked.
 */
#include "platform/fakes/memory_clipboard.h"
#include "spectrograph/datafiles/tests/live_world.h"
#include "spectrograph/display/banners.h"
#include "spectrograph/display/picture_commands.h"
#include "spectrograph/display/picture_saver.h"
#include "spectrograph/display/tests/display_fixture.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace spectrograph::datafiles {
namespace {

using namespace testing;

// Times here are counted in days, so one second is 1/86400.
constexpr double kSecond = 1.0 / 86400.0;

class SaveCommandsTest : public ::testing::Test {
protected:
    // Declared ahead of the world, which is built from its path. Members are destroyed in reverse
    // order, so the world is gone before the folder is removed.
    QTemporaryDir dir;
    LiveWorld w{dir.path()};

    // The folder for 15 March 2026: the station with a hyphen for its blank, then year and month
    // (2603), then year, month and day (260315).
    QString day() const { return dir.path() + QStringLiteral("/North-Field/2603/260315/"); }

    // A run that began live saving, with `count` sweeps recorded.
    void recordLive(int count) {
        // Live saving is switched on directly, not through the button, so the first cmdXsave_Click
        // after this helper is a stop.
        w.run.Scanning = true;
        w.live.setLiveSaving(true);
        w.live.InitLiveSave();
        // Sweep n is stamped n + 1 seconds after noon, so the first one is at 12:00:01. The name
        // expected after a restart depends on that offset.
        for (int n = 0; n < count; ++n)
            w.sweep(liveRecord(50, n), march15Noon() + (n + 1) * kSecond);
    }
};

// Stopping turns the live pair into one .sps file and removes the pair; starting again opens a new
// pair and leaves the saved file alone.
TEST_F(SaveCommandsTest, PressingLiveSaveTwiceGivesOneDataFileAndANewPair) {
    recordLive(12);
    // Kept before the clicks, because the restart below puts another name into LiveSaveFile.
    const QString firstSpt = w.save.LiveSaveFile;

    w.commands.cmdXsave_Click();  // stop
    EXPECT_FALSE(w.live.LiveSaving());
    EXPECT_EQ(w.shell.LiveSaveFileNum, -1);
    // The tag names what the next press will do, so it reads Start once saving has stopped.
    EXPECT_EQ(w.host.saveButtonTag, QStringLiteral("&Start Saving"));
    const QString sps = spsPathFor(firstSpt);
    EXPECT_EQ(filesEndingWith(dir.path(), QStringLiteral(".sps")), QStringList{sps});
    EXPECT_FALSE(QFileInfo::exists(firstSpt));
    EXPECT_FALSE(QFileInfo::exists(liveHeaderPath(sps)));
    // Only the end of the file is compared, since a header and notes come ahead of the sweeps.
    QByteArray recorded;
    for (int n = 0; n < 12; ++n)
        recorded += liveRecord(50, n);
    EXPECT_TRUE(fileBytes(sps).endsWith(recorded));

    w.commands.cmdXsave_Click();  // start again: named after the first sweep's time
    EXPECT_TRUE(w.live.LiveSaving());
    EXPECT_EQ(w.host.saveButtonTag, QStringLiteral("&Stop Saving"));
    // The first recording was named 260315120000, the second takes the first sweep's 12:00:01, so
    // the new live file does not share a name with the .sps just written.
    EXPECT_EQ(w.save.LiveSaveFile, day() + QStringLiteral("260315120001.spt"));
    EXPECT_TRUE(QFileInfo::exists(w.save.LiveHeaderFile));
    EXPECT_EQ(filesEndingWith(dir.path(), QStringLiteral(".sps")), QStringList{sps});
}

// With the zone detected, the live-save button takes the PC's zone offset (hours east) as TZ and
// UTCorrection as its opposite in days; without, both stay as they were.
TEST_F(SaveCommandsTest, LiveSaveButtonTakesTheDetectedTimeZone) {
    struct Case {
        bool detect;
        int zoneSeconds;
        double tz, utCorrection;
    };
    // Worked through for the second row: -(5 * 3600 + 1800) is -19800 seconds, or -5.5 hours, so
    // the correction is +5.5/24 of a day. The last row expects the values preset below.
    const Case cases[] = {
        {true, 2 * 3600, 2, -2.0 / 24},
        {true, -(5 * 3600 + 1800), -5.5, 5.5 / 24},
        {false, 2 * 3600, 1, 0.25},
    };
    for (const Case& c : cases) {
        // Each case needs its own world: in a shared one the second click would stop the saving
        // instead of starting it.
        QTemporaryDir folder;
        LiveWorld world(folder.path());
        world.run.Scanning = true;
        world.shell.DetectTZ = c.detect;
        // The preset pair does not follow the opposite-sign rule (1 hour would give -1/24), so
        // recomputing either value from the other would show up in the undetected case.
        world.shell.TZ = 1;
        world.shell.UTCorrection = 0.25;
        world.clock.setZoneOffsetSeconds(c.zoneSeconds);
        world.commands.cmdXsave_Click();
        EXPECT_TRUE(world.live.LiveSaving());
        EXPECT_EQ(world.shell.TZ, c.tz) << c.zoneSeconds;
        EXPECT_DOUBLE_EQ(world.shell.UTCorrection, c.utCorrection) << c.zoneSeconds;
        // The live file is closed before the world and then its folder are destroyed at the end of
        // the pass.
        world.live.closeLiveSaveFile();
    }
}

// When the .sps cannot be written, the live pair is the only copy of the recording, so both files
// must survive in full.
TEST_F(SaveCommandsTest, LiveFilesStayAfterAFailedCopy) {
    recordLive(300);  // 30,600 bytes of sweeps
    const QString spt = w.save.LiveSaveFile;
    const QString sph = w.save.LiveHeaderFile;
    {
        // The limit is below the 30,600 bytes of sweeps, so writing breaks off partway. It starts
        // after the recording, which must be whole, and ends with the block, before the checks.
        FileSizeLimit limit(20'000);  // the data file cannot be written in full
        w.commands.cmdXsave_Click();
    }
    EXPECT_TRUE(QFileInfo::exists(spt));
    EXPECT_TRUE(QFileInfo::exists(sph));
    // A sweep takes 102 bytes: 50 channels of two bytes each and two more.
    EXPECT_EQ(QFileInfo(spt).size(), 300 * 102);
    // The part written before the failure must not stay behind under a data file's name.
    EXPECT_TRUE(filesEndingWith(dir.path(), QStringLiteral(".sps")).isEmpty());
    EXPECT_FALSE(w.save.DataSaved);
    for (const QString& line : w.host.log)
        EXPECT_FALSE(line.startsWith(QStringLiteral("Deleted: "))) << line.toStdString();
}

TEST_F(SaveCommandsTest, StopNeverWritesOverAFileThatTookTheLiveName) {
    recordLive(5);
    const QString spt = w.save.LiveSaveFile;
    const QString taken = spsPathFor(spt);
    // The name is taken while the recording is still running, so a check made only when the live
    // file was opened would miss it.
    ASSERT_TRUE(putFile(taken, "someone else's file"));
    w.commands.cmdXsave_Click();
    EXPECT_EQ(fileBytes(taken), QByteArray("someone else's file"));
    EXPECT_EQ(taken, day() + QStringLiteral("260315120000.sps"));
    // The save moves to the same name with an A added, and having succeeded there it still removes
    // the live file.
    EXPECT_TRUE(QFileInfo::exists(day() + QStringLiteral("260315120000A.sps")));
    EXPECT_FALSE(QFileInfo::exists(spt));
}

// Runs CheckForSave through its ways in: a remote request asks nothing, a user request opens a
// dialog, and without a request nothing is written.
TEST_F(SaveCommandsTest, DataFilePromptPaths) {
    const struct {
        const char* what;
        bool requested;
        bool remote;
        const char* dialogAnswer;  // nullptr: no dialog expected; "": cancel
        bool saved;
        // Not the same as saved: after a cancelled dialog no file exists, yet DataSaved ends up
        // true.
        bool dataSaved;
        bool datedFolder;  // the generated name's folders exist afterwards
    } cases[] = {
        {"remote request saves under the generated name", false, true, nullptr, true, true, true},
        {"user request, dialog cancelled", true, false, "", false, true, false},
        {"user request, chosen name", true, false, "chosen", true, true, false},
        {"no request, not live", false, false, nullptr, false, false, false},
    };
    for (const auto& c : cases) {
        QTemporaryDir d;
        LiveWorld world(d.path());
        // The count of 12 matches the records put into old.spt below, so the run's times and the
        // file agree.
        world.save.LiveFileTimes = state::RunTimes{march15Noon(), march15Noon() + 12 * kSecond, 12};
        world.save.SaveRequested = c.requested;
        world.save.RemoteSaveRequest = c.remote;
        // The sweeps come from a live sweep file of an earlier recording.
        world.save.LiveSaveFile = d.filePath(QStringLiteral("old.spt"));
        QByteArray sweeps;
        for (int n = 0; n < 12; ++n)
            sweeps += liveRecord(50, n);
        ASSERT_TRUE(putFile(world.save.LiveSaveFile, sweeps));
        // A null answer queues no dialog at all, while an empty one queues a dialog that returns
        // an empty name, which is a cancel.
        if (c.dialogAnswer)
            world.prompts.expectSaveFile(*c.dialogAnswer ? d.filePath(QLatin1String(c.dialogAnswer))
                                                         : QString());
        world.commands.CheckForSave();
        EXPECT_TRUE(world.prompts.allAnswered()) << c.what;
        // The whole folder is searched, so a file saved under an unexpected name is counted too.
        EXPECT_EQ(filesEndingWith(d.path(), QStringLiteral(".sps")).size(), c.saved ? 1 : 0) << c.what;
        EXPECT_EQ(world.save.DataSaved, c.dataSaved) << c.what;
        EXPECT_EQ(QFileInfo(d.filePath(QStringLiteral("North-Field"))).isDir(), c.datedFolder) << c.what;
        if (c.dialogAnswer && *c.dialogAnswer) {
            // The dialog returned the name without an extension; the command adds .sps.
            EXPECT_EQ(world.commands.SaveFileName(), d.filePath(QStringLiteral("chosen.sps"))) << c.what;
        }
    }
}

// The load dialog starts in the data folder, and after a save in the folder the file went to.
TEST_F(SaveCommandsTest, LoadDialogStartsWhereTheLastFileWasSaved) {
    // An empty name cancels the load. The test needs only the folder in which the dialog opened.
    w.prompts.expectOpenFile(QString());
    w.file.LoadDataFile();
    ASSERT_FALSE(w.prompts.asked().isEmpty());
    EXPECT_EQ(w.prompts.asked().back().where, dir.path() + u'/');

    QTemporaryDir elsewhere;
    w.save.LiveFileTimes = state::RunTimes{march15Noon(), march15Noon() + 12 * kSecond, 12};
    w.save.SaveRequested = true;
    w.save.LiveSaveFile = dir.filePath(QStringLiteral("old.spt"));
    QByteArray sweeps;
    for (int n = 0; n < 12; ++n)
        sweeps += liveRecord(50, n);
    ASSERT_TRUE(putFile(w.save.LiveSaveFile, sweeps));
    // The target lies outside the data folder, so the second load dialog can only start there if
    // the save changed the starting folder.
    w.prompts.expectSaveFile(elsewhere.filePath(QStringLiteral("kept")));
    w.commands.CheckForSave();
    ASSERT_TRUE(QFileInfo::exists(elsewhere.filePath(QStringLiteral("kept.sps"))));

    w.prompts.expectOpenFile(QString());
    w.file.LoadDataFile();
    EXPECT_TRUE(w.prompts.allAnswered());
    EXPECT_EQ(w.prompts.asked().back().where, elsewhere.path() + u'/');
}

// The snapshot button over the program's own picture writer: what it saves lands in the run's
// data folder, named by the run's start and the station.
struct SnapShotWorld {
    // One stub fills the three interfaces the picture saver needs, returning empty comments and
    // null banners, so only the charts shape the picture.
    class Neighbours : public display::PictureNeighbours,
                       public display::BannerPictures,
                       public state::WebIndexPage {
    public:
        display::CommentValues commentValues() const override { return {}; }
        void SetChartTimes(double, double) override {}
        QImage bannerPicture(int) const override { return {}; }
        void CreateWebIndex(const QString&) override {}
    };

    explicit SnapShotWorld(const QString& folder) : w(folder) {
        w.run.Scanning = true;  // a running chart saves without asking
        // The picture's file name and dated folder come from this time.
        charts.d.RunStartTime = march15Noon();
    }
    // The snapshot menu entry of `choice` (1 top, 2 bottom, 3 both), then the button.
    void snap(int choice) {
        if (choice == 1)
            commands.mnuSnapSaveTop_Click();
        else if (choice == 2)
            commands.mnuSnapSaveBottom_Click();
        else
            commands.mnuSnapSaveBoth_Click();
        // The menu entry only sets which chart is meant; the button does the saving.
        commands.cmdSnapShot_Click();
    }

    // Member order matters from here on: the saver takes references to the members above it, and
    // the two command objects take the saver. Moving one up would pass on an object not yet built.
    LiveWorld w;
    display::testing::DisplayFixture charts{50, 100};
    Neighbours n;
    platform::fakes::MemoryClipboard clipboard;
    display::PictureSaver saver{
        *charts.waterfall, w.run,
        charts.d,          w.times,
        w.shell,           w.options,
        w.prompts,         clipboard,
        w.clock,           display::PictureSaverLinks{n, w.names, n, n, w.save, w.host, w.live, w.names}};
    display::PictureCommands pictureMenu{saver, w.shell, w.options, w.settings, w.prompts};
    SaveCommands commands{w.run,     w.shell, w.data, w.save, w.options, charts.d,          w.settings,
                          w.prompts, w.clock, w.host, w.host, w.host,    w.host.runButtons, saver,
                          w.host,    w.file,  w.live, w.names};
};

// The choice is kept as its number in text form, and the three menu entries act as a radio group:
// checking one clears the other two.
TEST_F(SaveCommandsTest, SnapShotChoiceIsStoredAndChecked) {
    w.commands.mnuSnapSaveBottom_Click();
    EXPECT_EQ(w.settings.value(QStringLiteral("Zidizedaduve"), QStringLiteral("Settings"),
                               QStringLiteral("SnapShot")),
              QStringLiteral("2"));
    EXPECT_TRUE(w.host.checks.value(ControlId::mnuSnapSaveBottom));
    EXPECT_FALSE(w.host.checks.value(ControlId::mnuSnapSaveTop));
    EXPECT_FALSE(w.host.checks.value(ControlId::mnuSnapSaveBoth));
}

// The chosen chart is saved in the chosen picture format: the bottom chart's file has "-B"
// before its extension, both charts make one picture as tall as the two alone.
TEST(SaveCommandsSnapShot, SavesTheChosenChartInTheChosenFormat) {
    // The run's start, 2026-03-15 12:00:00, and the station's observatory as it stands.
    const QString stem = QStringLiteral("260315120000North Field");
    // The magic bytes prove the encoding, which the extension alone cannot. Both charts together
    // use the plain name, like the top chart; only the bottom one gets "-B".
    const struct {
        int choice;
        const char* format;
        const char* name;
        QByteArray magic;
    } cases[] = {
        {1, "PNG", ".PNG", QByteArray("\x89PNG\r\n", 6)}, {2, "PNG", "-B.PNG", QByteArray("\x89PNG\r\n", 6)},
        {3, "PNG", ".PNG", QByteArray("\x89PNG\r\n", 6)}, {2, "BMP", "-B.BMP", QByteArray("BM")},
        {2, "JPG", "-B.JPG", QByteArray("\xFF\xD8\xFF")},
    };
    QMap<int, QSize> sizes;  // of the PNG pictures, by choice
    for (const auto& c : cases) {
        QTemporaryDir folder;
        SnapShotWorld s(folder.path());
        s.pictureMenu.setPicFormat(QString::fromLatin1(c.format));
        s.snap(c.choice);
        // The folder has a hyphen in the station's name, while the file name keeps the blank.
        const QString day = folder.path() + QStringLiteral("/North-Field/2603/260315/");
        const QString expected = day + stem + QString::fromLatin1(c.name);
        // An empty ending matches any file, so a second picture or a stray file would lengthen the
        // joined text and fail the comparison.
        EXPECT_EQ(filesEndingWith(folder.path(), QString()).join(u' ').toStdString(), expected.toStdString());
        EXPECT_TRUE(fileBytes(expected).startsWith(c.magic)) << c.choice << c.format;
        const QImage picture(expected);
        EXPECT_FALSE(picture.isNull()) << c.choice << c.format;
        if (QLatin1String(c.format) == QLatin1String("PNG"))
            sizes[c.choice] = picture.size();
    }
    // Checked first, because reading a missing key from the map below would quietly insert an
    // invalid size.
    ASSERT_EQ(sizes.size(), 3);
    EXPECT_EQ(sizes[3].width(), sizes[1].width());
    EXPECT_EQ(sizes[3].height(), sizes[1].height() + sizes[2].height());
}

// The menu entry governs only whether the button is shown; a recording already under way must not
// be cut off by it.
TEST_F(SaveCommandsTest, SaveOnDemandOffHidesTheButtonButTheLiveSaveGoesOn) {
    recordLive(3);
    w.host.runButtons.setSaveVisible(true);  // shown, as while saving on demand
    w.commands.mnuSaveOnDemand_Click();
    EXPECT_FALSE(w.host.runButtons.view().saveVisible);
    EXPECT_TRUE(w.live.LiveSaving());
    // A further sweep is still accepted, which shows that the live file is really open and not
    // merely flagged so.
    EXPECT_TRUE(w.live.appendSweep(liveRecord(50, 3), march15Noon()));
    w.commands.mnuSaveOnDemand_Click();
    EXPECT_TRUE(w.host.runButtons.view().saveVisible);
    // The returning button offers Stop, since saving went on while it was hidden.
    EXPECT_EQ(w.host.saveButtonTag, QStringLiteral("&Stop Saving"));
    EXPECT_EQ(w.settings.value(QStringLiteral("Zidizedaduve"), QStringLiteral("Settings"),
                               QStringLiteral("SaveOnDemand")),
              QStringLiteral("True"));
}

TEST_F(SaveCommandsTest, SaveMenuWithoutDataOnlyTellsTheStatusLine) {
    w.commands.mnuSave_Click();
    EXPECT_EQ(w.host.status.back(), QStringLiteral("No File Loaded!"));
    // No request may be left behind, or a later CheckForSave would act on it.
    EXPECT_FALSE(w.save.SaveRequested);
}

// A cancelled prompt must leave no trace, not even the dated folder that a generated name would
// need.
TEST_F(SaveCommandsTest, CsvPromptCancelExportsNothing) {
    w.prompts.expectSaveFile(QString());
    w.commands.CheckForExport();
    EXPECT_TRUE(w.host.exports.isEmpty());
    EXPECT_FALSE(QFileInfo(dir.filePath(QStringLiteral("North-Field"))).isDir()) << "no folder for nothing";
    w.prompts.expectSaveFile(dir.filePath(QStringLiteral("out")));
    w.commands.CheckForExport();
    // The list holds just this one path, with .csv added to the chosen name, so the cancelled
    // prompt contributed nothing.
    EXPECT_EQ(w.host.exports, QStringList{dir.filePath(QStringLiteral("out.csv"))});
}

}  // namespace
}  // namespace spectrograph::datafiles
