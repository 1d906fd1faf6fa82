/*
 * Runs an ObserverLog against a text held in memory, a clock set by hand and dialogs whose answers
 * are queued beforehand. Burst and menu calls append stamped entries to the text, and the tests
 * compare the whole text or its lines. Saving, loading and appending are followed down to the
 * bytes on disk, the remembered file name and the mark for unsaved changes. Answers must be queued
 * before the call that asks for them, in the order in which the dialogs appear.
 */
#include "dorvane/planner/observer_log.h"
#include "dorvane/engine/settings_title.h"

#include "common/date_value.h"
#include "common/number_text.h"
#include "common/text_1252.h"

#include "dorvane/engine/tests/erfa_reference.h"
#include "dorvane/planner/planner_settings.h"
#include "dorvane/planner/tests/planner_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>

namespace dorvane::planner {
namespace {

using platform::MsgResult;
using testing::PlannerFixture;

// Stands in for the log window's editor. It sends no notice when its text changes, so whoever
// alters m_text directly has to call textChanged() if the log should know.
class TextBox : public LogText {
public:
    QString text() const override { return m_text; }
    void setText(const QString& text) override { m_text = text; }
    void appendAtEnd(const QString& text) override { m_text += text; }
    QString m_text;
};

// Reads without newline translation, since the save tests compare carriage returns too.
QByteArray readAll(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Formats with the default locale at run time rather than a fixed pattern, so the expected stamps
// follow the date style of the machine running the tests.
QString shortDate(int y, int m, int d) {
    return QLocale().toString(QDate(y, m, d), QLocale::ShortFormat);
}

// A started planner with a log on top. The chosen folder is answered from folderAnswer, and
// folderAskedAt records where the chooser was told to begin.
struct LogFixture : PlannerFixture {
    TextBox box;
    std::optional<QString> folderAnswer;
    QString folderAskedAt;
    // Declared last so that it is destroyed first: the log is built on box, and its folder
    // callback uses the two members above.
    std::unique_ptr<ObserverLog> log;

    LogFixture() {
        // The PC clock runs in a zone of its own: stamps must not depend on it.
        clock.setUtc(QDateTime(QDate(2026, 12, 16), QTime(14, 5, 9), Qt::UTC));
        clock.setZoneOffsetSeconds(3600);
        started();
        // The callback captures this, so folderAnswer can be set by a test after construction and
        // is read only when the chooser is called.
        log = std::make_unique<ObserverLog>(box, *core, [this](const QString& start) {
            folderAskedAt = start;
            return folderAnswer;
        });
        log->Form_Load();
        log->readLayoutSettings();
    }
    // Changes the text and then reports it, as an editor would. The report is what lets the log
    // count the text as unsaved.
    void type(const QString& text) {
        box.m_text += text;
        log->textChanged();
    }
};

// The observer's zone is added to UTC and may move the date: 20:00 + 5.5 h is 01:30 on the 17th,
// and 02:00 - 5 h is 21:00 on the 15th. The PC zone of one hour must not appear, so 15:05:09 would
// be wrong in the first row.
TEST(ObserverLog, StampsUseUtcOrTheObserversZone) {
    const struct {
        double observerTZ;
        bool useUT;
        QTime utc;
        QString time;
        QDate date;
        const char* suffix;
    } cases[] = {
        {-5.0, true, QTime(14, 5, 9), QStringLiteral("14:05:09"), QDate(2026, 12, 16), " UT>"},
        {-5.0, false, QTime(14, 5, 9), QStringLiteral("09:05:09"), QDate(2026, 12, 16), ">"},
        {5.5, false, QTime(14, 5, 9), QStringLiteral("19:35:09"), QDate(2026, 12, 16), ">"},
        {5.5, false, QTime(20, 0, 0), QStringLiteral("01:30:00"), QDate(2026, 12, 17), ">"},
        {-5.0, false, QTime(2, 0, 0), QStringLiteral("21:00:00"), QDate(2026, 12, 15), ">"},
    };
    for (const auto& c : cases) {
        // A new fixture for each row, because the UT option is switched by a click and also
        // stored; a shared one would carry the last row's choice along.
        LogFixture f;
        f.state.observer.ObserverTZ = c.observerTZ;
        if (!c.useUT)
            f.log->mnuUseUT_Click();
        // Set after start-up, so the stamp has to come from the clock at the time of the burst.
        f.clock.setUtc(QDateTime(QDate(2026, 12, 16), c.utc, Qt::UTC));
        f.type(QStringLiteral("notes"));
        f.log->burst(BurstType::L, BurstStrength::Weak);
        const QString stamp = QLatin1Char('<') + c.time + QStringLiteral("  ") +
                              shortDate(c.date.year(), c.date.month(), c.date.day()) +
                              QLatin1String(c.suffix);
        // A burst entry starts right behind the existing text, without a line break of its own,
        // and ends with one.
        EXPECT_EQ(f.box.m_text, QStringLiteral("notes") + stamp + QStringLiteral("   Weak  L-Burst\n"))
            << c.observerTZ << " " << c.useUT;
    }
}

TEST(ObserverLog, EntriesOfEveryKind) {
    LogFixture f;
    // Written straight into the state after start-up. No tick may run before the entries are made,
    // or computed values would replace these.
    f.state.moment.jupiter.altitudeDegrees = 5.25;
    f.state.moment.jupiter.azimuthDegrees = 123.45;
    f.state.moment.cmlIII = 201.5f;
    f.state.moment.ioPhase = 87.125f;
    const QString stamp = QStringLiteral("<14:05:09  ") + shortDate(2026, 12, 16) + QStringLiteral(" UT>");
    f.log->burst(BurstType::Undetermined, BurstStrength::Strong);
    f.log->burst(BurstType::S, BurstStrength::Medium);
    f.log->mnuTimeStamp_Click();
    f.log->mnuJupAltAz_Click();
    f.log->mnuCMLIoPhase_Click();
    // Burst entries add no line break in front, while the three menu entries do. The numbers also
    // fix the rounding: 5.25 and 87.125 are exact in binary and lie halfway, and they go up to
    // 05.3 and 087.13, with zeros filling the places in front.
    EXPECT_EQ(f.box.m_text, stamp + "   Strong  Burst of Undetermined Type\n" + stamp +
                                "   Medium  S-Burst\n" + "\n" + stamp + "\n" + "\n" + stamp +
                                "     Jup Alt: 05.3   Az: 123.5\n" + "\n" + stamp +
                                "     CML:  201.5   Io Phase: 087.13\n");
    EXPECT_TRUE(f.log->LogChanged());
}

TEST(ObserverLog, InFixedTimeInsertsShowTheFixedMoment) {
    LogFixture f;
    // One click leaves real time, so the moment shown stays put from here on.
    f.core->plannerClock().MnuRealTime_Click();
    // Taken as a copy before the tables are rebuilt; a reference would follow a changed moment and
    // the comparison would prove nothing.
    const engine::MomentValues fixed = f.core->moment();
    // Later computations of tables for other moments leave the moment shown alone.
    f.core->astro().BuildTrackTables(fixed.moment + 3.0);
    f.log->mnuCMLIoPhase_Click();
    f.log->mnuJupAltAz_Click();
    EXPECT_TRUE(f.box.m_text.contains(QStringLiteral("CML: ") + common::strTextSingle(fixed.cmlIII)));
    EXPECT_TRUE(f.box.m_text.contains(QStringLiteral("Jup Alt: ") +
                                      common::formatNumber(fixed.jupiter.altitudeDegrees, u"00.0")));
}

// An entry with the planner's values is stamped with the moment they are for, marked when that
// moment is a fixed one; a burst heard keeps the clock's stamp.
TEST(ObserverLog, ValueEntriesAreStampedWithTheirMoment) {
    namespace ref = engine::reference;
    // Days plus a fraction of a day: 03:00 adds 0.125. This is in GMT, and at the observer's -5 it
    // reads 22:00 on the day before.
    const double fixedMoment = common::dateSerial(2026, 12, 19) + common::timeSerial(3, 0, 0);
    const struct {
        bool useUT;
        QString time;
        QDate date;
        const char* suffix;
    } cases[] = {
        {true, QStringLiteral("03:00:00"), QDate(2026, 12, 19), " UT>"},
        {false, QStringLiteral("22:00:00"), QDate(2026, 12, 18), ">"},  // observer at -5
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.useUT ? "UT" : "observer's zone");
        LogFixture f;
        if (!c.useUT)
            f.log->mnuUseUT_Click();
        // The switch to fixed time comes first, then the typed fields set the moment. They are
        // taken as GMT, whichever zone the log uses for its stamps.
        f.core->plannerClock().MnuRealTime_Click();
        f.core->plannerClock().cmdUpdateTime_Click({"2026", "12", "19"}, {"3", "0", "0"});
        f.log->mnuCMLIoPhase_Click();
        f.log->mnuJupAltAz_Click();
        f.log->burst(BurstType::L, BurstStrength::Weak);
        // Each value entry has a line break before and after it, and the burst only one after.
        // Splitting gives an empty line, the CML, an empty line, the altitude, the burst and an
        // empty rest: six parts, with the entries at 1, 3 and 4.
        const QStringList lines = f.box.m_text.split(u'\n');
        ASSERT_EQ(lines.size(), 6) << f.box.m_text.toStdString();
        const QString stamp = QLatin1Char('<') + c.time + QStringLiteral("  ") +
                              shortDate(c.date.year(), c.date.month(), c.date.day()) +
                              QLatin1String(c.suffix) + QStringLiteral(" Fixed Time");
        EXPECT_TRUE(lines[1].startsWith(stamp + QStringLiteral("     CML: "))) << lines[1].toStdString();
        EXPECT_TRUE(lines[3].startsWith(stamp + QStringLiteral("     Jup Alt: "))) << lines[3].toStdString();
        // The CML shown is ERFA's for that moment, not for the clock's three days earlier.
        const double cml =
            lines[1].section(QStringLiteral("CML:"), 1).section(QStringLiteral("Io"), 0, 0).toDouble();
        // The difference is wrapped before it is measured, as angles of 359.9 and 0.1 degrees lie
        // close together although their plain difference is large.
        EXPECT_LT(std::fabs(ref::wrap180(cml - ref::cmlSystemIII(fixedMoment) - ref::kCmlOffsetDegrees)),
                  ref::kCmlDegrees + 0.05)
            << cml;
        // The burst was heard now, so its stamp follows the clock on the 16th and has no "Fixed
        // Time" mark, even though the planner stands at the 19th.
        const QString clockStamp = QLatin1Char('<') +
                                   (c.useUT ? QStringLiteral("14:05:09  ") : QStringLiteral("09:05:09  ")) +
                                   shortDate(2026, 12, 16) + QLatin1String(c.useUT ? " UT>" : ">");
        EXPECT_EQ(lines[4], clockStamp + QStringLiteral("   Weak  L-Burst"));
    }
}

TEST(ObserverLog, InRealTimeValueEntriesCarryTheShownMomentUnmarked) {
    LogFixture f;
    f.core->plannerClock().Timer1_Timer();
    // The clock is 31 seconds ahead of the last tick. The stamp must still say 14:05:09, because
    // the values beside it were computed for that second.
    f.clock.setUtc(QDateTime(QDate(2026, 12, 16), QTime(14, 5, 40), Qt::UTC));  // no tick since
    f.log->mnuCMLIoPhase_Click();
    EXPECT_TRUE(f.box.m_text.startsWith(QStringLiteral("\n<14:05:09  ") + shortDate(2026, 12, 16) +
                                        QStringLiteral(" UT>     CML: ")))
        << f.box.m_text.toStdString();
}

// The editor separates lines with a bare line feed, the file with CR LF, and characters are stored
// in Windows-1252. The degree sign therefore takes the single byte B0, where UTF-8 would need two.
TEST(ObserverLog, SavesLoadsAndAppendsByteForByte) {
    LogFixture f;
    f.type(QStringLiteral("Antenna \u00b0 north"));
    f.log->burst(BurstType::L, BurstStrength::Medium);
    f.log->mnuCMLIoPhase_Click();
    const QString path = f.path("night.txt");
    f.prompts.expectSaveFile(path);
    ASSERT_TRUE(f.log->mnuSave_Click());
    EXPECT_FALSE(f.log->LogChanged());
    QByteArray expected = common::toWindows1252(f.box.m_text);
    expected.replace("\n", "\r\n");
    // Saving adds a line end after the text even when the text already ends with one, which is why
    // an unchanged log grows by one empty line per save.
    expected += "\r\n";
    const QByteArray saved = readAll(path);
    EXPECT_EQ(saved, expected);
    EXPECT_TRUE(saved.contains("Antenna \xb0 north"));

    // Loaded back, the text is the file; saved again unchanged, it gains one empty line.
    f.log->mnuNew_Click();
    f.prompts.expectOpenFile(path);
    f.log->mnuLoad_Click();
    EXPECT_EQ(f.log->LogFileName(), path);
    EXPECT_FALSE(f.log->LogChanged());
    QByteArray shown = common::toWindows1252(f.box.m_text);
    // The replacement alters shown in place before the comparison. It is not used afterwards, so
    // the box itself keeps its line feeds.
    EXPECT_EQ(shown.replace("\n", "\r\n"), saved);
    const QString again = f.path("again.txt");
    f.prompts.expectSaveFile(again);
    ASSERT_TRUE(f.log->mnuSave_Click());
    EXPECT_EQ(readAll(again), saved + "\r\n");

    // Append adds the file's lines at the end and keeps the log's own file name.
    testing::writeFile(f.path("more.txt"), "one\r\ntwo");
    f.prompts.expectOpenFile(f.path("more.txt"));
    f.log->mnuAppendFile_Click();
    EXPECT_TRUE(f.box.m_text.endsWith(QStringLiteral("one\ntwo\n")));
    EXPECT_TRUE(f.log->LogChanged());
    EXPECT_EQ(f.log->LogFileName(), again);
    EXPECT_EQ(
        f.settings.value(engine::kSettingsTitle, engine::kSettingsSection, QStringLiteral("LastLoadDir")),
        f.folder() + "/");
}

TEST(ObserverLog, NewLogsAreNamedAfterTheirStartMinute) {
    // The digits are year, month, day, hour and minute, two each: 26 12 16 14 05. The 59 seconds
    // are cut off, not rounded up to minute 06.
    EXPECT_EQ(
        ObserverLog::defaultLogName(common::fromQDateTime(QDateTime(QDate(2026, 12, 16), QTime(14, 5, 59)))),
        QStringLiteral("2612161405JupLog.txt"));
    LogFixture f;
    f.clock.setUtc(QDateTime(QDate(2026, 12, 16), QTime(23, 59, 30), Qt::UTC));
    // The name belongs to the minute of this call. Typing and saving happen after midnight, and
    // the name must still say 2359 on the 16th. The PC zone would already read 00:59 on the 17th.
    f.log->mnuNew_Click();
    f.clock.setUtc(QDateTime(QDate(2026, 12, 17), QTime(0, 10), Qt::UTC));
    f.type(QStringLiteral("x"));
    // The proposal lies in the program folder; cancelling keeps the built name.
    f.prompts.expectSaveFile(QString());
    EXPECT_FALSE(f.log->mnuSave_Click());
    EXPECT_EQ(f.prompts.asked().back().text, QStringLiteral("Save Observer Log"));
    EXPECT_EQ(f.log->LogFileName(), QStringLiteral("2612162359JupLog.txt"));
    EXPECT_TRUE(f.log->LogChanged());
}

TEST(ObserverLog, UnsavedLogQuestionGoesOnOnlyAfterACompletedSave) {
    const struct {
        MsgResult answer;
        // No value means that the save dialog must not come up at all; an empty string means that
        // it comes up and is cancelled.
        std::optional<QString> saveAs;  // the save dialog's answer when asked
        bool cleared;
    } cases[] = {
        {MsgResult::Cancel, std::nullopt, false},
        {MsgResult::No, std::nullopt, true},
        {MsgResult::Yes, QString(), false},
        {MsgResult::Yes, QStringLiteral("kept.txt"), true},
    };
    for (const auto& c : cases) {
        LogFixture f;
        f.type(QStringLiteral("burst heard"));
        // The question about unsaved text comes before the save dialog, so its answer is queued
        // first.
        f.prompts.expectMessage(c.answer);
        if (c.saveAs)
            f.prompts.expectSaveFile(c.saveAs->isEmpty() ? QString() : f.path("kept.txt"));
        f.log->mnuNew_Click();
        EXPECT_EQ(f.box.m_text.isEmpty(), c.cleared) << static_cast<int>(c.answer);
        // The log has no file name yet, and the question then shows two spaces before its mark.
        EXPECT_EQ(f.prompts.asked().front().text, QStringLiteral("Do you want to save  ?"));
        // Catches an expected dialog that did not appear, for example when Yes clears the text
        // without asking for a file.
        EXPECT_TRUE(f.prompts.allAnswered());
    }
}

// Follows the same three answers as starting a new log, but reports the decision instead of acting
// on it: true lets the window close. Yes counts only once a file has been written, so a cancelled
// save dialog keeps the window open.
TEST(ObserverLog, ClosingKeepsTheWindowUnlessTheLogIsSafe) {
    const struct {
        MsgResult answer;
        std::optional<QString> saveAs;
        bool closes;
    } cases[] = {
        {MsgResult::Cancel, std::nullopt, false},
        {MsgResult::No, std::nullopt, true},
        {MsgResult::Yes, QString(), false},
        {MsgResult::Yes, QStringLiteral("x"), true},
    };
    for (const auto& c : cases) {
        LogFixture f;
        f.type(QStringLiteral("burst heard"));
        f.prompts.expectMessage(c.answer);
        if (c.saveAs)
            f.prompts.expectSaveFile(c.saveAs->isEmpty() ? QString() : f.path("close.txt"));
        EXPECT_EQ(f.log->queryClose(), c.closes) << static_cast<int>(c.answer);
        // The text stays in every row, even after No, because closing does not empty the log.
        EXPECT_EQ(f.box.m_text, QStringLiteral("burst heard"));
    }
    // Without changes there is nothing to ask, so no answer is queued here.
    LogFixture unchanged;
    EXPECT_TRUE(unchanged.log->queryClose());
}

TEST(ObserverLog, FileErrorsKeepTheLogAsItWas) {
    LogFixture f;
    f.type(QStringLiteral("before"));
    const QString missing = f.path("gone.txt");
    // Three dialogs in a row: No to saving the typed text, the file to open, and the error
    // message. The old text must survive although its loss was accepted, because the load failed.
    f.prompts.expectMessage(MsgResult::No);
    f.prompts.expectOpenFile(missing);
    f.prompts.expectMessage(MsgResult::Ok);
    f.log->mnuLoad_Click();
    EXPECT_EQ(f.prompts.messages().last(), QStringLiteral("There was an error loading: \r\n") + missing +
                                               "\r\nFile Not Found\r\nError #  53");
    EXPECT_EQ(f.box.m_text, QStringLiteral("before"));
    EXPECT_TRUE(f.log->LogFileName().isEmpty());

    // The folders on the way are absent, which gives error 76 for the path, unlike error 53 above
    // for an absent file. Saving does not create them.
    const QString unwritable = f.path("no/such/folder/log.txt");
    f.prompts.expectSaveFile(unwritable);
    f.prompts.expectMessage(MsgResult::Ok);
    EXPECT_FALSE(f.log->mnuSave_Click());
    EXPECT_EQ(f.prompts.messages().last(), QStringLiteral("There was an error saving: \r\n") + unwritable +
                                               "\r\nPath Not Found\r\nError #  76");
    // A failed save must not clear the mark, or the next question about unsaved text would be
    // skipped.
    EXPECT_TRUE(f.log->LogChanged());
    EXPECT_FALSE(QFile::exists(unwritable));

    // Emptied behind the log's back, so it still counts as changed. Only a message is queued: the
    // check for empty text has to come before the save dialog.
    f.box.m_text.clear();
    f.prompts.expectMessage(MsgResult::Ok);
    EXPECT_FALSE(f.log->mnuSave_Click());
    EXPECT_EQ(f.prompts.messages().last(), QStringLiteral("There is nothing to save."));
}

TEST(ObserverLog, OptionsAreStored) {
    LogFixture f;
    EXPECT_TRUE(f.log->LogUseUT());
    EXPECT_TRUE(f.log->QuickLog());
    f.log->mnuUseUT_Click();
    // The click returns the new setting, so false means that it was on before.
    EXPECT_FALSE(f.log->mnuQuickLog_Click());
    EXPECT_EQ(f.settings.value(engine::kSettingsTitle, engine::kSettingsSection, QStringLiteral("OLogUT")),
              QStringLiteral("False"));
    EXPECT_EQ(f.settings.value(engine::kSettingsTitle, engine::kSettingsSection, QStringLiteral("QuickLog")),
              QStringLiteral("False"));

    // With no default folder yet, the chooser starts in the program folder.
    f.folderAnswer = f.path("logs");
    f.log->mnuDefaultLogDirectory_Click();
    EXPECT_EQ(f.folderAskedAt, f.folder());
    EXPECT_EQ(f.settings.value(engine::kSettingsTitle, engine::kSettingsSection,
                               QStringLiteral("DefaultLogDirectory")),
              f.path("logs"));
    EXPECT_EQ(f.log->LogDirectory(), f.path("logs"));

    // Load creates the default folder when it is missing and opens its dialog there.
    f.prompts.expectOpenFile(QString());
    f.log->mnuLoad_Click();
    EXPECT_TRUE(QFileInfo(f.path("logs")).isDir());

    // A second log on the same store shows that the options were written at the click, not kept in
    // the first object. Form_Load alone has to bring them back; the empty folder chooser is not
    // called.
    ObserverLog reread(f.box, *f.core, {});
    reread.Form_Load();
    EXPECT_FALSE(reread.LogUseUT());
    EXPECT_FALSE(reread.QuickLog());
}

}  // namespace
}  // namespace dorvane::planner
