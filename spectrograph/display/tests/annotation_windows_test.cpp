/*
 * Drives the label chooser FormAnnotate, which hands its answer back through a string reference,
 * and the notepad FormSlopeNotePad, which lists and edits the table of an Annotations object.
 * Message and input boxes are scripted: a test queues the answer before the step that asks, and
 * reads the prompt's text afterwards. Most user actions are raised by emitting a list's signals
 * directly, so only the Escape test needs a window that is really on screen.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "platform/fakes/instant_wait.h"
#include "platform/fakes/scripted_prompts.h"
#include "spectrograph/display/annotations.h"
#include "spectrograph/display/tests/display_fixture.h"
#include "spectrograph/display/ui/form_annotate.h"
#include "spectrograph/display/ui/form_slope_notepad.h"
#include "spectrograph/state/information_stream.h"
#include "spectrograph/state/shell_options.h"

namespace spectrograph::display {
namespace {

// An unreadable file and an empty one both give an empty array, so the missing-file test checks
// QFile::exists separately.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct LabelWindowFixture : ::testing::Test {
    QTemporaryDir dir;
    // Depends on dir being declared above it, since members are initialised in declaration order.
    // The directory is fresh for each test, so no file is there at first.
    QString path = dir.filePath(QStringLiteral("Annotations.txt"));
    platform::fakes::ScriptedPrompts prompts;
    QString annotation;
    // Emits the signal itself, so the window need not be shown. The match is exact because
    // "CUSTOM" is also part of "My CUSTOM, list". A failed ASSERT leaves only this helper, not the
    // calling test.
    void click(FormAnnotate& window, const QString& entry) {
        const auto items = window.List1()->findItems(entry, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << entry.toStdString();
        Q_EMIT window.List1()->itemClicked(items[0]);
    }
};

TEST_F(LabelWindowFixture, MissingFileIsCreatedOrTheChoiceCancelled) {
    prompts.expectMessage(platform::MsgResult::Cancel);
    {
        // The constructor itself asks about the missing file, so the answer must be queued before
        // this line. Cancel puts "CANCEL" in the string and leaves both the list and the disk
        // empty.
        FormAnnotate window(path, prompts, annotation);
        EXPECT_EQ(annotation, QStringLiteral("CANCEL"));
        EXPECT_EQ(window.List1()->count(), 0);
    }
    EXPECT_FALSE(QFile::exists(path));

    // The string still holds "CANCEL" from the first window. Clearing it lets the last check show
    // that creating the file chooses no label.
    annotation.clear();
    prompts.expectMessage(platform::MsgResult::Ok);
    FormAnnotate window(path, prompts, annotation);
    EXPECT_EQ(prompts.messages().last(), QStringLiteral("No Annotations.txt file found...creating one."));
    EXPECT_EQ(readFile(path),
              QByteArrayLiteral("L-burst\r\nS-burst\r\nN-Event\r\nSolar Type III\r\nSolar Type II\r\n"));
    QStringList entries;
    for (int i = 0; i < window.List1()->count(); ++i)
        entries << window.List1()->item(i)->text();
    // The trailing space in "CANCEL " belongs to the entry, so comparing it with "CANCEL" as a
    // whole would not match.
    const QStringList expected =
        kDefaultLabels + QStringList{QStringLiteral("CUSTOM"), QStringLiteral("CANCEL ")};
    EXPECT_EQ(entries, expected);
    EXPECT_EQ(window.List1()->currentRow(), 0);
    EXPECT_TRUE(annotation.isEmpty());
}

TEST_F(LabelWindowFixture, ClickTakesALabelCustomAsksForOne) {
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The quoted entry holds a comma and must come back as one label. It also contains CUSTOM,
        // which is enough to make a click on it ask for text.
        f.write("L-burst, \"My CUSTOM, list\"\r\n");
    }
    const struct {
        QString entry;
        // The scripted input for entries with CUSTOM in them. An empty string and no value at all
        // both leave the earlier label in place; for the other entries nothing is queued.
        std::optional<QString> typed;
        QString label;
    } cases[] = {
        {QStringLiteral("L-burst"), std::nullopt, QStringLiteral("L-burst")},
        {QStringLiteral("CANCEL "), std::nullopt, QStringLiteral("CANCEL ")},
        {QStringLiteral("CUSTOM"), QStringLiteral("Spike"), QStringLiteral("Spike")},
        {QStringLiteral("My CUSTOM, list"), QStringLiteral("Other"), QStringLiteral("Other")},
        {QStringLiteral("CUSTOM"), QString(), QStringLiteral("before")},
        {QStringLiteral("CUSTOM"), std::nullopt, QStringLiteral("before")},
    };
    for (const auto& c : cases) {
        // A known earlier value tells a label left untouched from one that was set to empty.
        annotation = QStringLiteral("before");
        FormAnnotate window(path, prompts, annotation);
        const bool custom = c.entry.contains(QLatin1String("CUSTOM"));
        if (custom)
            prompts.expectInput(c.typed);
        click(window, c.entry);
        EXPECT_EQ(annotation, c.label) << c.entry.toStdString();
        if (custom) {
            EXPECT_EQ(prompts.asked().last().text, QStringLiteral("Enter Annotation"));
        }
        // Every case ends as Accepted, even "CANCEL " and a blank input, so a caller has to look
        // at the label and not at the dialog result.
        EXPECT_EQ(window.result(), QDialog::Accepted);
    }
}

// Ends at once at its deadline, without looking at the condition.
class NoWait final : public platform::fakes::InstantWait {
public:
    platform::WaitEnd wait(int, const std::function<bool()>& = {}, int = 10) override {
        return platform::WaitEnd::Deadline;
    }
};
// Never connected and never answering. The notepad tests add live annotations, which need no
// planner data, but Annotations cannot be built without one.
class NoPlanner final : public state::InformationStream {
public:
    bool jisConnected() const override { return false; }
    void closeJis() override {}
    void connectJisAsync(std::function<void()>) override {}
    void ConnectToJISstream() override {}
    void writeJis(const QByteArray&) override {}
    QString JISreply() const override { return {}; }
    void clearJISreply() override {}
};

TEST(NotePadTest, ListShowsTheLastRowFromFourEntriesAndLabelEditsAreStored) {
    // The waterfall lambda below holds f by reference, so f must be declared before the
    // Annotations object and outlive it.
    testing::DisplayFixture f;
    state::ShellOptions options;
    NoWait wait;
    NoPlanner planner;
    Annotations a{AnnotationServices{f.run, options, f.settings, f.prompts, wait, planner,
                                     [&f] { return f.waterfall.get(); }, [] { return nullptr; }, f.neighbours,
                                     [] { return QString(); }, [] { return QString(); }, [](double) {},
                                     [] {}}};
    FormSlopeNotePad pad(a);
    EXPECT_EQ(pad.windowTitle(), QStringLiteral("Spectrogram Annotations"));
    EXPECT_EQ(pad.LV()->columnCount(), 9);
    // Times are counted in days, so these entries lie a day apart. A start of 0 would be refused.
    for (int i = 1; i <= 3; ++i)
        a.AddLiveAnnotation(QStringLiteral("entry %1").arg(i), 44481.5 + i, 0, 24e6, 0, kNoSlope, 0);
    pad.UpdateList();
    EXPECT_EQ(pad.LV()->topLevelItemCount(), 3);
    // Rows count from 1 here and 0 means that none is selected. With three entries nothing is
    // selected; the fourth makes the last row, 4, the selected one.
    EXPECT_EQ(pad.selectedRow(), 0);
    a.AddLiveAnnotation(QStringLiteral("entry 4"), 44481.5 + 4, 0, 24e6, 0, kNoSlope, 0);
    pad.UpdateList();
    EXPECT_EQ(pad.selectedRow(), 4);
    EXPECT_EQ(pad.LV()->topLevelItem(3)->text(6), QStringLiteral(" 0"));

    // The adds above count as changes too. Resetting the flag makes sure that the edit alone sets
    // it again.
    a.table().AnnotationsChanged = false;
    // Tree items count from 0 and table entries from 1, so item 1 is entry 2.
    pad.LV()->topLevelItem(1)->setText(0, QStringLiteral("edited"));
    EXPECT_EQ(a.table().entry(2).Text, QStringLiteral("edited"));
    EXPECT_TRUE(a.table().AnnotationsChanged);

    // Closing with changes offers to save them.
    f.prompts.expectMessage(platform::MsgResult::No);
    pad.close();
    EXPECT_EQ(f.prompts.messages().last(), QStringLiteral("Do you want so save these annotations?"));
}

TEST(NotePadTest, EscapeClosesTheWindowButFirstEndsALabelEdit) {
    testing::DisplayFixture f;
    state::ShellOptions options;
    NoWait wait;
    NoPlanner planner;
    Annotations a{AnnotationServices{f.run, options, f.settings, f.prompts, wait, planner,
                                     [&f] { return f.waterfall.get(); }, [] { return nullptr; }, f.neighbours,
                                     [] { return QString(); }, [] { return QString(); }, [](double) {},
                                     [] {}}};
    a.AddLiveAnnotation(QStringLiteral("entry"), 44481.5, 0, 24e6, 0, kNoSlope, 0);
    FormSlopeNotePad pad(a);
    pad.UpdateList();
    pad.show();
    // The label editor is found below through the keyboard focus, which needs a window on screen
    // and active.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pad));
    pad.activateWindow();
    // A double click opens the label for editing: Escape gives up the edit and leaves the window open.
    Q_EMIT pad.LV()->itemDoubleClicked(pad.LV()->topLevelItem(0), 0);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    // If the focus were still in the list, the first Escape would close the window instead of
    // ending the edit, so the test stops here.
    ASSERT_NE(editor, pad.LV());
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_TRUE(pad.isVisible());
    EXPECT_EQ(pad.LV()->topLevelItem(0)->text(0), QStringLiteral("entry"));
    // Escape again, in the list, closes the window, which offers to save the new entry.
    f.prompts.expectMessage(platform::MsgResult::No);
    // Sent to the list and not to the editor, which the first Escape has ended. The entry added at
    // the start was never saved, hence the question.
    QTest::keyClick(pad.LV(), Qt::Key_Escape);
    EXPECT_FALSE(pad.isVisible());
    EXPECT_EQ(f.prompts.messages().last(), QStringLiteral("Do you want so save these annotations?"));
}

}  // namespace
}  // namespace spectrograph::display
