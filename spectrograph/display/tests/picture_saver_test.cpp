/*
 * Checks how chart pictures are named, composed and saved to files, to the clipboard and into the
 * lists of pictures. SaverWorld joins a real PictureSaver to a DisplayFixture, a temporary folder
 * and fakes, and FolderNeighbours keeps what the saver reports. A picture code picks the chart, 1
 * for the top, 4 for the bottom and 3 for both, and a negative code marks a save asked for by the
 * user. With Scanning true, SaveAPicture opens no dialog and names the file itself. The tests then
 * look at the folder, the lists and the status text.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include "common/date_value.h"
#include "platform/fakes/manual_clock.h"
#include "platform/fakes/memory_clipboard.h"
#include "spectrograph/display/banners.h"
#include "spectrograph/display/picture_saver.h"
#include "spectrograph/display/tests/display_fixture.h"
#include "spectrograph/state/session_log.h"

namespace spectrograph::display {
namespace {

using testing::DisplayFixture;

const double kRunStart = common::dateSerial(2024, 1, 5) + common::timeSerial(12, 34, 56.789);

// One object plays seven roles for the saver: it names the temporary folder and records calls made
// to it. Tests set live and liveOpen to act as a live recording that is switched on, or that also
// has its file open.
class FolderNeighbours : public PictureNeighbours,
                         public state::PictureFolders,
                         public state::WebIndexPage,
                         public BannerPictures,
                         public state::SessionLog,
                         public state::LiveRecording,
                         public state::SavedFileLog {
public:
    explicit FolderNeighbours(QString folder) : m_folder(std::move(folder)) {}
    QString dataFolder() override { return m_folder; }
    QString ObsDirName() const override { return QStringLiteral("Hilltop"); }
    void LogSavedFile(const QString& path) override { saved << path; }
    void CreateWebIndex(const QString& folder) override { indexes << folder; }
    bool LiveSaving() const override { return live; }
    void setLiveSaving(bool on) override { live = on; }
    void InitLiveSave() override {}
    bool liveFileOpen() const override { return liveOpen; }
    void closeLiveSaveFile() override {}
    // These values are empty, so the times in a saved block must come from the saver: the review
    // test reads the run's start back from the picture.
    CommentValues commentValues() const override { return CommentValues{}; }
    // The pictures are null unless a test sets them, so composed pictures normally have no banner.
    QImage bannerPicture(int which) const override { return banner[static_cast<std::size_t>(which)]; }
    void AddtoLog(const QString& text) override { log << text; }
    void showStatusText(const QString& text) override { status = text; }
    void SetChartTimes(double start, double end) override { shown = {start, end}; }

    QString m_folder;
    QStringList saved, indexes, log;
    QString status;
    bool live = false;
    bool liveOpen = false;
    std::array<QImage, 2> banner;
    std::optional<std::pair<double, double>> shown;
    void setLastNamedRoutine(const QString&) override {}
};

struct SaverWorld {
    // Declared first because n takes its path from it, and so that the folder is removed last,
    // after the saver that writes to it is gone.
    QTemporaryDir dir;
    DisplayFixture f{50, 100};
    state::ShellState shell;
    state::ShellOptions options;
    platform::fakes::MemoryClipboard clipboard;
    platform::fakes::ManualClock clock;
    FolderNeighbours n{dir.path() + u'/'};
    state::SaveState save;
    PictureSaver saver{
        *f.waterfall, f.run,     f.d,       f.times, shell,
        options,      f.prompts, clipboard, clock,   PictureSaverLinks{n, n, n, n, save, n, n, n}};

    SaverWorld() {
        // A run of sweeps a second apart.
        f.times = state::RunTimes{kRunStart, kRunStart + 1000.0 / 86400, 1000};
        options.PicFormat = QStringLiteral("JPG");
        // The station has blanks around it on purpose; the expected file names have none.
        options.HOME = QStringLiteral(" Hilltop ");
        shell.SupportDir = dir.path();
        f.d.RunStartTime = kRunStart;
        f.run.Scanning = true;  // no dialog
    }
    // Folders are left out, so a folder standing where a picture should go is not taken for a
    // saved file.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }
};

TEST(PictureNames, FollowTimeTagObservatoryAndSuffix) {
    struct Case {
        bool ms;
        const char* suffix;
        const char* format;
        const char* expected;
    } cases[] = {
        {false, ".", "JPG", "240105123456Hilltop.JPG"},
        {false, "-B.", "JPG", "240105123456Hilltop-B.JPG"},
        {true, ".", "PNG", "240105123456-789Hilltop.PNG"},
        {false, "-Scope.", "BMP", "240105123456Hilltop-Scope.BMP"},
    };
    // The parts are joined in order: date and time, milliseconds if wanted, observatory, suffix
    // with its dot, format. The 56.789 seconds are cut to 56, not rounded to 57.
    for (const Case& c : cases)
        EXPECT_EQ(pictureFileName(kRunStart, millisecondTag(kRunStart, c.ms), QStringLiteral("Hilltop"),
                                  QString::fromLatin1(c.suffix), QString::fromLatin1(c.format)),
                  QString::fromLatin1(c.expected));
}

TEST(PictureSaver, RunSavesNameFilesAndFillTheListsOnlyWhenAllowed) {
    SaverWorld w;
    w.options.TopWithData = true;
    w.options.SaveImageOnlyWithRawTop = true;  // automatic top saves need live saving
    int top = 1;
    // The file is written, but this automatic save is not listed, because live is still false
    // while SaveImageOnlyWithRawTop is set.
    w.saver.SaveAPicture(top);
    int bottom = -4;  // the user's: always listed
    w.saver.SaveAPicture(bottom);
    // The sign is taken off in the caller's own variable, so -4 comes back as 4.
    EXPECT_EQ(bottom, 4);
    EXPECT_EQ(w.files(), (QStringList{QStringLiteral("240105123456Hilltop-B.JPG"),
                                      QStringLiteral("240105123456Hilltop.JPG")}));
    // The lists start with an empty entry, so the first picture is at index 1.
    EXPECT_EQ(w.shell.TopPics, QStringList{QString()});
    EXPECT_EQ(w.shell.BottomPics, (QStringList{QString(), QStringLiteral("240105123456Hilltop-B.JPG")}));
    EXPECT_EQ(w.n.saved.size(), 2);
    EXPECT_EQ(w.n.status, QStringLiteral("Picture Saved: 240105123456Hilltop-B.JPG"));
    EXPECT_EQ(w.saver.PicAvg(), w.f.d.Bavg);

    w.n.live = true;
    // The run's start has not changed, so the same file name is used again; with live on, the name
    // now enters the list.
    w.saver.SaveAPicture(top);
    EXPECT_EQ(w.shell.TopPics, (QStringList{QString(), QStringLiteral("240105123456Hilltop.JPG")}));

    // Recent copies go under the station's fixed name, into no list.
    int recent = 4;
    // The second argument asks for the recent copy. Its name carries no time, so a later copy
    // takes the place of the one before.
    w.saver.SaveAPicture(recent, 1);
    EXPECT_TRUE(w.files().contains(QStringLiteral("Hilltop-recent-bottom.JPG")));
    EXPECT_EQ(w.shell.BottomPics.size(), 2);
}

// A typed name is kept as typed; only a name without an extension gets the picture format's, in
// lower case as the dialog's file types show it.
TEST(PictureSaver, DialogNamesKeepTheirCaseAndExtension) {
    struct Case {
        const char* format;
        const char* typed;
        const char* written;  // nullptr: nothing written, and the user is told
    } cases[] = {
        {"JPG", "chart.bmp", "chart.bmp"},
        {"JPG", "top1.png", "top1.png"},
        {"JPG", "Top1.Png", "Top1.Png"},
        {"JPG", "chart.JPG", "chart.JPG"},
        {"JPG", "chart.old.png", "chart.old.png"},
        {"JPG", "chart", "chart.jpg"},
        {"JPG", "chart.", "chart.jpg"},
        {"PNG", "Chart", "Chart.png"},
        {"BMP", "chart", "chart.bmp"},
        {"JPG", "chart.gif", nullptr},
    };
    for (const Case& c : cases) {
        SaverWorld w;
        w.options.PicFormat = QString::fromLatin1(c.format);
        w.f.run.Scanning = false;
        w.f.prompts.expectSaveFile(w.dir.path() + u'/' + QString::fromLatin1(c.typed));
        int code = -1;
        w.saver.SaveAPicture(code);
        if (c.written) {
            EXPECT_EQ(w.files(), QStringList{QString::fromLatin1(c.written)}) << c.typed;
            const QString written = QString::fromLatin1(c.written);
            // The expected format comes from the typed extension, not from PicFormat: chart.bmp is
            // read as BMP although JPG is set.
            const QByteArray format = QFileInfo(written).suffix().toUpper().toLatin1();
            EXPECT_FALSE(QImage(w.dir.filePath(written), format.constData()).isNull()) << c.typed;
        } else {
            EXPECT_TRUE(w.files().isEmpty()) << c.typed;
            EXPECT_TRUE(w.n.status.startsWith(QStringLiteral("Picture not saved"))) << c.typed;
        }
    }
}

TEST(PictureSaver, QuickSaveWritesTheTopChartWithScaleAndTicksToTheChosenFormat) {
    struct Case {
        const char* name;
        bool written;
        const char* format;
    };
    for (const Case& c :
         {Case{"quick.png", true, "PNG"}, Case{"quick.BMP", true, "BMP"}, Case{"quick.jpg", true, "JPG"},
          Case{"quick.gif", false, ""}, Case{"", false, ""}}) {
        SaverWorld w;
        // An empty answer means that the dialog was cancelled. filePath would turn the empty name
        // into the folder's path, so that case is handed over separately.
        w.f.prompts.expectSaveFile(QString::fromLatin1(c.name).isEmpty() ? QString()
                                                                         : w.dir.filePath(c.name));
        w.saver.mnuSaveImage_Click();
        EXPECT_EQ(w.files().size(), c.written ? 1 : 0) << c.name;
        if (!c.written)
            continue;
        const QImage saved(w.dir.filePath(c.name), c.format);
        ASSERT_FALSE(saved.isNull()) << c.name;
        const QImage top = w.f.waterfall->picShowTop().image();
        EXPECT_EQ(saved.width(), top.width() + w.f.waterfall->PicVscale().width()) << c.name;
        EXPECT_EQ(saved.height(), top.height() + w.f.waterfall->PicTic().height()) << c.name;
        EXPECT_TRUE(w.n.log.isEmpty());
    }
}

TEST(PictureSaver, ComposedPicturesStackBannerChartScaleAndTicks) {
    SaverWorld w;
    Waterfall& wf = *w.f.waterfall;
    // The charts are shown before composing, as the sizes below are taken from the shown images.
    // The checks for more than 0 keep empty pictures from passing as equal.
    wf.picShowTop().show(wf.PicSpec());
    wf.picShowBottom().show(wf.PicSpec2());
    const int chartWidth = wf.picShowTop().image().width();
    const int rows = wf.picShowTop().image().height();
    const int width = chartWidth + wf.PicVscale().width();
    const int tick = wf.PicTic().height();
    ASSERT_GT(rows, 0);
    ASSERT_GT(tick, 0);
    EXPECT_EQ(w.saver.composePicture(1).size(), QSize(width, rows + tick));
    EXPECT_EQ(w.saver.composePicture(4).size(), QSize(width, rows + wf.PicTic2().height()));
    // Both charts are stacked, each with its own tick strip, so the height doubles while the width
    // stays that of one chart and its scale.
    EXPECT_EQ(w.saver.composePicture(3).size(), QSize(width, 2 * rows + tick + wf.PicTic2().height()));
    w.n.banner[0] = QImage(chartWidth, 20, QImage::Format_RGB32);
    w.n.banner[0].fill(Qt::red);
    const QImage withBanner = w.saver.composePicture(1);
    EXPECT_EQ(withBanner.height(), 20 + rows + tick);
    // Row 5 lies within the 20 rows added by the banner, which shows that it sits above the chart.
    EXPECT_EQ(withBanner.pixel(5, 5), qRgb(255, 0, 0));
    w.f.d.ScopeSweepTaken = true;
    // With a scope sweep taken, the picture has the size of a bare chart, without room for scale
    // or ticks.
    EXPECT_EQ(w.saver.composePicture(4).size(), wf.picShowTop().image().size());
}

TEST(PictureSaver, FunctionKeysCopyToTheClipboardWithoutAFile) {
    SaverWorld w;
    w.f.run.Scanning = false;  // no dialog either
    int code = -3;
    // With these arguments the picture of both charts goes to the clipboard, with neither a file
    // nor a dialog, even though the negative code is the user's.
    w.saver.SaveAPicture(code, 1, 0);
    EXPECT_EQ(w.clipboard.image().size(), w.saver.composePicture(3).size());
    EXPECT_EQ(w.n.status, QStringLiteral("Picture Saved to Clipboard."));
    EXPECT_TRUE(w.files().isEmpty());
    EXPECT_FALSE(QFile::exists(QStringLiteral("TempPic.BMP")));
}

TEST(PictureSaver, AFailedWriteKeepsTheBitmapAndSaysSo) {
    SaverWorld w;
    // A folder that cannot take the new file: the target name is a folder.
    QDir(w.dir.path()).mkdir(QStringLiteral("240105123456Hilltop.JPG"));
    int code = -1;
    w.saver.SaveAPicture(code);
    EXPECT_EQ(w.n.status, QStringLiteral("Picture not saved"));
    EXPECT_TRUE(w.n.saved.isEmpty());
    EXPECT_EQ(w.shell.TopPics, QStringList{QString()});
    const QStringList bitmaps = QDir(w.dir.path()).entryList({QStringLiteral("*.BMP")}, QDir::Files);
    ASSERT_EQ(bitmaps.size(), 1);
    // The log has to name the bitmap that was left behind, so that the user can find the picture.
    EXPECT_TRUE(w.n.log.last().contains(bitmaps.first()));
}

TEST(PictureSaver, AutomaticSavesFollowTheChartPeriods) {
    struct Case {
        int sweeps;
        bool dual;
        int expectedFiles;  // top always; bottom when its longer period is complete
    } cases[] = {{600, false, 1}, {6000, false, 2}, {600, true, 2}};
    // The top chart is complete after 600 sweeps, its width, and the bottom one after 600 * 10 =
    // 6000. So 600 sweeps save the top and 6000 save both. With Spec 5 the bottom goes by the
    // top's period, and 600 is enough for both.
    for (const Case& c : cases) {
        SaverWorld w;
        w.f.d.ChartWidth = 600;
        w.f.d.Bavg = 10;
        w.f.run.Spec = c.dual ? 5 : 2;
        w.f.times.sweeps = c.sweeps;
        w.options.TopWithData = w.options.BottomWithData = true;
        w.saver.DoPictureSaves();
        EXPECT_EQ(w.files().size(), c.expectedFiles) << c.sweeps;
    }
    // Raw-only top saves wait for an open live file; the recent copy does not.
    SaverWorld w;
    w.options.TopWithData = w.options.SaveImageOnlyWithRawTop = w.options.DoRecentTop = true;
    // live is on but liveOpen stays false, so the usual top picture is held back and just the
    // recent copy appears.
    w.n.live = true;
    w.f.times.sweeps = 1;
    w.f.d.ChartWidth = 600;
    w.saver.DoPictureSaves();
    EXPECT_EQ(w.files(), QStringList{QStringLiteral("Hilltop-recent-top.JPG")});
}

TEST(PictureSaver, ReviewingACommentJumpsToTheImageSpan) {
    SaverWorld w;
    int code = 1;
    w.saver.SaveAPicture(code);
    const QString path = w.dir.path() + QStringLiteral("/240105123456Hilltop.JPG");
    w.f.d.ChartHasData = true;
    w.f.prompts.expectMessage(platform::MsgResult::Ok);
    // The review reads the block from the file, shows it in a message, copies it to the clipboard
    // and passes the start and end found in it to SetChartTimes.
    w.saver.reviewComment(path);
    ASSERT_TRUE(w.n.shown.has_value());
    EXPECT_NEAR(w.n.shown->first, kRunStart, 0.001 / 86400);
    // 100 sweeps a second apart: the last is 99 s after the first.
    EXPECT_NEAR(w.n.shown->second - w.n.shown->first, 99.0 / 86400, 0.001 / 86400);
    EXPECT_TRUE(w.clipboard.text().startsWith(QStringLiteral("FENLOWE ZARAVAVEDA")));

    // An image without a block says so and moves nothing.
    QFile plain(w.dir.path() + QStringLiteral("/plain.jpg"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    QImage(4, 4, QImage::Format_RGB32).save(&plain, "JPG");
    // Closed here so that the picture is complete on disk before the review opens it.
    plain.close();
    // Without this the span from the first review would still be set and the check below would
    // fail.
    w.n.shown.reset();
    w.f.prompts.expectMessage(platform::MsgResult::Ok);
    w.saver.reviewComment(plain.fileName());
    EXPECT_FALSE(w.n.shown.has_value());
    EXPECT_EQ(w.f.prompts.messages().last(), QStringLiteral("Comment not found!"));
    EXPECT_TRUE(w.f.prompts.messages().first().endsWith(QStringLiteral("\r\n\r\n(Added to clipboard.)")));
}

}  // namespace
}  // namespace spectrograph::display
