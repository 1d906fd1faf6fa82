/*
 * Runs the Halvik export from small hand-made records up to whole exports. Free functions are
 * checked for the notes text and for picking values out of one record, then a fixture writes a
 * source file, answers the channel dialog through Host and clicks the exporter's menu handler. The
 * handler returns while the export is still going on, so a test waits for running() to turn false
 * before it looks at the output. Escape travels through the shared run.EscPressed flag, and
 * results are read back from the status text, the prompts and the file on disk.
 */
#include "spectrograph/datafiles/hvd_export.h"
#include "spectrograph/state/session_log.h"

#include "platform/fakes/scripted_prompts.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/wait_until.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace spectrograph;
using namespace spectrograph::datafiles;

namespace {

// A record from values in record order (first = high end), with two receivers as groups of
// (first pair, second pair).
QByteArray record(const std::vector<int>& values, bool goodSync = true) {
    // Values go in with the high byte first, so 300 becomes 01 2C, and two sync bytes close the
    // record. With goodSync false only the first sync byte is wrong (00 FE), which is enough for
    // the export to drop the sweep.
    QByteArray r;
    for (const int v : values) {
        r.append(static_cast<char>(v >> 8));
        r.append(static_cast<char>(v & 0xFF));
    }
    r.append(goodSync ? '\xFE' : '\x00').append('\xFE');
    return r;
}

std::vector<int> littleEndianValues(const QByteArray& bytes) {
    std::vector<int> out;
    // The exported file holds its values low byte first, the reverse of the source records. The
    // bound i + 1 keeps the read inside the data, so an odd last byte is ignored.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        out.push_back(qFromLittleEndian<int16_t>(bytes.constData() + i));
    return out;
}

TEST(HvdNotes, BlockListsEverySeries) {
    const QByteArray ff(1, '\xFF');
    using Spacing = state::ChannelGrid::Spacing;
    // Serial receiver, 400 values 25 kHz apart from 30 MHz down: channel 100 (from the low end) is value 299.
    const state::ChannelGrid grid(20e6, 30e6, 400, Spacing::ReceiverSteps);
    // A single series that takes the mean of the whole receiver is numbered CHL0 although it
    // belongs to receiver 1: the labels count the series from 0.
    EXPECT_EQ(GetExportNotes({ExportChannel{1, 0, true}}, grid),
              "Exported from Zidizedaduve Data File*[[*Logged Using UT" + ff + "No Time Stamps" + ff +
                  "Integer Save" + ff + "CHL0 ALL Channels" + ff + "*]]*");
    // Channel 100 is value 399 - 100 = 299, and 30 MHz - 299 x 0.025 MHz gives 22.525. The number
    // stands straight after CHL0 with no space between, which is why the text reads CHL022.525MHz.
    const QByteArray two = GetExportNotes({ExportChannel{1, 100, false}, ExportChannel{2, 0, true}}, grid);
    EXPECT_TRUE(two.endsWith("CHL022.525MHz" + ff + "CHL1 ALL Channels" + ff + "*]]*"));
    // The spacing decides which end of the band a channel sits on: end to end puts the last of 200
    // channels exactly on the high limit, and bridge bins put channel 0 exactly on the low one.
    EXPECT_EQ(channelFrequencyText(199, state::ChannelGrid(20e6, 30e6, 200, Spacing::EndToEnd)),
              QStringLiteral("30.000"));
    EXPECT_EQ(channelFrequencyText(0, state::ChannelGrid(20e6, 30e6, 200, Spacing::BridgeBins)),
              QStringLiteral("20.000"));
}

TEST(HvdValues, ChannelsCountFromTheLowEnd) {
    struct Case {
        const char* name;
        std::vector<ExportChannel> channels;
        bool dual;
        std::vector<int> record;
        // One value per chosen series, in the order the series were asked for and not in channel
        // order: channel 0 before channel 2 gives 102, then 100.
        std::vector<int> expected;
    } cases[] = {
        {"channel 0 is the last value", {{1, 0, false}, {1, 2, false}}, false, {100, 101, 102}, {102, 100}},
        {"mean of three", {{1, 0, true}}, false, {100, 101, 102}, {101}},
        {"mean halves round to even", {{1, 0, true}}, false, {100, 101}, {100}},
        {"dual: receiver 1 first pair, receiver 2 second",
         {{1, 0, false}, {2, 0, false}, {2, 1, false}, {1, 0, true}, {2, 0, true}},
         true,
         {10, 20, 11, 21, 12, 22},
         {12, 22, 21, 11, 21}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For two receivers the six values of the last case are three channels each: receiver 1
        // has 10, 11, 12 and receiver 2 has 20, 21, 22, both from the high end down. Channel 0 is
        // therefore 12 and 22, and the means are 11 and 21.
        const int channels = static_cast<int>(c.record.size()) / (c.dual ? 2 : 1);
        const HvdValues values(c.channels, channels, c.dual);
        QByteArray out;
        values.append(record(c.record).constData(), out);
        EXPECT_EQ(littleEndianValues(out), c.expected);
    }
}

// Stands in for the channel dialog, the status line, the log and the busy pointer. What the
// exporter sends is kept in plain fields, and the dialog is answered from a value the test sets
// beforehand.
class Host : public ExportChannelWindow, public state::BusyPointer, public state::SessionLog {
public:
    bool pickExportChannels(ExportChoice& c, const QString& proposedPath, const HvdSource& source) override {
        proposed = proposedPath;
        shownDual = source.dual;
        // An empty answer is the user cancelling. The proposed path and the dual flag are stored
        // before this point, so a test can read them after a cancel too, and c is left as the
        // exporter filled it in.
        if (!answer)
            return false;
        c = *answer;
        return true;
    }
    void showStatusText(const QString& text) override { status = text; }
    void AddtoLog(const QString& text) override { log << text; }
    void setBusyPointer(bool b) override { busy = b; }
    std::optional<ExportChoice> answer;
    QString proposed;
    bool shownDual = false;
    QString status;
    QStringList log;
    bool busy = false;
    void setLastNamedRoutine(const QString&) override {}
};

// Members are built in the order they are declared: target and src ask dir for their paths, and
// exporter takes references to run, prompts and host, so each has to stay below what it uses.
class HvdExportRun : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    void writeSource(const QByteArray& records) {
        QFile f(src.path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Filler stands where a header and notes would be. It is no valid header, so the header
        // fields seen in the output can only come from src, and the export has to start reading at
        // dataStart.
        f.write(QByteArray(static_cast<int>(src.dataStart), 'h'));
        f.write(records);
    }

    QByteArray output() const {
        QFile f(target);
        // A missing file reads as empty bytes, so decoding its header fails in the test.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    void exportWith(std::vector<ExportChannel> series) {
        ExportChoice choice;
        for (size_t i = 0; i < series.size(); ++i)
            choice.channels[i] = series[i];
        choice.count = static_cast<int>(series.size());
        choice.path = target;
        host.answer = choice;
        // The dialog's answer must be in place before the click, because the dialog is asked
        // during it.
        exporter.mnuExportToHalvik_Click();
        ASSERT_TRUE(support::waitUntil([&] { return !exporter.running(); }));
    }

    QTemporaryDir dir;
    QString target = dir.filePath(QStringLiteral("out.hvd"));
    HvdSource src = [this] {
        HvdSource s;
        s.path = dir.filePath(QStringLiteral("data.sps"));
        s.chartHasData = true;
        // The 156-byte header followed by ten bytes of notes.
        s.dataStart = 156 + 10;
        s.header.Version = "0000000001";
        s.times = state::RunTimes{46000.5, 46000.75, 10};
        s.header.Latitude = 51.5;
        s.header.Longitude = -0.25;
        s.header.TimeZone = -5;
        s.header.Author = "Ann";
        s.header.Observatory = "Hill";
        s.header.Location = "Field";
        s.numChannels = 3;
        s.lowFHz = 20e6;
        s.hiFHz = 20.05e6;
        s.adcRes = 4095;
        return s;
    }();
    state::RunState run;
    platform::fakes::ScriptedPrompts prompts;
    Host host;
    // The source is fetched through a function, so a test can change src between two clicks and
    // the next click sees the change.
    HvdExport exporter{run, prompts, host, host, host, [this] { return src; }};
};

TEST_F(HvdExportRun, HeaderNotesAndValuesOfEveryGoodRecord) {
    QByteArray records;
    for (int k = 0; k < 10; ++k)
        records += record({300 + k, 200 + k, 100 + k}, k != 3 && k != 7);
    writeSource(records);
    // A record here is 3 x 2 + 2 = 8 bytes, so a piece of 20 is no whole number of records, and
    // the result must not depend on how the pieces fall.
    exporter.setPieceBytes(20);
    exportWith({{1, 0, false}, {1, 0, true}});
    EXPECT_EQ(host.proposed, dir.filePath(QStringLiteral("data.hvd")));
    EXPECT_EQ(host.status, QStringLiteral(" Finished Exporting Halvik File"));

    const QByteArray out = output();
    const auto header = state::SpsHeader::decode(out);
    ASSERT_TRUE(header.ok());
    EXPECT_EQ(header->Version, "0000000001");
    EXPECT_EQ(header->StartObTime, 46000.5);
    EXPECT_EQ(header->EndObTime, 46000.75);
    EXPECT_EQ(header->Latitude, 51.5);
    EXPECT_EQ(header->Longitude, -0.25);
    EXPECT_EQ(header->FullScale, 4095.0);
    EXPECT_EQ(header->TimeZone, -5);
    EXPECT_EQ(header->Author, QByteArray("Ann").leftJustified(20, ' '));
    EXPECT_EQ(header->Location, QByteArray("Field").leftJustified(40, ' '));
    // The count of exported series, not the three channels of the source.
    EXPECT_EQ(header->NumChannels, 2);
    const QByteArray notes = GetExportNotes({{1, 0, false}, {1, 0, true}}, src.grid());
    ASSERT_EQ(header->NotesLength, notes.size());
    EXPECT_EQ(out.mid(156, notes.size()), notes);
    std::vector<int> expected;
    for (int k = 0; k < 10; ++k) {
        if (k == 3 || k == 7)
            continue;
        // Channel 0 is the last value of the record, and the mean of 300 + k, 200 + k and 100 + k
        // is 200 + k. Sweep 0 thus gives the pair 100, 200, and eight good sweeps give 16 values.
        expected.push_back(100 + k);
        expected.push_back(200 + k);
    }
    EXPECT_EQ(littleEndianValues(out.mid(156 + notes.size())), expected);
}

TEST_F(HvdExportRun, RecordsAfterAByteShiftAreFoundAgain) {
    QByteArray records = record({1, 2, 3}) + record({4, 5, 6});
    // The second record keeps bytes 8 to 12 only, so the third starts at byte 13 instead of 16.
    // Reading on in steps of eight would miss each later sync; the export has to search for it,
    // which loses record two alone.
    records.chop(3);  // the second record loses bytes: its values and the sync run into the next
    records += record({7, 8, 9}) + record({10, 11, 12});
    writeSource(records);
    exportWith({{1, 0, false}});
    const QByteArray out = output();
    const int32_t notesLength = state::SpsHeader::decode(out)->NotesLength;
    EXPECT_EQ(littleEndianValues(out.mid(156 + notesLength)), (std::vector<int>{3, 9, 12}));
}

TEST_F(HvdExportRun, RefusalsAndFailuresLeaveNoFile) {
    src.chartHasData = false;
    prompts.expectMessage(platform::MsgResult::Ok);
    exporter.mnuExportToHalvik_Click();
    EXPECT_EQ(prompts.messages().last(), QStringLiteral("Load a Zidizedaduve Data File before Exporting."));

    src.chartHasData = true;
    QByteArray records;
    for (int k = 0; k < 5000; ++k)
        records += record({1, 2, 3});
    writeSource(records);
    // The dialog is cancelled: no export starts and no prompt is expected.
    host.answer.reset();
    exporter.mnuExportToHalvik_Click();
    EXPECT_FALSE(exporter.running());
    EXPECT_FALSE(QFile::exists(target));

    prompts.expectMessage(platform::MsgResult::Ok);
    {
        // 5000 sweeps of one 2-byte value make 10000 bytes, well past the limit, so writing fails
        // part-way. The inner scope lifts the limit before the checks.
        const support::FileSizeLimit limit(4096);
        exporter.setPieceBytes(4096);
        exportWith({{1, 0, false}});
    }
    EXPECT_TRUE(prompts.messages().last().startsWith(QStringLiteral("Export failed")));
    EXPECT_FALSE(QFile::exists(target));
    // Counting the files in the folder also catches a partial file left under some other name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);  // only the source
}

TEST_F(HvdExportRun, EscapeKeepsNoFile) {
    QByteArray records;
    for (int k = 0; k < 100; ++k)
        records += record({1, 2, 3});
    writeSource(records);
    exporter.setPieceBytes(80);
    prompts.expectMessage(platform::MsgResult::Ok);
    ExportChoice choice;
    choice.path = target;
    host.answer = choice;
    exporter.mnuExportToHalvik_Click();
    // The click has returned with the export under way, ten records to a piece, so the flag is met
    // between pieces. The export must also clear it, or the key press would still stand for
    // whatever runs next.
    run.EscPressed = true;
    ASSERT_TRUE(support::waitUntil([&] { return !exporter.running(); }));
    EXPECT_EQ(prompts.messages().last(), QStringLiteral("Export Canceled .. the Halvik file was not kept."));
    EXPECT_LT(exporter.valuesWritten(), 100);
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_FALSE(run.EscPressed);
}

// Escape pressed while no export runs belongs to nothing: an export of many pieces or of one
// piece keeps every sweep.
TEST_F(HvdExportRun, EscapeBeforeAnExportDoesNotCutItShort) {
    QByteArray records;
    for (int k = 0; k < 100; ++k)
        records += record({1, 2, 3 + k});
    writeSource(records);
    // The 800 source bytes take ten pieces of 80 in the first pass and fit in one piece in the
    // second. The second pass also finds the first one's file at the target and has to replace it,
    // since 100 values are expected again.
    for (const int piece : {80, 1 << 20}) {
        SCOPED_TRACE(piece);
        exporter.setPieceBytes(piece);
        run.EscPressed = true;
        exportWith({{1, 0, false}});
        EXPECT_TRUE(prompts.messages().isEmpty());
        EXPECT_EQ(host.status, QStringLiteral(" Finished Exporting Halvik File"));
        const QByteArray out = output();
        const int32_t notesLength = state::SpsHeader::decode(out)->NotesLength;
        EXPECT_EQ(littleEndianValues(out.mid(156 + notesLength)).size(), 100u);
    }
}

TEST_F(HvdExportRun, ThisFrequencyChoosesTheChannelAtOrAbove) {
    writeSource(record({1, 2, 3}) + record({4, 5, 6}));
    // The dialog is cancelled in both calls, yet the channel picked from the frequency can still
    // be read from choice().
    host.answer.reset();
    exporter.mnuExportThisFreq_Click(20.02e6);
    EXPECT_EQ(exporter.choice().channels[0], (ExportChannel{1, 1, false}));
    // A frequency above the band has no channel at or above it, so the highest one, channel 2 of
    // three, is taken.
    exporter.mnuExportThisFreq_Click(99e6);
    EXPECT_EQ(exporter.choice().channels[0], (ExportChannel{1, 2, false}));
}

}  // namespace
