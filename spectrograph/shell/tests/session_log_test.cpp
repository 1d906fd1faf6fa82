/*
 * Tests the session log in its two places, the text in memory and a file under the data folder,
 * and the window that holds its two options. An added entry is stamped with the harness clock,
 * appended to the text and, with automatic saving on, written to a file that the first entry
 * names. The clock moves only when a test moves it, which makes stamps and file names predictable.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>

#include "spectrograph/shell/tests/shell_harness.h"
#include "spectrograph/shell/ui/form_session_log.h"

namespace spectrograph::shell::testing {
namespace {

struct LogFixture : ::testing::Test {
    // The store stands before the harness because members are built in order of declaration and
    // the harness is initialized from it.
    platform::fakes::MemorySettingsStore store;
    ShellHarness h{store};
    void SetUp() override {
        h.shell.DataDirectory = h.documents();
        h.shell.AutoSaveSessionLog = true;
    }
};

TEST_F(LogFixture, FileIsNamedAfterTheFirstEntryAndEntriesAreSeparatedByBlankLines) {
    // The clock stands at 2024-03-05 14:07:09. The file name takes year, month, day, hour, minute
    // and second with two digits each, giving 240305140709.
    const QString line = h.log.addToLog(QStringLiteral("first"));
    EXPECT_TRUE(line.endsWith(QStringLiteral("14:07:09 : first\r\n"))) << line.toStdString();
    EXPECT_EQ(h.shell.SessionLogName, QStringLiteral("240305140709SLog.txt"));
    h.clock.advanceMs(2000);
    h.log.addToLog(QStringLiteral("second"));
    EXPECT_EQ(h.shell.SessionLogName, QStringLiteral("240305140709SLog.txt"));

    QFile file(h.documents() + QStringLiteral("/Logs/SessionLogs/240305140709SLog.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> entries = file.readAll().split('\n');
    // line, blank, line, blank, and the empty rest after the last line end
    ASSERT_EQ(entries.size(), 5);
    EXPECT_TRUE(entries[0].endsWith(" : first\r"));
    EXPECT_EQ(entries[1], QByteArray("\r"));
    EXPECT_TRUE(entries[2].endsWith(" : second\r"));
    EXPECT_EQ(entries[3], QByteArray("\r"));
}

TEST_F(LogFixture, FileTextIsWindows1252) {
    h.log.addToLog(QStringLiteral("Gain 3\u00a0dB \u2013 \u20ac5 f\u00fcr M\u00fcller"));
    QFile file(h.documents() + QStringLiteral("/Logs/SessionLogs/240305140709SLog.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The literal is cut after \xa0 and \x80 because a hex escape takes in all hex digits that
    // follow, so "d", "B" and "5" would become part of the number. The dash as 0x96 and the euro
    // as 0x80 tell Windows-1252 from Latin-1, which has neither sign.
    EXPECT_TRUE(
        file.readAll().contains("Gain 3\xa0"
                                "dB \x96 \x80"
                                "5 f\xfcr M\xfcller\r\n\r\n"));
}

TEST_F(LogFixture, NameKeepsPastMidnightUntilAskedAgainOnAnotherDay) {
    h.clock.setUtc(QDateTime(QDate(2024, 3, 5), QTime(23, 59, 58), Qt::UTC));
    h.log.addToLog(QStringLiteral("late"));
    // Four seconds after 23:59:58 it is 00:00:02 on the 6th. Adding an entry keeps the old name,
    // while asking for the name makes a new one.
    h.clock.advanceMs(4000);
    h.log.addToLog(QStringLiteral("after midnight"));
    EXPECT_EQ(h.shell.SessionLogName, QStringLiteral("240305235958SLog.txt"));
    EXPECT_EQ(h.log.sessionLogFileName(), QStringLiteral("240306000002SLog.txt"));
}

TEST_F(LogFixture, TrimsToTheLast11000CharactersOnlyAbove12000) {
    h.shell.AutoSaveSessionLog = false;
    // An empty entry measures the stamp and the line end, so the lines below come out at exactly
    // the wanted length.
    const int lineOverhead = h.log.addToLog(QString()).size();
    struct Case {
        int length;
        int kept;
    };
    for (const Case c : {Case{12000, 12000}, Case{12001, 11000}}) {
        SCOPED_TRACE(c.length);
        // Entries add up, so each case starts from an empty text. At 12000 nothing is cut; at
        // 12001 the oldest 1001 characters go, which leaves room for 1000 more before the next
        // cut.
        h.log.clear();
        const QString line = h.log.addToLog(QString(c.length - lineOverhead, QLatin1Char('a')));
        EXPECT_EQ(h.shell.SessionLogText.size(), c.kept);
        EXPECT_TRUE(h.shell.SessionLogText.endsWith(line.right(c.kept)));
    }
}

TEST_F(LogFixture, WithoutAutoSaveNothingIsWritten) {
    h.shell.AutoSaveSessionLog = false;
    h.log.addToLog(QStringLiteral("memory only"));
    EXPECT_FALSE(QFileInfo::exists(h.documents() + QStringLiteral("/Logs")));
    EXPECT_TRUE(h.shell.SessionLogText.contains(QStringLiteral("memory only")));
}

TEST_F(LogFixture, MissingDataFolderDisablesTheFileOnly) {
    h.shell.DataDirectory = h.documents() + QStringLiteral("/missing");
    h.log.addToLog(QStringLiteral("kept"));
    // Logging does not create the missing data folder.
    EXPECT_FALSE(QFileInfo::exists(h.shell.DataDirectory));
    EXPECT_TRUE(h.shell.SessionLogText.contains(QStringLiteral("kept")));
    EXPECT_FALSE(h.log.makeLogFolder(QString()).ok());
}

TEST_F(LogFixture, YearLogFolderLiesUnderLogs) {
    auto folder = h.log.makeLogFolder(QStringLiteral("Combine-Logs"));
    ASSERT_TRUE(folder.ok());
    // The year comes from the harness clock, and the returned path ends in a slash.
    EXPECT_EQ(folder.value(), h.documents() + QStringLiteral("/Logs/2024/Combine-Logs/"));
    EXPECT_TRUE(QFileInfo(folder.value()).isDir());
}

// The window's two boxes store their options at once; the next start and the next window show them.
TEST(SessionLogWindow, BoxesAreStoredAndShownAgainAfterARestart) {
    platform::fakes::MemorySettingsStore store;
    store.setValue(state::kSettingsApp, state::kSettingsSection, QStringLiteral("SupportDir"),
                   QDir::tempPath());
    const auto stored = [&](const char* key) {
        return store.value(state::kSettingsApp, state::kSettingsSection, QString::fromLatin1(key));
    };
    {
        // The block ends the first session before the second harness is built, so the options can
        // reach it through the store alone.
        ShellHarness h(store);
        h.start();
        ASSERT_TRUE(h.shell.AutoSaveSessionLog);  // saved unless the file says otherwise
        FormSessionLog window(h.log, h.shell, store, h.prompts, nullptr, nullptr);
        auto* save = window.findChild<QCheckBox*>(QStringLiteral("chkSave"));
        auto* publisher = window.findChild<QCheckBox*>(QStringLiteral("chkLogPublisher"));
        ASSERT_TRUE(save && publisher);
        EXPECT_TRUE(save->isChecked());
        EXPECT_FALSE(publisher->isChecked());
        // click() toggles a box and emits its signals as a user's click does: this one goes from
        // on to off, the next from off to on.
        save->click();
        publisher->click();
        EXPECT_EQ(stored("AutoSaveSessionLog"), QStringLiteral("False"));
        EXPECT_EQ(stored("LogPublisher"), QStringLiteral("True"));
    }
    ShellHarness again(store);
    again.start();
    EXPECT_FALSE(again.shell.AutoSaveSessionLog);
    FormSessionLog window(again.log, again.shell, store, again.prompts, nullptr, nullptr);
    EXPECT_FALSE(window.findChild<QCheckBox*>(QStringLiteral("chkSave"))->isChecked());
    EXPECT_TRUE(window.findChild<QCheckBox*>(QStringLiteral("chkLogPublisher"))->isChecked());
    EXPECT_TRUE(again.shell.LogPublisher);
}

}  // namespace
}  // namespace spectrograph::shell::testing
