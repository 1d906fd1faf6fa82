/*
 * Checks how .sps files are written and read back: a header of 156 bytes, notes of the length the
 * header gives, then fixed-size sweep records. Most tests let a writer world save a small live
 * run, then load that file in a fresh world, so what is checked comes from the file and not from
 * memory. Saves take their sweeps from a live file or from the loaded one, whole or as a range.
 * Failure tests check that the old file, the live files and the loaded state survive, and that the
 * save flags are released for the next call.
 */
#include "spectrograph/datafiles/tests/test_host.h"

#include "common/number_text.h"
#include "tests/support/file_size_limit.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace spectrograph;
using namespace spectrograph::datafiles;
using namespace spectrograph::datafiles::testing;

namespace {

constexpr int kChannels = 50;
// Two bytes for each channel and two more for the record, so 50 channels make 102 bytes.
constexpr int kRecordBytes = 2 * kChannels + 2;

class SpsFileTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.path() + "/" + name; }

    // A file as the program writes it from a live run of `count` sweeps.
    QString writeLiveRun(World& w, const QString& name, int count, bool dual = false) {
        // Sets up in one world what a finished live run leaves behind, then saves it. The world is
        // changed by this: tests that need a clean state load the returned file into another one.
        w.run.LowF = 20e6;
        w.run.HiF = 30e6;
        w.run.RCVR = dual ? 8 : 6;
        // Must be set before the records are made below, since their length follows from it.
        w.run.geometry = state::SweepGeometry::make(kChannels, dual);
        w.data.FileHeader = header(kChannels, 0);
        // The live file's own times and count, as the recorder leaves them.
        w.save.LiveFileTimes = state::RunTimes{45000.25, 45000.26, count};
        w.data.TempNotesString = "Observer's notes";
        w.data.AntennaType = "TFD4";
        w.options.BannerInUse = {QStringLiteral("Top"), QStringLiteral("Bottom")};
        w.save.LiveSaveFile = path(name + ".spt");
        w.save.LiveHeaderFile = path(name + ".sph");
        // Uses NumSteps and not kChannels, because a dual sweep holds two values for each channel.
        EXPECT_TRUE(writeFile(w.save.LiveSaveFile, records(w.run.geometry.NumSteps, count)));
        // The companion is plain text and no real header, and the save still succeeds: the values
        // it writes come from the world.
        EXPECT_TRUE(writeFile(w.save.LiveHeaderFile, "header"));
        const QString out = path(name + ".sps");
        w.file.SaveDataFile(out);
        return out;
    }

    QTemporaryDir m_dir;
};

// Needs bytes that decode as a header, since the decoded result is used without a check.
int64_t notesLengthOf(const QByteArray& file) {
    return state::SpsHeader::decode(file)->NotesLength;
}

}  // namespace

TEST_F(SpsFileTest, LiveRunSaveCopiesTheLiveFileAndDropsTheRecoveryFiles) {
    World w;
    w.run.OpMode = 3;
    const QString out = writeLiveRun(w, "run", 40);
    const QByteArray bytes = readFile(out);
    const int64_t notes = notesLengthOf(bytes);
    // The parts must add up exactly: 156 for the header, the notes, and 40 * 102 = 4,080 bytes of
    // sweeps.
    EXPECT_EQ(bytes.size(), 156 + notes + 40 * kRecordBytes);
    EXPECT_EQ(bytes.mid(156 + notes), records(kChannels, 40));
    EXPECT_FALSE(QFileInfo::exists(path("run.spt")));
    EXPECT_FALSE(QFileInfo::exists(path("run.sph")));
    // One deletion is logged for the live data file and one for its header.
    EXPECT_EQ(w.host.log.filter("Deleted: ").size(), 2);
    // The name is cleared along with the file, as it would otherwise point at something that is
    // gone.
    EXPECT_TRUE(w.save.LiveSaveFile.isEmpty());
    EXPECT_TRUE(w.save.DataSaved);
    EXPECT_FALSE(w.save.SaveInProgress);
    EXPECT_EQ(w.host.clientTexts, QStringList({"Server saved file."}));
    // A save also sets the folder in which the load dialog will start.
    EXPECT_EQ(w.settings.value("Zidizedaduve", "Settings", "LastLoadDir"), m_dir.path() + "/");

    // The header is built fresh: spare fields zero, whatever FileHeader holds.
    const auto h = state::SpsHeader::decode(bytes);
    EXPECT_EQ(h->TimeZone, 0);
    EXPECT_EQ(h->FullScale, 0.0);
    EXPECT_EQ(h->SpareText, QByteArray(10, '\0'));
    EXPECT_EQ(h->NumChannels, kChannels);
    // The times come from LiveFileTimes, set by the helper, and not from a clock at the moment of
    // saving.
    EXPECT_EQ(h->StartObTime, 45000.25);
    EXPECT_EQ(h->EndObTime, 45000.26);
    // Text fields have a fixed width: the 7 letters of the name are followed by 13 blanks.
    EXPECT_EQ(h->Observatory, state::blankPadded("Hilltop", 20));
}

TEST_F(SpsFileTest, SavesWithoutSweepsOrWhileSavingDoNothing) {
    World w;
    // One sweep counts as none here; the loader likewise refuses files with less than two.
    w.times.sweeps = 1;
    w.file.SaveDataFile(path("none.sps"));
    EXPECT_FALSE(QFileInfo::exists(path("none.sps")));
    EXPECT_EQ(w.host.status.last(), QStringLiteral("No sweeps to save."));
    // An early return must leave the flag clear, or the next save would be turned away as already
    // running.
    EXPECT_FALSE(w.save.SaveInProgress);

    w.times.sweeps = 5;
    // Raised by hand to stand for a save that has not finished. The second call must write nothing
    // and only log.
    w.save.SaveInProgress = true;
    w.file.SaveDataFile(path("busy.sps"));
    EXPECT_FALSE(QFileInfo::exists(path("busy.sps")));
    EXPECT_EQ(w.host.log.last(), QStringLiteral("Save Data was called while a data save was in progress."));
}

TEST_F(SpsFileTest, ViewOfSweeps100To199) {
    World writer;
    QString source = writeLiveRun(writer, "long", 300);
    World w;
    ASSERT_TRUE(w.file.LoadData(source));
    // The notes fill the space between the fixed header and the first sweep, so their length
    // follows from where the data starts.
    const int64_t sourceNotes = w.file.dataStart() - 156;

    // An older, longer file at the target is replaced whole.
    ASSERT_TRUE(writeFile(path("view.sps"), QByteArray(100000, 'x')));
    w.save.SaveView = true;
    w.save.StartSave = 100;
    // Both ends are included: 100 to 199 is 100 sweeps.
    w.save.EndSave = 199;
    // The saved header must carry the times of the view's own first and last sweep, not those of
    // the whole run.
    const double start = w.file.GetSweepTime(100);
    const double end = w.file.GetSweepTime(199);
    w.file.SaveDataFile(path("view.sps"));
    w.save.SaveView = false;

    const QByteArray bytes = readFile(path("view.sps"));
    const int64_t notes = notesLengthOf(bytes);
    ASSERT_EQ(bytes.size(), 156 + notes + 100 * kRecordBytes);
    // Sweep 100 begins 100 * 102 = 10,200 bytes after the source's first sweep. Source and view
    // are measured with their own notes lengths.
    EXPECT_EQ(bytes.mid(156 + notes),
              readFile(source).mid(156 + sourceNotes + 100 * kRecordBytes, 100 * kRecordBytes));
    const auto h = state::SpsHeader::decode(bytes);
    EXPECT_EQ(h->StartObTime, start);
    EXPECT_EQ(h->EndObTime, end);
    EXPECT_TRUE(bytes.contains("*[[*SWEEPS100\xff"));
    // The range is reset after the save, so it cannot carry over into the next one.
    EXPECT_EQ(w.save.StartSave, 0);
    EXPECT_EQ(w.save.EndSave, 0);
}

// Loading and saving again must lose nothing, header and notes included, for single records of 102
// bytes and dual ones of 202.
TEST_F(SpsFileTest, ProgramFileRoundTripsByteForByte) {
    for (const bool dual : {false, true}) {
        SCOPED_TRACE(dual ? "dual" : "single");
        World writer;
        QString first = writeLiveRun(writer, dual ? "dual" : "single", 25, dual);
        // Read before the last save, which writes onto this same file.
        const QByteArray original = readFile(first);

        World w;
        w.shell.ClockMsgs = {QString()};
        ASSERT_TRUE(w.file.LoadData(first));
        EXPECT_EQ(w.times.sweeps, 25);
        // Asks for the loaded file in full, with no sweep range set.
        w.save.SaveWholeFile = true;
        w.file.SaveDataFile(path("copy.sps"));
        EXPECT_EQ(readFile(path("copy.sps")), original);
        // Saving onto the file being shown leaves it as it was.
        w.file.SaveDataFile(first);
        EXPECT_EQ(readFile(first), original);
    }
}

TEST_F(SpsFileTest, HeaderSaveOntoTheLoadedFileKeepsItsRecordsWhole) {
    World writer;
    QString source = writeLiveRun(writer, "edit", 12);
    World w;
    ASSERT_TRUE(w.file.LoadData(source));
    // The notes grow from 16 to 60 characters, which moves the first sweep further into the file.
    // Writing straight over the source would destroy records before they were copied.
    w.data.TempNotesString = "Much longer notes than before, written by the header editor.";
    w.file.SaveDataFile(source);

    // A third world reads the result, so nothing the saving world still remembers can hide a
    // damaged file.
    World reader;
    ASSERT_TRUE(reader.file.LoadData(source));
    EXPECT_EQ(reader.data.TempNotesString,
              QByteArray("Much longer notes than before, written by the header editor."));
    EXPECT_EQ(reader.times.sweeps, 12);
    const QByteArray bytes = readFile(source);
    EXPECT_EQ(bytes.mid(reader.file.dataStart()), records(kChannels, 12));
}

TEST_F(SpsFileTest, FailedSaveLeavesTheOldFileAndSaysSo) {
    World writer;
    QString source = writeLiveRun(writer, "src", 20);
    World w;
    ASSERT_TRUE(w.file.LoadData(source));
    ASSERT_TRUE(writeFile(path("old.sps"), "OLD CONTENT"));
    w.save.SaveView = true;
    w.save.StartSave = 10;
    // The file's 20 sweeps are numbered 0 to 19, so the range begins inside the file and runs out
    // partway.
    w.save.EndSave = 30;  // past the end of the loaded file
    // Starts as true, so the check below shows that the failed save itself takes it back.
    w.save.DataSaved = true;
    w.file.SaveDataFile(path("old.sps"));
    EXPECT_EQ(readFile(path("old.sps")), QByteArray("OLD CONTENT"));
    EXPECT_FALSE(w.save.DataSaved);
    EXPECT_TRUE(w.host.status.last().startsWith(" Save failed: old.sps"));
    EXPECT_EQ(w.host.log.filter(" Error ").size(), 1);
    EXPECT_TRUE(w.host.log.filter("Saved: ").isEmpty());
    EXPECT_FALSE(w.save.SaveInProgress);
    // The range is reset after a failure as well, so a retry does not inherit it.
    EXPECT_EQ(w.save.EndSave, 0);
}

// A disk that fills during the save: nothing reported as saved, the old file and the live files stay.
TEST_F(SpsFileTest, SaveOnAFullDiskKeepsTheOldFileAndGivesTheReason) {
    // The state is built here and not with writeLiveRun, because that helper also saves, and would
    // do so before the limit is in place.
    World w;
    w.run.LowF = 20e6;
    w.run.HiF = 30e6;
    w.run.RCVR = 6;
    w.run.geometry = state::SweepGeometry::make(kChannels, false);
    w.data.FileHeader = header(kChannels, 0);
    w.save.LiveFileTimes = state::RunTimes{45000.25, 45000.26, 400};
    w.save.LiveSaveFile = path("full.spt");
    w.save.LiveHeaderFile = path("full.sph");
    ASSERT_TRUE(writeFile(w.save.LiveSaveFile, records(kChannels, 400)));
    ASSERT_TRUE(writeFile(w.save.LiveHeaderFile, "header"));
    ASSERT_TRUE(writeFile(path("full.sps"), "OLD CONTENT"));
    {
        // 8,192 bytes cannot hold 400 * 102 = 40,800 bytes of sweeps. The input files are written
        // earlier and the checks come after the block, so the limit touches only the save.
        support::FileSizeLimit diskFull(8192);
        w.file.SaveDataFile(path("full.sps"));
    }
    EXPECT_EQ(readFile(path("full.sps")), QByteArray("OLD CONTENT"));
    EXPECT_FALSE(w.save.DataSaved);
    EXPECT_TRUE(w.host.log.filter("Saved").isEmpty());
    const QStringList errors = w.host.log.filter(" Error ");
    ASSERT_EQ(errors.size(), 1);
    // The system's own error text must reach the log, so the user can learn why the save failed.
    EXPECT_TRUE(errors[0].contains("File too large")) << errors[0].toStdString();
    EXPECT_TRUE(w.host.status.last().startsWith(" Save failed: full.sps"));
    // A failed save must not move the folder in which the load dialog starts.
    EXPECT_FALSE(w.settings.contains("Zidizedaduve", "Settings", "LastLoadDir"));
    // The live file still holds all 400 records, so the run can be saved again.
    EXPECT_EQ(readFile(path("full.spt")).size(), 400 * kRecordBytes);
    EXPECT_TRUE(QFileInfo::exists(path("full.sph")));
}

// Saving 10 sweeps of a loaded file does not cover the 50 in the live file, so deleting the live
// pair would lose data. Its name must stay set too.
TEST_F(SpsFileTest, RecoveryFilesStayWhenTheSaveHoldsLess) {
    World writer;
    QString source = writeLiveRun(writer, "src", 30);
    World w;
    ASSERT_TRUE(w.file.LoadData(source));
    w.save.LiveSaveFile = path("live.spt");
    w.save.LiveHeaderFile = path("live.sph");
    ASSERT_TRUE(writeFile(w.save.LiveSaveFile, records(kChannels, 50)));
    ASSERT_TRUE(writeFile(w.save.LiveHeaderFile, "h"));
    w.save.SaveView = true;
    w.save.StartSave = 0;
    w.save.EndSave = 9;
    w.file.SaveDataFile(path("small.sps"));
    EXPECT_TRUE(QFileInfo::exists(path("live.spt")));
    EXPECT_TRUE(QFileInfo::exists(path("live.sph")));
    EXPECT_EQ(w.save.LiveSaveFile, path("live.spt"));
}

TEST_F(SpsFileTest, LoaderRefusesBadFilesAndChangesNothing) {
    World writer;
    QString good = writeLiveRun(writer, "good", 20);
    const QByteArray notes = notesFor("n", false);
    // The header's notes length is given separately from the bytes that follow, which lets a case
    // state a length that does not fit its content.
    auto withHeader = [&](int channels, int notesLength, const QByteArray& rest) {
        return header(channels, notesLength).encode() + rest;
    };
    struct Case {
        const char* name;
        QByteArray bytes;
        QString message;
        QString title;
    };
    const QString aborted = QStringLiteral("File Load Aborted");
    // The short file does not even fill the 156-byte header. The partial case has 202 bytes of
    // sweeps, one whole record and 100 bytes over. The dual case has 3 * 102 = 306 bytes, only one
    // whole record of 202. Both thus count as a single sweep. 49 and 513 channels are refused,
    // while the 50 used elsewhere load.
    const Case cases[] = {
        {"short", QByteArray(100, 'x'), "Appears to have no data.", aborted},
        {"header only", withHeader(kChannels, 0, QByteArray()), "There are less than two sweeps", QString()},
        {"zero channels", withHeader(0, 0, records(kChannels, 5)), "Is corrupted", aborted},
        {"49 channels", withHeader(49, 0, records(49, 5)), "Is corrupted", aborted},
        {"513 channels", withHeader(513, 0, records(513, 5)), "Is corrupted", aborted},
        {"notes past the end", withHeader(kChannels, 5000, notes + records(kChannels, 2)), "Is corrupted",
         aborted},
        {"negative notes", withHeader(kChannels, -4, records(kChannels, 5)), "Is corrupted", aborted},
        {"trailing partial record",
         withHeader(kChannels, static_cast<int>(notes.size()),
                    notes + records(kChannels, 2).left(2 * kRecordBytes - 2)),
         "There are less than two sweeps", QString()},
        {"dual notes, single-sized records",
         withHeader(kChannels, static_cast<int>(notesFor("", true).size()),
                    notesFor("", true) + records(kChannels, 3)),
         "There are less than two sweeps", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        // A good file is loaded first, so there is a state that a refused load could damage.
        ASSERT_TRUE(w.file.LoadData(good));
        const state::SpsHeader before = w.data.FileHeader;
        const auto geometry = w.run.geometry;
        const QString bad = path("bad.sps");
        ASSERT_TRUE(writeFile(bad, c.bytes));
        QString p = bad;
        // The refusal shows one message box, and its answer must be queued before the call.
        w.prompts.expectMessage(platform::MsgResult::Ok);
        EXPECT_FALSE(w.file.LoadData(p));
        ASSERT_EQ(w.prompts.asked().size(), 1);
        EXPECT_TRUE(w.prompts.asked().at(0).text.contains(c.message))
            << w.prompts.asked().at(0).text.toStdString();
        // Name, header, count and geometry must still be those of the good file: the checks on a
        // new file have to be finished before anything is taken over.
        EXPECT_EQ(w.file.LoadedFileName(), good);
        EXPECT_EQ(w.data.FileHeader, before);
        EXPECT_EQ(w.times.sweeps, 20);
        EXPECT_EQ(w.run.geometry, geometry);
        EXPECT_TRUE(w.file.ChartHasData());
    }
}

// The file ends with 101 of the 102 bytes of a fourth record. Only whole records count, and the
// rest is ignored, not treated as an error.
TEST_F(SpsFileTest, TrailingPartialRecordIsNotASweep) {
    const QByteArray notes = notesFor("", false);
    QString p = path("partial.sps");
    ASSERT_TRUE(
        writeFile(p, spsBytes(kChannels, 3, notes) + sweepRecord(kChannels, 9).left(kRecordBytes - 1)));
    World w;
    ASSERT_TRUE(w.file.LoadData(p));
    EXPECT_EQ(w.times.sweeps, 3);
}

// Bytes held in memory load as the same file would: header, count and first screenful.
TEST_F(SpsFileTest, BytesInMemoryLoadAsTheirFileDoes) {
    const QByteArray bytes = spsBytes(kChannels, 5, notesFor("", false));
    QString p = path("memory.sps");
    ASSERT_TRUE(writeFile(p, bytes));
    World fromFile;
    ASSERT_TRUE(fromFile.file.LoadData(p));
    World fromBytes;
    ASSERT_TRUE(fromBytes.file.LoadBytes(bytes, p));
    EXPECT_EQ(fromBytes.data.FileHeader, fromFile.data.FileHeader);
    EXPECT_EQ(fromBytes.times.sweeps, 5);
    // Compares the columns handed to the chart, so the sweep data is covered as well as the
    // header.
    EXPECT_EQ(fromBytes.file.lastChunk().columns, fromFile.file.lastChunk().columns);
    World refused;
    refused.prompts.expectMessage(platform::MsgResult::Ok);
    // 100 bytes are less than a header. With nothing loaded earlier, the refusal must leave the
    // chart without data.
    EXPECT_FALSE(refused.file.LoadBytes(bytes.left(100), p));
    EXPECT_FALSE(refused.file.ChartHasData());
}

TEST_F(SpsFileTest, ReceiverKindAndRecordSizeFromTheNotes) {
    struct Case {
        const char* name;
        QByteArray version;
        QByteArray notes;
        int records;
        int32_t kind;
        int sweepBytes;
    };
    const int single = kRecordBytes;
    // Two values of two bytes for each channel and two more bytes: 4 * 50 + 2 = 202.
    const int dual = 4 * kChannels + 2;
    // The notes' own kind wins over the ADC resolution, which is used only when no kind is given.
    // A dual file of version 0000202019 becomes kind 5 although its notes say 8, while from
    // 0000202020 the 8 stands. Kind 8 alone is enough to make the records dual-sized.
    const Case cases[] = {
        {"kind from notes", "0000209063", notesFor("", false, 7), 4, 7, single},
        {"old dual file is kind 5", "0000202019", notesFor("", true, 8), 4, 5, dual},
        {"newer dual file keeps its kind", "0000202020", notesFor("", true, 8), 4, 8, dual},
        {"kind 8 without dual mark is dual-sized", "0000209063", block({"RCVR8"}), 4, 8, dual},
        {"no kind, 4095", "0000209063", block({"ADCRES4095"}), 4, 6, single},
        {"no kind, 1023", "0000209063", block({"ADCRES1023"}), 4, 1, single},
        {"no block keeps the kind", "0000209063", "plain notes", 4, 2, single},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        state::SpsHeader h = header(kChannels, static_cast<int>(c.notes.size()));
        h.Version = c.version;
        QString p = path("kind.sps");
        // Turns the record size back into values per record: 102 / 2 - 1 = 50 for single, 202 / 2
        // - 1 = 100 for dual.
        ASSERT_TRUE(writeFile(p, h.encode() + c.notes + records(c.sweepBytes / 2 - 1, c.records)));
        World w;
        // No other case expects kind 2, so it can only be seen where the load leaves the kind
        // alone.
        w.run.RCVR = 2;
        ASSERT_TRUE(w.file.LoadData(p));
        EXPECT_EQ(w.run.RCVR, c.kind);
        EXPECT_EQ(w.run.geometry.SweepBytes, c.sweepBytes);
        EXPECT_EQ(w.times.sweeps, c.records);
        // The flag must be down again once the load has returned.
        EXPECT_FALSE(w.run.LoadingFile);
    }
}

// What an earlier file or run left goes before the file's own values come in: the remote colours,
// the banners (drawn empty) and the calibration in use. A file's colour offsets then become the
// remote ones as whole numbers, while the offset set on the chart keeps its fraction.
TEST_F(SpsFileTest, LoadStartsFromNoRemoteColoursBannersOrCalibration) {
    struct Case {
        const char* name;
        QByteArray notes;
        // -999 stands for no remote value, as 0 is a valid offset.
        int16_t remote, remote2;
        double fixed, fixed2;
        QString banner0, banner1;
        QList<int> drawn;
    };
    // An offset of 37.6 becomes 38 as the remote value, so it is rounded and not cut off, and
    // stays 37.6 on the chart. The drawing list {0, 1, 1} shows both banners drawn empty first,
    // then banner 1 again with its text.
    const Case cases[] = {
        {"no colours or banners", notesFor("", false), -999, -999, 0, 0, "", "", {0, 1}},
        {"the file's offsets and a banner",
         block({"COLOROFFSET0  37.6", "COLOROFFSET1-12", "BANNER1Sun"}),
         38,
         -12,
         37.6,
         -12,
         "",
         "Sun",
         {0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString p = path("colours.sps");
        ASSERT_TRUE(writeFile(p, spsBytes(kChannels, 5, c.notes)));
        World w;
        // Values left by an earlier run, chosen so that none equals an expected result.
        w.chart.RemoteColorOffset = 5;
        w.chart.RemoteColorOffset2 = 6;
        w.chart.RemoteColorGain = 1.5;
        w.chart.RemoteColorGain2 = 2.5;
        w.options.BannerInUse = {QStringLiteral("old top"), QStringLiteral("old bottom")};
        ASSERT_TRUE(w.file.LoadData(p));
        EXPECT_EQ(w.chart.RemoteColorOffset, c.remote);
        EXPECT_EQ(w.chart.RemoteColorOffset2, c.remote2);
        // Neither case's notes give a gain, so the gains must fall back to -999 even when offsets
        // are present.
        EXPECT_EQ(w.chart.RemoteColorGain, -999.0);
        EXPECT_EQ(w.chart.RemoteColorGain2, -999.0);
        EXPECT_EQ(w.chart.FixedColorOffset, c.fixed);
        EXPECT_EQ(w.chart.FixedColorOffset2, c.fixed2);
        EXPECT_EQ(w.options.BannerInUse[0], c.banner0);
        EXPECT_EQ(w.options.BannerInUse[1], c.banner1);
        EXPECT_EQ(w.host.bannersDrawn, c.drawn);
        EXPECT_EQ(w.host.calibrationClears, 1);
    }
}

TEST_F(SpsFileTest, LoadSetsCaptionAndReadsCompanionFiles) {
    World writer;
    QString p = writeLiveRun(writer, "obs", 10);
    // Companion files are found by name: the data file's name without its extension, then
    // "-Cal.csv" or "-Annotations.csv".
    ASSERT_TRUE(writeFile(path("obs-Cal.csv"), "cal"));
    World w;
    w.shell.MainCaption = "Main";
    ASSERT_TRUE(w.file.LoadData(p));
    // The caption joins the program's own caption, the bare file name and the observatory from the
    // file's header, without its padding.
    EXPECT_EQ(w.host.windowCaption, QStringLiteral("Main    File: obs.sps   Hilltop"));
    EXPECT_EQ(w.host.calibrationFiles, QStringList({path("obs-Cal.csv")}));
    // The annotation path is handed on although this test writes no such file.
    EXPECT_EQ(w.host.annotationFiles, QStringList({path("obs-Annotations.csv")}));
    EXPECT_EQ(w.host.status.last(), QStringLiteral("Calibration File Loaded: obs-Cal.csv"));
    EXPECT_EQ(w.data.TempNotesString, QByteArray("Observer's notes"));
    EXPECT_EQ(w.data.AntennaType, QStringLiteral("TFD4"));
    EXPECT_EQ(w.options.BannerInUse[1], QStringLiteral("Bottom"));
    // Filling the notes, antenna and banners from the file must not count as an edit of the
    // header.
    EXPECT_FALSE(w.save.LoadedHeaderChanged);
}
