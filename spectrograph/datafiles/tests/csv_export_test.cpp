/*
 * Checks CSV export from single lines and stored options up to complete runs. The formatter tests
 * build sweep records in memory, turn them into header and data lines under chosen options, and
 * compare single fields or whole reference files. The run tests write a source file to a temporary
 * folder, start the exporter through its menu commands or directly, and wait for running() to turn
 * false before they read the result. One Host object plays the exporter's surroundings, and tests
 * steer a run through the shared run, save and prompt objects.
 */
#include "spectrograph/datafiles/csv_export.h"
#include "spectrograph/state/session_log.h"

#include "common/date_value.h"
#include "platform/fakes/memory_settings_store.h"
#include "platform/fakes/scripted_prompts.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/wait_until.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace spectrograph;
using namespace spectrograph::datafiles;

namespace {

constexpr int kChannels = 200;
constexpr int32_t kLowF = 20'000'000;
constexpr int32_t kHiF = 30'000'000;
// 15 March 2026 12:00:00 UT.
const double kStart = common::dateSerial(2026, 3, 15) + 0.5;

// Receiver 1's slot s holds 1000 + s and receiver 2's 2000 + s; a sweep index adds 10 per sweep.
QByteArray record(int sweep, bool dual) {
    // Each value takes two bytes, high byte first, and in a dual record receiver 2's value
    // precedes receiver 1's in every slot. With the two closing 0xFE bytes a single record is 200
    // * 2 + 2 = 402 bytes and a dual one 802.
    QByteArray r;
    for (int s = 0; s < kChannels; ++s) {
        auto put = [&r](int v) {
            r.append(static_cast<char>(v >> 8));
            r.append(static_cast<char>(v & 0xFF));
        };
        if (dual)
            put(2000 + s + 10 * sweep);
        put(1000 + s + 10 * sweep);
    }
    r.append('\xFE').append('\xFE');
    return r;
}

CsvLayout layout(bool dual) {
    return CsvLayout{kChannels, dual, kLowF, kHiF};
}

QList<QByteArray> fields(const QByteArray& line, char d) {
    QByteArray body = line;
    // Non-fatal, because ASSERT needs a function returning void. On a wrong line end two
    // characters are still cut off, and the caller's comparisons run on what is left.
    EXPECT_TRUE(body.endsWith("\r\n"));
    body.chop(2);
    return body.split(d);
}

// headCount holds for the header and for the data line, so a case fails when the two differ in
// columns. delimiter is the character to split on, while options carries the delimiter's name.
struct LineCase {
    const char* name;
    ExportOptions options;
    bool dual;
    char delimiter;
    QList<QByteArray> headFirst;  // first fields of the header line
    QByteArray headLast;
    int headCount;
    QList<QByteArray> lineFirst;  // first fields of the line of sweep 0
    QByteArray lineLast;
};

// Starts from the default options, so a case states just what it changes and can be written inside
// a braced list.
ExportOptions with(std::function<void(ExportOptions&)> change) {
    ExportOptions o;
    change(o);
    return o;
}

// The channel order, reversed values and the second receiver, with the default delimiter and date.
std::vector<LineCase> orderAndReceiverCases() {
    // The 200 labels span 10000000 in 199 steps of about 50251.26. The expected labels drop the
    // fraction of the offset: the third is 30000000 - 100502 = 29899498, although the offset is
    // 100502.51. ExpOrder 1 turns labels and values round together, whereas ExpReverseData turns
    // the values alone. The dual case expects receiver 1 first, the opposite of the order inside a
    // record, and ends with receiver 2's slot 199, 2000 + 199 = 2199.
    return {
        {"high to low",
         {},
         false,
         ',',
         {"Date", "Time", " 30000000", " 29949749", " 29899498"},
         " 20000000",
         2 + kChannels,
         {"2026/03/15", "12:00:00.000", " 1000", " 1001"},
         " 1199"},
        {"low to high",
         with([](ExportOptions& o) { o.ExpOrder = 1; }),
         false,
         ',',
         {"Date", "Time", " 20000000"},
         " 30000000",
         2 + kChannels,
         {"2026/03/15", "12:00:00.000", " 1199", " 1198"},
         " 1000"},
        {"reversed values keep the labels",
         with([](ExportOptions& o) { o.ExpReverseData = true; }),
         false,
         ',',
         {"Date", "Time", " 30000000", " 29949749"},
         " 20000000",
         2 + kChannels,
         {"2026/03/15", "12:00:00.000", " 1199"},
         " 1000"},
        {"dual: receiver 1 then receiver 2",
         {},
         true,
         ',',
         {"Date", "Time", " 30000000"},
         " 20000000",
         2 + 2 * kChannels,
         {"2026/03/15", "12:00:00.000", " 1000", " 1001"},
         " 2199"},
    };
}

// The tab and space delimiters, with the date and time formats that go with them.
std::vector<LineCase> delimiterCases() {
    // Labels and values carry a leading blank of their own. With the space delimiter that blank
    // splits too, so each channel yields an empty field and a number: 1 date + 2 * 200 = 401
    // fields, the last one without a blank. Noon is 12 * 3600 = 43200 seconds of day.
    return {
        {"tab, day first, seconds of day",
         with([](ExportOptions& o) {
             o.ExpDelimiter = QStringLiteral("tab");
             o.ExpDateFormat = 2;
             o.ExpTimeFormat = 1;
         }),
         false,
         '\t',
         {"Date", "Time"},
         " 20000000",
         2 + kChannels,
         {"15/03/2026", "43200.000", " 1000"},
         " 1199"},
        {"space, month first, no time",
         with([](ExportOptions& o) {
             o.ExpDelimiter = QStringLiteral("space");
             o.ExpDateFormat = 1;
             o.ExpTimeFormat = 2;
         }),
         false,
         ' ',
         {"Date", ""},
         "20000000",
         1 + 2 * kChannels,
         {"03/15/2026", "", "1000"},
         "1199"},
    };
}

// Columns left out, the julian dates and the frequency offset.
std::vector<LineCase> dateColumnCases() {
    // A column left out takes its delimiter with it, so the line then starts with the next column.
    // Julian days begin at noon, which makes this noon a whole number, 2461115; the modified date
    // is that less 2400000.5, or 61114.5. The offset moves both ends of the labels, 20000000 +
    // 1500 = 20001500, and leaves the values alone.
    return {
        {"values only",
         with([](ExportOptions& o) {
             o.ExpDateFormat = 6;
             o.ExpTimeFormat = 2;
         }),
         false,
         ',',
         {" 30000000"},
         " 20000000",
         kChannels,
         {" 1000"},
         " 1199"},
        {"empty custom date omits the column",
         with([](ExportOptions& o) { o.ExpDateFormat = 7; }),
         false,
         ',',
         {"Time", " 30000000"},
         " 20000000",
         1 + kChannels,
         {"12:00:00.000", " 1000"},
         " 1199"},
        {"julian date and offset",
         with([](ExportOptions& o) {
             o.ExpDateFormat = 3;
             o.ExpOffset = 1500;
         }),
         false,
         ',',
         {"Date", "Time", " 30001500"},
         " 20001500",
         2 + kChannels,
         {"2461115.00000000", "12:00:00.000"},
         " 1199"},
        {"modified julian date",
         with([](ExportOptions& o) { o.ExpDateFormat = 4; }),
         false,
         ',',
         {"Date"},
         " 20000000",
         2 + kChannels,
         {"61114.50000000"},
         " 1199"},
    };
}

std::vector<LineCase> lineCases() {
    std::vector<LineCase> cases;
    // Each group() result is a temporary that the range-for keeps alive for its whole loop, so the
    // cases can be moved out instead of copied.
    for (std::vector<LineCase> (*group)() : {orderAndReceiverCases, delimiterCases, dateColumnCases}) {
        for (LineCase& c : group())
            cases.push_back(std::move(c));
    }
    return cases;
}

TEST(CsvFormatter, HeaderAndLinesFollowTheOptions) {
    for (const LineCase& c : lineCases()) {
        SCOPED_TRACE(c.name);
        const CsvFormatter f(c.options, layout(c.dual));
        const QList<QByteArray> head = fields(f.headerLine(), c.delimiter);
        ASSERT_EQ(head.size(), c.headCount);
        EXPECT_EQ(head.mid(0, c.headFirst.size()), c.headFirst);
        EXPECT_EQ(head.last(), c.headLast);
        QByteArray out;
        // The record is a temporary that lives until the end of this statement, so the pointer
        // holds for the call alone. appendLine adds to what out already contains, hence a fresh
        // buffer for each case.
        f.appendLine(record(0, c.dual).constData(), kStart, out);
        const QList<QByteArray> line = fields(out, c.delimiter);
        EXPECT_EQ(line.size(), c.headCount);
        EXPECT_EQ(line.mid(0, c.lineFirst.size()), c.lineFirst);
        EXPECT_EQ(line.last(), c.lineLast);
    }
}

// Whole files for three sweeps 1.5 s apart, against files made from the rules by a separate
// script (tests/data/make_csv_reference.py).
TEST(CsvFormatter, WholeFilesMatchTheReferenceFiles) {
    struct Case {
        const char* file;
        ExportOptions options;
        bool dual;
    } cases[] = {
        {"csv_high_to_low_comma.csv", {}, false},
        {"csv_dual_low_to_high_tab.csv", with([](ExportOptions& o) {
             o.ExpDelimiter = QStringLiteral("tab");
             o.ExpOrder = 1;
         }),
         true},
        {"csv_reversed_space_mjd_seconds.csv", with([](ExportOptions& o) {
             o.ExpDelimiter = QStringLiteral("space");
             o.ExpReverseData = true;
             o.ExpDateFormat = 4;
             o.ExpTimeFormat = 1;
         }),
         false},
        {"csv_values_only.csv", with([](ExportOptions& o) {
             o.ExpDateFormat = 6;
             o.ExpTimeFormat = 2;
         }),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        QFile reference(QStringLiteral(QT_TESTCASE_SOURCEDIR "/tests/data/") + QString::fromLatin1(c.file));
        ASSERT_TRUE(reference.open(QIODevice::ReadOnly));
        const CsvFormatter f(c.options, layout(c.dual));
        QByteArray out = f.headerLine();
        // Times count in days, so the sweeps fall at 12:00:00.000, 12:00:01.500 and 12:00:03.000.
        // The lines gather behind the header in one buffer, which must equal the reference byte
        // for byte, line ends included.
        for (int k = 0; k < 3; ++k)
            f.appendLine(record(k, c.dual).constData(), kStart + k * 1.5 / 86400, out);
        EXPECT_EQ(out, reference.readAll());
    }
}

// Date and time come from separate calls, so both must round alike. 59.9996 s becomes 60.000 and
// carries into the minute. On 31 December 86399.9997 s rounds to a full day: the time returns to
// zero and the date moves to 1 January. A date taken without rounding would show the old day
// beside 00:00:00.000.
TEST(CsvFormatter, TimesRoundToMillisecondsWithCarry) {
    const CsvFormatter f(ExportOptions{}, layout(false));
    struct Case {
        double t;
        const char* date;
        const char* time;
    } cases[] = {
        {kStart + 1.2344 / 86400, "2026/03/15", "12:00:01.234"},
        {kStart + 59.9996 / 86400, "2026/03/15", "12:01:00.000"},
        {common::dateSerial(2026, 12, 31) + (86399.9997 / 86400), "2027/01/01", "00:00:00.000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(f.dateColumn(c.t), c.date);
        EXPECT_EQ(f.timeColumn(c.t), c.time);
    }
}

TEST(CsvExportOptions, StoredAndReadBack) {
    platform::fakes::MemorySettingsStore settings;
    EXPECT_EQ(GetExpSettings(settings), ExportOptions{});
    ExportOptions o;
    o.ExpDelimiter = QStringLiteral("tab");
    o.ExpOrder = 1;
    o.ExpReverseData = true;
    o.ExpDateFormat = 7;
    o.ExpTimeFormat = 3;
    o.ExpDateCustom = QStringLiteral("yyyy-mm-dd");
    o.ExpOffset = -12.5;
    SaveExpSettings(settings, o);
    // Looks at the stored text itself, since a round trip alone would not reveal a changed key or
    // number format.
    EXPECT_EQ(
        settings.value(QStringLiteral("Zidizedaduve"), QStringLiteral("Export"), QStringLiteral("ExpOffset")),
        QStringLiteral("-12.5"));
    EXPECT_EQ(GetExpSettings(settings), o);
    // Values outside the lists fall back to the first entry.
    settings.setValue(QStringLiteral("Zidizedaduve"), QStringLiteral("Export"),
                      QStringLiteral("ExpDateFormat"), QStringLiteral("12"));
    EXPECT_EQ(GetExpSettings(settings).ExpDateFormat, 0);
}

// Fills four roles for the exporter and records what it is told. answer is the reply of the
// options window: a value means accepted options, an empty optional means the question was
// cancelled.
class Host : public CsvExportHost,
             public ExportOptionsWindow,
             public state::BusyPointer,
             public state::SessionLog {
public:
    bool askExportOptions(ExportOptions& options) override {
        // Counted before answer is looked at, so a cancelled question counts too.
        ++asked;
        if (!answer)
            return false;
        options = *answer;
        return true;
    }
    void showStatusText(const QString& text) override { status = text; }
    void AddtoLog(const QString& text) override { log << text; }
    void setBusyPointer(bool b) override { busy = b; }
    void applyNotesRules() override { ++notesRules; }
    std::optional<ExportOptions> answer = ExportOptions{};
    int asked = 0;
    int notesRules = 0;
    QString status;
    QStringList log;
    bool busy = false;
    void setLastNamedRoutine(const QString&) override {}
};

// Members are built in the order declared: target needs dir, and exporter comes last so that the
// state, settings, prompts and host exist before it and outlive it.
class CsvExportRun : public ::testing::Test {
protected:
    static constexpr int kSweeps = 300;
    static constexpr int kDataStart = 156 + 20;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        source = dir.filePath(QStringLiteral("data.sps"));
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Reading from this filler would show in the values: two 'h' bytes make 0x6868 = 26728,
        // while the records hold 1000 to 1689.
        f.write(QByteArray(kDataStart, 'h'));
        // The index wraps at 50, so sweep 60 holds the same values as sweep 10 and differs in its
        // time alone.
        for (int k = 0; k < kSweeps; ++k)
            f.write(record(k % 50, false));
        f.close();
        // The menu commands reach ExportDataFile through the first callback, with target as the
        // path, and learn from the second whether a file is loaded.
        exporter.setCommands([this] { exporter.ExportDataFile(target); }, [this] { return loaded; });
    }

    // Built anew at each request, so a test can change sweeps and the next export sees it.
    // numSweeps may then claim more records than the file holds. Sweeps are one second apart.
    CsvSource currentSource() const {
        CsvSource s;
        s.path = source;
        s.dataStart = kDataStart;
        s.numSweeps = sweeps;
        s.layout = layout(false);
        s.sweepTime = [](int64_t k) { return kStart + static_cast<double>(k) / 86400; };
        return s;
    }

    QList<QByteArray> lines() const {
        QFile f(target);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // Splitting at '\n' leaves '\r' on each line and an empty element behind the last line
        // end, which is removed. If the file did not finish with a line end, its last partial line
        // would be the element removed.
        QList<QByteArray> out = f.readAll().split('\n');
        out.removeLast();
        return out;
    }

    QTemporaryDir dir;
    QString source;
    QString target = dir.filePath(QStringLiteral("out.csv"));
    int64_t sweeps = kSweeps;
    bool loaded = true;
    state::RunState run;
    state::SaveState save;
    platform::fakes::MemorySettingsStore settings;
    platform::fakes::ScriptedPrompts prompts;
    Host host;
    CsvExport exporter{
        run, save, settings, prompts, host, host, host, host, [this] { return currentSource(); }};
};

TEST_F(CsvExportRun, ExportAllWritesEveryLineAndFreesTheGuard) {
    exporter.mnuCSVexportAll_Click();
    // The export carries on after the click returns, so nothing is read before running() is false.
    ASSERT_TRUE(support::waitUntil([&] { return !exporter.running(); }));
    const QList<QByteArray> got = lines();
    // Fatal, because the lines are indexed below. got[0] is the header, so sweep k is got[k + 1].
    ASSERT_EQ(got.size(), 1 + kSweeps);
    EXPECT_TRUE(got[1].startsWith("2026/03/15,12:00:00.000, 1000, 1001,"));
    EXPECT_TRUE(got[2].startsWith("2026/03/15,12:00:01.000, 1010,"));
    EXPECT_EQ(host.status, QStringLiteral(" Exported out.csv"));
    EXPECT_EQ(host.notesRules, 1);
    EXPECT_FALSE(save.SaveInProgress);
    EXPECT_FALSE(host.busy);
}

TEST_F(CsvExportRun, ExportViewTakesTheShownSweeps) {
    // Both ends are included: 10 to 19 makes ten sweeps, eleven lines with the header. Sweep 10
    // starts at 12:00:10 with 1000 + 10 * 10 = 1100.
    exporter.mnuCSVexportView_Click(10, 19);
    ASSERT_TRUE(support::waitUntil([&] { return !exporter.running(); }));
    const QList<QByteArray> got = lines();
    ASSERT_EQ(got.size(), 11);
    EXPECT_TRUE(got[1].startsWith("2026/03/15,12:00:10.000, 1100,"));
    // The range of the view must not stay behind and limit a later save.
    EXPECT_EQ(save.StartSave, 0);
    EXPECT_EQ(save.EndSave, 0);
}

TEST_F(CsvExportRun, RefusalsWriteNothing) {
    loaded = false;
    // One reply is queued for each of the two clicks below, before the messages come up.
    prompts.expectMessage(platform::MsgResult::Ok);
    prompts.expectMessage(platform::MsgResult::Ok);
    exporter.mnuCSVexportAll_Click();
    exporter.mnuCSVexportView_Click(0, 5);
    EXPECT_EQ(prompts.messages(),
              (QStringList{QStringLiteral("No File Loaded."), QStringLiteral("No File Loaded to Export.")}));

    loaded = true;
    host.answer.reset();
    exporter.ExportDataFile(target);
    EXPECT_FALSE(exporter.running());
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_FALSE(save.SaveInProgress);

    // A single sweep is refused as well, and before the options are asked for: asked stays at the
    // 1 left by the cancelled call above.
    sweeps = 1;
    exporter.ExportDataFile(target);
    EXPECT_EQ(host.status, QStringLiteral("No sweeps to save."));
    EXPECT_EQ(host.asked, 1);

    // sweeps is still 1, so the log entry must appear even where the sweep count alone would
    // refuse the call.
    save.SaveInProgress = true;
    exporter.ExportDataFile(target);
    EXPECT_EQ(host.log.last(), QStringLiteral("Export Data was called while a data save was in progress."));
}

TEST_F(CsvExportRun, EscapeKeepsTheLinesWritten) {
    // Pieces of ten sweeps spread the 300 sweeps over thirty pieces, so Escape can take effect
    // part of the way through.
    exporter.setPieceBytes(10 * layout(false).sweepBytes());
    prompts.expectMessage(platform::MsgResult::Ok);
    exporter.ExportDataFile(target);
    // Must follow the call: a flag set before the export starts is ignored, as the next test
    // checks.
    run.EscPressed = true;
    ASSERT_TRUE(support::waitUntil([&] { return !exporter.running(); }));
    EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("Export Canceled .. data probably truncated.")});
    const int64_t written = exporter.linesWritten();
    EXPECT_GT(written, 0);
    EXPECT_LT(written, kSweeps);
    EXPECT_EQ(lines().size(), 1 + written);
    EXPECT_EQ(host.status, QStringLiteral("Export Canceled... ") + QString::number(written) +
                               QStringLiteral(" scans saved."));
    EXPECT_FALSE(run.EscPressed);
}

// Escape pressed while no export runs belongs to nothing: the next export, of a file of many
// pieces or of one piece, writes every sweep and says so.
TEST_F(CsvExportRun, EscapeBeforeAnExportDoesNotCutItShort) {
    // Both elements are spelled int64_t because a braced list in a range-for needs a single type.
    // Ten sweeps give thirty pieces; 600 exceed the file, so one piece holds it all.
    for (const int64_t piece : {int64_t{10}, int64_t{kSweeps * 2}}) {
        SCOPED_TRACE(piece);
        exporter.setPieceBytes(piece * layout(false).sweepBytes());
        run.EscPressed = true;
        exporter.ExportDataFile(target);
        ASSERT_TRUE(support::waitUntil([&] { return !exporter.running(); }));
        EXPECT_TRUE(prompts.messages().isEmpty());
        // The second pass writes to the same target, so 301 lines again show that the file is
        // replaced and not appended to.
        EXPECT_EQ(lines().size(), 1 + kSweeps);
        EXPECT_EQ(exporter.linesWritten(), kSweeps);
        EXPECT_EQ(host.status, QStringLiteral(" Exported out.csv"));
    }
}

TEST_F(CsvExportRun, AFailedWriteKeepsTheOldFileAndSaysSo) {
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old\r\n");
    }
    prompts.expectMessage(platform::MsgResult::Ok);
    {
        // A data line has 1225 bytes, so 300 lines need about 367 kB and the limit is reached
        // after some 25 of them. The wait stays inside this block so that the limit object lives
        // until the export has ended.
        const support::FileSizeLimit limit(32 * 1024);
        exporter.ExportDataFile(target);
        ASSERT_TRUE(support::waitUntil([&] { return !exporter.running(); }));
    }
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.messages()[0].startsWith(QStringLiteral("Export failed")));
    // The old file stays in place, so the status counts no lines even though some fitted under the
    // limit.
    EXPECT_TRUE(host.status.startsWith(QStringLiteral("Export failed after 0 lines")));
    EXPECT_EQ(lines(), QList<QByteArray>{"old\r"});
    EXPECT_FALSE(save.SaveInProgress);
}

TEST_F(CsvExportRun, AShortSourceFailsInsteadOfReportingSuccess) {
    // Claims 305 sweeps while the file holds 300, so the data runs out before the count is
    // reached.
    sweeps = kSweeps + 5;
    prompts.expectMessage(platform::MsgResult::Ok);
    exporter.ExportDataFile(target);
    ASSERT_TRUE(support::waitUntil([&] { return !exporter.running(); }));
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.messages()[0].contains(QStringLiteral("the file ends early")));
    EXPECT_FALSE(QFile::exists(target));
}

}  // namespace
