/*
 * Draws the two banners into pictures held in memory and runs the banner window's commands. The
 * drawing paths end in DrawBanner, which expands the tokens, paints the picture, remembers the
 * printed text, sends it to clients in server mode and then reports the change. The lock is tested
 * only there, so clearing and saving still work while it is set.
 */
#include "spectrograph/display/banners.h"

#include <QFile>
#include <QPainter>

#include "platform/files/atomic_file.h"
#include "platform/user_prompts.h"
#include "spectrograph/display/banner_settings.h"
#include "spectrograph/display/waterfall.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/shell_options.h"
#include "spectrograph/state/ut_time.h"

namespace spectrograph::display {

namespace {
constexpr qint64 kMaxBannerFileBytes = 1024 * 1024;
}

Banners::Banners(BannerServices services) : m_s(std::move(services)) {
    for (QImage& picture : m_pictures) {
        picture = QImage(kWidthPx, kHeightPx, QImage::Format_RGB32);
        picture.fill(Qt::white);
    }
}

void Banners::clearBanners() {
    for (QImage& picture : m_pictures)
        picture.fill(Qt::white);
    m_printed = {};
    if (m_s.changed)
        m_s.changed();
}

void Banners::drawInUse(int which) {
    DrawBanner(m_s.options.BannerInUse[which == 1 ? 1 : 0], which);
}

void Banners::DrawBanner(const QString& text, int which) {
    // A locked banner leaves before the start times are touched, and nothing is sent or reported.
    if (LockBanners)
        return;
    const int i = which == 1 ? 1 : 0;
    BannerValues values = m_s.values();
    // A banner drawn before any data exists dates the data and the chart from now.
    const BannerTimes times = m_s.times();
    // These pointers lead to the caller's own times, so filling in a zero here lasts beyond this
    // drawing. If only the chart's time is 0, it takes the data's start and the clock is not read.
    // With either pointer null, the date from values() stands.
    if (times.startObTime && times.runStartTime) {
        if (*times.startObTime == 0)
            *times.startObTime = m_s.ut.correctedNow();
        if (*times.runStartTime == 0)
            *times.runStartTime = *times.startObTime;
        values.runStartTime = *times.runStartTime;
    }
    const QString printed = expandBannerText(text, values);
    QImage& picture = m_pictures[static_cast<size_t>(i)];
    picture.fill(Qt::white);
    {
        QPainter p(&picture);
        p.setPen(Qt::black);
        // 15 and 5 twips from the top left corner.
        p.drawText(QRect(1, 0, picture.width() - 1, picture.height()), Qt::AlignLeft | Qt::AlignTop, printed);
    }
    m_printed[static_cast<size_t>(i)] = printed;
    if (m_s.run.isServerMode() && m_s.sendToClients)
        m_s.sendToClients(i, bannerBytes(printed));
    if (m_s.changed)
        m_s.changed();
}

BannerLists Banners::loadLists() {
    QFile file(m_s.bannerFilePath);
    // An existing file that is over 1 MiB or cannot be opened gives two empty lists without a
    // message; only a missing one gives the defaults.
    if (file.exists() && file.size() <= kMaxBannerFileBytes && file.open(QIODevice::ReadOnly))
        return parseBannerFile(file.readAll());
    if (!file.exists()) {
        m_s.prompts.message(m_s.bannerFilePath +
                            QStringLiteral("\r\nWas not found. A Banner file will be created. "));
        return {QStringList{kDefaultBanner}, QStringList{kDefaultBanner}};
    }
    return {};
}

void Banners::SaveBannerFile(const BannerLists& lists) {
    // A failed write leaves the old list file; the banners are drawn all the same.
    (void)platform::writeFileAtomically(m_s.bannerFilePath, bannerFileBytes(lists));
}

void Banners::OKButton_Click(const QString& top, const QString& bottom, const BannerLists& lists, bool lock) {
    // The lock must be lifted first, or DrawBanner would return at once and the new texts would
    // not appear. The requested lock is set last, once both are drawn.
    LockBanners = false;
    m_s.options.BannerText[0] = top;
    m_s.options.BannerText[1] = bottom;
    DrawBanner(top, 0);
    DrawBanner(bottom, 1);
    SaveBannerFile(lists);
    LockBanners = lock;
}

void Banners::cmdDefault_Click(const QString& top, const QString& bottom, const BannerLists& lists,
                               bool lock) {
    storeBannerTexts(m_s.settings, top, bottom);
    OKButton_Click(top, bottom, lists, lock);
}

}  // namespace spectrograph::display
