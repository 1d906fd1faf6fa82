#pragma once
// The two banners above the charts: drawing a banner text with its tokens replaced (and, in
// server mode, sending it to the clients), the lock that freezes both, and the banner window's
// commands over the two lists kept in "Banners.txt".

#include <QByteArray>
#include <QImage>
#include <QString>

#include <array>
#include <functional>

#include "spectrograph/display/banner_text.h"

namespace platform {
class SettingsStore;
class UserPrompts;
}  // namespace platform
namespace spectrograph::state {
struct RunState;
struct ShellOptions;
class UtTime;
}  // namespace spectrograph::state

namespace spectrograph::display {

struct BannerTimes {
    double* startObTime = nullptr;
    double* runStartTime = nullptr;
};

struct BannerServices {
    state::RunState& run;
    state::ShellOptions& options;
    platform::SettingsStore& settings;
    platform::UserPrompts& prompts;
    // "Banners.txt" in the program's data folder.
    QString bannerFilePath;
    // The token values (runStartTime is read from the times below).
    std::function<BannerValues()> values;
    // The start of the data in hand (RunTimes::start) and the chart's left-edge time
    // (RunStartTime); null before the charts exist.
    std::function<BannerTimes()> times;
    const state::UtTime& ut;
    // Server mode: the printed text to every client (2001 top, 2002 bottom).
    std::function<void(int which, const QByteArray& text)> sendToClients;
    std::function<void()> changed;
};

// The banner pictures as the image saver composes them.
class BannerPictures {
public:
    virtual ~BannerPictures() = default;
    virtual QImage bannerPicture(int which) const = 0;
};

class Banners final : public BannerPictures {
public:
    static constexpr int kWidthPx = 1400;
    static constexpr int kHeightPx = 20;
    explicit Banners(BannerServices services);

    void DrawBanner(const QString& text, int which);
    // Draws banner 0 or 1 from its BannerInUse text.
    void drawInUse(int which);
    void clearBanners();
    bool LockBanners = false;
    const QImage& PicBanner(int which) const { return m_pictures[which == 1 ? 1 : 0]; }
    QImage bannerPicture(int which) const override { return PicBanner(which); }
    // The text last printed on a banner.
    const QString& printed(int which) const { return m_printed[which == 1 ? 1 : 0]; }

    // The banner window: the lists it opens with (and whether the file was missing, in which case
    // each list holds "<DATE>" after the message box).
    BannerLists loadLists();
    void SaveBannerFile(const BannerLists& lists);
    // "OK": draws the two texts, keeps them as BannerText, writes the lists and sets the lock.
    void OKButton_Click(const QString& top, const QString& bottom, const BannerLists& lists, bool lock);
    // "Set As Defaults": stores the two texts as BannerText0 and BannerText1, then "OK".
    void cmdDefault_Click(const QString& top, const QString& bottom, const BannerLists& lists, bool lock);

private:
    BannerServices m_s;
    std::array<QImage, 2> m_pictures;
    std::array<QString, 2> m_printed;
};

}  // namespace spectrograph::display
