/*
 * Follows a live recording from its bytes up to the recorder. A recording is a pair of files
 * beside the name of the later data file: .spt grows by one record a sweep, and .sph holds the
 * header and notes and is rewritten with the current times. The first tests cover layout, parsing
 * and names, LivePairTest drives the pair directly, and the rest go through LiveWorld, where
 * InitLiveSave opens the pair and sweep() feeds it. Files are read back while the recorder still
 * has them in use, so what a test sees is what another program would find.
 */
#include "spectrograph/datafiles/tests/live_world.h"

#include <QTemporaryDir>

#include <optional>

#include <gtest/gtest.h>

namespace spectrograph::datafiles {
namespace {

using namespace testing;

QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}

// Pins the header byte for byte, since recovery reads these files in a later run of the program.
// Numbers are stored low byte first: 1.0 ends in f0 3f, the 16-bit -5 is fb ff and 200 is c8 00.
TEST(LiveHeaderBytes, GoldenLayout) {
    state::SpsHeader h;
    h.Version = "0000209063";
    h.StartObTime = 1.0;
    h.EndObTime = 2.0;
    h.Latitude = -0.5;
    h.TimeZone = -5;
    h.SpareText = QByteArray(10, '\0');
    h.Author = state::blankPadded("Ann", 20);
    h.Observatory = state::blankPadded("Hill", 20);
    h.Location = state::blankPadded("Field", 40);
    h.NumChannels = 200;
    h.NotesLength = 999;  // replaced by the notes' length

    QByteArray expected = "0000209063";
    expected += hex("000000000000f03f") + hex("0000000000000040") + hex("000000000000e0bf");
    expected += QByteArray(24, '\0');           // Longitude, FullScale, SpareValue
    expected += hex("fbff");                    // TimeZone -5
    expected += QByteArray(10, '\0');           // SpareText
    expected += "Ann" + QByteArray(17, ' ');    // Author
    expected += "Hill" + QByteArray(16, ' ');   // Observatory
    expected += "Field" + QByteArray(35, ' ');  // Location
    expected += hex("c800") + hex("05000000");  // NumChannels 200, NotesLength 5
    // Notes follow the header as raw bytes: the line end and the FF byte count as three of the
    // five and must come through unchanged.
    expected += "N1\r\n\xff";
    // The pieces add up to 10 + 24 + 24 + 2 + 10 + 20 + 20 + 40 + 2 + 4 = 156, which puts
    // NotesLength at offset 152. Checking the size first tells a slip in the expected bytes from a
    // real change of layout.
    ASSERT_EQ(expected.size(), 156 + 5);
    EXPECT_EQ(liveHeaderBytes(h, "N1\r\n\xff"), expected);
}

TEST(LiveHeaderBytes, ReaderRefusesShortHeadersAndCutNotes) {
    state::SpsHeader h;
    h.NumChannels = 100;
    const QByteArray good = liveHeaderBytes(h, "notes");
    // The whole file is 156 + 5 bytes. One byte less leaves four of five notes bytes, 155 bytes
    // are one short of a header, and ffffffff at offset 152 is a length of -1; all three are
    // refused. Bytes beyond the stated length are ignored.
    const struct {
        const char* what;
        QByteArray bytes;
        bool ok;
    } cases[] = {
        {"whole", good, true},
        {"extra bytes after the notes", good + "zz", true},
        {"notes cut", good.left(good.size() - 1), false},
        {"header cut", good.left(155), false},
        {"negative notes length", h.encode().replace(152, 4, hex("ffffffff")), false},
    };
    for (const auto& c : cases) {
        const auto parsed = parseLiveHeader(c.bytes);
        EXPECT_EQ(parsed.ok(), c.ok) << c.what;
        if (parsed.ok()) {
            EXPECT_EQ(parsed->notes, QByteArray("notes")) << c.what;
        }
    }
}

TEST(LiveFileNames, PairFromTheDataFileName) {
    EXPECT_EQ(liveSweepPath(QStringLiteral("/d/260315120000.sps")), QStringLiteral("/d/260315120000.spt"));
    EXPECT_EQ(liveHeaderPath(QStringLiteral("/d/260315120000.sps")), QStringLiteral("/d/260315120000.sph"));
    EXPECT_EQ(spsPathFor(QStringLiteral("/d/260315120000.spt")), QStringLiteral("/d/260315120000.sps"));
    // Division rounds down, so 5 x 102 + 51 bytes count as five records and the torn half is left
    // out. A record length of 0 gives 0 instead of dividing by it.
    const struct {
        int64_t length;
        int32_t record;
        int64_t whole;
    } cases[] = {{0, 102, 0}, {101, 102, 0}, {102, 102, 1}, {5 * 102 + 51, 102, 5}, {100, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(wholeRecords(c.length, c.record), c.whole) << c.length;
}

// The .sps path serves only to derive the two live names; no such file is created here.
class LivePairTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString sps() const { return dir.filePath(QStringLiteral("260315120000.sps")); }
};

TEST_F(LivePairTest, AppendsRecordsAndKeepsHeaderTimesCurrent) {
    state::SpsHeader h;
    h.NumChannels = 50;
    LiveFilePair pair;
    ASSERT_TRUE(pair.create(sps(), h, "notes").ok());
    EXPECT_GT(pair.handle(), 0);
    EXPECT_EQ(fileBytes(liveSweepPath(sps())), QByteArray());
    for (int n = 0; n < 3; ++n) {
        ASSERT_TRUE(pair.append(liveRecord(50, n)).ok());
        // The start stays at 10 while the end moves to 10, 11 and 12, so the header read at the
        // end must hold 10 and 12, with the notes behind it untouched by the rewrites.
        ASSERT_TRUE(pair.setTimes(10.0, 10.0 + n).ok());
        // Each record is on disk before the next one comes.
        EXPECT_EQ(QFileInfo(liveSweepPath(sps())).size(), (n + 1) * 102);
    }
    const auto header = parseLiveHeader(fileBytes(liveHeaderPath(sps())));
    ASSERT_TRUE(header.ok());
    EXPECT_EQ(header->header.StartObTime, 10.0);
    EXPECT_EQ(header->header.EndObTime, 12.0);
    EXPECT_EQ(header->header.NotesLength, 5);
    EXPECT_EQ(header->notes, QByteArray("notes"));
    EXPECT_EQ(fileBytes(liveSweepPath(sps())), liveRecord(50, 0) + liveRecord(50, 1) + liveRecord(50, 2));
}

TEST_F(LivePairTest, NeverReplacesALiveRecordingLeftBehind) {
    // Only the sweep file is left behind, and that alone must make create refuse. Those bytes may
    // be the one copy of an earlier run.
    ASSERT_TRUE(putFile(liveSweepPath(sps()), "old sweeps"));
    LiveFilePair pair;
    EXPECT_FALSE(pair.create(sps(), state::SpsHeader{}, "n").ok());
    EXPECT_FALSE(pair.isOpen());
    EXPECT_EQ(fileBytes(liveSweepPath(sps())), QByteArray("old sweeps"));
}

TEST_F(LivePairTest, FailedAppendLeavesOnlyWholeRecords) {
    LiveFilePair pair;
    ASSERT_TRUE(pair.create(sps(), state::SpsHeader{}, "n").ok());
    ASSERT_TRUE(pair.append(liveRecord(50, 0)).ok());
    {
        // The first record takes 102 bytes and the second would need 204, so only 60 bytes of it
        // fit under the limit of 162. The failed append has to cut these off again: otherwise the
        // next record would start at 162, off the 102-byte grid that readers count by.
        FileSizeLimit limit(102 + 60);  // the second record would be torn
        EXPECT_FALSE(pair.append(liveRecord(50, 1)).ok());
    }
    ASSERT_TRUE(pair.append(liveRecord(50, 2)).ok());
    EXPECT_EQ(fileBytes(liveSweepPath(sps())), liveRecord(50, 0) + liveRecord(50, 2));
}

class InitLiveSaveTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Declared after dir because it needs the path; it is also destroyed first, before the folder
    // is removed.
    LiveWorld w{dir.path()};
};

TEST_F(InitLiveSaveTest, StartsAPairAndSaving) {
    w.run.Scanning = true;
    // A count left from an earlier recording; the start must not carry it over.
    w.save.LiveFileTimes.sweeps = 40;
    w.data.TempNotesString = "free";
    w.live.InitLiveSave();
    EXPECT_TRUE(w.live.LiveSaving());
    EXPECT_EQ(w.live.sweepsWritten(), 0);
    // The path is built from the observatory, its blank turned into a hyphen, then year and month,
    // then the day, and last the run's start time to the second.
    const QString spt = dir.path() + QStringLiteral("/North-Field/2603/260315/260315120000.spt");
    EXPECT_EQ(w.save.LiveSaveFile, spt);
    EXPECT_EQ(w.save.LiveHeaderFile, liveHeaderPath(spt));
    EXPECT_EQ(w.shell.LiveSaveFileNum, w.live.files().handle());
    EXPECT_EQ(w.host.saveButtonTag, QStringLiteral("&Stop Saving"));
    EXPECT_TRUE(w.host.log.contains(QStringLiteral("Live Save File Started: ") + spt));
    EXPECT_TRUE(w.host.status.contains(QStringLiteral("Saving Started at : 12:00:00   ")));

    // The header file holds the header and the notes of the current run.
    const auto header = parseLiveHeader(fileBytes(w.save.LiveHeaderFile));
    ASSERT_TRUE(header.ok());
    // The user's own notes come first, and the block the program adds begins at the *[[* mark.
    EXPECT_TRUE(header->notes.startsWith("free*[[*"));
    EXPECT_EQ(QFileInfo(w.save.LiveHeaderFile).size(), 156 + header->notes.size());
    // The header in memory must agree with the one on disk about the length of the notes.
    EXPECT_EQ(w.data.FileHeader.NotesLength, header->notes.size());
}

// A run's start puts the station's identity, then the run's time zone and notes, into the header
// that the live header file carries.
TEST_F(InitLiveSaveTest, TheRunsTimeZoneAndNotesReachTheLiveHeader) {
    w.options.ObservatoryName = QStringLiteral("North");
    // The order matters: station and run details go into the header in memory first, and
    // InitLiveSave then writes that header to disk. Here the station name from the options
    // replaces the one LiveWorld starts with.
    w.live.takeStationHeader();
    w.live.takeRunNotes(-5, QStringLiteral("Jupiter storm"));
    w.run.Scanning = true;
    w.live.InitLiveSave();
    const auto header = parseLiveHeader(fileBytes(w.save.LiveHeaderFile));
    ASSERT_TRUE(header.ok());
    EXPECT_EQ(header->header.TimeZone, -5);
    EXPECT_EQ(state::fieldText(header->header.Observatory), QStringLiteral("North"));
    EXPECT_TRUE(header->notes.startsWith("Jupiter storm*[[*"));
}

TEST_F(InitLiveSaveTest, AppendKeepsTheHeaderTimesOfFirstAndLastSweep) {
    w.run.Scanning = true;
    w.live.InitLiveSave();
    // Three seconds after the noon start that LiveWorld sets, so a header start of t0 can only
    // have come from the first sweep.
    const double t0 = march15Noon() + 3.0 / 86400.0;
    for (int n = 0; n < 4; ++n)
        w.sweep(liveRecord(50, n), t0 + n / 86400.0);
    const auto header = parseLiveHeader(fileBytes(w.save.LiveHeaderFile));
    ASSERT_TRUE(header.ok());
    EXPECT_EQ(header->header.StartObTime, t0);
    EXPECT_EQ(header->header.EndObTime, t0 + 3 / 86400.0);
    EXPECT_EQ(w.live.sweepsWritten(), 4);
    EXPECT_EQ(QFileInfo(w.save.LiveSaveFile).size(), 4 * 102);
}

// A disk that refuses a sweep ends live saving with the reason; the sweeps written stay.
TEST_F(InitLiveSaveTest, AWriteErrorStopsLiveSavingAndKeepsTheSweepsOnDisk) {
    w.run.Scanning = true;
    w.live.InitLiveSave();
    const QString spt = w.save.LiveSaveFile;
    {
        // 356 bytes hold three sweeps of 102, and the fourth would need 408, so it fails while the
        // fifth arrives with saving already off.
        FileSizeLimit diskFull(3 * 102 + 50);
        for (int n = 0; n < 5; ++n)
            w.sweep(liveRecord(50, n), march15Noon() + n / 86400.0);
    }
    EXPECT_FALSE(w.live.LiveSaving());
    EXPECT_EQ(w.shell.LiveSaveFileNum, -1);
    EXPECT_EQ(w.host.saveButtonTag, QStringLiteral("&Start Saving"));
    const QString reason = QStringLiteral("Live Save append failed: Cannot append to ") + spt +
                           QStringLiteral(": File too large");
    // The filter must return exactly one line: the fifth sweep adds no second message.
    EXPECT_EQ(w.host.log.filter(QStringLiteral("Live Save append failed")), QStringList{reason});
    EXPECT_EQ(w.host.status.last(), reason);
    // The disk takes data again by now, but live saving does not resume by itself, so this sweep
    // must not show up in the file.
    w.sweep(liveRecord(50, 9), march15Noon() + 9 / 86400.0);
    EXPECT_EQ(fileBytes(spt), liveRecord(50, 0) + liveRecord(50, 1) + liveRecord(50, 2));
    EXPECT_TRUE(parseLiveHeader(fileBytes(w.save.LiveHeaderFile)).ok());
}

// The live file's count and times are its own: a recording of the whole run ends where the run
// ends, the clock correction at the stop included; one started part-way through keeps its own first
// sweep, and one ended by a write error its own last. The header file says the same.
TEST(LiveFileTimes, AreTheFilesOwnAndFollowTheRunsCorrectedEndOnlyWhileTheyHoldIt) {
    const double t0 = march15Noon() + 1.0 / 86400.0;
    auto at = [t0](int n) { return t0 + n / 86400.0; };
    const double correction = 0.25 / 86400.0;
    const struct {
        const char* what;
        int before;       // sweeps of the run before the recording starts
        int diskRecords;  // records the disk takes (0: no limit)
        state::RunTimes expected;
    } cases[] = {
        {"the whole run", 0, 0, {at(0), at(4) + correction, 5}},
        {"started part-way", 2, 0, {at(2), at(4) + correction, 3}},
        {"ended by a write error", 0, 3, {at(0), at(2), 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        LiveWorld w(dir.path());
        w.run.Scanning = true;
        for (int n = 0; n < c.before; ++n)
            w.sweep(liveRecord(50, n), at(n));
        w.live.InitLiveSave();
        {
            // The limit exists only when a row asks for one, and it ends with this block, so the
            // header can be written normally afterwards.
            std::optional<FileSizeLimit> disk;
            if (c.diskRecords > 0)
                disk.emplace(c.diskRecords * 102 + 50);
            for (int n = c.before; n < 5; ++n)
                w.sweep(liveRecord(50, n), at(n));
        }
        // The stop's clock correction, as the pipeline makes it.
        w.times.end += correction;
        // The run's end is changed first and then handed over. In the write error row the file
        // ends at at(2), which is not the run's end, so the call must leave it alone.
        w.live.runEndCorrected(w.times);
        EXPECT_EQ(w.save.LiveFileTimes.start, c.expected.start);
        // Times are in days: 1e-11 is under a microsecond, about one rounding step at this date,
        // while the correction is about 2.9e-6. A missing correction would therefore still be
        // caught.
        EXPECT_NEAR(w.save.LiveFileTimes.end, c.expected.end, 1e-11);
        EXPECT_EQ(w.save.LiveFileTimes.sweeps, c.expected.sweeps);
        const auto header = parseLiveHeader(fileBytes(w.save.LiveHeaderFile));
        ASSERT_TRUE(header.ok());
        EXPECT_EQ(header->header.StartObTime, w.save.LiveFileTimes.start);
        EXPECT_EQ(header->header.EndObTime, w.save.LiveFileTimes.end);
    }
}

TEST_F(InitLiveSaveTest, WithoutSaveOnDemandFilesOpenButNothingIsAppended) {
    w.run.Scanning = true;
    // With this option off InitLiveSave still opens the pair, but saving stays off: the button
    // caption is not touched, and appendSweep answers false and writes nothing.
    w.options.SaveOnDemand = false;
    w.live.InitLiveSave();
    EXPECT_FALSE(w.live.LiveSaving());
    EXPECT_GT(w.shell.LiveSaveFileNum, 0);
    EXPECT_TRUE(w.host.saveButtonTag.isEmpty());
    EXPECT_FALSE(w.live.appendSweep(liveRecord(50, 0), march15Noon()));
    EXPECT_EQ(QFileInfo(w.save.LiveSaveFile).size(), 0);
}

TEST_F(InitLiveSaveTest, SecondStartClosesTheFirstPairAndStartsANewOne) {
    w.run.Scanning = true;
    w.live.InitLiveSave();
    const QString first = w.save.LiveSaveFile;
    w.sweep(liveRecord(50, 0), march15Noon());
    w.live.InitLiveSave();
    EXPECT_NE(w.save.LiveSaveFile, first);
    // The run's start is still noon, so the second recording would get the same name. An A is
    // added because that name is taken, and the first file keeps its one sweep.
    EXPECT_TRUE(w.save.LiveSaveFile.endsWith(QStringLiteral("260315120000A.spt")));
    EXPECT_EQ(w.live.sweepsWritten(), 0);
    EXPECT_EQ(QFileInfo(first).size(), 102);
}

TEST_F(InitLiveSaveTest, BusySaveWaitEnds) {
    const struct {
        const char* what;
        platform::WaitEnd end;
        bool escape;
        bool saveFinishes;
        bool starts;
        const char* status;
    } cases[] = {
        {"escape", platform::WaitEnd::Escape, true, false, false,
         "Escape pressed waiting for Busy saving to clear."},
        {"deadline", platform::WaitEnd::Deadline, false, false, false,
         "Timed out waiting for Busy Saving to clear."},
        {"save finished", platform::WaitEnd::Condition, false, true, true, "Saving Started at : 12:00:00   "},
    };
    for (const auto& c : cases) {
        QTemporaryDir d;
        LiveWorld world(d.path());
        world.run.Scanning = true;
        world.save.SaveInProgress = true;
        int waitedMs = 0;
        // Plays what happens during the wait: Escape is pressed, the time runs out, or the other
        // save finishes. It returns at once, so the 90-second limit is checked as a number and not
        // waited for.
        world.wait = [&](int ms, const std::function<bool()>&) {
            waitedMs = ms;
            world.run.EscPressed = c.escape;
            world.save.SaveInProgress = !c.saveFinishes;
            return c.end;
        };
        world.live.InitLiveSave();
        EXPECT_EQ(waitedMs, 90'000) << c.what;
        EXPECT_EQ(world.live.LiveSaving(), c.starts) << c.what;
        EXPECT_EQ(world.shell.LiveSaveFileNum > 0, c.starts) << c.what;
        // An Escape that ended the wait is used up there; left set, it would also stop the next
        // thing that looks at the flag.
        EXPECT_FALSE(world.run.EscPressed) << c.what;
        // The last status gives the outcome, while the first log line shows that the busy save was
        // noticed before the wait began.
        EXPECT_EQ(world.host.status.back(), QLatin1String(c.status)) << c.what;
        EXPECT_EQ(world.host.log.front(),
                  QStringLiteral("Live Save Init called while program is busy saving data."));
    }
}

}  // namespace
}  // namespace spectrograph::datafiles
