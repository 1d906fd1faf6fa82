/*
 * Tests the mode editor at two levels. The conversions between editor rows and the mode table run
 * on their own first, covering blank names, odd numbers and the way back. Then a ModeEditor works
 * on a started core, where applying or saving rows changes the shared planner state, and a
 * successful save also writes a mode file and the startup setting. Dialog answers are queued
 * before the call that will ask for them.
 */
#include "dorvane/planner/mode_editor.h"
#include "dorvane/engine/settings_title.h"

#include "dorvane/planner/planner_settings.h"
#include "dorvane/planner/tests/planner_fixture.h"

#include <gtest/gtest.h>

namespace dorvane::planner {
namespace {

using testing::PlannerFixture;

ModeRows sixModes() {
    ModeRows rows;
    // Row k gets 10k to 10k + 5 as its first pair of bounds, so no two rows are alike and a mix-up
    // would show: row 4 is M5 with 40 to 45.
    for (int k = 0; k < kModeEditorRows; ++k) {
        rows[static_cast<std::size_t>(k)] = {QStringLiteral("M%1").arg(k + 1), QString::number(10 * k),
                                             QString::number(10 * k + 5), QStringLiteral("0"),
                                             QStringLiteral("360")};
    }
    return rows;
}

TEST(ModeEditorBoxes, CountNamesAndBounds) {
    ModeRows rows = sixModes();
    EXPECT_EQ(ReadModeBoxes(rows).ModeCount, 6);
    // A blank name ends the table; the modes after it are cleared.
    rows[2].name = QStringLiteral("   ");
    engine::ModeTable table = ReadModeBoxes(rows);
    EXPECT_EQ(table.ModeCount, 2);
    EXPECT_TRUE(table.ModeNames[3].isEmpty());
    EXPECT_EQ(table.ModeBounds[3], engine::ModeBox{});
    EXPECT_EQ(ReadModeBoxes(ModeRows{}).ModeCount, 0);

    // Bounds are read from the leading number, rounded half to even and held to 16 bits: 12.5
    // gives 12 and 13.5 gives 14, 99999 stops at 32767, and text without a number gives 0.
    const struct {
        const char* box;
        std::int16_t bound;
    } bounds[] = {{"12.5", 12},    {"13.5", 14},     {"abc", 0},       {"400", 400},
                  {" -7 deg", -7}, {"99999", 32767}, {"-1e9", -32768}, {"", 0}};
    for (const auto& b : bounds) {
        ModeRows one;
        one[0] = {QStringLiteral("  Io-B  "), QString::fromLatin1(b.box), QStringLiteral("1"),
                  QStringLiteral("2"), QStringLiteral("3")};
        const engine::ModeTable t = ReadModeBoxes(one);
        EXPECT_EQ(t.ModeBounds[0].cmlStart, b.bound) << b.box;
        EXPECT_EQ(t.ModeNames[0], QByteArray("Io-B"));
    }
}

TEST(ModeEditorBoxes, OpenFillsTheModesAndApplyKeepsThem) {
    engine::ModeTable table = ReadModeBoxes(sixModes());
    table.ModeBounds[4].ioStart = -20;
    const ModeRows rows = modeRowsOf(table);
    EXPECT_EQ(rows[4].ioStart, QStringLiteral("-20"));
    EXPECT_EQ(rows[1].cmlEnd, QStringLiteral("15"));
    EXPECT_EQ(ReadModeBoxes(rows), table);

    // Only the count changes; the third name is still in the table, so the blank row shows that
    // ModeCount decides what is listed.
    table.ModeCount = 2;
    EXPECT_TRUE(modeRowsOf(table)[2].name.isEmpty());
}

struct EditorFixture : PlannerFixture {
    EditorFixture() { started(); }
    QByteArray file(const char* name) {
        QFile f(path(name));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    QString storedModeFile() {
        return settings.value(engine::kSettingsTitle, engine::kStartupSection,
                              QStringLiteral("ModeFileName"));
    }
};

TEST(ModeEditor, SaveWritesTheModesAndRemembersTheFileOnlyWhenWritten) {
    EditorFixture f;
    ModeEditor editor(*f.core);
    const QString original = f.state.ModeFileName;
    EXPECT_EQ(editor.caption(), QStringLiteral("Edit Mode File: ") + original);
    ModeRows rows = editor.rows();
    ASSERT_EQ(rows[1].name, QStringLiteral("B"));
    rows[1] = {QStringLiteral("Io-C"), QStringLiteral("200"), QStringLiteral("250"), QStringLiteral("230"),
               QStringLiteral("250")};

    // Cancelled: the table is changed, nothing else.
    f.prompts.expectSaveFile(QString());
    EXPECT_FALSE(editor.save(rows));
    EXPECT_EQ(f.state.modes.ModeNames[1], QByteArray("Io-C"));
    EXPECT_EQ(f.state.ModeFileName, original);
    EXPECT_FALSE(QFile::exists(f.path("new.jmf")));

    // Failed: the writer's message, and the file name stays.
    f.prompts.expectSaveFile(f.path("missing/new.jmf"));
    // The folder does not exist, so the write fails and an answer must be queued for the error
    // message as well.
    f.prompts.expectMessage(platform::MsgResult::Ok);
    EXPECT_FALSE(editor.save(rows));
    EXPECT_TRUE(f.prompts.messages().last().startsWith(QStringLiteral("Error 76 Occurred Saving ")));
    EXPECT_EQ(f.state.ModeFileName, original);

    // The name is given without an ending; .jmf is added before writing, and both the state and
    // the setting keep the full name.
    f.prompts.expectSaveFile(f.path("new"));
    EXPECT_TRUE(editor.save(rows));
    // A mode takes five lines, the name and four bounds, each number with a blank on both sides
    // and each line ended by CR LF.
    EXPECT_EQ(
        f.file("new.jmf"),
        QByteArray("A\r\n 0 \r\n 360 \r\n 0 \r\n 360 \r\nIo-C\r\n 200 \r\n 250 \r\n 230 \r\n 250 \r\n"));
    EXPECT_EQ(f.state.ModeFileName, f.path("new.jmf"));
    EXPECT_EQ(f.storedModeFile(), f.path("new.jmf"));
    EXPECT_TRUE(f.prompts.allAnswered());
}

TEST(ModeEditor, AppliedModesChangeTheDaysActivityAtOnce) {
    EditorFixture f;
    ModeEditor editor(*f.core);
    ModeRows rows = editor.rows();
    // Mode A held every minute; narrowed to nothing, and B widened to everything.
    rows[0] = {QStringLiteral("A"), QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("400"),
               QStringLiteral("401")};
    rows[1] = {QStringLiteral("Wide"), QStringLiteral("0"), QStringLiteral("360"), QStringLiteral("0"),
               QStringLiteral("360")};
    editor.apply(rows);
    // apply() must have refreshed the activity and its label already; nothing here asks the
    // display to redraw.
    EXPECT_EQ(f.core->display().view().LBLQ, kActivityPrefix + QStringLiteral("   Wide"));
    QString names;
    EXPECT_TRUE(f.core->activity().CheckForActivity(names));
    EXPECT_EQ(names, QStringLiteral("   Wide"));
}

}  // namespace
}  // namespace dorvane::planner
