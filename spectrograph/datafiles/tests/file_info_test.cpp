// The "Metadata" command on the data in hand: the header editor opens on the data's header, times
// and count, and its OK gives the data in hand the edited header with its times.

#include "spectrograph/datafiles/file_info.h"

#include "common/date_value.h"
#include "spectrograph/datafiles/data_file_windows.h"
#include "spectrograph/datafiles/tests/test_host.h"
#include "spectrograph/state/tests/quiet_controls.h"

#include <gtest/gtest.h>

namespace spectrograph::datafiles::testing {
namespace {

const double kStart = common::dateSerial(2026, 3, 15) + 0.5;  // 12:00:00
const double kHour = 1.0 / 24;

// The header editor as a user works it: what it shows is kept, the finish moved to 14:00 and the
// author changed, then OK.
class EditingWindows : public DataFileWindows {
public:
    bool askExportOptions(ExportOptions&) override { return false; }
    bool pickExportChannels(ExportChoice&, const QString&, const HvdSource&) override { return false; }
    bool showHeaderEditor(HeaderEditor& editor, const QString& caption) override {
        shown = editor.boxes();
        captions << caption;
        editor.cmdEdit_Click();
        editor.typedDate(true, 3, QStringLiteral("14"));
        editor.typed(&HeaderBoxes::Author, QStringLiteral("Bob"));
        return editor.cmdOK_Click();
    }
    HeaderBoxes shown;
    QStringList captions;
};

TEST(FileInfoTest, AnEditedHeaderGivesTheDataInHandItsTimesAndKeepsItsCount) {
    QTemporaryDir dir;
    World w;
    w.shell.AntennaListPath = dir.filePath(QStringLiteral("antennas.txt"));
    w.data.FileHeader = header(50, 0);
    w.times = state::RunTimes{kStart, kStart + kHour, 3600};
    std::array<QString, 2> banners;
    HeaderEditor editor(HeaderEditTargets{w.run, w.data, w.save, banners}, w.settings, w.prompts, w.shell);
    EditingWindows windows;
    state::testing::QuietControls boxes;
    FileInfo info(w.run, w.shell, w.data, w.times, w.file, w.prompts, editor, windows, boxes);
    w.prompts.expectMessage(platform::MsgResult::Ok);  // the antenna list is made

    // While a run scans the editor only shows: the data keeps its header and times.
    w.run.Scanning = true;
    info.ShowFileInfo();
    EXPECT_EQ(windows.captions.last(), QStringLiteral("Header Editing Not Permitted While Scanning"));
    EXPECT_EQ(windows.shown.start, dateBoxesOf(kStart));
    EXPECT_EQ(windows.shown.finish, dateBoxesOf(kStart + kHour));
    EXPECT_EQ(windows.shown.NumSweeps, QStringLiteral(" 3600"));
    EXPECT_EQ(w.times, (state::RunTimes{kStart, kStart + kHour, 3600}));
    EXPECT_EQ(w.data.FileHeader.Author, state::blankPadded("Observer", 20));

    w.run.Scanning = false;
    info.ShowFileInfo();
    EXPECT_EQ(w.times.start, kStart);
    EXPECT_NEAR(w.times.end, kStart + 2 * kHour, 1e-9);
    EXPECT_EQ(w.times.sweeps, 3600);
    EXPECT_EQ(w.data.FileHeader.Author, state::blankPadded("Bob", 20));
    // The chart's period follows the edited span.
    EXPECT_NEAR(w.file.CalcRate(), 2.0 / 86400, 1e-12);
}

}  // namespace
}  // namespace spectrograph::datafiles::testing
