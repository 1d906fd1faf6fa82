// Files and pictures of a loaded data file as a user meets them: the banners a file brings (after
// File > Load and from the command line), the comment block of a chart image under horizontal
// compression read back by "Review JPG/PNG Comment", and a live sweep file named on the command
// line.

#include <QFile>
#include <QFileInfo>
#include <QPushButton>

#include <gtest/gtest.h>

#include "common/date_value.h"
#include "spectrograph/acquisition/run_control.h"
#include "spectrograph/datafiles/save_commands.h"
#include "spectrograph/datafiles/sps_file.h"
#include "spectrograph/display/chart_canvas.h"
#include "spectrograph/display/image_comment.h"
#include "spectrograph/display/picture_commands.h"
#include "spectrograph/shell/startup.h"
#include "spectrograph/shell/ui/chart_wiring.h"
#include "spectrograph/state/option_reader.h"
#include "spectrograph/tests/e2e_chart_rig.h"
#include "spectrograph/tests/e2e_world.h"

using namespace spectrograph;
using namespace spectrograph::e2e;

namespace {

constexpr int kChannels = 100;

struct DataFile {
    double start = 0;
    int sweeps = 0;
    double secondsPerSweep = 1.0;
    QByteArray banner0;  // BANNER0 note; empty: none
};

QByteArray headerAndNotes(const DataFile& d) {
    QByteArray notes = "Night notes*[[*Logged Using UT\xffSWEEPS" + QByteArray::number(d.sweeps) +
                       "\xffLOWF20000000\xffHIF30000000\xffSTEPS" + QByteArray::number(kChannels) + "\xff";
    if (!d.banner0.isEmpty())
        notes += "BANNER0" + d.banner0 + "\xff";
    notes += "*]]*";
    state::SpsHeader h;
    h.Version = "0000000001";
    h.StartObTime = d.start;
    h.EndObTime = d.start + d.sweeps * d.secondsPerSweep / 86400.0;
    h.Author = state::blankPadded("Ann", state::SpsHeader::kAuthorWidth);
    h.Observatory = state::blankPadded("Hill", state::SpsHeader::kObservatoryWidth);
    h.NumChannels = kChannels;
    h.NotesLength = static_cast<int32_t>(notes.size());
    return h.encode() + notes;
}

QByteArray records(int sweeps) {
    QByteArray bytes;
    for (int k = 0; k < sweeps; ++k) {
        for (int s = 0; s < kChannels; ++s) {
            const int v = 1000 + (s + k) % 1000;
            bytes.append(static_cast<char>(v >> 8)).append(static_cast<char>(v & 0xFF));
        }
        bytes.append('\xFE').append('\xFE');
    }
    return bytes;
}

bool write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

double at(int y, int mo, int d, int h, int mi, int s) {
    return common::dateSerial(y, mo, d) + common::timeSerial(h, mi, s);
}

struct Files : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        world.useReceiver(0, kChannels);
    }
    QString dataFile(const QString& name, const DataFile& d) {
        const QString path = dir.filePath(name);
        return write(path, headerAndNotes(d) + records(d.sweeps)) ? path : QString();
    }
    // The start-up as main.cpp runs it, with this command line.
    void startWith(const QString& commandLine) {
        world.settings.setValue(kApp, kSettings, QStringLiteral("SupportDir"),
                                dir.filePath(QStringLiteral("support")));
        world.settings.setValue(kApp, kSettings, QStringLiteral("DataDirectory"),
                                dir.filePath(QStringLiteral("data")));
        world.settings.setValue(kApp, kSettings, QStringLiteral("Spec"), QStringLiteral("0"));
        world.settings.setValue(kApp, kSettings, QStringLiteral("NumChannels"), QString::number(kChannels));
        world.settings.setValue(kApp, kSettings, QStringLiteral("OpMode"), QStringLiteral("1"));
        world.settings.setValue(kApp, kSettings, QStringLiteral("SW"), QStringLiteral("200"));
        shell::ShellServices services = world.shellServices();
        shell::Startup startup(services, world.shell, world.options, world.log);
        startup.setDocumentsDir(dir.path());
        world.prompts.expectMessage(platform::MsgResult::Ok);  // no colour table in the new support folder
        world.prompts.expectOpenFile(QString());
        startup.run(commandLine, shell::ProgramVersion{1, 4, 7});
    }

    // Snap as a PNG named name in the test folder; the comment block read back from the file.
    QString snapComment(const QString& name) {
        world.options.PicFormat = QStringLiteral("PNG");
        world.options.SnapShot = 1;
        const QString image = dir.filePath(name);
        world.prompts.expectSaveFile(image);
        world.core.saveCommands().cmdSnapShot_Click();
        QFile f(image);
        if (!f.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "no picture: " << world.form.status().toStdString();
            return {};
        }
        const auto block = display::readImageComment(f.readAll());
        if (!block.ok()) {
            ADD_FAILURE() << "no comment block in " << name.toStdString();
            return {};
        }
        return *block;
    }

    QTemporaryDir dir;
    World world{dir.path()};
};

// The banner of a loaded file is dated by that file, not by the chart shown before it.
TEST_F(Files, ALoadedFilesBannerShowsItsOwnDate) {
    const QString first =
        dataFile(QStringLiteral("first.sps"), {at(2024, 1, 6, 22, 0, 0), 300, 1.0, "<DATE>"});
    const QString second =
        dataFile(QStringLiteral("second.sps"), {at(2024, 1, 5, 10, 0, 0), 300, 1.0, "<DATE>"});
    ASSERT_TRUE(world.core.spsFile().loadDataFile(first)) << world.form.status().toStdString();
    EXPECT_EQ(world.banners.printed(0), QStringLiteral("01/06/2024"));
    ASSERT_TRUE(world.core.spsFile().loadDataFile(second)) << world.form.status().toStdString();
    EXPECT_EQ(world.banners.printed(0), QStringLiteral("01/05/2024"));
    // A file without banner notes shows none.
    ASSERT_TRUE(world.core.spsFile().loadDataFile(
        dataFile(QStringLiteral("third.sps"), {at(2024, 1, 7, 1, 0, 0), 300, 1.0, {}})));
    EXPECT_EQ(world.banners.printed(0), QString());
}

// The colour table the start-up loads after the command line's file keeps the file's banners.
TEST_F(Files, AFileFromTheCommandLineKeepsItsBanners) {
    const QString path =
        dataFile(QStringLiteral("night.sps"), {at(2024, 1, 5, 10, 0, 0), 300, 1.0, "Hill <DATE>"});
    startWith(QLatin1Char('"') + path + QLatin1Char('"'));
    ASSERT_EQ(world.core.spsFile().LoadedFileName(), path);
    EXPECT_EQ(world.banners.printed(0), QStringLiteral("Hill 01/05/2024"));
}

// A live sweep file named on the command line is rebuilt into its data file beside it and
// loaded, as File > Load does.
TEST_F(Files, ALiveSweepFileFromTheCommandLineIsRecovered) {
    const DataFile d{at(2024, 1, 5, 10, 0, 0), 40, 1.0, {}};
    const QString spt = dir.filePath(QStringLiteral("240105100000.spt"));
    ASSERT_TRUE(write(dir.filePath(QStringLiteral("240105100000.sph")), headerAndNotes(d)));
    ASSERT_TRUE(write(spt, records(d.sweeps)));
    startWith(spt);
    const QString sps = dir.filePath(QStringLiteral("240105100000.sps"));
    ASSERT_TRUE(QFile::exists(sps));
    EXPECT_EQ(world.core.spsFile().LoadedFileName(), sps);
    EXPECT_EQ(world.core.times().sweeps, d.sweeps);
    EXPECT_EQ(world.run.OpMode, 1);
}

// A data file renamed without ".sps", which the desktop still types as a data file by its first
// bytes, loads from the command line; any other file is refused with the reason, and nothing
// loads.
TEST_F(Files, ARenamedDataFileFromTheCommandLineLoadsOtherFilesAreRefused) {
    const DataFile d{at(2024, 1, 5, 10, 0, 0), 40, 1.0, "Hill <DATE>"};
    const QString renamed = dir.filePath(QStringLiteral("night copy"));
    ASSERT_TRUE(write(renamed, headerAndNotes(d) + records(d.sweeps)));
    startWith(QLatin1Char('"') + renamed + QLatin1Char('"'));
    EXPECT_EQ(world.core.spsFile().LoadedFileName(), renamed) << world.form.status().toStdString();
    EXPECT_EQ(world.core.times().sweeps, d.sweeps);
    EXPECT_EQ(world.banners.printed(0), QStringLiteral("Hill 01/05/2024"));
    EXPECT_EQ(world.run.OpMode, 1);
    for (const QString& message : world.prompts.messages())
        EXPECT_FALSE(message.contains(renamed)) << message.toStdString();
}

TEST_F(Files, AFileThatIsNoDataFileOnTheCommandLineIsRefused) {
    const QString notes = dir.filePath(QStringLiteral("notes.txt"));
    ASSERT_TRUE(write(notes, "Jupiter, 5 January: storm at 10:20 UT\r\n"));
    world.prompts.expectMessage(platform::MsgResult::Ok);
    startWith(notes);
    EXPECT_TRUE(world.prompts.messages().contains(
        QStringLiteral("The file: ") + notes + QStringLiteral("\r\nIs corrupted or not a valid data file.")))
        << world.prompts.messages().join(u'|').toStdString();
    EXPECT_TRUE(world.core.spsFile().LoadedFileName().isEmpty());
    EXPECT_EQ(world.core.times().sweeps, 0);
}

// A loaded file cut short afterwards (another program rewrote it): the next screenful says that
// the file is shorter than when it was opened, shows the sweeps still there, and leaves the
// columns after them empty rather than drawing the sweeps that are gone as value 0.
TEST_F(Files, AFileCutShortAfterLoadingIsSaidSoAndItsMissingSweepsStayEmpty) {
    const int width = world.core.display().ChartWidth;
    ASSERT_GT(width, 60);
    const DataFile d{at(2024, 1, 5, 10, 0, 0), 3 * width, 1.0, {}};
    const QString path = dataFile(QStringLiteral("night.sps"), d);
    ASSERT_TRUE(world.core.spsFile().loadDataFile(path)) << world.form.status().toStdString();
    ASSERT_EQ(world.core.times().sweeps, 3 * width);

    // Cut after sweep width + 49: the next view holds 50 sweeps.
    const qint64 firstRecord = headerAndNotes(d).size();
    const int kept = width + 50;
    ASSERT_TRUE(QFile::resize(path, firstRecord + qint64(kept) * (2 * kChannels + 2)));
    world.prompts.expectMessage(platform::MsgResult::Ok);
    // The chart's controls as the program wires them.
    ChartRig rig(world);
    auto* right = world.form.findChild<QPushButton*>(QStringLiteral("cmdRight"));
    ASSERT_NE(right, nullptr);
    ASSERT_TRUE(right->isEnabled());
    right->click();

    const QStringList messages = world.prompts.messages();
    ASSERT_EQ(messages.size(), 1) << messages.join(u'|').toStdString();
    EXPECT_EQ(messages[0], QStringLiteral("The file: ") + path +
                               QStringLiteral("\r\nIs shorter than when it was opened: ") +
                               QString::number(kept) + QStringLiteral(" of its ") +
                               QString::number(3 * width) + QStringLiteral(" sweeps are left."));
    EXPECT_EQ(world.core.times().sweeps, kept);
    EXPECT_EQ(world.core.display().LeftSweep, width);
    const QImage top = world.core.waterfall().picShowTop().image();
    ASSERT_EQ(top.width(), width);
    auto emptyColumn = [&](int x) {
        for (int y = 0; y < top.height(); ++y)
            if (top.pixel(x, y) != display::kChartBackground)
                return false;
        return true;
    };
    // The sweeps left are drawn as every other view draws them.
    const QByteArray all = records(3 * width);
    const int recordBytes = 2 * kChannels + 2;
    for (int x = 0; x < 50; ++x)
        EXPECT_EQ(wrongRows(world.core, top, x, all.mid(qsizetype(width + x) * recordBytes, recordBytes), 1),
                  0)
            << "column " << x << " holds sweep " << width + x;
    // After the null column that follows the last sweep of any view ending inside the chart, the
    // columns stay empty.
    for (int x = 51; x < width; ++x)
        EXPECT_TRUE(emptyColumn(x)) << "column " << x << " lies past the end";
}

// With five sweeps per column the image's block names the sweeps from its first column to its
// last, and reading it back shows that span again.
TEST_F(Files, ImageCommentDescribesACompressedChartsRealSpan) {
    const DataFile d{at(2024, 1, 5, 10, 0, 0), 3000, 1.0, {}};
    ASSERT_TRUE(world.core.spsFile().loadDataFile(dataFile(QStringLiteral("long.sps"), d)));
    auto& chart = world.core.display();
    chart.LeftSweep = 500;
    chart.SweepsPerColumn = 5;
    world.core.waterfall().DrawScrn();
    const int columns = chart.ChartWidth;
    ASSERT_GT(columns, 100);

    const QString block = snapComment(QStringLiteral("wide.png"));
    ASSERT_FALSE(block.isEmpty());
    const QString image = dir.filePath(QStringLiteral("wide.png"));

    // Column k holds sweeps 500 + 5k .. 500 + 5k + 4: the picture runs from sweep 500 to the
    // last sweep of its last column, each a second after the one before.
    const int sweeps = 5 * columns;
    EXPECT_TRUE(
        block.contains(QStringLiteral("\r\nSCANS:  ") + QString::number(sweeps) + QStringLiteral("\r\n")))
        << block.toStdString();
    const double second = 1.0 / 86400.0;
    EXPECT_NEAR(display::commentTime(block, QStringLiteral("START: ")), d.start + 500 * second,
                0.002 * second);
    EXPECT_NEAR(display::commentTime(block, QStringLiteral("END: ")), d.start + (500 + sweeps - 1) * second,
                0.002 * second);

    chart.LeftSweep = 0;
    chart.SweepsPerColumn = 1;
    world.core.waterfall().DrawScrn();
    world.prompts.expectOpenFile(image);
    world.prompts.expectMessage(platform::MsgResult::Ok);
    world.core.pictureCommands().mnuReviewJPGcomment_Click();
    EXPECT_NEAR(chart.LeftSweep, 500, 1);  // the block keeps milliseconds
    EXPECT_NEAR(chart.SweepsPerColumn * columns, sweeps, 5.0);
}

// Near the end of a file the block stops at the file's last sweep.
TEST_F(Files, ImageCommentStopsAtTheLastSweep) {
    const DataFile d{at(2024, 1, 5, 10, 0, 0), 150, 2.0, {}};
    ASSERT_TRUE(world.core.spsFile().loadDataFile(dataFile(QStringLiteral("short.sps"), d)));
    ASSERT_GT(world.core.display().ChartWidth, d.sweeps);
    const QString block = snapComment(QStringLiteral("short.png"));
    ASSERT_FALSE(block.isEmpty());
    EXPECT_TRUE(block.contains(QStringLiteral("\r\nSCANS:  150\r\n")));
    EXPECT_NEAR(display::commentTime(block, QStringLiteral("END: ")), d.start + 149 * 2.0 / 86400.0,
                0.002 / 86400.0);
}

}  // namespace
