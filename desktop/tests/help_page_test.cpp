/*
 * Checks that a help page either opens through the launcher or leads to one message that names the
 * page, and that the installed pages exist. The first test runs a table of cases against fakes.
 * The second reads real files found relative to the test executable, so it depends on the folder
 * layout around that executable.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "desktop/help_page.h"
#include "platform/fakes/fake_processes.h"
#include "platform/fakes/scripted_prompts.h"

namespace desktop {
namespace {

TEST(HelpPage, OpensThePageOrTellsTheUserWhereItIs) {
    QTemporaryDir dir;
    const QString installed = installedHelpPage(dir.path(), QStringLiteral("dorvane"));
    // QFile::open creates no missing folders, so "help" must exist before the page is written.
    ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/help")));
    QFile file(installed);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html></html>");
    file.close();
    const QString missing = installedHelpPage(dir.path(), QStringLiteral("ondrel"));

    struct Case {
        const char* what;
        QString page;
        bool handlerOpens;
        bool opened;
        bool handlerAsked;
        const char* told;  // part of the message, empty for none
    };
    const Case cases[] = {
        {"installed page", installed, true, true, true, ""},
        {"no handler", installed, false, false, true,
         "No program on this computer could open the help page."},
        {"page missing", missing, true, false, false, "The help page is not installed:"},
        {"web address", QStringLiteral("https://example.invalid/help"), true, true, true, ""},
    };
    for (const Case& c : cases) {
        // Fresh fakes for each row keep opened() and messages() from carrying over into the next
        // case.
        platform::fakes::RecordingProcessLauncher launcher;
        launcher.openUrlResult = c.handlerOpens;
        platform::fakes::ScriptedPrompts prompts;
        if (*c.told)
            prompts.expectMessage(platform::MsgResult::Ok);
        EXPECT_EQ(ShowHelpPage(launcher, prompts, c.page), c.opened) << c.what;
        // For the missing page the list must stay empty even though the launcher would have
        // succeeded: the page is checked before the launcher is asked.
        EXPECT_EQ(launcher.opened(), c.handlerAsked ? QStringList{c.page} : QStringList{}) << c.what;
        if (*c.told) {
            ASSERT_EQ(prompts.messages().size(), 1) << c.what;
            EXPECT_TRUE(prompts.messages().front().contains(QString::fromLatin1(c.told))) << c.what;
            EXPECT_TRUE(prompts.messages().front().contains(c.page)) << c.what;
        }
        EXPECT_TRUE(prompts.allAnswered()) << c.what;
    }
}

TEST(HelpPage, EveryWindowedProgramHasItsPageInstalled) {
    // The path goes up one level from the executable, so a test in /build/bin reads from
    // /build/share/radiosuite.
    const QString share = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/radiosuite");
    for (const char* program : {"spectrograph", "dorvane", "ondrel"}) {
        QFile page(installedHelpPage(share, QString::fromLatin1(program)));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << program;
        const QByteArray text = page.readAll();
        EXPECT_TRUE(text.contains("<title>")) << program;
        EXPECT_TRUE(text.contains("F1")) << program;
    }
}

}  // namespace
}  // namespace desktop
