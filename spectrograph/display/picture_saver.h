#pragma once
// Chart images: the picture writer FormMain.SaveAPicture (named images in the data folder,
// "recent" copies under a fixed name, copies to the clipboard), the pictures it composes from
// the charts, banners, scales and tick strips, the automatic saves of a run (DoPictureSaves) and
// the review of an image's comment block.

#include <QImage>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

#include "common/result.h"
#include "spectrograph/display/image_comment.h"
#include "spectrograph/state/display_state.h"
#include "spectrograph/state/file_header.h"
#include "spectrograph/state/live_recording.h"
#include "spectrograph/state/picture_folders.h"
#include "spectrograph/state/picture_saves.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/run_times.h"
#include "spectrograph/state/saved_file_log.h"
#include "spectrograph/state/session_log.h"
#include "spectrograph/state/shell_options.h"
#include "spectrograph/state/shell_state.h"
#include "spectrograph/state/web_index_page.h"

namespace platform {
class Clipboard;
class Clock;
class UserPrompts;
}  // namespace platform

namespace spectrograph::display {

class Waterfall;

class BannerPictures;

// What the picture writer asks of the rest of the program.
class PictureNeighbours {
public:
    virtual ~PictureNeighbours() = default;
    // The comment block's station, receiver, antenna, notes and clock values of the chart in hand
    // (its times, scans and average are the writer's own).
    virtual CommentValues commentValues() const = 0;
    // Shows the span [start, end] on the charts (SetChartTimes).
    virtual void SetChartTimes(double start, double end) = 0;
};

// The name of a chart image: time as yymmddhhnnss, the millisecond tag, the observatory as used
// for folders, then the suffix ("." top, "-B." bottom, "-Scope." scope) and the format.
QString pictureFileName(double time, const QString& millisecondTag, const QString& obsDirName,
                        const QString& suffix, const QString& format);
// "-789" of a time at 12:34:56.789 when milliseconds are shown, else "".
QString millisecondTag(double time, bool showMilliseconds);

// The file bytes of a picture in a format ("BMP", "JPG" at quality 75, "PNG"), a JPG or PNG with
// the comment block (and a PNG with its tIME chunk); utc stamps the PNG.
common::Result<QByteArray> encodePicture(const QImage& picture, const QString& format, const QString& block,
                                         const QDateTime& utc, QString* commentProblem = nullptr);

// The rest of the program as the picture writer reaches it.
struct PictureSaverLinks {
    PictureNeighbours& neighbours;
    state::PictureFolders& folders;
    state::WebIndexPage& webIndex;
    // The banners over the charts (0 top, 1 bottom); null images while none is drawn.
    const BannerPictures& banners;
    // SaveRequested: a data save is pending.
    const state::SaveState& save;
    state::SessionLog& log;
    const state::LiveRecording& recording;
    state::SavedFileLog& savedFiles;
};

class PictureSaver final : public state::PictureSaves {
public:
    // times: the data in hand's.
    PictureSaver(Waterfall& waterfall, state::RunState& run, state::DisplayState& display,
                 const state::RunTimes& times, state::ShellState& shell, state::ShellOptions& options,
                 platform::UserPrompts& prompts, platform::Clipboard& clipboard, const platform::Clock& clock,
                 PictureSaverLinks links);

    // chart: 1 top, 3 both, any other code the bottom chart (the scope view while a scope sweep is
    // captured); negative when the user asked (made positive here). recentCopy not 0: the recent
    // copy; toClipboard given: to the clipboard.
    void SaveAPicture(int& chart, std::optional<int> recentCopy = std::nullopt,
                      std::optional<int> toClipboard = std::nullopt) override;
    void DoPictureSaves() override;
    // "Save Image" of the charts' pop-up: the top chart with its scale and tick strip, to a chosen
    // BMP, JPG or PNG file, without banner or comment block.
    void mnuSaveImage_Click();
    // "Review JPG/PNG Comment" on a chosen file.
    void reviewComment(const QString& path);

    // The composed picture of a chart code (positive).
    QImage composePicture(int chart) const;
    // GetCommentString of the chart in hand; an empty or zero PicAvg becomes 1 first.
    QString GetCommentString();

    double PicAvg() const { return m_picAvg; }

private:
    // Where a picture goes, and the run's picture list that names it (if any).
    struct PictureTarget {
        QString folder;
        QString name;
        QStringList* list = nullptr;
    };
    PictureTarget recentTarget(int chart) const;
    PictureTarget namedTarget(int chart, bool explicitRequest);
    // False when the dialog was cancelled.
    bool chooseInDialog(PictureTarget& target);
    bool isBottomCode(int chart) const { return chart != 1 && chart != 3; }
    bool writePicture(const QImage& picture, const QString& folder, const QString& base,
                      const QString& typedExtension, QString& savedName);
    // The banners as wide as a chart with its scale.
    std::array<QImage, 2> banners() const;

    Waterfall& m_w;
    state::RunState& m_run;
    state::DisplayState& m_d;
    const state::RunTimes& m_times;
    state::ShellState& m_shell;
    state::ShellOptions& m_options;
    platform::UserPrompts& m_prompts;
    platform::Clipboard& m_clipboard;
    const platform::Clock& m_clock;
    PictureSaverLinks m_l;
    double m_picAvg = 0;
};

}  // namespace spectrograph::display
