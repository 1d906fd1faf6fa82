/*
 * Builds pictures from the waterfall's images and sends them to a file or the clipboard, with the
 * text block embedded in PNG and JPG files. SaveAPicture is the main path: it picks a target, asks
 * the user when no run is scanning or stopping, composes the picture, writes it, then logs and
 * lists it. DoPictureSaves calls it for the automatic saves, while reviewComment goes the other
 * way, from a file back to its block. Choosing a named bottom or scope target also sets m_picAvg,
 * which the block reports, so the target has to be chosen before the picture is written.
 */
#include "spectrograph/display/picture_saver.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryFile>

#include "common/date_value.h"
#include "common/file_routines.h"
#include "common/number_text.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/files/atomic_file.h"
#include "platform/user_prompts.h"
#include "spectrograph/display/banners.h"
#include "spectrograph/display/chart_canvas.h"
#include "spectrograph/display/waterfall.h"

#include <algorithm>
#include <cmath>

namespace spectrograph::display {

namespace {

const QString kNotSaved = QStringLiteral("Picture not saved");

// The comparison is case-sensitive, so SaveAPicture turns a typed extension into upper case before
// asking.
bool knownFormat(const QString& extension) {
    return extension == QLatin1String("BMP") || extension == QLatin1String("JPG") ||
           extension == QLatin1String("PNG");
}

// An empty folder stays empty, since a lone slash would turn a relative file name into one at the
// root.
QString withSlash(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder;
    return folder + u'/';
}

// Copies the top-left width x height of a picture to (left, top), no further than it reaches.
void copyPiece(QPainter& painter, const QImage& from, int left, int top, int width, int height) {
    if (from.isNull())
        return;
    const int w = std::min(width, from.width());
    const int h = std::min(height, from.height());
    if (w > 0 && h > 0)
        painter.drawImage(QPoint(left, top), from, QRect(0, 0, w, h));
}

}  // namespace

// Takes the last three digits of the time of day, so a time ending in .045 gives "-045". With
// milliseconds switched off the result is empty and the file name simply lacks this part.
QString millisecondTag(double time, bool showMilliseconds) {
    if (!showMilliseconds)
        return {};
    return u'-' + common::timeOfDayWithMilliseconds(time).right(3);
}

// The time counts in days. The margin of 1e-6 seconds catches a day fraction that falls just short
// of a whole second: 45295.9999999 still gives 45296 (12:34:56) and not 45295. The suffix must
// bring its own dot, because the format is appended directly: "-B." and "PNG" give "-B.PNG".
QString pictureFileName(double time, const QString& millisecondTag, const QString& obsDirName,
                        const QString& suffix, const QString& format) {
    // Whole seconds of the start, the milliseconds being the tag's.
    const double wholeSeconds = std::floor(time * 86400.0 + 1e-6) / 86400.0;
    return common::formatDate(wholeSeconds, u"yymmddhhnnss") + millisecondTag + obsDirName + suffix + format;
}

// Encodes in memory and returns the bytes of the finished file. A failed encode, or a PNG that
// takes no time chunk, is a failure. A block that cannot be embedded is not: the plain image comes
// back as a success and the reason goes to commentProblem, if the caller gave one. A BMP returns
// before the block or the time is used.
common::Result<QByteArray> encodePicture(const QImage& picture, const QString& format, const QString& block,
                                         const QDateTime& utc, QString* commentProblem) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format.toLatin1());
    if (format == QLatin1String("JPG"))
        writer.setQuality(75);
    // Format_RGB32 has no alpha channel, so every format is written from opaque pixels.
    if (!writer.write(picture.convertToFormat(QImage::Format_RGB32)))
        return common::Result<QByteArray>::failure(writer.errorString());
    buffer.close();
    if (format == QLatin1String("BMP"))
        return bytes;
    // This starting failure is only a placeholder; both branches below replace it.
    common::Result<QByteArray> withComment = common::Result<QByteArray>::failure(QString());
    if (format == QLatin1String("PNG")) {
        // The time chunk has to go in first, because pngWithComment finds the place for the block
        // by it.
        const auto timed = pngWithTimeChunk(bytes, utc);
        if (!timed.ok())
            return timed;
        bytes = *timed;
        withComment = pngWithComment(bytes, block);
    } else {
        withComment = jpgWithComment(bytes, block);
    }
    if (!withComment.ok()) {
        // The image is still worth keeping without its block.
        if (commentProblem)
            *commentProblem = withComment.errorText();
        return bytes;
    }
    return withComment;
}

PictureSaver::PictureSaver(Waterfall& waterfall, state::RunState& run, state::DisplayState& display,
                           const state::RunTimes& times, state::ShellState& shell,
                           state::ShellOptions& options, platform::UserPrompts& prompts,
                           platform::Clipboard& clipboard, const platform::Clock& clock,
                           PictureSaverLinks links)
    : m_w(waterfall),
      m_run(run),
      m_d(display),
      m_times(times),
      m_shell(shell),
      m_options(options),
      m_prompts(prompts),
      m_clipboard(clipboard),
      m_clock(clock),
      m_l(links) {}

// Saves the top chart with its scale and ticks as they stand, without banner or text block, and
// asks for a name whether or not a run is active. Errors in encoding or writing go to the log
// only.
void PictureSaver::mnuSaveImage_Click() {
    QStringList filters{QStringLiteral("JPEG Image File (*.jpg)"), QStringLiteral("PNG Image File (*.png)"),
                        QStringLiteral("BMP Image File (*.bmp)"), QStringLiteral("Any (*)")};
    const QString& format = m_options.PicFormat;
    const qsizetype first = format == QLatin1String("PNG")   ? 1
                            : format == QLatin1String("JPG") ? 0
                            : format == QLatin1String("BMP") ? 2
                                                             : 3;
    filters.move(first, 0);
    const QString chosen = m_prompts.saveFileName(QStringLiteral("Save  to Image File"),
                                                  m_shell.DataDirectory, filters.join(QStringLiteral(";;")));
    if (chosen.isEmpty())
        return;
    const QImage top = m_w.picShowTop().image();
    const QImage& scale = m_w.PicVscale();
    const QImage& ticks = m_w.PicTic();
    // The scale adds to the width and the ticks to the height: a 1000 x 200 chart with a scale 60
    // wide and ticks 30 high gives 1060 x 230. A new QImage has undefined pixels, so the fill must
    // come before the copies, which may leave parts uncovered.
    QImage picture(top.width() + scale.width(), top.height() + ticks.height(), QImage::Format_RGB32);
    picture.fill(kChartBackground);
    {
        // The painter has its own block so that it is finished with the picture before the writer
        // reads it.
        QPainter p(&picture);
        copyPiece(p, top, 0, 0, top.width(), top.height());
        copyPiece(p, scale, top.width(), 0, scale.width(), top.height());
        copyPiece(p, ticks, 0, top.height(), ticks.width(), ticks.height());
    }
    // Any other extension writes nothing.
    const QString extension = chosen.right(3).toUpper();
    if (extension != QLatin1String("BMP") && extension != QLatin1String("JPG") &&
        extension != QLatin1String("PNG"))
        return;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, extension.toLatin1());
    common::Status written = common::Status::success();
    // Encoding goes to the buffer first, so a failed encode leaves an existing target file
    // untouched.
    if (!writer.write(picture))
        written = common::Status::failure(writer.errorString());
    else
        written = platform::writeFileAtomically(chosen, bytes);
    if (!written.ok())
        m_l.log.AddtoLog(chosen + QStringLiteral("  ") + written.errorText() +
                         QStringLiteral("   Image Save Error"));
}

// Cuts each banner to the chart plus its scale, so it cannot be wider than the section below it. A
// null banner stays null and has height 0, which makes composePicture reserve no room for it.
std::array<QImage, 2> PictureSaver::banners() const {
    const int width = m_d.ChartWidth + m_w.PicVscale().width();
    std::array<QImage, 2> pictures;
    for (int which : {0, 1}) {
        const QImage picture = m_l.banners.bannerPicture(which);
        pictures[static_cast<size_t>(which)] =
            picture.isNull() ? picture
                             : picture.copy(0, 0, std::min(width, picture.width()), picture.height());
    }
    return pictures;
}

// Code 1 gives the top section, 3 gives both, and other values give the bottom one. If a scope
// sweep was taken, a bottom request returns just the bottom image on white, in the size of the top
// image and without banner, scale or ticks.
QImage PictureSaver::composePicture(int chart) const {
    const std::array<QImage, 2> banner = banners();
    const QImage top = m_w.picShowTop().image();
    const QImage bottom = m_w.picShowBottom().image();
    const int chartWidth = top.width();
    const int chartHeight = top.height();
    const int width = chartWidth + m_w.PicVscale().width();
    const int tickHeight = m_w.PicTic().height();

    if (chart != 1 && chart != 3 && m_d.ScopeSweepTaken) {
        QImage canvas(top.size(), QImage::Format_RGB32);
        canvas.fill(Qt::white);
        QPainter p(&canvas);
        copyPiece(p, bottom, 0, 0, bottom.width(), bottom.height());
        return canvas;
    }
    // One chart's section: banner, chart with its frequency scale at the right, tick strip below;
    // both charts take their measures from the top chart, so a chart not drawn yet shows empty.
    const auto section = [&](QPainter& p, int y, const QImage& bannerPicture, const QImage& chartPicture,
                             const QImage& scale, const QImage& ticks) {
        copyPiece(p, bannerPicture, 0, y, bannerPicture.width(), bannerPicture.height());
        const int chartTop = y + bannerPicture.height();
        p.fillRect(0, chartTop, chartWidth, chartHeight, QColor::fromRgb(kChartBackground));
        copyPiece(p, chartPicture, 0, chartTop, chartWidth, chartHeight);
        copyPiece(p, scale, chartWidth, chartTop, scale.width(), chartHeight);
        copyPiece(p, ticks, 0, chartTop + chartHeight, ticks.width(), ticks.height());
        // The result is the y just below the tick strip, where a following section starts.
        return chartTop + chartHeight + ticks.height();
    };
    // With banners 20 high, charts 200 and ticks 30, each section takes 250, so code 3 gives a
    // picture 500 high. These sums must match the steps in section, or the last strip would be cut
    // off or leave a white gap.
    const int topHeight = banner[0].height() + chartHeight + tickHeight;
    const int bottomHeight = banner[1].height() + chartHeight + m_w.PicTic2().height();
    const int height = chart == 3 ? topHeight + bottomHeight : chart == 1 ? topHeight : bottomHeight;
    // A QImage with a zero side is null and cannot be painted on, hence at least 1 x 1.
    QImage canvas(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter p(&canvas);
    // y stays 0 when no top section is drawn, so a bottom section alone begins at the upper edge.
    int y = 0;
    if (chart == 1 || chart == 3)
        y = section(p, y, banner[0], top, m_w.PicVscale1(), m_w.PicTic());
    if (chart != 1)
        section(p, y, banner[1], bottom, m_w.PicVscale2(), m_w.PicTic2());
    return canvas;
}

// Takes the general values from the neighbours and overwrites those that depend on the chart in
// view: start, sweep period, scans and average. The average is m_picAvg, which namedTarget sets
// for bottom and scope pictures; a 0 is replaced by 1 and stays 1 afterwards.
QString PictureSaver::GetCommentString() {
    if (m_picAvg == 0)
        m_picAvg = 1;
    CommentValues values = m_l.neighbours.commentValues();
    values.start = m_w.GetSweepTime(m_d.LeftSweep);
    values.sweepPeriodDays = m_times.sweepPeriod();
    values.scans = commentScans(m_d.ChartWidth, m_d.LeftSweep, m_d.SweepsPerColumn, m_times.sweeps);
    values.average = m_picAvg;
    return display::GetCommentString(values);
}

// A negative chart marks an explicit request. The argument is a reference and comes back as its
// absolute value, so -4 returns as 4. toClipboard counts by being present, whatever its value, and
// overrides recentCopy, which must be present and not 0.
void PictureSaver::SaveAPicture(int& chart, std::optional<int> recentCopy, std::optional<int> toClipboard) {
    m_shell.LastNamedRoutine = QStringLiteral("SaveAPicture");
    const bool explicitRequest = chart < 0;
    chart = std::abs(chart);
    const bool clipboard = toClipboard.has_value();
    const bool recent = !clipboard && recentCopy.has_value() && *recentCopy != 0;
    const QString format = m_options.PicFormat;

    PictureTarget target;
    if (recent)
        target = recentTarget(chart);
    else if (!clipboard)
        target = namedTarget(chart, explicitRequest);
    QString& folder = target.folder;
    QString& name = target.name;
    QStringList* list = target.list;

    bool chosenInDialog = false;
    // Outside a run the user confirms or changes the proposed target, recent copies included.
    // While scanning or stopping, the save goes ahead without a dialog, so acquisition does not
    // wait for an answer.
    if (!clipboard && !m_run.Scanning && !m_run.Stopping) {
        if (!chooseInDialog(target))
            return;
        chosenInDialog = true;
    }
    QString checkedName = clipboard ? QStringLiteral("TempPic.") + format : name;
    // A typed name keeps its case and extension; the format's extension, in the lower case the
    // dialog's file types show, is added only to a name without one.
    if (chosenInDialog && QFileInfo(checkedName).suffix().isEmpty() && knownFormat(format)) {
        // With PNG as the format, "chart" becomes "chart.png", and "chart." does too, without a
        // second dot.
        if (!checkedName.endsWith(u'.'))
            checkedName += u'.';
        checkedName += format.toLower();
        name = checkedName;
    }
    // base keeps its dot, so "chart.png" splits into "chart." and "png" and the two can be joined
    // again as they are. A name without a dot has an empty extension and is turned away below.
    const qsizetype dot = checkedName.lastIndexOf(u'.');
    const QString base = dot < 0 ? checkedName : checkedName.left(dot + 1);
    const QString typedExtension = dot < 0 ? QString() : checkedName.mid(dot + 1).trimmed();
    const QString extension = typedExtension.toUpper();
    if (!knownFormat(extension)) {
        // Only a name typed in the dialog gets a message; an automatic save ends here quietly.
        if (chosenInDialog) {
            const QString text = kNotSaved + QStringLiteral(": ") + name +
                                 QStringLiteral(" does not end in .BMP, .JPG or .PNG");
            m_l.log.AddtoLog(text);
            m_l.log.setStatusText(text);
        }
        return;
    }

    const QImage picture = composePicture(chart);
    // The clipboard path ends here: it writes no file and leaves the saved-file log, the run's
    // lists and the web index alone.
    if (clipboard) {
        m_clipboard.setImage(picture);
        m_l.log.setStatusText(QStringLiteral("Picture Saved to Clipboard."));
        return;
    }
    QString savedName;
    if (!writePicture(picture, folder, base, typedExtension, savedName))
        return;
    m_l.savedFiles.LogSavedFile(folder + savedName);
    m_l.log.setStatusText(QStringLiteral("Picture Saved: ") + savedName);
    // Reached only after a successful write, so the list names no picture that failed. The entry
    // is the file name without its folder.
    if (list)
        list->append(savedName);
    if (!m_l.save.SaveRequested && m_options.CreateImageIndex)
        m_l.webIndex.CreateWebIndex(folder);
}

// The name holds no time, so each recent save replaces the previous one for the same chart while
// HOME, folder and format stay the same. Without a folder of its own it goes to the support
// folder.
PictureSaver::PictureTarget PictureSaver::recentTarget(int chart) const {
    PictureTarget t;
    t.folder =
        withSlash(m_options.RecentPicFilePath.isEmpty() ? m_shell.SupportDir : m_options.RecentPicFilePath);
    t.name = m_options.HOME.trimmed() +
             (isBottomCode(chart) ? QStringLiteral("-recent-bottom.") : QStringLiteral("-recent-top.")) +
             m_options.PicFormat;
    return t;
}

// A picture named by the run's time in the data folder, listed with the run's pictures when
// the options keep images with the data.
PictureSaver::PictureTarget PictureSaver::namedTarget(int chart, bool explicitRequest) {
    const QString tag = millisecondTag(m_d.RunStartTime, m_d.ShowMilliseconds);
    const QString& format = m_options.PicFormat;
    PictureTarget t;
    t.folder = m_l.folders.dataFolder();
    const QString obs = m_l.folders.ObsDirName();
    // This test comes before the plain bottom case because a scope sweep then occupies the bottom
    // chart. Its picture is named by the sweep's own time, reports an average of 1 and joins no
    // list.
    if (isBottomCode(chart) && m_d.ScopeSweepTaken) {
        t.name = pictureFileName(m_d.ScopeSweepTime, tag, obs, QStringLiteral("-Scope."), format);
        m_picAvg = 1;
    } else if (isBottomCode(chart)) {
        t.name = pictureFileName(m_d.RunStartTime, tag, obs, QStringLiteral("-B."), format);
        m_picAvg = m_d.Bavg;
        // Listing needs the option that keeps bottom images with the data and, if images are
        // wanted only beside raw data, live saving as well. An explicit request passes both tests.
        if ((m_options.BottomWithData || explicitRequest) &&
            (!m_options.SaveImageOnlyWithRawBottom || m_l.recording.LiveSaving() || explicitRequest))
            t.list = &m_shell.BottomPics;
    } else {
        t.name = pictureFileName(m_d.RunStartTime, tag, obs, QStringLiteral("."), format);
        if ((m_options.TopWithData || explicitRequest) &&
            (!m_options.SaveImageOnlyWithRawTop || m_l.recording.LiveSaving() || explicitRequest))
            t.list = &m_shell.TopPics;
    }
    return t;
}

// Changes the target only when a file is chosen; its folder and name then replace the proposed
// ones. The list pointer is kept, so a picture renamed here is still listed with the run.
bool PictureSaver::chooseInDialog(PictureTarget& target) {
    const QString& format = m_options.PicFormat;
    // The entry of the picture format comes first, so the dialog starts with it.
    QStringList filters{QStringLiteral("Windows Bit Mapped Picture (*.bmp *.BMP)"),
                        QStringLiteral("JPEG Image (*.jpg *.JPG)"), QStringLiteral("PNG Image (*.png *.PNG)"),
                        QStringLiteral("Any (*)")};
    // The order here is bmp, jpg, png, any, so any format other than JPG or PNG leaves the bitmap
    // entry first.
    const qsizetype first = format == QLatin1String("JPG") ? 1 : format == QLatin1String("PNG") ? 2 : 0;
    filters.move(first, 0);
    const QString chosen =
        m_prompts.saveFileName(QStringLiteral("Save Chart As Image File"), target.folder + target.name,
                               filters.join(QStringLiteral(";;")));
    if (chosen.isEmpty())
        return false;
    target.name = common::StripPath(chosen);
    target.folder = common::StripFileName(chosen);
    return true;
}

// The picture is written first as a bitmap under a unique temporary name beside the target;
// the JPG or PNG replaces its target only when complete, and then the bitmap goes.
bool PictureSaver::writePicture(const QImage& picture, const QString& folder, const QString& base,
                                const QString& typedExtension, QString& savedName) {
    const QString extension = typedExtension.toUpper();
    const QString bitmapName = base + typedExtension;
    // Logs the reason and returns false, so a failing step can report and leave in one statement.
    // The message quotes savedName, which must therefore be set before the first call.
    const auto fail = [&](const QString& reason) {
        const QString text =
            kNotSaved + QStringLiteral(": ") + folder + savedName + QStringLiteral("  ") + reason;
        m_l.log.AddtoLog(text);
        m_l.log.setStatusText(kNotSaved);
        return false;
    };
    if (extension == QLatin1String("BMP")) {
        savedName = bitmapName;
        // A BMP carries no block, so an empty one is passed; it also needs no temporary bitmap and
        // is written straight to its target.
        const auto bytes = encodePicture(picture, extension, QString(), m_clock.utcNow());
        if (!bytes.ok())
            return fail(bytes.errorText());
        const common::Status written = platform::writeFileAtomically(folder + savedName, *bytes);
        return written.ok() || fail(written.errorText());
    }
    savedName = base + typedExtension;
    // An empty folder becomes "." because the slash added next would otherwise point at the root.
    const QString dir = folder.isEmpty() ? QStringLiteral(".") : folder;
    // QTemporaryFile replaces the six X's with characters that make the name unique, so existing
    // files beside the target are not overwritten.
    QTemporaryFile bitmap(dir + u'/' + base + QStringLiteral("XXXXXX.BMP"));
    // The bitmap must outlive this object: if encoding or writing fails below, it is the copy the
    // user is told about.
    bitmap.setAutoRemove(false);
    if (!bitmap.open() || !picture.convertToFormat(QImage::Format_RGB32).save(&bitmap, "BMP") ||
        !bitmap.flush())
        return fail(bitmap.errorString());
    bitmap.close();
    const QString bitmapPath = bitmap.fileName();

    m_shell.LastNamedRoutine =
        extension == QLatin1String("JPG") ? QStringLiteral("Bmp2Jpg") : QStringLiteral("Bmp2PNG");
    // The JPG or PNG is encoded from the picture in memory, not from the bitmap on disk, which
    // serves only as a fallback.
    QString commentProblem;
    const auto bytes =
        encodePicture(picture, extension, GetCommentString(), m_clock.utcNow(), &commentProblem);
    // A block that could not be embedded is only logged; the picture still counts as saved.
    if (!commentProblem.isEmpty())
        m_l.log.AddtoLog(commentProblem);
    const common::Status written = bytes.ok() ? platform::writeFileAtomically(folder + savedName, *bytes)
                                              : common::Status::failure(bytes.errorText());
    if (!written.ok())
        return fail(written.errorText() + QStringLiteral("; the picture is kept as ") + bitmapPath);
    QFile::remove(bitmapPath);
    return true;
}

// Top pictures are saved on every call their options allow, bottom ones only when the sweep count
// is a multiple of the period below. The codes are positive, so none counts as an explicit
// request, and each call gets its own variable because SaveAPicture takes it by reference.
void PictureSaver::DoPictureSaves() {
    const bool liveOpen = m_l.recording.LiveSaving() && m_l.recording.liveFileOpen();
    if (m_options.DoRecentTop) {
        int code = 1;
        SaveAPicture(code, 1);
    }
    if (m_options.TopWithData && (!m_options.SaveImageOnlyWithRawTop || liveOpen)) {
        int code = 1;
        SaveAPicture(code);
    }
    const bool bottomIsSecondReceiver = m_run.chosenTwoReceivers();
    // A chart 1000 wide with Bavg 4 has a period of 4000, so bottom pictures fall due at 4000,
    // 8000 and 12000 sweeps; with two receivers Bavg is left out and the period is 1000. Rounding
    // keeps the period whole, as a whole sweep count would seldom be an exact multiple of a
    // fraction.
    const double period =
        bottomIsSecondReceiver ? m_d.ChartWidth : common::roundHalfEven(m_d.ChartWidth * m_d.Bavg);
    if (period < 1 || std::fmod(static_cast<double>(m_times.sweeps), period) != 0)
        return;
    if (m_options.DoRecentBottom) {
        int code = 4;
        SaveAPicture(code, 1);
    }
    if (m_options.BottomWithData && (!m_options.SaveImageOnlyWithRawBottom || liveOpen)) {
        int code = 4;
        SaveAPicture(code);
    }
}

// The last three characters of the path choose the reader: PNG in any case, and everything else is
// read as a JPG. A block that is found goes to the clipboard and into a message, and the chart
// moves to its times if they overlap the data in hand.
void PictureSaver::reviewComment(const QString& path) {
    const bool png = path.right(3).toUpper() == QLatin1String("PNG");
    const QString readError = png ? QStringLiteral("Error reading PNG embedded comments.")
                                  : QStringLiteral("Error reading embedded JPG comments.");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_prompts.message(readError + file.errorString());
        return;
    }
    // The size is tested before readAll, which would bring the whole file into memory.
    if (file.size() > kMaxImageFileBytes) {
        m_prompts.message(readError + QStringLiteral("File too large"));
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    const common::Result<QString> block = png ? readPngComment(bytes) : readJpgComment(bytes);
    if (!block.ok()) {
        // The error code carries a CommentReadError: a picture without a block gets a plain
        // notice, other failures show the reader's reason.
        if (block.error().code == static_cast<int>(CommentReadError::NotFound))
            m_prompts.message(QStringLiteral("Comment not found!"));
        else
            m_prompts.message(readError + block.errorText());
        return;
    }
    const double start = commentTime(*block, QStringLiteral("START: "));
    const double end = commentTime(*block, QStringLiteral("END: "));
    m_clipboard.setText(*block);
    // Both comparisons are strict, so intervals that only touch do not overlap. With data from
    // 10:00 to 12:00, a picture from 11:30 to 12:30 counts, but one from 12:00 to 13:00 does not.
    const bool overlaps = m_d.ChartHasData && end > m_times.start && start < m_times.end;
    const QString shown = *block + QStringLiteral("\r\n\r\n(Added to clipboard.)");
    // For a JPG the chart times are set before the message call, for a PNG only after it returns.
    if (!png && overlaps)
        m_l.neighbours.SetChartTimes(start, end);
    m_prompts.message(shown);
    if (png && overlaps)
        m_l.neighbours.SetChartTimes(start, end);
}

}  // namespace spectrograph::display
