/*
 * Drives the folder dialog and the window helpers through real Qt widgets. The dialog cases share
 * a fixture that gives each test a fresh folder tree and scripted prompts. They act by emitting
 * list signals, setting text and clicking buttons, then read back both the widgets and the
 * caller's path variable. The window case checks the flag, visibility and size of a live widget.
 */
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "desktop/ui/form_dir_list.h"
#include "desktop/ui/window_helpers.h"
#include "platform/fakes/scripted_prompts.h"

namespace desktop {
namespace {

class FormDirListTest : public ::testing::Test {
protected:
    // A fatal failure here skips the test body, which could otherwise only fail on paths that were
    // never created.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("obs/logs")));
    }
    QTemporaryDir m_dir;
    platform::fakes::ScriptedPrompts m_prompts;
};

TEST_F(FormDirListTest, OpensOnTheCallersFolderOrTheCurrentOne) {
    QString dirListPath = m_dir.path() + QStringLiteral("/obs");
    FormDirList form(dirListPath, m_prompts);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Select a Directory"));
    EXPECT_EQ(form.Dir1->path(), m_dir.path() + QStringLiteral("/obs"));
    EXPECT_EQ(form.txtPath->text(), m_dir.path() + QStringLiteral("/obs"));
    ASSERT_NE(form.findChild<QPushButton*>(QStringLiteral("OKButton")), nullptr);
    EXPECT_EQ(form.findChild<QWidget*>(QStringLiteral("Label1"))->property("text").toString(),
              QStringLiteral("Double Click Directory to Select It."));

    // A null, a nonexistent and a malformed start folder each make the first setPath fail, so the
    // constructor falls back to the current directory.
    for (const QString& bad : {QString(), m_dir.path() + QStringLiteral("/missing"), QStringLiteral("::")}) {
        QString path = bad;
        FormDirList fallback(path, m_prompts);
        EXPECT_EQ(fallback.Dir1->path(), QDir::currentPath()) << bad.toStdString();
    }
}

TEST_F(FormDirListTest, DoubleClickOpensAFolderAndClickFillsThePathBox) {
    QString dirListPath = m_dir.path() + QStringLiteral("/obs");
    FormDirList form(dirListPath, m_prompts);
    const auto items = form.Dir1->findItems(QStringLiteral("logs"), Qt::MatchEndsWith);
    ASSERT_EQ(items.size(), 1);
    // Opening the folder rebuilds the list and deletes its old rows, so items must not be used
    // after this line.
    Q_EMIT form.Dir1->itemDoubleClicked(items.first());
    EXPECT_EQ(form.Dir1->path(), m_dir.path() + QStringLiteral("/obs/logs"));
    EXPECT_EQ(form.txtPath->text(), m_dir.path() + QStringLiteral("/obs/logs"));
    form.txtPath->setText(QStringLiteral("typed"));
    // Row 0 is the root folder, yet the box receives the open folder, because a click copies
    // Dir1->path() and not the path of the clicked row.
    Q_EMIT form.Dir1->itemClicked(form.Dir1->item(0));
    EXPECT_EQ(form.txtPath->text(), m_dir.path() + QStringLiteral("/obs/logs"));
}

TEST_F(FormDirListTest, OkCreatesOneLevelOrReportsTheError) {
    const QString start = m_dir.path() + QStringLiteral("/obs");
    QString dirListPath = start;
    {
        FormDirList form(dirListPath, m_prompts);
        form.txtPath->setText(m_dir.path() + QStringLiteral("/obs/new"));
        form.OKButton->click();
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_EQ(dirListPath, m_dir.path() + QStringLiteral("/obs/new"));
        EXPECT_TRUE(QFileInfo(dirListPath).isDir());
    }
    {
        dirListPath = start;
        FormDirList form(dirListPath, m_prompts);
        form.show();
        m_prompts.expectMessage(platform::MsgResult::Ok);
        // Two levels are missing, "no" and "parent". OK creates just the last one, so it fails,
        // the dialog stays open and nothing is left on disk.
        form.txtPath->setText(m_dir.path() + QStringLiteral("/no/parent"));
        form.OKButton->click();
        ASSERT_EQ(m_prompts.messages().size(), 1);
        EXPECT_TRUE(m_prompts.messages().first().startsWith(QStringLiteral("There was an error: ")));
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(dirListPath, start);
        EXPECT_FALSE(QFileInfo::exists(m_dir.path() + QStringLiteral("/no")));
    }
    {
        FormDirList form(dirListPath, m_prompts);
        // The typed folder exists and OK would accept it, so an unchanged dirListPath can only
        // come from Cancel.
        form.txtPath->setText(m_dir.path() + QStringLiteral("/obs/logs"));
        form.CancelButton->click();
        EXPECT_EQ(form.result(), QDialog::Rejected);
        EXPECT_EQ(dirListPath, start);
    }
}

TEST(WindowHelpers, TopMostAndOwnTitles) {
    QWidget window;
    window.setWindowTitle(QStringLiteral("Spectro main window"));
    window.setGeometry(100, 120, 300, 200);
    window.show();
    const ApplicationWindowTitles titles;
    // A visible window whose title contains the text gives 0, and a text that no title contains
    // gives a nonzero result.
    EXPECT_EQ(EnumAllWindows(titles, QStringLiteral("main window")), 0);
    EXPECT_NE(EnumAllWindows(titles, QStringLiteral("SNTP Clock Client")), 0);

    EXPECT_TRUE(SetTopMost(&window, true));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.geometry().size(), QSize(300, 200));
    EXPECT_TRUE(SetTopMost(&window, false));
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(SetTopMost(nullptr, true));
}

}  // namespace
}  // namespace desktop
