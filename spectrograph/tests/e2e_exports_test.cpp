// A loaded data file taken through the File menu's exports and the "Metadata" command, with the
// windows answered as a user would: the CSV and strip-chart files read back, and a header edit
// saved and loaded again.

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "common/date_value.h"
#include "spectrograph/acquisition/run_control.h"
#include "spectrograph/datafiles/csv_export.h"
#include "spectrograph/datafiles/hvd_export.h"
#include "spectrograph/datafiles/save_commands.h"
#include "spectrograph/datafiles/sps_file.h"
#include "spectrograph/tests/e2e_world.h"
#include "tests/support/wait_until.h"

using namespace spectrograph;
using namespace spectrograph::e2e;

namespace {

// Builds a small data file byte by byte, loads it into a fresh program and drives the menu actions
// against it, checking what ends up on disk. The answer to a file prompt or dialog is set up
// before the action that raises it, because the action asks at once. Exports carry on after the
// action returns, so those tests wait before reading the result. The expected numbers all follow
// from the formula the file is filled with, so changing the fixture data changes the expectations
// too.
constexpr int kChannels = 200;
constexpr int kSweeps = 50;

// 200 channels from 20 to 30 MHz; sweep k, slot s holds 1000 + s + k.
QString writeDataFile(const QString& path) {
    // SWEEPS50, STEPS200 and the two frequencies are typed by hand and must be changed together
    // with kSweeps, kChannels and the expected headings.
    const QByteArray notes =
        "Night notes*[[*Logged Using UT\xffSWEEPS50\xffLOWF20000000\xffHIF30000000\xffSTEPS200\xff*]]*";
    state::SpsHeader h;
    h.Version = "0000000001";
    // Times are days with a fraction: .5 is noon, here of 2026/03/15, and the end lies kSweeps
    // seconds later, which makes one second per sweep.
    h.StartObTime = 46096.5;
    h.EndObTime = 46096.5 + kSweeps / 86400.0;
    h.Author = state::blankPadded("Ann", state::SpsHeader::kAuthorWidth);
    h.Observatory = state::blankPadded("Hill", state::SpsHeader::kObservatoryWidth);
    h.NumChannels = kChannels;
    // Readers find the first record at kBytes + NotesLength, so this has to be the exact byte
    // count of the notes.
    h.NotesLength = static_cast<int32_t>(notes.size());
    QByteArray bytes = h.encode() + notes;
    for (int k = 0; k < kSweeps; ++k) {
        for (int s = 0; s < kChannels; ++s) {
            const int v = 1000 + s + k;
            // High byte first: 1000 is stored as 03 E8. The largest value is 1000 + 199 + 49 =
            // 1248, so the high byte is 3 or 4 and cannot be mistaken for the FE FE that ends a
            // record.
            bytes.append(static_cast<char>(v >> 8)).append(static_cast<char>(v & 0xFF));
        }
        bytes.append('\xFE').append('\xFE');
    }
    QFile f(path);
    // An empty path reports the failure to the caller.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return {};
    return path;
}

struct Loaded : ::testing::Test {
    void SetUp() override {
        // A fatal failure here keeps the test body from running without a loaded file.
        ASSERT_TRUE(dir.isValid());
        world.useReceiver(0, kChannels);
        const QString path = writeDataFile(dir.filePath(QStringLiteral("night.sps")));
        ASSERT_TRUE(world.core.spsFile().loadDataFile(path)) << world.form.status().toStdString();
    }
    void trigger(const char* name) { world.form.action(QString::fromLatin1(name))->trigger(); }

    // Declared before world, which is built from its path; world is also destroyed first, while
    // the folder still exists.
    QTemporaryDir dir;
    World world{dir.path()};
};

TEST_F(Loaded, CsvExportOfTheWholeFile) {
    const QString csv = dir.filePath(QStringLiteral("all.csv"));
    world.prompts.expectSaveFile(csv);
    trigger("mnuCSVexportAll");
    // Both conditions count: the file may exist while rows are still being written, and an idle
    // exporter alone does not show that it wrote anything.
    ASSERT_TRUE(support::waitUntil([&] { return !world.core.csvExport().running() && QFile::exists(csv); }));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = f.readAll().split('\n');
    // The text ends with a newline, so the split leaves an empty last piece.
    lines.removeLast();
    ASSERT_EQ(lines.size(), 1 + kSweeps);
    // Date, time, then the channels from high to low. 200 channels have 199 gaps of 10 MHz / 199 =
    // 50251.26 Hz, so the second heading is 29949749.
    EXPECT_EQ(lines[0].split(',').size(), 2 + kChannels);
    // The file names no receiver: its values on the spacing with both ends, as always read.
    EXPECT_TRUE(lines[0].startsWith("Date,Time, 30000000, 29949749,")) << lines[0].left(60).toStdString();
    EXPECT_TRUE(lines[1].startsWith("2026/03/15,12:00:00.000, 1000, 1001,"));
    EXPECT_TRUE(lines[kSweeps].startsWith("2026/03/15,12:00:49.000, 1049,"));
}

// A recording is named when its live file opens; its first sweep may come in the next second.
// The CSV export proposes the loaded file's own name, not one from its first sweep's time.
TEST(LoadedRecording, CsvExportProposesTheFilesOwnName) {
    QTemporaryDir dir;
    World world{dir.path()};
    world.useReceiver(0, kChannels);
    const QString path = dir.filePath(QStringLiteral("260315081350-Hill.sps"));
    ASSERT_EQ(writeDataFile(path), path);
    {
        // The first sweep at 08:13:51.4, as the header holds it.
        QFile f(path);
        // ReadWrite keeps the existing content. The file closes at the end of this block, so the
        // new header is on disk before the load.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        state::SpsHeader h = *state::SpsHeader::decode(bytes);
        // A name made from this time would read 260315081351, one second off the file's own, so
        // the two cases can be told apart.
        h.StartObTime = common::dateSerial(2026, 3, 15) + (8 * 3600 + 13 * 60 + 51.4) / 86400.0;
        h.EndObTime = h.StartObTime + kSweeps / 86400.0;
        bytes.replace(0, state::SpsHeader::kBytes, h.encode());
        // Reading moved the position to the end; without the seek the write would append a second
        // copy.
        ASSERT_TRUE(f.seek(0));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    ASSERT_TRUE(world.core.spsFile().loadDataFile(path)) << world.form.status().toStdString();
    for (const char* command : {"mnuCSVexportAll", "mnuCSVexportView"}) {
        SCOPED_TRACE(command);
        world.prompts.expectSaveFile(QString());  // cancelled
        world.form.action(QString::fromLatin1(command))->trigger();
        ASSERT_FALSE(world.prompts.asked().isEmpty());
        const auto& asked = world.prompts.asked().last();
        EXPECT_EQ(asked.kind, QStringLiteral("save"));
        EXPECT_EQ(QFileInfo(asked.where).fileName().toStdString(), "260315081350-Hill.csv")
            << asked.where.toStdString();
    }
}

TEST_F(Loaded, StripChartExportOfOneChannel) {
    const QString hvd = dir.filePath(QStringLiteral("night.hvd"));
    // Stands in for the user once the dialog opens: it presses Export and hands back the result
    // that click left.
    world.dataFileForms.setModalRunner([](QDialog& dialog) {
        if (auto* b = dialog.findChild<QPushButton*>(QStringLiteral("cmdExport")))
            b->click();
        return dialog.result();
    });
    world.prompts.expectSaveFile(hvd);
    trigger("mnuExportToHalvik");
    ASSERT_TRUE(support::waitUntil([&] { return !world.core.hvdExport().running() && QFile::exists(hvd); }));
    QFile f(hvd);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const auto header = state::SpsHeader::decode(bytes);
    ASSERT_TRUE(header.ok());
    EXPECT_EQ(header->NumChannels, 1);
    const QByteArray values = bytes.mid(state::SpsHeader::kBytes + header->NotesLength);
    // One two-byte value per sweep, 100 bytes in all, which leaves no room for end-of-record
    // marks.
    ASSERT_EQ(values.size(), 2 * kSweeps);
    // Channel 0 is the low end: the last value of each record.
    EXPECT_EQ(static_cast<uint8_t>(values[0]) + 256 * static_cast<uint8_t>(values[1]), 1199);
}

TEST_F(Loaded, MetadataEditIsSavedAndLoadsAgain) {
    world.dataFileForms.setModalRunner([](QDialog& dialog) {
        dialog.findChild<QPushButton*>(QStringLiteral("cmdEdit"))->click();
        auto* author = dialog.findChild<QLineEdit*>(QStringLiteral("txtAuthor"));
        // With the old name selected, typing replaces it instead of adding to it.
        author->selectAll();
        QTest::keyClicks(author, QStringLiteral("Bob"));
        dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        return dialog.result();
    });
    trigger("mnuInfo");
    // The edit is only marked as pending at this point; the save below writes it out.
    EXPECT_TRUE(world.core.save().LoadedHeaderChanged);
    const QString saved = dir.filePath(QStringLiteral("edited.sps"));
    world.prompts.expectSaveFile(saved);
    world.core.saveCommands().mnuSave_Click();
    ASSERT_TRUE(QFile::exists(saved));
    // Loading the saved copy makes the checks below read the author and sweep count from disk, not
    // from the edited header in memory.
    ASSERT_TRUE(world.core.spsFile().loadDataFile(saved));
    EXPECT_EQ(world.core.data().FileHeader.Author, state::blankPadded("Bob", state::SpsHeader::kAuthorWidth));
    EXPECT_EQ(world.core.times().sweeps, kSweeps);
}

TEST(NothingLoaded, MetadataSaysSo) {
    QTemporaryDir dir;
    World world(dir.path());
    world.prompts.expectMessage(platform::MsgResult::Ok);
    world.form.action(QStringLiteral("mnuInfo"))->trigger();
    // Comparing the whole list also proves that no other message appeared.
    EXPECT_EQ(world.prompts.messages(), QStringList{QStringLiteral("Load File to see metadata.")});
}

}  // namespace
