/*
 * Builds small data files in a temporary folder, feeds them to CombineTool and compares the files,
 * prompts, log and view text that come out. A FileSpec becomes bytes through spsOf, LoadHeader
 * checks the written file and enters it in the header table, and a combine run turns the table
 * into one output file. Tests either step the routine themselves with runToEnd or press a button
 * and call waitForRun before they look at results. Answers to prompts are queued before the action
 * that asks for them. Record values carry the file id and sweep number, so one byte comparison
 * proves which sweeps were kept and in what order.
 */
#include "spectrograph/datafiles/combine_tool.h"
#include "spectrograph/datafiles/tests/test_host.h"

#include "platform/fakes/fake_processes.h"
#include "platform/fakes/manual_clock.h"
#include "platform/fakes/memory_settings_store.h"
#include "platform/fakes/scripted_prompts.h"
#include "tests/support/wait_until.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

#include "common/date_value.h"
#include "common/number_text.h"

using namespace spectrograph;
using namespace spectrograph::datafiles;
using namespace spectrograph::datafiles::testing;

namespace {

constexpr int kChannels = 50;
// Two bytes for each of the 50 values plus two sync bytes, 102 in all.
constexpr int kRecord = 2 * kChannels + 2;
// Binary fractions of a day keep every time, overlap and gap exact.
constexpr double kPeriod = 1.0 / 65536.0;
// A whole number, so files that start here start at midnight and have the full day ahead of them.
constexpr double kDay = 45000.0;

// Sweep n of file `id`: every value id * 1000 + n, so each record shows where it came from.
QByteArray taggedRecords(int id, int first, int count) {
    // Ids 1 and 2 give values from 1000 and from 2000, so files of fewer than 1000 sweeps never
    // share a value. The mask keeps the value within 16 bits.
    QByteArray out;
    for (int n = first; n < first + count; ++n) {
        QByteArray r(kRecord, '\0');
        const int x = (id * 1000 + n) & 0xFFFF;
        for (int v = 0; v < kChannels; ++v) {
            // The high byte goes first, the byte order in which the data files store their values.
            r[2 * v] = static_cast<char>(x >> 8);
            r[2 * v + 1] = static_cast<char>(x & 0xFF);
        }
        r[kRecord - 2] = '\xFE';
        r[kRecord - 1] = '\xFE';
        out += r;
    }
    return out;
}

// The filler expected in a gap between two files: all values zero but the sync bytes present, so
// the records stay in step. A count of 0 gives an empty array, which lets cases without a gap use
// the same expression.
QByteArray nullRecords(int count) {
    QByteArray r(kRecord, '\0');
    r[kRecord - 2] = '\xFE';
    r[kRecord - 1] = '\xFE';
    return r.repeated(count);
}

// Describes one source file. Tests fill it by position, so the order of id, start, sweeps and rcvr
// matters: FileSpec{4, kDay, 200, 1} is file 4 with 200 sweeps from receiver 1.
struct FileSpec {
    int id = 1;
    double start = kDay;  // date value
    int sweeps = 200;
    int rcvr = 6;
    QByteArray freeNotes = "Observer's notes";
    QByteArray author = "Observer";
};

// Free text first, then the metadata block. Its SWEEPS entry agrees with the records that spsOf
// writes, and RCVR is the entry that the mismatch cases vary.
QByteArray notesOf(const FileSpec& f) {
    return f.freeNotes +
           block({"SWEEPS" + QByteArray::number(f.sweeps), "LOWF20000000", "HIF30000000", "STEPS50",
                  "DUALSPECFILEFalse", "ADCRES4095", "RCVR" + QByteArray::number(f.rcvr)});
}

// The end time is derived from the sweep count, so the period read back from the header is exactly
// kPeriod; 200 sweeps span 200/65536 of a day.
QByteArray spsOf(const FileSpec& f) {
    const QByteArray notes = notesOf(f);
    state::SpsHeader h =
        header(kChannels, static_cast<int>(notes.size()), f.start, f.start + f.sweeps * kPeriod);
    h.Author = state::blankPadded(f.author, 20);
    return h.encode() + notes + taggedRecords(f.id, 0, f.sweeps);
}

// Keeps the last text of each label and all the list lines. The extension is one field for both
// the setter and the getter, so a test sees the tidied text that the tool writes back. Progress,
// busy and running calls are dropped, since the tests ask the tool itself whether it is running.
class FakeView : public CombineView {
public:
    void setStatus(const QString& text) override { status = text; }
    void addListLine(const QString& text) override { list << text; }
    void setStopText(const QString& text) override { stop = text; }
    void setProcessTime(const QString& text) override { processTime = text; }
    void setCreated(const QString& text) override { created = text; }
    void setCombined(const QString& text) override { combined = text; }
    void setExtensionText(const QString& text) override { ext = text; }
    void setProgress(bool, int64_t, int64_t) override {}
    void setBusy(bool) override {}
    void setRunning(bool) override {}
    bool renameChecked() const override { return rename; }
    QString extensionText() const override { return ext; }
    QString minDurationText() const override { return minDuration; }

    QString status;
    QStringList list;
    QString stop, processTime, created, combined;
    QString ext = QStringLiteral("scc");
    QString minDuration = QStringLiteral("0");
    bool rename = false;
};

// Every test gets its own folder, fakes and tool. The tool is declared after the services and the
// view it is built from, so it is destroyed before them.
class CombineTest : public ::testing::Test {
protected:
    // The log folder must exist before a log is saved, because a save into a missing folder fails.
    // The callback handed to the tool reads logDir when it is called, so setting it here, after
    // the tool has been built, is early enough.
    CombineTest() {
        logDir = m_dir.path() + QStringLiteral("/logs");
        QDir().mkpath(logDir);
    }

    QString path(const QString& name) const { return m_dir.path() + u'/' + name; }
    // Creates missing parent folders first, so that names such as tree/a/1.sps work.
    QString write(const QString& name, const FileSpec& f) {
        const QString p = path(name);
        QDir().mkpath(QFileInfo(p).path());
        EXPECT_TRUE(writeFile(p, spsOf(f)));
        return p;
    }
    // Hidden files are included so that a leftover working file would break the comparison.
    // Sorting makes the expected lists independent of the order the file system gives.
    QStringList filesIn(const QString& folder) const {
        QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        names.sort();
        return names;
    }
    // Drives the routine on the test's own thread until resume reports that nothing is left, so no
    // event loop or waiting is involved.
    void runToEnd(StepRoutine routine) {
        while (routine.resume()) {
        }
    }
    // For runs started by a button, which may go on after the click returns. After 30 seconds the
    // wait gives up and fails the test instead of hanging it.
    void waitForRun() {
        ASSERT_TRUE(support::waitUntil([&] { return !tool.running(); }, 30000));
    }

    QTemporaryDir m_dir;
    QString logDir;
    platform::fakes::MemorySettingsStore settings;
    platform::fakes::ScriptedPrompts prompts;
    platform::fakes::ManualClock clock;
    platform::fakes::RecordingProcessLauncher launcher;
    FakeView view;
    CombineTool tool{
        CombineServices{settings, prompts, clock, launcher, m_dir.path(),
                        [this](const QString&) { return common::Result<QString>(logDir); },
                        [this](const QString&, const QString&, const QString&) { return chosen; }},
        view};
    QStringList chosen;
};

// Whole files refused or taken by the checks, at their boundaries.
TEST_F(CombineTest, FileChecksRefuseAtTheirBoundaries) {
    const QByteArray good = spsOf(FileSpec{});
    // The header is 156 bytes and the notes follow it, so the first record lies right after both.
    const int64_t dataStart = 156 + notesOf(FileSpec{}).size();
    struct Case {
        const char* name;
        QByteArray bytes;
        QString minDuration;
        HeaderOutcome outcome;
        const char* message;
    };
    // Decodes the header of the good file, lets the case change one field and puts it back over
    // the same 156 bytes. File size and records stay as they were, so the refusal can come from
    // that field alone.
    auto withHeader = [&](auto change) {
        QByteArray b = good;
        state::SpsHeader h = *state::SpsHeader::decode(b);
        change(h);
        return b.replace(0, 156, h.encode());
    };
    // 17156 bytes exactly: whole records and a partial one that is not counted.
    QByteArray exact = good.left(kMinCombineFileBytes);
    // 200 sweeps of 1/65536 day are 4.39453125 minutes. This limit must pass, while the limit for
    // 201 sweeps, about 4.4165 minutes, must refuse the same file.
    const QString fullDuration = common::plainText(200 * kPeriod * 1440);
    const Case cases[] = {
        {"exactly the smallest size", exact, "0", HeaderOutcome::Accepted, ""},
        {"one byte less", good.left(kMinCombineFileBytes - 1), "0", HeaderOutcome::TooSmall, ""},
        {"duration equal to the minimum", good, fullDuration, HeaderOutcome::Accepted, ""},
        {"duration below the minimum", good, common::plainText(201 * kPeriod * 1440), HeaderOutcome::TooShort,
         "does not meet the minimum duration for combining."},
        {"no channels", withHeader([](state::SpsHeader& h) { h.NumChannels = 0; }), "0",
         HeaderOutcome::Corrupted, "Is corrupted or not a valid data file."},
        {"notes past the end", withHeader([](state::SpsHeader& h) { h.NotesLength = 1 << 30; }), "0",
         HeaderOutcome::Corrupted, "Is corrupted"},
        {"end before start", withHeader([](state::SpsHeader& h) { h.EndObTime = h.StartObTime - 1; }), "0",
         HeaderOutcome::Corrupted, "Is corrupted"},
        {"no metadata block", withHeader([](state::SpsHeader& h) { h.NotesLength = 0; }), "0",
         HeaderOutcome::NoSweepsEntry, "No sweeps recorded for "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString p = path(QStringLiteral("check.sps"));
        ASSERT_TRUE(writeFile(p, c.bytes));
        const HeaderCheck check = readHeaderEntry(p, common::val(c.minDuration));
        EXPECT_EQ(check.outcome, c.outcome);
        // An empty expected message matches any text, so those cases check the outcome alone.
        EXPECT_TRUE(check.message.contains(QString::fromLatin1(c.message))) << check.message.toStdString();
        if (c.outcome == HeaderOutcome::Accepted) {
            // Integer division drops a partial last record, and DataBytes must then cover the
            // whole records only. Accepted cases keep the header unchanged, so dataStart holds for
            // them.
            EXPECT_EQ(check.entry.SweepCount, (c.bytes.size() - dataStart) / kRecord);
            EXPECT_EQ(check.entry.DataBytes, check.entry.SweepCount * kRecord);
        }
    }
    // A file that ends inside its second sweep holds one sweep only.
    const QByteArray sweepsBlock = "*[[*SWEEPS5\xff*]]*";
    state::SpsHeader h = *state::SpsHeader::decode(good);
    // The notes are stretched to 17156 - 156 - 102 = 16898 bytes, so the file passes the size
    // check although it holds hardly any data.
    h.NotesLength = static_cast<int32_t>(kMinCombineFileBytes - 156 - kRecord);
    // One whole record and 101 bytes of a second make 17257 bytes in all. The notes claim five
    // sweeps, so the refusal shows that the count comes from the bytes present and not from the
    // SWEEPS entry.
    const QByteArray one = h.encode() + QByteArray(h.NotesLength - sweepsBlock.size(), ' ') + sweepsBlock +
                           taggedRecords(1, 0, 1) + QByteArray(kRecord - 1, '\0');
    ASSERT_TRUE(writeFile(path("one.sps"), one));
    EXPECT_EQ(readHeaderEntry(path("one.sps"), 0).outcome, HeaderOutcome::TooFewSweeps);
}

TEST_F(CombineTest, RefusedFilesAreRenamedOnlyWhenTheBoxIsCheckedAndEachRenameIsLogged) {
    FileSpec tiny;
    tiny.sweeps = 20;  // under the smallest size
    // The unchecked pass must run first: the log is kept between the passes, and a rename line
    // from the checked pass would still be in it.
    for (bool rename : {false, true}) {
        SCOPED_TRACE(rename);
        view.rename = rename;
        const QString p = write(QStringLiteral("small.sps"), tiny);
        EXPECT_FALSE(tool.LoadHeader(p));
        EXPECT_EQ(QFileInfo::exists(p), !rename);
        EXPECT_EQ(QFileInfo::exists(path("small.scc")), rename);
        EXPECT_EQ(tool.combineLog().contains(QStringLiteral("Renamed: small.sps  to small.scc")), rename);
        QFile::remove(path("small.scc"));
    }
    EXPECT_EQ(tool.table().count(), 0);
}

TEST_F(CombineTest, TableRefusesClashesDropsSnippetsAndKeepsStartOrder) {
    // In periods after kDay, a covers 100 to 500 and b 0 to 200. They overlap but neither lies
    // inside the other, so both are accepted. The third file, 120 to 320, lies wholly within a and
    // is refused.
    FileSpec a{1, kDay + 100 * kPeriod, 400};
    FileSpec b{2, kDay, 200};                       // earlier, added later
    FileSpec inside{3, kDay + 120 * kPeriod, 200};  // inside a
    FileSpec holder{4, kDay + 900 * kPeriod, 500};
    // Covers 1000 to 1200 and is accepted at first. It is dropped later, when holder arrives with
    // 900 to 1400 and encloses it.
    FileSpec heldEarlier{5, kDay + 1000 * kPeriod, 200};  // inside holder, added first
    EXPECT_TRUE(tool.LoadHeader(write("a.sps", a)));
    EXPECT_TRUE(tool.LoadHeader(write("b.sps", b)));
    EXPECT_FALSE(tool.LoadHeader(write("inside.sps", inside)));
    EXPECT_TRUE(tool.LoadHeader(write("held.sps", heldEarlier)));
    EXPECT_TRUE(tool.LoadHeader(write("holder.sps", holder)));
    EXPECT_TRUE(tool.combineLog().contains(QStringLiteral("Rejected Snippet: ") + path("inside.sps")));
    EXPECT_TRUE(tool.combineLog().contains(QStringLiteral("Rejected Snippet: ") + path("held.sps")));

    // The same times again, and a file a day later in the same folder, are not taken.
    EXPECT_FALSE(tool.LoadHeader(write("again.sps", a)));
    EXPECT_TRUE(view.status.startsWith(QStringLiteral("Duplicate times: again.sps -> a.sps")));
    FileSpec nextDay{6, kDay + 1.0, 200};
    EXPECT_FALSE(tool.LoadHeader(write("next.sps", nextDay)));
    EXPECT_TRUE(view.status.startsWith(QStringLiteral("Different days found in same directory: ")));
    // In another folder it is taken.
    EXPECT_TRUE(tool.LoadHeader(write("other/next.sps", nextDay)));

    QStringList order;
    for (const HeaderEntry& e : tool.table().entries())
        order << fileNameOf(e.FilePath);
    // Ordered by start and not by the order of adding: 0, 100, 900 and then the next day. The
    // dropped snippets are absent.
    EXPECT_EQ(order, (QStringList{"b.sps", "a.sps", "holder.sps", "next.sps"}));
}

TEST(HeaderTableSort, DropsEverySnippetAndKeepsEqualStartsInTheirOrder) {
    auto entry = [](const char* name, double start, double end) {
        HeaderEntry e;
        e.FilePath = QString::fromLatin1(name);
        e.FileStart = start;
        e.FileEnd = end;
        return e;
    };
    HeaderTable t;
    // Filled directly, unsorted, as another caller may leave it.
    t.entries() = {entry("late", 5, 9),    entry("sameA", 1, 3),   entry("inner", 6, 7),
                   entry("sameB", 1, 3.5), entry("twin1", 10, 12), entry("twin2", 10, 12),
                   entry("chain", 4, 9.5)};
    const QStringList rejected = t.sortHeaders();
    // Rejected names come back in the order the entries had before sorting, the kept ones in start
    // order.
    EXPECT_EQ(rejected, (QStringList{"late", "sameA", "inner", "twin1"}));
    QStringList kept;
    for (const HeaderEntry& e : t.entries())
        kept << e.FilePath;
    EXPECT_EQ(kept, (QStringList{"sameB", "chain", "twin2"}));
}

// A gap between two files in sweep periods, and the number of null records expected to fill it.
struct GapCase {
    double gapPeriods;
    int nulls;
};

class CombineGapTest : public CombineTest, public ::testing::WithParamInterface<GapCase> {};

// Three runs of one day: the second overlaps the first, the third follows a gap.
TEST_P(CombineGapTest, CombinedFileHoldsWholeRecordsTrimmedAndGapFilled) {
    const GapCase gap = GetParam();
    FileSpec a{1, kDay, 200};
    // b covers periods 150 to 350 and a ends at 200, so the first 50 sweeps of b must be cut and
    // 150 remain.
    FileSpec b{2, kDay + 150 * kPeriod, 200};  // its first 50 sweeps repeat a's last
    b.freeNotes = "second file";
    const double bEnd = b.start + 200 * kPeriod;
    FileSpec c{3, bEnd + gap.gapPeriods * kPeriod, 180};
    c.freeNotes = "third file";
    ASSERT_TRUE(tool.LoadHeader(write("run 1.sps", a)));
    // The third run is added before the second, so the combining has to follow start times and not
    // the order of adding.
    ASSERT_TRUE(tool.LoadHeader(write("run3.sps", c)));
    ASSERT_TRUE(tool.LoadHeader(write("run2.sps", b)));
    runToEnd(tool.CombineFiles());
    ASSERT_TRUE(tool.combineSucceeded()) << prompts.messages().join("|").toStdString();

    // Renaming off: the output keeps its working name, blanks made "_" in the name.
    const QByteArray out = readFile(path("run_1-Combined.sss"));
    ASSERT_FALSE(out.isEmpty());
    const state::SpsHeader h = *state::SpsHeader::decode(out);
    // The times come from the first start and the last end, not from the record count. With a gap
    // of 10.5 the header spans 540.5 periods while 540 records are written.
    EXPECT_EQ(h.StartObTime, a.start);
    EXPECT_EQ(h.EndObTime, c.start + 180 * kPeriod);
    EXPECT_EQ(h.Author, state::blankPadded("Observer", 20));
    const QByteArray notes = out.mid(156, h.NotesLength);
    // The list names the sources in time order with their blanks intact, unlike the output name.
    // After it come the free notes and metadata of the first file; the notes of the other two must
    // not appear.
    const QByteArray list =
        "The following  3 files were combined to produce this file:\r\nrun 1.sps   \r\nrun2.sps   "
        "\r\nrun3.sps   \r\n";
    // For a gap of 10.5 this is 200 + 150 + 10 + 180 = 540, which the SWEEPS entry of the output
    // must state.
    const int64_t written = 200 + 150 + gap.nulls + 180;
    EXPECT_EQ(notes, list + "Observer's notes" +
                         block({"SWEEPS" + QByteArray::number(qlonglong(written)), "LOWF20000000",
                                "HIF30000000", "STEPS50", "DUALSPECFILEFalse", "ADCRES4095", "RCVR6"}));
    EXPECT_EQ(out.mid(156 + h.NotesLength), taggedRecords(1, 0, 200) + taggedRecords(2, 50, 150) +
                                                nullRecords(gap.nulls) + taggedRecords(3, 0, 180));
    // A successful run empties the table, so the next one starts fresh.
    EXPECT_EQ(tool.table().count(), 0);
    EXPECT_EQ(tool.filesCombined(), 3);
    // Sources untouched, no temporary file left.
    EXPECT_EQ(filesIn(m_dir.path()),
              (QStringList{"run 1.sps", "run2.sps", "run3.sps", "run_1-Combined.sss"}));
}

// Gaps are rounded to whole sweeps, with halves going to the even number: 0.25 gives 0, 10.5 gives
// 10 and 11.5 gives 12. The half cases work because the period is an exact binary fraction.
INSTANTIATE_TEST_SUITE_P(Gaps, CombineGapTest,
                         ::testing::Values(GapCase{0, 0}, GapCase{0.25, 0}, GapCase{10.5, 10},
                                           GapCase{11.5, 12}));

TEST_F(CombineTest, CombineButtonRenamesOnlyTheFilesThatWereCombined) {
    view.rename = true;
    // Blanks and the dot are typed on purpose; the tool must strip them and write scc back to the
    // view.
    view.ext = QStringLiteral(" .scc ");
    const QString first = write("d/100.sps", FileSpec{1, kDay, 200});
    write("d/200.sps", FileSpec{2, kDay + 200 * kPeriod, 200});
    write("d/other.sps", FileSpec{3, kDay + 0.5, 200});  // not added
    ASSERT_TRUE(tool.LoadHeader(first));
    ASSERT_TRUE(tool.LoadHeader(path("d/200.sps")));
    prompts.expectMessage(platform::MsgResult::Ok);  // "Success!!"
    tool.cmdCombine_Click();
    waitForRun();
    EXPECT_EQ(prompts.messages(), QStringList{"Success!!"});
    EXPECT_EQ(view.ext, QStringLiteral("scc"));
    // The first source gives up its name by becoming 100.scc, and the combined file then takes
    // 100.sps. The file that was never added keeps its name although it lies in the same folder.
    EXPECT_EQ(filesIn(path("d")), (QStringList{"100.scc", "100.sps", "200.scc", "other.sps"}));
    EXPECT_EQ(readFile(path("d/100.sps"))
                  .mid(156 + state::SpsHeader::decode(readFile(path("d/100.sps")))->NotesLength),
              taggedRecords(1, 0, 200) + taggedRecords(2, 0, 200));
    EXPECT_EQ(view.status, QStringLiteral("Created: ") + path("d/100.sps"));
}

TEST_F(CombineTest, FailedPairCheckLeavesNoOutputAndTheTableFilled) {
    FileSpec other{2, kDay + 300 * kPeriod, 200};
    // The other file keeps receiver 6. Both load without complaint, because receivers are compared
    // between pairs when combining starts.
    other.rcvr = 1;
    ASSERT_TRUE(tool.LoadHeader(write("a.sps", FileSpec{1, kDay, 200})));
    ASSERT_TRUE(tool.LoadHeader(write("b.sps", other)));
    prompts.expectMessage(platform::MsgResult::Ok);
    runToEnd(tool.CombineFiles());
    EXPECT_EQ(prompts.messages(), QStringList{"Receivers do not match between a.sps and  b.sps"});
    EXPECT_EQ(tool.table().count(), 2);
    EXPECT_EQ(filesIn(m_dir.path()), (QStringList{"a.sps", "b.sps"}));
}

TEST_F(CombineTest, EscapeDuringCombiningLeavesNoPartialFile) {
    ASSERT_TRUE(tool.LoadHeader(write("a.sps", FileSpec{1, kDay, 200})));
    ASSERT_TRUE(tool.LoadHeader(write("c.sps", FileSpec{3, kDay + 300 * kPeriod, 200})));
    StepRoutine run = tool.CombineFiles();
    // One step is enough for the working file to be on disk while the routine is still unfinished,
    // so the cancel arrives in the middle of writing.
    ASSERT_TRUE(run.resume());
    EXPECT_EQ(filesIn(m_dir.path()).filter(QStringLiteral(".part")).size(), 1);
    tool.requestCancel();
    // The cancel is a request that the routine acts on when it is resumed, so it has to be run on
    // to clean up and finish.
    runToEnd(std::move(run));
    EXPECT_FALSE(tool.combineSucceeded());
    EXPECT_EQ(view.status, QStringLiteral("Lifeform Canceled Combine Process"));
    EXPECT_EQ(filesIn(m_dir.path()), (QStringList{"a.sps", "c.sps"}));
}

TEST_F(CombineTest, AutomaticRunCombinesEachFolderOfMatchingFiles) {
    view.rename = true;
    write("tree/a/1.sps", FileSpec{1, kDay, 200});
    write("tree/a/2.sps", FileSpec{2, kDay + 200 * kPeriod, 200});
    // File 2 ends at period 400 and this one starts at 410, so ten null records are expected
    // between them.
    write("tree/a/3.sps", FileSpec{3, kDay + 410 * kPeriod, 200});
    write("tree/b/1.sps", FileSpec{4, kDay + 1000 * kPeriod, 200, 1});
    write("tree/b/2.sps", FileSpec{5, kDay + 1200 * kPeriod, 200, 6});  // another receiver
    write("tree/c/1.sps", FileSpec{6, kDay + 2000 * kPeriod, 200});
    // A folder that already holds a combined file. Neither this file nor its neighbour may be
    // changed or renamed.
    write("tree/c/old-Combined.sps", FileSpec{7, kDay + 2200 * kPeriod, 200});
    prompts.expectFolder(path("tree"));
    prompts.expectMessage(platform::MsgResult::Ok);
    tool.cmdAddDirectory_Click();
    // The first 65 characters are the fixed part of the question, up to where the folder would
    // follow. It is checked before the wait because the click itself asks it.
    EXPECT_EQ(prompts.asked().last().text.left(65),
              QStringLiteral("You are about to automatically combine all SPS files occuring in "));
    waitForRun();
    EXPECT_EQ(filesIn(path("tree/a")), (QStringList{"1.scc", "1.sps", "2.scc", "3.scc"}));
    const QByteArray combined = readFile(path("tree/a/1.sps"));
    const int notes = state::SpsHeader::decode(combined)->NotesLength;
    EXPECT_EQ(combined.mid(156 + notes), taggedRecords(1, 0, 200) + taggedRecords(2, 0, 200) +
                                             nullRecords(10) + taggedRecords(3, 0, 200));
    EXPECT_EQ(filesIn(path("tree/b")), (QStringList{"1.sps", "2.sps"}));
    EXPECT_EQ(filesIn(path("tree/c")), (QStringList{"1.sps", "old-Combined.sps"}));
    EXPECT_EQ(view.status, QStringLiteral("Finished Processing."));
    // The log was saved and opened.
    ASSERT_EQ(launcher.opened().size(), 1);
    const QByteArray log = readFile(launcher.opened().first());
    EXPECT_TRUE(log.startsWith("SPS file consolidation log "));
    // Six are three in a, two in b and one in c; the file already named as combined is not
    // counted.
    EXPECT_TRUE(log.contains("Processing:  6 SPS files."));
    EXPECT_TRUE(tool.combineLog().isEmpty());
}

TEST_F(CombineTest, ALogThatCannotBeWrittenIsReportedAndKept) {
    // The log folder is gone: the write fails with the system's reason, nothing is opened.
    ASSERT_TRUE(QDir(logDir).removeRecursively());
    // Gives the log some content, so that the later comparison can show that a failed save loses
    // nothing.
    tool.Add2Log(QStringLiteral("Processing:  2 SPS files."));
    const QString logged = tool.combineLog();
    prompts.expectMessage(platform::MsgResult::Ok);
    tool.cmdSaveLog_Click();
    EXPECT_TRUE(prompts.allAnswered());
    ASSERT_FALSE(prompts.messages().isEmpty());
    EXPECT_TRUE(
        prompts.messages().last().startsWith(QStringLiteral("Combine log not saved: ") + logDir + u'/'))
        << prompts.messages().last().toStdString();
    EXPECT_TRUE(prompts.messages().last().endsWith(QStringLiteral("\r\nNo such file or directory")))
        << prompts.messages().last().toStdString();
    EXPECT_TRUE(launcher.opened().isEmpty());
    EXPECT_EQ(tool.combineLog(), logged);
    // Once the folder is back the same log is saved.
    ASSERT_TRUE(QDir().mkpath(logDir));
    // No answer is queued this time, since a save that works asks nothing. The single opened file
    // counted next is therefore from this attempt.
    tool.cmdSaveLog_Click();
    ASSERT_EQ(launcher.opened().size(), 1);
    EXPECT_EQ(readFile(launcher.opened().first()), (logged + QStringLiteral("\r\n")).toLatin1());
    EXPECT_TRUE(tool.combineLog().isEmpty());
}

TEST_F(CombineTest, CleanUpDeletesOnlyListedRenamedSources) {
    // Extensions of the program's own data and export files are refused before any run starts. The
    // upper-case SPT shows that the comparison ignores case.
    for (const char* own : {"sps", "SPT", "csv", "png", "hvd"}) {
        view.ext = QString::fromLatin1(own);
        prompts.expectMessage(platform::MsgResult::Ok);
        tool.cmdDeleteFiles_Click();
        EXPECT_FALSE(tool.running());
        EXPECT_TRUE(prompts.asked().last().text.contains(QStringLiteral("never deleted")));
    }
    // Only blanks and a dot, so nothing is left once they are stripped and the tool must ask for
    // an extension instead of deleting.
    view.ext = QStringLiteral(" . ");
    prompts.expectMessage(platform::MsgResult::Ok);
    tool.cmdDeleteFiles_Click();
    EXPECT_TRUE(
        prompts.asked().last().text.startsWith(QStringLiteral("You have chosen to rename processed files")));
    view.ext = QStringLiteral("scc");
    view.rename = true;
    write("t/x/1.sps", FileSpec{1, kDay, 200});
    write("t/x/2.sps", FileSpec{2, kDay + 200 * kPeriod, 200});
    ASSERT_TRUE(tool.LoadHeader(path("t/x/1.sps")));
    ASSERT_TRUE(tool.LoadHeader(path("t/x/2.sps")));
    // Produces the real situation to clean up: 1.scc and 2.scc as renamed sources, and 1.sps as
    // the combined file whose notes list them.
    runToEnd(tool.CombineFiles());
    ASSERT_TRUE(QFileInfo::exists(path("t/x/2.scc")));
    // Has the right extension but appears in no combined file's list. The file in t/y has a listed
    // name but no combined file beside it. Both must survive.
    ASSERT_TRUE(writeFile(path("t/x/stray.scc"), "not a source"));
    ASSERT_TRUE(QDir().mkpath(path("t/y")));
    ASSERT_TRUE(writeFile(path("t/y/2.scc"), "same name, other folder"));

    prompts.expectFolder(path("t"));
    prompts.expectMessage(platform::MsgResult::Ok);
    tool.cmdDeleteFiles_Click();
    waitForRun();
    EXPECT_TRUE(prompts.asked().last().text.startsWith(QStringLiteral(
        "You are about to automatically DELETE all 2 SCC files occuring in the same folders")));
    EXPECT_EQ(filesIn(path("t/x")), (QStringList{"1.sps", "stray.scc"}));
    EXPECT_EQ(filesIn(path("t/y")), QStringList{"2.scc"});
    EXPECT_EQ(view.combined, QStringLiteral("Files Deleted:  2"));
    // Two sources of some 20 KB each are about 0.04 MB, which shows as 0.0 with one decimal.
    EXPECT_EQ(view.created, QStringLiteral("MB Deleted: 0.0"));
}

TEST_F(CombineTest, SplitCutsAFileCrossingMidnightIntoTwoFiles) {
    // 23:15 to 00:45 UT: 4096 sweeps, half of them before midnight.
    FileSpec f{1, kDay + 1 - 1.0 / 32, 4096};
    const QString p = write("s/night.sps", f);
    // Read before the split, because the first half is written back under the same name.
    const QByteArray source = readFile(p);
    prompts.expectFolder(path("s"));
    prompts.expectMessage(platform::MsgResult::Ok);
    tool.cmdSplit_Click();
    waitForRun();
    EXPECT_EQ(view.status, QStringLiteral("Finished splitting  1 files..."));
    // The second half is named after its own start, the new date followed by 000000 for midnight.
    const QString secondName = common::formatDate(kDay + 1, u"yymmdd") + QStringLiteral("000000.sps");
    EXPECT_EQ(filesIn(path("s")), (QStringList{secondName, "night.sps"}));

    const int64_t sourceData = 156 + state::SpsHeader::decode(source)->NotesLength;
    struct Part {
        QString name;
        double start, end;
        int64_t first, count;
    };
    for (const Part& part : {Part{"night.sps", f.start, kDay + 1, 0, 2048},
                             Part{secondName, kDay + 1, f.start + 4096 * kPeriod, 2048, 2048}}) {
        SCOPED_TRACE(part.name.toStdString());
        const QByteArray bytes = readFile(path("s/" + part.name));
        const state::SpsHeader h = *state::SpsHeader::decode(bytes);
        EXPECT_EQ(h.StartObTime, part.start);
        EXPECT_EQ(h.EndObTime, part.end);
        // The closing byte belongs to the search text, so a longer number that merely begins with
        // 2048 would not match.
        EXPECT_TRUE(bytes.mid(156, h.NotesLength).contains("SWEEPS2048\xff"));
        EXPECT_EQ(bytes.mid(156 + h.NotesLength),
                  source.mid(sourceData + part.first * kRecord, part.count * kRecord));
    }

    // A second split never writes over the file of the next day.
    ASSERT_TRUE(writeFile(p, source));
    prompts.expectFolder(path("s"));
    prompts.expectMessage(platform::MsgResult::Ok);
    tool.cmdSplit_Click();
    waitForRun();
    EXPECT_EQ(readFile(p), source);
    EXPECT_TRUE(tool.combineLog().contains(QStringLiteral("Not split, the file exists: ")));
}

TEST(CombinedSourceNames, ReadsTheListAndRefusesPaths) {
    // The count of 2 ends the list before the free text. The second name holds a path and is left
    // out, so a list cannot point outside its own folder.
    EXPECT_EQ(combinedSourceNames("The following  2 files were combined to produce this file:\r\na.sps   \r\n"
                                  "../b.sps   \r\nfree"),
              QStringList{"a.sps"});
    // A count larger than the list is no error: reading stops where the lines end and returns the
    // names found.
    EXPECT_EQ(
        combinedSourceNames("The following  9 files were combined to produce this file:\r\na.sps   \r\n"),
        QStringList{"a.sps"});
    EXPECT_TRUE(combinedSourceNames("Observer's notes").isEmpty());
}

}  // namespace
