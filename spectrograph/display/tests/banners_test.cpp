/*
 * Runs the two banner lines from token text through drawing, sending, locking and the list file,
 * with fakes for settings and prompts. Each test gets a fresh temporary folder, so Banners.txt is
 * absent until a test or the banner window writes it. Banners reports outward through callbacks
 * and through pointers to two start times, so its effects show up in the fixture's own fields. The
 * window tests build frmBanner on that same Banners object, which is why a lock ticked in the
 * window also holds for later direct draws.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include "platform/fakes/memory_settings_store.h"
#include "platform/fakes/scripted_prompts.h"
#include "spectrograph/display/banners.h"
#include "spectrograph/display/ui/frm_banner.h"
#include "spectrograph/display/waterfall.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/settings_title.h"
#include "spectrograph/state/shell_options.h"
#include "spectrograph/state/tests/fixed_ut.h"

namespace spectrograph::display {
namespace {

struct BannersFixture : ::testing::Test {
    QTemporaryDir dir;
    state::RunState run;
    state::ShellOptions options;
    platform::fakes::MemorySettingsStore settings;
    platform::fakes::ScriptedPrompts prompts;
    // Banners receives pointers to these two values and writes through them, so a draw can change
    // them. Zero means no time is known yet.
    double startObTime = 44481.25;
    double runStartTime = 44481.5;  // 2021-10-12
    QList<QPair<int, QByteArray>> sent;
    int changes = 0;
    state::testing::FixedUt now{46374.75};
    // Declared last because it is built from the fields above it. Members are constructed in
    // declaration order and destroyed in reverse, so what the lambdas reach through this outlives
    // it.
    Banners banners{BannerServices{run, options, settings, prompts,
                                   dir.filePath(QStringLiteral("Banners.txt")),
                                   [] {
                                       BannerValues v;
                                       v.location = QStringLiteral("Oakridge");
                                       return v;
                                   },
                                   [this] {
                                       return BannerTimes{&startObTime, &runStartTime};
                                   },
                                   now.ut,
                                   [this](int which, const QByteArray& text) {
                                       sent.append({which, text});
                                   },
                                   [this] { ++changes; }}};
    // A missing file and an empty one give the same empty array, so an empty result proves no
    // entries remain, not that the file exists.
    QByteArray fileBytes() {
        QFile f(dir.filePath(QStringLiteral("Banners.txt")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // One pixel that is not pure white makes a banner count as drawn.
    bool blank(int which) const {
        const QImage& p = banners.PicBanner(which);
        for (int y = 0; y < p.height(); ++y)
            for (int x = 0; x < p.width(); ++x)
                if (p.pixel(x, y) != qRgb(255, 255, 255))
                    return false;
        return true;
    }
};

TEST_F(BannersFixture, DrawnWithTokensReplacedAndSentToClientsInServerModeOnly) {
    // The format token prints nothing itself; it sets how the date token after it appears.
    options.BannerInUse[1] = QStringLiteral("<LOC> <DATEFORMATYYYY-MM-DD><DATE> \u00fe");
    run.OpMode = 1;
    banners.drawInUse(1);
    EXPECT_EQ(banners.printed(1), QStringLiteral("Oakridge 2021-10-12 \u00fe"));
    EXPECT_FALSE(blank(1));
    EXPECT_TRUE(blank(0));
    EXPECT_TRUE(sent.isEmpty());
    run.OpMode = 3;
    banners.drawInUse(1);
    banners.DrawBanner(QStringLiteral("<DATE>"), 0);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0], qMakePair(1, QByteArrayLiteral("Oakridge 2021-10-12 ?")));
    // The format given in banner 1 does not carry over: this text has no format token and gets
    // month/day/year.
    EXPECT_EQ(sent[1], qMakePair(0, QByteArrayLiteral("10/12/2021")));
    banners.clearBanners();
    EXPECT_TRUE(blank(1));
}

TEST_F(BannersFixture, WindowOkDrawsOnceThenTheLockFreezesBothBanners) {
    run.OpMode = 3;
    // The answer has to be scripted before the window is built, because the constructor itself
    // reports the absent file.
    prompts.expectMessage(platform::MsgResult::Ok);  // no Banners.txt yet
    frmBanner window(banners, QStringLiteral("<DATE>"), QStringLiteral("bottom"));
    EXPECT_TRUE(
        prompts.messages().last().endsWith(QStringLiteral("Was not found. A Banner file will be created. ")));
    EXPECT_EQ(window.lists()[0], QStringList{QStringLiteral("<DATE>")});
    window.cmbBanner(0)->setEditText(QStringLiteral("Top, \"quoted\" <LOC>"));
    window.cmdAdd_Click(0);
    // Adding moves the text into the list, ahead of the older entry, and empties the box.
    EXPECT_TRUE(window.cmbBanner(0)->currentText().isEmpty());
    window.cmbBanner(0)->setEditText(QStringLiteral("<LOC>"));
    window.cmdCopyDown_Click();
    window.findChild<QWidget*>(QStringLiteral("chkLock"))->setProperty("checked", true);
    window.OKButton_Click();

    EXPECT_TRUE(banners.LockBanners);
    EXPECT_EQ(options.BannerText[0], QStringLiteral("<LOC>"));
    EXPECT_EQ(options.BannerText[1], QStringLiteral("<LOC>"));
    EXPECT_EQ(banners.printed(0), QStringLiteral("Oakridge"));
    // Ticking the lock does not stop the draw made by OK itself: each banner is sent once, and the
    // freeze applies afterwards.
    EXPECT_EQ(sent.size(), 2);
    // B0 or B1 names the list a line belongs to, and quotes are written unescaped. The plain <LOC>
    // left in the boxes is not stored, since it was never added.
    EXPECT_EQ(fileBytes(), QByteArrayLiteral("B0 Top, \"quoted\" <LOC>\r\nB0 <DATE>\r\nB1 <DATE>\r\n"));
    // Locked: redraws (the periodic one, a server's frames) change nothing and send nothing.
    banners.DrawBanner(QStringLiteral("other"), 0);
    banners.drawInUse(1);
    EXPECT_EQ(banners.printed(0), QStringLiteral("Oakridge"));
    EXPECT_EQ(sent.size(), 2);

    // The lists come back from the file; "Set As Defaults" stores the texts and unlocks.
    frmBanner again(banners, options.BannerText[0], options.BannerText[1]);
    EXPECT_EQ(again.lists()[0],
              (QStringList{QStringLiteral("Top, \"quoted\" <LOC>"), QStringLiteral("<DATE>")}));
    EXPECT_EQ(again.cmbBanner(1)->currentText(), QStringLiteral("<LOC>"));
    again.cmdDefault_Click();
    EXPECT_FALSE(banners.LockBanners);
    EXPECT_EQ(settings.value(state::kSettingsApp, state::kSettingsSection, QStringLiteral("BannerText1")),
              QStringLiteral("<LOC>"));
}

TEST_F(BannersFixture, BannerBeforeAnyDataDatesTheDataAndTheChartFromNow) {
    runStartTime = 0;
    banners.DrawBanner(QStringLiteral("<DATE>"), 0);
    // The data already has a start, so the chart's start is copied from it and the clock is not
    // consulted.
    EXPECT_EQ(runStartTime, startObTime);
    EXPECT_EQ(banners.printed(0), QStringLiteral("10/12/2021"));
    startObTime = runStartTime = 0;
    banners.DrawBanner(QStringLiteral("<DATEFORMATYYYY-MM-DD hh:nn><DATE>"), 0);
    EXPECT_EQ(startObTime, 46374.75);
    EXPECT_EQ(runStartTime, 46374.75);
    // The fraction .75 of a day is 18:00, and nn in the format stands for minutes.
    EXPECT_EQ(banners.printed(0), QStringLiteral("2026-12-18 18:00"));
}

TEST_F(BannersFixture, DeleteRemovesOnlyAnEqualEntry) {
    ASSERT_TRUE(QFile(dir.filePath(QStringLiteral("Banners.txt"))).open(QIODevice::WriteOnly));
    {
        // The inner scope closes the file, which flushes it, before the window reads it.
        QFile f(dir.filePath(QStringLiteral("Banners.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("B0 one\r\nB0 Two\r\nB1 three\r\n");
    }
    frmBanner window(banners, QStringLiteral("two"), QString());
    window.cmdDelete_Click(0);
    // The comparison is case-sensitive: "two" does not match "Two", so both the list and the typed
    // text stay.
    EXPECT_EQ(window.cmbBanner(0)->currentText(), QStringLiteral("two"));
    EXPECT_EQ(window.lists()[0].size(), 2);
    window.cmbBanner(0)->setEditText(QStringLiteral("Two"));
    window.cmdDelete_Click(0);
    EXPECT_EQ(window.lists()[0], QStringList{QStringLiteral("one")});
    EXPECT_TRUE(window.cmbBanner(0)->currentText().isEmpty());
    window.cmbBanner(1)->setEditText(QStringLiteral("three"));
    window.cmdDelete_Click(1);
    window.cmbBanner(0)->setEditText(QStringLiteral("one"));
    window.cmdDelete_Click(0);
    window.OKButton_Click();
    EXPECT_TRUE(fileBytes().isEmpty());
}

}  // namespace
}  // namespace spectrograph::display
